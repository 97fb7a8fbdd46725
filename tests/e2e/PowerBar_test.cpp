// The power bar in the whole game, headless: the hero's four powers stand on the bar in the top
// right corner; a click on the first icon switches super speed on (its icon lights up, its name shows
// beside the pointer, and its drain shows in the power points and the meter's power column), and a
// second click switches it off again, after which the points come back. The fire ball picked on the
// bar is cast at the thug by a right click: the ball hurts it and the hero pays for it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "platform/Graphics.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoHud.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using gameprogram::CountNear;

class PowerBarGameTest : public gameprogram::GameProgramTest {
 protected:
  // The "where" line of a frame, from "power used" on.
  std::string PowersAt(int Frame) {
    const std::string Text = LogText(), Mark = "Input: frame " + std::to_string(Frame) + ",";
    const size_t At = Text.find(Mark);
    if (At == std::string::npos) return "";
    const size_t From = Text.find("power used", At);
    return Text.substr(From, Text.find('\r', From) - From);
  }
  // The power points used and the damage taken by GUID in the "where" line of a frame; -1 when
  // there is none.
  std::pair<int, int> DrainAndDamage(int Frame, const std::string& Guid) {
    const std::string Text = LogText();
    const std::regex Line("Input: frame " + std::to_string(Frame) + ", [^\\r]*, " + Guid +
                          " at [0-9]+,[0-9]+, damage ([0-9]+)[^\\r]*, power used ([0-9]+)");
    std::smatch M;
    if (!std::regex_search(Text, M, Line)) return {-1, -1};
    return {std::stoi(M[2]), std::stoi(M[1])};
  }
  // The rows of the meter's power column (the demo places the meter at (752, 478)) that show it.
  static int PowerRows(const TBitmap& Shot) {
    int Rows = 0;
    for (int32_t y = 478 + 6; y < 478 + 113; ++y)
      Rows += CountNear(Shot, Rect(752 + 8, y, 752 + 20, y + 1), demohud::PowerColumn, 48) > 5;
    return Rows;
  }
};

TEST_F(PowerBarGameTest, AClickOnTheBarSwitchesAPowerOnItsDrainShowsAndASecondClickSwitchesItOff) {
  // The bar's first cell is (752, 10)-(800, 58); the pointer rests on it from the first click on.
  ASSERT_EQ(RunGame({"frames=420", "at=3,shot," + Game + "before.bmp", "at=5,click,770,30", "at=40,where,player",
                     "at=300,where,player", "at=300,shot," + Game + "on.bmp", "at=305,click,770,30",
                     "at=310,where,player", "at=410,where,player", "at=410,shot," + Game + "off.bmp"}),
            0);
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
  EXPECT_EQ(PowersAt(40), "power used 0, powers on superspeed");
  EXPECT_EQ(PowersAt(300), "power used 1, powers on superspeed") << "the standard drain after 257 frames";
  EXPECT_EQ(PowersAt(310), "power used 1, powers on none");
  EXPECT_EQ(PowersAt(410), "power used 0, powers on none") << "the points come back once it is off";

  const auto BeforeShot = Picture("before"), OnShot = Picture("on"), OffShot = Picture("off");
  const TBitmap &Before = *BeforeShot, &On = *OnShot, &Off = *OffShot;
  ASSERT_EQ(On.Width(), 800);
  // The first icon's rim: grey while off, gold while on.
  const TRect Rim = Rect(752, 10, 800, 12);
  EXPECT_GT(CountNear(Before, Rim, RGB(70, 70, 78)), 60);
  EXPECT_GT(CountNear(On, Rim, RGB(255, 210, 60)), 60);
  EXPECT_GT(CountNear(Off, Rim, RGB(70, 70, 78)), 60);
  // The four icons' handle above them, and the power's name on yellow left of the pointer.
  EXPECT_GT(CountNear(On, Rect(752, 0, 800, 10), RGB(96, 96, 110)), 150);
  EXPECT_EQ(CountNear(Before, Rect(600, 18, 770, 40), RGB(255, 239, 0)), 0);
  EXPECT_GT(CountNear(On, Rect(600, 18, 770, 40), RGB(255, 239, 0)), 400);
  // The drained point takes the top row of the meter's power column.
  EXPECT_EQ(PowerRows(On), PowerRows(Before) - 1);
}

TEST_F(PowerBarGameTest, TheFireBallPickedOnTheBarIsCastAtAnEnemyByARightClickAndPaidFor) {
  // The third cell holds the fire ball; the thug stands a few steps from the hero.
  std::vector<std::string> Args = {"frames=45", "seed=3", "at=5,click,770,130", "at=8,where,player",
                                   "at=10,rclickon,thug"};
  for (int Frame = 11; Frame <= 40; ++Frame)
    for (const char* Guid : {"player", "thug"}) Args.push_back("at=" + std::to_string(Frame) + ",where," + Guid);
  ASSERT_EQ(RunGame(Args), 0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  EXPECT_THAT(Text, HasSubstr("Input: frame 8, map town.lvl, player at 1312,1344, player at 1312,1344, damage 0, "
                              "power used 0, powers on superfireball"));
  int Paid = 0, Hurt = 0;  // the frames the points went and the thug was first hurt
  for (int Frame = 11; Frame <= 40; ++Frame) {
    const int Used = DrainAndDamage(Frame, "player").first, Damage = DrainAndDamage(Frame, "thug").second;
    ASSERT_GE(Used, 0) << Frame << Text;
    ASSERT_GE(Damage, 0) << Frame;
    if (!Paid && Used > 0) {
      Paid = Frame;
      EXPECT_EQ(Used, 16) << "the fire ball's cost";
    }
    if (!Hurt && Damage > 0) {
      Hurt = Frame;
      EXPECT_GE(Damage, 30);
      EXPECT_LE(Damage, 59) << "a burst of fire";
    }
  }
  EXPECT_GT(Paid, 12) << "paid at the cast frame, after the cast animation has begun";
  EXPECT_GE(Hurt, Paid) << "the ball flies from the cast frame on";
  EXPECT_THAT(Text, HasSubstr("Input: frame 40, map town.lvl, player at 1312,1344")) << "cast from where the hero stood";
}

}  // namespace
