// A death in the whole game, headless: on the arena the player, left with a few hit points, fights
// the brawler, who strikes back until the player falls. The defeat picture shows; the program
// loses the foreground while it is up, which must store no autosave of the dead game; a click
// then brings the main menu, and Esc there ends the program in the normal way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoMaps.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using gameprogram::CountNear;

class DeathTest : public gameprogram::GameProgramTest {
 protected:
  void SetUp() override {
    GameProgramTest::SetUp();
    Temp.Write("maps/town.lvl", DemoArenaMapBytes(true));  // a loose map comes before the archive's
    LogCombat();
  }
};

// The defeat picture's dark red ground (its corners, away from the glow and the words).
const TColor DefeatGround = RGB(30, 4, 6);

TEST_F(DeathTest, ThePlayerFallsInAFightAndTheDefeatPictureLeadsBackToTheMenu) {
  const int32_t FootX = 400 + DemoArenaBrawlerOffset.X, FootY = 300 + DemoArenaBrawlerOffset.Y;
  // Once the player has fallen no frames run: the rest comes by the clock.
  ASSERT_EQ(RunGame({"start=map", "seed=3", "script=2:player.setproperty(hitpoints=6)",
                     "click=" + std::to_string(FootX) + "," + std::to_string(FootY - 40), "every=30", "clicks=25",
                     "after=20000,shot," + Game + "defeat.bmp", "after=100,focuslost", "after=300,focusback",
                     "after=300,click,400,300", "after=1500,shot," + Game + "menu.bmp", "after=300,key,27"}),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, HasSubstr("brawler strikes at player"));
  EXPECT_THAT(Text, HasSubstr("player is knocked out"));
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  ExpectStampedInOrder({"player is knocked out", "App was Deactivated", "Freeing resources"});
  EXPECT_FALSE(HasStampedLine("AutoSave")) << "the dead game was stored";
  EXPECT_FALSE(DirectoryExists(Game + "savegames/AutoSave"));

  const TRect Corner = Rect(0, 0, 120, 120);
  EXPECT_GT(CountNear(*Picture("defeat"), Corner, DefeatGround), 12000) << "the defeat picture";
  EXPECT_LT(CountNear(*Picture("menu"), Corner, DefeatGround), 1000) << "the main menu over it";
  ExpectShutDownLines();
}

// A run with a frame limit counts the frames of play; once the game has ended none run, so the run
// ends with the game, however it ends, with a picture of what the game then shows.
TEST_F(DeathTest, AFrameLimitedRunEndsWithTheGameHoweverItEnds) {
  struct TCase {
    const char* What;
    const char* Script;
    TColor Ground;  // of the picture shown at the end, in the top-left corner
  };
  const TCase Cases[] = {
      {"death", "player.takedamage(1000,0)", DefeatGround},
      {"ending", "showending", RGB(222, 204, 160)},  // the ending's first page
      {"end fade", "endthegame", clBlack},
  };
  constexpr int Limit = 50000;  // far more than any of these runs shows
  RunTimeLimit = 60;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    ASSERT_TRUE(DeleteFile(Game + "Zarn.log") || !FileExists(Game + "Zarn.log"));
    ASSERT_EQ(RunGame({"frames=" + std::to_string(Limit), "shot=" + Shot("end"), std::string("script=5:") + C.Script}), 0);
    const std::string Text = LogText();
    const size_t At = Text.find("Run ended after ");
    ASSERT_NE(At, std::string::npos) << Text;
    EXPECT_LT(std::stoi(Text.substr(At + 16)), Limit);
    EXPECT_THAT(Text, HasSubstr("Frame written to " + Shot("end")));
    EXPECT_GT(CountNear(*Picture("end"), Rect(0, 0, 120, 120), C.Ground), 12000) << "what the game shows at its end";
    ExpectShutDownLines();
  }
}

}  // namespace
