// The stealth powers: the cloak (translucent, no target) and who may take it, what ends each of
// them, the timed ones' 300 frames, the decoy with the enemies' turning to it and back.
#include <gtest/gtest.h>

#include "tests/powers/PowerUseFixture.h"

namespace {

using StealthPowerTest = PowerUseTest;

// Puts the stealth powers on characters made by the shared fixture and follows the cloak through
// BlendMode, BlendAmount and Attackable, next to the name in ActivePowers and the hold in
// ContDrainCount. A cloak ends through DeActivate, a click passed to LeftClick, or the user's own
// DoFrame once a timed power has run out. The decoy adds a second character, which enemies follow
// on their own next DoFrame, so those frames must run before their targets are read.
TEST_F(StealthPowerTest, EachCloaksItsUserAndUncloaksItAgain) {
  struct Case {
    TPowers* Power;
    int32_t Amount;
    int Holds;
  };
  // Amount is the blend while cloaked, against 100 when visible. SuperSmokeScreen and
  // SuperIllusionDecoy take no hold, so ContDrainCount stays 0 for them even while they are on.
  const Case Cases[] = {{SuperInvis, 25, 1}, {SuperSmokeScreen, 25, 0}, {SuperIllusionDecoy, 25, 0}, {SuperShapeShift3, 15, 1}};
  TCharacter* P = Hero();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Power->GetName());
    C.Power->Activate(P, false);
    EXPECT_GE(P->ActivePowers.IndexOf(C.Power->GetName()), 0);
    EXPECT_EQ(P->BlendMode, 1);
    EXPECT_EQ(P->BlendAmount, C.Amount);
    EXPECT_FALSE(P->Attackable);
    EXPECT_EQ(P->ContDrainCount, C.Holds);
    C.Power->DeActivate(P);
    EXPECT_EQ(P->ActivePowers.Count(), 0);
    EXPECT_EQ(P->BlendMode, 0);
    EXPECT_EQ(P->BlendAmount, 100);
    EXPECT_TRUE(P->Attackable);
    EXPECT_EQ(P->ContDrainCount, 0);
  }
}

TEST_F(StealthPowerTest, NoCloakWhileFrozenDownOrThrowing) {
  TCharacter* P = Hero();
  struct Case {
    const char* Name;
    std::function<void()> Make, Undo;
  };
  // One obstacle at a time: Undo restores the hero before the next case, so a refusal can be put
  // down to the state named in that case.
  const Case Cases[] = {
      {"frozen", [&] { P->SetFrozen(true); }, [&] { P->SetFrozen(false); }},
      {"down", [&] { P->State = TCharacterState::Down; }, [&] { P->State = TCharacterState::Ready; }},
      {"throwing", [&] { P->State = TCharacterState::Throwing; }, [&] { P->State = TCharacterState::Ready; }},
      {"dead", [&] { P->Dead = true; }, [&] { P->Dead = false; }},
  };
  for (const Case& C : Cases) {
    C.Make();
    // The casts give the braced list a single element type; without them the differing power
    // classes would not deduce to one list.
    for (TPowers* Power : {static_cast<TPowers*>(SuperInvis), static_cast<TPowers*>(SuperSmokeScreen),
                           static_cast<TPowers*>(SuperIllusionDecoy), static_cast<TPowers*>(SuperShapeShift3)})
      Power->Activate(P, true);
    EXPECT_EQ(P->ActivePowers.Count(), 0) << C.Name;
    EXPECT_TRUE(P->Attackable) << C.Name;
    EXPECT_EQ(P->ContDrainCount, 0) << C.Name;
    C.Undo();
  }
}

TEST_F(StealthPowerTest, InvisibilityEndsOnAFriendlyClickButNotOnAnEnemy) {
  TCharacter* P = Hero();
  TCharacter* Enemy = Foe("enemy", 500, 400);
  TCharacter* Neutral = Friend("neutral", 300, 400);
  SuperInvis->Activate(P, false);
  SuperInvis->Active = true;
  // Clicking an enemy or empty ground (a null target) must leave the cloak on, so both come before
  // the click that ends it.
  SuperInvis->LeftClick(P, Enemy, 0, 0);
  SuperInvis->LeftClick(P, nullptr, 0, 0);
  EXPECT_TRUE(SuperInvis->Active);
  EXPECT_FALSE(P->Attackable);
  SuperInvis->LeftClick(P, Neutral, 0, 0);
  EXPECT_FALSE(SuperInvis->Active);
  EXPECT_LT(P->ActivePowers.IndexOf("superinvis"), 0);
  EXPECT_TRUE(P->Attackable);
}

TEST_F(StealthPowerTest, SmokeScreenEndsOnTheFrameTheCountReaches1301) {
  TCharacter* P = Hero();
  P->FrameCounter = 1000;
  SuperSmokeScreen->Activate(P, false);
  SuperSmokeScreen->Active = true;
  // EndTick is the frame count at switch-on plus 300: 1000 + 300 = 1300. The power is still on at
  // 1300 and goes off at 1301, so the end lies past EndTick, not on it.
  EXPECT_EQ(SuperSmokeScreen->EndTick, 1300);
  while (P->FrameCounter < 1300) {
    P->DoFrame();
    ASSERT_GE(P->ActivePowers.IndexOf("supersmokescreen"), 0) << P->FrameCounter;
  }
  P->DoFrame();
  EXPECT_EQ(P->FrameCounter, 1301u);
  EXPECT_LT(P->ActivePowers.IndexOf("supersmokescreen"), 0);
  EXPECT_FALSE(SuperSmokeScreen->Active);
  EXPECT_TRUE(P->Attackable);
  // The power was switched on again after running out, so this also shows that an expired screen
  // can be reused.
  SuperSmokeScreen->Activate(P, false);
  SuperSmokeScreen->LeftClick(P, Friend("any", 300, 300), 0, 0);
  EXPECT_LT(P->ActivePowers.IndexOf("supersmokescreen"), 0) << "a click on any character ends it";
}

TEST_F(StealthPowerTest, TheDecoyDrawsTheEnemiesAndGivesThemBack) {
  TCharacter* P = Hero(400, 400);
  P->FrameCounter = 77;
  P->CharacterName = "Zarn";
  TCharacter* Hunter = Foe("hunter", 600, 400);
  TCharacter* Idle = Foe("idle", 700, 400);
  TCharacter* Folk = Friend("folk", 300, 400);
  Hunter->SetTrack(P);
  Folk->SetTrack(P);
  SuperIllusionDecoy->Activate(P, false);
  SuperIllusionDecoy->Active = true;
  TCharacter* Decoy = SuperIllusionDecoy->Decoy();
  ASSERT_NE(Decoy, nullptr);
  // The GUID is "illusion" followed by the user's frame count at switch-on, here 77. The decoy
  // stands 50 below its user, at Y 450 for a user at 400.
  EXPECT_EQ(Decoy->GUID, "illusion77");
  EXPECT_EQ(Decoy->X, 400);
  EXPECT_EQ(Decoy->Y, 450);
  EXPECT_EQ(Decoy->BaseHitPoints, -1);
  // The user is cloaked at this moment, but the decoy must be fully visible to draw anyone.
  EXPECT_EQ(Decoy->BlendMode, 0);
  EXPECT_EQ(Decoy->Resource, P->Resource) << "the user's look";
  EXPECT_TRUE(Decoy->IgnoreSave);
  EXPECT_TRUE(Decoy->Summoned);
  EXPECT_FALSE(Decoy->IsClone);
  EXPECT_EQ(Decoy->Alliance, "party");
  EXPECT_EQ(Decoy->RequestedAIMode, TAIMode::Party);
  EXPECT_EQ(Decoy->GetName(), "Illusion Decoy") << "the name a character shows";

  SuperIllusionDecoy->Activate(P, false);
  EXPECT_EQ(P->ActivePowers.Count(), 1) << "no second use while the decoy stands";

  // Activate does not need to touch the hunters: a tracker's target is read after its own DoFrame,
  // which makes the switch.
  Hunter->DoFrame();
  Folk->DoFrame();
  EXPECT_EQ(Hunter->Track.get(), Decoy) << "the enemy turns to the decoy on its next frame";
  EXPECT_EQ(Folk->Track.get(), P) << "a friend does not";
  Idle->SetTrack(Decoy);  // one that found the decoy by itself

  SuperIllusionDecoy->DeActivate(P);
  SuperIllusionDecoy->Active = false;
  Hunter->DoFrame();
  Idle->DoFrame();
  // Both enemies end up on the user, including Idle, which had never tracked him before.
  EXPECT_EQ(Hunter->Track.get(), P);
  EXPECT_EQ(Idle->Track.get(), P);
  EXPECT_EQ(Count("DoEffect(fadeaway)"), 1);
  EXPECT_EQ(SuperIllusionDecoy->Decoy(), nullptr);
  SuperIllusionDecoy->Activate(P, false);
  EXPECT_NE(SuperIllusionDecoy->Decoy(), nullptr) << "usable again at once";
}

TEST_F(StealthPowerTest, ADecoyThatIsGoneNoLongerBlocksThePower) {
  TCharacter* P = Hero(400, 400);
  SuperIllusionDecoy->Activate(P, false);
  TCharacter* Decoy = SuperIllusionDecoy->Decoy();
  ASSERT_NE(Decoy, nullptr);
  P->ActivePowers.Clear();  // the name dropped without a switch-off (a death's clean-up)
  Decoy->SetEnabled(false);
  EXPECT_EQ(SuperIllusionDecoy->Decoy(), nullptr);
  // DeActivate never ran, so nothing has made the user a target again; the test does it by hand
  // before the next use.
  P->SetAttackable(true);
  // A different frame count gives the new decoy a different GUID, which tells it from the old one.
  P->FrameCounter = 500;
  SuperIllusionDecoy->Activate(P, false);
  ASSERT_NE(SuperIllusionDecoy->Decoy(), nullptr);
  EXPECT_EQ(SuperIllusionDecoy->Decoy()->GUID, "illusion500");
}

TEST_F(StealthPowerTest, ShapeShiftThreeHoldsAndDrainsEvery129thFrame) {
  TCharacter* P = Hero();
  SuperShapeShift3->Activate(P, false);
  EXPECT_EQ(P->ContDrainCount, 1);
  P->SetDifficultyLvl(2);
  P->PowerDrain = 0;
  // The power's own DoFrame is called directly, so the count is exact: 128 calls drain nothing and
  // the 129th brings PowerDrain from 0 to 2.
  for (int I = 0; I < 128; ++I) SuperShapeShift3->DoFrame(P);
  EXPECT_EQ(P->PowerDrain, 0);
  SuperShapeShift3->DoFrame(P);
  EXPECT_EQ(P->PowerDrain, 2);
  SuperShapeShift3->DeActivate(P);
  EXPECT_EQ(P->ContDrainCount, 0);
}

}  // namespace
