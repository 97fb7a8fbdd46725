// The splash screen, the main menu, the loading box and the pop-up texts.
#include "screens/LoaderBox.h"
#include "screens/MainMenu.h"
#include "screens/Popup.h"
#include "screens/SplashScreen.h"

#include "platform/Messages.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using screenfixture::ScreenTest;

// Base for the splash, menu and loading box tests. It replaces the message clock with one that
// moves only in Wait, so timed behaviour is tested without real waiting.
class FrontEndTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The clock is set before a test opens its screen, so that timers started there count in test
    // time.
    SetMessageClock(&Clock);
    WriteFrontEndPictures();
  }
  void TearDown() override {
    // The clock is a member of this fixture, so the message code must let go of it before it is
    // destroyed.
    SetMessageClock(nullptr);
    ScreenTest::TearDown();
  }
  void Wait(uint64_t Ms) {
    // Moving the clock fires nothing by itself; timers that have come due run in ProcessMessages.
    Clock.Advance(Ms);
    ProcessMessages();
  }
  uint16_t PictureAt(const std::string& Name, int32_t X, int32_t Y) {
    return Px(MakeFrontEndPicture(Name)->Pixel(X, Y));
  }
  TTestClock Clock;
  int Closes = 0;
};

// ---- the main menu ----

class MainMenuTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    // Every caption is enabled, so that a miss in the tests comes from the place of the pointer
    // and not from the state of the entry.
    for (TMainMenuRect& C : Menu.Captions) C.Enabled = true;
    Menu.OnClose = [this](TObject*) { ++Closes; };
    Menu.Init();
  }
  // The menu acts on the press, so no release is sent.
  void Click(int32_t X, int32_t Y) { Menu.MouseDown(nullptr, TMouseButton::mbLeft, 0, X, Y, 0, 0); }
  TMainMenu Menu;
};

TEST_F(MainMenuTest, PointsOverTheCaptionsAndTheSubMenuFindTheirEntries) {
  // The points lie on both sides of the edges: x 337 and 462 are the first and last columns of a
  // caption, 336 and 463 miss. With the sub-menu open, (400, 420) finds nothing, though the new
  // game caption lies there.
  struct TCase { bool Sub; int32_t X, Y, Hover; } Cases[] = {
      {false, 337, 409, 1}, {false, 462, 438, 1}, {false, 463, 420, 0}, {false, 336, 420, 0}, {false, 400, 447, 2},
      {false, 400, 500, 3}, {false, 400, 530, 4}, {false, 400, 589, 5}, {false, 400, 590, 0}, {false, 300, 270, 0},
      {true, 251, 260, HoverCreate}, {true, 545, 296, HoverCreate}, {true, 400, 297, 0}, {true, 400, 307, 0},
      {true, 400, 308, HoverSelect}, {true, 400, 351, 0}, {true, 400, 420, 0}};
  for (const TCase& C : Cases) {
    Menu.ShowSubMenu = C.Sub;
    EXPECT_EQ(Menu.HoverAt(C.X, C.Y), C.Hover) << C.X << "," << C.Y << (C.Sub ? " with the sub-menu" : "");
  }
  // Hover numbers start at 1 and 0 means no entry, so Captions[1] is entry 2.
  Menu.Captions[1].Enabled = false;
  Menu.ShowSubMenu = false;
  EXPECT_EQ(Menu.HoverAt(400, 450), 0);
}

TEST_F(MainMenuTest, ClicksGiveTheirResultsAndTheNewGameCaptionOpensTheSubMenu) {
  struct TCase { int32_t Y; int32_t Result; } Cases[] = {{450, 8}, {490, 7}, {530, 6}, {570, 3}};
  for (const TCase& C : Cases) {
    Closes = 0;
    Menu.MenuResult = 0;
    Click(400, C.Y);
    EXPECT_EQ(Closes, 1) << C.Y;
    EXPECT_EQ(Menu.MenuResult, C.Result) << C.Y;
  }
  Closes = 0;
  Click(400, 420);
  EXPECT_TRUE(Menu.ShowSubMenu);
  EXPECT_EQ(Closes, 0);
  Click(400, 450);  // load game, under the sub-menu: nothing
  Click(400, 300);  // the band between the entries: nothing
  Click(100, 100);  // outside the box: nothing, the sub-menu stays
  EXPECT_EQ(Closes, 0);
  EXPECT_TRUE(Menu.ShowSubMenu);
  Click(400, 270);
  EXPECT_EQ(Menu.MenuResult, MenuResultCreate);
  EXPECT_FALSE(Menu.ShowSubMenu);
  // Choosing an entry has hidden the sub-menu, so it must be opened again before the second
  // choice.
  Click(400, 420);
  Click(400, 330);
  EXPECT_EQ(Menu.MenuResult, MenuResultSelect);
  EXPECT_EQ(Closes, 2);
}

TEST_F(MainMenuTest, EscapeFirstHidesTheSubMenuThenQuitsAndAltIsIgnored) {
  Click(400, 420);
  uint16_t Key = VK_ESCAPE;
  Menu.KeyDown(nullptr, Key, ssAlt);
  EXPECT_TRUE(Menu.ShowSubMenu);
  // The code is set again before each call, so the test doesn't depend on what the handler left in
  // the variable.
  Key = VK_ESCAPE;
  Menu.KeyDown(nullptr, Key, 0);
  EXPECT_FALSE(Menu.ShowSubMenu);
  EXPECT_EQ(Closes, 0);
  Key = VK_ESCAPE;
  Menu.KeyDown(nullptr, Key, 0);
  EXPECT_EQ(Closes, 1);
  EXPECT_EQ(Menu.MenuResult, MenuResultQuit);
}

TEST_F(MainMenuTest, TheCoverShowsAndTheCaptionUnderThePointerLightsUp) {
  const char* const Cover = "interface\\QuelvaneCover2.bmp";
  EXPECT_EQ(Shown(20, 20), PictureAt(Cover, 20, 20));
  EXPECT_EQ(Shown(340, 412), PictureAt(Cover, 340, 412));
  Menu.MouseMove(nullptr, 0, 400, 450, 0, 0);
  EXPECT_EQ(Menu.HoverIndex, 2);
  // The caption's corner is at (337, 447), so screen pixel (340, 450) is picture pixel (3, 3).
  EXPECT_EQ(Shown(340, 450), PictureAt("interface\\LoadGameRollOver.bmp", 3, 3));
  Menu.MouseMove(nullptr, 0, 10, 10, 0, 0);
  EXPECT_EQ(Shown(340, 450), PictureAt(Cover, 340, 450));
  Click(400, 420);
  EXPECT_EQ(Shown(240, 260), PictureAt("interface\\select.bmp", 10, 10));
  Menu.MouseMove(nullptr, 0, 400, 330, 0, 0);
  EXPECT_EQ(Shown(262, 328), PictureAt("interface\\select_d.bmp", 3, 3));
}

TEST_F(MainMenuTest, AMissingCaptionPictureLeavesAnEntryThatCannotBeHit) {
  // SetUp has already opened the menu with all its pictures, so it is closed and opened again to
  // notice the missing one.
  Menu.Release();
  DeleteFile(Art.File("interface/ExitRollover.bmp"));
  Menu.Init();
  // The entry takes its size from its picture. Without one it has no width, so no point can lie in
  // it, even though it is enabled.
  EXPECT_EQ(Menu.Captions[4].Rect.Width(), 0);
  EXPECT_EQ(Menu.HoverAt(340, 565), 0);
  Click(340, 565);
  EXPECT_EQ(Closes, 0);
}

// ---- the splash ----

class SplashTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    Splash.OnClose = [this](TObject*) {
      ++Closes;
      // The screen is released from inside its own close callback, so it must not rely on its
      // pictures after the call.
      Splash.Release();
    };
  }
  bool ShowsFirst() { return Shown(400, 200) == PictureAt("interface\\Splash1.bmp", 400, 200); }
  bool ShowsSecond() { return Shown(400, 200) == PictureAt("interface\\Splash.bmp", 400, 200); }
  TSplashScreen Splash;
};

TEST_F(SplashTest, WithoutInputEachPictureShowsTenSeconds) {
  Splash.Init();
  EXPECT_TRUE(ShowsFirst());
  // One millisecond before the ten seconds are up nothing may change; the next one brings the
  // change.
  Wait(9999);
  EXPECT_TRUE(ShowsFirst());
  Wait(1);
  EXPECT_TRUE(ShowsSecond());
  Wait(10000);
  EXPECT_EQ(Closes, 1);
  EXPECT_FALSE(Splash.Active);
}

TEST_F(SplashTest, AKeyAdvancesAndTheTimerKeepsItsRhythm) {
  Splash.Init();
  Wait(3000);
  uint16_t Key = 'A';
  Splash.KeyDown(nullptr, Key, 0);
  EXPECT_TRUE(ShowsSecond());
  EXPECT_EQ(Closes, 0);
  // The key came at 3 s and doesn't restart the timer. The next tick is still at 10 s, so the
  // second picture shows for 7 seconds.
  Wait(7000);  // the tick at 10 s
  EXPECT_EQ(Closes, 1);
}

TEST_F(SplashTest, MissingPicturesAreSkippedAndNoneClosesWithoutAFlip) {
  DeleteFile(Art.File("interface/Splash1.bmp"));
  Splash.Init();
  EXPECT_TRUE(ShowsSecond());
  Splash.Release();
  DeleteFile(Art.File("interface/Splash.bmp"));
  const uint64_t Presented = Headless->PresentCount();
  Splash.Init();
  // With no picture at all the screen closes within Init, before time passes, and the present
  // count shows that no empty frame was put up.
  EXPECT_EQ(Closes, 1);
  EXPECT_EQ(Headless->PresentCount(), Presented);
}

// ---- the loading box ----

TEST_F(FrontEndTest, TheLoadingBarGrowsInStepsOfMoreThanTwoPixels) {
  TLoaderBox Box;
  Box.PictureName = "loading.bmp";
  Box.Init();
  EXPECT_EQ(Front(400, 100), PictureAt("transition\\loading.bmp", 400, 100));
  EXPECT_EQ(Back(400, 100), Front(400, 100));  // both buffers hold the picture
  const uint16_t Yellow = Px(RGB(255, 255, 0));
  Box.BarMax = 200;
  Box.SetBar(1);
  // The expected ends match 799 * value / maximum, cut to a whole number: 799 * 1 / 200 gives 3
  // and 799 * 2 / 200 gives 7. The bar fills the columns before its end, so column 2 is yellow and
  // column 3 is not.
  EXPECT_EQ(Box.LastBarX, 3);
  EXPECT_EQ(Front(2, 595), Yellow);
  EXPECT_NE(Front(3, 595), Yellow);
  Box.SetBar(2);
  EXPECT_EQ(Box.LastBarX, 7);
  Box.BarMax = 400;
  Box.SetBar(5);  // x = 9: not more than 2 past 7
  EXPECT_EQ(Box.LastBarX, 7);
  EXPECT_NE(Front(8, 595), Yellow);
  Box.BarMax = 200;
  Box.SetBar(200);
  EXPECT_EQ(Box.LastBarX, 799);
  EXPECT_EQ(Shown(798, 599), Yellow);  // shown at once, without a flip
  Box.SetBar(0);
  // The step rule holds back small growth only; a smaller value takes the bar back at once.
  EXPECT_EQ(Box.LastBarX, 0);
  Box.SetBar(5000);  // past the maximum: the bar stops at the edge
  EXPECT_EQ(Box.LastBarX, 800);
  Box.SetBar(0);
  Box.BarMax = 0;
  Box.SetBar(10);  // no maximum: nothing drawn, nothing divided
  EXPECT_EQ(Box.LastBarX, 0);
  Box.Release();
  EXPECT_EQ(Box.PictureSurface, nullptr);
}

TEST_F(FrontEndTest, AMissingTransitionPictureFallsBackToTheInterfaceFolder) {
  // The picture is written only to the interface folder, so finding it proves the second lookup.
  WritePicture("interface/elsewhere.bmp", *Solid(800, 600, RGB(10, 200, 30)));
  TLoaderBox Box;
  Box.PictureName = "elsewhere.bmp";
  Box.Init();
  EXPECT_EQ(Front(300, 300), Px(RGB(10, 200, 30)));
}

// ---- the pop-up ----

TEST(Popup, NamesAreProperCasedAndBoxesStayOnTheDisplay) {
  // A capital follows a space or a bracket but not an apostrophe, and the other letters become
  // small.
  EXPECT_EQ(TPopup::ProperCase("DR. JOHN SMITH"), "Dr. John Smith");
  EXPECT_EQ(TPopup::ProperCase("o'neil (the THUG)"), "O'neil (The Thug)");
  EXPECT_EQ(TPopup::ProperCase(""), "");
  // The box goes 20 right of and 30 below the given point, then is kept within 0 to 700 and 0 to
  // 550. So (100, 100) gives (120, 130), (680, 520) lands exactly on the limit, and (-30, -40)
  // gives (-10, -10), which becomes (0, 0).
  struct TCase { int32_t X, Y; TPoint Box; } Cases[] = {
      {790, 590, {700, 550}}, {100, 100, {120, 130}}, {-30, -40, {0, 0}}, {680, 520, {700, 550}}};
  for (const TCase& C : Cases) EXPECT_EQ(TPopup::BoxPlace(C.X, C.Y), C.Box) << C.X << "," << C.Y;
}

}  // namespace
