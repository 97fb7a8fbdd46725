// The per-map states of the game being played: filed when a map is left or the game saved, given
// back to the objects when the map is entered again.
#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "control/saves/SavedGames.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/view/AniView.h"
#include "mapengine/EngineLists.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "objects/character/GameObject.h"
#include "objects/character/Item.h"
#include "objects/character/SpriteObject.h"
#include "platform/Profile.h"
#include "platform/SysUtils.h"

namespace {

constexpr const char* GameSection = "mastgameobject";

// Whether an object's lines go into its map's state. The player lives in game.idx; a sprite object
// may decline (a clone, an item carried); a GUID that cannot be a section name is left out.
bool SavesWithMap(TGameObject& Object) {
  if (Object.IgnoreSave || Object.GUID.empty() || &Object == ::Player) return false;
  if (Object.GUID.find_first_of("[]\r\n") != std::string::npos || SameText(Object.GUID, GameSection)) return false;
  if (auto* Sprite = dynamic_cast<TSpriteObject*>(&Object)) return Sprite->ShouldSave();
  return true;
}

// An item the map file laid down that is no longer on the map (taken, carried away): its mark
// keeps the map's copy from lying there again when the map is entered again.
bool TakenFromMap(TGameObject& Object) {
  auto* Item = dynamic_cast<TItem*>(&Object);
  return Item && Item->LoadedFromMap && !Item->Enabled && !Item->IgnoreSave && !Item->GUID.empty() &&
         Item->GUID.find_first_of("[]\r\n") == std::string::npos && !SameText(Item->GUID, GameSection);
}

}  // namespace

TSavedGames::TSavedGames(TSaveHost AHost) : Host(std::move(AHost)) {}
TSavedGames::~TSavedGames() = default;

TMemIniFile* TSavedGames::MapState(const std::string& Key) const {
  for (const auto& [Name, State] : MapStates)
    if (SameText(Name, Key)) return State.get();
  return nullptr;
}

void TSavedGames::PutMapState(const std::string& Key, std::unique_ptr<TMemIniFile> State) {
  for (auto& [Name, Old] : MapStates)
    if (SameText(Name, Key)) {
      Old = std::move(State);
      return;
    }
  MapStates.emplace_back(Key, std::move(State));
}

std::unique_ptr<TMemIniFile> TSavedGames::CurrentMapState() {
  auto State = std::make_unique<TMemIniFile>();
  TStringList Lines;
  for (int I = 0; FigureInstances && I < FigureInstances->Count(); ++I) {
    auto* Object = dynamic_cast<TGameObject*>(FigureInstances->Objects(I));
    if (Object && TakenFromMap(*Object)) State->WriteString(Object->GUID, "enabled", "False");
    if (!Object || !SavesWithMap(*Object)) continue;
    Lines.Clear();
    Object->SaveProperties(Lines);
    WriteLines(*State, Object->GUID, Lines);
  }
  Lines.Clear();
  if (MasterControlObject) MasterControlObject->SaveMapProperties(Lines);
  WriteLines(*State, GameSection, Lines);
  return State;
}

void TSavedGames::StoreMapState() {
  Guard("Error TfrmMain.StoreMapState: ", [&] {
    BuildMemoryGameIndex();
    PutMapState(MapStateKey(*Host.MapName), CurrentMapState());
  });
}

void TSavedGames::RestoreMapState() {
  Guard("Error TfrmMain.RestoreMapState: ", [&] {
    const TMemIniFile* State = MapState(MapStateKey(*Host.MapName));
    if (!State) return;  // the first visit
    TStringList Sections, Lines;
    State->ReadSections(Sections);
    for (int I = 0; I < Sections.Count(); ++I) {
      if (SameText(Sections[I], GameSection) || !FigureInstances) continue;
      const int Index = FigureInstances->IndexOf(LowerCase(Sections[I]));
      auto* Object = Index < 0 ? nullptr : dynamic_cast<TGameObject*>(FigureInstances->Objects(Index));
      if (!Object || Object == ::Player) continue;  // gone since, or the player
      State->ReadSectionValues(Sections[I], Lines);
      Object->LoadProperties(Lines);
    }
    State->ReadSectionValues(GameSection, Lines);
    if (MasterControlObject) {
      MasterControlObject->LoadMapProperties(Lines);
      MasterControlObject->RefreshPopLists();
    }
    if (Game) Game->RedrawPending = true;
  });
}
