// The mind powers: the effects Confusion and Mind Control leave on an enemy, Mimic's borrowed look
// on friend or foe, and Copy Power: what it copies, how it answers for the copy, how it lets go,
// and that copying Copy Power, or a copy that switches Copy Power off, ends.
#include <gtest/gtest.h>

#include "powers/effects/Effects.h"
#include "powers/effects/MindEffects.h"
#include "tests/powers/PowerPlayFixture.h"

namespace {

using powerplay::PowerPlayTest;

class MindPowerTest : public PowerPlayTest {};

TEST_F(MindPowerTest, ConfusionAndMindControlLeaveTheirEffectsOnAnEnemyOnly) {
  TCharacter* Friend = Place(HeroX - 60, HeroY + 20, "heroes");
  struct Case {
    TPowers* Power;
    bool Control;
  };
  for (const Case& C : {Case{SuperConfusion, false}, Case{SuperMindControl, true}}) {
    SCOPED_TRACE(C.Power->GetName());
    PlayerSpent(0);
    C.Power->RightClick(Hero, Friend, 0, 0);
    C.Power->RightClick(Hero, Hidden, 0, 0);
    EXPECT_EQ(Hero->PowerDrain, 0);
    C.Power->RightClick(Hero, Thug, 0, 0);
    EXPECT_EQ(Hero->PowerDrain, 10);
    if (C.Control) {
      const auto Made = EffectsOf<TMindControlEffect>(*Thug);
      ASSERT_EQ(Made.size(), 1u);
      EXPECT_EQ(Made[0]->ExtraDuration, 600);
      EXPECT_EQ(Made[0]->Kind, ekMindControl);
    } else {
      const auto Made = EffectsOf<TConfusionEffect>(*Thug);
      ASSERT_EQ(Made.size(), 1u);
      EXPECT_EQ(Made[0]->ExtraDuration, 250);
    }
    Thug->Effects.clear();
  }
}

TEST_F(MindPowerTest, MimicBorrowsTheLookOfAFriendAndGivesItBack) {
  TCharacter* Friend = Place(HeroX - 60, HeroY + 20, "heroes");
  auto OtherLook = std::make_unique<TCharacterResource>();
  Friend->SetResource(OtherLook.get());
  TAniResource* Own = Hero->Resource;
  SuperMimic->Activate(Hero, true);
  EXPECT_EQ(Hero->ContDrainCount, 1);
  PlayerSpent(0);
  SuperMimic->RightClick(Hero, Friend, 0, 0);
  EXPECT_EQ(Hero->PowerDrain, 2);
  EXPECT_EQ(Hero->Resource, OtherLook.get());
  SuperMimic->DeActivate(Hero);
  EXPECT_EQ(Hero->Resource, Own);
  EXPECT_EQ(Hero->ContDrainCount, 0);
}

TEST_F(MindPowerTest, CopyPowerWieldsTheEnemysFirstPowerAndAnswersForIt) {
  SuperCopyPower->Activate(Hero, true);
  EXPECT_EQ(Hero->ContDrainCount, 1);
  PlayerSpent(0);
  SuperCopyPower->RightClick(Hero, Thug, 0, 0);
  EXPECT_EQ(Hero->PowerDrain, 2) << "paid even with nothing to copy";
  EXPECT_EQ(SuperCopyPower->Copied, nullptr);
  SuperSpeed->Activate(Thug, false);
  SuperCopyPower->RightClick(Hero, Thug, 0, 0);
  ASSERT_EQ(SuperCopyPower->Copied, SuperSpeed);
  EXPECT_GE(Hero->ActivePowers.IndexOf("superspeed"), 0);
  EXPECT_EQ(SuperCopyPower->GetName(), "superspeed");
  EXPECT_EQ(SuperCopyPower->GetDisplayName(), "Super Speed");
  EXPECT_EQ(SuperCopyPower->GetIconIndex(), 2);
  const int32_t Paid = Hero->PowerDrain;
  SuperCopyPower->RightClick(Hero, Thug, 0, 0);  // a held copy is used, never copied again
  EXPECT_EQ(Hero->PowerDrain, Paid);
  SuperCopyPower->DeActivate(Hero);
  EXPECT_EQ(SuperCopyPower->Copied, nullptr);
  EXPECT_EQ(Hero->ActivePowers.Count(), 0);
  EXPECT_EQ(Hero->ContDrainCount, 0);
  EXPECT_EQ(SuperCopyPower->GetName(), "supercopypowers");
  EXPECT_EQ(SuperCopyPower->GetIconIndex(), 86);
}

// An enemy that holds Copy Power itself: its entry is never copied (the copy would answer and
// click for itself for ever); the next power it has on is taken instead.
TEST_F(MindPowerTest, CopyPowerNeverCopiesItself) {
  SuperCopyPower->Activate(Thug, false);
  SuperCopyPower->Activate(Hero, false);
  SuperCopyPower->RightClick(Hero, Thug, 0, 0);
  EXPECT_EQ(SuperCopyPower->Copied, nullptr);
  SuperFrenzy->Activate(Thug, false);
  SuperCopyPower->RightClick(Hero, Thug, 0, 0);
  EXPECT_EQ(SuperCopyPower->Copied, SuperFrenzy);
  EXPECT_EQ(SuperCopyPower->GetName(), "superfrenzy");
  SuperCopyPower->DeActivate(Hero);
  EXPECT_EQ(Hero->ActivePowers.Count(), 0);
}

// The player copies a spell-group power: its switch-on turns the bar's spells off, Copy Power
// among them, which lets the copy go at once; the copied power stays on without a bar entry.
TEST_F(MindPowerTest, ACopyThatSwitchesCopyPowerOffEndsIt) {
  Bar.Powers = {SuperCopyPower};
  Bar.SwitchOn(SuperCopyPower);
  SuperWhirlWind->Activate(Thug, false);
  SuperCopyPower->RightClick(Hero, Thug, 0, 0);
  EXPECT_FALSE(SuperCopyPower->Active);
  EXPECT_EQ(SuperCopyPower->Copied, nullptr);
  EXPECT_LT(Hero->ActivePowers.IndexOf("supercopypowers"), 0);
  EXPECT_GE(Hero->ActivePowers.IndexOf("superwhirlwind"), 0);
  EXPECT_EQ(Hero->ContDrainCount, 0);
  EXPECT_EQ(Hero->AttackPower, SuperWhirlWind);
}

TEST_F(MindPowerTest, CopyPowersLeftClickUsesTheCopy) {
  SuperCopyPower->Activate(Hero, false);
  SuperForceHand->Activate(Thug, false);
  SuperCopyPower->RightClick(Hero, Thug, 0, 0);
  ASSERT_EQ(SuperCopyPower->Copied, SuperForceHand);
  PlayerSpent(0);
  SuperCopyPower->LeftClick(Hero, Thug, 0, 0);
  EXPECT_EQ(Hero->PowerDrain, 10) << "the force hand struck";
  SuperCopyPower->DeActivate(Hero);
}

}  // namespace
