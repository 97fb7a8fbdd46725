// The state of the game in progress that belongs to no map object: game flags, the pop lists that
// show and hide map items, street-map labels, the wrist-link lists, the powers offered for
// selection, the hot-key map, the gamma level, the combat control list and the two count-down
// clocks. One instance, MasterControlObject, made at start-up, cleared for every new or loaded
// game and written into saved games as its "name=value" lines.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapengine/view/AniView.h"
#include "platform/Classes.h"
#include "platform/Types.h"
#include "platform/WindowTimer.h"

class TCharacter;
class TPowers;

// The visible count-down: minutes and seconds drawn at the top of the screen, ticking every second.
struct TCountDownClock {
  std::unique_ptr<TTimer> Timer;  // 1000 ms, made disabled; its tick is CountDownTick
  std::string Script;             // run on the player at zero
  int32_t TotalSeconds = 0;
  int32_t ElapsedSeconds = 0;
  int32_t MinutesLeft = 0;
  int32_t SecondsLeft = 0;
  bool Running = false;           // started, and neither ended nor stopped
};

// The invisible clock: a 500 ms timer that counts minutes and seconds down and runs its script on
// the player at 0:00.
class TNVCountDownClock : public TTimer {
 public:
  TNVCountDownClock();  // 1:00, 500 ms, disabled
  uint32_t MinutesLeft = 1;
  uint32_t SecondsLeft = 0;
  std::string Script;
  bool Running = false;

  void Start();   // timer on, running
  void Pause();   // when running: timer off
  void Resume();  // when running: timer on
  void Reset();   // timer off, 0:00, no script, not running
  // Takes Minutes and Seconds off (never below 0); a second taken at :00 borrows a minute.
  void SubtractTime(uint32_t Minutes, uint32_t Seconds);

 protected:
  void Timer() override;
};

// What the game state needs of the screens above it (implemented by the overlays; may be null).
class IGameStateScreens {
 public:
  virtual ~IGameStateScreens() = default;
  virtual bool HitWordsEnabled() const = 0;      // the hit-word overlay is on
  virtual void SetHitWordsEnabled(bool Value) = 0;
};
extern IGameStateScreens* GameStateScreens;

class TGameControlObject : public TObject, public IPopListSeam {
 public:
  TGameControlObject();
  ~TGameControlObject() override;
  TGameControlObject(const TGameControlObject&) = delete;
  TGameControlObject& operator=(const TGameControlObject&) = delete;

  bool CombatControlActive = false;
  std::vector<TCharacter*> CombatList;  // index 0 holds combat control; the characters are not owned
  TStringList GameFlags;                // "name=1" / "name=0", unsorted, a name may stand twice
  TStringList PopOnList;                // sorted map-item ids that are shown
  TStringList PopOffList;               // sorted map-item ids that are hidden
  int32_t WarnSeconds = 0;
  TColor ClockColour = clWhite;
  std::unique_ptr<TNVCountDownClock> NVClock;
  uint16_t Gamma = 0;
  TStringList Labels;                   // "name=x|y"
  TStringList Messages;
  TStringList VillainBios;
  TStringList NewsPapers;
  TStringList Archives;
  TStringList Missions;
  bool NewMessage = false;
  bool NewVillainBio = false;
  bool PopListsChanged = false;
  std::vector<TPowers*> OfferedPowers;  // not owned
  std::array<uint8_t, 256> KeyMap{};    // a key action per virtual key; 0 = none
  TCountDownClock CountDown;

  // ---- pop lists ----
  void AddPopOffList(const std::string& IdList);
  void AddPopOnList(const std::string& IdList);
  void RemovePopOffList(const std::string& Id);
  void RemovePopOnList(const std::string& Id);
  bool TestPopOff(int32_t Id) override;
  bool TestPopOn(int32_t Id) override;
  void RefreshPopLists();
  void RefreshMap();
  void ClearPopLists();

  // ---- game flags ----
  void Addflag(const std::string& Name, bool State);
  void ChangeFlagState(const std::string& Name, bool State);
  void Removeflag(const std::string& Name);
  bool CheckflagState(const std::string& Name);
  bool DoesflagExist(const std::string& Name);

  // ---- labels and wrist-link lists ----
  void AddLabel(const std::string& Name, int32_t X, int32_t Y);
  void RemoveLabel(const std::string& Name);
  void AddMessage(const std::string& Id);
  void AddNewsPaper(const std::string& Id);
  void AddVillainBio(const std::string& Id);
  void AddMission(const std::string& Id);
  void RemoveMessage(const std::string& Id);
  void RemoveMission(const std::string& Id);

  // ---- combat control ----
  void JoinCombatControlList(TCharacter* Character);
  void LeaveCombatControlList(TCharacter* Character);
  void MoveToBackOfList(TCharacter* Character);
  void MoveToFrontOfList(TCharacter* Character);
  void ClearCombatControl();

  void SetGamma(uint16_t Level);

  // ---- the visible count-down ----
  void StartCountDown(int32_t Minutes, int32_t Seconds, const std::string& Script, int32_t AWarnSeconds);
  void StopCountDown();
  void PauseCountDown();
  void ResumeCountDown();
  void CountDownTick();
  void DrawCountDown();
  void DrawClock(int32_t Minutes, int32_t Seconds);
  // The clock's text: minutes and seconds, each at least two digits, joined by ":".
  static std::string ClockText(int32_t Minutes, int32_t Seconds);

  // ---- the invisible clock ----
  void StartNVClock(const std::string& Script, int32_t Minutes, int32_t Seconds);
  void PauseNVClock();
  void ResumeNVClock();
  void ResetNVClock();

  // ---- the whole state ----
  void Clear();
  void SaveProperties(TStringList& Lines);
  void LoadProperties(const TStringList& Lines);
  void SaveMapProperties(TStringList& Lines);
  void LoadMapProperties(const TStringList& Lines);
  void SetProperty(const std::string& Name, const std::string& Value);

 private:
  void AddPopList(TStringList& List, const std::string& IdList, bool Off);
  bool TestPopList(const TStringList& List, int32_t Id, const char* What);
};

extern TGameControlObject* MasterControlObject;  // made at start-up; nullptr outside

// Both clocks stop while a screen or a conversation covers the game, and go on after it.
void PauseGameClocks(bool Paused);

// The game state, made by the start-up before the settings are read and freed at shut-down; it
// becomes the view's pop-list seam.
void CreateGameState();
void FreeGameState();
// The game state and the interpreter together (tests, tools).
void CreateScriptGlobals();
void FreeScriptGlobals();
