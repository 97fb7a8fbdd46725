// The play's orders given to the game's characters: the player and the focus character are the
// objects layer's `Player` and `Current` (else the main window's player figure), and each order
// is the character's own operation; a plain figure only walks.
#include "control/PlayOrders.h"

#include "control/ControlSeams.h"
#include "control/mainwindow/AniDemo.h"
#include "platform/SysUtils.h"

#include "mapengine/MapObjectSeam.h"
#include "objects/Character.h"
#include "objects/character/FrameSeams.h"
#include "objects/character/Helpers.h"
#include "objects/character/Item.h"
#include "objects/character/Plugins.h"
#include "objects/machinery/Machinery.h"

namespace {

// Gives null for a null figure as well as for one that is not a character, so the methods below
// can take whatever figure the pointer rests on without testing it first.
TCharacter* AsCharacter(TAniFigure* F) { return dynamic_cast<TCharacter*>(F); }
// Null when F is no character and also when the character has no AI, so a caller needs one test
// for both.
TAI* AIOf(TAniFigure* F) {
  TCharacter* C = AsCharacter(F);
  return C ? C->AI.get() : nullptr;
}

// Keeps no fields: the calls that take a figure cast it and work on the state of the character or
// of the globals. A figure of the wrong type is no error. Queries then give a neutral answer and
// orders do nothing, except that IsDoorClosed, Approach and MoveTo have fallbacks of their own.
class TCharacterOrders : public IPlayOrders {
 public:
  // The test of frmMain lets this be called while there is no main window; the answer is then null
  // unless `Player` is set.
  TAniFigure* PlayerFigure() const override {
    if (::Player) return ::Player;
    return frmMain ? frmMain->Player : nullptr;
  }
  TAniFigure* FocusFigure() const override { return ::Current ? ::Current : PlayerFigure(); }
  // The first match wins. While MapObjectFactory is null a door cannot be recognised and comes out
  // as fkOther.
  TFigureKind KindOf(TAniFigure* F) const override {
    if (!F) return TFigureKind::fkNone;
    if (AsCharacter(F)) return TFigureKind::fkCharacter;
    if (dynamic_cast<TItem*>(F)) return TFigureKind::fkItem;
    if (MapObjectFactory && MapObjectFactory->IsDoor(F)) return TFigureKind::fkDoor;
    return TFigureKind::fkOther;
  }
  bool IsDead(TAniFigure* F) const override {
    TCharacter* C = AsCharacter(F);
    return C && C->Dead;
  }
  // Whatever is not an IDoorObject, null included, counts as closed, so a true answer does not
  // prove that F is a door; KindOf tells that.
  bool IsDoorClosed(TAniFigure* F) const override {
    auto* Door = dynamic_cast<IDoorObject*>(F);
    return !Door || Door->IsClosed();
  }
  int32_t ItemMagic(TAniFigure* F) const override {
    auto* Item = dynamic_cast<TItem*>(F);
    return Item ? Item->Magic : 0;
  }
  // The question is put to Of about F; swapping the arguments asks the other character.
  bool IsEnemy(TAniFigure* Of, TAniFigure* F) const override {
    TCharacter *A = AsCharacter(Of), *B = AsCharacter(F);
    return A && B && A->IsEnemy(B);
  }
  bool IsAlly(TAniFigure* Of, TAniFigure* F) const override {
    TCharacter *A = AsCharacter(Of), *B = AsCharacter(F);
    return A && B && A->IsAlly(B);
  }
  void TellHighlighted(TAniFigure* F) override {
    if (TAI* AI = AIOf(F)) AI->Highlighted();
  }
  void TellApproached(TAniFigure* F) override {
    if (TAI* AI = AIOf(F)) AI->Approached();
  }
  bool IsFrozen(TAniFigure* F) const override {
    TCharacter* C = AsCharacter(F);
    return C && C->Frozen;
  }
  bool IsReady(TAniFigure* F) const override {
    TCharacter* C = AsCharacter(F);
    return C && C->IsReady();
  }
  bool HasTarget(TAniFigure* F) const override {
    TCharacter* C = AsCharacter(F);
    return C && C->Track;
  }
  bool InRange(TAniFigure* Of, TAniFigure* F) const override {
    TCharacter* C = AsCharacter(Of);
    auto* T = dynamic_cast<TSpriteObject*>(F);
    return C && T && C->InRange(T);
  }
  bool IsThrowing(TAniFigure* F) const override {
    TCharacter* C = AsCharacter(F);
    return C && C->IsThrowing();
  }
  // Track can hold other game objects than characters; for those, as for no target at all, the
  // answer is false.
  bool TrackIsFalling(TAniFigure* F) const override {
    TCharacter* C = AsCharacter(F);
    TCharacter* T = C ? dynamic_cast<TCharacter*>(C->Track.get()) : nullptr;
    return T && T->IsFalling();
  }
  bool HasSpell(TAniFigure* F) const override {
    TCharacter* C = AsCharacter(F);
    return C && C->CurrentSpell;
  }
  bool HasActivePower(TAniFigure* F, const std::string& Name) const override {
    TCharacter* C = AsCharacter(F);
    return C && C->HasActivePower(Name);
  }
  // The counter is handed out only while Dead is set, so a living character gives 0 whatever
  // DeadCount holds.
  uint32_t DeadFrames(TAniFigure* F) const override {
    TCharacter* C = AsCharacter(F);
    return C && C->Dead ? C->DeadCount : 0;
  }
  // A new press forgets what the character was still to do: the order queued while it was busy,
  // and the wish to use what it was sent to.
  void ClearPendingOrders(TAniFigure* F) override {
    TCharacter* C = AsCharacter(F);
    if (!C) return;
    C->QueuedOrder = qoNone;
    C->QueuedTarget = nullptr;
    C->ActivateOnArrival = false;
  }
  // The cast gives null both for a null Target and for one that is not a TGameObject, so either of
  // them clears Track.
  void SetTrack(TAniFigure* F, TAniFigure* Target) override {
    if (TCharacter* C = AsCharacter(F)) C->Track = dynamic_cast<TGameObject*>(Target);
  }
  void SetStandAction(TAniFigure* F, const std::string& Action) override {
    if (TCharacter* C = AsCharacter(F)) C->StandAction = Action;
  }
  void Attack(TAniFigure* F, TAniFigure* Target, int32_t Strength) override {
    TCharacter* C = AsCharacter(F);
    auto* T = dynamic_cast<TSpriteObject*>(Target);
    if (C && T) C->Attack(T, Strength);
  }
  void Approach(TAniFigure* F, TAniFigure* Target, bool Run) override {
    auto* T = dynamic_cast<TSpriteObject*>(Target);
    if (TCharacter* C = AsCharacter(F); C && T) {
      if (Run) C->ApproachRun(T); else C->Approach(T);
    } else if (F && Target) {
      // Reached by a plain figure, and by a character whose target is not a TSpriteObject. The
      // target's position is taken once, so the walk leads to where it stands now and does not
      // follow it if it moves on.
      MoveTo(F, Target->X, Target->Y, 64, Run);
    }
  }
  void ActOn(TAniFigure* F, TAniFigure* Target) override {
    auto* T = dynamic_cast<TSpriteObject*>(Target);
    if (TCharacter* C = AsCharacter(F); C && T) C->ActOn(T);
  }
  // A character walks or runs by its own order (its pace, its move action, its queue while busy);
  // a plain figure walks its path.
  void MoveTo(TAniFigure* F, int32_t X, int32_t Y, int32_t SearchLimit, bool Run) override {
    if (TCharacter* C = AsCharacter(F)) {
      if (Run) C->RunTo(X, Y, SearchLimit); else C->WalkTo(X, Y, SearchLimit);
    } else if (F) {
      // The qualified name calls TAniFigure's own WalkTo even where a derived class overrides it.
      // Run has no effect on this branch.
      F->TAniFigure::WalkTo(X, Y, nullptr, SearchLimit);
    }
  }
  void FaceTo(TAniFigure* F, int32_t X, int32_t Y) override {
    // The facing is worked out from the character's own position towards the point; the character
    // does not move.
    if (TCharacter* C = AsCharacter(F)) C->SetFacing(GetFacing(C->X, C->Y, X, Y));
  }
  void ThrowAt(TAniFigure* F, int32_t X, int32_t Y) override {
    if (TCharacter* C = AsCharacter(F)) C->AttackPoint(X, Y);
  }
  void Cast(TAniFigure* F, TAniFigure* Target) override {
    TCharacter* C = AsCharacter(F);
    auto* T = dynamic_cast<TSpriteObject*>(Target);
    if (C && T) C->Cast(T);
  }
  void CastPoint(TAniFigure* F, int32_t X, int32_t Y) override {
    if (TCharacter* C = AsCharacter(F)) C->CastPoint(X, Y);
  }
  void DeactivatePower(TAniFigure* F, const std::string& Name) override {
    TCharacter* C = AsCharacter(F);
    // Null without a character, without a powers layer or for a name the layer does not know; all
    // three end the order quietly.
    TPowers* Power = C && PowersLayer ? PowersLayer->FindPower(Name) : nullptr;
    if (!Power) return;
    // DeActivate runs while Active is still set, and the flag is cleared afterwards, so it ends up
    // false whatever DeActivate did with it.
    Power->DeActivate(C);
    Power->Active = false;
  }
  void Think(TAniFigure* F, const std::string& Text, uint32_t Colour) override {
    if (TCharacter* C = AsCharacter(F)) C->Think(Text, TColor(Colour));
  }
  void SetFacing(TAniFigure* F, int32_t Facing) override {
    // The number is cast without a range check, so the caller must pass the value of a TFacing
    // member.
    if (TCharacter* C = AsCharacter(F)) C->SetFacing(static_cast<TFacing>(Facing));
  }
  bool TriggerScriptOfZone(int32_t Zone, std::string& Script) const override {
    TTrigger* T = TriggerOfZone(Zone);
    // On false Script keeps its old text, so a caller must look at the result before using it.
    if (!T || !T->TriggerEnabled) return false;
    Script = T->OnTrigger;
    return true;
  }
  void FireZoneTrigger(int32_t Zone) override {
    // TriggerEnabled is not tested here, unlike in TriggerScriptOfZone. The trigger is handed the
    // global `Player`, not the figure PlayerFigure falls back on.
    if (TTrigger* T = TriggerOfZone(Zone)) T->Trigger(::Player);
  }
  void RunPendingTriggers() override { RunActiveTriggers(); }
  // A spawned copy waits out its start delay, a frame at a time.
  bool SpawnDue(TObject* Spawn) override {
    auto* C = dynamic_cast<TCharacter*>(Spawn);
    // An object that is no character, or has no delay left, is due at once. With SpawnDelay 2 two
    // calls answer false, counting down to 1 and 0, and the third answers true. Each call uses up
    // a frame, so call it once per frame for a spawn.
    if (!C || C->SpawnDelay <= 0) return true;
    --C->SpawnDelay;
    return false;
  }
  TAniFigure* FigureOfObject(TObject* O) const override { return dynamic_cast<TAniFigure*>(O); }
  void TickSoundPlayers() override { RunSoundTick(); }
};

}  // namespace

IPlayOrders& DefaultPlayOrders() {
  // Built on the first call and shared by all callers after that. This does not set PlayOrders.
  static TCharacterOrders Orders;
  return Orders;
}

// Null until it is pointed at an implementation, so that must happen before the first order is
// given.
IPlayOrders* PlayOrders = nullptr;

// A script "loadmap(house.lvl, default, door)" leads to "house.lvl". The name also ends at the
// closing parenthesis, so that a one-argument call names its map and not "house.lvl)".
bool ExitMapOfScript(const std::string& Script, std::string& MapName) {
  // Must stay in lower case, because it is looked for in a lower-cased copy of the script.
  static const std::string Call = "loadmap(";
  const size_t At = LowerCase(Script).find(Call);
  if (At == std::string::npos) return false;
  // The position comes from the lower-cased copy but cuts the script itself, so the map name keeps
  // its letter case. This holds as long as LowerCase keeps the length of the text.
  const std::string Rest = Script.substr(At + Call.size());
  // For "LoadMap( House.lvl , default)" Rest is " House.lvl , default)", the cut falls at the
  // comma and Trim leaves "House.lvl". With neither a comma nor a parenthesis the whole rest is
  // the name.
  MapName = Trim(Rest.substr(0, Rest.find_first_of(",)")));
  return true;
}
