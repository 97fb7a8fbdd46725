// A new game's player: the starting statistics by difficulty, the starting powers as titles and
// the gallery file a name gives.
#include "control/NewGame.h"

#include <gtest/gtest.h>

#include "objects/Character.h"
#include "objects/character/Plugins.h"

namespace {

// Three tests call ApplyDifficultyStats, GiveStartingPowers and GalleryFileOf directly, on players
// built on the spot and without a running game. The class here is a power that does nothing but
// report the name it was given, so a test can choose the exact spelling, capitals included, and
// compare it with the title that comes out.
class TNamedPower : public TPowers {
 public:
  explicit TNamedPower(std::string AName) : Name(std::move(AName)) {}
  std::string GetName() override { return Name; }
  std::string Name;
};

TEST(NewGame, DifficultyTableSetsItsCellsAndKeepsTheRest) {
  // The presets 66 and 77 reappear in two rows: level 2 leaves power point recovery alone and
  // level 3 leaves hit point recovery alone. Levels 0 and 4 lie outside the table and change
  // nothing.
  struct TCase { int32_t Level; TDifficultyStats Want; } Cases[] = {
      {1, {250, 250, 5, 10, 450, 450}}, {2, {150, 150, 3, 10, 180, 77}}, {3, {125, 125, 1, 8, 66, 180}},
      {0, {11, 22, 2, 9, 66, 77}},      {4, {11, 22, 2, 9, 66, 77}}};
  for (const TCase& C : Cases) {
    TCharacter P(0, 0, 0, 1, true);
    P.SetHitPoints(11);
    P.SetPowerPoints(22);
    P.SetMinDamage(2);
    P.SetMaxDamage(9);
    P.SetHitPointRecovery(66);
    P.SetPowerPointRecovery(77);
    P.DifficultyLvl = C.Level;
    ApplyDifficultyStats(P);
    EXPECT_EQ(P.BaseHitPoints, C.Want.HitPoints) << C.Level;
    EXPECT_EQ(P.BasePowerPoints, C.Want.PowerPoints) << C.Level;
    EXPECT_EQ(P.BaseMinDamage, C.Want.MinDamage) << C.Level;
    EXPECT_EQ(P.BaseMaxDamage, C.Want.MaxDamage) << C.Level;
    EXPECT_EQ(P.BaseHitPointRecovery, C.Want.HitPointRecovery) << C.Level;
    EXPECT_EQ(P.BasePowerPointRecovery, C.Want.PowerPointRecovery) << C.Level;
  }
}

TEST(NewGame, StartingPowersBecomeTitlesAndShapeShiftOneBringsTwo) {
  TNamedPower Speed("superspeed"), Shift("SuperShapeShift1"), Esp("superesp");
  TCharacter P(0, 0, 0, 1, true);
  // The null slot is skipped, and the capitals of SuperShapeShift1 are gone in its title.
  GiveStartingPowers(P, {&Speed, nullptr, &Shift});
  EXPECT_EQ(P.Titles.CommaText(), "superspeed,supershapeshift1,supershapeshift2");
  GiveStartingPowers(P, {nullptr, &Esp, nullptr});
  EXPECT_GE(P.Titles.IndexOf("superesp"), 0);
}

TEST(NewGame, AGalleryNameIsOneFileInTheGalleryFolder) {
  // An empty File means the name is refused.
  struct TCase { const char* Name; const char* File; } Cases[] = {
      {"Kit", "playergallery\\Kit.pox"}, {"Two Words", "playergallery\\Two Words.pox"}, {"", ""},
      {" Kit", ""}, {"Kit ", ""}, {"..", ""}, {"a\\b", ""}, {"a/b", ""}, {"/etc", ""}, {"c:x", ""}};
  for (const TCase& C : Cases) EXPECT_EQ(GalleryFileOf(C.Name), C.File) << C.Name;
}

}  // namespace
