// A conversation and what the play draws and does around it, in the whole game, headless: the
// window lies over the balloons and under the pop-up, a speaker's balloon under the response rows
// is greyed by the window's shade and leaves them readable, while the window is open the watch and
// map icons are gone and a click where they stood opens nothing (where the map stood the player
// thinks "I can't use that yet."), a press made before it opened drags nothing under it, and the
// pointer over a map exit shows neither the exit's cell nor its message; once the window closes
// the icons are back and open the street map.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Graphics.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoHud.h"
#include "tools/writers/DemoTalk.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using gameprogram::CountNear;

const TRect WatchCorner = Rect(10, 552, 58, 600), MapCorner = Rect(60, 552, 108, 600);
// The response rows' part of the lower panel, where their words stand.
const TRect Rows = Rect(205, 405, 595, 495);
// A white balloon seen through the panels' shade: half as bright.
constexpr TColor ShadedWhite = RGB(123, 125, 123);
// Red words seen through the panels' shade (the player's thought).
constexpr TColor ShadedRed = RGB(122, 0, 0);
// The power bar's tip under the pointer.
constexpr TColor TipYellow = RGB(255, 239, 0);
// The pop-up's words beside the pointer ("Click here to change maps").
constexpr TColor PopupWords = RGB(0, 255, 0);

class ConversationOverlaysTest : public gameprogram::GameProgramTest {
 protected:
  static std::string At(int Frame, const std::string& What) { return "at=" + std::to_string(Frame) + "," + What; }
  static std::string Row(int Frame, int R) { return At(Frame, "click,400," + std::to_string(410 + 24 * R + 12)); }
  std::string ShotAt(int Frame, const std::string& Name) const { return At(Frame, "shot," + Shot(Name)); }
  int IconPixels(const TBitmap& B, const TRect& Corner, TColor Face, TColor Flash) const {
    return CountNear(B, Corner, Face) + CountNear(B, Corner, Flash);
  }
  // The white pixels of Box with a pixel of Ground at most three to their left or right: words
  // standing on that ground.
  static int WordsOn(const TBitmap& B, const TRect& Box, TColor Ground) {
    int N = 0;
    for (int32_t Y = Box.Top; Y < Box.Bottom; ++Y)
      for (int32_t X = Box.Left; X < Box.Right; ++X) {
        if (CountNear(B, Rect(X, Y, X + 1, Y + 1), clWhite, 10) == 0) continue;
        N += CountNear(B, Rect(X - 3, Y, X - 1, Y + 1), Ground, 10) + CountNear(B, Rect(X + 2, Y, X + 4, Y + 1), Ground, 10) > 0;
      }
    return N;
  }
};

// The guard's conversation opens by script while the player stands below him on the screen.
std::vector<std::string> TalkBelowTheGuard(std::vector<std::string> More) {
  const std::string Guard = DemoGuardGuid;
  std::vector<std::string> Args = {"frames=300", "seed=1", "script=1:thug.takedamage(1000,0)",  // no fight on the way
                                   "at=2,clickon," + Guard + ",-190,290", "script=60:" + Guard + ".converse(guard.cnv)"};
  Args.insert(Args.end(), More.begin(), More.end());
  return Args;
}

// The player speaks there: the balloon reaches up into the response panel. Then the pointer rests
// on the power bar: the power's tip reaches left over the window's upper panel.
TEST_F(ConversationOverlaysTest, TheWindowLiesOverTheBalloonsAndUnderThePopUpAndItsRowsStayReadable) {
  ASSERT_EQ(RunGame(TalkBelowTheGuard({"script=150:player.say(Over here! The gate is this way and the road goes on.)",
                                       ShotAt(160, "talking"), At(165, "move,756,80"), ShotAt(200, "tip")})),
            0);
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
  const auto Talking = Picture("talking");
  ASSERT_EQ(Talking->Width(), 800);
  EXPECT_GT(CountNear(*Talking, Rect(100, 50, 200, 150), RGB(160, 30, 30), 10), 400) << "the guard's portrait";
  // The balloon is drawn first and whole: above the window it stays white, under the panel the
  // shade greys it, and the rows' white words stand out on that grey.
  EXPECT_GT(CountNear(*Talking, Rows, clWhite, 10), 300) << "the three rows";
  EXPECT_GT(CountNear(*Talking, Rows, ShadedWhite, 10), 3000) << "the balloon under the rows, greyed";
  EXPECT_GT(WordsOn(*Talking, Rows, ShadedWhite), 200) << "the rows' words over the balloon";
  EXPECT_GT(CountNear(*Talking, Rect(200, 340, 420, 393), clWhite, 4), 300) << "the balloon above the window";
  // "Super Strength" on its yellow ground, whole over the panel's shade and its frame.
  const auto Tip = Picture("tip");
  EXPECT_GT(CountNear(*Tip, Rect(708, 70, 760, 95), TipYellow), 300) << "the tip beside the bar";
  EXPECT_GT(CountNear(*Tip, Rect(660, 70, 708, 95), TipYellow), 300) << "the tip over the window";
}

// Clicks where the icons stood open nothing, and the one on the map's place is refused in the
// player's thought (under the response rows, greyed); after the farewell the map icon opens the
// street map.
TEST_F(ConversationOverlaysTest, TheIconsGoWhileTheWindowIsOpenAndComeBackAfterIt) {
  RunTimeLimit = 60;  // a screen opened by a click on a withheld icon would stop the frames for good
  ASSERT_EQ(RunGame(TalkBelowTheGuard({ShotAt(160, "talking"), At(165, "click,30,575"), At(170, "click,84,575"),
                                       ShotAt(180, "clicked"), Row(190, 2),  // "Farewell, Hero."
                                       ShotAt(230, "after"), At(240, "click,84,575"), "after=100,frame,240",
                                       "after=100,stopped", "after=300,shot," + Shot("streetmap"),
                                       "after=200,key,27"})),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  EXPECT_THAT(Text, HasSubstr("Run ended after 300 frames"));
  ExpectStampedInOrder({"Input: display written to " + Shot("talking"), "Input: display written to " + Shot("clicked"),
                        "Input: display written to " + Shot("after"), "Input: display written to " + Shot("streetmap")});
  // Withheld while the window is open, and the clicks where they stood opened nothing: the frames
  // went on under the same window.
  for (const char* Name : {"talking", "clicked"}) {
    const auto B = Picture(Name);
    EXPECT_LT(IconPixels(*B, WatchCorner, demohud::WatchFace, demohud::WatchFlash), 20) << Name;
    EXPECT_LT(IconPixels(*B, MapCorner, demohud::MapPaper, demohud::MapFlash), 20) << Name;
    EXPECT_GT(CountNear(*B, Rect(100, 50, 200, 150), RGB(160, 30, 30), 10), 400) << "the guard's portrait";
  }
  EXPECT_LT(CountNear(*Picture("talking"), Rows, ShadedRed, 10), 10);
  EXPECT_GT(CountNear(*Picture("clicked"), Rows, ShadedRed, 10), 40) << "\"I can't use that yet.\" in red";
  // Back after the farewell, and the map icon opens the street map again: its paper fills the screen.
  const auto After = Picture("after");
  EXPECT_GT(IconPixels(*After, WatchCorner, demohud::WatchFace, demohud::WatchFlash), 300);
  EXPECT_GT(IconPixels(*After, MapCorner, demohud::MapPaper, demohud::MapFlash), 300);
  EXPECT_GT(CountNear(*Picture("streetmap"), Rect(0, 0, 800, 600), RGB(200, 190, 160)), 250000);
}

// A press on the watch icon or the health meter made just before the window opens, and the pointer
// then moved with the button still held: with the window open nothing drags, and after the
// farewell both are where they were.
TEST_F(ConversationOverlaysTest, APressMadeBeforeTheWindowOpenedDragsNothingUnderIt) {
  struct TCase {
    const char* Part;
    TPoint Press;
    TRect Corner;
    TColor Colour;
  };
  const TCase Cases[] = {{"the watch", {30, 575}, WatchCorner, demohud::WatchFace},
                         // the demo places the meter at (752, 478); its hit column is red
                         {"the health meter", {776, 540}, Rect(780, 484, 791, 591), demohud::HitColumn}};
  // The bar and the icons write their places back to the settings: each run starts from the demo's.
  std::string Settings;
  ASSERT_TRUE(ReadFileBytes(Game + "zarn.ini", Settings));
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Part);
    ASSERT_TRUE(WriteFileAtomic(Game + "zarn.ini", Settings));
    const std::string Press = std::to_string(C.Press.X) + "," + std::to_string(C.Press.Y);
    ASSERT_EQ(RunGame(TalkBelowTheGuard({At(50, "hold," + Press), At(100, "drag,300,300"), At(110, "drag,400,300"),
                                         Row(190, 2), ShotAt(230, "after")})),
              0);
    EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
    EXPECT_GT(CountNear(*Picture("after"), C.Corner, C.Colour, 48), 300);
  }
}

// In the house the keeper holds the guard's conversation: the door's exit next to the player
// shows its pointer and message before, and nothing while the window is open.
TEST_F(ConversationOverlaysTest, NoMapExitIsShownWhileTheWindowIsOpen) {
  const std::string OverExitBefore = "376,276", OverExitDuring = "160,285";
  ASSERT_EQ(RunGame({"frames=200", "seed=1", "script=5:forceloadmap(house,default,housestart)",
                     At(60, "move," + OverExitBefore), At(70, "pointer"), ShotAt(71, "before"),
                     "script=100:keeper.converse(guard.cnv)", At(130, "pointer"), At(150, "move," + OverExitDuring),
                     At(160, "pointer"), ShotAt(161, "during")}),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  EXPECT_THAT(Text, HasSubstr("Input: frame 70, pointer cell 5, message \"Click here to change maps\""));
  // The window opened with the pointer on the exit (whose place on the screen then moved), and
  // the pointer was moved onto the exit again with the window open.
  EXPECT_THAT(Text, HasSubstr("Input: frame 130, pointer cell 0, message \"\""));
  EXPECT_THAT(Text, HasSubstr("Input: frame 160, pointer cell 0, message \"\""));
  EXPECT_GT(CountNear(*Picture("before"), Rect(376, 276, 576, 376), PopupWords, 40), 200);
  EXPECT_EQ(CountNear(*Picture("during"), Rect(0, 0, 800, 600), PopupWords, 40), 0);
}

}  // namespace
