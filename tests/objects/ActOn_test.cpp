// Acting on objects in the frame step: lifting by weight class, attacking or activating characters,
// picking items up, containers and doors with and without their keys, and a lift, aim and throw
// that flies the object into an enemy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/globalDeclare.h"
#include "objects/Character.h"
#include "objects/Container.h"
#include "objects/Door.h"
#include "objects/ObjectSeams.h"
#include "tests/mapengine/view/AniViewFixtures.h"
#include "tests/objects/ObjectFixtures.h"

namespace {

using S = TCharacterState;
using testing::ElementsAre;

// Takes the place of the inventory screen: a request to show a container is only noted in Shown,
// so a test can tell an opened container from one whose contents were asked for.
class TNotedInventory : public IObjectInventory {
 public:
  std::vector<TSpriteObject*> Shown;
  void BeginObjInventory(TCharacter*, TSpriteObject* Container) override { Shown.push_back(Container); }
};

// Points the program's globals at members of the fixture, so what scripts, balloons and the
// inventory screen are asked to do ends up in lists the tests compare. Figures go onto a plain map
// through Person and Thing, and ActOn runs a single step of one character.
class ActOnTest : public viewfixtures::TViewTest {
 protected:
  void SetUp() override {
    TViewTest::SetUp();
    FigureInstances = &Registry;
    PartyList = &Party;
    ScriptRunner = &Scripts;
    BalloonMaker = &Balloons;
    SayList = &Speech;
    ObjectInventory = &Inventory;
    PlainMap(28, 40);
    Writer->Finish();
    Bind();
    LookAt(448, 320);
    Frames(1);
  }
  void TearDown() override {
    // The figures go first, while the globals still point at live members. The looks they were
    // given are fixture members too and are destroyed only after TearDown.
    View->FigureList.clear();
    FigureInstances = nullptr;
    PartyList = nullptr;
    ScriptRunner = nullptr;
    BalloonMaker = nullptr;
    SayList = nullptr;
    ObjectInventory = nullptr;
    Player = Current = nullptr;
    // One test raises this global; without the reset the tests after it would run under slowed
    // time.
    TimeSlowLevel = 0;
    TViewTest::TearDown();
  }
  // Gives characters and objects the same box: the offset (16, 47) puts a figure's position at the
  // middle of the bottom row of its 32 by 48 image. It is called after SetResource so that these
  // numbers hold whatever the look brings.
  static void Shape(TAniFigure& F) {
    F.ImageWidth = 32;
    F.ImageHeight = 48;
    F.OffsetX = 16;
    F.OffsetY = 47;
    F.CollisionRadius = 8;
    F.CollisionRect = Rect(0, 0, 32, 48);
  }
  // The base hit points are set before CalcStats, which works out the character's figures from
  // them. Add receives the character by move, so the pointer returned is only borrowed.
  TCharacter* Person(int32_t X, int32_t Y, TResource* Look) {
    auto C = std::make_unique<TCharacter>(X, Y, 0, 1, true);
    C->SetResource(Look);
    Shape(*C);
    C->BaseHitPoints = 100;
    C->CalcStats();
    return static_cast<TCharacter*>(Add(std::move(C)));
  }
  template <class T> T* Thing(int32_t X, int32_t Y, TResource* Look = nullptr) {
    auto O = std::make_unique<T>(X, Y, 0, 1, true);
    if (Look) O->SetResource(Look);
    Shape(*O);
    return static_cast<T*>(Add(std::move(O)));
  }
  // C acts on Target in its next frame step.
  void ActOn(TCharacter* C, TSpriteObject* Target) {
    C->ActOn(Target);
    // Stepping C alone, rather than drawing a frame, keeps the other figures still, so the effects
    // checked afterwards come from this one action.
    C->DoFrame();
  }
  // Drops the senders and keeps the texts in the order they ran. Runs grows through a whole test,
  // so a test that compares it more than once has to clear it or expect the earlier entries.
  std::vector<std::string> ScriptsRun() {
    std::vector<std::string> Texts;
    for (const auto& Run : Scripts.Runs) Texts.push_back(Run.second);
    return Texts;
  }

  static std::unique_ptr<TResource> Walker(std::unique_ptr<TResource> R) {
    R->Speed = 4;
    return R;
  }
  // Lifter has the throw and overhead scripts and Plain has neither; that difference alone decides
  // whether a character lifts a throwable object or activates it.
  std::unique_ptr<TResource> Lifter =
      Walker(MakeResource({{"Stand", {1}}, {"Walk", {1, 2}}, {"Throw", {1, 2, 3}}, {"overhead", {4, 5}}}));
  std::unique_ptr<TResource> Plain = Walker(MakeResource({{"Stand", {1}}, {"Walk", {1, 2}}}));
  std::unique_ptr<TResource> DoorLook = MakeResource({{"Open", {1, 2}}, {"Close", {2, 1}}});
  TStringList Registry;
  TList Party, Speech;
  TRecordingScripts Scripts;
  TRecordingBalloons Balloons;
  TNotedInventory Inventory;
};

// Class 0 needs no power, class 1 either strength power, and class 2 only superstrength2. The last
// case is light enough for anyone, but its look cannot throw.
TEST_F(ActOnTest, WeightClassesNeedTheirStrengthAndOnlyALookThatThrowsLifts) {
  struct TCase {
    int32_t StrRequired;
    std::vector<const char*> Powers;
    bool Throws;
    bool Lifts;
  } Cases[] = {
      {0, {}, true, true},
      {1, {}, true, false},
      {1, {"superstrength2"}, true, true},
      {1, {"superstrength1"}, true, true},
      {2, {"superstrength1"}, true, false},
      {2, {"superstrength2"}, true, true},
      {0, {}, false, false},
  };
  for (const TCase& Case : Cases) {
    // ElementsAre compares the whole list, so records left by the previous case would fail this
    // one.
    Scripts.Runs.clear();
    Balloons.Made.clear();
    TCharacter* C = Person(300, 300, Case.Throws ? Lifter.get() : Plain.get());
    for (const char* Power : Case.Powers) C->ActivePowers.Add(Power);
    auto* Crate = Thing<TSpriteObject>(330, 300);
    Crate->Throwable = true;
    Crate->StrRequired = Case.StrRequired;
    Crate->OnActivate = "crate;";
    ActOn(C, Crate);
    if (Case.Lifts) {
      EXPECT_EQ(C->State, S::Lifting);
      EXPECT_EQ(C->HeldObject, Crate);
      // A successful lift moves the crate from Target to HeldObject, while a refused lift leaves
      // it as Target.
      EXPECT_EQ(C->Target, nullptr);
      EXPECT_EQ(Crate->Thrower, C);
      // The crate stands 30 pixels to the right on the same row, hence due east.
      EXPECT_EQ(C->Facing, TFacing::EE);
    } else if (Case.Throws) {
      EXPECT_EQ(C->State, S::Ready);
      EXPECT_EQ(C->Target, Crate) << "kept as the target";
      EXPECT_THAT(Balloons.Made, ElementsAre("thought:I can't lift this."));
    } else {
      EXPECT_THAT(ScriptsRun(), ElementsAre("crate;")) << "activated instead";
      EXPECT_EQ(C->HeldObject, nullptr);
    }
    // The next case places its pair on the same two points, so this pair is taken out of play
    // first.
    C->SetEnabled(false);
    Crate->SetEnabled(false);
  }
}

TEST_F(ActOnTest, ItemsArePickedUpUnlessTheInventoryIsFull) {
  TCharacter* C = Person(300, 300, Plain.get());
  auto* Ring = Thing<TItem>(320, 300);
  Ring->InvW = Ring->InvH = 1;
  Ring->OnPickUp = "ring;";
  ActOn(C, Ring);
  EXPECT_EQ(C->Inventory.IndexOf(Ring), 0);
  EXPECT_FALSE(Ring->Enabled);
  EXPECT_THAT(ScriptsRun(), ElementsAre("ring;"));
  EXPECT_EQ(C->Target, nullptr);

  auto* Boulder = Thing<TItem>(320, 310);
  // At 12 by 14 cells the boulder finds no room beside the ring, so the refusal leaves it enabled
  // and the count at 1.
  Boulder->InvW = 12;
  Boulder->InvH = 14;
  ActOn(C, Boulder);
  EXPECT_TRUE(Boulder->Enabled) << "left on the ground";
  EXPECT_EQ(C->Inventory.Count(), 1);
  EXPECT_THAT(Balloons.Made, ElementsAre("word:Im Full"));
}

TEST_F(ActOnTest, ALockedDoorOpensOnlyForTheCarrierOfItsKey) {
  TCharacter* C = Person(300, 300, Plain.get());
  auto* Door = Thing<TDoor>(330, 300, DoorLook.get());
  Door->SetProperty("keyname", "brass key");
  Door->SetProperty("onopenattempt", "rattle;");
  ActOn(C, Door);
  EXPECT_FALSE(Door->Busy);
  EXPECT_THAT(Balloons.Made, ElementsAre("thought:It's locked!"));
  EXPECT_THAT(ScriptsRun(), ElementsAre("rattle;"));
  EXPECT_EQ(Scripts.Runs[0].first, Door);

  auto* Key = Thing<TItem>(0, 0);
  // The capitals differ from the door's keyname on purpose: the names are matched without regard
  // to case.
  Key->ItemName = "Brass Key";
  C->Carry(Key);
  ActOn(C, Door);
  // The step only starts the opening, so the door is busy with the opening still pending.
  EXPECT_TRUE(Door->Busy && Door->OpenPending) << "opening";
}

TEST_F(ActOnTest, ContainersLockedOpenedOrShown) {
  TCharacter* C = Person(300, 300, Plain.get());
  Current = C;
  auto* Box = Thing<TContainer>(330, 300);
  Box->SetProperty("keyname", "chest key");
  Box->SetProperty("onopenattempt", "locked;");
  ActOn(C, Box);
  EXPECT_TRUE(Box->Closed);
  EXPECT_THAT(ScriptsRun(), ElementsAre("locked;"));
  auto* Key = Thing<TItem>(0, 0);
  Key->ItemName = "chest key";
  // The key is worn, not carried, so the search for it must cover the equipment as well as the
  // inventory.
  C->SetEquipment(slMisc1, Key);
  ActOn(C, Box);
  EXPECT_FALSE(Box->Closed) << "a worn key opens it too";
  // Open: an ordinary approach asks for the inventory screen, an activating one closes it.
  ActOn(C, Box);
  // Exactly one entry also shows that the approach before, which unlocked the container, did not
  // ask for the screen.
  EXPECT_THAT(Inventory.Shown, ElementsAre(Box));
  C->ActivateOnArrival = true;
  ActOn(C, Box);
  EXPECT_TRUE(Box->Closed);
}

TEST_F(ActOnTest, AnEnemyIsAttackedByCurrentOnlyAndAFriendIsActivated) {
  auto Fighter = Walker(MakeResource({{"Stand", {1}}, {"Walk", {1, 2}}, {"Attack1SS", {1, 2, 3}}}));
  TCharacter* C = Person(300, 300, Fighter.get());
  TCharacter* Mate = Person(260, 300, Fighter.get());
  TCharacter* Friend = Person(330, 300, Plain.get());
  Friend->OnActivate = "hello;";
  ActOn(C, Friend);
  EXPECT_THAT(ScriptsRun(), ElementsAre("hello;"));
  EXPECT_EQ(C->Target, nullptr);
  TCharacter* Foe = Person(300, 330, Plain.get());
  Current = C;
  C->Alliance = "heroes";
  // The hostility is declared on the foe's side only, by the name of C's alliance; C itself lists
  // no enemies.
  Foe->SetEnemies("heroes");
  ActOn(Mate, Foe);
  EXPECT_EQ(Mate->State, S::Ready) << "a party member only faces it";
  // From (260, 300) the foe at (300, 330) lies right and down, hence south-east; from C at (300,
  // 300) it is straight down.
  EXPECT_EQ(Mate->Facing, TFacing::SE);
  ActOn(C, Foe);
  EXPECT_EQ(C->State, S::Attacking);
  EXPECT_EQ(C->Target, Foe);
  EXPECT_EQ(C->Facing, TFacing::SS);
}

TEST_F(ActOnTest, ALiftedCrateIsAimedAndThrownIntoAnEnemy) {
  struct TCase {
    int32_t StrRequired;
    const char* Power;
    int32_t Damage;
    bool KnockedBack;
  } Cases[] = {{0, "", 30, false}, {2, "superstrength2", 50, true}};
  for (const TCase& Case : Cases) {
    TCharacter* C = Person(300, 300, Lifter.get());
    if (*Case.Power) C->ActivePowers.Add(Case.Power);
    Player = Current = C;
    auto* Crate = Thing<TSpriteObject>(300, 320);
    Crate->Throwable = true;
    Crate->StrRequired = Case.StrRequired;
    Crate->CollisionRect = Rect(0, 0, 32, 48);
    TCharacter* Foe = Person(300, 420, Plain.get());
    Foe->Alliance = "bandits";
    C->SetEnemies("bandits");
    C->ApproachActivate(Crate);
    // The state Throwing means holding the object overhead, ready to aim. The limit of 200 frames
    // lets a lift that never finishes fail at the assertion instead of hanging the test.
    for (int I = 0; I < 200 && C->State != S::Throwing; ++I) View->DrawFrame();
    ASSERT_EQ(C->State, S::Throwing) << "lifted and holding";
    EXPECT_EQ(Crate->Y, C->Y + 1) << "carried just in front";
    C->ThrowAt(Foe->X, Foe->Y);
    EXPECT_EQ(C->State, S::ThrowRelease);
    // ThrowAt only starts the release animation; the crate stays held until a later frame lets it
    // go.
    for (int I = 0; I < 20 && C->HeldObject; ++I) View->DrawFrame();
    EXPECT_EQ(C->HeldObject, nullptr) << "released at the throw's trigger frame";
    EXPECT_FLOAT_EQ(Crate->Speed, 30);
    for (int I = 0; I < 20 && Crate->Thrower; ++I) View->DrawFrame();
    EXPECT_EQ(Crate->Thrower, nullptr) << "the first impact clears the thrower";
    EXPECT_GT(Crate->Y, 380) << "it flew to the enemy";
    // The foe is new in each case, so its drain is this one blow: 30 for class 0 and 50 for class
    // 2.
    EXPECT_EQ(Foe->HitDrain, Case.Damage) << "the blow of the object's weight class";
    if (Case.KnockedBack) {
      EXPECT_NE(Foe->State, S::Ready) << "the heavy blow knocks the enemy off its feet";
    }
    C->ThrowAt(1, 1);
    EXPECT_EQ(C->State, S::Ready) << "nothing held: only ready";
    for (TAniFigure* F : {static_cast<TAniFigure*>(C), static_cast<TAniFigure*>(Crate), static_cast<TAniFigure*>(Foe)})
      F->SetEnabled(false);
  }
}

TEST_F(ActOnTest, UnderSlowedTimeAThrowFliesAt18) {
  TimeSlowLevel = 3;
  TCharacter* C = Person(300, 300, Lifter.get());
  auto* Crate = Thing<TSpriteObject>(300, 320);
  Crate->Throwable = true;
  // The crate is put straight into the character's hands, which skips the approach and the lift;
  // only the release speed matters here, 18 instead of the usual 30.
  C->HeldObject = Crate;
  C->ThrowAt(300, 500);
  for (int I = 0; I < 20 && C->HeldObject; ++I) View->DrawFrame();
  EXPECT_FLOAT_EQ(Crate->Speed, 18);
}

}  // namespace
