// The companion's mind on the view's plain map, its steps called as the frame step calls them: the
// formation by party place and facing, the follow and guard timers and their distance bands, the
// two fighting manners, the retreat after a heavy hit and stepping aside for the player.
#include <cmath>

#include "base/globalDeclare.h"
#include "powers/ai/Companion.h"
#include "tests/powers/AIFixture.h"

namespace {

using TMove = TMoveRecorder::TMove;

class CompanionTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    Hero = Person("hero", 1000, 800, {"alliance=player"});
    Player = Current = Hero;
    Hero->Facing = TFacing::NN;
    Party.Add(Hero);
  }
  void TearDown() override {
    InCutScene = false;
    AITest::TearDown();
  }
  // A companion at (X, Y) with its AI set up; a party member at PartyList place Place (0: none).
  TCompanion* Companion(int32_t X, int32_t Y, int Place = 1, std::vector<std::string> Lines = {}) {
    Lines.push_back("alliance=player");
    Lines.push_back("myenemies=thugs");
    auto* C = PersonOf<TMoveRecorder>("tam" + std::to_string(++Made), X, Y, Lines);
    if (Place > 0) {
      while (Party.Count() < Place) Party.Add(nullptr);
      Party.Insert(Place, C);
      C->PartyMember = true;
    }
    C->SetAI(AssignHumanoidAI("companion"));
    return dynamic_cast<TCompanion*>(C->AI.get());
  }
  static TMoveRecorder& Body(TCompanion* AI) { return *static_cast<TMoveRecorder*>(AI->Character); }
  // Execute until the companion is sent somewhere (at most Limit frames).
  static int FramesUntilMoved(TCompanion* AI, int Limit) {
    for (int F = 1; F <= Limit; ++F) {
      AI->Execute();
      if (!Body(AI).Moves.empty()) return F;
    }
    return 0;
  }
  TCharacter* Thug(int32_t X, int32_t Y) { return Person("thug" + std::to_string(++Made), X, Y, {"alliance=thugs"}); }

  TCharacter* Hero = nullptr;
  int Made = 0;
};

TEST(CompanionFormation, PlacesByPartyIndexAndFacing) {
  // Columns: NN; NE, EE, SE; SS; NW, SW, WW.
  const TPoint Expected[5][4] = {
      {{0, -50}, {-50, 0}, {0, 50}, {50, 0}},       {{-50, 50}, {-50, 50}, {-50, -50}, {50, 50}},
      {{50, 50}, {-50, -50}, {50, -50}, {50, -50}}, {{0, 50}, {-50, 0}, {0, -50}, {50, 0}},
      {{0, 85}, {-85, 0}, {0, -85}, {85, 0}},
  };
  const std::pair<TFacing, int> Facings[] = {{TFacing::NN, 0}, {TFacing::NE, 1}, {TFacing::EE, 1}, {TFacing::SE, 1},
                                             {TFacing::SS, 2}, {TFacing::NW, 3}, {TFacing::SW, 3}, {TFacing::WW, 3}};
  for (int Index = 0; Index < 5; ++Index)
    for (auto [Facing, Column] : Facings) {
      TPoint P{};
      ASSERT_TRUE(FormationOffset(Index, Facing, P));
      EXPECT_EQ(P.X, Expected[Index][Column].X) << Index << " facing " << FacingNames[int(Facing)];
      EXPECT_EQ(P.Y, Expected[Index][Column].Y) << Index << " facing " << FacingNames[int(Facing)];
      const TPoint Far = FarPointOffset(Facing);
      EXPECT_EQ(Far.X, Expected[0][Column].X);
      EXPECT_EQ(Far.Y, Expected[0][Column].Y);
    }
  TPoint Unused{};
  EXPECT_FALSE(FormationOffset(5, TFacing::NN, Unused));
  EXPECT_FALSE(FormationOffset(-1, TFacing::NN, Unused));
}

TEST_F(CompanionTest, SetUpTakesTheMannerFromTheFlagsAndTheCircleFromDistance) {
  struct Case {
    const char* Flags;
    const char* Distance;
    bool Ranged;
    int32_t Radius;
  } Cases[] = {
      {"", "", false, 175},
      {"MeleeRanged", "220", true, 220},
      {"MeleeAggressive", "abc", false, 175},
      {"MeleeRanged,MeleeAggressive", "", false, 175},  // the melee manner wins
  };
  for (const Case& C : Cases) {
    TCompanion* AI = Companion(900, 800, 0, {std::string("flags=") + C.Flags, std::string("distance=") + C.Distance});
    EXPECT_EQ(AI->Ranged, C.Ranged) << C.Flags;
    EXPECT_EQ(AI->Aggressive, !C.Ranged) << C.Flags;
    EXPECT_EQ(AI->Distance, C.Radius) << C.Distance;
    EXPECT_GE(AI->ShotLimit, 15);
    EXPECT_LT(AI->ShotLimit, 30);
    EXPECT_EQ(AI->Character->Property("idleduty"), "stand");
  }
}

TEST_F(CompanionTest, FollowingKeepsItsBandsEvery16Frames) {
  // Player at (1000, 800) facing NN; the companion is party member 2 unless said otherwise.
  struct Case {
    int32_t DX, DY;
    int Place;
    bool Moves;
    TPoint To;
  } Cases[] = {
      {150, 0, 2, false, {}},              // within 160: stays
      {0, 75, 2, false, {}},               // 150 with the vertical doubled
      {200, 0, 2, true, {1050, 850}},      // its formation place
      {0, 100, 2, true, {1050, 850}},      // 200 with the vertical doubled
      {400, 0, 2, true, {1000, 750}},      // beyond 300: the far point in front of the leader
      {200, 0, 7, false, {}},              // a place the formation does not have
  };
  for (const Case& C : Cases) {
    TCompanion* AI = Companion(1000 + C.DX, 800 + C.DY, C.Place);
    const int At = FramesUntilMoved(AI, 40);
    if (!C.Moves) {
      EXPECT_EQ(At, 0) << C.DX << "," << C.DY;
      continue;
    }
    EXPECT_EQ(At, 18) << "armed at frame 1 for 16 frames, fired when passed";
    EXPECT_EQ(Body(AI).Moves[0], (TMove{true, C.To.X, C.To.Y, 48})) << C.DX << "," << C.DY;
    Body(AI).Moves.clear();
    EXPECT_EQ(FramesUntilMoved(AI, 40), 18) << "re-armed at the next frame: every 18th frame";
  }
  // Not a party member: a random point within 110 of the leader.
  TCompanion* Loner = Companion(1200, 800, 0);
  for (int F = 0; F < 17; ++F) Loner->Execute();  // the 18th fires
  SetRandomSeed(31);
  const int32_t DX = Random(220) - 110;
  const int32_t DY = Random(220) - 110;
  SetRandomSeed(31);
  Loner->Execute();
  ASSERT_EQ(Body(Loner).Moves.size(), 1u);
  EXPECT_EQ(Body(Loner).Moves[0], (TMove{true, 1000 + DX, 800 + DY, 48}));

  // During a cut scene nothing is done.
  TCompanion* Resting = Companion(1300, 800, 3);
  InCutScene = true;
  EXPECT_EQ(FramesUntilMoved(Resting, 60), 0);
}

TEST_F(CompanionTest, GuardingPicksAPerceivedEnemyEvery40FramesAndLetsATrackGoBeyond300) {
  TCompanion* AI = Companion(1050, 800, 1);
  TCharacter* Enemy = Thug(1150, 820);
  for (int F = 1; F <= 42; ++F) {
    AI->Execute();
    if (F < 42) {
      EXPECT_FALSE(AI->Engaged) << "armed at frame 1 for 40 frames: " << F;
    }
  }
  EXPECT_TRUE(AI->Engaged);
  EXPECT_EQ(AI->Character->Track.get(), Enemy);
  EXPECT_EQ(AI->Character->StandAction, "AttackStance");

  // A track it is not engaged with (as a ranged companion's attacker) is let go beyond 300.
  Body(AI).Moves.clear();
  AI->Engaged = false;
  Enemy->X = 1400;  // 350 away
  AI->GuardPlayer();
  EXPECT_EQ(AI->Character->Track.get(), nullptr);
  EXPECT_FALSE(AI->Engaged);
  EXPECT_EQ(AI->Character->StandAction, "stand");
  ASSERT_FALSE(Body(AI).Moves.empty());
  EXPECT_EQ(Body(AI).Moves[0], (TMove{true, 1000, 800, 4})) << "back to the player";
}

TEST_F(CompanionTest, InTheMeleeMannerItStrikesByTheComboTable) {
  TCompanion* AI = Companion(1050, 800, 1);
  TCharacter* Enemy = Thug(1070, 800);
  Enemy->SetHitPoints(100000);
  AI->Character->SetTrack(Enemy);
  AI->Engaged = true;
  for (int F = 0; F < 200 && Body(AI).Strikes.size() < 8; ++F) AI->Execute();
  ASSERT_GE(Body(AI).Strikes.size(), 7u);
  const std::vector<int32_t> Table(Body(AI).Strikes.begin(), Body(AI).Strikes.begin() + 6);
  EXPECT_EQ(Table, (std::vector<int32_t>{1, 1, 2, 1, 2, 1})) << "counter 6 strikes nothing";
  EXPECT_TRUE(Body(AI).Strikes[6] == 3 || Body(AI).Strikes[6] == 4) << "counter 8";
  EXPECT_TRUE(Body(AI).Moves.empty()) << "in reach all along";
}

TEST_F(CompanionTest, InTheRangedMannerItChargesUpToItsLimitThenCirclesIn45DegreeSteps) {
  TCompanion* AI = Companion(1050, 800, 1, {"flags=MeleeRanged"});
  TCharacter* Enemy = Thug(1300, 900);
  AI->Character->SetTrack(Enemy);
  AI->Engaged = true;
  AI->ShotLimit = 3;
  for (int I = 0; I < 3; ++I) AI->AttackRanged();
  ASSERT_EQ(Body(AI).Moves.size(), 3u);
  for (const TMove& M : Body(AI).Moves) EXPECT_EQ(M, (TMove{true, 1300, 900, 64})) << "charges";
  Body(AI).Moves.clear();
  for (int Step = 1; Step <= 3; ++Step) {
    AI->AttackRanged();
    const float A = float(45 * Step) * 2.0f * float(M_PI) / 360.0f;
    const TMove Expected{false, 1300 + int32_t(std::nearbyint(std::cos(A) * 175.0f)),
                         900 + int32_t(std::nearbyint(175.0f * std::sin(A) / 2)), 48};
    ASSERT_EQ(Body(AI).Moves.size(), size_t(Step));
    EXPECT_EQ(Body(AI).Moves.back(), Expected) << Step * 45 << " degrees";
    AI->Shots = AI->ShotLimit;
  }
  EXPECT_EQ(AI->TacticAngle, 135);
}

TEST_F(CompanionTest, AHeavyHitSendsARangedCompanionAwayOnceAndEngagesAMeleeOne) {
  TCharacter* Enemy = Thug(1300, 800);
  struct Case {
    const char* Flags;
    float Damage;
    bool Engaged, Retreats;
  } Cases[] = {
      {"MeleeRanged", 11, false, true},  // a tenth of 100 left is 10
      {"MeleeRanged", 10, false, false},
      {"", 50, true, false},
  };
  for (const Case& C : Cases) {
    TCompanion* AI = Companion(1100, 800, 0, {std::string("flags=") + C.Flags});
    AI->WasFirstAttacked(Enemy, C.Damage);
    EXPECT_FALSE(AI->Engaged) << "the first hit only alerts";
    EXPECT_EQ(AI->Character->Track.get(), nullptr);
    AI->WasAttacked(Enemy, C.Damage);
    EXPECT_EQ(AI->Character->Track.get(), Enemy);
    EXPECT_EQ(AI->Engaged, C.Engaged) << C.Flags;
    EXPECT_EQ(AI->MoveAwayPending, C.Retreats) << C.Damage;
    AI->WasAttacked(Hero, 50);
    EXPECT_EQ(AI->Character->Track.get(), Enemy) << "a friend's hit changes nothing";
  }
  // The retreat: facing the enemy to the east, it runs 200 to the west.
  TCompanion* AI = Companion(1100, 800, 0, {"flags=MeleeRanged"});
  AI->WasAttacked(Enemy, 50);
  SetRandomSeed(8);
  const int32_t DY = Random(400) - 200;
  SetRandomSeed(8);
  AI->Execute();
  ASSERT_EQ(Body(AI).Moves.size(), 1u);
  EXPECT_EQ(Body(AI).Moves[0], (TMove{true, 900, 800 + DY, 48}));
  EXPECT_FALSE(AI->MoveAwayPending);
}

TEST_F(CompanionTest, BumpedByThePlayerItStepsAsideNearTheLeader) {
  TCompanion* AI = Companion(1020, 800, 1);
  SetRandomSeed(4);
  const float R = float(Random(150));
  const float A = float(Random(360)) * 2.0f * float(M_PI) / 360.0f;
  SetRandomSeed(4);
  EXPECT_FALSE(AI->CollideFigure(Hero)) << "the player is no enemy";
  ASSERT_EQ(Body(AI).Moves.size(), 1u);
  EXPECT_EQ(Body(AI).Moves[0], (TMove{false, 1000 + int32_t(std::nearbyint(std::cos(A) * R)) + 10,
                                      800 + int32_t(std::nearbyint(std::sin(A) * R / 2)) + 10, 4}));
  EXPECT_TRUE(AI->CollideFigure(Thug(1040, 800))) << "an enemy it deals with itself";
}

}  // namespace
