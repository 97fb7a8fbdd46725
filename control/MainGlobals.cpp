#include "control/MainGlobals.h"

#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "control/script/Engine.h"
#include "mapengine/view/AniView.h"
#include "mapengine/characterart/CharacterResource.h"
#include "mapengine/EngineLists.h"
#include "mapengine/MapObjectSeam.h"
#include "mapengine/EngineSeams.h"
#include "mapengine/resources/Parts.h"
#include "objects/ObjectSeams.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/MapObjects.h"
#include "objects/Titles.h"
#include "objects/projectiles/SpriteManager.h"
#include "objects/items/ItemDatabase.h"
#include "platform/Classes.h"

std::string MapPath;
TStringList* VisitedMaps = nullptr;
TList* SpawnList = nullptr;
bool InputLocked = false;

namespace {

template <class T> void FreeAndNil(T*& P) {
  delete P;
  P = nullptr;
}

// The art resources by name (the resource list): owns them.
void CreateResourceList() {
  Figures = new TStringList(true);
}
void FreeResourceList() { FreeAndNil(Figures); }

// The parts cache; with it the resource reader knows the character and layer classes.
void CreatePartManager() {
  PartManager = new TPartManager(ItemDBFile, XRefDBFile);
  ItemMaker = GameItemDatabase();
  RegisterCharacterResourceClasses();
}
void FreePartManager() {
  ItemMaker = nullptr;
  FreeAndNil(PartManager);
}

// The map's lists (`FigureInstances`, `Sounds`, `ActiveTriggers`, `SayList`, `Themes`), made at the
// registry's step, and the game objects as the map reader's factory.
void CreateMapLists() {
  CreateEngineLists();
  MapObjectFactory = GameObjectFactory();
}
void FreeMapLists() {
  if (MapObjectFactory == GameObjectFactory()) MapObjectFactory = nullptr;
  FreeEngineLists();
}

// The titles table: each title's stat offsets for the characters that hold it.
void CreateTitlesDatabase() { TitlesDatabase = new TTitlesDB(TitlesDBFile); }
void FreeTitlesDatabase() { FreeAndNil(TitlesDatabase); }

void CreateVisitedMaps() {
  VisitedMaps = new TStringList;
  VisitedMaps->SetSorted(true);
}
void FreeVisitedMaps() { FreeAndNil(VisitedMaps); }

void CreatePartyList() { PartyList = new TList; }
void FreePartyList() { FreeAndNil(PartyList); }

// The sprite pool, its placeholders the view's first figures.
void CreateSpritePool() {
  if (!SpriteManager) SpriteManager = new TSpriteManager(SpritePoolSize, Game);
}
void FreeSpritePool() { FreeAndNil(SpriteManager); }

void CreateSpawnList() { SpawnList = new TList; }
void FreeSpawnList() { FreeAndNil(SpawnList); }

struct TGlobalStep {
  const char* Global;
  void (*Create)();
  void (*Free)();
};

// In creation order. A line without functions belongs to a part of the game still to come.
const TGlobalStep GlobalSteps[] = {
    {"SpriteManager", CreateSpritePool, FreeSpritePool},  // before any figure is added to the view
    {"ResourceList", CreateResourceList, FreeResourceList},  // `Figures`
    {"ObjectRegistry", CreateMapLists, FreeMapLists},  // `FigureInstances` and the other map lists
    {"SoundPlayerList", nullptr, nullptr},  // `Sounds`: made with the registry
    {"PendingTriggers", nullptr, nullptr},  // `ActiveTriggers`: made with the registry
    {"PartManager", CreatePartManager, FreePartManager},
    {"TitlesDatabase", CreateTitlesDatabase, FreeTitlesDatabase},
    {"PartyList", CreatePartyList, FreePartyList},  // the player first
    {"ThemeList", nullptr, nullptr},       // `Themes`: made with the registry
    {"VisitedMaps", CreateVisitedMaps, FreeVisitedMaps},
    {"BalloonList", nullptr, nullptr},  // `SayList`: made with the registry
    {"SpawnList", CreateSpawnList, FreeSpawnList},
    {"ScriptObject", CreateScriptInterpreter, FreeScriptInterpreter},
};

}  // namespace

void CreateGlobals() {
  GuardTag("Engine.CreateGlobals", [] {
    for (const TGlobalStep& Step : GlobalSteps)
      if (Step.Create) Step.Create();
  });
}

void FreeGlobals() {
  GuardTag("Engine.FreeGlobals", [] {
    for (const TGlobalStep& Step : GlobalSteps)
      if (Step.Free) Step.Free();
  });
}

std::unique_ptr<TStringList> GetCharactersInRadius(int32_t X, int32_t Y, float Radius) {
  std::unique_ptr<TStringList> Found;
  GuardTag("Engine.GetCharactersInRadius", [&] {
    if (!Game) return;
    std::unique_ptr<TList> Near = Game->FindFiguresInRadius(X, Y, Radius);
    if (!Near) return;
    for (int I = 0; I < Near->Count(); ++I) {
      auto* Character = dynamic_cast<TCharacter*>(static_cast<TAniFigure*>(Near->Get(I)));
      if (!Character) continue;
      if (!Found) Found = std::make_unique<TStringList>();
      Found->AddObject(Character->GUID, Character);
    }
  });
  return Found;
}
