// The player's mouse and keys during play: clicks are offered to the overlays first, then become
// the focus character's orders (attack, approach, walk, throw, cast); keys pass the hot-key map.
#include "base/Arithmetic.h"
#include "base/ErrorGuard.h"
#include "base/fileFunctions.h"
#include "base/Random.h"
#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/conversation/Conversation.h"
#include "control/ControlSeams.h"
#include "control/MainGlobals.h"
#include "control/MainLog.h"
#include "control/PlayOrders.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/figures/AniFigure.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/view/AniView.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/SysUtils.h"

namespace {

constexpr int32_t SpotSearchLimit = 64;
// Any one of these active on the player makes Stealthed() true: clicks then neither strike, act on
// a figure nor cast, while walking and approaching stay possible.
const char* const StealthPowers[] = {"supershapeshift3", "superillusiondecoy", "supersmokescreen"};

bool Held(TShiftState Shift, TShiftState Key) { return (Shift & Key) != 0; }

// The blow of a combination from its counter after the click: 1, 3, 5 strong; 0, 2, 4, 6 light;
// 7 a finishing blow, sometimes stronger, that starts the next combination.
int32_t ComboStrength(int32_t& Counter) {
  // The caller counts the click first, so after a reset to 0 the first blow sees 1 and is strong
  // (2), the next sees 2 and is light (1). At 7 the counter drops to -1, so the next click makes
  // it 0 and that combination opens with a light blow. The finishing blow is 3, or 4 in one case
  // out of four.
  if (Counter == 7) {
    Counter = -1;
    return Random(4) == 2 ? 4 : 3;
  }
  return Counter % 2 == 1 ? 2 : 1;
}

}  // namespace

// ---- the mouse ----------------------------------------------------------------------------------

void TfrmMain::AniView1MouseDown(TAniView* /*Sender*/, TMouseButton Button, TShiftState Shift, int32_t X,
                                 int32_t Y, int32_t MapX, int32_t MapY) {
  GuardTag("Main.AniView1MouseDown", [&] {
    TAniFigure* Focus = PlayOrders->FocusFigure();
    if (!GameRunning() || !Focus || !PointerEnabled || InputLocked) return;
    // The conversation window is asked before the InConversation test below; the other way round,
    // its responses could not be clicked while a conversation runs.
    if (ConversationWindow && ConversationWindow->Clicked(X, Y, Shift, Button)) return;
    if (InConversation || InCutScene) return;
    if (PlayOverlays && PlayOverlays->TakeClick(Button, Shift, X, Y)) return;
    // The freeze is tested after the overlays, so a frozen focus character still leaves them
    // clickable. It also keeps its pending orders, since they are cleared only below.
    if (PlayOrders->IsFrozen(Focus)) return;
    PlayOrders->ClearPendingOrders(Focus);
    if (Button == TMouseButton::mbLeft)
      ClickLeft(Shift, X, Y, MapX, MapY);
    else if (Button == TMouseButton::mbRight)
      ClickRight(MapX, MapY);
  });
}

void TfrmMain::ClickLeft(TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) {
  IPlayOrders& O = *PlayOrders;
  TAniFigure* F = View ? View->FigureUnderMouse : nullptr;
  TAniFigure* Focus = O.FocusFigure();
  // A character that is not Enabled falls through to the next branch and is handled like an
  // object, without the question of friend or enemy.
  if (F && O.KindOf(F) == TFigureKind::fkCharacter && F->Enabled) {
    if (O.IsEnemy(Focus, F))
      PlayerAttackAnotherCharacter(Shift, X, Y, MapX, MapY);
    else
      PlayerApproachNonEnemy(Shift, X, Y, MapX, MapY);
  } else if (F) {
    // A figure under the pointer wins over a throw here. Only a click on open ground throws from
    // this method; for an enemy, PlayerAttackAnotherCharacter makes the throw itself.
    PlayerApproachNonCharacter(Shift, X, Y, MapX, MapY);
  } else if (O.IsThrowing(Focus)) {
    O.FaceTo(Focus, MapX, MapY);
    O.ThrowAt(Focus, MapX, MapY);
  } else {
    PlayerGoToThisSpot(Shift, X, Y, MapX, MapY);
  }
}

void TfrmMain::ClickRight(int32_t MapX, int32_t MapY) {
  IPlayOrders& O = *PlayOrders;
  TAniFigure* Focus = O.FocusFigure();
  TAniFigure* P = O.PlayerFigure();
  if (Stealthed() || !O.HasSpell(Focus)) return;
  // This power is not among StealthPowers, so the click gets this far, and casting ends it. It is
  // taken from the player even when another character has the focus and casts.
  if (P && O.HasActivePower(P, "superinvis")) O.DeactivatePower(P, "superinvis");
  TAniFigure* F = View ? View->FigureUnderMouse : nullptr;
  // A figure of kind fkNone is no target: the spell then goes to the map point, as it does with
  // nothing under the pointer.
  if (F && O.KindOf(F) != TFigureKind::fkNone)
    O.Cast(Focus, F);
  else
    O.CastPoint(Focus, MapX, MapY);
}

// The question is about the player, not the focus character, so a stealthed player also holds back
// the orders of a companion in focus. Without a player the answer is false.
bool TfrmMain::Stealthed() const {
  TAniFigure* P = PlayOrders->PlayerFigure();
  if (!P) return false;
  for (const char* Name : StealthPowers)
    if (PlayOrders->HasActivePower(P, Name)) return true;
  return false;
}

// A blow of fixed strength that stands outside the combination: the counter goes back to 0, so the
// next plain click counts as 1. With the target dead or out of range only the stance changes;
// unlike a plain click, this does not walk up to it.
void TfrmMain::AttackWith(TAniFigure* F, int32_t Strength) {
  IPlayOrders& O = *PlayOrders;
  TAniFigure* Focus = O.FocusFigure();
  ComboCounter = 0;
  PlayerGoingToSpot = false;
  O.SetStandAction(O.PlayerFigure(), "AttackStance");
  if (!O.IsDead(F) && O.InRange(Focus, F) && O.IsReady(Focus)) O.Attack(Focus, F, Strength);
}

void TfrmMain::PlayerAttackAnotherCharacter(TShiftState Shift, int32_t /*X*/, int32_t /*Y*/, int32_t MapX,
                                            int32_t MapY) {
  GuardTag("Main.PlayerAttackAnotherCharacter", [&] {
    IPlayOrders& O = *PlayOrders;
    TAniFigure* Focus = O.FocusFigure();
    TAniFigure* F = View ? View->FigureUnderMouse : nullptr;
    if (!Focus || !F) return;
    // The target is tracked before the stealth test, so a stealthed player's click still marks the
    // enemy although no blow, throw or approach follows.
    O.SetTrack(Focus, F);
    if (Stealthed()) return;
    if (O.IsThrowing(Focus)) {
      O.ThrowAt(Focus, F->X, F->Y);
      return;
    }
    const bool Ready = O.IsReady(Focus);
    // The keys are tried in this order, so Shift with Ctrl gives 2, not 3. While the focus
    // character is not ready they have no effect and the click goes on as a plain one.
    if (Ready && Held(Shift, ssShift)) return AttackWith(F, 2);
    if (Ready && Held(Shift, ssCtrl)) return AttackWith(F, 3);
    if (Ready && Held(Shift, ssAlt)) return AttackWith(F, 4);
    if (O.IsDead(F) || !O.InRange(Focus, F)) {
      ComboCounter = 0;
      PlayerGoingToSpot = false;
      O.SetStandAction(O.PlayerFigure(), "AttackStance");
      O.Approach(Focus, F, ShouldRun(MapX, MapY));
      return;
    }
    // In range but not yet ready, the click is dropped before the counter moves, so impatient
    // clicking does not skip blows of the combination.
    if (!Ready) return;
    PlayerGoingToSpot = false;
    O.SetStandAction(O.PlayerFigure(), "AttackStance");
    // The count must come before ComboStrength, which works on the counter after the click and may
    // set it back through its reference.
    ++ComboCounter;
    const int32_t Strength = ComboStrength(ComboCounter);
    O.Attack(Focus, F, Strength);
  });
}

void TfrmMain::ApproachOrActOn(TAniFigure* F, int32_t MapX, int32_t MapY) {
  IPlayOrders& O = *PlayOrders;
  TAniFigure* Focus = O.FocusFigure();
  TAniFigure* P = O.PlayerFigure();
  PlayerGoingToSpot = false;
  // The slide keeps its own stand action; setting "stand" here would replace it while the power is
  // active.
  if (P && !O.HasActivePower(P, "supericeslide")) O.SetStandAction(P, "stand");
  if (O.InRange(Focus, F)) {
    if (!Stealthed()) O.ActOn(P, F);
  } else {
    O.Approach(Focus, F, ShouldRun(MapX, MapY));
  }
}

void TfrmMain::PlayerApproachNonEnemy(TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) {
  GuardTag("Main.PlayerApproachNonEnemy", [&] {
    TAniFigure* F = View ? View->FigureUnderMouse : nullptr;
    if (!F || !PlayOrders->FocusFigure()) return;
    // A dead character that is no enemy counts as ground: the click walks to the spot beneath it.
    if (PlayOrders->IsDead(F)) return PlayerGoToThisSpot(Shift, X, Y, MapX, MapY);
    ApproachOrActOn(F, MapX, MapY);
    PlayOrders->TellApproached(F);
  });
}

void TfrmMain::PlayerApproachNonCharacter(TShiftState, int32_t, int32_t, int32_t MapX, int32_t MapY) {
  GuardTag("Main.PlayerApproachNonCharacter", [&] {
    TAniFigure* F = View ? View->FigureUnderMouse : nullptr;
    if (!F || !PlayOrders->FocusFigure()) return;
    // Turning to an object breaks off the combination; the approach to a friendly character leaves
    // the counter as it is.
    ComboCounter = 0;
    ApproachOrActOn(F, MapX, MapY);
  });
}

void TfrmMain::PlayerGoToThisSpot(TShiftState, int32_t, int32_t, int32_t MapX, int32_t MapY) {
  GuardTag("Main.PlayerGoToThisSpot", [&] {
    IPlayOrders& O = *PlayOrders;
    TAniFigure* P = O.PlayerFigure();
    TAniFigure* Focus = O.FocusFigure();
    if (!Focus || (P && O.TrackIsFalling(P))) return;
    PlayerGoingToSpot = true;
    if (P) {
      // Walking away drops the target that an earlier attack click had set.
      O.SetTrack(P, nullptr);
      if (!O.HasActivePower(P, "supericeslide")) O.SetStandAction(P, "stand");
    }
    MapExitClicked = OverMapExit;
    // A click on the exit the player already stands in takes it at once.
    if (OverMapExit && P && View && View->CellUnderMouse && GameMap) {
      const int16_t Zone = View->CellUnderMouse->TriggerId;
      // FloorDiv rounds down, so a player at X = -1 lies in column -1 and not in column 0, where
      // plain division would put him. The cell may be null, hence the test of Here below.
      const TMapCell* Here = GameMap->Cell(arith::FloorDiv(P->X, GameMap->TileWidth), arith::FloorDiv(P->Y, GameMap->TileHeight));
      std::string Script;
      // Zone numbers count from 1. The trigger fires at once only if the clicked cell and the
      // player's cell share the zone and the zone has a script; otherwise the click becomes an
      // ordinary walk.
      if (Zone >= 1 && Here && Here->TriggerId == Zone && O.TriggerScriptOfZone(Zone, Script)) {
        O.FireZoneTrigger(Zone);
        // The exit has just been taken, so the click must not stay noted as one still to be
        // carried out.
        MapExitClicked = false;
        return;
      }
    }
    O.MoveTo(Focus, MapX, MapY, SpotSearchLimit, ShouldRun(MapX, MapY));
  });
}

void TfrmMain::AniView1MouseMove(TAniView*, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) {
  Guard("MouseMove: ", [&] {
    if (!PointerEnabled || InputLocked) return;
    // The x-ray eye, then the bars' and icons' drags unless a conversation is open: then only the
    // response under the pointer follows it.
    if (PlayOverlays) PlayOverlays->MouseMove(Shift, X, Y, MapX, MapY);
    if (ConversationWindow) ConversationWindow->MouseMoved(X, Y);
  });
}

void TfrmMain::AniView1MouseUp(TAniView*, TMouseButton, TShiftState, int32_t X, int32_t Y, int32_t, int32_t) {
  GuardTag("Main.AniView1MouseUp", [&] {
    // Unlike a press, a release is passed on even while the game is stopped or a conversation is
    // open, so the overlays still learn that the button is up.
    if (!PointerEnabled || InputLocked) return;
    if (PlayOverlays) PlayOverlays->MouseUp(X, Y);
  });
}

// ---- the keys -----------------------------------------------------------------------------------

void TfrmMain::FormKeyDown(uint16_t Key, TShiftState /*Shift*/) {
  GuardTag("Main.FormKeyDown", [&] {
    if (InputLocked || InScreen || InConversation || InCutScene) return;
    // Esc is dealt with before the key map, so an action bound to it there is not reached.
    if (Key == VK_ESCAPE) {
      StayStopped = true;
      if (PlayOverlays && PlayOverlays->WatchAvailable()) {
        PlayOverlays->CloseAllDialogs();
        PlayOverlays->BeginWristLink(1);
      } else if (PlayOverlays) {
        PlayOverlays->RemovePointer();
        SetCursorPos(400, 300);
        PlayOverlays->CloseAllDialogs();
        PlayOverlays->BeginYesNoOK(1, "\r\nAre you sure you wish exit to the main menu?");
      } else {
        // Without the screens there is no main menu to go back to: Esc ends the program.
        Close();
      }
    } else if (Key < KeyMapSize) {
      ProcessKeys(KeyMap[Key]);
    }
    // This runs after the key map, not instead of it: a digit that is also bound to an action does
    // both.
    ToggleDigitPower(Key);
  });
}

void TfrmMain::ToggleDigitPower(uint16_t Key) {
  // Slots count from 0: key 1 gives slot 0, key 9 gives slot 8, and key 0 stands for the tenth,
  // slot 9. The number pad does the same; other keys leave -1 and nothing is toggled.
  int32_t Slot = -1;
  if (Key >= '1' && Key <= '9') Slot = Key - '1';
  if (Key >= VK_NUMPAD1 && Key <= VK_NUMPAD9) Slot = Key - VK_NUMPAD1;
  if (Key == '0' || Key == VK_NUMPAD0) Slot = 9;
  if (Slot >= 0 && PlayOverlays) PlayOverlays->TogglePowerSlot(Slot);
}

void TfrmMain::ProcessKeys(TKeyAction Action) {
  GuardTag("Main.ProcessKeys", [&] {
    TAniFigure* Focus = PlayOrders->FocusFigure();
    switch (Action) {
      case TKeyAction::kaPauseGame: TogglePause(); break;
      case TKeyAction::kaQuickLoad: QuickLoad(); break;
      case TKeyAction::kaQuickSave:
        if (SavedGames) {
          // The picture is taken before the save is written. The fixed name means that each quick
          // save goes to the same place.
          SavedGames->CaptureSaveImage();
          SavedGames->SaveMapDataToDisk("quicksave");
        }
        break;
      case TKeyAction::kaScreenShot: TakeScreenShot(); break;
      case TKeyAction::kaShowMap:
        if (PlayOverlays && PlayOverlays->MapIconUsable()) {
          StayStopped = true;
          PlayOverlays->CloseAllDialogs();
          PlayOverlays->BeginMap();
        } else if (TAniFigure* P = PlayOrders->PlayerFigure()) {
          PlayOrders->Think(P, "I can't use that yet.", 0x0000FF);
        }
        break;
      case TKeyAction::kaShowWristLink:
        if (PlayOverlays && PlayOverlays->WatchVisible() && PlayOverlays->WatchAvailable()) {
          StayStopped = true;
          PlayOverlays->CloseAllDialogs();
          PlayOverlays->BeginWristLink(1);
        }
        break;
      case TKeyAction::kaShowVillainBio:
        if (PlayOverlays && !PlayOverlays->WatchBroken()) {
          StayStopped = true;
          PlayOverlays->CloseAllDialogs();
          PlayOverlays->BeginWristLink(3);
        }
        break;
      case TKeyAction::kaToggleInterfaces:
        // The overlays get the new value while InterfaceEnabled still holds the old one; the flag
        // turns over even without overlays.
        if (PlayOverlays) PlayOverlays->ShowInterface(!InterfaceEnabled);
        InterfaceEnabled = !InterfaceEnabled;
        break;
      case TKeyAction::kaToggleXRay:
        // The switch is remembered apart from the figure, so it also holds without a focus
        // character, and MakePlayerTheKeyFigure hands it to the player of the next map.
        XRayOn = !XRayOn;
        if (Focus) Focus->AutoTransparent = XRayOn;
        break;
      default: break;
    }
  });
}

void TfrmMain::TogglePause() {
  // Running and not paused may pause; stopped and paused may resume. If both are false, something
  // else has stopped the game, and the key must not start it again.
  if (GameRunning() == Paused) return;
  Paused = !Paused;
  if (!Paused) {
    SetGameRunning(true);
    return;
  }
  SetGameRunning(false);
  // The figure's own mark is cleared before the pointer to it is dropped, or it would stay lit
  // through the pause.
  if (HighlightedObject) HighlightedObject->Highlighted = false;
  HighlightedObject = nullptr;
  StayStopped = true;
  if (PlayOverlays) {
    PlayOverlays->CloseAllDialogs();
    PlayOverlays->RemovePointer();
    // The count-down stands still with the game; the box's OK starts both again.
    PauseGameClocks(true);
    PlayOverlays->BeginYesNoOK(0, "\r\nGame Paused.\r\n\r\nClick OK to resume the game.");
  }
}

// ---- the screenshot -----------------------------------------------------------------------------

std::string TfrmMain::TakeScreenShot() {
  return GuardValue<std::string>("Main.ProcessKeys", "", [&]() -> std::string {
    if (!lpDD) return "";
    // The pointer is taken off first so that it does not appear in the picture.
    if (PlayOverlays) PlayOverlays->RemovePointer();
    const std::string Bytes = lpDD->ScreenshotBmp();
    if (Bytes.empty()) return "";
    std::string Name;
    // Takes the first free number, padded to four digits: with 0001 and 0002 present the name ends
    // in 0003. A name already in use is cleared again, so after 9999 the name is empty and no file
    // is overwritten.
    for (int32_t N = 1; N <= 9999; ++N) {
      Name = GamePath + "screenshots\\Zarn" + Format("%.4d", {N}) + ".bmp";
      if (!FileExists(Name)) break;
      Name.clear();
    }
    if (Name.empty()) return "";
    PrepareFileForWrite(Name);
    if (!WriteFileAtomic(Name, Bytes)) return "";
    LogLine("Screenshot " + Name);
    return Name;
  });
}
