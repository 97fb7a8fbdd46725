/*
 * Moves the program between the play and its full-screen screens. Front-end messages come in
 * through HandleScreenMessage, while the Begin functions open a screen from the game. OpenDialog
 * is the shared way in; the main menu, the credits and the defeat picture do their own smaller
 * set-up instead. A screen reports back through its OnClose callback, which releases it and then
 * posts the next front-end message, resumes the game loop or hands over to the main window. The
 * state that ties these steps together lives in frmMain, above all StayStopped, which must be set
 * before the close that is to leave the loop stopped.
 */
#include "screens/ScreenSwitching.h"

#include <vector>

#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/ControlSeams.h"
#include "control/MainLog.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/view/AniView.h"
#include "platform/Input.h"
#include "platform/SysUtils.h"
#include "screens/MainMenu.h"
#include "screens/MousePtr.h"
#include "screens/ScreensLayer.h"
#include "screens/SplashScreen.h"
#include "screens/story/StreetMap.h"
#include "screens/YesNoOKScreen.h"
#include "screens/frontend/CreditsScreen.h"
#include "screens/frontend/FrontEndScreens.h"
#include "screens/frontend/LoadGame.h"
#include "screens/frontend/OptionsScreen.h"
#include "screens/frontend/ShowGraphic.h"
#include "screens/Journal.h"
#include "powers/TransformPowers.h"
#include "screens/character/PowersSelectionScreen.h"
#include "control/script/Engine.h"
#include "objects/Character.h"
#include "screens/wristlink/MainWLScreen.h"
#include "screens/wristlink/WristLinkSwitching.h"
#include "control/AdventureLog.h"

namespace screens {

// CloseYesNoOK compares the box's whole text with these two constants to learn what was asked. A
// caller must therefore pass the constant itself to BeginYesNoOK; a copy that differs by one
// character gets the treatment of an ordinary message.
const char* const ExitQuestion = "\r\nAre you sure you wish exit to the main menu?";
const char* const NotAvailableNote = "\r\nI am sorry, this feature is not available yet.\r\n\r\nClick OK to Continue.";

namespace {

// Queues the message instead of calling the next screen's opener, so the close callback of the old
// screen can return before the new one is set up. Without a main window the message is dropped.
void Post(uint32_t Msg) {
  if (frmMain) PostMessage(frmMain->Handle(), Msg);
}

// Null entries and screens that are not open are passed over, so a list may name screens that have
// not been created.
void ReleaseActive(const std::vector<TFullScreenInterface*>& Screens) {
  for (TFullScreenInterface* S : Screens)
    if (S && S->Active) S->Release();
}

// Every screen that can be open while a game is shown, the front end's included.
std::vector<TFullScreenInterface*> EveryScreen() {
  // Built anew from the globals at each call, so it follows screens being created and freed. A
  // screen left out of it is neither closed by CloseAllDialogs nor noticed by AnyScreenOpen.
  return {ShowGraphicScreen, CreditsScreen, LoadGameScreen, StreetMapScreen, MainWLScreen, MainMenuScreen,
          YesNoOKScreen,     OptionsScreen, SplashScreen,   JournalScreen,   PowersSelectionScreen};
}

bool AnyScreenOpen() {
  for (TFullScreenInterface* S : EveryScreen())
    if (S && S->Active) return true;
  return false;
}

void PointerToDefault() {
  if (MousePointer) MousePointer->SetFrame(DefaultCursorFrame);
  if (frmMain) frmMain->LastZoneId = -1;
}

// Back to the game unless another screen follows at once.
void ResumeUnlessStayStopped() {
  // StayStopped works once: the first call after it is set clears it and leaves the loop alone,
  // the next call starts the loop. Callers check frmMain beforehand, as it is used here without a
  // test.
  frmMain->InScreen = false;
  if (frmMain->StayStopped)
    frmMain->StayStopped = false;
  else
    frmMain->SetGameRunning(true);
}

// A front-end screen's close: released, the input back, the main menu next.
void BackToTheMenu(const char* Tag, TFullScreenInterface* Screen) {
  // A null Screen still leads to the main menu, so a missing screen does not leave the player with
  // nothing open.
  GuardTag(Tag, [&] {
    if (Screen) Screen->Release();
    if (frmMain) frmMain->ReattachInput();
    Post(WM_STARTMAINMENU);
  });
}

}  // namespace

void OpenDialog(TFullScreenInterface* Screen, TNotifyEvent OnClose) {
  GuardTag("Main.OpenDialog", [&] {
    if (!frmMain || !Screen) return;
    // The loop stops before any screen is released, so no frame of the play comes between the old
    // screen and the new one. Screen itself may be in the list below; if it is already open it is
    // released and then initialised afresh.
    frmMain->SetGameRunning(false);
    frmMain->Paused = false;
    // Every screen that can be open at the time.
    ReleaseActive({OptionsScreen, ShowGraphicScreen, CreditsScreen, LoadGameScreen, StreetMapScreen, MainWLScreen, YesNoOKScreen, JournalScreen, PowersSelectionScreen});
    // The main menu and the splash are not in the list above: their own close callbacks release
    // them before the next screen is asked for.
    frmMain->DetachInput();
    // The callback is in place before Init, so the screen is never up without a way to close.
    Screen->OnClose = std::move(OnClose);
    PointerToDefault();
    Screen->Init();
  });
}

void CloseAllDialogs(TObject*) {
  GuardTag("Main.CloseAllDialogs", [&] {
    if (!frmMain) return;
    // A button still held from the click that closed the screen must not count as held in the
    // play.
    if (Game) Game->LMouseButton = false;
    // Every screen that can be open at the time.
    ReleaseActive(EveryScreen());
    frmMain->ReattachInput();
    ResumeUnlessStayStopped();
  });
}

// ---- the front end ----

void WMStartMainMenu() {
  GuardTag("Main.WMStartMainMenu", [&] {
    if (!frmMain || !MainMenuScreen) return;
    MainMenuScreen->OnClose = [](TObject* Sender) { CloseIntroDialog(Sender); };
    frmMain->DetachInput();
    for (TMainMenuRect& C : MainMenuScreen->Captions) C.Enabled = true;
    PointerToDefault();
    // Stays set after the menu closes; ResumeUnlessStayStopped is what clears it, once the game is
    // returned to.
    frmMain->InScreen = true;
    MainMenuScreen->Init();
    if (MousePointer) MousePointer->SetEnabled(true);
  });
}

void CloseIntroDialog(TObject*) {
  GuardTag("Main.CloseIntroDialog", [&] {
    if (!frmMain || !MainMenuScreen) return;
    MainMenuScreen->Release();
    frmMain->ReattachInput();
    // MenuResult is read after Release, so releasing the menu must leave it untouched. The same
    // holds for Cancelled, SelectedGame and the exit codes in the other close callbacks.
    switch (MainMenuScreen->MenuResult) {
      case 2:
      // HandleScreenMessage does not take WM_DONE and returns false for it, so this choice is left
      // to the main window.
      case 3: Post(WM_DONE); break;
      case 4: Post(WM_STARTNEWCHARACTER); break;
      case 5: Post(WM_STARTSELECTCHARACTER); break;
      case 6: Post(WM_STARTCREDITS); break;
      case 7: Post(WM_STARTOPTIONS); break;
      case 8: Post(WM_STARTLOADGAME); break;
      default: break;
    }
  });
}

void WMStartSplashScreen() {
  GuardTag("TfrmMain.WMStartSplashScreen", [&] {
    OpenDialog(SplashScreen, [](TObject* Sender) { CloseSplashScreen(Sender); });
  });
}

void CloseSplashScreen(TObject*) { BackToTheMenu("TfrmMain.CloseSplashScreen", SplashScreen); }

// ---- the load screen, the options and the credits ----

void WMStartOptions() {
  GuardTag("TfrmMain.WMStartOptions", [&] {
    OpenDialog(OptionsScreen, [](TObject* Sender) { CloseOptions(Sender); });
  });
}

void CloseOptions(TObject*) { BackToTheMenu("TfrmMain.CloseOptions", OptionsScreen); }

void WMStartCredits() {
  GuardTag("Main.WMStartCredits", [&] {
    if (!frmMain || !CreditsScreen) return;
    // Opened without OpenDialog: the game loop is not stopped here and no other screen is
    // released.
    frmMain->DetachInput();
    CreditsScreen->OnClose = [](TObject* Sender) { CloseCredits(Sender); };
    PointerToDefault();
    CreditsScreen->Init();
  });
}

void CloseCredits(TObject*) { BackToTheMenu("Main.CloseCredits", CreditsScreen); }

void WMStartLoadGame() {
  GuardTag("Main.WMStartLoadGame", [&] {
    OpenDialog(LoadGameScreen, [](TObject* Sender) { CloseLoadDialog(Sender); });
  });
}

// A save that cannot be loaded after all (the loader reads it whole and may still refuse it)
// leaves no game to play: the main menu comes back rather than a loop without a map.
void CloseLoadDialog(TObject*) {
  GuardTag("Main.CloseLoadDialog", [&] {
    if (!frmMain || !LoadGameScreen) return;
    LoadGameScreen->Release();
    frmMain->ReattachInput();
    if (LoadGameScreen->Cancelled) {
      Post(WM_STARTMAINMENU);
      return;
    }
    // Set ahead of the load and taken back if the load fails, so the menu never returns with a
    // game marked as in progress.
    frmMain->GameInProgress = true;
    if (!LoadChosenGame(LoadGameScreen->SelectedGame)) {
      frmMain->GameInProgress = false;
      Post(WM_STARTMAINMENU);
      return;
    }
    CloseAllDialogs(nullptr);
  });
}

bool LoadChosenGame(const std::string& Name) {
  if (!frmMain) return false;
  // The old game's state goes before the load, since clearing afterwards would wipe what the save
  // had just filled in. A failed load therefore cannot fall back to the previous game.
  if (frmMain->AdventureLog) frmMain->AdventureLog->Clear();
  // The creature looks of the last character go: the loaded one's gender picks its own.
  FreeShapeShiftResources();
  if (MasterControlObject) MasterControlObject->Clear();
  frmMain->JournalQueued = false;
  return frmMain->LoadASaveGame(Name);
}

bool HandleScreenMessage(uint32_t Msg) {
  switch (Msg) {
    case WM_STARTMAINMENU: WMStartMainMenu(); return true;
    case WM_STARTOPTIONS: WMStartOptions(); return true;
    case WM_STARTCREDITS: WMStartCredits(); return true;
    case WM_STARTLOADGAME: WMStartLoadGame(); return true;
    case WM_STARTNEWCHARACTER: WMStartNewCharacter(); return true;
    case WM_STARTSELECTCHARACTER: WMStartSelectCharacter(); return true;
    default: return false;
  }
}

// ---- in the game ----

void BeginYesNoOK(uint8_t Kind, const std::string& Text) {
  GuardTag("Main.BeginYesNoOK", [&] {
    if (!YesNoOKScreen) return;
    YesNoOKScreen->Kind = Kind;
    YesNoOKScreen->Message = Text;
    YesNoOKScreen->Y = MessageBoxY;
    YesNoOKScreen->X = MessageBoxX;
    OpenDialog(YesNoOKScreen, [](TObject* Sender) { CloseYesNoOK(Sender); });
  });
}

void CloseYesNoOK(TObject*) {
  GuardTag("Main.CloseYesNoOK", [&] {
    if (!frmMain || !YesNoOKScreen) return;
    YesNoOKScreen->Release();
    frmMain->ReattachInput();
    const std::string& Message = YesNoOKScreen->Message;
    switch (YesNoOKScreen->ExitCode) {
      case ExitCodeYes:
        // Only the exit question gives Yes a meaning. A new question that needs an action on Yes
        // needs its own branch here.
        if (Message == ExitQuestion) {
          frmMain->SetGameRunning(false);
          // The picture for saved games is taken after the message box is released and before the
          // return to the menu ends the game.
          if (SavedGames) SavedGames->CaptureSaveImage();
          frmMain->ReturnToMenuAfterGameEnded();
        }
        break;
      case ExitCodeOK:
      case ExitCodeNo:
        if (Message == NotAvailableNote) {
          Post(WM_STARTMAINMENU);
        } else {
          ResumeUnlessStayStopped();
          PauseGameClocks(false);
        }
        break;
      default:
        if (Log) Log->LogFmt("Main.CloseYesNoOK", "Other Exit Code");
        break;
    }
  });
}

// ---- the death ----

void BeginDeath() {
  GuardTag("Main.BeginDeath", [&] {
    if (!frmMain || !ShowGraphicScreen) return;
    frmMain->DetachInput();
    ShowGraphicScreen->OnClose = [](TObject* Sender) { CloseShow(Sender); };
    ShowGraphicScreen->MainForm = frmMain;
    ShowGraphicScreen->PictureName = "defeat.bmp";
    PointerToDefault();
    ShowGraphicScreen->Init();
  });
}

void CloseShow(TObject*) {
  GuardTag("Main.CloseShow", [&] {
    if (ShowGraphicScreen) ShowGraphicScreen->Release();
    if (frmMain) frmMain->CloseDeath();
  });
}

// ---- the journal and the power selection ----

void BeginJournal() {
  GuardTag("Main.BeginJournal", [&] {
    if (!frmMain || !JournalScreen) return;
    frmMain->InScreen = true;
    JournalScreen->MainForm = frmMain;
    JournalScreen->AdventureLog = frmMain->AdventureLog.get();
    OpenDialog(JournalScreen, [](TObject* Sender) {
      // Resets the page before CloseAllDialogs, which also releases the journal because
      // EveryScreen lists it.
      JournalScreen->PageIndex = -1;
      CloseAllDialogs(Sender);
    });
  });
}

void BeginEnding() {
  GuardTag("Main.ShowEnding", [&] {
    if (!frmMain) return;
    // Without a journal there are no pages to show, so the ending's last step runs at once and the
    // game still ends.
    if (!JournalScreen) {
      frmMain->CloseEnding();
      return;
    }
    JournalScreen->PageIndex = -1;
    JournalScreen->MainForm = frmMain;
    JournalScreen->AdventureLog = frmMain->AdventureLog.get();
    OpenDialog(JournalScreen, [](TObject* Sender) { CloseEnding(Sender); });
  });
}

void CloseEnding(TObject*) {
  GuardTag("Main.CloseEnding", [&] {
    if (JournalScreen) JournalScreen->Release();
    if (frmMain) frmMain->CloseEnding();
  });
}

void BeginPowersSelector() {
  GuardTag("Main.BeginPowersSelector", [&] {
    if (!frmMain || !PowersSelectionScreen || !MasterControlObject || MasterControlObject->OfferedPowers.empty()) return;
    // Set only after the check for offered powers: set earlier, an empty offer would leave the
    // flag behind and hold up some later resume. CloseAllDialogs below uses it up, so
    // ClosePowerSelector finds it false and starts the loop.
    frmMain->StayStopped = true;
    if (MousePointer) MousePointer->Cleanup();
    SetCursorPos(400, 300);
    CloseAllDialogs(nullptr);
    OpenDialog(PowersSelectionScreen, [](TObject* Sender) { ClosePowerSelector(Sender); });
    PauseGameClocks(true);
  });
}

void ClosePowerSelector(TObject*) {
  GuardTag("Main.ClosePowerSelector", [&] {
    if (!frmMain || !PowersSelectionScreen) return;
    PowersSelectionScreen->Release();
    frmMain->ReattachInput();
    std::string Name;
    if (PowersSelectionScreen->ExitCode != ExitCodePowerChosen && Log)
      Log->LogFmt("Main.ClosePowerSelector", "Other Exit Code");
    else if (PowersSelectionScreen->GetSelectedPowerName(Name) && ScriptObject)
      ScriptObject->RunScript(::Player, "addsuperpower(" + Name + ")");
    ResumeUnlessStayStopped();
    PauseGameClocks(false);
  });
}

// ---- the street map ----

void BeginMap() {
  GuardTag("Main.BeginMap", [&] {
    if (!StreetMapScreen) return;
    // Installed before the map opens, because the script of a chosen zone finishes after CloseMap
    // has left the loop stopped.
    StreetMapScreen->OnZoneScriptDone = [](TObject*) {
      // A zone whose script changed no map (none there, or the map of the moment) plays on, unless
      // the script opened a screen (the journal, the power selection, the ending's pages) or ended
      // the game: that screen's close takes it on from there.
      if (frmMain && frmMain->GameInProgress && !frmMain->GameRunning() && frmMain->FadeCounter <= 0 &&
          !AnyScreenOpen())
        ResumeUnlessStayStopped();
    };
    OpenDialog(StreetMapScreen, [](TObject* Sender) { CloseMap(Sender); });
    PauseGameClocks(true);
  });
}

void CloseMap(TObject*) {
  GuardTag("Main.CloseMap", [&] {
    if (!frmMain || !StreetMapScreen) return;
    StreetMapScreen->Release();
    frmMain->ReattachInput();
    // Only the way back resumes here. After a chosen zone the loop stays stopped until
    // OnZoneScriptDone or whatever the script started takes over; the clocks are let go in both
    // cases.
    if (StreetMapScreen->ExitCode == StreetMapBack) ResumeUnlessStayStopped();
    PauseGameClocks(false);
  });
}

}  // namespace screens
