/*
 * Brackets one visit to the wrist-link. Opening it stores the pointer's cell, takes the save
 * picture, hands over the page wanted and pauses the clocks; closing it gives the cell and the
 * input back, acts on ExitCode and lets the clocks run. SavedCursorCell carries the cell between
 * the two calls, and both do nothing without the main window and the main page.
 */
#include "screens/wristlink/WristLinkSwitching.h"

#include "base/ErrorGuard.h"
#include "control/AdventureLog.h"
#include "control/mainwindow/AniDemo.h"
#include "control/ControlSeams.h"
#include "control/state/GlobalGameControl.h"
#include "platform/Messages.h"
#include "screens/MousePtr.h"
#include "screens/ScreenSwitching.h"
#include "screens/ScreensLayer.h"
#include "screens/wristlink/MainWLScreen.h"

TMainWLScreen* MainWLScreen = nullptr;

namespace screens {

namespace {

int32_t SavedCursorCell = 0;

}  // namespace

void BeginWristLink(uint8_t Page) {
  GuardTag("Main.BeginWristLink", [&] {
    if (!frmMain || !MainWLScreen) return;
    SavedCursorCell = frmMain->PointerFrame;
    if (SavedGames) SavedGames->CaptureSaveImage();
    MainWLScreen->PendingAction = Page;
    OpenDialog(MainWLScreen, [](TObject* Sender) { CloseWristLink(Sender); });
    PauseGameClocks(true);
  });
}

void CloseWristLink(TObject*) {
  GuardTag("Main.CloseWristLink", [&] {
    if (!frmMain || !MainWLScreen) return;
    if (MousePointer) MousePointer->SetFrame(SavedCursorCell);
    MainWLScreen->Release();
    frmMain->ReattachInput();
    switch (MainWLScreen->ExitCode) {
      case WLLoadGame:
        LoadChosenGame(MainWLScreen->SelectedGame);
        CloseAllDialogs(nullptr);
        break;
      case WLResume:
        frmMain->InScreen = false;
        // A one-shot flag: it keeps the game stopped through this resume and is cleared here, so
        // the next resume sets it running.
        if (frmMain->StayStopped)
          frmMain->StayStopped = false;
        else
          frmMain->SetGameRunning(true);
        break;
      case WLQuit: frmMain->ReturnToMenuAfterGameEnded(); break;
      default:
        if (Log) Log->LogFmt("Main.CloseWristLink", "Other Exit Code");
        break;
    }
    PauseGameClocks(false);
  });
}

}  // namespace screens
