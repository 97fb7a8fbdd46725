// The list pages: the load page's rows, slider and choice, and the picture viewer's stepping and
// scrolling.
#include "screens/wristlink/AllScrollWLScreen.h"
#include "screens/wristlink/VScrollWLScreen.h"
#include "platform/Graphics.h"
#include "tests/screens/wristlink/WristLinkFixture.h"
#include "tools/writers/BmpWriter.h"

namespace {

using wristlinktest::WristLinkTest;

class LoadPageTest : public WristLinkTest {
 public:
  TLoadGameWLScreen* Page = nullptr;
  // Create the saves before calling this: the page lists what is in the folder when it opens. Row
  // 4 of the main page is the one that leads here.
  void OpenPage() {
    Open();
    ClickRow(4);
    Page = ChildAs<TLoadGameWLScreen>();
    ASSERT_NE(Page, nullptr);
  }
};

TEST_F(LoadPageTest, TwentySavesScrollByOneWhenTheSelectionLeavesTheVisibleRows) {
  // Eleven rows are visible. Ten presses of Down reach index 10, still on the first screen, and
  // the next selects 11 and moves the top row to 1. The knob then stands one step of 30 below the
  // track's start, at 134 + 30 = 164.
  for (int I = 10; I < 30; ++I) MakeSave("game" + std::to_string(I));
  OpenPage();
  EXPECT_EQ(Page->Scroller.SliderStep, 30);
  Key(VK_UP);
  EXPECT_EQ(Page->Scroller.SelectedIndex, 0);
  for (int I = 0; I < 10; ++I) Key(VK_DOWN);
  EXPECT_EQ(Page->Scroller.TopIndex, 0);
  Key(VK_DOWN);
  EXPECT_EQ(Page->Scroller.SelectedIndex, 11);
  EXPECT_EQ(Page->Scroller.TopIndex, 1);
  EXPECT_EQ(Page->Scroller.SliderY, 164);
  // Twelve more presses from 11 would reach 23, so this runs past the end of the list and checks
  // that the selection stops at 19.
  for (int I = 0; I < 12; ++I) Key(VK_DOWN);
  EXPECT_EQ(Page->Scroller.SelectedIndex, 19) << "the last stays";
  Click(376, 400);  // the knob put at the track's end: (396 - 134 - 1) div 30
  EXPECT_EQ(Page->Scroller.TopIndex, 8);
}

TEST_F(LoadPageTest, ReturnReportsTheChosenGameThroughTheMainPage) {
  MakeSave("alpha");
  Folder.Write("savegames/beta/game.idx",
               "[Player]\r\ncharactername=Zara\r\ndifficultylvl=2\r\n\r\n[MapInfo]\r\nName=maps\\town.lvl\r\n\r\n");
  OpenPage();
  // "alpha" sorts before "beta", so the second row is beta. Its details are read from game.idx,
  // but the name reported on Return is the save's folder, not the character in it.
  Click(250, 150 + 24);  // the second row
  EXPECT_EQ(Page->Scroller.SelectedIndex, 1);
  EXPECT_EQ(Page->CharacterName, "Zara");
  EXPECT_EQ(Page->Difficulty, 2);
  EXPECT_EQ(Page->MapName, "maps\\town.lvl");
  Key(VK_RETURN);
  EXPECT_FALSE(Main().Active);
  EXPECT_EQ(Main().ExitCode, WLLoadGame);
  EXPECT_EQ(Main().SelectedGame, "beta");
}

// A save's values are shown as the game wrote them and loads them: a name in quotes keeps them.
TEST_F(LoadPageTest, TheDetailsAreTheSavesValuesAsWritten) {
  // Both kinds of quotes are tried because the Windows profile functions strip a matching pair of
  // either from a value, which would change the names shown here.
  Folder.Write("savegames/beta/game.idx", "[Player]\r\ncharactername='Ace'\r\n\r\n[MapInfo]\r\nName=\"town.lvl\"\r\n\r\n");
  OpenPage();
  EXPECT_EQ(Page->CharacterName, "'Ace'");
  EXPECT_EQ(Page->MapName, "\"town.lvl\"");
}

TEST_F(LoadPageTest, AnEmptyFolderOffersNothingToLoadAndEscapeGoesBack) {
  OpenPage();
  EXPECT_EQ(int(Page->Items.size()), 0);
  EXPECT_EQ(Page->Scroller.SliderStep, 0);
  // With no rows there is no valid selection, so Return, the Load button and Down must each leave
  // the page open and not index into the empty list.
  Key(VK_RETURN);
  Click(260, 430);  // the Load button
  Key(VK_DOWN);
  EXPECT_EQ(Child(), Page);
  Key(VK_ESCAPE);
  EXPECT_EQ(Child(), nullptr);
  EXPECT_TRUE(Main().Active);
}

class ViewerTest : public WristLinkTest {
 public:
  TAllScrollWLScreen* Viewer = nullptr;
  // Any page other than waMessages fills the biographies, so pass waMessages or waVillainBios. The
  // names go in before Open, because the viewer picks its starting picture from the list as it
  // opens.
  void OpenOn(uint8_t Page, const std::vector<std::string>& Names) {
    TStringList* List = Page == waMessages ? &State->Messages : &State->VillainBios;
    for (const std::string& N : Names) List->Add(N);
    Open(Page);
    Viewer = ChildAs<TAllScrollWLScreen>();
    ASSERT_NE(Viewer, nullptr);
  }
  void Left() { Click(300, 510); }
  void Right() { Click(495, 510); }
  void Down() { Click(400, 550); }
  void Up() { Click(400, 480); }
};

TEST_F(ViewerTest, ItOpensOnTheNewestAndStepsBackAndForthWithinTheList) {
  OpenOn(waMessages, {"welcome.bmp", "tipoff.bmp", "gazette.bmp"});
  EXPECT_EQ(Viewer->CurrentIndex, 2);
  EXPECT_EQ(Viewer->PictureY, 25);
  // Stepping left from index 2 gives 1, then 0, and the third click stays at 0 without wrapping
  // round to the newest.
  const std::vector<int32_t> Expected = {1, 0, 0};
  for (int32_t E : Expected) {
    Left();
    EXPECT_EQ(Viewer->CurrentIndex, E);
  }
  Right();
  EXPECT_EQ(Viewer->CurrentIndex, 1);
  EXPECT_EQ(Viewer->PictureY, 25);
}

TEST_F(ViewerTest, ATallPictureScrollsByFiftyBetweenItsEndsAndAShortOneStays) {
  TBitmap Tall(420, 800);
  Tall.Canvas()->Brush.Color = RGB(40, 14, 18);
  Tall.Canvas()->FillRect(TRect{0, 0, 420, 800});
  WriteBmpFile(Folder.File("watch/tall.bmp"), Tall);
  OpenOn(waVillainBios, {"welcome.bmp", "tall.bmp"});
  ASSERT_EQ(Viewer->PictureHeight, 800);
  std::vector<int32_t> Tops;
  for (int I = 0; I < 9; ++I) {
    Down();
    Tops.push_back(Viewer->PictureY);
  }
  // Each click moves the picture 50 pixels up from its start at 25. The ninth would give -375, but
  // it stops at -335, where the lower end of the 800 pixel picture stands at y 465.
  EXPECT_EQ(Tops, (std::vector<int32_t>{-25, -75, -125, -175, -225, -275, -325, -335, -335}));
  EXPECT_EQ(Viewer->DrawY, 0) << "rows above the display are cut from the picture";
  EXPECT_EQ(Viewer->SourceRect.Top, 335);
  bool Handled = false;
  Viewer->MouseWheel(nullptr, 0, 120, TPoint{100, 100}, Handled);  // outside the picture's area
  EXPECT_EQ(Viewer->PictureY, -335);
  Viewer->MouseWheel(nullptr, 0, 120, TPoint{300, 300}, Handled);
  EXPECT_EQ(Viewer->PictureY, -285);
  // From -285 six clicks reach 15 and the seventh would give 65, so it stops at 25, and the eighth
  // changes nothing.
  for (int I = 0; I < 8; ++I) Up();
  EXPECT_EQ(Viewer->PictureY, 25);
  Left();
  for (int I = 0; I < 3; ++I) Down();
  EXPECT_EQ(Viewer->PictureY, 25) << "a picture shorter than the face";
}

TEST_F(ViewerTest, ANameLeavingThePicturesFolderIsRefusedAndThePageStaysUsable) {
  // The file does exist one level above the pictures, so it is not simply missing. Its two bytes
  // are no picture either, so the logged line is what shows that the name itself was refused.
  Folder.Write("secret.bmp", "BM");
  OpenOn(waMessages, {"..\\secret.bmp"});
  EXPECT_EQ(Viewer->PictureHeight, 0);
  EXPECT_NE(Capture.Text().find("refused the picture name"), std::string::npos);
  Key(VK_ESCAPE);
  EXPECT_EQ(Child(), nullptr);
}

}  // namespace
