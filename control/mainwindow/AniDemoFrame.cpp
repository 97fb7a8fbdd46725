// The main window's part of every frame: the overlays drawn before the flip, and after it the
// map-exit hover, the highlight under the pointer, the delayed triggers and spawns, the player's
// death and the walk while the left button is held; the 100 ms sound tick; losing the foreground.
#include <algorithm>

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/conversation/Conversation.h"
#include "control/ControlSeams.h"
#include "control/MainGlobals.h"
#include "control/MainLog.h"
#include "control/PlayOrders.h"
#include "mapengine/figures/AniFigure.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/view/AniView.h"
#include "platform/Classes.h"
#include "platform/Input.h"

namespace {

constexpr TColor DoorColour = 0x800080, EnemyColour = 0x0000FF, AllyColour = 0x008000, NeutralColour = 0x00FFFF;
constexpr TColor ItemColour = 0xFF0000, OtherColour = 0x800080;
constexpr int32_t MapExitCursorFrame = 5;
constexpr uint32_t HeldWalkFrames = 8;
constexpr int32_t HeldWalkSearchLimit = 16;
// The player lies dead this many frames before the death sequence starts.
constexpr uint32_t DeathDelayFrames = 100;

void Unhighlight(TAniFigure* F) {
  if (F) F->Highlighted = false;
}

}  // namespace

// The overlays in their order, the conversation window among them (the screens layer draws it
// between the icons and the comic strip).
void TfrmMain::AniView1BeforeDisplay(TObject* /*Sender*/) {
  GuardTag("Main.AniView1BeforeDisplay", [&] {
    const bool WasRunning = GameRunning();
    if (PlayOverlays) PlayOverlays->DrawOverlays();
    // A script the overlays ran (a cut scene's end) may have opened a screen, which drew itself:
    // the rest of this frame must not be flipped over it.
    if (WasRunning && !GameRunning() && View) View->KeepDisplayedPicture = true;
  });
}

void TfrmMain::AniView1AfterDisplay(TObject* /*Sender*/) {
  GuardTag("Main.AniView1AfterDisplay", [&] {
    ++FramesShown;
    if (FramePaced()) TickPacedClock();
    // Repeated clicks start one period in, the pointer already resting where they fall (the
    // figure under it is found by the frame).
    const uint64_t Every = uint64_t(std::max(RunOptions.ClickEvery, 0));
    if (FramesShown == 1 && Every == 0) PostClick();
    if (FramesShown == 1 && Every > 0 && RunOptions.Click) SetCursorPos(RunOptions.ClickAt.X, RunOptions.ClickAt.Y);
    if (Every > 0 && FramesShown > 1 && (FramesShown - 1) % Every == 0 && (FramesShown - 1) / Every <= uint64_t(RunOptions.Clicks))
      PostClick();
    PostTimedInput();
    PostInputsDue();
    RunTimedOptions();
    if (RunOptions.FrameLimit >= 0 && FramesShown >= uint64_t(RunOptions.FrameLimit)) EndRun();
  });
  if (!PointerEnabled || InputLocked || !View) return;
  GuardTag("Main.AniView1AfterDisplay", [&] {
    HoverMapExit();
    HighlightUnderPointer();
    PlayOrders->RunPendingTriggers();
    StepSpawns();
    if (CheckDeath()) return;
    WalkWhileHeld();
  });
}

void TfrmMain::ShowPointer(int32_t Frame) {
  PointerFrame = Frame;
  if (PlayOverlays) PlayOverlays->ShowPointerFrame(Frame);
}

void TfrmMain::HoverMapExit() {
  TAniFigure* Focus = PlayOrders->FocusFigure();
  const bool Blocked = !View->CellUnderMouse || (PlayOverlays && (PlayOverlays->ConversationOpen() ||
                                                                  PlayOverlays->ComicOrCutSceneShown())) ||
                       (Focus && PlayOrders->IsFrozen(Focus));
  if (Blocked) {
    // The exit's message goes with its pointer: a conversation opened with the pointer on an exit
    // shows neither.
    if (LastZoneId != -1) {
      ShowPointer(DefaultCursorFrame);
      OverMapExit = false;
      MouseMessage.clear();
      LastZoneId = -1;
    }
  } else {
    const int16_t Zone = View->CellUnderMouse->TriggerId;
    if (Zone != LastZoneId) {
      std::string Script, Target;
      if (Zone < 1) {
        ShowPointer(DefaultCursorFrame);
        OverMapExit = false;
        MouseMessage.clear();
      } else if (PlayOrders->TriggerScriptOfZone(Zone, Script) && ExitMapOfScript(Script, Target) &&
                 MapExists(Target)) {
        ShowPointer(MapExitCursorFrame);
        MouseMessage = "Click here to change maps";
        OverMapExit = true;
      }
      LastZoneId = Zone;
    }
  }
  if (PlayOverlays) PlayOverlays->RedrawPointer();
}

void TfrmMain::HighlightUnderPointer() {
  TAniFigure* F = View->FigureUnderMouse;
  IPlayOrders& O = *PlayOrders;
  const TFigureKind Kind = O.KindOf(F);
  if (Kind == TFigureKind::fkDoor) {
    const bool Lit = O.IsDoorClosed(F) || (KeyboardShiftState() & ssCtrl);
    if (Lit && F != HighlightedObject) {
      Unhighlight(HighlightedObject);
      F->HighlightColor = DoorColour;
      F->Highlighted = true;
      HighlightedObject = F;
    }
    return;
  }
  if (F == HighlightedObject) return;
  Unhighlight(HighlightedObject);
  HighlightedObject = nullptr;
  if (!F) return;
  if (Kind == TFigureKind::fkCharacter) {
    TAniFigure* Focus = O.FocusFigure();
    if (!Focus) {
      F->HighlightColor = NeutralColour;
      return;
    }
    if (O.IsDead(F)) return;
    if (O.IsEnemy(Focus, F)) {
      F->HighlightColor = EnemyColour;
      O.SetTrack(Focus, F);
    } else {
      F->HighlightColor = O.IsAlly(Focus, F) ? AllyColour : NeutralColour;
    }
    F->Highlighted = true;
    HighlightedObject = F;
    O.TellHighlighted(F);
    return;
  }
  F->HighlightColor = Kind == TFigureKind::fkItem ? ItemColour + 257 * std::min(O.ItemMagic(F), 255) : OtherColour;
  F->Highlighted = true;
  HighlightedObject = F;
}

void TfrmMain::StepSpawns() {
  for (int32_t I = SpawnList ? SpawnList->Count() - 1 : -1; I >= 0; --I) {
    auto* Spawn = static_cast<TObject*>(SpawnList->Get(I));
    if (!PlayOrders->SpawnDue(Spawn)) continue;
    if (TAniFigure* F = PlayOrders->FigureOfObject(Spawn)) F->SetEnabled(true);
    SpawnList->Delete(I);
  }
}

// The map is not cleared here, inside the view's frame: the death sequence runs from its own
// message once the frame is over.
bool TfrmMain::CheckDeath() {
  TAniFigure* P = PlayOrders->PlayerFigure();
  if (!P || PlayOrders->DeadFrames(P) <= DeathDelayFrames || DeathPending) return false;
  DeathPending = true;
  SetGameRunning(false);
  PostMessage(Window, WM_PLAYERDEATH);
  return true;
}

void TfrmMain::BeginDeathSequence() {
  if (!DueAtSafePoint(DeathPending, WM_PLAYERDEATH)) return;
  GameEnds();
  GuardTag("Main.BeginDeath", [&] {
    ClearResources(true);
    if (PlayOverlays) PlayOverlays->BeginDeath();
  });
  EndRunWithTheGame();
}

void TfrmMain::WalkWhileHeld() {
  IPlayOrders& O = *PlayOrders;
  TAniFigure* Focus = O.FocusFigure();
  if (!Focus || !View->LMouseButton || O.HasTarget(Focus) || (KeyboardShiftState() & ssShift)) return;
  if (View->FrameCounter % HeldWalkFrames != 0 || !PlayerGoingToSpot) return;
  const int32_t X = View->MousePos.X, Y = View->MousePos.Y;
  if (PlayOverlays && (PlayOverlays->ConversationOpen() || PlayOverlays->HoldsPointer(X, Y))) return;
  TAniFigure* F = View->FigureUnderMouse;
  if (O.KindOf(F) == TFigureKind::fkCharacter && O.IsEnemy(Focus, F)) return;
  const int32_t MapX = X + View->ViewX, MapY = Y + View->ViewY;
  // The walk is aimed anywhere the pointer is; the path finder's own test comes back after.
  View->UsePassableCallback(false);
  O.MoveTo(Focus, MapX, MapY, HeldWalkSearchLimit, ShouldRun(MapX, MapY));
  View->UsePassableCallback(true);
}

void TfrmMain::QuickLoad() {
  if (!AtSafePoint()) {
    PostMessage(Window, WM_QUICKLOAD);
    return;
  }
  LoadASaveGame("quicksave");
}

bool TfrmMain::ShouldRun(int32_t X, int32_t Y) const {
  TAniFigure* Focus = PlayOrders ? PlayOrders->FocusFigure() : nullptr;
  if (!Focus) return false;
  const int64_t Dx = int64_t(Focus->X) - X, Dy = int64_t(Focus->Y) - Y;
  return double(Dx * Dx + 4 * Dy * Dy) > 30000.0;
}

// ---- the sound tick -----------------------------------------------------------------------------

void TfrmMain::SFXTimerTimer() {
  GuardTag("Main.SFXTimerTimer", [&] {
    if (SoundControl) SoundControl->SoundTimer();
    if (GameRunning() && !FramePaced()) PlayOrders->TickSoundPlayers();
    CheckStopRequest();
  });
}

void TfrmMain::TickPacedClock() {
  PacedClockMs += std::max(Interval, 1);
  for (; PacedClockMs >= SFXTimerInterval; PacedClockMs -= SFXTimerInterval)
    if (GameRunning()) PlayOrders->TickSoundPlayers();
}

// ---- the foreground -----------------------------------------------------------------------------

void TfrmMain::AppDeactivate() {
  GuardTag("Main.AppDeactivate", [&] {
    if (GameInProgress) {
      LogLine("AutoSave");
      if (SavedGames) {
        SavedGames->CaptureSaveImage();
        SavedGames->SaveMapDataToDisk("AutoSave");
      }
    }
    LogLine("App was Deactivated");
  });
}
