// The heads-up display in the whole game, headless: the player speaks in a word balloon over its
// head, takes blows so that the hit column of the health meter falls, and the watch and map icons
// sit in their corner; the screenshots are checked for those pixels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Graphics.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoHud.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using gameprogram::CountNear;

class HudGameTest : public gameprogram::GameProgramTest {
 protected:
  // The rows of the meter's hit column (the demo places the meter at (752, 478)) that show it.
  static int HitRows(const TBitmap& Shot) {
    int Rows = 0;
    for (int32_t y = 478 + 6; y < 478 + 113; ++y) Rows += CountNear(Shot, Rect(752 + 28, y, 752 + 39, y + 1), demohud::HitColumn, 48) > 5;
    return Rows;
  }
};

TEST_F(HudGameTest, TheMeterFallsTheWordsShowInABalloonAndTheIconsSitInTheirCorner) {
  ASSERT_EQ(RunGame({"frames=30", "shot=" + Game + "quiet.bmp"}), 0);
  ASSERT_EQ(RunGame({"frames=30", "script=5:player.say(Over here! The gate is this way.)",
                     "script=8:player.takedamage(10,0)", "shot=" + Game + "loud.bmp"}),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  const auto QuietShot = Picture("quiet"), LoudShot = Picture("loud");
  const TBitmap &Quiet = *QuietShot, &Loud = *LoudShot;
  ASSERT_EQ(Loud.Width(), 800);
  // The meter: whole before, lower after the blows.
  EXPECT_GT(HitRows(Quiet), 100);
  EXPECT_LT(HitRows(Loud), HitRows(Quiet));
  // The balloon above the player (the view is centred on the player's feet): white inside, a black frame.
  const TRect Above = Rect(280, 120, 560, 330);
  EXPECT_GT(CountNear(Loud, Above, clWhite, 4), CountNear(Quiet, Above, clWhite, 4) + 1500);
  EXPECT_GT(CountNear(Loud, Above, clBlack, 4), CountNear(Quiet, Above, clBlack, 4) + 100);
  // The watch and the map icon at the bottom left, the hit-word mode icon at the top left.
  EXPECT_GT(CountNear(Loud, Rect(10, 552, 58, 600), demohud::WatchFace) +
                CountNear(Loud, Rect(10, 552, 58, 600), demohud::WatchFlash),
            300);
  EXPECT_GT(CountNear(Loud, Rect(60, 552, 108, 600), demohud::MapPaper), 300);
  EXPECT_GT(CountNear(Loud, Rect(3, 3, 51, 51), demohud::WordBurst), 300);
}

}  // namespace
