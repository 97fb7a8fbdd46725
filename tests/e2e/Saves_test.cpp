// Saved games in the whole program, headless: the player walks, the quick-save key saves, the game
// moves to another map (which saves "AutoSave"), the quick-load key brings the saved game back,
// and the player stands where the save left it, on the saved map.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Profile.h"
#include "platform/SysUtils.h"
#include "tests/e2e/GameProgram.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class SavesTest : public gameprogram::GameProgramTest {
 protected:
  // Where the player stood when the run ended, from the log's last line about it.
  std::string PlayerAtTheEnd() {
    const std::string Text = LogText(), Mark = ", player at ";
    const size_t At = Text.rfind(Mark);
    if (At == std::string::npos) return "";
    return Text.substr(At + Mark.size(), Text.find('\r', At) - At - Mark.size());
  }
};

TEST_F(SavesTest, QuickSaveThenAnotherMapThenQuickLoadFindsTheWorldAsItWas) {
  // F2 saves while the player walks, the house is entered, F3 loads the town again.
  ASSERT_EQ(RunGame({"frames=220", "click=560,260", "key=113@30", "map=house.lvl@60", "key=114@150"}), 0);
  ExpectStampedInOrder({"Map File=town.lvl", "Start level", "Map File=house.lvl", "Saving \"Start of Level\"",
                        "Start level", "Map File=town.lvl", "Load complete"});
  EXPECT_THAT(LogText(), HasSubstr("Run ended after 220 frames, player at"));
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
  EXPECT_THAT(LogText(), Not(HasSubstr("Exception")));

  const TMemIniFile Quick(Game + "savegames/quicksave/game.idx");
  EXPECT_EQ(Quick.ReadString("MapInfo", "Name", ""), "town.lvl");
  EXPECT_EQ(Quick.ReadString("Maps", "0", ""), "town.dat");
  const std::string Saved = Quick.ReadString("Player", "position", "");
  ASSERT_FALSE(Saved.empty());
  // The walk was cut by the save: the loaded player stands where it was then.
  EXPECT_EQ(PlayerAtTheEnd(), Saved.substr(0, Saved.rfind(',')));
  EXPECT_TRUE(FileExists(Game + "savegames/quicksave/town.dat"));
  EXPECT_TRUE(FileExists(Game + "savegames/quicksave/image.bmp"));

  // The map change saved both maps' states, the house as the current map.
  const TMemIniFile Auto(Game + "savegames/AutoSave/game.idx");
  EXPECT_EQ(Auto.ReadString("MapInfo", "Name", ""), "house.lvl");
  EXPECT_EQ(Auto.ReadString("Maps", "0", ""), "town.dat");
  EXPECT_EQ(Auto.ReadString("Maps", "1", ""), "house.dat");
  EXPECT_TRUE(FileExists(Game + "savegames/AutoSave/house.dat"));
}

TEST_F(SavesTest, QuickLoadWithoutASaveLeavesTheGameGoing) {
  ASSERT_EQ(RunGame({"frames=60", "key=114@10"}), 0);
  EXPECT_THAT(LogText(), HasSubstr("Error LoadASaveGame: no game.idx in quicksave"));
  EXPECT_TRUE(HasStampedLine("Start level"));
  EXPECT_THAT(LogText(), HasSubstr("Run ended after 60 frames, player at"));
}

// The house key, taken from the town's strongbox, stays taken: after a trip to the house and back
// the box does not hold it again while the player carries it.
TEST_F(SavesTest, AnItemTakenFromAMapStaysTakenWhenTheMapIsEnteredAgain) {
  ASSERT_EQ(RunGame({"frames=420", "at=5,clickon,strongbox", "at=150,where,strongbox",
                     "script=160:forceloadmap(house,default,housestart)",
                     "script=230:forceloadmap(town,default,towngate)", "key=113@330"}),
            0);
  ExpectStampedInOrder({"Map File=town.lvl", "Map File=house.lvl", "Map File=town.lvl", "Start level"});
  const TMemIniFile Quick(Game + "savegames/quicksave/game.idx");
  EXPECT_EQ(Quick.ReadString("MapInfo", "Name", ""), "town.lvl");
  EXPECT_THAT(Quick.ReadString("Player", "inventory.listofitems", ""), HasSubstr("house key"));
  const TMemIniFile Town(Game + "savegames/quicksave/town.dat");
  EXPECT_THAT(Town.ReadString("strongbox", "inventory.listofitems", "?"), Not(HasSubstr("house key")))
      << "the town's box no longer holds the key";
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
}

// A save whose folder has lost the file of a map it lists loads with that map as it was never left;
// saved again, the map's empty state is written as an empty file, and that save loads as well: on
// to the map, which is then as its map file has it.
TEST_F(SavesTest, ASaveThatLostAMapFileLoadsAndItsNextSaveLoadsToo) {
  ASSERT_EQ(RunGame({"frames=200", "script=5:forceloadmap(house,default,housestart)",
                     "script=80:forceloadmap(town,default,towngate)", "key=113@150"}),
            0);
  const std::string Quick = Game + "savegames/quicksave/";
  ASSERT_EQ(TMemIniFile(Quick + "game.idx").ReadString("Maps", "1", ""), "house.dat");
  ASSERT_TRUE(DeleteFile(Quick + "house.dat"));

  ASSERT_EQ(RunGame({"frames=100", "key=114@10", "key=113@60"}), 0);
  EXPECT_EQ(gameprogram::CountOf(LogText(), "Error LoadASaveGame"), 0u);
  std::string House = "?";
  EXPECT_TRUE(ReadFileBytes(Quick + "house.dat", House));
  EXPECT_EQ(House, "") << "the empty state, saved again";

  ASSERT_EQ(RunGame({"frames=160", "key=114@10", "script=60:forceloadmap(house,default,housestart)"}), 0);
  EXPECT_EQ(gameprogram::CountOf(LogText(), "Error LoadASaveGame"), 0u);
  ExpectStampedInOrder({"Start level", "Map File=town.lvl", "Map File=house.lvl", "Start level"});
  EXPECT_THAT(LogText(), HasSubstr("Run ended after 160 frames, player at"));
}

}  // namespace
