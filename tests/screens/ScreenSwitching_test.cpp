// The main window's side of the screens: the front-end messages, the exit question and the pause
// box with the StayStopped hand-shake, and where the keys and clicks go while a screen is up.
#include "screens/ScreenSwitching.h"

#include "control/AdventureLog.h"
#include "control/mainwindow/AniDemo.h"
#include "control/MainGlobals.h"
#include "mapengine/view/AniView.h"
#include "platform/Display.h"
#include "screens/Journal.h"
#include "screens/MainMenu.h"
#include "screens/MousePtr.h"
#include "screens/ScreensLayer.h"
#include "screens/SplashScreen.h"
#include "screens/YesNoOKScreen.h"
#include "screens/frontend/CreditsScreen.h"
#include "screens/frontend/FrontEndScreens.h"
#include "screens/frontend/LoadGame.h"
#include "screens/frontend/OptionsScreen.h"
#include "screens/frontend/ShowGraphic.h"
#include "tests/screens/ScreenFixture.h"
#include "tools/writers/DemoScreens.h"
#include "tests/support/LogCapture.h"

namespace {

// Drives the main window with posted window messages, pumps the queue, and then reads which screen
// is active and whether the game runs. The fixture builds the window first, then the display, then
// the screens layer, and frees the screens before the window. Screens and window share the global
// pointers and the window's flags, so a loop releases or closes the menu before its next case. The
// second half adds an adventure log and a game in progress, and follows the fade, the ending pages
// and the defeat picture back to the main menu.
class ScreenSwitchingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SavedArtPath = ArtPath;
    ArtPath = Art.Path + "/";
    WriteDemoFrontEnd(Art.Path);
    Application = &App;
    ResetInputState();
    SetMessageClock(&Clock);
    Form = std::make_unique<TfrmMain>();
    Form->Loop.UseTimer = true;  // nothing may loop inside the test's pump
    // The fixture never sets Game itself, so the window has to be built before this line.
    Game->InitDX(0, 800, 600, 16, std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::make_unique<THeadlessBackend>()));
    // Both globals borrow the fixture's own layer; TearDown clears them before that member is
    // destroyed.
    ScreensLayer = &Layer;
    PlayOverlays = &Layer;
    Layer.CreatePopup();
    Layer.CreateMousePointer();
    Layer.CreateScreens();
    Layer.EnableMousePointer();
  }
  void TearDown() override {
    // The screens go while the window still exists. After a test that quit the program they are
    // already freed, so this call must also work a second time.
    Layer.FreeScreens();
    ScreensLayer = nullptr;
    PlayOverlays = nullptr;
    Form.reset();
    SetMessageClock(nullptr);
    Application = nullptr;
    ResetInputState();
    ArtPath = SavedArtPath;
  }
  void Pump() {
    // Several passes, so that a message posted while another is being handled is delivered too
    // before the test looks.
    for (int I = 0; I < 4; ++I) ProcessMessages();
  }
  // The key goes to the window's handle and not to a screen, so the window's own routing is tested
  // as well.
  void Key(uint16_t Code) {
    PostMessage(Form->Handle(), WM_KEYDOWN, Code, 0);
    Pump();
  }
  // The play as the Esc key leaves it: the exit question up over a stopped game.
  void AskTheExitQuestion() {
    // With InScreen set, Esc would belong to the open screen and not to the play.
    Form->InScreen = false;
    Form->SetGameRunning(true);
    Key(VK_ESCAPE);
    // A failed ASSERT leaves only this helper; the calling test still goes on.
    ASSERT_TRUE(YesNoOKScreen->Active);
    ASSERT_EQ(YesNoOKScreen->Message, screens::ExitQuestion);
  }

  TTempFolder Art{"zarn_switch_"};
  std::string SavedArtPath;
  TTestClock Clock;
  TApplication App;
  TScreensLayer Layer;
  std::unique_ptr<TfrmMain> Form;
};

TEST_F(ScreenSwitchingTest, EscapeAsksTheExitQuestionOverAStoppedGameAndNoResumesIt) {
  AskTheExitQuestion();
  EXPECT_FALSE(Form->GameRunning());
  EXPECT_FALSE(Form->StayStopped);  // taken by CloseAllDialogs before the box opened
  Key('N');
  EXPECT_FALSE(YesNoOKScreen->Active);
  EXPECT_TRUE(Form->GameRunning());
  EXPECT_FALSE(Form->InScreen);
  // Leaves the game stopped before TearDown frees the screens under it.
  Form->SetGameRunning(false);
}

TEST_F(ScreenSwitchingTest, YesOnTheExitQuestionGoesToTheMainMenu) {
  // Set first, so that finding it false later proves that the answer Yes cleared it.
  Form->GameInProgress = true;
  AskTheExitQuestion();
  // The box takes X for Yes, N for No and O for OK.
  Key('X');
  EXPECT_FALSE(Form->GameRunning());
  EXPECT_FALSE(Form->GameInProgress);
  EXPECT_TRUE(MainMenuScreen->Active);
  EXPECT_TRUE(Form->InScreen);
  for (const TMainMenuRect& C : MainMenuScreen->Captions) EXPECT_TRUE(C.Enabled);
  // The keys now reach the menu, not the play: Esc quits the program from there.
  Key(VK_ESCAPE);
  EXPECT_TRUE(App.Terminated);
  EXPECT_EQ(MainMenuScreen, nullptr);  // freed with everything else
}

TEST_F(ScreenSwitchingTest, AnswersActByTheMessageAndTheHandShake) {
  // Kind 0 is answered with OK and kind 1 with Yes or No. The text matters too: the same kind 0
  // box resumes the game for the pause text but opens the menu for NotAvailableNote.
  struct TCase {
    const char* Name;
    uint8_t Kind;
    std::string Text;
    uint16_t Answer;
    bool StayStopped;
    bool Runs, Menu;
  } Cases[] = {
      {"OK on the pause box resumes", 0, "\r\nGame Paused.\r\n\r\nClick OK to resume the game.", 'O', false, true, false},
      {"OK with another screen to follow stays stopped", 0, "\r\nGame Paused.", 'O', true, false, false},
      {"OK on the notice goes to the menu", 0, screens::NotAvailableNote, VK_ESCAPE, false, false, true},
      {"Yes on another question does nothing", 1, "\r\nReally?", 'X', false, false, false},
      {"No on another question resumes", 1, "\r\nReally?", 'N', false, true, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Form->SetGameRunning(true);
    screens::BeginYesNoOK(C.Kind, C.Text);
    EXPECT_FALSE(Form->GameRunning());
    // Set once the box is up, so that it is the answer that finds the flag. In the second case O
    // then leaves the game stopped and clears the flag, while the first case, without it, resumes.
    Form->StayStopped = C.StayStopped;
    Key(C.Answer);
    EXPECT_FALSE(YesNoOKScreen->Active);
    EXPECT_EQ(Form->GameRunning(), C.Runs);
    EXPECT_FALSE(Form->StayStopped);
    EXPECT_EQ(MainMenuScreen->Active, C.Menu);
    // The notice case leaves the menu open, and the next case needs to start without it.
    if (MainMenuScreen->Active) screens::CloseAllDialogs(nullptr);
    Form->SetGameRunning(false);
  }
}

TEST_F(ScreenSwitchingTest, TheMenusResultsChooseTheNextScreenAndEachLeadsBackToTheMenu) {
  TTempFolder Temp("switch_log_");
  TLogCapture Capture(Temp);
  const std::string SavedGamePath = GamePath;
  GamePath = Temp.Path + "/";  // the options write their settings here
  // The Opens pointers are copied from the globals here, so the table must be built after SetUp
  // has created the screens. Result 2 stays last because it frees them, which would leave the
  // other rows' pointers dangling.
  struct TCase { int32_t Result; bool Ends; TFullScreenInterface* Opens; } Cases[] = {
      {0, false, nullptr}, {1, false, nullptr}, {7, false, OptionsScreen}, {6, false, CreditsScreen},
      {8, false, LoadGameScreen}, {2, true, nullptr}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Result);
    screens::WMStartMainMenu();
    ASSERT_TRUE(MainMenuScreen->Active);
    // Stands in for a click on a menu line: the result is stored first because closing the menu
    // acts on it.
    MainMenuScreen->MenuResult = C.Result;
    MainMenuScreen->Close();
    EXPECT_FALSE(MainMenuScreen->Active);
    Pump();
    EXPECT_EQ(App.Terminated, C.Ends);
    if (C.Ends) break;  // the window has freed everything, the screens too
    EXPECT_FALSE(MainMenuScreen->Active);
    if (!C.Opens) continue;
    EXPECT_TRUE(C.Opens->Active);
    Key(VK_ESCAPE);  // each leaves by Esc, and the menu comes back
    EXPECT_FALSE(C.Opens->Active);
    EXPECT_TRUE(MainMenuScreen->Active);
    // Closes the returned menu, so that the next round's start message opens it afresh.
    MainMenuScreen->Release();
  }
  EXPECT_TRUE(FileExists(GamePath + "zarn.ini"));  // written by the options on their way out
  GamePath = SavedGamePath;
}

TEST_F(ScreenSwitchingTest, TheSplashLeadsToTheMenuAndTheInputGoesWhereTheScreenIs) {
  PostMessage(Form->Handle(), WM_STARTSPLASHSCREEN);
  Pump();
  ASSERT_TRUE(SplashScreen->Active);
  EXPECT_TRUE(MousePointer->Enabled());
  // A click reaches the splash, not the play.
  PostMessage(Form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  Pump();
  EXPECT_FALSE(SplashScreen->FirstPicture);
  // The test clock jumps ahead, so the splash runs out without any real waiting.
  Clock.Advance(10000);
  Pump();
  EXPECT_FALSE(SplashScreen->Active);
  EXPECT_TRUE(MainMenuScreen->Active);
  // A wheel turn goes to the open screen's handler; after the screens close, to nobody.
  EXPECT_TRUE(Game->ParentWheelHandler != nullptr);
  screens::CloseAllDialogs(nullptr);
  EXPECT_FALSE(MainMenuScreen->Active);
  EXPECT_TRUE(Game->ParentWheelHandler == nullptr);
  Form->SetGameRunning(false);
}

}  // namespace

// ---- how a game ends ----

class GameEndTest : public ScreenSwitchingTest {
 protected:
  void SetUp() override {
    // The base comes first because it creates the window that the lines below fill in.
    ScreenSwitchingTest::SetUp();
    SavedGamePath = GamePath;
    // Settings and art share one folder here, so a zarn.ini written through Art is the one the
    // ending reads.
    GamePath = Art.Path + "/";
    Form->AdventureLog = std::make_unique<TAdventureLog>();
    Form->GameInProgress = true;
  }
  void TearDown() override {
    GamePath = SavedGamePath;
    ScreenSwitchingTest::TearDown();
  }
  std::string SavedGamePath;
};

TEST_F(GameEndTest, TheEndFadeStepsThenRestoresTheRampAndReturnsToTheMenu) {
  const struct {
    bool HasGamma;
    int32_t Steps;
  } Cases[] = {{false, 2}, {true, 85}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.HasGamma ? "gamma" : "darkening");
    Form->GameInProgress = true;
    Form->HasGamma = C.HasGamma;
    Form->DarkenSteps = 0;
    // A marker value: finding 7 on the display afterwards shows that the saved ramp was put back,
    // not just some bright one.
    Form->OriginalGammaRamp.Red[1] = 7;
    Form->EndGame();
    EXPECT_TRUE(InputLocked);
    EXPECT_TRUE(Form->StayStopped);
    // Runs one tick fewer than the fade needs, 1 or 84, so the next call is the one that must
    // unlock the input.
    for (int32_t I = 1; I < C.Steps; ++I) Form->Timer3Timer();
    EXPECT_TRUE(InputLocked) << "one step is left";
    Form->Timer3Timer();
    Form->Timer3Timer();  // a tick after the end does nothing
    EXPECT_FALSE(InputLocked);
    EXPECT_EQ(Form->DarkenSteps, C.HasGamma ? 0u : 2u);
    if (C.HasGamma) {
      EXPECT_EQ(Form->FadeLevel, 255);
      TDDGammaRamp Now{};
      ASSERT_EQ(lpDD->GetGammaRamp(Now), DD_OK);
      EXPECT_EQ(Now.Red[1], 7) << "the display's own ramp is back";
    }
    // The menu opens through the message queue, so it is not checked before the pump.
    Pump();
    EXPECT_TRUE(MainMenuScreen->Active);
    EXPECT_FALSE(Form->GameInProgress) << "no autosave may store the ended game";
    MainMenuScreen->Release();
  }
}

TEST_F(GameEndTest, TheEndingAddsItsPagesOrGoesStraightToTheMenu) {
  Form->ShowEnding();  // no settings file: no ending pages
  Pump();
  EXPECT_TRUE(MainMenuScreen->Active);
  EXPECT_EQ(Form->AdventureLog->Entries.Count(), 0);
  EXPECT_FALSE(Form->GameInProgress);
  MainMenuScreen->Release();

  Art.Write("zarn.ini", "[Settings]\r\nEnding=end1,end2\r\n");
  // An entry from the play itself, so the ending pages start at index 1 and a journal that opened
  // at 0 would be noticed.
  Form->AdventureLog->AddLogEntry("intro.jrn");
  Form->GameInProgress = true;
  Form->ShowEnding();
  // One entry from play plus two from the setting: the list is split at the comma and each name
  // gets ".jrn".
  ASSERT_EQ(Form->AdventureLog->Entries.Count(), 3);
  EXPECT_EQ(Form->AdventureLog->Entries[1], "end1.jrn");
  EXPECT_EQ(Form->AdventureLog->Entries[2], "end2.jrn");
  EXPECT_EQ(Form->AdventureLog->Index, 1) << "the journal opens on the first ending page";
  ASSERT_TRUE(JournalScreen->Active);
  EXPECT_EQ(JournalScreen->PageIndex, -1);
  EXPECT_EQ(JournalScreen->AdventureLog, Form->AdventureLog.get());
  EXPECT_FALSE(Form->GameInProgress) << "no autosave may store the finished game while its pages show";
  auto NextPage = [&] {
    // A click near the bottom right corner of the 800 x 600 display turns the page. The index goes
    // from 1 to 2, and the next click closes the journal.
    PostMessage(Form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(760, 585));
    Pump();
  };
  Key(VK_ESCAPE);  // no key turns a page or leaves the ending
  EXPECT_TRUE(JournalScreen->Active);
  NextPage();
  EXPECT_EQ(Form->AdventureLog->Index, 2);
  EXPECT_TRUE(JournalScreen->Active);
  NextPage();  // the click after the last page
  EXPECT_FALSE(JournalScreen->Active);
  EXPECT_TRUE(MainMenuScreen->Active);
  MainMenuScreen->Release();
}

TEST_F(GameEndTest, TheDefeatPictureShowsUntilAKeyThenTheMenuComes) {
  // The fixture writes just the front-end pictures, so the defeat picture has to be added here.
  WriteDemoScreens(Art.Path);
  PlayOverlays->BeginDeath();
  ASSERT_TRUE(ShowGraphicScreen->Active);
  EXPECT_EQ(ShowGraphicScreen->PictureName, "defeat.bmp");
  EXPECT_TRUE(Form->GameInProgress) << "the death alone ends nothing yet";
  Key('X');
  EXPECT_FALSE(ShowGraphicScreen->Active);
  EXPECT_TRUE(MainMenuScreen->Active);
  EXPECT_FALSE(Form->GameInProgress);
}
