// Loading a map in the whole game, headless: the loading bar along the bottom edge grows through
// the read in each of its phase colours, and the next map gives the heads-up icons back whole,
// whatever the scripts of the last one did to them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Graphics.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoHud.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using gameprogram::CountNear;

class MapLoadTest : public gameprogram::GameProgramTest {
 protected:
  static std::string At(int Frame, const std::string& What) { return "at=" + std::to_string(Frame) + "," + What; }
};

// The phases of the read: the tiles ($8000), the diamonds ($FF00), the objects' art ($808000)
// and the blocks ($FFFF), each drawn from the left edge over the one before.
TEST_F(MapLoadTest, TheBarTakesItsFourPhaseColoursWhileTheMapIsRead) {
  ASSERT_EQ(RunGame({"frames=20", "loadshots=" + Game + "load"}), 0);
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
  const TRect Bar = Rect(0, 592, 800, 600);
  const std::vector<TColor> Phases = {RGB(0, 128, 0), RGB(0, 255, 0), RGB(0, 128, 128), RGB(255, 255, 0)};
  std::vector<int> Widest(Phases.size(), 0);
  int Shots = 0;
  for (; FileExists(Shot("load" + std::to_string(Shots + 1))); ++Shots) {
    const auto B = Picture("load" + std::to_string(Shots + 1));
    for (size_t I = 0; I < Phases.size(); ++I) Widest[I] = std::max(Widest[I], CountNear(*B, Bar, Phases[I]) / 8);
  }
  EXPECT_GE(Shots, 4) << LogText();
  // Each phase's bar reaches across the screen once its part of the read is done.
  for (size_t I = 0; I < Phases.size(); ++I) EXPECT_GT(Widest[I], 600) << "phase " << I;
}

// The town's scripts break the watch and disable both icons; the house, the next map, has them whole.
TEST_F(MapLoadTest, TheNextMapGivesTheIconsBackAndTheWatchWhole) {
  RunTimeLimit = 60;
  ASSERT_EQ(RunGame({"frames=200", "seed=1", "script=5:setwatchprop(broken=true)", "script=5:setwatchprop(enabled=false)",
                     "script=5:setmapprop(enabled=false)", At(20, "shot," + Shot("town")),
                     "script=30:forceloadmap(house,default,housestart)", At(150, "shot," + Shot("house")),
                     // The villain's page of the watch opens only on a watch that is not broken.
                     At(160, "key,66"), "after=100,frame,160", "after=100,stopped", "after=300,shot," + Shot("villain"),
                     "after=300,key,27", "after=300,key,27"}),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  EXPECT_THAT(Text, HasSubstr("Map File=house.lvl"));
  EXPECT_THAT(Text, HasSubstr("Run ended after 200 frames"));
  const auto Town = Picture("town"), House = Picture("house");
  const TRect WatchCorner = Rect(10, 552, 58, 600), MapCorner = Rect(60, 552, 108, 600);
  const int TownWatch = CountNear(*Town, WatchCorner, demohud::WatchFace),
            TownMap = CountNear(*Town, MapCorner, demohud::MapPaper);
  // Disabled in the town: drawn under the mask, which darkens every other pixel.
  EXPECT_GT(TownWatch, 200);
  EXPECT_GT(TownMap, 200);
  EXPECT_GT(CountNear(*House, WatchCorner, demohud::WatchFace) + CountNear(*House, WatchCorner, demohud::WatchFlash),
            TownWatch * 3 / 2);
  EXPECT_GT(CountNear(*House, MapCorner, demohud::MapPaper), TownMap * 3 / 2);
  ExpectStampedInOrder({"Map File=house.lvl", "Input: display written to " + Shot("villain")});
}

// The player, hurt and short of power, walks through the town's open door: he enters the house
// whole. A game saved hurt keeps its damage when it is loaded again.
TEST_F(MapLoadTest, AHurtPlayerArrivesWholeOnTheNextMapAndALoadedGameKeepsItsDamage) {
  const std::string Hurt = "damage 40, power used 30,", Whole = "damage 0, power used 0,";
  ASSERT_EQ(RunGame({"frames=200", "seed=1", "script=5:towndoor.doaction(open)", "script=20:player.takedamage(40,0)",
                     "script=20:player.setprop(powerdrain=30)", At(22, "where,player"), At(23, "key,113"),
                     At(30, "clickon,towndoor"), At(190, "where,player")}),
            0);
  std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  EXPECT_THAT(Text, ::testing::ContainsRegex("Input: frame 22, map town.lvl, [^\r\n]*, " + Hurt));
  EXPECT_THAT(Text, ::testing::ContainsRegex("Input: frame 190, map house.lvl, [^\r\n]*, " + Whole));
  ASSERT_EQ(RunGame({"frames=30", "seed=1", At(5, "key,114"), At(20, "where,player")}), 0);
  Text = LogText();
  EXPECT_THAT(Text, HasSubstr("Load complete"));
  // (a little of it healed since the save)
  EXPECT_THAT(Text, ::testing::ContainsRegex("Input: frame 20, map town.lvl, [^\r\n]*, damage [1-9][0-9]*, power used [1-9]"));
}

}  // namespace
