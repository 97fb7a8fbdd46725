// Triggers and event timers: scripts run when a character steps on cells, or when a count-down of
// sound ticks runs out.
#include "base/ErrorGuard.h"
#include "mapengine/EngineLists.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "objects/character/Helpers.h"
#include "objects/machinery/Machinery.h"
#include "platform/SysUtils.h"

// ---- triggers ----

TTrigger::~TTrigger() {
  // Remove takes out one entry a call, so it is repeated until it reports a negative index,
  // meaning that none is left.
  GuardTag("TTrigger.Destroy", [&] {
    // A trigger freed while it waits must not stay in the list the frame walks.
    if (ActiveTriggers)
      while (ActiveTriggers->Remove(static_cast<TObject*>(this)) >= 0) {
      }
  });
}

void TTrigger::GetProperty(const std::string& Name, std::string& Value) {
  GuardTag("TTrigger.GetProperty", [&] {
    // Keys match in any letter case. Names beginning with "local" are the script's own variables,
    // read under the lower-case key SetProperty stores them by; a name not listed here goes to the
    // game object.
    const std::string N = LowerCase(Name);
    if (N.compare(0, 5, "local") == 0) Value = PropertyList.Values(N);
    else if (N == "triggerenabled") Value = FmtBool(TriggerEnabled);
    else if (N == "ontrigger") Value = OnTrigger;
    else if (N == "triggerdelay") Value = IntToStr(TriggerDelay);
    else if (N == "triggersound") Value = TriggerSound;
    else TGameObject::GetProperty(Name, Value);
  });
}

void TTrigger::SetProperty(const std::string& Name, const std::string& Value) {
  GuardTag("TTrigger.SetProperty", [&] {
    const std::string N = LowerCase(Name);
    if (N.compare(0, 5, "local") == 0) PropertyList.SetValue(N, Value);
    else if (N == "triggerenabled") TriggerEnabled = Value == "true";
    else if (N == "ontrigger") OnTrigger = Value;
    else if (N == "triggerdelay") TriggerDelay = LeadingInt(Value);
    else if (N == "triggersound") SetTriggerSound(Value);
    else TGameObject::SetProperty(Name, Value);
  });
}

void TTrigger::SaveProperties(TStringList& Lines) {
  // A waiting count-down is not among these lines.
  GuardTag("TTrigger.SaveProperties", [&] { Lines.Add("triggerenabled=" + FmtBool(TriggerEnabled)); });
}

void TTrigger::SetTriggerSound(const std::string&) {}

void TTrigger::Trigger(TCharacter* Character) {
  GuardTag("TTrigger.Trigger", [&] {
    // A trigger already counting down ignores further steps, so the first character stays the
    // instigator and the delay isn't restarted.
    if (!TriggerEnabled || Countdown > 0) return;
    // With a delay of 3 the script runs in the third pass of RunActiveTriggers (3, 2, 1, 0); with
    // 0 it runs at once and the list is not used.
    if (TriggerDelay != 0) {
      Instigator = Character;
      Countdown = TriggerDelay;
      if (ActiveTriggers) ActiveTriggers->Add(static_cast<TObject*>(this));
      return;
    }
    // The character, not the trigger, is the script's sender.
    RunScript(Character, OnTrigger);
  });
}

// Counts one pass and returns true once the script has run, which tells RunActiveTriggers to drop
// the entry. Countdown is back at 0 before the script starts, so the script itself may set the
// trigger off again.
bool TTrigger::Execute() {
  --Countdown;
  if (Countdown > 0) return false;
  Countdown = 0;
  GuardTag("TTrigger.Execute", [&] { RunScript(Instigator, OnTrigger); });
  return true;
}

// ---- event timers ----

void TEventTimer::GetProperty(const std::string& Name, std::string& Value) {
  GuardTag("TEventTimer.GetProperty", [&] {
    const std::string N = LowerCase(Name);
    if (N == "interval") Value = IntToStr(Interval);
    else if (N == "enabled") Value = FmtBool(TimerEnabled);
    else if (N == "autoreset") Value = FmtBool(AutoReset);
    else if (N == "countdown") Value = IntToStr(Countdown);
    else if (N == "ontimer") Value = OnTimer;
    else TGameObject::GetProperty(Name, Value);
  });
}

// Every key, the timer's own included, is also kept by the game object.
void TEventTimer::SetProperty(const std::string& Name, const std::string& Value) {
  GuardTag("TEventTimer.SetProperty", [&] {
    if (Name == "interval") {
      Interval = LeadingInt(Value);
      // A new interval also restarts the count-down, so a "countdown" key takes effect only when
      // it is set after "interval".
      Countdown = Interval;
    } else if (Name == "enabled") {
      TimerEnabled = Value == "true";
    } else if (Name == "autoreset") {
      AutoReset = Value == "true";
    } else if (Name == "countdown") {
      Countdown = LeadingInt(Value);
    } else if (Name == "ontimer") {
      OnTimer = Value;
    }
    TGameObject::SetProperty(Name, Value);
  });
}

// The count-down is not saved: loading "interval=" restarts it at the full interval.
void TEventTimer::SaveProperties(TStringList& Lines) {
  GuardTag("TEventTimer.SaveProperties", [&] {
    Lines.Add("interval=" + IntToStr(Interval));
    Lines.Add("enabled=" + FmtBool(TimerEnabled));
    Lines.Add("autoreset=" + FmtBool(AutoReset));
    SaveGameObjectLines(Lines);
  });
}

void TEventTimer::Execute() {
  // Running keeps a script that leads to another sound tick from starting the same timer inside
  // itself.
  if (!TimerEnabled || Running) return;
  --Countdown;
  // An interval of 3 fires on every third tick; 0 and 1 both fire on every tick.
  if (Countdown > 0) return;
  Running = true;
  GuardTag("TEventTimer.Execute", [&] { RunScript(this, OnTimer); });
  Running = false;
  // Both fields are rewritten after the script, so a "countdown" or "enabled" the script sets on
  // its own timer doesn't last. Without AutoReset the timer fires once and stays off until it is
  // enabled again.
  Countdown = Interval;
  TimerEnabled = AutoReset;
}

// ---- what the main window runs ----

void RunActiveTriggers() {
  if (!ActiveTriggers) return;
  // Walking from the end lets the current entry be deleted without skipping those still to come.
  for (int I = ActiveTriggers->Count() - 1; I >= 0; --I) {
    // A script of an earlier trigger may have emptied the list (a map change).
    if (I >= ActiveTriggers->Count()) continue;
    // An entry that is null or no trigger is dropped here, so it can't come up again in each pass.
    auto* T = dynamic_cast<TTrigger*>(static_cast<TObject*>(ActiveTriggers->Get(I)));
    if (!T) {
      ActiveTriggers->Delete(I);
      continue;
    }
    if (!T->Execute()) continue;
    // The script may have moved or removed entries, so the trigger is looked up again instead of
    // deleting at I.
    const int At = ActiveTriggers->IndexOf(static_cast<TObject*>(T));
    if (At >= 0) ActiveTriggers->Delete(At);
  }
}

void RunSoundTick() {
  if (!Sounds) return;
  // Count is read anew each round, so a player or timer that a script appends already gets its
  // first tick in this pass.
  for (int I = 0; I < Sounds->Count(); ++I) {
    auto* O = static_cast<TObject*>(Sounds->Get(I));
    if (auto* P = dynamic_cast<TSoundPlayer*>(O)) P->Execute();
    else if (auto* T = dynamic_cast<TEventTimer*>(O)) T->Execute();
  }
}

// Zones are numbered from 1: zone 1 is entry 0. A number out of range, or a figure that is no
// trigger, gives null.
TTrigger* TriggerOfZone(int32_t Zone) {
  if (!FigureInstances || Zone < 1 || Zone > FigureInstances->Count()) return nullptr;
  return dynamic_cast<TTrigger*>(FigureInstances->Objects(Zone - 1));
}
