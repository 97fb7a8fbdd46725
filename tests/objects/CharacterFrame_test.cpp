// Characters living frame by frame on a small map: orders, the queued order, approaching, the
// state changes at the end of each animation, freezing, effects ending and the figure events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "objects/character/FrameSeams.h"
#include "tests/mapengine/view/AniViewFixtures.h"
#include "tests/objects/ObjectFixtures.h"
#include "tests/support/CharacterFigure.h"

namespace {

using S = TCharacterState;

// A look with the scripts a walking character plays, at 4 pixels a frame (8 running).
std::unique_ptr<TResource> WalkerLook() {
  auto R = MakeResource({{"Stand", {1}}, {"Walk", {1, 2, 3, 4}}, {"Run", {1, 2}}, {"Attack1", {1, 2}}});
  R->Speed = 4;
  R->RunSpeed = 8;
  return R;
}

// An AI that counts its calls and answers collisions as told.
class TCountingAI : public TAI {
 public:
  // Each counter tells how often the character called that hook, so a test can show that a step
  // was skipped as well as that it ran.
  int Executes = 0, Stops = 0, NoPaths = 0, Inits = 0;
  bool HandlesCollisions = false;
  void Execute() override { ++Executes; }
  void OnStop() override { ++Stops; }
  void OnNoPath() override { ++NoPaths; }
  void Init() override { ++Inits; }
  // True tells the character that the AI has dealt with the collision itself, so no new path
  // around the figure is wanted.
  bool CollideFigure(TAniFigure*) override { return HandlesCollisions; }
};

// An effect that raises the owner's hit and ends after Frames frames.
class TBoostEffect : public TEffect {
 public:
  // AFrames counts calls of DoFrame, including the one that ends the effect: with 3, two calls
  // return false and the third true; with 1, the first call already ends it.
  explicit TBoostEffect(int32_t AFrames, bool ADisables = false) : Left(AFrames) { DisableOwner = ADisables; }
  // Nothing in the effect takes the 50 back, so the old value returns only if the character works
  // its stats out again when the effect ends.
  void Adjust(TCharacter* C) override { C->Hit += 50; }
  bool DoFrame() override { return --Left <= 0; }
  int32_t Left;
};

// Characters either stand on a map through SmallMap and Place, where drawn frames move them, or
// live on a test's stack, where the test calls their events directly. The second kind needs no map
// and isolates one rule at a time.
class CharacterFrameTest : public viewfixtures::TViewTest {
 protected:
  void SetUp() override {
    TViewTest::SetUp();
    FigureInstances = &Registry;
    PartyList = &Party;
    Look = WalkerLook();
  }
  // Player and Current may name characters that belong to a single test, so they are cleared here.
  // ScriptRunner is not: a test that sets it must clear it itself.
  void TearDown() override {
    FigureInstances = nullptr;
    PartyList = nullptr;
    Player = nullptr;
    Current = nullptr;
    CharacterWorld = nullptr;
    TViewTest::TearDown();
  }
  // The look is owned by the fixture and shared by the characters placed, so a change to it would
  // show in all of them.
  TCharacter* Place(int32_t X, int32_t Y) {
    auto C = NewFigure(X, Y, WalkerFigureWithRect, Look.get());
    C->BaseHitPoints = 100;
    C->CalcStats();
    return static_cast<TCharacter*>(Add(std::move(C)));
  }
  // A plain 28 x 40 cell map, the camera on its middle.
  void SmallMap() {
    PlainMap(28, 40);
    Writer->Finish();
    Bind();
    LookAt(448, 320);
    Frames(1);
  }
  // Frames until Done or the limit; true when Done came.
  template <class F> bool FramesUntil(F Done, int Limit = 400) {
    // Done is asked before each frame and once more after the last, so a condition that already
    // holds draws nothing. A predicate may also note things along the way, since it sees the state
    // between every two frames.
    for (int I = 0; I < Limit; ++I) {
      if (Done()) return true;
      View->DrawFrame();
    }
    return Done();
  }

  // The walk ended near the point (paths run through the walking grid's nodes).
  static bool Arrived(const TCharacter& C, int32_t AX, int32_t AY) {
    // The tolerance is 8 across but 4 down because a vertical pixel counts double in the isometric
    // view. Nearness alone is not enough: a character may pass the point while still walking.
    return std::abs(C.X - AX) <= 8 && std::abs(C.Y - AY) <= 4 && C.State == S::Ready && !C.Moving;
  }

  std::unique_ptr<TResource> Look;
  TStringList Registry;
  TList Party;
};

TEST_F(CharacterFrameTest, AWalkOrderReachesItsPointAndTheCharacterStands) {
  SmallMap();
  TCharacter* C = Place(300, 300);
  C->WalkTo(400, 340, 256);
  EXPECT_EQ(C->State, S::Moving);
  EXPECT_EQ(C->MoveAction, "Walk");
  EXPECT_FLOAT_EQ(C->Movement, 4);
  ASSERT_TRUE(FramesUntil([&] { return Arrived(*C, 400, 340); }));
}

TEST_F(CharacterFrameTest, AWalkGoesAroundAWall) {
  PlainMap(28, 40);
  const uint16_t Wall = SolidItem(384, 48, RGB(255, 0, 0), 16);
  Writer->PlaceItem(Wall, 448, 512);  // x 448 to 831, blocking rows 496..511
  Writer->Finish();
  Bind();
  LookAt(640, 480);
  Frames(1);
  TCharacter* C = Place(640, 440);
  // The straight line from y 440 down to 600 at x 640 would cut through the middle of the wall, so
  // arriving without crossing needs a detour past one of its ends.
  C->WalkTo(640, 600, 64);
  bool Crossed = false;
  ASSERT_TRUE(FramesUntil([&] {
    // The wall is 16 rows deep and a step is 4 pixels, so a walk straight through it would be
    // caught between frames and could not jump over it unseen.
    if (C->Y >= 496 && C->Y <= 511 && C->X > 448 && C->X < 831) Crossed = true;
    return Arrived(*C, 640, 600);
  }, 600));
  EXPECT_FALSE(Crossed) << "the walk went through the wall";
}

// The script and speed are set before the order finds that there is nowhere to go; the state and
// the target change only for a walk that really starts.
TEST_F(CharacterFrameTest, AWalkToItsOwnPlaceSetsTheWalkButChangesNeitherStateNorTarget) {
  SmallMap();
  TCharacter* C = Place(300, 300);
  TSpriteObject Crate(500, 500, 0, 1, true);
  C->Target = &Crate;
  C->WalkTo(300, 300, 64);
  EXPECT_EQ(C->State, S::Ready);
  EXPECT_EQ(C->Target, &Crate);
  EXPECT_EQ(C->MoveAction, "Walk");
  EXPECT_FLOAT_EQ(C->Movement, 4);
}

TEST_F(CharacterFrameTest, AnOrderGivenWhileBusyIsQueuedReplacedAndReplayedAfterTheRecovery) {
  SmallMap();
  TCharacter* C = Place(300, 300);
  // Setting the state by hand makes the character busy without playing an attack; the later call
  // of ScriptEnd stands for the end of the animation.
  C->State = S::Attacking;
  C->AttackRecovery = 3;
  C->WalkTo(320, 300, 64);
  // There is a single place for a waiting order, so the later one wins, and QueuedX becomes 360
  // instead of 320.
  C->WalkTo(360, 310, 64);  // replaces the first
  EXPECT_EQ(C->State, S::Attacking);
  EXPECT_EQ(C->QueuedOrder, qoWalk);
  EXPECT_EQ(C->QueuedX, 360);
  C->ScriptEnd(C);  // the attack animation ends: recovery, then the replay
  EXPECT_EQ(C->State, S::Stand);
  EXPECT_EQ(C->Recovery, 3);
  // Ten frames leave ample room for a recovery of 3, and the replay must empty the queue as it
  // starts the walk.
  ASSERT_TRUE(FramesUntil([&] { return C->State == S::Moving; }, 10));
  EXPECT_EQ(C->Recovery, 0);
  EXPECT_EQ(C->QueuedOrder, qoNone);
  ASSERT_TRUE(FramesUntil([&] { return Arrived(*C, 360, 310); }));
}

// In these states an order is not even queued, unlike during an attack, so nothing is replayed
// once the character is up or thawed.
TEST_F(CharacterFrameTest, OrdersAreDroppedWhileTheCharacterCannotActOrIsFrozen) {
  SmallMap();
  TCharacter* C = Place(300, 300);
  for (S Busy : {S::Down, S::Falling, S::KnockedBack}) {
    C->State = Busy;
    C->WalkTo(400, 300, 64);
    EXPECT_EQ(C->QueuedOrder, qoNone) << int(Busy);
  }
  C->State = S::Ready;
  C->SetFrozen(true);
  C->WalkTo(400, 300, 64);
  EXPECT_EQ(C->QueuedOrder, qoNone);
  EXPECT_EQ(C->State, S::Frozen);
}

TEST_F(CharacterFrameTest, RunningNeedsARunScriptAndSlidesWithTheSlidePowers) {
  SmallMap();
  TCharacter* C = Place(300, 300);
  // The look does have a Run script; the flag, not the look, decides whether a run order falls
  // back to walking.
  C->HasRunScript = false;
  C->RunTo(400, 300, 64);
  EXPECT_EQ(C->MoveAction, "Walk");
  C->HasRunScript = true;
  C->RunTo(420, 300, 64);
  EXPECT_EQ(C->MoveAction, "Run");
  EXPECT_FLOAT_EQ(C->Movement, 8);
  C->ActivePowers.Add("superwindslide");
  C->RunTo(440, 300, 64);
  // The look has no Slide script, so the power alone picks the action's name.
  EXPECT_EQ(C->MoveAction, "Slide");
}

TEST_F(CharacterFrameTest, ApproachNeedsReadyWhileWalkingIsTakenOnTheMove) {
  SmallMap();
  TCharacter* C = Place(300, 300);
  TSpriteObject* Crate = static_cast<TSpriteObject*>(Add(std::make_unique<TSpriteObject>(400, 300, 0, 1, true)));
  Crate->CollisionRadius = 8;
  C->WalkTo(350, 300, 64);
  C->WalkTo(360, 300, 64);  // on the move: at once
  EXPECT_EQ(C->QueuedOrder, qoNone);
  C->Approach(Crate);       // on the move: queued
  // An approach waits under the same kind as a walk; it is the queued target that marks it as an
  // approach.
  EXPECT_EQ(C->QueuedOrder, qoWalk);
  EXPECT_EQ(C->QueuedTarget, Crate);
}

TEST_F(CharacterFrameTest, ApproachActivateOnATouchedTargetActsAtOnceAndAReplayOnlyApproaches) {
  SmallMap();
  TCharacter* C = Place(300, 300);
  // At 10 pixels the crate is already touched, so no walk is needed and the state goes straight to
  // ActOnTarget.
  TSpriteObject* Crate = static_cast<TSpriteObject*>(Add(std::make_unique<TSpriteObject>(310, 300, 0, 1, true)));
  Crate->CollisionRadius = 8;
  C->ApproachActivate(Crate);
  EXPECT_EQ(C->State, S::ActOnTarget);
  EXPECT_EQ(C->Target, Crate);
  EXPECT_TRUE(C->ActivateOnArrival);

  C->State = S::Attacking;
  C->ApproachActivate(Crate);
  EXPECT_EQ(C->QueuedOrder, qoWalk);
  C->State = S::Recovering;
  // A recovery of 1 runs out in the next frame, and the queued approach is replayed within that
  // same frame.
  C->Recovery = 1;
  Frames(1);
  EXPECT_EQ(C->State, S::ActOnTarget);
  // The queue does not keep the wish to activate, so the replay clears the flag that the first
  // order had set.
  EXPECT_FALSE(C->ActivateOnArrival);
}

TEST_F(CharacterFrameTest, ApproachingAFarTargetWalksToItsApproachPoint) {
  SmallMap();
  TCharacter* C = Place(300, 300);
  TSpriteObject* Crate = static_cast<TSpriteObject*>(Add(std::make_unique<TSpriteObject>(420, 330, 0, 1, true)));
  Crate->CollisionRadius = 8;
  C->Approach(Crate);
  EXPECT_EQ(C->State, S::Moving);
  EXPECT_EQ(C->Target, Crate);
  EXPECT_EQ(C->TargetPointX, 420);
  EXPECT_EQ(C->TargetPointY, 330);
  // The target is dropped once it has been acted on, which makes a null target the sign that both
  // the walk and the action are over.
  ASSERT_TRUE(FramesUntil([&] { return C->Target == nullptr; })) << "arrived and acted on the crate";
  EXPECT_EQ(C->State, S::Ready);
}

// The end of each animation, by the state it ends in.
TEST_F(CharacterFrameTest, TheEndOfEachAnimationMovesTheStateOn) {
  struct TCase {
    S Before;
    S After;
    int32_t Recovery;
    bool TargetCleared;
  };
  // Recoveries of 5, 7 and 9 come from the three fields set below: attack, cast and hit. The 10
  // after ThrowRelease matches none of them, so it is a value of its own. KnockedBack and Pain
  // keep their state while the hit recovery counts.
  const std::vector<TCase> Cases = {
      {S::None, S::None, 0, false},          {S::Ready, S::Ready, 0, false},
      {S::ActOnTarget, S::ActOnTarget, 0, false}, {S::Attacking, S::Stand, 5, true},
      {S::Casting, S::Stand, 7, true},       {S::KnockedBack, S::KnockedBack, 9, false},
      {S::Pain, S::Pain, 9, false},          {S::Dying, S::Dead, 0, true},
      {S::Falling, S::Down, 0, true},        {S::KnockedBackFalling, S::Down, 0, true},
      {S::Down, S::Ready, 0, true},          {S::GettingUp, S::Stand, 0, true},
      {S::AttackAgain, S::Ready, 0, false},  {S::Moving, S::Ready, 0, false},
      {S::Lifting, S::Throwing, 0, false},   {S::ThrowRelease, S::Recovering, 10, false},
      {S::Throwing, S::Stand, 0, false},     {S::Recovering, S::Stand, 0, false},
  };
  TSpriteObject Crate(0, 0, 0, 1, true);
  for (const TCase& Case : Cases) {
    TCharacter C(100, 100, 0, 1, true);
    C.AttackRecovery = 5;
    C.CastRecovery = 7;
    C.HitRecovery = 9;
    C.State = Case.Before;
    C.Target = &Crate;
    // An order is waiting in every case, yet no row ends in Moving: the end of an animation does
    // not replay it, which is left to the end of the recovery.
    C.QueuedOrder = qoWalk;
    C.ScriptEnd(&C);
    EXPECT_EQ(C.State, Case.After) << int(Case.Before);
    EXPECT_EQ(C.Recovery, Case.Recovery) << int(Case.Before);
    EXPECT_EQ(C.Target == nullptr, Case.TargetCleared) << int(Case.Before);
  }
}

TEST_F(CharacterFrameTest, AnAnimationEndingWhileFrozenChangesNothingAndAZeroHitRecoveryRecovers) {
  TCharacter C(100, 100, 0, 1, true);
  C.State = S::Attacking;
  // The flag is set directly because SetFrozen would also change the state to Frozen, and the test
  // needs to see Attacking survive.
  C.Frozen = true;
  C.ScriptEnd(&C);
  EXPECT_EQ(C.State, S::Attacking);
  C.Frozen = false;
  C.State = S::Pain;
  // With nothing to count down the character would have no way out of Pain, so it goes to
  // Recovering at once; the table above shows Pain kept with a recovery of 9.
  C.HitRecovery = 0;
  C.ScriptEnd(&C);
  EXPECT_EQ(C.State, S::Recovering);
}

TEST_F(CharacterFrameTest, FreezingNestsAndTheLastThawMakesTheCharacterReady) {
  TCharacter C(100, 100, 0, 1, true);
  // The freeze count runs 1, 2, 1, 0, so two causes can freeze a character independently and
  // neither thaw undoes the other.
  C.SetFrozen(true);
  C.SetFrozen(true);
  C.SetFrozen(false);
  EXPECT_TRUE(C.Frozen);
  EXPECT_EQ(C.State, S::Frozen);
  C.SetFrozen(false);
  EXPECT_FALSE(C.Frozen);
  EXPECT_EQ(C.State, S::Ready);
  C.SetFrozen(false);  // one thaw too many stays at zero
  EXPECT_EQ(C.FreezeCount, 0);
}

TEST_F(CharacterFrameTest, AnEffectEndingRestoresTheStatsAndOneThatDisablesEndsTheStep) {
  SmallMap();
  TCharacter* C = Place(300, 300);
  const int32_t Plain = C->Hit;
  C->AddEffect(new TBoostEffect(3));
  // The effect counts from the moment it is added, before any frame has run.
  EXPECT_EQ(C->Hit, Plain + 50);
  Frames(2);
  EXPECT_EQ(C->Hit, Plain + 50);
  Frames(1);
  EXPECT_TRUE(C->Effects.empty());
  EXPECT_EQ(C->Hit, Plain);

  auto* AI = new TCountingAI;
  C->SetAI(AI);
  // This effect ends in the very first step and disables its owner there.
  C->AddEffect(new TBoostEffect(1, true));
  const uint32_t Counted = C->FrameCounter;
  C->DoFrame();
  EXPECT_FALSE(C->Enabled);
  EXPECT_EQ(AI->Executes, 0) << "the step went on after the owner was disabled";
  // The frame is still counted although the step breaks off before the AI's turn.
  EXPECT_EQ(C->FrameCounter, Counted + 1);
}

TEST_F(CharacterFrameTest, TheAIRunsWhileReadyButNotDuringTheRecovery) {
  TCharacter C(100, 100, 0, 1, true);
  auto* AI = new TCountingAI;
  C.SetAI(AI);
  // SetAI has to link the AI to its character and call Init once, before the first step runs.
  EXPECT_EQ(AI->Inits, 1);
  EXPECT_EQ(AI->Character, &C);
  C.DoFrame();
  EXPECT_EQ(AI->Executes, 1);
  // Of the two waiting frames the first only counts down; the second ends the wait. The way back
  // takes one more step, through Stand to Ready.
  C.WaitFrames(2);
  C.DoFrame();
  EXPECT_EQ(AI->Executes, 1);
  C.DoFrame();  // the countdown runs out: ready again, nothing queued, so it stands
  EXPECT_EQ(C.State, S::Stand);
  C.DoFrame();
  EXPECT_EQ(C.State, S::Ready);
}

TEST_F(CharacterFrameTest, ADeadBodySlidesToRestAndTakesNoSteps) {
  TCharacter C(100, 100, 0, 1, true);
  auto* AI = new TCountingAI;
  C.SetAI(AI);
  C.Dead = true;
  C.Speed = 1;
  C.DoFrame();
  // Each step divides the speed of a dead body by 1.125.
  EXPECT_FLOAT_EQ(C.Speed, 1 / 1.125f);
  EXPECT_EQ(C.DeadCount, 1u);
  // After 41 steps the division alone would leave about 0.008, so the exact zero expected below
  // means that a small remainder is cut off.
  for (int I = 0; I < 40; ++I) C.DoFrame();
  EXPECT_FLOAT_EQ(C.Speed, 0);
  EXPECT_EQ(AI->Executes, 0);
}

// Who passes whom: each case starts with Stop true and names the rule it shows.
TEST_F(CharacterFrameTest, CollisionsWithFiguresFollowTheirRulesInOrder) {
  // Thug and Brute share an alliance and count the hero as an enemy; Farmer has neither alliance
  // nor enemies and so is the neutral one.
  TCharacter Hero(0, 0, 0, 1, true), Thug(0, 0, 0, 1, true), Brute(0, 0, 0, 1, true), Farmer(0, 0, 0, 1, true);
  Hero.Alliance = "hero";
  Thug.Alliance = Brute.Alliance = "bandits";
  Thug.Enemies.Add("hero");
  Brute.Enemies.Add("hero");
  Hero.Enemies.Add("bandits");
  Player = &Hero;
  Current = &Hero;
  TSpriteObject Barrel(0, 0, 0, 1, true), Pot(0, 0, 0, 1, true);
  Pot.Throwable = true;
  struct TCase {
    const char* Rule;
    TCharacter* Mover;
    TAniFigure* Other;
    bool Stops;
  };
  // The pairs that differ in one point belong together: the farmer passes the thug but not the
  // player, and the thug passes the pot but not the barrel, which is not throwable.
  const std::vector<TCase> Cases = {
      {"enemies of the player pass each other", &Thug, &Brute, false},
      {"a neutral passes characters", &Farmer, &Thug, false},
      {"a neutral bumps into the player", &Farmer, &Hero, true},
      {"throwable objects are passed", &Thug, &Pot, false},
      {"the player passes non-enemies", &Hero, &Farmer, false},
      {"the player bumps into enemies", &Hero, &Thug, true},
      {"an enemy bumps into the player", &Thug, &Hero, true},
      {"other objects stop the move", &Thug, &Barrel, true},
  };
  for (const TCase& Case : Cases) {
    // Starting from true, a rule that lets the mover pass has to clear Stop actively; leaving it
    // alone would show as a stop.
    bool Stop = true;
    Case.Mover->CollideFigure(Case.Mover, Case.Other, Stop);
    EXPECT_EQ(Stop, Case.Stops) << Case.Rule;
  }
  // The target stops the mover, which acts on it; a dead mover always stops; IgnoreStop passes.
  Thug.Target = &Barrel;
  bool Stop = false;
  Thug.CollideFigure(&Thug, &Barrel, Stop);
  EXPECT_TRUE(Stop);
  // The barrel stopped the thug in the table too, but only as a target does it also start the
  // action.
  EXPECT_EQ(Thug.State, S::ActOnTarget);
  Farmer.Dead = true;
  Stop = false;
  // A living farmer would pass the throwable pot, so the stop comes from its being dead.
  Farmer.CollideFigure(&Farmer, &Pot, Stop);
  EXPECT_TRUE(Stop);
  Brute.IgnoreStop = true;
  Stop = true;
  Brute.CollideFigure(&Brute, &Barrel, Stop);
  EXPECT_FALSE(Stop);
}

TEST_F(CharacterFrameTest, BumpingIntoACharacterAvoidsItUnlessTheAIDealsWithIt) {
  // Without a player no alliance rule lets them pass.
  TCharacter Hero(0, 0, 0, 1, true), Guard(0, 0, 0, 1, true), Other(0, 0, 0, 1, true);
  bool Stop = false;
  Guard.CollideFigure(&Guard, &Other, Stop);
  EXPECT_TRUE(Stop);
  EXPECT_TRUE(Guard.RePath);
  // The list is checked before it is used because it exists only once there is something to avoid.
  ASSERT_TRUE(Guard.AvoidList);
  EXPECT_EQ(Guard.AvoidList->Count(), 1);
  Guard.CollideFigure(&Guard, &Other, Stop);  // once only
  // The same figure met again must not be listed twice, or the list would grow with every bump.
  EXPECT_EQ(Guard.AvoidList->Count(), 1);
  auto* AI = new TCountingAI;
  AI->HandlesCollisions = true;
  Guard.SetAI(AI);
  // Set by hand so that the check shows the request being withdrawn, not merely never made.
  Guard.RePath = true;
  Guard.CollideFigure(&Guard, &Hero, Stop);
  EXPECT_FALSE(Guard.RePath);
  // Party members and the dead are walked into without a re-path.
  Guard.SetAI(nullptr);
  Guard.RePath = false;
  Other.Dead = true;
  Stop = false;
  Guard.CollideFigure(&Guard, &Other, Stop);
  // Stop was false before the call and stays so: a dead figure does not stop the mover.
  EXPECT_FALSE(Stop);
  EXPECT_FALSE(Guard.RePath);
}

TEST_F(CharacterFrameTest, TheOnCollideScriptRunsWithTheMoverAsSender) {
  TRecordingScripts Scripts;
  ScriptRunner = &Scripts;
  TCharacter Guard(0, 0, 0, 1, true);
  TSpriteObject Lever(0, 0, 0, 1, true);
  Lever.OnCollide = "say(\"click\")";
  bool Stop = false;
  Guard.CollideFigure(&Guard, &Lever, Stop);
  // Cleared before the assertion, which leaves the test at once when it fails; the global would
  // then still point at the local Scripts, and TearDown does not reset it.
  ScriptRunner = nullptr;
  ASSERT_EQ(Scripts.Runs.size(), 1u);
  EXPECT_EQ(Scripts.Runs[0].first, &Guard);
  EXPECT_TRUE(Stop);
}

// Doors and trigger zones as the character sees them.
class TTestDoor : public TSpriteObject, public IDoorObject {
 public:
  TTestDoor() : TSpriteObject(0, 0, 0, 1, true) {}
  bool Closed = true;
  std::string Key;
  std::vector<std::string> Actions;
  // Null here means the character can deal with this door only through the interface, not as a
  // TDoor.
  TDoor* AsDoor() override { return nullptr; }
  bool IsClosed() const override { return Closed; }
  const std::string& DoorKeyName() const override { return Key; }
  // Only notes the action and reports success; Closed does not change, so the door stays shut
  // until a test opens it.
  bool DoAction(const std::string& Name) override {
    Actions.push_back(Name);
    return true;
  }
};

class TTestTrigger : public TGameObject, public ITriggerObject {
 public:
  TTestTrigger() : TGameObject(0, 0, 0, 1, true) {}
  std::vector<TCharacter*> Fired;
  void Trigger(TCharacter* C) override { Fired.push_back(C); }
};

TEST_F(CharacterFrameTest, AClosedDoorWithoutAKeyStopsTheMoverAndOpens) {
  TCharacter Guard(0, 0, 0, 1, true);
  TTestDoor Door;
  bool Stop = false;
  Guard.CollideFigure(&Guard, &Door, Stop);
  EXPECT_TRUE(Stop);
  EXPECT_EQ(Door.Actions, std::vector<std::string>{"open"});
  Door.Key = "brass key";
  Door.Actions.clear();
  Guard.CollideFigure(&Guard, &Door, Stop);
  // With a key name the door still blocks, but bumping into it no longer asks it to open.
  EXPECT_TRUE(Door.Actions.empty());
  Door.Closed = false;
  Guard.CollideFigure(&Guard, &Door, Stop);
  EXPECT_FALSE(Stop);
}

// The kind of figure bumped into is told apart anew whichever kind came before: a dead character
// (of any class) is walked into without a word on the move, a throwable sprite passed, a door,
// plain object or sprite stops the mover.
TEST_F(CharacterFrameTest, EachKindOfFigureBumpedIntoIsToldApartWhateverCameBefore) {
  // A class of its own catches a check that recognises only the exact type TCharacter and misses
  // classes derived from it.
  class TOtherCharacter : public TCharacter {
   public:
    TOtherCharacter() : TCharacter(0, 0, 0, 1, true) {}
  };
  TCharacter Guard(0, 0, 0, 1, true), Body(0, 0, 0, 1, true);
  TOtherCharacter OtherBody;
  Body.Dead = OtherBody.Dead = true;
  TSpriteObject Pot(0, 0, 0, 1, true), Barrel(0, 0, 0, 1, true);
  Pot.Throwable = true;
  TGameObject Rock(0, 0, 0, 1, true);
  TTestDoor Door;
  Door.Key = "brass key";
  // LeftAsItWas differs from Passes: the first does not touch Stop, the second sets it to false.
  enum TOutcome { Passes, Stops, LeftAsItWas };
  const std::vector<std::pair<TAniFigure*, TOutcome>> Kinds = {{&Body, LeftAsItWas}, {&Pot, Passes},
                                                               {&OtherBody, LeftAsItWas}, {&Rock, Stops},
                                                               {&Barrel, Stops}, {&Door, Stops}};
  // Forwards, backwards and mixed with repeats, so that an answer remembered from the previous
  // figure would show up as a wrong outcome for the next.
  for (const std::vector<size_t>& Order :
       {std::vector<size_t>{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {0, 2, 0, 3, 3, 1, 5, 2, 4, 0, 5, 1, 4}}) {
    for (size_t I : Order) {
      const auto& [Other, Outcome] = Kinds[I];
      // Both starting values are needed: from false alone, an untouched Stop looks like a pass,
      // and from true alone like a stop.
      for (bool Before : {false, true}) {
        bool Stop = Before;
        Guard.CollideFigure(&Guard, Other, Stop);
        EXPECT_EQ(Stop, Outcome == LeftAsItWas ? Before : Outcome == Stops) << "figure " << I;
      }
    }
  }
}

TEST_F(CharacterFrameTest, ATriggerFiresOnceUntilTheCharacterLeavesItsZone) {
  TTestTrigger Zone;
  // Trigger ids count from 1, with 0 for no trigger, so id 2 is the registry's second entry. The
  // first entry holds no object and serves as the id that names no trigger.
  Registry.AddObject("crate", nullptr);
  Registry.AddObject("zone", &Zone);
  TCharacter Guard(0, 0, 0, 1, true);
  // The arguments are the new id and then the old one: 2, 0 enters the zone, 2, 2 moves within it
  // and 0, 2 leaves it.
  Guard.Trigger(&Guard, 2, 0);
  Guard.Trigger(&Guard, 2, 2);
  EXPECT_EQ(Zone.Fired.size(), 1u);
  Guard.Trigger(&Guard, 0, 2);
  EXPECT_EQ(Guard.TriggerId, 0);
  Guard.Trigger(&Guard, 2, 0);
  EXPECT_EQ(Zone.Fired.size(), 2u);
  Guard.Trigger(&Guard, 1, 2);   // not a trigger
  Guard.Trigger(&Guard, 99, 2);  // beyond the registry
  EXPECT_EQ(Zone.Fired.size(), 2u);
  // Ids that lead to no trigger leave the remembered one alone, so they do not arm the zone again.
  EXPECT_EQ(Guard.TriggerId, 2);
}

TEST_F(CharacterFrameTest, NoPathStandsTheCharacterAndDropsItsOrders) {
  TCharacter C(0, 0, 0, 1, true);
  auto* AI = new TCountingAI;
  C.SetAI(AI);
  C.State = S::Moving;
  C.QueuedOrder = qoRun;
  C.RePath = true;
  C.NoPath(&C);
  // While a re-path is pending a missing path is not final: the state is kept and the AI is not
  // told, which is why NoPaths is 1 after both calls.
  EXPECT_EQ(C.State, S::Moving) << "a re-path tries again";
  C.RePath = false;
  C.NoPath(&C);
  EXPECT_EQ(C.State, S::Ready);
  EXPECT_EQ(C.QueuedOrder, qoNone);
  EXPECT_EQ(AI->NoPaths, 1);
}

// The action filter, by state and action.
TEST_F(CharacterFrameTest, TheActionFilterRefusesWhatTheStateForbids) {
  struct TCase {
    S Before;
    const char* Action;
    bool Played;
    S After;
  };
  // A result of false does not mean that nothing happened. The look has no script for getup, fall
  // or dodge1, yet getup from Down, fall from Ready and dodge1 while attacking still change the
  // state. Only the last row plays a script.
  const std::vector<TCase> Cases = {
      {S::Down, "Stand", false, S::Down},         {S::Down, "getup", false, S::GettingUp},
      {S::Dying, "Stand", false, S::Dying},       {S::Dead, "Stand", false, S::Dead},
      {S::Falling, "Stand", false, S::Falling},   {S::Moving, "dodge1", false, S::Moving},
      {S::Attacking, "dodge1", false, S::AttackAgain}, {S::Attacking, "Stand", false, S::Attacking},
      {S::Ready, "fall", false, S::Falling},      {S::GettingUp, "getup", false, S::GettingUp},
      {S::Ready, "Stand", true, S::Ready},
  };
  for (const TCase& Case : Cases) {
    TCharacter C(0, 0, 0, 1, true);
    C.SetResource(Look.get());
    C.State = Case.Before;
    EXPECT_EQ(C.DoAction(Case.Action), Case.Played) << int(Case.Before) << " " << Case.Action;
    EXPECT_EQ(C.State, Case.After) << int(Case.Before) << " " << Case.Action;
  }
}

TEST_F(CharacterFrameTest, AStraightMoveOffScreenThatHitsAWallWalksByPath) {
  SmallMap();
  TCharacter* C = Place(40, 40);
  // The flag together with a move wholly outside the view makes the walk a straight line without a
  // path search.
  C->AntiPath = true;
  View->ViewX = 400;  // the whole move lies left of the visible map
  C->WalkTo(60, 80, 64);
  EXPECT_TRUE(C->StraightMove);
  bool Stop = true;
  // The blocked straight move is not stopped but handed over to the path search, so Stop is
  // cleared and a path is wanted instead.
  C->CollideItem(C, Stop);
  EXPECT_FALSE(Stop);
  EXPECT_FALSE(C->StraightMove);
  EXPECT_TRUE(C->PathWanted);
}

}  // namespace

namespace {

// An enemy under the mouse shows how much of its life is left.
TEST_F(CharacterFrameTest, AHighlightedEnemyShowsItsHealthBar) {
  SmallMap();
  TCharacter* Hero = Place(440, 320);
  TCharacter* Thug = Place(460, 300);
  Hero->Alliance = "hero";
  Hero->Enemies.Add("bandits");
  Thug->Alliance = "bandits";
  Player = Current = Hero;
  Thug->SetAI(new TCountingAI);
  Thug->HitDrain = 75;  // 25 of its 100 hit points left
  Thug->Highlighted = true;
  View->DrawFrame();
  // Set again so that the second frame draws the bar whatever the first one did to the flag.
  Thug->Highlighted = true;
  View->DrawFrame();
  // The bar starts 6 pixels above the figure's place on the screen, at its left edge.
  const int32_t BarX = View->Left + Thug->ScreenX, BarY = View->Top + Thug->ScreenY - 6;
  // The fill is given in 16-bit form, red 18 of 31, green 7 of 63 and no blue, and converted the
  // same way as screen pixels so that the comparison is exact.
  const TColor Filled = ColorFrom16(uint16_t((18u << 11) + (7u << 5)), TPixelFormat::pf565);
  EXPECT_EQ(Shown(BarX, BarY), RGB(0, 0, 0)) << "the black frame";
  EXPECT_EQ(Shown(BarX + 1, BarY + 1), Filled);
  EXPECT_EQ(Shown(BarX + 7, BarY + 4), Filled);
  // With 25 of 100 points left the fill covers offset 7 but has ended by offset 9, where the bar
  // is black.
  EXPECT_EQ(Shown(BarX + 9, BarY + 2), RGB(0, 0, 0)) << "past a quarter of the bar";
  Thug->Highlighted = false;
  Current = Player = nullptr;
}

}  // namespace
