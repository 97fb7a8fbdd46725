// The story in the whole game, headless: from the town the player opens the street map with its
// hot key, hovers the house's zone and clicks it, and travels there; activating the keeper plays his
// cut scene, then a comic strip, a journal page and a watch message (the watch flashes), a
// count-down that runs out into its script, and an offer of powers, of which the player takes one.
// A save at the end holds what the story left.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoHud.h"
#include "tools/writers/DemoStory.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using gameprogram::CountNear;

class StoryGameTest : public gameprogram::GameProgramTest {
 protected:
};

// The power selection opens as the keeper's count-down ends and stops the frames: its inputs come
// by the clock, once the run has seen that the game stands still.
TEST_F(StoryGameTest, TheStreetMapTakesThePlayerToTheKeeperWhoseStoryPlaysOut) {
  const std::string House = IntToStr(DemoHouseZonePoint.X) + "," + IntToStr(DemoHouseZonePoint.Y);
  // The map opens at frame 10; while it is up no frames run, so its inputs come by the clock.
  ASSERT_EQ(RunGame({"seed=1", "frames=420", "at=10,key,77", "after=6000,move," + House,
                     "after=300,shot," + Game + "map.bmp", "after=200,click," + House,
                     "script=30:keeper.causeevent(onactivate)", "at=60,shot," + Game + "cut.bmp",
                     "at=150,shot," + Game + "comic.bmp", "at=170,shot," + Game + "watch1.bmp",
                     "at=190,shot," + Game + "watch2.bmp", "script=400:savegame(story)",
                     // The offer comes when the keeper's count-down ends and stops the frames: once
                     // the story is under way the inputs wait for it, then take its first picture and
                     // the second row (Telekinesis).
                     "after=100,frame,150", "after=100,stopped", "after=300,shot," + Game + "offer.bmp",
                     "after=200,key,40", "after=200,key,13"}),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, HasSubstr("Map File=house.lvl"));
  EXPECT_THAT(Text, HasSubstr("Change focus to keeper"));
  EXPECT_THAT(Text, Not(HasSubstr("Error")));

  // The offer shows at once over the game's last frame: the dialog's navy body.
  EXPECT_GT(CountNear(*Picture("offer"), Rect(145, 140, 655, 160), RGB(23, 27, 65), 6), 8000);

  // The map: the house's zone highlighted and its tooltip, yellow, beside the pointer.
  const auto MapShot = Picture("map");
  EXPECT_GT(CountNear(*MapShot, Rect(DemoHouseZonePoint.X + 22, DemoHouseZonePoint.Y + 30, DemoHouseZonePoint.X + 140,
                                     DemoHouseZonePoint.Y + 80),
                      RGB(255, 255, 0)),
            3000);
  // The cut scene: black bars top and bottom, the caption's yellow box in the corner.
  const auto Cut = Picture("cut");
  EXPECT_GT(CountNear(*Cut, Rect(200, 20, 800, 45), clBlack, 4), 14000);
  EXPECT_GT(CountNear(*Cut, Rect(0, 555, 800, 600), clBlack, 4), 34000);
  EXPECT_GT(CountNear(*Cut, Rect(0, 0, 100, 18), RGB(255, 239, 0)), 900);
  // The comic strip's first panel over the top-left quarter.
  const auto Comic = Picture("comic");
  EXPECT_GT(CountNear(*Comic, Rect(0, 80, 100, 300), RGB(250, 228, 170)), 15000);
  // The watch flashes for the new message: its bright cell in one of two shots a blink apart.
  const TRect Watch = Rect(10, 552, 58, 600);
  EXPECT_GT(CountNear(*Picture("watch1"), Watch, demohud::WatchFlash) + CountNear(*Picture("watch2"), Watch, demohud::WatchFlash),
            300);

  // The save: the journal page, the message, the count-down's flag and the power taken.
  TMemIniFile Index(Game + "savegames/story/game.idx");
  EXPECT_EQ(Index.ReadString("AdventureLog", "List", ""), DemoStoryJournalPage);
  EXPECT_EQ(Index.ReadString("mastgameobject", "messages", ""), DemoStoryMessage);
  EXPECT_THAT(Index.ReadString("mastgameobject", "flags", ""), HasSubstr(std::string(DemoStoryClockFlag) + "=1"));
  EXPECT_EQ(Index.ReadString("PowerEnabled", "supertelekinesis", ""), "1");
  EXPECT_EQ(Index.ReadString("MapInfo", "Name", ""), "house.lvl");
}

}  // namespace
