// The front end's load, options and credits screens and the picture screen, on a headless display
// with the demo's pictures and saved games written for each test.
#include <gmock/gmock.h>

#include "base/globalDeclare.h"
#include "control/Settings.h"
#include "platform/Profile.h"
#include "screens/frontend/CreditsScreen.h"
#include "screens/frontend/LoadGame.h"
#include "screens/frontend/OptionsScreen.h"
#include "screens/frontend/ShowGraphic.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using screenfixture::ScreenTest;
using ::testing::HasSubstr;

// Base for the front-end screens. It points the global GamePath at a temporary folder, so that
// saves and settings are read and written there, and puts the old path back before the base class
// tears down. Closes counts the OnClose calls of whichever screen a test opens.
class FrontEndScreensTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SavedGamePath = GamePath;
    // The slash is needed because file names are appended to GamePath as it stands, as in GamePath
    // + "zarn.ini".
    GamePath = Games.Path + "/";
    WriteScreenPictures();
  }
  void TearDown() override {
    GamePath = SavedGamePath;
    ScreenTest::TearDown();
  }
  // A save as the writer leaves it: every section ends with an empty line.
  void WriteSave(const std::string& Name, const std::string& Character, int32_t Difficulty, bool Whole = true) {
    std::string Text = "[MapInfo]\r\nName=maps\\town.lvl\r\nScene=night\r\n\r\n[player]\r\ncharactername=" + Character +
                       "\r\ngender=female\r\ndifficultylvl=" + std::to_string(Difficulty) + "\r\n\r\n";
    // Drops the last "\r\n", the empty line that ends the [player] section. Each key is still
    // there, so only the missing end marks the save as cut off.
    if (!Whole) Text.resize(Text.size() - 2);
    Games.Write("savegames/" + Name + "/game.idx", Text);
  }
  void WriteThumbnail(const std::string& Name, TColor C) {
    // At 225 by 162 the thumbnail fits on the display from its place at (448, 128).
    WriteBmpFile(Games.File("savegames/" + Name + "/image.bmp"), *Solid(225, 162, C));
  }
  uint16_t PictureAt(const std::string& Name, int32_t X, int32_t Y) { return Px(MakeScreenPicture(Name)->Pixel(X, Y)); }
  static void Key(TFullScreenInterface& S, uint16_t Code, TShiftState Shift = 0) { S.KeyDown(nullptr, Code, Shift); }
  static void Press(TFullScreenInterface& S, int32_t X, int32_t Y) {
    S.MouseDown(nullptr, TMouseButton::mbLeft, 0, X, Y, 0, 0);
  }
  static void Release(TFullScreenInterface& S, int32_t X, int32_t Y) {
    S.MouseUp(nullptr, TMouseButton::mbLeft, 0, X, Y, 0, 0);
  }

  TTempFolder Games{"zarn_games_"};
  std::string SavedGamePath;
  int Closes = 0;
};

// ---- the load screen ----

class LoadGameTest : public FrontEndScreensTest {
 protected:
  void Open() {
    // The callback only counts and doesn't release the screen, so a test can go on sending input
    // after a close and watch the count rise.
    Screen.OnClose = [this](TObject*) { ++Closes; };
    Screen.Init();
  }
  TLoadGame Screen;
};

TEST_F(LoadGameTest, ListsTheSavesItLoadsFromWithTheSelectedOnesDetailsAndThumbnail) {
  WriteSave("alpha", "Ann", 2);
  WriteThumbnail("alpha", RGB(200, 30, 30));
  WriteSave("Beta", "Bob", 0);
  Games.Write("savegames/.alpha.writing/game.idx", "");  // the writer's scratch folder: not a save
  Games.Write("savegames/notes.txt", "");
  Open();
  // In plain byte order "Beta" would come before "alpha"; the list is expected to ignore case.
  EXPECT_EQ(Screen.SaveList, (std::vector<std::string>{"alpha", "Beta"}));
  EXPECT_EQ(Screen.DetailName, "Ann");
  EXPECT_EQ(Screen.DetailGender, "female");
  EXPECT_EQ(Screen.DetailDifficulty, 2);
  EXPECT_EQ(Screen.DetailMap, "maps\\town.lvl");
  EXPECT_EQ(Screen.DetailScene, "night");
  EXPECT_EQ(Shown(448 + 10, 128 + 10), Px(RGB(200, 30, 30)));
  // A point away from the thumbnail still shows the screen's own picture.
  EXPECT_EQ(Shown(90, 300), PictureAt("interface\\LoadGameUp.bmp", 90, 300));

  Key(Screen, VK_DOWN);
  EXPECT_EQ(Screen.List.SelectedIndex, 1);
  EXPECT_EQ(Screen.DetailName, "Bob");
  EXPECT_EQ(Shown(448 + 10, 128 + 10), PictureAt("interface\\LoadGameUp.bmp", 448 + 10, 128 + 10));  // no thumbnail
  // A click on a row selects it at the redraw.
  Press(Screen, 200, 145);
  EXPECT_EQ(Screen.List.SelectedIndex, 0);
  EXPECT_EQ(Closes, 0);
}

TEST_F(LoadGameTest, ADamagedGameIndexOrThumbnailShowsAsDamagedAndADamagedSaveCannotBeChosen) {
  // The folder is declared before the capture that uses it, so it is destroyed after it.
  TTempFolder LogFolder("zarn_log_");
  TLogCapture Capture(LogFolder);
  WriteSave("apicture", "Ann", 1);
  // The text starts with the two letters of a bitmap's signature, so a check of those alone would
  // let it through.
  Games.Write("savegames/apicture/image.bmp", "BM this is no picture");
  WriteSave("cut", "Cid", 1, false);
  WriteSave("huge", "Hal", 1);
  // Drawn from x 448, a picture 400 wide would end at 848, past the 800 columns of the display. It
  // is a valid bitmap, yet it counts as damaged.
  WriteBmpFile(Games.File("savegames/huge/image.bmp"), *Solid(400, 100, clRed));  // past the display's edge
  Open();
  ASSERT_EQ(Screen.SaveList.size(), 3u);
  const uint16_t Placeholder = Px(RGB(40, 40, 48));
  EXPECT_EQ(Shown(448 + 3, 128 + 3), Placeholder);
  // A bad thumbnail alone doesn't mark the save as damaged; the flag speaks for game.idx.
  EXPECT_FALSE(Screen.DetailDamaged);
  Key(Screen, VK_DOWN);
  EXPECT_TRUE(Screen.DetailDamaged);
  EXPECT_EQ(Screen.DetailName, "");
  for (int I = 0; I < 5; ++I) Screen.MouseMove(nullptr, 0, 300, 300, 0, 0);  // each redraw reads it again
  // Neither Enter nor a full click on the load button may close the screen while the damaged save
  // is selected.
  Key(Screen, VK_RETURN);
  EXPECT_EQ(Closes, 0);
  Press(Screen, 450, 450);
  Release(Screen, 450, 450);
  EXPECT_EQ(Closes, 0);
  Key(Screen, VK_DOWN);
  EXPECT_EQ(Shown(448 + 3, 128 + 3), Placeholder);
  const std::string Text = Capture.Text();
  EXPECT_THAT(Text, HasSubstr("Error TLoadGame.LoadGameDetails : the thumbnail of the save apicture is damaged"));
  EXPECT_THAT(Text, HasSubstr("Error TLoadGame.LoadGameDetails : the thumbnail of the save huge is damaged"));
  const std::string Cut = "the game.idx of the save cut is damaged";
  // The first and the last match are the same when the text occurs once, but also when it doesn't
  // occur at all, so the next check rules out the second case.
  EXPECT_EQ(Text.find(Cut), Text.rfind(Cut)) << "logged once while it stays selected";
  EXPECT_NE(Text.find(Cut), std::string::npos);
}

TEST_F(LoadGameTest, LoadOnAReleaseInsideTheButtonCancelAndTheKeys) {
  Open();  // no saves at all
  EXPECT_TRUE(Screen.SaveList.empty());
  // With nothing to select, Enter and the load button do nothing, while Escape still leaves.
  Key(Screen, VK_RETURN);
  Press(Screen, 450, 450);
  Release(Screen, 450, 450);
  EXPECT_EQ(Closes, 0);
  Key(Screen, VK_ESCAPE);
  EXPECT_EQ(Closes, 1);
  EXPECT_TRUE(Screen.Cancelled);
  // The screen is released so that the next Open reads the folder again and finds the two saves
  // written below.
  Screen.Release();

  WriteSave("one", "Ann", 1);
  WriteSave("two", "Bob", 3);
  Closes = 0;
  Open();
  Key(Screen, VK_DOWN);
  Press(Screen, 450, 450);
  // The load button acts on the release, and only if the pointer is still inside it. The press
  // alone, or a release elsewhere, leaves the count at 0.
  Release(Screen, 300, 450);  // left the button first: nothing
  EXPECT_EQ(Closes, 0);
  Press(Screen, 450, 450);
  Release(Screen, 500, 460);
  EXPECT_EQ(Closes, 1);
  EXPECT_FALSE(Screen.Cancelled);
  EXPECT_EQ(Screen.SelectedGame, "two");
  Press(Screen, 600, 450);
  Release(Screen, 600, 450);
  EXPECT_EQ(Closes, 2);
  EXPECT_TRUE(Screen.Cancelled);
  // The selection moves from "two" back to "one", so the last check shows that SelectedGame is set
  // anew at each choice.
  Key(Screen, VK_UP);
  Key(Screen, VK_RETURN, ssAlt);  // Alt: ignored
  EXPECT_EQ(Closes, 2);
  Key(Screen, VK_RETURN);
  EXPECT_EQ(Closes, 3);
  EXPECT_EQ(Screen.SelectedGame, "one");
}

TEST_F(LoadGameTest, AListLongerThanTheRowsScrollsByKeysArrowsWheelAndSlider) {
  // Seventeen saves, "savea" to "saveq", are more than the list shows at once.
  for (int I = 0; I < 17; ++I) WriteSave("save" + std::string(1, char('a' + I)), "Ann", 1);
  Open();
  EXPECT_EQ(Screen.List.SliderStep, 105);
  for (int I = 0; I < 14; ++I) Key(Screen, VK_DOWN);
  EXPECT_EQ(Screen.List.SelectedIndex, 14);
  // Fourteen rows are visible. Selecting index 14 scrolls by just one row, so that rows 1 to 14
  // show.
  EXPECT_EQ(Screen.List.TopIndex, 1);
  EXPECT_EQ(Screen.List.SliderY, 249);
  Press(Screen, 395, 130);  // the upper arrow
  EXPECT_EQ(Screen.List.TopIndex, 0);
  bool Handled = false;
  // A delta of -120 is one wheel notch towards the user and moves the list down one row. The point
  // decides whether the list reacts at all.
  Screen.MouseWheel(nullptr, 0, -120, TPoint{200, 200}, Handled);
  EXPECT_EQ(Screen.List.TopIndex, 1);
  Screen.MouseWheel(nullptr, 0, -120, TPoint{50, 200}, Handled);  // outside the wheel area
  EXPECT_EQ(Screen.List.TopIndex, 1);
  Press(Screen, 395, 470);  // the lower arrow
  EXPECT_EQ(Screen.List.TopIndex, 2);
  Release(Screen, 395, 470);
  Press(Screen, 395, 150);  // the track, then dragged with the button held
  // The top row follows from the pointer's place on the track: (150 - 143) div 105 is 0.
  EXPECT_EQ(Screen.List.TopIndex, 0);
  // The shift state passed here is 0, so the screen has to remember from the press that the knob
  // is held.
  Screen.MouseMove(nullptr, 0, 395, 400, 0, 0);
  EXPECT_EQ(Screen.List.SliderY, 400);
  EXPECT_EQ(Screen.List.TopIndex, 2);  // (400 - 143) div 105
  Release(Screen, 395, 400);
  Screen.MouseMove(nullptr, 0, 395, 150, 0, 0);  // not held: the knob stays
  EXPECT_EQ(Screen.List.SliderY, 400);
}

// ---- the options screen ----

class OptionsScreenTest : public FrontEndScreensTest {
 protected:
  void Open() {
    // The screen works on the fixture's own key map through this pointer, so a test sees each new
    // binding in Keys at once. Keys is declared before Screen and so outlives it.
    Screen.KeyMap = &Keys;
    Screen.OnClose = [this](TObject*) { ++Closes; };
    Screen.Init();
  }
  TKeyMap Keys = DefaultKeyMap();
  TOptionsScreen Screen;
};

TEST_F(OptionsScreenTest, TheTableIsSortedInTwoColumnsAndAKeyMovesOnlyToAFreeKey) {
  Open();
  ASSERT_EQ(Screen.HotKeyRecords.size(), 9u);
  EXPECT_EQ(Screen.HotKeyRecords[0].Name, "PauseGame");
  EXPECT_EQ(Screen.HotKeyRecords[1].Name, "QuickLoad");
  EXPECT_EQ(Screen.HotKeyRecords[8].Name, "ToggleXRay");
  const TRect First = Screen.HotKeyRecords[0].Record.Rect, Second = Screen.HotKeyRecords[1].Record.Rect;
  // Entries fill the table row by row: entry 0 at x 245 and entry 1 at x 630 share the top 342,
  // and entry 2 starts the next row 40 pixels lower.
  EXPECT_EQ((std::vector<int32_t>{First.Left, First.Top, First.Right, First.Bottom}),
            (std::vector<int32_t>{245, 342, 295, 370}));
  EXPECT_EQ((std::vector<int32_t>{Second.Left, Second.Top, Second.Right, Second.Bottom}),
            (std::vector<int32_t>{630, 342, 680, 370}));
  EXPECT_EQ(Screen.HotKeyRecords[2].Record.Rect.Top, 382);  // the second row

  Key(Screen, 'K');  // nothing awaits a key
  EXPECT_EQ(Keys['K'], TKeyAction::kaNone);
  Press(Screen, 250, 350);
  EXPECT_TRUE(Screen.Rebinding);
  EXPECT_EQ(Screen.RebindIndex, 0);
  // A refused key changes nothing and leaves the entry waiting, so the user can try another. 'M'
  // is refused because it already shows the map, and it keeps that action.
  for (const uint16_t Refused : {uint16_t('5'), uint16_t(100), uint16_t('M'), uint16_t(113)}) {
    Key(Screen, Refused);
    EXPECT_TRUE(Screen.Rebinding) << Refused;
  }
  EXPECT_EQ(Keys['M'], TKeyAction::kaShowMap);
  Press(Screen, 640, 350);  // another entry's frame: the wait moves there
  EXPECT_EQ(Screen.RebindIndex, 1);
  Key(Screen, 16);  // Shift is free
  EXPECT_FALSE(Screen.Rebinding);
  // A rebinding is a move: the action goes to key 16 and its old key 114 is left with none, so no
  // action ends up on two keys.
  EXPECT_EQ(Keys[16], TKeyAction::kaQuickLoad);
  EXPECT_EQ(Keys[114], TKeyAction::kaNone);
  EXPECT_EQ(Screen.HotKeyRecords[1].Record.Key, 16);
  EXPECT_EQ(Closes, 0);
}

TEST_F(OptionsScreenTest, SlidersFollowThePointerAndEveryWayOutWritesTheSettings) {
  // These entries exist before the screen opens, so the checks below can tell a file that was
  // updated from one that was written afresh.
  Games.Write("zarn.ini", "[Settings]\r\nArtPath=art\r\nMusicVolume=40\r\n");
  Open();
  Press(Screen, 600, 110);
  EXPECT_EQ(Screen.MusicSliderX, 600);
  Screen.MouseMove(nullptr, 0, 470, 112, 0, 0);  // held and dragged left of the track's end
  // The knob's place is limited to 567 to 692: the pointer at 470 gives 567 here, and the press at
  // 699 below gives 692.
  EXPECT_EQ(Screen.MusicSliderX, 567);
  // The button is still held, so moving down to the sound slider's row drags that one, while the
  // music slider stays where it was left.
  Screen.MouseMove(nullptr, 0, 650, 155, 0, 0);
  EXPECT_EQ(Screen.SoundSliderX, 650);
  Release(Screen, 650, 155);
  Screen.MouseMove(nullptr, 0, 690, 112, 0, 0);  // not held
  EXPECT_EQ(Screen.MusicSliderX, 567);
  Press(Screen, 699, 200);
  EXPECT_EQ(Screen.GammaSliderX, 692);
  // Column 0 of the slider picture shows at x 692, so GammaSliderX is the knob's left edge.
  EXPECT_EQ(Shown(692, 195), PictureAt("interface\\Slider.bmp", 0, 4));

  // Moves the pause action from 'P' to 'K' directly in the map. The saved section must then hold
  // 75 for 'K', nothing for 80, and still nine keys, with no line left over for the old one.
  Keys['K'] = TKeyAction::kaPauseGame;
  Keys['P'] = TKeyAction::kaNone;
  // Without a sound device the music volume must stay at 40 in the file, although its slider was
  // moved. The flag is global, so it is reset right after the key.
  NoSoundDevice = true;  // the volumes on disk stay
  Key(Screen, VK_ESCAPE);
  NoSoundDevice = false;
  EXPECT_EQ(Closes, 1);
  EXPECT_EQ(Screen.ExitCode, 4);
  const TMemIniFile Ini(GamePath + "zarn.ini");
  EXPECT_EQ(Ini.ReadString("Settings", "MusicVolume", ""), "40");
  EXPECT_EQ(Ini.ReadString("Settings", "ArtPath", ""), "art");
  EXPECT_NE(Ini.ReadString("Settings", "Gamma", ""), "");
  EXPECT_EQ(ReadHotKeys(Ini), Keys);
  TStringList HotKeys;
  Ini.ReadSection("HotKeys", HotKeys);
  EXPECT_EQ(HotKeys.Count(), 9);
  EXPECT_EQ(Ini.ReadString("HotKeys", "75", ""), "kaPauseGame");
  EXPECT_EQ(Ini.ReadString("HotKeys", "80", ""), "");

  Press(Screen, 100, 570);  // an exit button closes (and writes) too
  EXPECT_EQ(Closes, 2);
}

// ---- the credits ----

TEST_F(FrontEndScreensTest, TheCreditsPageOnAndLeave) {
  // One credits screen is walked through the table of steps, each starting from the state the one
  // before it left, so the order of the rows matters. Closes in a row is the total expected after
  // that step, not a count for the step alone.
  TCreditsScreen Credits;
  Credits.OnClose = [this](TObject*) { ++Closes; };
  const auto Page = [&](int N) { return PictureAt(N == 1 ? "interface\\CreditsPage1.bmp" : "interface\\CreditsPage2.bmp", 400, 150); };
  struct TStep {
    enum { KeyPress, Click } Kind;
    int32_t A, B;
    int ShownPage, Closes;
  } Steps[] = {
      {TStep::KeyPress, VK_PRIOR, 0, 1, 0},   // Page Up on the first page: a redraw only
      {TStep::KeyPress, 'Q', 0, 1, 0},        // any other key: the same page again
      {TStep::KeyPress, VK_NEXT, 0, 2, 0},
      {TStep::KeyPress, VK_NEXT, 0, 2, 0},    // Page Down on the second page
      {TStep::KeyPress, VK_PRIOR, 0, 1, 0},
      {TStep::Click, 300, 300, 1, 0},         // off the buttons
      {TStep::Click, 700, 586, 2, 0},         // the right-hand button's bottom row is 586
      {TStep::Click, 700, 570, 2, 1},         // and on the second page it leaves
  };
  Credits.Init();
  EXPECT_EQ(Shown(400, 150), Page(1));
  for (const TStep& S : Steps) {
    if (S.Kind == TStep::KeyPress)
      Key(Credits, uint16_t(S.A));
    else
      Press(Credits, S.A, S.B);
    // The page is compared only when the close count is as expected; a wrong count is reported by
    // the check below alone.
    if (S.Closes == Closes) {
      EXPECT_EQ(Shown(400, 150), Page(S.ShownPage)) << S.A;
    }
    EXPECT_EQ(Closes, S.Closes) << S.A;
  }
  Credits.Release();
  Credits.Init();
  // The right-hand button turned to page two before it left; this one needs a single press.
  Press(Credits, 100, 570);  // the left-hand button leaves at once
  EXPECT_EQ(Closes, 2);
  Key(Credits, VK_ESCAPE);
  EXPECT_EQ(Closes, 3);
}

// ---- the picture screen ----

TEST_F(FrontEndScreensTest, ThePictureShowsUntilAKeyOrAClick) {
  TShowGraphic Show;
  Show.PictureName = "defeat.bmp";
  Show.OnClose = [this](TObject*) { ++Closes; };
  Show.Init();
  EXPECT_EQ(Shown(400, 100), PictureAt("interface\\defeat.bmp", 400, 100));
  Show.PictureName = "missing.bmp";
  Show.Init();  // already open: nothing changes
  // Had the second Init loaded the new name, the surface would be null, as it is below once the
  // screen has been released and opened again.
  EXPECT_TRUE(Show.PictureSurface != nullptr);
  Key(Show, 'A');
  EXPECT_EQ(Closes, 1);
  Show.Release();
  Show.Init();  // without its picture it still closes
  EXPECT_TRUE(Show.PictureSurface == nullptr);
  Press(Show, 10, 10);
  EXPECT_EQ(Closes, 2);
}

}  // namespace
