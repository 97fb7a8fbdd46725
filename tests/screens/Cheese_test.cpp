// Hit words: where a word shows and for how long, the order in which they go, the mode icon and
// switching the mode, and words at the screen's edges.
#include <gtest/gtest.h>

#include "screens/hud/Cheese.h"
#include "tests/screens/HudFixture.h"

namespace {

// Base for the tests that drive a word display directly. Sheet and Mode are the tests' own copies
// of the two pictures, so a pixel drawn into the back buffer can be compared with the cell it
// should have come from.
class CheeseTest : public HudTest {
 protected:
  std::unique_ptr<TBitmap> Sheet = MakeHudPicture("cheese.bmp");
  std::unique_ptr<TBitmap> Mode = MakeHudPicture("smcheese.bmp");
  TCheese Cheese;
};

TEST_F(CheeseTest, AWordShowsItsCellCentredOnTheHitForTwentyFiveFrames) {
  Cheese.AddPow(3, 400, 300);
  ASSERT_EQ(Cheese.Words.size(), 1u);
  // A cell is 60 pixels square, so the hit at (400, 300) puts its corner 30 less each way, at
  // (370, 270). Kind 3 starts at 3 * 60 = 180 on the sheet.
  EXPECT_EQ(Cheese.Words[0].X, 370);
  EXPECT_EQ(Cheese.Words[0].Y, 270);
  EXPECT_EQ(Cheese.Words[0].SourceX, 180);
  for (int Frame = 0; Frame < 25; ++Frame) {
    Clear();
    Cheese.Display(Back);
    EXPECT_EQ(At(370 + 30, 270 + 30), As16(Sheet->Pixel(180 + 30, 30))) << Frame;
  }
  EXPECT_TRUE(Cheese.Words.empty());
  // The 26th frame must draw nothing, so the buffer is cleared first; otherwise the 25th frame's
  // pixels would still count.
  Clear();
  Cheese.Display(Back);
  EXPECT_EQ(DrawnIn(Rect(370, 270, 430, 330)), 0);
}

TEST_F(CheeseTest, WordsLeaveInTheOrderTheyCameAndManyAreAllKept) {
  for (int I = 0; I < 40; ++I) {
    Cheese.AddPow(2 + I % 5, 100 + 10 * I, 300);
    Cheese.Display(Back);  // one word a frame
  }
  ASSERT_EQ(Cheese.Words.size(), 24u) << "each is drawn on 25 frames and goes after the last";
  EXPECT_EQ(Cheese.Words.front().X, 100 + 10 * 16 - 30);
  EXPECT_EQ(Cheese.Words.front().FramesLeft, 1);
  EXPECT_EQ(Cheese.Words.back().FramesLeft, 24);
  for (int I = 0; I < 40; ++I) Cheese.AddPow(2, 400, 300);
  EXPECT_EQ(Cheese.Words.size(), 64u) << "more than 32 at once are all kept";
}

TEST_F(CheeseTest, TheModeIconShowsOnOrOffAndSwitchingOffTakesTheWordsAway) {
  Cheese.Display(Back);
  EXPECT_EQ(At(3 + 24, 3 + 24), As16(Mode->Pixel(24, 24)));
  Cheese.AddPow(2, 400, 300);
  Cheese.SetEnabled(false);
  EXPECT_TRUE(Cheese.Words.empty());
  Cheese.AddPow(2, 400, 300);
  EXPECT_TRUE(Cheese.Words.empty()) << "nothing is added while the mode is off";
  Clear();
  Cheese.Display(Back);
  // The mode picture holds two 48-pixel cells side by side, on at x 0 and off at x 48. Both are
  // drawn with their corner at (3, 3).
  EXPECT_EQ(At(3 + 24, 3 + 24), As16(Mode->Pixel(48 + 24, 24)));
  EXPECT_EQ(DrawnAnywhere(), DrawnIn(Rect(3, 3, 51, 51)));
}

TEST_F(CheeseTest, AWordAtTheEdgeShowsItsPartAndAKindWithoutACellNone) {
  Cheese.AddPow(4, 5, 598);   // bottom-left corner: mostly off the screen
  Cheese.AddPow(4, 790, 10);  // top-right
  Cheese.AddPow(7, 400, 300);   // past the sheet
  Cheese.AddPow(-1, 400, 300);
  EXPECT_EQ(Cheese.Words.size(), 2u);
  Cheese.Display(Back);
  // The hit at (5, 598) puts the corner at (-25, 568), so screen pixel (0, 599) shows cell pixel
  // (25, 31). The hit at (790, 10) gives (760, -20), so (799, 0) shows (39, 20).
  EXPECT_EQ(At(0, 599), As16(Sheet->Pixel(240 + 25, 31)));
  EXPECT_EQ(At(799, 0), As16(Sheet->Pixel(240 + 39, 20)));
  EXPECT_EQ(DrawnIn(Rect(300, 200, 500, 400)), 0);
}

TEST_F(CheeseTest, WithoutTheWordSheetNoWordIsAdded) {
  ASSERT_TRUE(DeleteFile(Folder.File("interface/cheese.bmp")));
  // A new object is needed, as the fixture's own was built while the sheet still existed.
  TCheese Bare;
  Bare.AddPow(2, 400, 300);
  EXPECT_TRUE(Bare.Words.empty());
  Bare.Display(Back);  // the mode icon alone
  EXPECT_EQ(DrawnAnywhere(), DrawnIn(Rect(3, 3, 51, 51)));
}

}  // namespace

#include "control/state/GlobalGameControl.h"
#include "objects/ObjectSeams.h"
#include "screens/hud/Hud.h"

namespace {

class CheeseSeamTest : public HudTest {
 protected:
  void SetUp() override { CreateCheese(); }
  void TearDown() override { FreeHud(); }
  static bool SavedMode(TGameControlObject& State, const std::string& Line) {
    TStringList Lines;
    State.SaveProperties(Lines);
    return Lines.IndexOf(Line) >= 0;
  }
};

TEST_F(CheeseSeamTest, HitsRaiseWordsAndTheSavedGameKeepsTheMode) {
  ASSERT_TRUE(HitWords);
  HitWords->AddPow(3, 400, 300);
  EXPECT_EQ(Cheese->Words.size(), 1u);
  TGameControlObject State;
  EXPECT_TRUE(SavedMode(State, "cheesemode=true"));
  TStringList Off;
  Off.Add("cheesemode=false");
  State.LoadProperties(Off);
  EXPECT_FALSE(Cheese->Enabled);
  EXPECT_TRUE(Cheese->Words.empty());
  EXPECT_TRUE(SavedMode(State, "cheesemode=false"));
  HitWords->AddPow(3, 400, 300);
  EXPECT_TRUE(Cheese->Words.empty());
  // TearDown calls this again, so freeing the HUD twice has to be harmless.
  FreeHud();
  EXPECT_FALSE(HitWords);
  EXPECT_FALSE(GameStateScreens);
}

}  // namespace
