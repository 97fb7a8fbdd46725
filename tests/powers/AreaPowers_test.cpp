// The area and time powers: the quake's and the boom's frame schedules, whom they knock down,
// stopping time and slowing it, each undone exactly.
#include <gtest/gtest.h>

#include "objects/projectiles/Projectile.h"
#include "powers/effects/VisualEffects.h"
#include "tests/powers/PowerPlayFixture.h"

namespace {

using powerplay::PowerPlayTest;

class AreaPowerTest : public PowerPlayTest {
 protected:
  // A projectile of the pool flying at Speed.
  TProjectile* Shot(float Speed) {
    auto* P = Pool->New<TProjectile>(nullptr, HeroX, HeroY - 100, 0, 1);
    P->Speed = Speed;
    return P;
  }
  void Step(TPowers* Power, int Frames) {
    for (int I = 0; I < Frames; ++I) Power->DoFrame(Hero);
  }
};

TEST_F(AreaPowerTest, TheQuakeShakesFromItsFourteenthFrameAndKnocksEnemiesDownInTheSixteenth) {
  TCharacter* Friend = Place(HeroX - 60, HeroY, "heroes");
  PlayerSpent(0);
  SuperEarthQuake->Activate(Hero, true);
  EXPECT_EQ(Hero->PowerDrain, 20);
  ASSERT_GE(Hero->ActivePowers.IndexOf("superearthquake"), 0);
  Step(SuperEarthQuake, 13);
  EXPECT_FALSE(EarthQuakeActive);
  Step(SuperEarthQuake, 1);
  EXPECT_TRUE(EarthQuakeActive);
  Step(SuperEarthQuake, 1);
  EXPECT_TRUE(Thug->IsReady());
  Step(SuperEarthQuake, 1);
  EXPECT_TRUE(Thug->IsFalling());
  EXPECT_TRUE(Hidden->IsFalling()) << "there is no limit of distance or sight";
  EXPECT_EQ(Thug->Recovery, 192);
  EXPECT_FALSE(Friend->IsFalling());
  SuperEarthQuake->DeActivate(Hero);  // the bar's toggle in the middle of it is refused
  EXPECT_GE(Hero->ActivePowers.IndexOf("superearthquake"), 0);
  Step(SuperEarthQuake, 13);
  EXPECT_GE(Hero->ActivePowers.IndexOf("superearthquake"), 0);
  SuperEarthQuake->Active = true;
  Step(SuperEarthQuake, 1);  // the 30th frame
  EXPECT_LT(Hero->ActivePowers.IndexOf("superearthquake"), 0);
  EXPECT_FALSE(EarthQuakeActive);
  EXPECT_FALSE(SuperEarthQuake->Active);
  EXPECT_EQ(SuperEarthQuake->QuakeCounter, 0);
}

TEST_F(AreaPowerTest, AQuakeThatCannotBePaidStampsButDoesNotStart) {
  PlayerSpent(81);
  SuperEarthQuake->Activate(Hero, true);
  EXPECT_LT(Hero->ActivePowers.IndexOf("superearthquake"), 0);
  EXPECT_EQ(Hero->PowerDrain, 81);
  // An enemy's quake: no cost, and a second one is refused while it runs.
  SuperEarthQuake->Activate(Thug, false);
  EXPECT_GE(Thug->ActivePowers.IndexOf("superearthquake"), 0);
  SuperEarthQuake->DoFrame(Thug);
  SuperEarthQuake->Activate(Hidden, false);
  EXPECT_LT(Hidden->ActivePowers.IndexOf("superearthquake"), 0);
}

// A quake whose user left the map half-way (its names dropped without a switch-off) does not lock
// the power for the rest of the game.
TEST_F(AreaPowerTest, AQuakeWhoseUserIsGoneNoLongerBlocksTheNext) {
  SuperEarthQuake->Activate(Thug, false);
  for (int I = 0; I < 5; ++I) SuperEarthQuake->DoFrame(Thug);
  Thug->ActivePowers.Clear();  // as the clean-up after death does
  PlayerSpent(0);
  SuperEarthQuake->Activate(Hero, false);
  EXPECT_GE(Hero->ActivePowers.IndexOf("superearthquake"), 0);
  EXPECT_EQ(SuperEarthQuake->QuakeCounter, 0);
}

TEST_F(AreaPowerTest, TheBoomKnocksDownEnemiesWithin450InItsSixteenthFrameAndEndsAfterTheTwentyEighth) {
  TCharacter* Far = Place(HeroX + 1000, HeroY, "thugs", "heroes");
  Frames(1);  // the view files the figures by place
  PlayerSpent(0);
  SuperSonicBoom->Activate(Hero, true);
  EXPECT_EQ(Hero->PowerDrain, 0);
  Step(SuperSonicBoom, 15);
  EXPECT_TRUE(Thug->IsReady());
  Step(SuperSonicBoom, 1);
  EXPECT_TRUE(Thug->IsFalling());
  EXPECT_EQ(Thug->Recovery, 320);
  EXPECT_EQ(EffectsOf<TBoom>(*Thug).size(), 1u);
  EXPECT_TRUE(Far->IsReady());
  Step(SuperSonicBoom, 11);
  EXPECT_GE(Hero->ActivePowers.IndexOf("supersonicboom"), 0);
  SuperSonicBoom->Active = true;
  Step(SuperSonicBoom, 1);
  EXPECT_LT(Hero->ActivePowers.IndexOf("supersonicboom"), 0);
  EXPECT_FALSE(SuperSonicBoom->Active);
}

TEST_F(AreaPowerTest, StopTimeHoldsEveryoneAndEveryShotUntilItIsSwitchedOff) {
  TProjectile* Before = Shot(20);
  PlayerSpent(0);
  SuperTimeStop->Activate(Hero, true);
  EXPECT_TRUE(Thug->Frozen);
  EXPECT_TRUE(Hidden->Frozen);
  EXPECT_FALSE(Hero->Frozen);
  EXPECT_EQ(Hero->ContDrainCount, 1);
  EXPECT_FLOAT_EQ(Before->Speed, 0);
  TProjectile* During = Shot(20);  // cast while time stands still
  Step(SuperTimeStop, 3);
  EXPECT_EQ(Hero->PowerDrain, 3) << "a point a frame";
  SuperTimeStop->DoFrame(Thug);
  EXPECT_EQ(Thug->PowerDrain, 0);
  SuperTimeStop->DeActivate(Hero);
  EXPECT_FALSE(Thug->Frozen);
  EXPECT_EQ(Hero->ContDrainCount, 0);
  EXPECT_FLOAT_EQ(Before->Speed, 20);
  EXPECT_FLOAT_EQ(During->Speed, 20);
  EXPECT_FALSE(During->Frozen);
}

TEST_F(AreaPowerTest, SlowTimeIsUndoneExactly) {
  Thug->SetMovement(5.5f);
  TProjectile* Ball = Shot(20);
  TProjectile* Flame = Shot(1);
  Thug->Delay = 2;
  auto Lamp = std::make_unique<TSpriteObject>(HeroX + 200, HeroY, 0, 1, true);
  Lamp->Delay = 4;
  Registry.AddObject("lamp", Lamp.get());
  SuperTimeSlow->Activate(Hero, true);
  EXPECT_EQ(TimeSlowLevel, 3);
  EXPECT_EQ(FigureDelay, 3);
  EXPECT_FLOAT_EQ(Thug->Movement, 2.5f);
  EXPECT_FLOAT_EQ(Ball->Speed, 11);
  EXPECT_FLOAT_EQ(Flame->Speed, 1) << "never below 1";
  EXPECT_EQ(Lamp->Delay, 7);
  EXPECT_EQ(Hero->ContDrainCount, 1);
  Step(SuperTimeSlow, 300);
  EXPECT_EQ(Hero->PowerDrain, 0) << "no drain";
  SuperTimeSlow->DeActivate(Hero);
  EXPECT_EQ(TimeSlowLevel, 0);
  EXPECT_EQ(FigureDelay, 0);
  EXPECT_FLOAT_EQ(Thug->Movement, 5.5f);
  EXPECT_FLOAT_EQ(Ball->Speed, 20);
  EXPECT_FLOAT_EQ(Flame->Speed, 10);
  EXPECT_EQ(Lamp->Delay, 4);
  EXPECT_EQ(Hero->ContDrainCount, 0);
  TimeSlowLevel = 2;
  SuperTimeSlow->DeActivate(Hero);  // not on: nothing at all
  EXPECT_EQ(TimeSlowLevel, 2);
  Registry.Delete(Registry.IndexOf("lamp"));
}

// An object registered while time ran slow was never slowed: its delay is not lowered below none.
TEST_F(AreaPowerTest, SlowTimeNeverTakesADelayBelowNone) {
  SuperTimeSlow->Activate(Hero, false);
  auto Late = std::make_unique<TSpriteObject>(HeroX + 200, HeroY, 0, 1, true);
  Registry.AddObject("late", Late.get());
  SuperTimeSlow->DeActivate(Hero);
  EXPECT_EQ(Late->Delay, 0);
  Registry.Delete(Registry.IndexOf("late"));
}

}  // namespace
