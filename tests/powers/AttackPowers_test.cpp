// The targeted attack powers: what switching on and off makes of the user's attack power and
// spell, the right click's tests in their order with the cost each power takes, the blow each
// deals, and Telekinesis on doors, containers and people.
#include <gtest/gtest.h>

#include "objects/Container.h"
#include "objects/Door.h"
#include "powers/effects/Effects.h"
#include "powers/effects/VisualEffects.h"
#include "tests/powers/PowerPlayFixture.h"

namespace {

using powerplay::PowerPlayTest;

// Checks the powers a player aims at a target, by calling their Activate, DeActivate, LeftClick
// and RightClick directly on the fixture's figures: Hero as the usual user, Thug as an enemy in
// sight and Hidden as one out of sight. Costs are read from PowerDrain, which counts points spent,
// so a higher number means fewer left. A blow shows as damage, a changed state or an effect hung
// on the target. Since one Thug takes many blows in a row, the tests stand him up and clear his
// effects between them.
class AttackPowerTest : public PowerPlayTest {};

TEST_F(AttackPowerTest, SwitchingOnAndOffSetsTheAttackPowerAndClearsTheSpell) {
  struct Case {
    TPowers* Power;
    bool Arms;            // becomes the current attack power
    bool ClearsSpellOn;   // clears the current spell when switched on
    bool DisarmsOff;      // switching off clears the attack power (else the spell)
  };
  const Case Cases[] = {
      {SuperForceHand, true, false, true},    {SuperWhirlWind, true, false, false},
      {SuperPsychicBlast, true, false, false}, {SuperEnergyDrain, true, true, false},
      {SuperRepulse, true, true, false},       {SuperElectricShock, false, false, false},
      {SuperWindBlast, false, false, false},   {SuperKnockOutGas, false, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Power->GetName());
    // Starting from no attack power and a known spell makes each row independent. A power that
    // does not arm must leave the null as it is.
    Hero->AttackPower = nullptr;
    Hero->CurrentSpell = FireballSpell;
    Bar.SpellsOff = 0;
    C.Power->Activate(Hero, true);
    EXPECT_EQ(Bar.SpellsOff, 1);
    EXPECT_EQ(Hero->ActivePowers.IndexOf(C.Power->GetName()), 0);
    EXPECT_EQ(Hero->AttackPower, C.Arms ? C.Power : nullptr);
    EXPECT_EQ(Hero->CurrentSpell, C.ClearsSpellOn ? nullptr : FireballSpell);
    // The spell is set again because some powers cleared it when switched on, which would hide
    // what switching off does to it.
    Hero->CurrentSpell = FireballSpell;
    C.Power->DeActivate(Hero);
    EXPECT_EQ(Hero->ActivePowers.Count(), 0);
    if (C.DisarmsOff) {
      EXPECT_EQ(Hero->AttackPower, nullptr);
      EXPECT_EQ(Hero->CurrentSpell, FireballSpell);
    } else {
      EXPECT_EQ(Hero->AttackPower, C.Arms ? C.Power : nullptr) << "stays usable after the switch-off";
      EXPECT_EQ(Hero->CurrentSpell, nullptr);
    }
  }
  // The 3 is a marker: switching off a power that is not on must leave the cursor alone, while a
  // real switch-off sets it to 0.
  DefaultCursorFrame = 3;
  SuperEnergyDrain->DeActivate(Hero);  // not on: nothing
  EXPECT_EQ(DefaultCursorFrame, 3);
  SuperEnergyDrain->Activate(Hero, false);
  SuperEnergyDrain->DeActivate(Hero);
  EXPECT_EQ(DefaultCursorFrame, 0);
}

// The player right-clicks: a friend, an enemy out of sight, an enemy with the points just short,
// and then with enough. Only Electric Shock pays before it looks.
TEST_F(AttackPowerTest, TheRightClickTestsInOrderAndChargesItsCost) {
  TCharacter* Friend = Place(HeroX - 60, HeroY + 20, "heroes");
  // The rows below mean nothing unless the wall of sight is as assumed, so a changed map stops the
  // test here.
  ASSERT_FALSE(Game->LineOfSight(Hero->X, Hero->Y, Hidden->X, Hidden->Y));
  ASSERT_TRUE(Game->LineOfSight(Hero->X, Hero->Y, Thug->X, Thug->Y));
  struct Case {
    TPowers* Power;
    int32_t Cost;
    bool PaysUnseen;
  };
  const Case Cases[] = {
      {SuperForceHand, 10, false}, {SuperElectricShock, 10, true}, {SuperWindBlast, 10, false},
      {SuperKnockOutGas, 10, false}, {SuperPsychicBlast, 10, false}, {SuperEnergyDrain, 2, false},
      {SuperRepulse, 8, false},     {SuperWhirlWind, 30, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Power->GetName());
    PlayerSpent(0);
    C.Power->RightClick(Hero, Friend, 0, 0);
    EXPECT_EQ(Hero->PowerDrain, 0) << "a friend is no target";
    // Electric Shock loses its cost here although nothing is hit, yet it paid nothing for the
    // friend: it charges after the test for an enemy and before the one for sight.
    C.Power->RightClick(Hero, Hidden, 0, 0);
    EXPECT_EQ(Hero->PowerDrain, C.PaysUnseen ? C.Cost : 0);
    EXPECT_TRUE(Hidden->Effects.empty());
    // The user must keep at least one point. At a cost of 10, a drain of 90 leaves exactly 10 and
    // is refused, while 89 leaves 11 and ends at 99.
    PlayerSpent(100 - C.Cost);
    C.Power->RightClick(Hero, Thug, 0, 0);
    EXPECT_EQ(Hero->PowerDrain, 100 - C.Cost) << "exactly the points left is not enough";
    EXPECT_TRUE(Thug->Effects.empty());
    PlayerSpent(99 - C.Cost);
    C.Power->RightClick(Hero, Thug, 0, 0);
    EXPECT_EQ(Hero->PowerDrain, 99) << "the use is paid";
    Thug->Effects.clear();
    // The next power needs an upright target, and the blow just dealt may have thrown him down or
    // back.
    Thug->StopAndStand();
    Thug->SetHitDrain(0);
    Thug->PowerDrain = 0;
  }
}

TEST_F(AttackPowerTest, TheUserMustBeAbleToActAndTheTargetUpright) {
  Hero->SetFrozen(true);
  SuperForceHand->RightClick(Hero, Thug, 0, 0);
  Hero->SetFrozen(false);
  // The state is written directly, so no fall has to be played out. Force hand refuses both a
  // frozen user and a falling target, and neither attempt costs a point.
  Thug->State = TCharacterState::Falling;
  SuperForceHand->RightClick(Hero, Thug, 0, 0);
  EXPECT_EQ(Hero->PowerDrain, 0);
  SuperElectricShock->RightClick(Hero, Thug, 0, 0);  // a falling target is fair game for it
  EXPECT_EQ(Hero->PowerDrain, 10);
  Thug->State = TCharacterState::Ready;
  Thug->Unmoveable = true;
  SuperRepulse->RightClick(Hero, Thug, 0, 0);
  EXPECT_EQ(Hero->PowerDrain, 10) << "what cannot be moved is not repulsed";
  // A missing target or user must simply be ignored; these two calls pass by returning.
  SuperForceHand->RightClick(Hero, nullptr, 0, 0);
  SuperForceHand->RightClick(nullptr, Thug, 0, 0);
}

TEST_F(AttackPowerTest, EachBlowDoesWhatItsPowerSays) {
  // Force hand: a hand that throws 75 back and knocks down with 2; two make two.
  SuperForceHand->RightClick(Hero, Thug, 0, 0);
  // Nothing is cleared between the two casts, so the effect count tells whether a power stacks:
  // force hand gives two, while the gas and the whirl further down give one.
  SuperForceHand->RightClick(Hero, Thug, 0, 0);
  auto Hands = EffectsOf<THandEffect>(*Thug);
  ASSERT_EQ(Hands.size(), 2u);
  EXPECT_EQ(Hands[0]->Distance, 75);
  EXPECT_EQ(Hands[0]->Strength, 2);
  EXPECT_EQ(Hands[0]->Source.get(), Hero);
  EXPECT_EQ(Hero->Facing, GetFacing(Hero->X, Hero->Y, Thug->X, Thug->Y)) << "the user turned to cast";
  Thug->Effects.clear();
  // Knockout gas: one gas at a time, 0 back, strength 6.
  SuperKnockOutGas->RightClick(Hero, Thug, 0, 0);
  SuperKnockOutGas->RightClick(Hero, Thug, 0, 0);
  Hands = EffectsOf<THandEffect>(*Thug);
  ASSERT_EQ(Hands.size(), 1u);
  EXPECT_EQ(Hands[0]->Distance, 0);
  EXPECT_EQ(Hands[0]->Strength, 6);
  EXPECT_EQ(Hands[0]->Kind, ekKnockoutGas);
  Thug->Effects.clear();
  // Wind blast and electric shock and psychic blast: 10 to 29 points of damage.
  for (TPowers* Power : {static_cast<TPowers*>(SuperWindBlast), static_cast<TPowers*>(SuperElectricShock),
                         static_cast<TPowers*>(SuperPsychicBlast)}) {
    SCOPED_TRACE(Power->GetName());
    PlayerSpent(0);
    Thug->SetHitDrain(0);
    Thug->StopAndStand();
    // Reset in each pass so that the drain found after the loop is the work of the psychic blast
    // alone.
    Thug->PowerDrain = 0;
    Power->RightClick(Hero, Thug, 0, 0);
    EXPECT_GE(Thug->HitDrain, 10);
    EXPECT_LE(Thug->HitDrain, 29);
  }
  EXPECT_EQ(Thug->PowerDrain, Thug->PowerPoints) << "the psychic blast left no power points";
  // Energy drain: 20 more unless nothing is left.
  Thug->StopAndStand();
  // The drain goes from 50 to 70, and a target already at its full PowerPoints stays there instead
  // of going past them.
  Thug->PowerDrain = 50;
  SuperEnergyDrain->RightClick(Hero, Thug, 0, 0);
  EXPECT_EQ(Thug->PowerDrain, 70);
  Thug->PowerDrain = Thug->PowerPoints;
  SuperEnergyDrain->RightClick(Hero, Thug, 0, 0);
  EXPECT_EQ(Thug->PowerDrain, Thug->PowerPoints);
  // Repulse: thrown back.
  SuperRepulse->RightClick(Hero, Thug, 0, 0);
  EXPECT_TRUE(Thug->IsKnockedBack());
  // A target still being thrown back is not upright, so he is stood up before the whirl. No refill
  // is needed: from the psychic blast on, the uses cost at most 10 + 2 + 2 + 8 + 30 + 30 = 82 of
  // 100 points.
  Thug->StopAndStand();
  // Whirl wind: the target spins (kind 1061), one whirl at a time.
  SuperWhirlWind->RightClick(Hero, Thug, 0, 0);
  SuperWhirlWind->RightClick(Hero, Thug, 0, 0);
  auto Whirls = EffectsOf<TWhirl>(*Thug);
  ASSERT_EQ(Whirls.size(), 1u);
  EXPECT_EQ(Whirls[0]->Kind, ekWhirl);
}

TEST_F(AttackPowerTest, OnlyWhirlWindChargesOtherUsers) {
  Thug->PowerDrain = 0;
  SuperForceHand->RightClick(Thug, Hero, 0, 0);
  EXPECT_EQ(Thug->PowerDrain, 0);
  Hero->Effects.clear();
  Hero->StopAndStand();
  int Whirled = 0;
  for (int I = 0; I < 5; ++I) {
    // An old whirl would keep a new one from being added and would also be counted again, so each
    // round starts with a clean target.
    Hero->Effects.clear();
    Hero->StopAndStand();
    SuperWhirlWind->RightClick(Thug, Hero, 0, 0);
    Whirled += !EffectsOf<TWhirl>(*Hero).empty();
  }
  // The uses start at drains of 0, 30 and 60. At 90 only 10 points are left, and the last two
  // tries are refused.
  EXPECT_EQ(Whirled, 3) << "30 a use from 100 points: three uses";
  EXPECT_EQ(Thug->PowerDrain, 90);
}

TEST_F(AttackPowerTest, TelekinesisHoldsItsUserAndMovesThings) {
  // The hold freezes its own user, and the clicks below still work, whereas force hand refuses a
  // frozen user.
  SuperTelekinesis->Activate(Hero, true);
  EXPECT_TRUE(Hero->Frozen);
  EXPECT_EQ(Hero->HaloCount, 1);
  EXPECT_EQ(EffectsOf<THaloEffect>(*Hero).size(), 1u);
  EXPECT_EQ(DefaultCursorFrame, 2);

  // Door and chest are locals that are not put on the map, as the power acts on the object it is
  // handed. Each click turns Closed over, unless a key name locks the door.
  TDoor Door(HeroX + 100, HeroY, 0, 1, true);
  SuperTelekinesis->LeftClick(Hero, &Door, 0, 0);
  EXPECT_FALSE(Door.Closed);
  SuperTelekinesis->LeftClick(Hero, &Door, 0, 0);
  EXPECT_TRUE(Door.Closed);
  Door.KeyName = "housekey";
  // The earlier pushes cost points too, so the drain is set back to 0 to show the price of this
  // one.
  PlayerSpent(0);
  SuperTelekinesis->LeftClick(Hero, &Door, 0, 0);
  EXPECT_TRUE(Door.Closed) << "a locked door stays shut";
  EXPECT_EQ(Hero->PowerDrain, 5) << "but the push is paid for";

  TContainer Chest(HeroX - 100, HeroY, 0, 1, true);
  SuperTelekinesis->LeftClick(Hero, &Chest, 0, 0);
  EXPECT_FALSE(Chest.Closed) << "without an opening animation it opens at once";
  SuperTelekinesis->LeftClick(Hero, &Chest, 0, 0);
  EXPECT_TRUE(Chest.Closed);

  Thug->Facing = TFacing::EE;
  SuperTelekinesis->LeftClick(Hero, Thug, 0, 0);
  EXPECT_FLOAT_EQ(Thug->Speed, 8.0f);
  // He stands at HeroX + 60, so the target lies 150 to the left at HeroX - 90, with his Y
  // unchanged.
  EXPECT_EQ(Thug->TargetX, HeroX + 60 - 150);
  EXPECT_EQ(Thug->TargetY, HeroY + 20);

  PlayerSpent(0);
  const struct {
    TFacing From, To;
  } Turns[] = {{TFacing::WW, TFacing::NW}, {TFacing::NW, TFacing::NN}, {TFacing::SE, TFacing::SS}};
  // Each right click turns the target one eighth clockwise, and the three turns cost 2 points
  // each, 6 in all.
  for (const auto& T : Turns) {
    Thug->Facing = T.From;
    SuperTelekinesis->RightClick(Hero, Thug, 0, 0);
    EXPECT_EQ(Thug->Facing, T.To);
  }
  EXPECT_EQ(Hero->PowerDrain, 6);

  // Switching off takes back what switching on did: the freeze, the halo count and the cursor,
  // which goes from 2 to 0.
  SuperTelekinesis->DeActivate(Hero);
  EXPECT_FALSE(Hero->Frozen);
  EXPECT_EQ(Hero->HaloCount, 0);
  EXPECT_EQ(DefaultCursorFrame, 0);
  EXPECT_EQ(Hero->ContDrainCount, 0) << "the release of a hold it never took changes nothing";
}

}  // namespace
