// Two characters fighting frame by frame on a seeded generator: the rolls and the landing rule,
// the damage, the knock outcomes (pain, knock-down, knock-back), death and the scripts it runs,
// the attack timing, and the links between characters when one of them is freed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Random.h"
#include "mapengine/characterart/CharacterResource.h"
#include "objects/Character.h"
#include "objects/character/FrameSeams.h"
#include "tests/objects/ObjectFixtures.h"

namespace {

using S = TCharacterState;

// A fighter's look: a four-position attack striking at position 2, pain, fall, get-up and death.
std::unique_ptr<TCharacterResource> FighterLook(bool CanFall = true, int32_t AttackFrames = 4) {
  auto R = std::make_unique<TCharacterResource>();
  auto Add = [&](const std::string& Name, int32_t Frames) {
    auto* Script = new TScript;
    for (int32_t I = 1; I <= Frames; ++I) Script->AddFrame(uint16_t(I));
    R->AddScript(Name, Script);
  };
  for (const char* F : {"NW", "NN", "NE", "EE", "SE", "SS", "SW", "WW"}) {
    for (int Strength = 1; Strength <= 3; ++Strength) Add("Attack" + std::to_string(Strength) + F, AttackFrames);
    if (CanFall) Add(std::string("Fall") + F, 2);
  }
  for (const char* Name : {"Stand", "Pain", "Death", "GetUp", "Dodge1", "Dodge2"}) Add(Name, 2);
  R->AttackCount = 3;
  R->Attack1TriggerFrame = AttackFrames >= 2 ? 2 : 1;
  return R;
}

// Finds a seed whose next draws are the given (range, value) pairs, in order.
uint32_t SeedFor(const std::vector<std::pair<int32_t, int32_t>>& Draws) {
  for (uint32_t Seed = 1;; ++Seed) {
    SetRandomSeed(Seed);
    bool Match = true;
    for (const auto& [N, Value] : Draws)
      if (Random(N) != Value) {
        Match = false;
        break;
      }
    if (Match) return Seed;
  }
}

class CombatTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    Look = FighterLook();
    A = Make(100, 100, "attacker");
    B = Make(120, 100, "victim");  // east of A, within reach
    B->Facing = TFacing::EE;       // looking away from A: no dodge animations
    for (TCharacter* C : {A, B}) C->SetHitPointRecovery(1);  // no hit point comes back during a fight
  }
  void TearDown() override {
    CharacterWorld = nullptr;
    LogCombat = false;
    ObjectTest::TearDown();
  }
  std::unique_ptr<TCharacter> MakeOwned(int32_t X, int32_t Y, const std::string& Guid) {
    auto C = std::make_unique<TCharacter>(X, Y, 0, 1, true);
    C->SetResource(Look.get());
    C->GUID = Guid;
    C->CollisionRadius = 8;
    C->CalcStats();
    return C;
  }
  TCharacter* Make(int32_t X, int32_t Y, const std::string& Guid) {
    Owned.push_back(MakeOwned(X, Y, Guid));
    Registry.AddObject(Guid, Owned.back().get());
    return Owned.back().get();
  }
  // One frame of the game for the two fighters: animations step, then the characters' frames.
  void Frame() {
    for (TCharacter* C : {A, B}) C->UpDateScript();
    for (TCharacter* C : {A, B}) C->DoFrame();
  }
  // Frames until A is done attacking (at most Limit).
  int AttackFrames(int Limit = 200) {
    int N = 0;
    while (A->State == S::Attacking && N < Limit) {
      Frame();
      ++N;
    }
    return N;
  }

  std::unique_ptr<TCharacterResource> Look;
  std::vector<std::unique_ptr<TCharacter>> Owned;
  TCharacter* A = nullptr;
  TCharacter* B = nullptr;
};

// The rolls against hit 80 and dodge 25, and the damage of strength 2 (MinDamage 1, MaxDamage 5).
TEST_F(CombatTest, TheRollsDecideWhetherTheBlowLandsAndTheDamageDrawFollows) {
  struct Case {
    int32_t HitRoll, DodgeRoll;
    bool Lands;
  } Cases[] = {{50, 70, true}, {85, 10, false}, {20, 10, true}, {10, 20, false}, {90, 40, true},
               {20, 20, false}, {95, 95, false}};
  for (const Case& C : Cases) {
    B->HitDrain = 0;
    B->Alerted = true;  // no pain animation: the victim stays put
    const bool WillMiss = !C.Lands;
    std::vector<std::pair<int32_t, int32_t>> Draws = {{100, C.HitRoll}, {100, C.DodgeRoll}};
    if (WillMiss && C.HitRoll != C.DodgeRoll) Draws.push_back({2, 1});  // the dodge animation's chance, not taken
    Draws.push_back({5, 3});
    const uint32_t Seed = SeedFor(Draws);
    SetRandomSeed(Seed);
    A->State = S::Ready;
    A->Attack(B, 2);
    ASSERT_EQ(A->State, S::Attacking);
    AttackFrames();
    EXPECT_EQ(A->HitRoll, C.HitRoll);
    EXPECT_EQ(A->DodgeRoll, C.DodgeRoll);
    EXPECT_EQ(B->HitDrain, C.Lands ? 3 + 1 + 6 : 0) << C.HitRoll << "/" << C.DodgeRoll;
    EXPECT_EQ(A->AttackStrength, 1);
  }
}

TEST_F(CombatTest, ACombatLogNamesTheRollsAndTheOutcome) {
  LogCombat = true;
  SetRandomSeed(SeedFor({{100, 50}, {100, 70}, {5, 0}}));
  A->Attack(B, 1);
  AttackFrames();
  const std::string Text = Logged();
  size_t At = 0;
  for (const char* Line : {"...", "attacker strikes at victim", "attacker Hits(50) victim Dodges(70)",
                           "attacker passed his ToHit roll", "victim failed his Dodge roll", "attacker scored a hit",
                           "victim Takes 4 points of Damage", "victim HitPoints: 100", "victim HitDrain: 0"})
    EXPECT_NE(At = Text.find(Line, At), std::string::npos) << Line << "\n" << Text;
}

// A blow that is going to miss lets a target facing the attacker dodge, half of the time.
TEST_F(CombatTest, ATargetFacingTheAttackerDodgesAMissHalfTheTime) {
  B->Facing = TFacing::WW;
  SetRandomSeed(SeedFor({{100, 85}, {100, 10}, {2, 0}}));
  A->Attack(B, 1);
  Frame();
  EXPECT_EQ(B->State, S::AttackAgain);
  EXPECT_EQ(B->Recovery, 16 - 1);  // its own frame step has counted one frame down
}

// Strength is cut to the look's attack count; a player's attack lasts T + n frames.
TEST_F(CombatTest, TheAttackTimingFollowsStrengthAndSpeed) {
  Player = A;
  GameSeam = CharacterGameSeam();
  A->Attack(B, 1);  // T = 3, four positions: delay 2, step frame 4
  EXPECT_EQ(A->Delay, 2);
  EXPECT_EQ(A->StepFrame, 4);
  EXPECT_EQ(AttackFrames(), 7 + 1);  // seven frames shown; the next step ends the animation
  for (auto [Asked, Played] : {std::pair{0, 1}, std::pair{7, 3}}) {
    A->State = S::Ready;
    A->Recovery = 0;
    A->Attack(B, Asked);
    EXPECT_EQ(A->AttackStrength, Played);
    A->State = S::Ready;
  }
  GameSeam = nullptr;
}

// An attack cut off at its first position, or a one-position attack, still rolls and strikes
// the next time.
TEST_F(CombatTest, EveryAttackHandlesItsFirstPositionAgain) {
  Look = FighterLook(true, 1);
  A->SetResource(Look.get());
  B->Alerted = true;
  for (int Round = 0; Round < 2; ++Round) {
    SetRandomSeed(SeedFor({{100, 0}, {100, 99}, {5, 0}}));
    A->State = S::Ready;
    A->Recovery = 0;
    A->Attack(B, 1);
    AttackFrames();
    EXPECT_EQ(B->HitDrain, 4 * (Round + 1)) << Round;
  }
}

// What a surviving non-player victim does with each knock value: pain every second call, half
// a chance of knock-down at 3, knock-down and knock-back from 4.
TEST_F(CombatTest, TheKnockValueChoosesPainKnockDownOrKnockBack) {
  auto Fresh = [&] {
    Owned.push_back(MakeOwned(120, 100, "v"));
    return Owned.back().get();
  };
  TCharacter* V = Fresh();
  V->TakeDamage(A, 1, 1);
  EXPECT_EQ(V->State, S::Ready);  // the first call only counts
  V->TakeDamage(A, 1, 2);
  EXPECT_EQ(V->State, S::Pain);
  EXPECT_TRUE(V->Alerted);

  for (auto [Draw, Falls] : {std::pair{0, true}, std::pair{1, false}}) {
    V = Fresh();
    V->PainCount = 1;
    SetRandomSeed(SeedFor({{2, Draw}}));
    V->TakeDamage(A, 1, 3);
    EXPECT_EQ(V->State, Falls ? S::Falling : S::Pain) << Draw;
    if (Falls) {
      EXPECT_EQ(V->Recovery, 3 * 64);
    }
  }

  // Knock 4 from the west: down, and slid 60 pixels east at speed 8 (more with the strength powers).
  for (auto [Power, Distance] : {std::pair{"", 60}, std::pair{"superstrength1", 120}, std::pair{"superstrength2", 180}}) {
    V = Fresh();
    A->ActivePowers.Clear();
    if (*Power) A->ActivePowers.Add(Power);
    V->TakeDamage(A, 1, 4);
    EXPECT_EQ(V->State, S::KnockedBackFalling) << Power;
    EXPECT_EQ(V->Facing, TFacing::WW);
    EXPECT_FLOAT_EQ(V->Speed, 8);
    EXPECT_EQ(V->TargetX, 120 + Distance) << Power;
    EXPECT_EQ(V->TargetY, 100);
  }
}

TEST_F(CombatTest, KnockBackSlidesAwayFromTheSourceByFacing) {
  struct Case {
    int32_t SX, SY, DX, DY;
  } Cases[] = {{90, 90, 1, 1}, {120, 60, 0, 1}, {150, 90, -1, 1}, {150, 100, -1, 0},
               {150, 110, -1, -1}, {120, 140, 0, -1}, {90, 110, 1, -1}, {90, 100, 1, 0}};
  for (const Case& C : Cases) {
    B->State = S::Ready;
    TCharacter* Source = Make(C.SX, C.SY, "source");
    B->KnockBack(4, 30, Source);
    EXPECT_EQ(B->State, S::KnockedBack);
    EXPECT_EQ(B->TargetX, 120 + 30 * C.DX) << C.SX << "," << C.SY;
    EXPECT_EQ(B->TargetY, 100 + 30 * C.DY) << C.SX << "," << C.SY;
  }
  B->AddFlag("preventknockback");
  B->State = S::Ready;
  B->KnockBack(4, 30, A);
  EXPECT_EQ(B->State, S::Ready);
}

TEST_F(CombatTest, KnockDownStunsAtLeastEightyFramesAndWithoutAFallTheCharacterDies) {
  for (auto [Strength, Stun] : {std::pair{1, 80}, std::pair{2, 128}}) {
    B->State = S::Ready;
    B->Recovery = 0;
    EXPECT_TRUE(B->KnockDown(Strength));
    EXPECT_EQ(B->Recovery, Stun);
    EXPECT_EQ(B->State, S::Falling);
  }
  auto NoFall = FighterLook(false);
  B->State = S::Ready;
  B->SetResource(NoFall.get());
  B->OnDie = "dies";
  EXPECT_FALSE(B->KnockDown(1));
  EXPECT_TRUE(B->Dead);
  EXPECT_EQ(B->State, S::Dying);
  B->DoAction("death");  // dying lets "death" through; the death script still runs once
  B->Die();
  ASSERT_EQ(Scripts.Runs.size(), 1u);
  EXPECT_EQ(Scripts.Runs[0].second, "dies");
}

// The scripts of a life: the first survived hit, later hits, and the killing blow.
TEST_F(CombatTest, TheFirstAttackLaterAttacksAndDeathRunTheirScriptsInOrder) {
  B->OnFirstAttack = "first";
  B->OnAttacked = "again";
  B->OnDie = "died";
  B->SetHitPoints(20);
  B->TakeDamage(A, 5, 1);
  B->TakeDamage(A, 5, 1);
  B->State = S::Ready;
  B->TakeDamage(A, 15, 1);
  std::vector<std::string> Ran;
  for (const auto& Run : Scripts.Runs) Ran.push_back(Run.second);
  EXPECT_EQ(Ran, (std::vector<std::string>{"first", "again", "died"}));
  EXPECT_TRUE(B->Dead);
  EXPECT_EQ(B->State, S::Dying);
  B->TakeDamage(A, 5, 1);  // the dead take no more
  EXPECT_EQ(B->HitDrain, 25);

  // A killing first hit runs only the death script.
  TCharacter* C = Make(200, 200, "c");
  C->OnFirstAttack = "first";
  C->OnDie = "c died";
  Scripts.Runs.clear();
  C->TakeDamage(A, 200, 1);
  ASSERT_EQ(Scripts.Runs.size(), 1u);
  EXPECT_EQ(Scripts.Runs[0].second, "c died");
}

TEST_F(CombatTest, UnhurtableCharactersPreventedDeathAndSourcelessDamage) {
  B->SetHitPoints(0);  // never loses hit points
  B->TakeDamage(A, 500, 1);
  EXPECT_EQ(B->HitDrain, 0);
  EXPECT_FALSE(B->Dead);

  TCharacter* C = Make(200, 200, "c");
  C->AddFlag("preventdeath");
  C->TakeDamage(A, 500, 1);
  EXPECT_EQ(C->HitDrain, C->HitPoints - 1);
  EXPECT_FALSE(C->Dead);

  TCharacter* D = Make(300, 300, "d");
  D->TakeDamage(nullptr, 500, 1);  // counted, but never kills
  EXPECT_EQ(D->HitDrain, 500);
  EXPECT_FALSE(D->Dead);
  EXPECT_NE(Logged().find("TakeZarn Damage Source Not assigned"), std::string::npos);
}

// The effects filter incoming damage: the smallest answer wins; the bullet shield does not count.
TEST_F(CombatTest, EffectsFilterTheDamage) {
  struct THalf : TEffect {
    int32_t Hit(TCharacter*, int32_t Damage) override { return Damage / 2; }
  };
  struct TNone : TEffect {
    int32_t Hit(TCharacter*, int32_t) override { return 0; }
  };
  B->AddEffect(new THalf);
  EXPECT_EQ(B->AffectDamage(A, 10), 5);
  auto* Shield = new TNone;
  Shield->Kind = 905;
  B->AddEffect(Shield);
  EXPECT_EQ(B->AffectDamage(A, 10), 5);
}

// The reach: both collision radii plus 16, with vertical distances counted double.
TEST_F(CombatTest, ReachCountsVerticalDistanceDouble) {
  struct Case {
    int32_t X, Y;
    bool In;
  } Cases[] = {{132, 100, true}, {133, 100, false}, {100, 116, true}, {100, 117, false}, {120, 110, true},
               {124, 112, false}};
  for (const Case& C : Cases) {
    B->X = C.X;
    B->Y = C.Y;
    EXPECT_EQ(A->InRange(B), C.In) << C.X << "," << C.Y;
  }
}

// ---- links between characters ----

TEST_F(CombatTest, AFreedTargetLeavesNoLinkBehind) {
  auto Victim = MakeOwned(120, 100, "gone");
  A->Attack(Victim.get(), 1);
  A->QueuedTarget = Victim.get();
  A->SetTrack(Victim.get());
  A->PendingTrack = Victim.get();
  A->Leader = Victim.get();
  Frame();
  Victim.reset();
  EXPECT_EQ(A->Target.get(), nullptr);
  EXPECT_EQ(A->QueuedTarget.get(), nullptr);
  EXPECT_EQ(A->Track.get(), nullptr);
  EXPECT_EQ(A->PendingTrack.get(), nullptr);
  EXPECT_EQ(A->Leader.get(), nullptr);
  for (int I = 0; I < 20; ++I) Frame();  // the attack runs on without its target
  EXPECT_NE(A->State, S::Attacking);
}

// A link follows reassignment and copies; a holder freed first leaves the target's list clean.
TEST_F(CombatTest, LinksFollowReassignmentCopiesAndTheirHolders) {
  auto X = MakeOwned(0, 0, "x");
  {
    auto Holder = MakeOwned(0, 0, "holder");
    Holder->Target = X.get();
    Holder->Target = B;  // leaves X's list
    TObjectLink<TSpriteObject> Copy = Holder->Target;
    EXPECT_EQ(Copy.get(), B);
    Holder->Track = X.get();
    Holder->Target = Holder.get();  // a character may name itself
  }  // the holder is freed first
  EXPECT_TRUE(X->Links.Empty());
  X.reset();
}

}  // namespace
