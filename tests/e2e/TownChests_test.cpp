// The town's chests as a player meets them, headless: the hero opens the chest by the crates and
// says it is empty; Tam, who has followed him, stands clear of the strongbox beside it, so that a
// click on the strongbox opens it and hands him the house key, and he says "The house key!".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "tests/e2e/BalloonWords.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoItems.h"
#include "tools/writers/DemoTalk.h"

namespace {

using gameprogram::CountNear;
using ::testing::HasSubstr;
using ::testing::Not;

class TownChestsTest : public gameprogram::GameProgramTest {
 protected:
  // Where the "where" input of frame 140 saw the object Guid.
  TPoint PlaceAt140(const std::string& Guid) {
    const std::string Text = LogText(), Head = ", " + Guid + " at ";
    const size_t Line = Text.find("Input: frame 140,"), At = Text.find(Head, Line);
    TPoint P{-1, -1};
    if (Line != std::string::npos && At != std::string::npos) std::sscanf(Text.c_str() + At + Head.size(), "%d,%d", &P.X, &P.Y);
    return P;
  }
};

TEST_F(TownChestsTest, TheEmptyChestSaysSoAndTheStrongboxBesideItHandsOverTheKey) {
  ASSERT_EQ(RunGame({"frames=330", "at=10,clickon,cratechest", "at=140,shot," + Shot("empty"), "at=140,where,tam",
                     std::string("at=140,where,") + DemoKeyBox, std::string("at=150,clickon,") + DemoKeyBox,
                     "at=240,shot," + Shot("key"), "script=320:savegame(found)"}),
            0);
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
  // "Empty." in a balloon above the hero (the view is centred on his feet).
  EXPECT_GT(CountNear(*Picture("empty"), Rect(340, 130, 500, 235), clWhite, 4), 1500);
  // Tam's body (20 pixels to either side of her feet, 90 up) covers nothing of the strongbox's
  // picture (20 to either side of its foot, 24 up and 10 down).
  const TPoint Tam = PlaceAt140("tam"), Box = PlaceAt140(DemoKeyBox);
  ASSERT_GT(Tam.X, 0) << LogText();
  ASSERT_GT(Box.X, 0);
  const bool Apart = Tam.X + 20 <= Box.X - 20 || Tam.X - 20 >= Box.X + 20 || Tam.Y <= Box.Y - 24 || Tam.Y - 90 >= Box.Y + 10;
  EXPECT_TRUE(Apart) << "Tam at " << Tam.X << "," << Tam.Y << " in front of the strongbox at " << Box.X << "," << Box.Y;
  const TMemIniFile Save(Game + "savegames/found/game.idx");
  EXPECT_THAT(Save.ReadString("player", "inventory.listofitems", ""), HasSubstr(DemoHouseKey));
  // His words on the key, as they are written.
  std::string Words;
  for (const TSayTextSection& S : DemoSayTexts())
    if (S.Name == DemoHeroHouseKeyLine) Words = S.Default;
  EXPECT_EQ(Words, "The house key!");
  EXPECT_TRUE(gameprogram::Shows(*Picture("key"), *gameprogram::BalloonWords(Words))) << "the hero's words on the key";
}

}  // namespace
