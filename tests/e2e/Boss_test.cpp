// The story's last fight in the whole game, headless: the party travels from the town to the ember
// works, where the Ember King takes up his fire ball and, from across the yard, casts at the player
// through the spell registry: the balls fly, hit and hurt, and his power points pay for each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoMaps.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class BossTest : public gameprogram::GameProgramTest {
 protected:
  void SetUp() override {
    GameProgramTest::SetUp();
    LogCombat();
  }
  // The number after Label in the "where" line of Frame ("damage", "power used").
  int Figure(int Frame, const std::string& Label) {
    const std::regex Line("Input: frame " + std::to_string(Frame) + ",[^\\n]*" + DemoBossGuid + " at [^\\n]*" + Label +
                          " (\\d+)");
    const std::regex PlayerLine("Input: frame " + std::to_string(Frame) + ",[^\\n]*player at [^\\n]*" + Label +
                                " (\\d+)");
    std::smatch M;
    const std::string Text = LogText();
    if (!std::regex_search(Text, M, Label == "damage" ? PlayerLine : Line)) return -1;
    return std::stoi(M[1]);
  }
};

TEST_F(BossTest, TheEmberKingCastsFireBallsAtThePlayerAndPaysForEach) {
  const std::string Boss = DemoBossGuid;
  ASSERT_EQ(RunGame({"frames=150", "seed=1",
                     std::string("script=2:forceloadmap(") + DemoLairMap + ",default," + DemoLairStart + ")",
                     "at=40,where," + Boss, "at=41,where,player", "at=140,where," + Boss, "at=141,where,player"}),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, HasSubstr("Map File=lair.lvl"));
  EXPECT_THAT(Text, HasSubstr("powers on superfireball")) << "the fire ball is his current spell";
  const int Used = Figure(140, "power used");
  EXPECT_GE(Used, 16) << Text;
  EXPECT_EQ(Used % 16, 0) << "each cast pays the fire ball's 16 points";
  EXPECT_GT(Figure(141, "damage"), 0) << "a ball hit the player";
  EXPECT_THAT(Text, HasSubstr("Player Takes"));
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
}

}  // namespace
