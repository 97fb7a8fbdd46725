// The map's machinery: objects without art that run scripts and sounds on their own or guide
// others. A trigger runs its script when a character steps onto its cells (at once or some frames
// later); an event timer runs its script when its count-down of sound ticks runs out; a sound
// player gives the map its looping or repeated ambient sounds; a path corner is a way point that
// walking characters and their AI read.
//
// The main window drives them: once per frame, after the frame is shown, every trigger waiting in
// ActiveTriggers gets Execute (last first, those answering true leave the list); every 100 ms
// sound tick, while the game runs, every object of Sounds (sound players and event timers) gets its
// tick (RunSoundTick).
#pragma once

#include <cstdint>
#include <string>

#include "objects/character/FrameSeams.h"
#include "objects/character/GameObject.h"

class TCharacter;

class TTrigger : public TAbstractObject, public ITriggerObject {
 public:
  using TAbstractObject::TAbstractObject;
  ~TTrigger() override;

  int32_t Countdown = 0;                // frames left of a delayed firing; 0: none pending
  TObjectLink<TGameObject> Instigator;  // the character that set off the delayed firing
  std::string TriggerSound;             // "triggersound": nothing writes it
  bool TriggerEnabled = false;          // "triggerenabled"
  std::string OnTrigger;                // the script
  int32_t TriggerDelay = 0;             // "triggerdelay": frames from stepping on to firing; 0 = at once

  void GetProperty(const std::string& Name, std::string& Value) override;
  void SetProperty(const std::string& Name, const std::string& Value) override;
  void SaveProperties(TStringList& Lines) override;

  // A character stepped onto the trigger's cells.
  void Trigger(TCharacter* Character) override;
  // One frame of a pending delayed firing; true when it fired (it then leaves ActiveTriggers).
  bool Execute();
  void SetTriggerSound(const std::string& Text);  // has no effect
};

class TEventTimer : public TAbstractObject {
 public:
  using TAbstractObject::TAbstractObject;

  bool AutoReset = false;     // "autoreset": stays enabled after firing
  bool TimerEnabled = false;  // "enabled"
  int32_t Interval = 0;       // "interval": ticks from start or firing to the next firing
  int32_t Countdown = 0;      // "countdown": ticks left
  std::string OnTimer;        // the script

  void GetProperty(const std::string& Name, std::string& Value) override;
  void SetProperty(const std::string& Name, const std::string& Value) override;
  void SaveProperties(TStringList& Lines) override;

  // One 100 ms tick. A tick that arrives while the timer's own script runs (the interpreter lets
  // window timers run between statements) does nothing.
  void Execute();

 private:
  bool Running = false;
};

class TSoundPlayer : public TAbstractObject {
 public:
  TSoundPlayer(int32_t X, int32_t Y, int32_t Z);
  ~TSoundPlayer() override;  // stops the looping channel

  bool SoundOn = true;           // "on"
  int32_t Channel = -1;          // channel of the looping sound; -1 = none
  int32_t Volume = 200;          // "volume", 0..255: the ambient fill's volume
  std::string AudioFile;         // "audiofile": comma list of sample names
  std::string CurrentFile;       // the name picked for the last playing
  bool Started = false;          // the looping sound was started
  bool Continuous = false;       // "continuous": loop the sound
  int32_t MinInterval = 0;       // "mininterval", in ticks
  int32_t MaxInterval = 0;       // "maxinterval", in ticks
  bool RandomInterval = true;    // "selfplay": "RndInterval" (true) or "FixedInterval"
  int32_t Countdown = 0;         // ticks until the next interval sound
  bool AmbientFill = false;      // "useasambientfill": looped centred at Volume, not positioned
  bool RndLocation = false;      // "rndlocation": kept and reported only
  int32_t Radius = 400;          // "radius": kept and reported only (hearing reaches 400 pixels)

  void GetProperty(const std::string& Name, std::string& Value) override;
  void SetProperty(const std::string& Name, const std::string& Value) override;
  void SaveProperties(TStringList& Lines) override;

  void Execute();  // one 100 ms tick
  void SetSoundOn(bool Value);
  void SetVolume(int32_t Value);
  void SetContinuous(bool Value);
  void SetFilename(const std::string& List);  // preloads every sample of the list
  void SetMinInterval(int32_t Value) { MinInterval = Value; }
  void SetMaxInterval(int32_t Value) { MaxInterval = Value; }

 private:
  std::string PickFile() const;
};

// A way point: where to go next, what an arriving character runs and tells its AI, how long it waits.
class TPathCorner : public TAbstractObject {
 public:
  using TAbstractObject::TAbstractObject;

  int32_t Delay = 0;            // "delay": how long an arriving character waits
  std::string NextDestination;  // "nextdestination": GUID of the next way point; '' at the end
  std::string OnArrival;        // "onarrival": run with the arriving character as the sender
  std::string OnArrivalAI;      // "onarrivalai": commands handed to the arriving character's AI

  void GetProperty(const std::string& Name, std::string& Value) override;
  void SetProperty(const std::string& Name, const std::string& Value) override;
  void SaveProperties(TStringList& Lines) override;
};

// ---- what the main window runs ----
// Every trigger of ActiveTriggers gets one frame, from the last to the first; those that fired
// leave the list.
void RunActiveTriggers();
// One sound tick of every sound player and event timer of Sounds, in list order.
void RunSoundTick();
// The trigger registered for trigger zone Zone (registry entry Zone - 1); null when there is none.
TTrigger* TriggerOfZone(int32_t Zone);
