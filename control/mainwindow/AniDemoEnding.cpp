// How a game ends: the death (its picture is the screens' part), the ending's journal pages, and
// the end fade. Each leads back to the main menu.
#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "base/strFunctions.h"
#include "control/AdventureLog.h"
#include "control/conversation/Conversation.h"
#include "control/mainwindow/AniDemo.h"
#include "control/ControlSeams.h"
#include "control/MainGlobals.h"
#include "control/MainLog.h"
#include "control/Settings.h"
#include "mapengine/view/AniView.h"
#include "objects/projectiles/SpriteManager.h"
#include "platform/Display.h"
#include "platform/Messages.h"
#include "platform/SysUtils.h"

namespace {

// The gamma fade takes the brightness from 255 to 0 in 85 steps of 3; without a gamma ramp the
// screen is darkened twice.
constexpr int32_t EndGammaFadeSteps = 85, EndDarkenFadeSteps = 2;
constexpr uint8_t EndFadeLevelStep = 3;

}  // namespace

// The game is over from the moment its end begins: an autosave (the program losing the
// foreground) while the defeat picture, the ending's pages or the fade are up must not store
// the dead or finished game over the player's own.
void TfrmMain::GameEnds() { GameInProgress = false; }

void TfrmMain::ReturnToMenuAfterGameEnded() {
  GameInProgress = false;
  ForgetTheEndedGame();
  PostMessage(Window, WM_STARTMAINMENU);
  EndRunWithTheGame();
}

// What the play set for itself ends with it, so the next game (new or loaded) starts from the main
// menu as the first one did: the end fade's "another screen follows" (which would keep the next
// game's loop stopped), a pause, a console a script locked, a conversation, a comic strip or a cut
// scene the game ended under, and the pointer's map-exit hint and walk.
void TfrmMain::ForgetTheEndedGame() {
  StayStopped = false;
  Paused = false;
  InputLocked = false;
  if (ConversationWindow) ConversationWindow->Abandon();
  if (PlayOverlays) PlayOverlays->ForgetEndedGame();
  PlayerGoingToSpot = false;
  MapExitClicked = false;
  OverMapExit = false;
  MouseMessage.clear();
  LastZoneId = -1;
  ScreenSnapForced = false;
}

// No frames run under the defeat picture, the ending's pages or the main menu, so a run's frame
// limit would never be reached: such a run ends with the game, showing what the game shows then.
void TfrmMain::EndRunWithTheGame() {
  if (FramePaced() && !Closing) EndRun();
}

// ---- the death ----

void TfrmMain::CloseDeath() {
  GuardTag("Main.CloseShow", [&] { ReturnToMenuAfterGameEnded(); });
}

// ---- the end fade ----

void TfrmMain::EndGame() {
  GameEnds();
  FadeCounter = HasGamma ? EndGammaFadeSteps : EndDarkenFadeSteps;
  InputLocked = true;
  StayStopped = true;
  SetGameRunning(false);
  Paused = false;
  SetTimer(Window, EndFadeTimerId, EndFadeTimerInterval, [this](TWindowHandle, uint32_t) { Timer3Timer(); });
}

void TfrmMain::Timer3Timer() {
  GuardTag("Main.Timer3imer", [&] {
    if (FadeCounter <= 0) return;
    FadeStep(EndFadeLevelStep, "Timer3Timer");
    if (--FadeCounter >= 1) return;
    KillTimer(Window, EndFadeTimerId);
    InputLocked = false;
    SetGameRunning(false);
    // The map's objects go; their resources stay for the next game.
    ClearResources(true);
    if (SpriteManager) SpriteManager->ReAlloc();
    ReturnToMenuAfterGameEnded();
    if (HasGamma) {
      if (lpDD) {
        const HRESULT R = lpDD->SetGammaRamp(OriginalGammaRamp);
        if (R != DD_OK) LogLine("Error TfrmMain.Timer3Timer FGammaControl.SetGammaRamp : " + DirectDrawErrorText(R));
      }
      FadeLevel = 255;
    }
  });
}

// ---- the ending ----

void TfrmMain::ShowEnding() {
  GameEnds();
  std::string Pages;
  if (auto Ini = OpenSettings()) Pages = ReadSetting(*Ini, ZarnIni::Ending);
  if (Pages.empty()) {
    // Nothing to show: the game ends as it does when the ending's last page is turned, once the
    // script that asked for it has let go of the map.
    SetGameRunning(false);
    DetachInput();
    InScreen = true;
    EndingPending = true;
    PostMessage(Window, WM_ENDINGDONE);
    return;
  }
  // One page at a time: the log's Index then points at the first of them.
  if (AdventureLog) {
    const int32_t FirstPage = AdventureLog->Entries.Count();
    const int32_t Fields = strTokenCount(Pages, ',');
    for (int32_t I = 0; I < Fields; ++I) AdventureLog->AddLogEntry(strTokenAt(Pages, ',', I) + ".jrn");
    if (AdventureLog->Entries.Count() > FirstPage) AdventureLog->Index = FirstPage;
  }
  DetachInput();
  ShowPointer(DefaultCursorFrame);
  LastZoneId = -1;
  SetPointerEnabled(true);
  InScreen = true;
  if (PlayOverlays) PlayOverlays->BeginEnding();
  EndRunWithTheGame();
}

void TfrmMain::EndWithoutPages() {
  if (DueAtSafePoint(EndingPending, WM_ENDINGDONE)) CloseEnding();
}

void TfrmMain::CloseEnding() {
  GuardTag("Main.CloseEnding", [&] {
    SetGameRunning(false);
    ClearResources(false);
    if (SpriteManager) SpriteManager->ReAlloc();
    if (View) {
      View->RedrawPending = true;
      View->Enabled = true;
    }
    ReturnToMenuAfterGameEnded();
  });
}
