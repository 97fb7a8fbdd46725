// What the main window's play (the frame hooks, the mouse and the keys) asks of the map's figures
// and characters, in one place: queries about a figure under the pointer, the focus character's
// state, and the orders a click gives it.
//
// The main window reaches it through the pointer `PlayOrders`; `DefaultPlayOrders` serves the
// figures of the view alone (every figure "other", the player walking by its figure's WalkTo) until
// the characters answer for themselves, and tests put a recording stand-in there.
#pragma once

#include <cstdint>
#include <string>

class TAniFigure;
class TObject;

enum class TFigureKind : uint8_t { fkNone, fkCharacter, fkDoor, fkItem, fkOther };

class IPlayOrders {
 public:
  virtual ~IPlayOrders() = default;

  // ---- who plays ----
  virtual TAniFigure* PlayerFigure() const = 0;
  // The character the player controls now (the camera's focus); often the player.
  virtual TAniFigure* FocusFigure() const = 0;

  // ---- a figure under the pointer ----
  virtual TFigureKind KindOf(TAniFigure* F) const = 0;
  virtual bool IsDead(TAniFigure* F) const = 0;
  virtual bool IsDoorClosed(TAniFigure* F) const = 0;
  virtual int32_t ItemMagic(TAniFigure* F) const = 0;
  virtual bool IsEnemy(TAniFigure* Of, TAniFigure* F) const = 0;
  virtual bool IsAlly(TAniFigure* Of, TAniFigure* F) const = 0;
  // The figure's AI, when it has one, hears that it was highlighted / approached.
  virtual void TellHighlighted(TAniFigure* F) = 0;
  virtual void TellApproached(TAniFigure* F) = 0;

  // ---- a character's state ----
  virtual bool IsFrozen(TAniFigure* C) const = 0;
  virtual bool IsReady(TAniFigure* C) const = 0;
  virtual bool HasTarget(TAniFigure* C) const = 0;       // a current target of its own
  virtual bool InRange(TAniFigure* C, TAniFigure* F) const = 0;
  virtual bool IsThrowing(TAniFigure* C) const = 0;      // aiming a lifted object
  virtual bool TrackIsFalling(TAniFigure* C) const = 0;  // its tracked object falls
  virtual bool HasSpell(TAniFigure* C) const = 0;
  virtual bool HasActivePower(TAniFigure* C, const std::string& Name) const = 0;
  virtual uint32_t DeadFrames(TAniFigure* C) const = 0;

  // ---- orders ----
  virtual void ClearPendingOrders(TAniFigure* C) = 0;
  virtual void SetTrack(TAniFigure* C, TAniFigure* F) = 0;  // F null: tracks nothing
  virtual void SetStandAction(TAniFigure* C, const std::string& Action) = 0;
  virtual void Attack(TAniFigure* C, TAniFigure* F, int32_t Strength) = 0;
  virtual void Approach(TAniFigure* C, TAniFigure* F, bool Run) = 0;
  virtual void ActOn(TAniFigure* C, TAniFigure* F) = 0;
  virtual void MoveTo(TAniFigure* C, int32_t X, int32_t Y, int32_t SearchLimit, bool Run) = 0;
  virtual void FaceTo(TAniFigure* C, int32_t X, int32_t Y) = 0;
  virtual void ThrowAt(TAniFigure* C, int32_t X, int32_t Y) = 0;
  virtual void Cast(TAniFigure* C, TAniFigure* F) = 0;
  virtual void CastPoint(TAniFigure* C, int32_t X, int32_t Y) = 0;
  virtual void DeactivatePower(TAniFigure* C, const std::string& Name) = 0;
  virtual void Think(TAniFigure* C, const std::string& Text, uint32_t Colour) = 0;
  virtual void SetFacing(TAniFigure* C, int32_t Facing) = 0;

  // ---- triggers and spawns ----
  // The script of the enabled trigger registered for a trigger zone (registry entry Zone - 1);
  // false when there is none.
  virtual bool TriggerScriptOfZone(int32_t Zone, std::string& Script) const = 0;
  // Fires that trigger at once for the player.
  virtual void FireZoneTrigger(int32_t Zone) = 0;
  // Runs the delayed triggers once each, last first, dropping those that are done.
  virtual void RunPendingTriggers() = 0;
  // One frame of a waiting spawn: true when its delay has run out (it should appear now).
  virtual bool SpawnDue(TObject* Spawn) = 0;
  virtual TAniFigure* FigureOfObject(TObject* O) const = 0;
  // The sound tick's step of the map's sound players and event timers, in list order.
  virtual void TickSoundPlayers() = 0;
};

// Never null while the main window lives (it falls back on DefaultPlayOrders).
extern IPlayOrders* PlayOrders;
IPlayOrders& DefaultPlayOrders();

// The map an exit trigger's script leads to: the text after "loadmap(" (any case) up to the first
// comma, or the rest of the script; false when the script loads no map.
bool ExitMapOfScript(const std::string& Script, std::string& MapName);
