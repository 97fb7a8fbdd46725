// The stat powers: their modifiers, holds and run speeds while on, the powers of their kind they
// switch off for the player (in order), the after-images they trail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapengine/characterart/CharacterResource.h"
#include "powers/PowerClasses.h"
#include "powers/effects/MotionEffects.h"
#include "tests/powers/PowersFixture.h"

namespace {

// Switches stat powers on and off through Activate and DeActivate and reads the outcome off the
// character: names in ActivePowers, holds in ContDrainCount, recalculated stats, and the run speed
// kept in its look. SetUp gives the player plain base numbers, five owned powers and a look the
// test can inspect, so a power's effect shows as a difference from those numbers. Stats and
// ownership must be in place before CalcStats runs, because the cases take its result as their
// starting point.
class StatPowerTest : public PowersTest {
 protected:
  void SetUp() override {
    PowersTest::SetUp();
    Init();
    MakePlayer();
    Look.Speed = 5;
    Look.RunSpeed = 10;
    Player->SetResource(&Look);
    Player->SetMinDamage(2);
    Player->SetMaxDamage(4);
    Player->SetHit(50);
    Player->SetDodge(50);
    Player->SetAttackSpeed(30);
    Own({"superspeed", "superstrength1", "superstrength2", "superknockback", "superfrenzy"});
    Player->CalcStats();
  }
  // The player gets the address of this look, so a power's change to its run speed can be read
  // here directly. It has to stay alive for as long as the player uses it.
  TCharacterResource Look;
};

TEST_F(StatPowerTest, EachAddsItsModifierAndAHoldWhileOn) {
  struct Case {
    TPowers* Power;
    int32_t MinDamage, MaxDamage, Hit, Dodge, AttackSpeed;
  };
  // Expected values are the base 2, 4, 50, 50, 30 plus the power's modifier. SuperStrength adds 5
  // and 10, giving 7 and 14; SuperFrenzy adds 8 and 16 to damage and takes 10 off Hit, 5 off Dodge
  // and 11 off AttackSpeed.
  const Case Cases[] = {
      {SuperSpeed, 2, 4, 50, 60, 19},   {SuperStrength, 7, 14, 50, 50, 30}, {SuperStrength2, 12, 24, 50, 50, 30},
      {SuperKnockBack, 5, 10, 50, 50, 30}, {SuperFrenzy, 10, 20, 40, 45, 19},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Power->GetName());
    C.Power->Activate(Player, false);
    EXPECT_EQ(Player->ActivePowers.IndexOf(C.Power->GetName()), 0);
    EXPECT_EQ(Player->ContDrainCount, 1);
    // No CalcStats call stands between Activate and these reads, so switching on must recalculate
    // the stats by itself. The same holds for DeActivate below.
    EXPECT_EQ(Player->MinDamage, C.MinDamage);
    EXPECT_EQ(Player->MaxDamage, C.MaxDamage);
    EXPECT_EQ(Player->Hit, C.Hit);
    EXPECT_EQ(Player->Dodge, C.Dodge);
    EXPECT_EQ(Player->AttackSpeed, C.AttackSpeed);
    C.Power->DeActivate(Player);
    EXPECT_EQ(Player->ActivePowers.Count(), 0);
    EXPECT_EQ(Player->ContDrainCount, 0);
    EXPECT_EQ(Player->MinDamage, 2);
    EXPECT_EQ(Player->Dodge, 50);
    C.Power->DeActivate(Player);  // not on: no hold given back
    EXPECT_EQ(Player->ContDrainCount, 0);
  }
  TCharacter Other(0, 0, 0, 1, true);
  Other.SetMinDamage(2);
  SuperStrength->Activate(&Other, false);
  EXPECT_EQ(Other.MinDamage, 2) << "only an owner's stats change";
  EXPECT_EQ(Other.ContDrainCount, 1);
}

TEST_F(StatPowerTest, ThePlayerLosesThePowersOfTheSameKindInTheirOrder) {
  struct Case {
    TStatPower* Power;
    std::vector<TPowers*> Off;
  };
  const std::vector<Case> Cases = {
      {SuperSpeed, {SuperFrenzy, SuperIceSlide, SuperWindSlide, SuperShapeShift2, SuperShapeShift1}},
      {SuperStrength, {SuperStrength2, SuperFrenzy}},
      {SuperStrength2, {SuperStrength, SuperFrenzy}},
      {SuperKnockBack, {SuperFrenzy}},
      {SuperFrenzy, {SuperSpeed, SuperStrength, SuperStrength2, SuperKnockBack}},
  };
  for (const Case& C : Cases) {
    // Vector equality compares element by element, so this is the check that fixes the order; the
    // loops below would pass with any order.
    EXPECT_EQ(C.Power->Excluded(), C.Off) << C.Power->GetName();
    for (TPowers* Other : C.Off) {
      Other->Activate(Player, false);
      // Set by hand so that the false expected later proves a switch-off rather than the flag's
      // starting value.
      Other->Active = true;
    }
    C.Power->Activate(Player, false);
    for (TPowers* Other : C.Off) {
      EXPECT_LT(Player->ActivePowers.IndexOf(Other->GetName()), 0) << Other->GetName();
      EXPECT_FALSE(Other->Active) << Other->GetName();
    }
    C.Power->DeActivate(Player);
    // Names or holds left over from this case would otherwise count in the next one.
    Player->ActivePowers.Clear();
    while (Player->ContDrainCount > 0) Player->SetContDrain(false);
  }
}

TEST_F(StatPowerTest, SuperSpeedOverFrenzySwitchesFrenzyOffBeforeTheRunSpeedRises) {
  TCharacter Other(0, 0, 0, 1, true);
  TCharacterResource OtherLook;
  Other.SetResource(&OtherLook);
  SuperFrenzy->Activate(Player, false);
  SuperFrenzy->Active = true;
  SuperSpeed->Activate(Player, true);
  EXPECT_LT(Player->ActivePowers.IndexOf("superfrenzy"), 0);
  EXPECT_FALSE(SuperFrenzy->Active);
  EXPECT_EQ(Player->ContDrainCount, 1) << "Frenzy's hold given back";
  EXPECT_EQ(Look.RunSpeed, 20);
  EXPECT_EQ(CountEffects<TSpeed>(*Player), 1);
  EXPECT_EQ(CountEffects<TFrenzy>(*Player), 1) << "the after-images in flight fade by themselves";
  SuperSpeed->DeActivate(Player);
  EXPECT_EQ(Look.RunSpeed, 10);
  SuperSpeed->Activate(&Other, false);
  SuperFrenzy->Activate(&Other, false);
  EXPECT_GE(Other.ActivePowers.IndexOf("superspeed"), 0) << "only the player loses powers of a kind";
  SuperSpeed->DeActivate(&Other);
  // Frenzy is still on for this character, so 15 is the run speed that remains once SuperSpeed's
  // share is gone.
  EXPECT_EQ(OtherLook.RunSpeed, 15);
}

TEST_F(StatPowerTest, AfterImagesStopAtFiveButTheNameAndHoldDoNot) {
  // Repeated switch-ons are not merged: six calls leave six names and six holds, while the
  // after-images stop at five.
  for (int I = 0; I < 6; ++I) SuperSpeed->Activate(Player, false);
  EXPECT_EQ(CountEffects<TSpeed>(*Player), 5);
  EXPECT_EQ(Player->ActivePowers.Count(), 6);
  EXPECT_EQ(Player->ContDrainCount, 6);
  TCharacter Other(0, 0, 0, 1, true);
  for (int I = 0; I < 6; ++I) SuperFrenzy->Activate(&Other, false);
  EXPECT_EQ(CountEffects<TFrenzy>(Other), 5);
}

}  // namespace
