// The transformation powers: the flame bodies' looks by gender, kept for later users, and their
// flames taken off again; the shape shifts' creature looks and stats, the own look given back, and
// the creature looks dropped for the next character.
#include <gtest/gtest.h>

#include "mapengine/characterart/CharacterResource.h"
#include "mapengine/resources/Resource.h"
#include "powers/effects/MotionEffects.h"
#include "tests/powers/PowerPlayFixture.h"
#include "tools/writers/DemoPowerLooks.h"

namespace {

using powerplay::PowerPlayTest;

class TransformPowerTest : public PowerPlayTest {
 protected:
  static void SetUpTestSuite() {
    PowerPlayTest::SetUpTestSuite();
    RegisterCharacterResourceClasses();  // the creatures are character looks
    WritePowerLookFiles(Art->Path, {"engine\\fx\\MaleFlameBody.pox", "engine\\fx\\FeMaleFlameBody.pox",
                                    "engine\\fx\\maleshapeshift1.pox", "engine\\fx\\femaleshapeshift2.pox"});
  }
  // The file a look was read from, as its name tells.
  static std::string LookName(TAniResource* Look) {
    auto* R = dynamic_cast<TResource*>(Look);
    return R ? LowerCase(R->FileName) : std::string();
  }
};

TEST_F(TransformPowerTest, TheFlameLookFollowsTheFirstUsersGenderAsWritten) {
  Hero->Gender = "Male";  // not "male": the female flames
  SuperFlamingBody->Activate(Hero, true);
  ASSERT_NE(SuperFlamingBody->ActivationEffect, nullptr);
  EXPECT_NE(LookName(SuperFlamingBody->ActivationEffect).find("femaleflamebody"), std::string::npos);
  EXPECT_EQ(SuperFlamingBody->ActivationEffect->BlendAmount, 50);
  const auto Flames = EffectsOf<TFlameBodyEffect>(*Hero);
  ASSERT_EQ(Flames.size(), 1u);
  EXPECT_EQ(Flames[0]->Resource, SuperFlamingBody->ActivationEffect);
  EXPECT_EQ(Hero->ContDrainCount, 1);
  SuperFlamingBody->DeActivate(Hero);
  EXPECT_TRUE(EffectsOf<TFlameBodyEffect>(*Hero).empty());
  EXPECT_EQ(Hero->ContDrainCount, 0);
  Thug->Gender = "male";
  SuperFlamingBody->Activate(Thug, false);
  EXPECT_NE(LookName(SuperFlamingBody->ActivationEffect).find("femaleflamebody"), std::string::npos)
      << "the first look stays for every later user";
  SuperFlamingBody->DeActivate(Thug);
}

// The power knows only the flame it made last: the first of two burning users keeps burning.
TEST_F(TransformPowerTest, OnlyTheLastFlameIsTakenOff) {
  SuperFlamingBody->Activate(Hero, false);
  SuperFlamingBody->Activate(Thug, false);
  SuperFlamingBody->DeActivate(Hero);
  EXPECT_EQ(EffectsOf<TFlameBodyEffect>(*Hero).size(), 1u);
  EXPECT_EQ(Hero->ContDrainCount, 0);
  SuperFlamingBody->DeActivate(Thug);
  EXPECT_TRUE(EffectsOf<TFlameBodyEffect>(*Thug).empty());
}

TEST_F(TransformPowerTest, AMissingFlameLookFailsTheSwitchOnWithItsLine) {
  Hide("engine/fx/WyldFlameBody.pox");
  SuperFlamingBodyWyld->Activate(Hero, true);
  EXPECT_EQ(Hero->ActivePowers.Count(), 0);
  EXPECT_TRUE(Hero->Effects.empty());
  EXPECT_NE(Logged->Text().find("Error TSuperFlamingBodyWyld.Activate: "), std::string::npos);
}

TEST_F(TransformPowerTest, AShapeShiftWearsTheCreatureAndGivesTheOwnLookBack) {
  TAniResource* Own = Hero->Resource;
  Hero->Gender = "Male";  // lower-cased here: the male creature
  Bar.SpellsOff = 0;
  SuperShapeShift1->Activate(Hero, true);
  EXPECT_EQ(Bar.SpellsOff, 1);
  EXPECT_NE(LookName(Hero->Resource).find("maleshapeshift1"), std::string::npos);
  EXPECT_EQ(LookName(Hero->Resource).find("female"), std::string::npos);
  EXPECT_EQ(Hero->ContDrainCount, 1);
  Player->Powers.push_back(SuperShapeShift1);  // owned: its stats count
  const int32_t Hits = Hero->HitPoints, Dodge = Hero->Dodge, MaxDamage = Hero->MaxDamage;
  Hero->CalcStats();
  EXPECT_EQ(Hero->HitPoints, Hits + 50);
  EXPECT_EQ(Hero->MaxDamage, MaxDamage + 12);
  EXPECT_EQ(Hero->Dodge, std::max(0, Dodge - 50));
  // Shape Shift II for the player takes Shape Shift I off first, which gives the own look back.
  Hero->Gender = "female";
  SuperShapeShift1->Active = true;
  SuperShapeShift2->Activate(Hero, true);
  EXPECT_FALSE(SuperShapeShift1->Active);
  EXPECT_LT(Hero->ActivePowers.IndexOf("supershapeshift1"), 0);
  EXPECT_NE(LookName(Hero->Resource).find("femaleshapeshift2"), std::string::npos);
  EXPECT_EQ(Hero->ContDrainCount, 1);
  SuperShapeShift2->DeActivate(Hero);
  EXPECT_EQ(Hero->Resource, Own);
  EXPECT_EQ(Hero->ContDrainCount, 0);
}

TEST_F(TransformPowerTest, FreeingTheCreatureLooksLetsTheNextCharacterHaveItsOwn) {
  Hero->Gender = "female";
  SuperShapeShift1->Activate(Hero, false);  // no female creature written: no look at all
  EXPECT_EQ(Hero->Resource, nullptr);
  EXPECT_FALSE(SuperShapeShift1->HasCreatureLook());
  SuperShapeShift1->DeActivate(Hero);
  Hero->Gender = "male";
  SuperShapeShift1->Activate(Hero, false);
  EXPECT_TRUE(SuperShapeShift1->HasCreatureLook()) << "a missing look is tried again";
  SuperShapeShift1->DeActivate(Hero);
  FreeShapeShiftResources();
  EXPECT_FALSE(SuperShapeShift1->HasCreatureLook());
  EXPECT_FALSE(SuperShapeShift2->HasCreatureLook());
}

}  // namespace
