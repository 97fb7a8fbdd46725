// A small game for the saved-game reader: a player, a guard and a chest registered as a map
// registers them, the game state, and a game folder of its own.
#pragma once

#include <unistd.h>

#include <memory>
#include <string>

#include "base/globalDeclare.h"
#include "control/AdventureLog.h"
#include "control/saves/SavedGames.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/EngineLists.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "objects/character/SpriteObject.h"
#include "platform/Files.h"

// Builds a tiny game around one TSavedGames and lends it to the engine through globals. The
// constructor points the game folder, figure list and party list at this world, and the destructor
// empties it before setting both lists back to null. Saves is given the addresses of members
// declared above it, so a world must stay where it was built, and Saves is destroyed before them.
struct TSaveFuzzWorld {
  TStringList Registry{false};
  TList Party;
  std::string MapName = "town.lvl", Scene = "default", DeathScreen;
  TAdventureLog Journal;
  std::unique_ptr<TSavedGames> Saves;

  explicit TSaveFuzzWorld(const std::string& Folder) {
    GamePath = ArtPath = Folder;
    // Folder must end in a separator: "/tmp/x" would make "/tmp/xsavegames".
    ForceDirectories(Folder + "savegames");
    if (!MasterControlObject) CreateGameState();
    FigureInstances = &Registry;
    PartyList = &Party;
    TSaveHost Host;
    Host.MapName = &MapName;
    Host.Scene = &Scene;
    Host.DeathScreen = &DeathScreen;
    Host.Journal = &Journal;
    Host.MapExists = [](const std::string& Name) { return !Name.empty(); };
    Saves = std::make_unique<TSavedGames>(std::move(Host));
  }
  ~TSaveFuzzWorld() {
    Clear();
    FigureInstances = nullptr;
    PartyList = nullptr;
  }
  template <class T> T* Add(const std::string& Guid) {
    T* Object = new T(10, 20, 0, 1, true);
    Object->GUID = Guid;
    Registry.AddObject(Guid, Object);
    return Object;
  }
  void MakeMap() {
    Add<TCharacter>("guard")->AddTitle("veteran");
    Add<TSpriteObject>("chest")->SetProperty("localopened", "true");
  }
  void Clear() {
    // Figures from Add are freed here, while the list still holds their pointers.
    for (int I = 0; I < Registry.Count(); ++I) delete Registry.Objects(I);
    Registry.Clear();
    Party.Clear();
    ::Player = ::Current = nullptr;
  }
};
