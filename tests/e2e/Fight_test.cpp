// A fight in the whole game, headless: on the demo's arena the player strikes a hostile brawler
// standing within reach, click after click, until the brawler falls; the combat log tells each
// blow, and the last frame shows the body on the ground where the brawler stood.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoMaps.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class FightTest : public gameprogram::GameProgramTest {
 protected:
  void SetUp() override {
    GameProgramTest::SetUp();
    // The arena is the first map: a loose map file comes before the archive's copy.
    Temp.Write("maps/town.lvl", DemoArenaMapBytes());
    LogCombat();
  }
  // The pixels that differ between two shots inside a box around (X, Y).
  static int Changed(const TBitmap& A, const TBitmap& B, int32_t X, int32_t Y, int32_t HalfW, int32_t Top,
                     int32_t Bottom) {
    int N = 0;
    for (int32_t y = Y - Top; y < Y + Bottom; ++y)
      for (int32_t x = X - HalfW; x < X + HalfW; ++x) N += A.Pixel(x, y) != B.Pixel(x, y);
    return N;
  }
  static size_t Count(const std::string& Text, const std::string& What) { return gameprogram::CountOf(Text, What); }
};

TEST_F(FightTest, ThePlayerStrikesTheBrawlerUntilItFalls) {
  // The view opens centred on the player's feet; the brawler's body is above its own feet.
  const int32_t FootX = 400 + DemoArenaBrawlerOffset.X, FootY = 300 + DemoArenaBrawlerOffset.Y;
  const std::string Click = "click=" + std::to_string(FootX) + "," + std::to_string(FootY - 40);
  ASSERT_EQ(RunGame({"frames=40", "shot=" + Game + "before.bmp"}), 0);
  const std::string Quiet = LogText(), Mark = ", player at ";
  const size_t At = Quiet.rfind(Mark);
  ASSERT_NE(At, std::string::npos);
  const std::string PlayerAt = Quiet.substr(At, Quiet.find('\r', At) - At);
  ASSERT_EQ(RunGame({"frames=190", Click, "every=30", "clicks=4", "shot=" + Game + "after.bmp"}), 0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, HasSubstr(PlayerAt)) << "the player fought where it stood";
  EXPECT_EQ(Count(Text, "player strikes at brawler"), 4u) << Text;
  EXPECT_EQ(Count(Text, "player scored a hit"), 4u);
  for (const char* Drain : {"brawler HitDrain: 0", "brawler HitDrain: 8", "brawler HitDrain: 16", "brawler HitDrain: 24"})
    EXPECT_THAT(Text, HasSubstr(Drain));
  EXPECT_THAT(Text, HasSubstr("brawler Takes 8 points of Damage"));
  EXPECT_EQ(Count(Text, "brawler is knocked out"), 1u);
  EXPECT_LT(Text.find("brawler HitDrain: 24"), Text.find("brawler is knocked out"));
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  ExpectShutDownLines();

  TBitmap Before, After;
  Before.LoadFromFile(Game + "before.bmp");
  After.LoadFromFile(Game + "after.bmp");
  ASSERT_EQ(After.Width(), 800);
  // Where the brawler's head and chest stood upright, the picture changed: it lies on the ground.
  EXPECT_GT(Changed(Before, After, FootX, FootY, 10, 80, -40), 150);
}

// The brawler with a mind of its own: struck, it strikes back, so the player loses health too, and
// the fight ends as the rules of combat end it, with one of the two knocked out.
TEST_F(FightTest, TheBrawlerStrikesBackAndTheFightEndsByTheRules) {
  Temp.Write("maps/town.lvl", DemoArenaMapBytes(true));
  const int32_t FootX = 400 + DemoArenaBrawlerOffset.X, FootY = 300 + DemoArenaBrawlerOffset.Y;
  const std::string Click = "click=" + std::to_string(FootX) + "," + std::to_string(FootY - 40);
  ASSERT_EQ(RunGame({"frames=900", "seed=3", Click, "every=30", "clicks=25"}), 0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, HasSubstr("player strikes at brawler"));
  EXPECT_THAT(Text, HasSubstr("brawler strikes at player")) << Text;
  EXPECT_THAT(Text, ::testing::ContainsRegex("player Takes [1-9][0-9]* points of Damage"));
  const size_t Ends = Count(Text, "brawler is knocked out") + Count(Text, "player is knocked out");
  EXPECT_EQ(Ends, 1u) << Text;
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
}

}  // namespace
