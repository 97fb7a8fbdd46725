// The story in the whole game, headless: from the town the player, who holds the house key, opens
// the street map with its hot key, hovers the house's zone and clicks it, and travels there;
// activating the keeper plays his cut scene, then a comic strip, a journal page and a watch message
// (the watch flashes), a count-down that runs out into its script, and an offer of powers, of which
// the player takes one. A save at the end holds what the story left. And the street map's zones
// wait for the story's steps before they take the player on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
  // The house's zone takes him there once he holds the house key.
  ASSERT_EQ(RunGame({"seed=1", "frames=480", "script=5:strongbox.giveitem(house key,player)", "at=10,key,77", "after=6000,move," + House,
                     "after=300,shot," + Game + "map.bmp", "after=200,click," + House,
                     "script=30:keeper.causeevent(onactivate)", "at=60,shot," + Game + "cut.bmp",
                     "at=150,shot," + Game + "comic.bmp", "at=170,shot," + Game + "watch1.bmp",
                     "at=190,shot," + Game + "watch2.bmp", "script=400:savegame(story)", "script=420:keeper.causeevent(onactivate)",
                     // The offer comes when the keeper's count-down ends and stops the frames: once
                     // the story is under way the inputs wait for it, then take its first picture and
                     // the second row (Telekinesis).
                     "after=100,frame,150", "after=100,stopped", "after=300,shot," + Game + "offer.bmp",
                     "after=200,key,40", "after=200,key,13"}),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, HasSubstr("Map File=house.lvl"));
  // Asked again once his story is told, the keeper only says a line: one cut scene in the game.
  EXPECT_EQ(gameprogram::CountOf(Text, "Change focus to keeper"), 1u);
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

// The street map follows the story. In a new game the Ember Works' zone has the hero say that he
// should ask the gate guard first, and the game plays on in the town; with the guard's quest and
// the thug done, that he does not know the way yet; the house's zone waits for the house key. With
// the key the house's zone takes him to the keeper, and once the keeper has told his story the
// Ember Works' zone takes him there.
TEST_F(StoryGameTest, TheStreetMapTakesThePlayerOnlyWhereTheStoryHasLedHim) {
  RunTimeLimit = 200;
  const std::string Lair = IntToStr(DemoLairZonePoint.X) + "," + IntToStr(DemoLairZonePoint.Y),
                    House = IntToStr(DemoHouseZonePoint.X) + "," + IntToStr(DemoHouseZonePoint.Y);
  std::vector<std::string> Args = {"frames=960", "seed=1"};
  // The map opens at frame Frame and stops the frames: its inputs come by the clock.
  const auto Visit = [&](int Frame, const std::string& Zone) {
    for (const std::string& A : {"at=" + IntToStr(Frame) + ",key,77", "after=100,frame," + IntToStr(Frame),
                                 std::string("after=100,stopped"), "after=300,move," + Zone, "after=200,click," + Zone})
      Args.push_back(A);
  };
  const auto Shoot = [&](int Frame, const std::string& Name) { Args.push_back("at=" + IntToStr(Frame) + ",shot," + Shot(Name)); };
  Shoot(140, "before");
  Visit(150, Lair);
  Shoot(160, "noquest");
  Args.push_back("at=170,where");
  for (const char* Done : {"script=300:gameaddflag(key_given,1)", "script=300:gameaddflag(thug_beaten,1)"}) Args.push_back(Done);
  Visit(350, Lair);
  Shoot(360, "noway");
  Visit(550, House);
  Shoot(560, "nokey");
  Args.push_back("at=570,where");
  Args.push_back("script=580:strongbox.giveitem(house key,player)");
  Visit(590, House);
  // The keeper's story; its count-down ends in the offer of a power, which stops the frames.
  for (const char* A : {"script=620:keeper.causeevent(onactivate)", "after=100,frame,640", "after=100,stopped",
                        "after=300,key,40", "after=200,key,13"})
    Args.push_back(A);
  Visit(940, Lair);
  ASSERT_EQ(RunGame(Args), 0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  // Refused, the hero stays in the town and the game plays on there.
  EXPECT_THAT(Text, HasSubstr("Input: frame 170, map town.lvl"));
  EXPECT_THAT(Text, HasSubstr("Input: frame 570, map town.lvl"));
  ExpectStampedInOrder({"Map File=town.lvl", "Map File=house.lvl", "Change focus to keeper", "Map File=lair.lvl"});
  EXPECT_EQ(gameprogram::CountOf(Text, "Map File=lair.lvl"), 1u);
  // Each time his words in a balloon above him (the view is centred on his feet).
  const TRect Above = Rect(280, 120, 560, 330);
  const int Quiet = CountNear(*Picture("before"), Above, clWhite, 4);
  for (const char* Name : {"noquest", "noway", "nokey"})
    EXPECT_GT(CountNear(*Picture(Name), Above, clWhite, 4), Quiet + 1500) << Name;
}

}  // namespace
