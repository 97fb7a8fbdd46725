// The party in the whole game, headless and silent: Tam joins the player as the town loads, keeps
// up when the player walks away, goes with the party into the house, and takes the control there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct TEndOfRun {
  bool Found = false;
  int X = 0, Y = 0;          // the player
  int TamX = 0, TamY = 0;    // the companion
  std::string Focus;         // "" while the player has it
};

class PartyTest : public gameprogram::GameProgramTest {
 protected:
  // The end-of-run lines: "Run ended after N frames, player at X,Y", "Party: tam at X,Y[, focus on G]".
  TEndOfRun EndOfRun() {
    static const std::regex Line(
        R"(Run ended after \d+ frames, player at (-?\d+),(-?\d+)\r?\n[^\n]*Party: tam at (-?\d+),(-?\d+)(, focus on (\w+))?)");
    std::smatch M;
    const std::string Text = LogText();
    TEndOfRun R;
    if (!std::regex_search(Text, M, Line)) return R;
    R.Found = true;
    R.X = std::stoi(M[1]);
    R.Y = std::stoi(M[2]);
    R.TamX = std::stoi(M[3]);
    R.TamY = std::stoi(M[4]);
    R.Focus = M[6];
    return R;
  }
  // Close together as the party stands: within the follow distance (vertical counted twice).
  static bool Together(const TEndOfRun& R) {
    const int Dx = R.TamX - R.X, Dy = 2 * (R.TamY - R.Y);
    return Dx * Dx + Dy * Dy <= 200 * 200;
  }
};

TEST_F(PartyTest, TamJoinsAsTheTownLoadsAndKeepsUpWithThePlayer) {
  ASSERT_EQ(RunGame({"frames=20"}), 0);
  const TEndOfRun Start = EndOfRun();
  ASSERT_TRUE(Start.Found) << LogText();
  EXPECT_TRUE(Together(Start));

  ASSERT_EQ(RunGame({"frames=300", "click=650,300"}), 0);
  const TEndOfRun Walked = EndOfRun();
  ASSERT_TRUE(Walked.Found) << LogText();
  EXPECT_GT(Walked.X - Start.X, 150) << "the player walked away to the east";
  EXPECT_GT(Walked.TamX - Start.TamX, 150) << "and Tam followed";
  EXPECT_TRUE(Together(Walked));
  EXPECT_EQ(Walked.Focus, "");
  EXPECT_THAT(LogText(), Not(HasSubstr("WARNING")));
}

TEST_F(PartyTest, ThePartyGoesIntoTheHouseTogetherAndTamTakesTheControl) {
  // The door's own request, as a script makes it: the house, arriving at its start corners.
  ASSERT_EQ(RunGame({"frames=400", "script=60:forceloadmap(house,default,housestart)", "focus=300:tam"}), 0);
  ExpectStampedInOrder({"Map File=town.lvl", "Start level", "Map File=house.lvl", "Start level",
                        "Change focus to tam"});
  const TEndOfRun End = EndOfRun();
  ASSERT_TRUE(End.Found) << LogText();
  EXPECT_TRUE(Together(End)) << "both stand on the house's start corners";
  EXPECT_EQ(End.Focus, "tam");
  EXPECT_THAT(LogText(), Not(HasSubstr("Starting point not found")));
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
}

// A quick save in the house and a quick load give the party back as it was: Tam on the house's
// map beside the player, in the party, following.
TEST_F(PartyTest, AQuickSaveInTheHouseAndAQuickLoadKeepTheCompanion) {
  ASSERT_EQ(RunGame({"frames=420", "script=60:forceloadmap(house,default,housestart)", "key=113@200", "key=114@240",
                     "at=300,click,300,330"}),
            0);
  ExpectStampedInOrder({"Map File=house.lvl", "Start level", "Map File=house.lvl", "Load complete"});
  const TEndOfRun End = EndOfRun();
  ASSERT_TRUE(End.Found) << LogText();
  EXPECT_TRUE(Together(End)) << "Tam followed the player after the load";
  const TMemIniFile Quick(Game + "savegames/quicksave/game.idx");
  EXPECT_EQ(Quick.ReadString("Party", "0", ""), "tam");
  EXPECT_EQ(Quick.ReadString("Party tam", "AIMode", ""), "Party");
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
}

}  // namespace
