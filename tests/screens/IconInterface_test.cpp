// The watch and map icons: their settings, the flashing and the mask, presses that become clicks
// or drags, and the pair's release that keeps them apart.
#include <gtest/gtest.h>

#include <vector>

#include "control/conversation/Conversation.h"
#include "platform/Profile.h"
#include "mapengine/EngineSeams.h"
#include "screens/ScreensLayer.h"
#include "screens/hud/Hud.h"
#include "tests/screens/HudFixture.h"

namespace {

// Icon tests share one click list that keeps tags in call order, so a check against Clicks proves
// both who was clicked and in which order.
class IconTest : public HudTest {
 protected:
  // Which cell the icon at (10, 552) shows: 0, 1, or -1 for neither.
  int32_t CellShown(const TBitmap& Picture) {
    // The sampled point lands at (24, 582) on the screen, so the answer holds just while the icon
    // stands at its default place.
    const int32_t X = 14, Y = 30;  // on the face, off the hands
    if (At(10 + X, 552 + Y) == As16(Picture.Pixel(X, Y))) return 0;
    // The cells lie side by side, 48 pixels wide, so the same point of the second cell is at x 62
    // in the picture. As16 rounds the picture's colour as the back buffer did; without it equal
    // pixels could differ.
    if (At(10 + X, 552 + Y) == As16(Picture.Pixel(48 + X, Y))) return 1;
    return -1;
  }
  // The settings are read while the icon is built, so a test that needs its own section calls
  // WriteIni before this.
  std::unique_ptr<TWatchIcon> Watch() {
    auto W = std::make_unique<TWatchIcon>(Ini());
    W->SetTag(6);
    W->OnClick = [this](uint8_t Tag) { Clicks.push_back(Tag); };
    return W;
  }
  std::vector<uint8_t> Clicks;
  std::unique_ptr<TBitmap> WatchPicture = MakeHudPicture("WatchIcon.bmp");
};

TEST_F(IconTest, WithoutASectionTheWatchSitsBottomLeftShownAndUsable) {
  auto W = Watch();
  EXPECT_EQ(W->Left, 10);
  // 552 is the screen height 600 less the icon's 48 rows.
  EXPECT_EQ(W->Top, 552);
  EXPECT_EQ(W->GetRight(), 58);
  EXPECT_EQ(W->GetBottom(), 600);
  EXPECT_TRUE(W->Visible && W->Enabled && W->Available && W->Vertical);
  EXPECT_FALSE(W->Broken);
  EXPECT_TRUE(W->IconSurface && W->MaskSurface);
}

TEST_F(IconTest, TheSectionPlacesTheIconAndItsPlaceIsWrittenBack) {
  WriteIni("[WatchIcon]\r\nleft=200\r\ntop=100\r\nvisible=0\r\nvertical=0\r\nbroken=1\r\n");
  {
    // The inner scope destroys the icon before the file is read back, so the checks below see what
    // is left once it is gone.
    auto W = Watch();
    EXPECT_EQ(W->Left, 200);
    EXPECT_EQ(W->Top, 100);
    EXPECT_FALSE(W->Visible);
    EXPECT_FALSE(W->Vertical);
    EXPECT_TRUE(W->Broken);
    W->SetLeft(790);  // kept on the screen
    W->SetTop(-5);
    // The setters clamp: 790 becomes 800 - 48 = 752, and -5 becomes 0.
    EXPECT_EQ(W->Left, 752);
    EXPECT_EQ(W->Top, 0);
  }
  EXPECT_EQ(ReadProfileString(Ini(), "WatchIcon", "left", ""), "752");
  EXPECT_EQ(ReadProfileString(Ini(), "WatchIcon", "top", ""), "0");
}

TEST_F(IconTest, ASectionThatIsNotANumberLeavesTheIconHiddenUntilTheGameOffersIt) {
  WriteIni("[MapIcon]\r\nleft=ten\r\n");
  TMapIcon M(Ini());
  EXPECT_NE(Logged().find("Zarn.ini [MapIcon] caused"), std::string::npos) << Logged();
  EXPECT_FALSE(M.Visible || M.Enabled || M.Available);
  // The bad number leaves the mask unloaded while the icon's own picture is there, and the place
  // stays at the defaults.
  EXPECT_FALSE(M.MaskSurface);
  EXPECT_TRUE(M.IconSurface);
  EXPECT_EQ(M.Left, 10);
  EXPECT_EQ(M.Top, 552);
  M.Display(Back);
  EXPECT_EQ(DrawnAnywhere(), 0);
  // The start-up shows it and a map load enables it and offers it: it works as any other.
  M.SetVisible(true);
  M.SetEnabled(true);
  M.SetAvailable(true);
  M.Display(Back);
  EXPECT_GT(DrawnIn(Rect(10, 552, 58, 600)), 0);
  M.SetEnabled(false);  // without its mask a disabled icon still draws, plain
  // No check follows because returning from this call is the test: a disabled icon normally uses
  // the mask surface, which is null here.
  M.Display(Back);
}

TEST_F(IconTest, AFlashingIconAlternatesItsCellsEveryTwentyFrames) {
  auto W = Watch();
  W->SetFlashing(true);
  std::vector<int32_t> Cells;
  for (int Frame = 0; Frame < 60; ++Frame) {
    W->Display(Back);
    Cells.push_back(CellShown(*WatchPicture));
  }
  // Frames 0 to 19 give cell 0, 20 to 39 cell 1 and 40 to 59 cell 0 again.
  for (int Frame = 0; Frame < 60; ++Frame) EXPECT_EQ(Cells[Frame], (Frame / 20) % 2) << Frame;
  // Frame 60 would be due to show cell 1 (60 / 20 = 3, odd), so a flash that kept running would
  // fail at once.
  W->SetFlashing(false);
  for (int Frame = 0; Frame < 40; ++Frame) {
    W->Display(Back);
    EXPECT_EQ(CellShown(*WatchPicture), 0);
  }
}

TEST_F(IconTest, ADisabledIconShowsItsFirstCellUnderTheMaskAndDoesNotBlink) {
  auto W = Watch();
  W->SetFlashing(true);
  W->SetEnabled(false);
  const std::unique_ptr<TBitmap> Mask = MakeHudPicture("mask.bmp");
  // 45 frames pass both points, 20 and 40, where a flashing icon would change its cell.
  for (int Frame = 0; Frame < 45; ++Frame) {
    W->Display(Back);
    EXPECT_EQ(W->BlinkCounter, 0);
  }
  EXPECT_EQ(At(10 + 14, 552 + 30), As16(Mask->Pixel(14, 30)));          // a mask pixel
  EXPECT_EQ(At(10 + 15, 552 + 30), As16(WatchPicture->Pixel(15, 30)));  // cell 0 between them
}

TEST_F(IconTest, HiddenOrWithheldIconsAreNotDrawnButStillTakeThePress) {
  auto W = Watch();
  W->SetAvailable(false);
  W->Display(Back);
  W->SetAvailable(true);
  W->SetVisible(false);
  W->Display(Back);
  // Nothing is cleared between the two draws, so this one count covers both: either flag alone
  // being false stops the drawing.
  EXPECT_EQ(DrawnAnywhere(), 0);
  EXPECT_TRUE(W->Clicked(TMouseButton::mbLeft, 0, 20, 560));
  W->MouseUp(TMouseButton::mbLeft, 0, 20, 560);
  EXPECT_TRUE(Clicks.empty()) << "a hidden icon is not clicked";
}

// Click and Drag are the expected results: Drag is checked after the move, Click after the
// release.
struct TPressCase {
  const char* Name;
  TPoint Press, Move, Release;
  bool Click, Drag;
};

TEST_F(IconTest, APressBecomesAClickOrADragByTheTenPixelThreshold) {
  const TPressCase Cases[] = {
      {"still", {20, 560}, {20, 560}, {20, 560}, true, false},
      {"ten across", {20, 560}, {30, 560}, {30, 560}, true, false},
      {"ten down", {20, 560}, {20, 570}, {20, 570}, true, false},
      {"eleven across", {20, 560}, {31, 560}, {31, 560}, false, true},
      {"eleven up", {20, 580}, {20, 569}, {20, 569}, false, true},
      {"the right edge is outside", {58, 560}, {58, 560}, {58, 560}, false, false},
      {"the bottom edge is outside", {20, 600}, {20, 600}, {20, 600}, false, false},
      {"released outside", {20, 560}, {20, 560}, {100, 560}, false, false},
      {"pressed on the map, released on the icon", {100, 400}, {100, 400}, {20, 560}, true, false},
  };
  for (const TPressCase& C : Cases) {
    // A new icon for each case keeps a press or drag flag from reaching the next one.
    auto W = Watch();
    Clicks.clear();
    const bool Taken = W->Clicked(TMouseButton::mbLeft, 0, C.Press.X, C.Press.Y);
    W->MouseMove(ssLeft, C.Move.X, C.Move.Y);
    // Checked before the release, which clears the flag.
    EXPECT_EQ(W->Dragging, C.Drag) << C.Name;
    W->MouseUp(TMouseButton::mbLeft, 0, C.Release.X, C.Release.Y);
    // A click depends on where the button is let go and on there being no drag, not on a press
    // taken earlier: the last case clicks without one.
    EXPECT_EQ(Clicks, C.Click ? std::vector<uint8_t>{6} : std::vector<uint8_t>{}) << C.Name;
    EXPECT_FALSE(W->Pressed || W->Dragging) << C.Name;
    // The icon covers x 10 to 57 and y 552 to 599, so presses at 58 or 600 are not taken. The
    // std::string operands make this compare the text, not the pointers.
    EXPECT_EQ(Taken, C.Name != std::string("pressed on the map, released on the icon") &&
                         C.Name != std::string("the right edge is outside") &&
                         C.Name != std::string("the bottom edge is outside"))
        << C.Name;
  }
}

TEST_F(IconTest, ADragKeepsTheIconsCentreUnderThePointerOnTheScreen) {
  auto W = Watch();
  EXPECT_FALSE(W->Clicked(TMouseButton::mbRight, 0, 20, 560));
  ASSERT_TRUE(W->Clicked(TMouseButton::mbLeft, 0, 20, 560));
  W->MouseMove(ssLeft, 40, 560);  // starts the drag
  W->MouseMove(ssLeft, 300, 200);
  // Half of the 48 pixels is taken off the pointer: 300 - 24 = 276 and 200 - 24 = 176.
  EXPECT_EQ(W->Left, 276);
  EXPECT_EQ(W->Top, 176);
  W->MouseMove(ssLeft, 790, 595);
  // 790 - 24 = 766 and 595 - 24 = 571 are held to 752 and 552, the last places where the whole
  // icon fits.
  EXPECT_EQ(W->Left, 752);
  EXPECT_EQ(W->Top, 552);
  W->MouseUp(TMouseButton::mbLeft, 0, 790, 595);
  // The release is over the icon, yet it ends a drag and so is no click.
  EXPECT_TRUE(Clicks.empty());
  W->MouseMove(ssLeft, 100, 100);  // no press: no move
  EXPECT_EQ(W->Left, 752);
}

TEST_F(IconTest, AnIconPlacedPastTheEdgeShowsItsPartOnTheScreen) {
  // Unlike the setters, reading the file does not clamp. At 780 there are 20 columns left before
  // the right edge, and at -30 there are 18 rows left below the top.
  WriteIni("[WatchIcon]\r\nleft=780\r\ntop=-30\r\n");
  auto W = Watch();
  W->Display(Back);
  EXPECT_GT(DrawnIn(Rect(780, 0, 800, 18)), 0);
  EXPECT_EQ(DrawnAnywhere(), DrawnIn(Rect(780, 0, 800, 18)));
}

class HudPairTest : public IconTest {
 protected:
  void SetUp() override {
    CreateIcons([this](uint8_t Tag) { Clicks.push_back(Tag); });
  }
  // TearDown runs before the HudTest destructor clears lpDD, so the icons go while the display is
  // still there. One test frees them itself, so a second FreeHud has to be harmless.
  void TearDown() override { FreeHud(); }
};

TEST_F(HudPairTest, IconsLetGoOverEachOtherStepAside) {
  EXPECT_EQ(WatchIcon->Tag, 6);
  EXPECT_EQ(MapIcon->Tag, 5);
  ASSERT_EQ(MapIcon->Left, 10);  // both at the default place
  EXPECT_TRUE(IconsClicked(TMouseButton::mbLeft, 0, 20, 560));
  HudMouseUp(TMouseButton::mbLeft, 0, 20, 560);
  EXPECT_EQ(Clicks, (std::vector<uint8_t>{6, 5})) << "a release over both clicks both";
  EXPECT_EQ(WatchIcon->Left, 0) << "24 to the left, kept on the screen";
  EXPECT_EQ(MapIcon->Left, 34);
  Clicks.clear();
  // Dragging the map onto the watch: the map steps aside to the right.
  ASSERT_TRUE(MapIcon->Clicked(TMouseButton::mbLeft, 0, 40, 560));
  HudMouseMove(ssLeft, 60, 560);
  // The first move, 20 across, passes the threshold. This one centres the map at left 6, over the
  // watch at 0.
  HudMouseMove(ssLeft, 30, 576);
  EXPECT_TRUE(HudDragging());
  HudMouseUp(TMouseButton::mbLeft, 0, 30, 576);
  EXPECT_EQ(Clicks, std::vector<uint8_t>{6}) << "any release over the shown watch clicks it";
  EXPECT_EQ(WatchIcon->Left, 0);
  // The map steps 24 right from 6 to 30, while the watch, sent left, is held at 0.
  EXPECT_EQ(MapIcon->Left, 30);
  EXPECT_FALSE(HudDragging());
}

TEST_F(HudPairTest, ShowInterfaceShowsAndHidesBothIcons) {
  ShowInterface(false);
  EXPECT_FALSE(WatchIcon->Visible || MapIcon->Visible);
  ShowInterface(true);
  EXPECT_TRUE(WatchIcon->Visible && MapIcon->Visible);
}

// A conversation withholds both icons: neither is drawn, yet a release over them is still their
// click (the actions they ask for refuse while the icons are withheld). At its end the map comes
// back, the watch only when it is enabled; the next map load gives both back whole.
TEST_F(HudPairTest, AConversationWithholdsTheIconsAndAMapLoadGivesThemBack) {
  ASSERT_TRUE(ConversationHost);
  ConversationHost->SetIconsAvailable(false);
  EXPECT_FALSE(WatchIcon->Available || MapIcon->Available);
  WatchIcon->Display(Back);
  MapIcon->Display(Back);
  EXPECT_EQ(DrawnAnywhere(), 0);
  IconsClicked(TMouseButton::mbLeft, 0, 20, 560);
  HudMouseUp(TMouseButton::mbLeft, 0, 20, 560);
  // Available stops only the drawing; it is Visible that decides whether a release counts as a
  // click.
  EXPECT_EQ(Clicks, (std::vector<uint8_t>{6, 5}));
  // Disabled before the icons are offered again, so that the watch and the map come back
  // differently.
  WatchIcon->SetEnabled(false);
  ConversationHost->SetIconsAvailable(true);
  EXPECT_TRUE(MapIcon->Available);
  EXPECT_FALSE(WatchIcon->Available);
  // With the map disabled too and the watch broken, GiveIconsBack has to reset each of the flags
  // checked below.
  MapIcon->SetEnabled(false);
  WatchIcon->SetBroken(true);
  GiveIconsBack();
  EXPECT_TRUE(WatchIcon->Available && WatchIcon->Enabled && !WatchIcon->Broken);
  EXPECT_TRUE(MapIcon->Available && MapIcon->Enabled);
  FreeHud();
  EXPECT_FALSE(ConversationHost);
}

// The view's flip reports a lost display: the screens layer's seam loads the pictures of the
// bars and the icons again.
TEST_F(HudPairTest, ALostDisplayGivesTheBarsAndTheIconsTheirPicturesAgain) {
  InstallScreensLayer();
  ASSERT_TRUE(ScreenSeam);
  CreateHealthBar();
  CreatePowerBar();
  // The mask may be absent even before the loss, so the test remembers whether it was loaded and
  // later expects the same state.
  const bool BarArt = ZarnInterface->Mask != nullptr;
  // Dropping the surfaces by hand plays the lost display; any that is set afterwards can only come
  // from RestoreSurfaces.
  WatchIcon->IconSurface.reset();
  WatchIcon->MaskSurface.reset();
  MapIcon->IconSurface.reset();
  HealthBar->MeterSurface.reset();
  ZarnInterface->Mask.reset();
  ScreenSeam->RestoreSurfaces();
  EXPECT_TRUE(WatchIcon->IconSurface && WatchIcon->MaskSurface && MapIcon->IconSurface);
  EXPECT_TRUE(HealthBar->MeterSurface);
  EXPECT_EQ(ZarnInterface->Mask != nullptr, BarArt);
  RemoveScreensLayer();
  EXPECT_FALSE(ScreenSeam);
}

}  // namespace
