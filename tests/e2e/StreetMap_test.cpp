// The street map in the whole game, headless: a zone whose script opens a screen instead of
// changing maps leaves that screen up with the game stopped under it, map labels placed at an
// extreme point, by a script or by a saved game's "labels=" line, are refused while the others
// are drawn, labels just off the picture's edge are drawn cut there, and a map whose picture
// cannot be read still answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoStory.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using gameprogram::CountNear;

constexpr TColor Parchment = RGB(222, 204, 160);  // the journal's pages
constexpr TColor LabelRed = RGB(255, 0, 0);
const std::string HouseZone = std::to_string(DemoHouseZonePoint.X) + "," + std::to_string(DemoHouseZonePoint.Y);

class StreetMapRunTest : public gameprogram::GameProgramTest {
 protected:
  // The street map opens at frame 10; its inputs come by the clock once the frames have stopped.
  static std::vector<std::string> OpenTheMap(std::vector<std::string> Args) {
    for (const char* A : {"at=10,key,77", "after=100,frame,10", "after=100,stopped"}) Args.push_back(A);
    return Args;
  }
};

// The house's zone shows a journal page instead of travelling there.
TEST_F(StreetMapRunTest, AZoneScriptThatOpensTheJournalLeavesItUpAndTheGameStopped) {
  // The house zone's whole script (the journey, or the hero's line on the key) makes way.
  std::string Data = DemoMapDatText();
  const size_t Script = Data.find("house=", Data.find("[zonescript]"));
  ASSERT_NE(Script, std::string::npos);
  const size_t Value = Script + 6, End = Data.find_first_of("\r\n", Value);
  ASSERT_NE(Data.substr(Value, End - Value).find("forceloadmap(house.lvl,default,housestart);"), std::string::npos);
  Data.replace(Value, End - Value, "journalentry(ending1.jrn);showjournal;");
  ASSERT_TRUE(WriteFileAtomic(Game + "interface/map.dat", Data));
  RunTimeLimit = 60;
  auto Args = OpenTheMap({"frames=150", "seed=1"});
  for (const std::string& A : std::vector<std::string>{"after=300,move," + HouseZone, "after=300,click," + HouseZone,
                                                      "after=1500,shot," + Shot("journal"), "after=100,where",
                                                      "after=300,click,760,585"})  // the page's button closes it
    Args.push_back(A);
  ASSERT_EQ(RunGame(Args), 0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  EXPECT_THAT(Text, Not(HasSubstr("Map File=house.lvl")));
  // The page stands on the display, no frame of the town drawn over it, and the frames had not
  // gone on under it (the journal opened at frame 10).
  EXPECT_GT(CountNear(*Picture("journal"), Rect(0, 0, 800, 600), Parchment), 300000);
  EXPECT_THAT(Text, HasSubstr("Input: frame 10, map town.lvl"));
  // Closed, the game plays on to its end.
  const size_t Shown = Text.find("Input: display written to " + Shot("journal")), Ended = Text.find("Run ended after 150 frames");
  ASSERT_NE(Shown, std::string::npos);
  ASSERT_NE(Ended, std::string::npos);
  EXPECT_LT(Shown, Ended);
}

// A label far beyond the picture comes in by a script, and the same again from a saved game;
// the map opens, the label beside it is drawn, the far one refused with a line in the log.
TEST_F(StreetMapRunTest, ALabelAtAnExtremePointIsRefusedFromAScriptAndFromASave) {
  const auto MapShows = [&](const std::string& Name) {
    EXPECT_THAT(LogText(), HasSubstr("*** Error: the map label \"far=2147483647|0\" lies off the map"));
    // The square's red dot and its name at (300, 150), red on white.
    EXPECT_GT(CountNear(*Picture(Name), Rect(296, 146, 360, 164), LabelRed, 40), 10) << Name;
  };
  auto Args = OpenTheMap({"frames=40", "seed=1", "script=5:addmaplabel(far,2147483647,0)",
                          "script=5:addmaplabel(square,300,150)"});
  Args.push_back("after=500,shot," + Shot("scripted"));
  Args.push_back("after=200,key,27");
  Args.push_back("at=30,key,113");  // a quick save, back in the town
  ASSERT_EQ(RunGame(Args), 0);
  MapShows("scripted");
  const std::string Index = Game + "savegames/quicksave/game.idx";
  // The save keeps both; loaded again, its line is all the labels the game has.
  ASSERT_EQ(ReadProfileString(Index, "mastgameobject", "labels", ""), "far=2147483647|0,square=300|150");
  Args = {"frames=60", "seed=1", "at=5,key,114", "at=20,key,77", "after=100,frame,20", "after=100,stopped",
          "after=500,shot," + Shot("saved"), "after=200,key,27"};
  ASSERT_EQ(RunGame(Args), 0);
  EXPECT_THAT(LogText(), HasSubstr("Load complete"));
  MapShows("saved");
}

// Labels placed just off the picture's left and top edges show the part of them that falls on it:
// the western one its name's end (its dot lies off the picture), the northern one the lower rows of
// its dot and name.
TEST_F(StreetMapRunTest, ALabelJustOffTheLeftOrTopEdgeShowsItsPartOnTheMap) {
  auto Args = OpenTheMap({"frames=40", "seed=1", "script=5:addmaplabel(westgate,-20,200)",
                          "script=5:addmaplabel(northroad,400,-6)"});
  Args.push_back("after=500,shot," + Shot("edges"));
  Args.push_back("after=200,key,27");
  ASSERT_EQ(RunGame(Args), 0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("lies off the map")));
  const auto Edges = Picture("edges");
  EXPECT_GT(CountNear(*Edges, Rect(0, 198, 40, 214), LabelRed, 40), 10) << "the end of Westgate";
  EXPECT_GT(CountNear(*Edges, Rect(396, 0, 460, 8), LabelRed, 40), 10) << "the foot of Northroad";
}

// The map's picture cannot be read: the screen has no picture, each redraw logs its failed blit,
// and it still answers: Esc goes back to the game, and opened again, the house's zone takes the
// player, who holds its key, there.
TEST_F(StreetMapRunTest, AMapWithoutItsPictureLogsItsFailedBlitsAndStillAnswers) {
  Temp.Write("interface/MapScreen.bmp", "not a bitmap");
  RunTimeLimit = 60;
  auto Args = OpenTheMap({"frames=200", "seed=1", "script=5:strongbox.giveitem(house key,player)", "at=40,key,77"});
  for (const std::string& A : std::vector<std::string>{"after=300,move," + HouseZone, "after=300,key,27",
                                                      "after=100,frame,40", "after=100,stopped",
                                                      "after=300,click," + HouseZone})
    Args.push_back(A);
  ASSERT_EQ(RunGame(Args), 0);
  const std::string Text = LogText();
  // Opened, hovered, opened again: three redraws, each without its picture.
  EXPECT_GE(gameprogram::CountOf(Text, "Error TStreetMap.UpdateTheScreen : "), 3u) << Text;
  EXPECT_THAT(Text, Not(HasSubstr("TStreetMap.LoadSurfaces")));
  EXPECT_THAT(Text, HasSubstr("Map File=house.lvl"));
  EXPECT_THAT(Text, HasSubstr("Run ended after 200 frames"));
}

}  // namespace
