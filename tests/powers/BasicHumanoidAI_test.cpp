// The AI factory, the AI geometry and the base humanoid AI's settings and reactions.
#include "objects/Door.h"
#include "powers/ai/Companion.h"
#include "tests/powers/AIFixture.h"

namespace {

// Tries the AI's plain functions first, then its effect on whole characters. In the fixture tests
// Person builds a character from its property lines and Scripted gives it the AI, so settings the
// AI is to read or take over are in place before Scripted. Reactions are called on the AI directly
// and judged by what changes on the character, on a door or in the text from Ran. The random hit
// word is checked by repeating its draws from the same seed.
TEST(AIFactory, MakesTheScriptableAIAndTheCompanionByName) {
  std::unique_ptr<TAI> AI(AssignHumanoidAI("ScriptAI"));
  EXPECT_NE(dynamic_cast<TScriptableAI*>(AI.get()), nullptr);
  std::unique_ptr<TAI> Companion(AssignHumanoidAI("Companion"));
  EXPECT_NE(dynamic_cast<TCompanion*>(Companion.get()), nullptr);
  for (const char* Other : {"confusion", "confusionai", "", "scriptai "}) {
    std::unique_ptr<TAI> None(AssignHumanoidAI(Other));
    EXPECT_EQ(None, nullptr) << Other;
  }
}

// A negative difference counts like a positive one, and the edge is inside. {0, 51} fails since 2
// * 51 = 102 exceeds 100, and range 0 still holds the same point. The last case squares to 4 *
// 10^18, which needs 64-bit arithmetic.
TEST(AIGeometry, RangeTestDoublesTheVerticalDistance) {
  struct Case {
    int32_t DX, DY, Range;
    bool In;
  } Cases[] = {
      {50, 25, 100, true},   // dy doubled 50: inside the half-range square
      {80, 30, 100, true},   // 6400 + 3600 = 10000
      {80, 31, 100, false},  // 6400 + 3844
      {101, 0, 100, false},  {0, 51, 100, false}, {-80, -30, 100, true},
      {0, 0, 0, true},       {2000000000, 0, 2147483647, true},  // no overflow
  };
  for (const Case& C : Cases) {
    TAniFigure A(0, 0, 0, 0, false), B(C.DX, C.DY, 0, 0, false);
    EXPECT_EQ(RangeTest(&A, &B, C.Range), C.In) << C.DX << "," << C.DY << " in " << C.Range;
  }
  EXPECT_FALSE(RangeTest(nullptr, nullptr, 100));
}

// The factor follows |dy| / |dx| with both limits inclusive: 25/100 still gives 1.0, 26/100 and
// 200/100 give 1.5, 201/100 gives 2.0. With no horizontal distance there is no slope to divide,
// and the result is 2.0.
TEST(AIGeometry, SightRangeFactorBySlope) {
  struct Case {
    int32_t X2, Y2;
    double Factor;
  } Cases[] = {{0, 50, 2.0}, {100, 25, 1.0}, {100, -25, 1.0}, {100, 26, 1.5},
               {100, 200, 1.5}, {100, -250, 2.0}, {-100, 201, 2.0}};
  for (const Case& C : Cases) EXPECT_EQ(SightRangeFactor(0, 0, C.X2, C.Y2), C.Factor) << C.X2 << "," << C.Y2;
}

class BaseAITest : public AITest {};

TEST_F(BaseAITest, InitReadsTheCharacterSettings) {
  TCharacter* A = Person("a", 300, 300, {"transparent=50", "newstand=Guard,Idle", "thinkidle=Hungry,Tired",
                                         "flags=nohighlight,workoffscreen"});
  A->Highlightable = true;
  A->StandAction = "Lean";
  Scripted(A);
  auto* AI = static_cast<TBaseAI*>(A->AI.get());
  EXPECT_EQ(A->BlendMode, 1);
  EXPECT_EQ(A->BlendAmount, 50);
  // Only the first entry of newstand is used, in lower case, while thinkidle keeps its whole list.
  EXPECT_EQ(A->StandAction, "guard");
  EXPECT_EQ(AI->SavedStand, "Lean");
  EXPECT_EQ(AI->ThinkIdle, "hungry,tired");
  EXPECT_TRUE(AI->WorkOffScreen);
  EXPECT_FALSE(A->Highlightable);
  A->SetAI(nullptr);
  EXPECT_EQ(A->StandAction, "Lean") << "the AI gives the stand action back";

  // Exactly 100, a word and an empty value leave the blend alone; the 0 and 7 set beforehand would
  // show a write.
  for (const char* Value : {"100", "half", ""}) {
    TCharacter* B = Person(std::string("b") + Value, 340, 300, {std::string("transparent=") + Value});
    B->BlendMode = 0;
    B->BlendAmount = 7;
    Scripted(B);
    EXPECT_EQ(B->BlendMode, 0) << Value;
    EXPECT_EQ(B->BlendAmount, 7) << Value;
  }
  TCharacter* C = Person("c", 380, 300, {"transparent=250", "newstand=sit"});
  Scripted(C);
  EXPECT_EQ(C->BlendAmount, 100) << "the blend stays a percentage";
  C->SetAI(nullptr);
  EXPECT_EQ(C->StandAction, "Stand");
}

TEST_F(BaseAITest, AHitFacesTheAttackerAndHalfTheHitsShowAWordDrawnInOrder) {
  TCharacter* Owner = Person("owner", 300, 300);
  Owner->ScreenX = 100;
  Owner->ScreenY = 200;
  // The draws by hand: the chance, then Y's 20, X's 60 and the kind's 5.
  int Shown = 0;
  for (uint32_t Seed = 1; Seed <= 40; ++Seed) {
    SetRandomSeed(Seed);
    const bool Shows = Random(2) == 0;
    // Each declarator is finished before the next starts, so the draws run Y, X, Kind. Y falls in
    // 210 to 229 and X in 86 to 145.
    const int32_t Y = 200 + 10 + Random(20), X = 100 + 16 + Random(60) - 30, Kind = 2 + Random(5);
    SetRandomSeed(Seed);
    const std::optional<THitWord> Word = DrawHitWord(*Owner);
    ASSERT_EQ(Word.has_value(), Shows) << Seed;
    if (!Word) continue;
    ++Shown;
    EXPECT_EQ(Word->Y, Y);
    EXPECT_EQ(Word->X, X);
    EXPECT_EQ(Word->Kind, Kind);
    EXPECT_GE(Word->Kind, 2);
    EXPECT_LE(Word->Kind, 6);
  }
  EXPECT_GT(Shown, 8);
  EXPECT_LT(Shown, 32);
  TCharacter* Attacker = Person("attacker", 360, 300);
  Scripted(Owner);
  Owner->AI->WasAttacked(Attacker, 5);
  EXPECT_EQ(Owner->Facing, TFacing::EE);
  EXPECT_FALSE(Owner->Alerted) << "the humanoid AI does not set the alerted mark";
}

TEST_F(BaseAITest, BumpingOpensOnlyUnlockedClosedDoors) {
  TCharacter* A = Person("a", 300, 300);
  TScriptableAI* AI = Scripted(A);
  TDoor Open(320, 300, 0, 1, true), Locked(340, 300, 0, 1, true);
  Locked.KeyName = "housekey";
  AI->CollideObject(&Locked);
  EXPECT_TRUE(AI->DoorBumped);
  // A door counts as opening when it is pending or already open, so the check holds for either.
  EXPECT_FALSE(Locked.OpenPending || !Locked.Closed);
  AI->DoorBumped = false;
  AI->CollideObject(&Open);
  EXPECT_TRUE(AI->DoorBumped);
  EXPECT_TRUE(Open.OpenPending || !Open.Closed);
}

TEST_F(BaseAITest, UnderThePlayersEspTheCharacterThinks) {
  TCharacter* P = Person("player", 200, 300);
  Player = P;
  TCharacter* A = Person("a", 300, 300, {"thinkidle=Hungry"});
  Scripted(A);
  A->AI->Highlighted();
  // Player is set but lacks the power, so nothing may run yet.
  EXPECT_EQ(Ran(), "");
  P->ActivePowers.Add("superesp");
  A->AI->Highlighted();
  EXPECT_EQ(Ran(), "thinkrand(hungry)");
}

}  // namespace
