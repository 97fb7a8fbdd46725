#include "screens/ScreenSwitching.h"

#include <initializer_list>

#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "control/AniDemo.h"
#include "control/ControlSeams.h"
#include "control/MainLog.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/AniView.h"
#include "platform/Input.h"
#include "platform/SysUtils.h"
#include "screens/MainMenu.h"
#include "screens/MousePtr.h"
#include "screens/ScreensLayer.h"
#include "screens/SplashScreen.h"
#include "screens/story/StreetMap.h"
#include "screens/YesNoOKScreen.h"
#include "screens/Journal.h"
#include "screens/character/PowersSelectionScreen.h"
#include "control/script/Engine.h"
#include "objects/Character.h"
#include "screens/wristlink/MainWLScreen.h"
#include "screens/wristlink/WristLinkSwitching.h"

namespace screens {

const char* const ExitQuestion = "\r\nAre you sure you wish exit to the main menu?";
const char* const NotAvailableNote = "\r\nI am sorry, this feature is not available yet.\r\n\r\nClick OK to Continue.";

namespace {

void Post(uint32_t Msg) {
  if (frmMain) PostMessage(frmMain->Handle(), Msg);
}

void ReleaseActive(std::initializer_list<TFullScreenInterface*> Screens) {
  for (TFullScreenInterface* S : Screens)
    if (S && S->Active) S->Release();
}

void PointerToDefault() {
  if (MousePointer) MousePointer->SetFrame(DefaultCursorFrame);
  if (frmMain) frmMain->LastZoneId = -1;
}

void PauseClocks() {
  if (!MasterControlObject) return;
  MasterControlObject->PauseCountDown();
  MasterControlObject->PauseNVClock();
}

void ResumeClocks() {
  if (!MasterControlObject) return;
  MasterControlObject->ResumeCountDown();
  MasterControlObject->ResumeNVClock();
}

// Back to the game unless another screen follows at once.
void ResumeUnlessStayStopped() {
  frmMain->InScreen = false;
  if (frmMain->StayStopped)
    frmMain->StayStopped = false;
  else
    frmMain->SetGameRunning(true);
}

// A screen that is not there yet: the message is logged and the main menu comes back, so the
// player is never left without a screen.
void NotThereYet(const std::string& Tag, const std::string& What) {
  LogLine(Tag + " " + What + " is not available yet");
  Post(WM_STARTMAINMENU);
}

}  // namespace

void OpenDialog(TFullScreenInterface* Screen, TNotifyEvent OnClose) {
  GuardTag("Main.OpenDialog", [&] {
    if (!frmMain || !Screen) return;
    frmMain->SetGameRunning(false);
    frmMain->Paused = false;
    // The options, the picture, the credits and the load screen join this list as they land.
    ReleaseActive({JournalScreen, YesNoOKScreen, PowersSelectionScreen, StreetMapScreen, MainWLScreen});
    frmMain->DetachInput();
    Screen->OnClose = std::move(OnClose);
    PointerToDefault();
    Screen->Init();
  });
}

void CloseAllDialogs(TObject*) {
  GuardTag("Main.CloseAllDialogs", [&] {
    if (!frmMain) return;
    if (Game) Game->LMouseButton = false;
    // The picture, the credits, the load screen and the options join this list as they land.
    ReleaseActive({JournalScreen, MainMenuScreen, YesNoOKScreen, PowersSelectionScreen, SplashScreen, StreetMapScreen,
                   MainWLScreen});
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
    switch (MainMenuScreen->MenuResult) {
      case 2:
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

void CloseSplashScreen(TObject*) {
  GuardTag("TfrmMain.CloseSplashScreen", [&] {
    if (SplashScreen) SplashScreen->Release();
    if (frmMain) frmMain->ReattachInput();
    Post(WM_STARTMAINMENU);
  });
}

bool HandleScreenMessage(uint32_t Msg) {
  switch (Msg) {
    case WM_STARTMAINMENU: WMStartMainMenu(); return true;
    case WM_STARTOPTIONS: NotThereYet("TfrmMain.WMStartOptions", "the options screen"); return true;
    case WM_STARTCREDITS: NotThereYet("Main.WMStartCredits", "the credits screen"); return true;
    case WM_STARTLOADGAME: NotThereYet("Main.WMStartLoadGame", "the load screen"); return true;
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
        if (Message == ExitQuestion) {
          frmMain->SetGameRunning(false);
          if (SavedGames) SavedGames->CaptureSaveImage();
          Post(WM_STARTMAINMENU);
          frmMain->GameInProgress = false;
        }
        break;
      case ExitCodeOK:
      case ExitCodeNo:
        if (Message == NotAvailableNote) {
          Post(WM_STARTMAINMENU);
        } else {
          ResumeUnlessStayStopped();
          ResumeClocks();
        }
        break;
      default:
        if (Log) Log->LogFmt("Main.CloseYesNoOK", "Other Exit Code");
        break;
    }
  });
}

void BeginJournal() {
  GuardTag("Main.BeginJournal", [&] {
    if (!frmMain || !JournalScreen) return;
    frmMain->InScreen = true;
    JournalScreen->MainForm = frmMain;
    JournalScreen->AdventureLog = frmMain->AdventureLog.get();
    OpenDialog(JournalScreen, [](TObject* Sender) { CloseAllDialogs(Sender); });
  });
}

void BeginPowersSelector() {
  GuardTag("Main.BeginPowersSelector", [&] {
    if (!frmMain || !PowersSelectionScreen || !MasterControlObject || MasterControlObject->OfferedPowers.empty()) return;
    frmMain->StayStopped = true;
    if (MousePointer) MousePointer->Cleanup();
    SetCursorPos(400, 300);
    CloseAllDialogs(nullptr);
    OpenDialog(PowersSelectionScreen, [](TObject* Sender) { ClosePowerSelector(Sender); });
    PauseClocks();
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
    ResumeClocks();
  });
}

// ---- the street map ----

void BeginMap() {
  GuardTag("Main.BeginMap", [&] {
    if (!StreetMapScreen) return;
    StreetMapScreen->OnZoneScriptDone = [](TObject*) {
      // A zone whose script changed no map (none there, or the map of the moment) plays on.
      if (frmMain && !frmMain->GameRunning() && frmMain->FadeCounter <= 0 && !StreetMapScreen->Active)
        ResumeUnlessStayStopped();
    };
    OpenDialog(StreetMapScreen, [](TObject* Sender) { CloseMap(Sender); });
    PauseClocks();
  });
}

void CloseMap(TObject*) {
  GuardTag("Main.CloseMap", [&] {
    if (!frmMain || !StreetMapScreen) return;
    StreetMapScreen->Release();
    frmMain->ReattachInput();
    if (StreetMapScreen->ExitCode == StreetMapBack) ResumeUnlessStayStopped();
    ResumeClocks();
  });
}

}  // namespace screens
