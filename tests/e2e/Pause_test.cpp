// The pause key in the whole game, headless: while "Game Paused." is up the count-down clock stands
// still with the game, so its script cannot fire under the box; the box's OK starts both again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"

namespace {

namespace fs = std::filesystem;

class PauseTest : public gameprogram::GameProgramTest {};

// A count-down of three seconds whose script saves the game as "late"; P at frame 10 pauses for
// five seconds (longer than the whole count), O answers the box, and a save at frame 30 shows the
// count where the pause found it. The count then runs out in play, well before the run ends.
TEST_F(PauseTest, TheCountDownStandsStillWhileTheGameIsPaused) {
  RunTimeLimit = 60;
  ASSERT_EQ(RunGame({"frames=240", "seed=1", "script=5:setvisibleclock(0,3,\"savegame(late)\",0)", "at=10,key,80",
                     "after=100,frame,10", "after=100,stopped", "after=5000,key,79", "script=30:savegame(resumed)"}),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, ::testing::HasSubstr("Run ended after 240 frames"));
  const std::string Resumed = Game + "savegames/resumed/game.idx";
  ASSERT_TRUE(FileExists(Resumed)) << Text;
  EXPECT_EQ(ReadProfileString(Resumed, "mastgameobject", "countdownenabled", ""), "true");
  EXPECT_EQ(ReadProfileString(Resumed, "mastgameobject", "countdowntimeout", ""), "3");
  EXPECT_LE(std::stoi(ReadProfileString(Resumed, "mastgameobject", "countdowntime", "99")), 1);
  // Its script ran once the game went on again, after the save of frame 30.
  const std::string Late = Game + "savegames/late/game.idx";
  ASSERT_TRUE(FileExists(Late)) << Text;
  EXPECT_LT(fs::last_write_time(Resumed), fs::last_write_time(Late));
}

}  // namespace
