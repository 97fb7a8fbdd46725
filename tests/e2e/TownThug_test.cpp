// The town's thug in the whole game, headless: nobody fights him before the player does. Left
// alone for a long while, the new game's town keeps him standing unhurt (neither Tam nor the
// watch's gunner starts on him); a player who walks up to him gets the fight, and the gunner who
// then joins in shoots bullets whose picture the demo has.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/GameProgram.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class TownThugTest : public gameprogram::GameProgramTest {
 protected:
  void SetUp() override {
    GameProgramTest::SetUp();
    LogCombat();
  }
  std::string WhereLine(int Frame) {
    const std::string Text = LogText(), Start = "Input: frame " + std::to_string(Frame) + ",";
    const size_t At = Text.find(Start);
    return At == std::string::npos ? "" : Text.substr(At, Text.find('\r', At) - At);
  }
};

TEST_F(TownThugTest, LeftAloneTheThugWaitsForThePlayerUnhurt) {
  // 50 seconds of a new game with no input at all.
  ASSERT_EQ(RunGame({"frames=1500", "seed=7", "at=1490,where,thug"}), 0);
  const std::string Text = LogText();
  EXPECT_THAT(WhereLine(1490), ::testing::ContainsRegex("thug at [0-9]+,[0-9]+, damage 0, power used")) << Text;
  EXPECT_THAT(WhereLine(1490), Not(HasSubstr(", dead,")));
  EXPECT_THAT(Text, Not(HasSubstr("strikes at thug")));
  EXPECT_THAT(Text, Not(HasSubstr("thug strikes")));
  EXPECT_THAT(Text, Not(HasSubstr("bullet.bmp")));
}

// The player walks to a spot beside him (a click on the ground, not on him): he comes at the
// player, and the gunner's shots at him find their picture.
TEST_F(TownThugTest, APlayerWhoComesNearGetsTheFight) {
  // The view opens centred on the player, who stands 64 pixels above the thug's feet: the spot is
  // a little to the right of him, within his reach.
  ASSERT_EQ(RunGame({"frames=300", "seed=7", "at=5,click,470,355", "at=290,where,thug"}), 0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, HasSubstr("thug strikes at player")) << Text;
  EXPECT_THAT(Text, ::testing::ContainsRegex("player Takes [1-9][0-9]* points of Damage"));
  EXPECT_THAT(Text, Not(HasSubstr("player strikes at thug"))) << "the player did not start it";
  EXPECT_TRUE(gameprogram::fs::exists(Game + "interface/bullet.bmp"));
  EXPECT_THAT(Text, Not(HasSubstr("Not found")));
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
}

}  // namespace
