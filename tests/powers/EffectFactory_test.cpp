// The effect factory of DoEffect, the effect art loaded at start-up with its log lines, the kind
// rules as effects meet on a character, and the seams through which characters and scripts reach
// the effects.
#include <gmock/gmock.h>

#include <typeinfo>

#include "control/script/ScriptSeams.h"
#include "control/state/CharacterWorld.h"
#include "mapengine/resources/Resource.h"
#include "powers/effects/VisualEffects.h"
#include "tests/powers/EffectFixtures.h"

namespace {

using effectfixtures::EffectPixelTest;
using effectfixtures::EffectTest;
using testing::HasSubstr;
using testing::Not;

// Makes effects by name, lets them meet in a character's Effects list, then follows the effect art
// from disk into the global looks. In the art tests WriteDemoEffectArt fills the test's own folder
// and LoadEffects reads it, so a missing or damaged file has to be arranged between those two
// calls. The outcome is read from the globals, the two seams and the text from Logged. These
// globals outlive a test, so the fixture's TearDown calls FreeEffects as well.
TEST_F(EffectTest, GetNameEffectMakesTheFourNamedEffectsInAnyCase) {
  struct TCase {
    const char* Name;
    const std::type_info* Class;
  };
  const TCase Cases[] = {{"swirl", &typeid(TSwirl)},          {"Swirl", &typeid(TSwirl)},
                         {"SPIRIT", &typeid(TSpirit)},        {"fadeaway", &typeid(TFadeAway)},
                         {"DeathPulse", &typeid(TDeathPulse)}, {"halo", nullptr},
                         {"", nullptr},                       {"swirl ", nullptr}};
  for (const TCase& Case : Cases) {
    std::unique_ptr<TEffect> Made(GetNameEffect(Case.Name));
    if (!Case.Class) {
      EXPECT_EQ(Made, nullptr) << Case.Name;
      continue;
    }
    // typeid on a dereferenced null pointer throws, so this check has to end the test first.
    ASSERT_NE(Made, nullptr) << Case.Name;
    EXPECT_EQ(typeid(*Made), *Case.Class) << Case.Name;
  }
}

TEST_F(EffectTest, AHeldKindIsReplacedByTheNextOfItsKindAndOtherKindsStack) {
  TCharacter& C = Add();
  // The character owns the effect from AddEffect on. The returned pointer serves only for
  // comparing, and the first one is dropped because its effect is about to be replaced.
  auto Hold = [&](int32_t Kind) {
    auto* E = new TEffect;
    E->Kind = Kind;
    E->Duration = 100;
    C.AddEffect(E);
    return E;
  };
  Hold(ekImmobilize);
  TEffect* Second = Hold(ekImmobilize);
  TEffect* Psychic = Hold(ekPsychicHold);
  Hold(0);
  Hold(0);
  // Five were added and one was replaced. The two of kind 0 both stay, so that kind is exempt from
  // replacement.
  ASSERT_EQ(C.Effects.size(), 4u);
  EXPECT_EQ(C.Effects[0].get(), Second) << "the new hold takes the first one's place";
  EXPECT_EQ(C.Effects[1].get(), Psychic);
}

class EffectArtTest : public EffectPixelTest {};

TEST_F(EffectArtTest, LoadEffectsLoadsTheFourLooksAdditiveWithoutShadowAndSetsTheSeams) {
  WriteDemoEffectArt();
  LoadEffects();
  for (TResource* Look : {MuzzleFlare, TurritFire, KnockoutEffect, KnockoutEffect2}) {
    ASSERT_NE(Look, nullptr);
    EXPECT_NE(Look->Image, nullptr);
    EXPECT_EQ(Look->BlendMode, 9);
    EXPECT_EQ(Look->BlendAmount, 100);
    EXPECT_FALSE(Look->Shadow);
  }
  // Both come from the one knockout.pox, yet each is an object of its own.
  EXPECT_NE(KnockoutEffect, KnockoutEffect2) << "two separate loads";
  const std::string Text = Logged();
  for (const char* Line : {"Loading MuzzleFlare effect...", "Loading TurritFire effect...", "Loading Knockout effect..."})
    EXPECT_THAT(Text, HasSubstr(Line));
  EXPECT_THAT(Text, Not(HasSubstr("could not be loaded")));

  ASSERT_NE(ScriptEffects, nullptr);
  std::unique_ptr<TEffect> Swirl(ScriptEffects->GetNameEffect("SWIRL"));
  EXPECT_NE(dynamic_cast<TSwirl*>(Swirl.get()), nullptr);
  ASSERT_NE(CharacterEffects, nullptr);
  EXPECT_EQ(CharacterEffects->KnockoutEffect(), KnockoutEffect2) << "no hit words without the screens";
  std::unique_ptr<TEffect> Boom(GameCharacters()->NewBoomEffect());
  EXPECT_NE(dynamic_cast<TBoom*>(Boom.get()), nullptr);

  // A knocked-down character shows the stars for its stun.
  CharacterWorld = GameCharacters();
  TCharacter& C = Add();
  ASSERT_TRUE(C.KnockDown(2));
  ASSERT_EQ(C.Effects.size(), 1u);
  EXPECT_EQ(C.Effects[0]->Resource, KnockoutEffect2);
  // A stun of 2 gives a duration of 128, 64 for each unit.
  EXPECT_EQ(C.Effects[0]->Duration, 128);
  CharacterWorld = nullptr;

  FreeEffects();
  EXPECT_EQ(MuzzleFlare, nullptr);
  EXPECT_EQ(KnockoutEffect2, nullptr);
  EXPECT_EQ(ScriptEffects, nullptr);
  EXPECT_EQ(CharacterEffects, nullptr);
  EXPECT_EQ(GameCharacters()->KnockoutEffect(), nullptr);
  FreeEffects();  // twice is safe
}

TEST_F(EffectArtTest, AMissingLookLeavesItsGlobalNullWithItsThreeLogLines) {
  WriteDemoEffectArt();
  // The file is removed after the art is written and before it is loaded. The looks beside it must
  // still load, so one failure does not stop the rest.
  ASSERT_TRUE(DeleteFile(ArtPath + "engine/fx/turritfire.pox"));
  LoadEffects();
  EXPECT_NE(MuzzleFlare, nullptr);
  EXPECT_EQ(TurritFire, nullptr);
  EXPECT_NE(KnockoutEffect, nullptr);
  const std::string Text = Logged();
  const size_t Loading = Text.find("Loading TurritFire effect...");
  const size_t Failed = Text.find("TurritFire effect could not be loaded");
  const size_t Named = Text.find("Effect TurrentFlash could not be loaded");
  // For a missing line find gives npos, the largest size_t, so without these checks the order
  // tests below could pass on a line that was never logged.
  ASSERT_NE(Loading, std::string::npos);
  ASSERT_NE(Failed, std::string::npos);
  ASSERT_NE(Named, std::string::npos);
  EXPECT_LT(Loading, Failed);
  EXPECT_LT(Failed, Named);
  EXPECT_THAT(Text, Not(HasSubstr("Effect GunFlash could not be loaded")));
}

TEST_F(EffectArtTest, ADamagedLookIsLoggedAndNotLoaded) {
  WriteDemoEffectArt();
  // The lengths are given because the data holds zero bytes, which would end a plain C string. The
  // file stops right after its opening tag.
  const std::string CutShort = std::string("POXASP\r\n\x10", 9) + std::string(3, '\0') + "[Header]";
  Folder.Write("engine/fx/knockout.pox", CutShort);
  LoadEffects();
  // Both knockout looks read this file, so the damage leaves both globals null.
  EXPECT_EQ(KnockoutEffect, nullptr);
  EXPECT_EQ(KnockoutEffect2, nullptr);
  EXPECT_THAT(Logged(), HasSubstr("Effect Knockout could not be loaded"));
}

}  // namespace
