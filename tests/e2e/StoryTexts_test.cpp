// The demo's story as its texts tell it, headless: the gate guard's quest ticks the first objective
// and sets the next, which the wrist-link's objectives page shows open and the one before ticked;
// the keeper tells where the Ember King hides in his cut scene, in a balloon of several lines, and
// his story ticks the guard's objective and sets the last. The hero says what he gains, from the
// guard's quest and the keeper's gift, and takes his leave of the guard with a plain farewell; and
// the strollers' sayings fit the square.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "tests/e2e/BalloonWords.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoTalk.h"
#include "tools/writers/DemoWristLink.h"

namespace {

using gameprogram::BalloonWords;
using gameprogram::CountNear;
using gameprogram::Shows;

class StoryTextsTest : public gameprogram::GameProgramTest {
 protected:
  std::string Missions(const std::string& Save) {
    return TMemIniFile(Game + "savegames/" + Save + "/game.idx").ReadString("mastgameobject", "missions", "");
  }
  // The tick of an objective met, in the box beside its text (the page's picture at (170, 25)).
  static int Ticks(const TBitmap& Shot) { return CountNear(Shot, Rect(186, 80, 236, 130), TColor(demowristlink::ObjectiveTick), 24); }
  // The demo's say text of that name, as it reads when its first entry holds or, without entries,
  // always.
  static std::string SayText(const std::string& Name) {
    for (const TSayTextSection& S : DemoSayTexts())
      if (S.Name == Name) return S.Entries.empty() ? S.Default : S.Entries.front().Text;
    return "";
  }
};

TEST_F(StoryTextsTest, ObjectivesAreTickedAsTheyAreMetAndTheKeeperTellsHisStory) {
  RunTimeLimit = 200;
  std::vector<std::string> Args = {"frames=360", std::string("at=10,clickon,") + DemoGuardGuid,
                                   "at=100,click,400,446",  // "Is there anything I can do?"
                                   "at=130,click,400,422",  // "Thank you!"
                                   "script=150:savegame(guard)", "at=160,key,87",
                                   // The watch stops the frames: its inputs come by the clock.
                                   "after=100,frame,160", "after=100,stopped", "after=600,click,300,185",  // objectives
                                   "after=600,shot," + Shot("objective"), "after=200,click,300,510",        // the one before
                                   "after=600,shot," + Shot("objectivebefore"), "after=300,key,27",
                                   "after=300,key,27",
                                   // The house: the keeper's story, saved before his offer stops the frames.
                                   "script=200:forceloadmap(house,default,housestart)",
                                   "script=230:keeper.causeevent(onactivate)", "at=275,shot," + Shot("keeper"),
                                   "script=345:savegame(keeper)"};
  ASSERT_EQ(RunGame(Args), 0);
  EXPECT_EQ(Missions("guard"), "watchcalldone,mission1");
  EXPECT_EQ(Missions("keeper"), "watchcalldone,mission1done,mission2");
  // The page opens on the newest, the guard's quest, still open; the one before it is ticked.
  EXPECT_LT(Ticks(*Picture("objective")), 20);
  EXPECT_GT(Ticks(*Picture("objectivebefore")), 150);
  // The keeper's balloon holds his story, several lines of it, between the cut scene's bars.
  EXPECT_GT(CountNear(*Picture("keeper"), Rect(0, 50, 800, 550), clWhite, 14), 12000);
}

// The guard's quest swears the hero in, gives him the key and the next objective, and the hero
// says so once the window has closed; the keeper's gift has him say what he got once the power
// offer is taken. The guard's greeting offers a farewell with no name in it: "Farewell." is all
// the third row holds.
TEST_F(StoryTextsTest, TheHeroSaysWhatHeGainsAndTakesAPlainLeave) {
  RunTimeLimit = 200;
  std::vector<std::string> Args = {"frames=600", std::string("at=10,clickon,") + DemoGuardGuid,
                                   "at=95,shot," + Shot("greet"),
                                   "at=100,click,400,446",  // "Is there anything I can do?"
                                   "at=130,click,400,422",  // "Thank you!"
                                   "at=170,shot," + Shot("deputy"),
                                   // The house: the keeper's story, his gift and the power offer.
                                   "script=200:forceloadmap(house,default,housestart)",
                                   "script=230:keeper.causeevent(onactivate)", "after=100,frame,240",
                                   "after=100,stopped", "after=300,key,13", "after=300,shot," + Shot("gift")};
  ASSERT_EQ(RunGame(Args), 0);
  EXPECT_THAT(LogText(), ::testing::Not(::testing::HasSubstr("Error")));
  // The title, the key and the objective (he has not met the keeper yet), then the gift.
  EXPECT_TRUE(Shows(*Picture("deputy"), *BalloonWords(SayText(DemoHeroDeputyLine))));
  EXPECT_TRUE(Shows(*Picture("gift"), *BalloonWords(SayText(DemoHeroGiftLine))));
  // The farewell row: white words of the response font on the window's shade, as wide as
  // "Farewell." (rows 24 pixels high from (210, 410)).
  TBitmap Measure(1, 1);
  TCanvas& Canvas = *Measure.Canvas();
  Canvas.Font.Name = "Comic Sans MS";
  Canvas.Font.Size = 8;
  const TRect Row = Rect(210, 410 + 2 * 24, 590, 410 + 3 * 24);
  int Right = -1;
  const auto Greet = Picture("greet");
  for (int32_t X = Row.Left; X < Row.Right; ++X)
    if (CountNear(*Greet, Rect(X, Row.Top, X + 1, Row.Bottom), clWhite, 24) > 0) Right = X;
  EXPECT_GT(Right, Row.Left) << "the farewell row";
  EXPECT_LE(Right - Row.Left, Canvas.TextWidth("Farewell.") + 2) << "words after \"Farewell.\"";
}

// What the townsfolk say as they stroll is true of the square, which has no fountain: the lines
// of every "randomsay" in the demo's maps, as the game folder holds them.
TEST_F(StoryTextsTest, TheStrollersSpeakOfNoFountain) {
  std::string Maps;
  ASSERT_TRUE(ReadFileBytes(Game + "game.ag", Maps));
  size_t Sayings = 0;
  for (size_t At = Maps.find("randomsay("); At != std::string::npos; At = Maps.find("randomsay(", At + 1), ++Sayings)
    EXPECT_THAT(Maps.substr(At, Maps.find(')', At) - At), ::testing::Not(::testing::HasSubstr("fountain")));
  EXPECT_GE(Sayings, 2u) << "the townsman's and the townswoman's";
}

// A script's own words reach the balloon lower-cased, so every word the maps' scripts have someone
// say or think comes from the say-text file ("[section]"), where it keeps its case.
TEST_F(StoryTextsTest, EverySayingInTheMapsScriptsComesFromTheSayTextsWithItsCase) {
  std::string Maps;
  ASSERT_TRUE(ReadFileBytes(Game + "game.ag", Maps));
  size_t Sayings = 0;
  for (const std::string Command : {"say(", "think("})
    for (size_t At = Maps.find(Command); At != std::string::npos; At = Maps.find(Command, At + 1)) {
      if (At > 0 && std::isalpha(static_cast<unsigned char>(Maps[At - 1]))) continue;  // randomsay(
      ++Sayings;
      const size_t Open = At + Command.size();
      EXPECT_EQ(Maps.substr(Open, 1), "[") << Maps.substr(At, Maps.find(')', At) - At + 1);
      const std::string Section = Maps.substr(Open + 1, Maps.find(']', Open) - Open - 1);
      EXPECT_FALSE(SayText(Section).empty()) << "no say text " << Section;
    }
  EXPECT_GE(Sayings, 5u) << "the strongbox's, Tam's, the moonstone's, the door guard's and the hero's at the end";
}

}  // namespace
