// The base behaviour of effects, AI, spells and powers that the character calls.
#include "objects/character/Plugins.h"

#include <gtest/gtest.h>

#include "objects/Character.h"
#include "tests/objects/ObjectFixtures.h"

namespace {

// Steps bare effects by hand to see when they end and which frame they show, then calls the plain
// AI, spell and power classes against a character built on the stack.
class PluginTest : public ObjectTest {};

TEST_F(PluginTest, DurationsCountDownTogether) {
  TEffect Short;
  Short.Duration = 1;
  EXPECT_TRUE(Short.DoFrame());
  // Only ExtraDuration is set here, and it counts down like Duration: with 5, the first four calls
  // return false and the fifth returns true.
  TEffect Lingering;
  Lingering.ExtraDuration = 5;
  for (int I = 0; I < 4; ++I) EXPECT_FALSE(Lingering.DoFrame()) << I;
  EXPECT_TRUE(Lingering.DoFrame());
}

TEST_F(PluginTest, AScriptPlayedToItsEndHoldsItsLastFrameOnceAndStartsAgain) {
  auto R = MakeResource({{"Default", {1, 2, 3}}});
  TEffect E;
  E.Resource = R.get();
  // This resource has no "DefaultSS", so the plain "Default" plays; the looping one below is found
  // under the name with the facing.
  E.DoAction("Default", "SS");
  // Well above the twelve frames stepped in this test, so the effect does not run out midway.
  E.Duration = 100;
  std::vector<uint16_t> Shown;
  for (int I = 0; I < 7; ++I) {
    E.DoFrame();
    Shown.push_back(E.Frame);
  }
  // In smEnd mode the end costs one additional step showing 3 again before the script restarts at
  // 1; smLoop wraps without that pause.
  EXPECT_EQ(Shown, (std::vector<uint16_t>{1, 2, 3, 3, 1, 2, 3}));
  auto Looping = MakeResource({{"DefaultSS", {4, 5}}}, smLoop);
  E.Resource = Looping.get();
  E.DoAction("Default", "SS");
  Shown.clear();
  for (int I = 0; I < 5; ++I) {
    E.DoFrame();
    Shown.push_back(E.Frame);
  }
  EXPECT_EQ(Shown, (std::vector<uint16_t>{4, 5, 4, 5, 4}));
}

TEST_F(PluginTest, TheBasesDoLittle) {
  TCharacter C(0, 0, 0, 1, true);
  TAI Brain;
  Brain.Character = &C;
  Brain.Execute();
  Brain.Execute();
  EXPECT_EQ(Brain.FrameCounter, 2u);
  EXPECT_FALSE(C.Alerted);
  Brain.WasAttacked(&C, 3);
  EXPECT_TRUE(C.Alerted);
  EXPECT_EQ(TEffect().Hit(&C, 17), 17);

  struct TQuiet : TSpell {
    std::string SpellName() const override { return "quiet"; }
  } Spell;
  Spell.SetCastSound("zap.wav");
  EXPECT_EQ(Spell.CastSound, "") << "without a sound control nothing is stored";
  C.CurrentSpell = &Spell;
  EXPECT_EQ(C.Property("currentspell"), "quiet");

  TPowers Power;
  Power.ApplyEffect(&C, "");
  EXPECT_TRUE(C.Effects.empty());
  EXPECT_TRUE(Power.Enabled && Power.Selectable && Power.SaveActive && !Power.IsSpell);
}

}  // namespace
