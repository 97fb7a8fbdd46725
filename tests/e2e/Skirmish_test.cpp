// A skirmish in the whole game, headless: Tam, a companion who fights, takes on the thug who comes
// at the player, while the player arms Immobilize from the power bar and holds the second thug,
// running in from afar, in a block of ice where it stands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoMaps.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class SkirmishTest : public gameprogram::GameProgramTest {
 protected:
  void SetUp() override {
    GameProgramTest::SetUp();
    Temp.Write("maps/town.lvl", DemoSkirmishMapBytes());  // a loose map comes before the archive's
    LogCombat();
  }
  // Where the "where" input of Frame found Guid.
  std::pair<int, int> PlaceAt(int Frame, const std::string& Guid) {
    const std::regex Line("Input: frame " + std::to_string(Frame) + ",[^\\n]*" + Guid + " at (-?\\d+),(-?\\d+)");
    std::smatch M;
    const std::string Text = LogText();
    if (!std::regex_search(Text, M, Line)) return {-99999, -99999};
    return {std::stoi(M[1]), std::stoi(M[2])};
  }
};

TEST_F(SkirmishTest, TamFightsTheThugAtThePlayerAndThePlayerHoldsTheOtherInIce) {
  const std::string Far = DemoSkirmishFarThug, Near = DemoSkirmishNearThug;
  // Immobilize is the fourth power of the bar: the key 4 arms it; then its use on the far thug.
  ASSERT_EQ(RunGame({"frames=420", "seed=7", "key=52@5", "script=12:castattackpower(" + Far + ")",
                     "at=13,where,player", "at=14,where," + Far, "at=300,where," + Far, "at=400,where," + Far}),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, HasSubstr("power used 10, powers on superimmobilize")) << "armed from the bar, one hold paid";
  EXPECT_EQ(PlaceAt(14, Far), PlaceAt(300, Far)) << "held where it stood";
  EXPECT_NE(PlaceAt(300, Far), PlaceAt(400, Far)) << "and after 300 frames free to come on";
  EXPECT_THAT(Text, HasSubstr("tam strikes at " + Near)) << "the companion engaged the attacker";
  EXPECT_THAT(Text, HasSubstr(Near + " strikes at player")) << "who came at the player";
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
}

}  // namespace
