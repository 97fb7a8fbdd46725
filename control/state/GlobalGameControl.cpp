// The game state object: flags, pop lists, labels, wrist-link lists, gamma and the whole-state
// operations. The clocks are in CountDownClocks.cpp, the save lines in GameStateLines.cpp.
#include "control/state/GlobalGameControl.h"

#include <cstdlib>

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/strFunctions.h"
#include "platform/Display.h"
#include "platform/SysUtils.h"

// Keeps the state of a game mostly in string lists: pop ids, "name=value" flags, labels and
// wrist-link entries, next to the gamma level and the two clocks. A newly added pop id is passed
// on to Game when there is one and marks PopListsChanged, which stays set until RefreshMap. Flags
// and labels are found by name, the other entries by their whole text. Clear empties the lists and
// stops the clocks, and the destructor relies on it.
TGameControlObject* MasterControlObject = nullptr;
IGameStateScreens* GameStateScreens = nullptr;

TGameControlObject::TGameControlObject() : NVClock(std::make_unique<TNVCountDownClock>()) {
  PopOnList.SetSorted(true);
  PopOffList.SetSorted(true);
  CountDown.Timer = std::make_unique<TTimer>();
  CountDown.Timer->SetEnabled(false);
  CountDown.Timer->SetInterval(1000);
  // The handler holds this object's address, so the object must stay where it is while the timer
  // lives.
  CountDown.Timer->OnTimer = [this](TObject*) { CountDownTick(); };
}

TGameControlObject::~TGameControlObject() {
  Clear();
  // The seam is cleared only if it still points here: a dangling pointer would be left otherwise,
  // while another object's claim on it must stay.
  if (PopListSeam == this) PopListSeam = nullptr;
}

// ---- pop lists ----

void TGameControlObject::AddPopList(TStringList& List, const std::string& IdList, bool Off) {
  Guard("Error TGameControlObject.AddFilterID: ", [&] {
    const int32_t Count = strTokenCount(IdList, ',');
    for (int32_t I = 0; I < Count; ++I) {
      const std::string Id = strTokenAt(IdList, ',', I);
      // An id already listed is neither applied again nor marked as a change: "12,15,12" on an
      // empty list applies twice, for 12 and for 15.
      if (List.IndexOf(Id) >= 0) continue;
      List.Add(Id);
      // Without a Game the id is only kept in the list; RefreshPopLists can apply it later.
      if (Game) Off ? Game->ApplyPopOffList() : Game->ApplyPopOnList();
      PopListsChanged = true;
    }
  });
}

void TGameControlObject::AddPopOffList(const std::string& IdList) { AddPopList(PopOffList, IdList, true); }
void TGameControlObject::AddPopOnList(const std::string& IdList) { AddPopList(PopOnList, IdList, false); }

// Takes a single id, not a comma list, and changes the list only: Game is not told and
// PopListsChanged stays as it is.
void TGameControlObject::RemovePopOffList(const std::string& Id) {
  Guard("Error TGameControlObject.RemovePopOffList: ", [&] {
    const int I = PopOffList.IndexOf(Id);
    if (I >= 0) PopOffList.Delete(I);
  });
}

void TGameControlObject::RemovePopOnList(const std::string& Id) {
  Guard("Error TGameControlObject.RemovePopOnList: ", [&] {
    const int I = PopOnList.IndexOf(Id);
    if (I >= 0) PopOnList.Delete(I);
  });
}

bool TGameControlObject::TestPopList(const TStringList& List, int32_t Id, const char* What) {
  // The sign of the id does not count: -15 looks for "15". It is widened to 64 bits first, since
  // the lowest int32_t has no positive counterpart in 32 bits.
  return GuardValue(std::string("Error TGameControlObject.") + What + ": ", false,
                    [&] { return List.IndexOf(IntToStr(std::llabs(int64_t(Id)))) >= 0; });
}

bool TGameControlObject::TestPopOff(int32_t Id) { return TestPopList(PopOffList, Id, "TestPopOff"); }
bool TGameControlObject::TestPopOn(int32_t Id) { return TestPopList(PopOnList, Id, "TestPopOn"); }

void TGameControlObject::RefreshPopLists() {
  if (!Game) return;
  Game->ApplyPopOffList();
  Game->ApplyPopOnList();
}

void TGameControlObject::RefreshMap() {
  if (Game) Game->RedrawMap();
  PopListsChanged = false;
}

void TGameControlObject::ClearPopLists() {
  PopOffList.Clear();
  PopOnList.Clear();
}

// ---- game flags: the first entry of a name decides ----

void TGameControlObject::Addflag(const std::string& Name, bool State) {
  // Appends without looking for an earlier entry. After "door" is added as true and then as false,
  // CheckflagState still finds "door=1" first and answers true.
  Guard("Error TGameControlObject.Addflag: ", [&] { GameFlags.Add(Name + (State ? "=1" : "=0")); });
}

// Rewrites the first entry of the name and keeps its stored spelling; a name that is not listed is
// not added.
void TGameControlObject::ChangeFlagState(const std::string& Name, bool State) {
  Guard("Error TGameControlObject.ChangeFlagState: ", [&] {
    const int I = GameFlags.IndexOfName(Name);
    if (I >= 0) GameFlags.Put(I, GameFlags.Names(I) + (State ? "=1" : "=0"));
  });
}

// Deletes one entry only; a later one of the same name then decides.
void TGameControlObject::Removeflag(const std::string& Name) {
  Guard("Error TGameControlObject.Removeflag: ", [&] {
    const int I = GameFlags.IndexOfName(Name);
    if (I >= 0) GameFlags.Delete(I);
  });
}

bool TGameControlObject::CheckflagState(const std::string& Name) {
  return GuardValue("Error TGameControlObject.CheckflagState: ", false, [&] {
    const int I = GameFlags.IndexOfName(Name);
    if (I < 0) return false;
    const std::string& Line = GameFlags[I];  // "name=value": the name holds no "="
    // Just the value "1" counts as set: for "door", "door=1" has 6 characters, 4 + 2, and passes,
    // while "door=11" has 7 and fails.
    return Line.size() == Name.size() + 2 && Line.back() == '1';
  });
}

bool TGameControlObject::DoesflagExist(const std::string& Name) {
  return GuardValue("Error TGameControlObject.DoesflagExist: ", false,
                    [&] { return GameFlags.IndexOfName(Name) >= 0; });
}

// ---- labels and wrist-link lists ----

namespace {
void AddOnce(TStringList& List, const std::string& Id) {
  if (List.IndexOf(Id) < 0) List.Add(Id);
}
void RemoveEntry(TStringList& List, const std::string& Id) {
  const int I = List.IndexOf(Id);
  if (I >= 0) List.Delete(I);
}
}  // namespace

// A label "Base" at 120, 45 is stored as "Base=120|45". Names are not checked for duplicates, and
// RemoveLabel takes away one entry per call.
void TGameControlObject::AddLabel(const std::string& Name, int32_t X, int32_t Y) {
  Labels.Add(Name + "=" + IntToStr(X) + "|" + IntToStr(Y));
}

void TGameControlObject::RemoveLabel(const std::string& Name) {
  const int I = Labels.IndexOfName(Name);
  if (I >= 0) Labels.Delete(I);
}

void TGameControlObject::AddMessage(const std::string& Id) { AddOnce(Messages, Id); }
void TGameControlObject::AddNewsPaper(const std::string& Id) { AddOnce(NewsPapers, Id); }
void TGameControlObject::AddVillainBio(const std::string& Id) { AddOnce(VillainBios, Id); }
void TGameControlObject::AddMission(const std::string& Id) { AddOnce(Missions, Id); }
void TGameControlObject::RemoveMessage(const std::string& Id) { RemoveEntry(Messages, Id); }
void TGameControlObject::RemoveMission(const std::string& Id) { RemoveEntry(Missions, Id); }

// ---- gamma ----

// Without a display, or on one without a gamma ramp, only the level is kept.
void TGameControlObject::SetGamma(uint16_t Level) {
  if (Level == Gamma) return;
  Gamma = Level;
  if (!lpDD || !lpDD->HasGammaRamp()) return;
  const HRESULT R = SetGammaLevel(lpDD, Level);
  if (R != DD_OK && Log) Log->Log("Error TGameControlObject.SetGamma - UpdateGammaRamp : " + DDErrorString(R));
}

// ---- the whole state ----

void TGameControlObject::Clear() {
  ClearPopLists();
  // Both clocks end without running their scripts, whose text is emptied too. The gamma level and
  // the PopListsChanged mark are left as they are.
  NVClock->Reset();
  StopCountDown();
  Labels.Clear();
  GameFlags.Clear();
  ClearCombatControl();
  Messages.Clear();
  VillainBios.Clear();
  NewsPapers.Clear();
  Archives.Clear();
  Missions.Clear();
}
