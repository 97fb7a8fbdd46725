// Opening a game folder for a map outside the main window.
#include "tools/writers/DemoSession.h"

#include <utility>

#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "control/MapLoading.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/view/AniView.h"
#include "mapengine/characterart/CharacterResource.h"
#include "mapengine/EngineLists.h"
#include "mapengine/resources/Parts.h"
#include "objects/MapObjects.h"
#include "tools/writers/DemoBase.h"

namespace {
// The archives a map needs: sprites, statics, layered images and the maps (by DemoArchiveNames).
const std::pair<TPakManager**, int> Archives[] = {{&SpriteLib, 0}, {&StaticLib, 1}, {&EngineLib, 2}, {&GameLib, 4}};
}  // namespace

TDemoSession::TDemoSession(const std::string& GameFolder) {
  GamePath = ArtPath = GameFolder;
  for (auto [Lib, Name] : Archives) {
    *Lib = new TPakManager;
    (*Lib)->SetFileName(GameFolder + DemoArchiveNames[Name]);
  }
  CreateEngineLists();
  Parts = std::make_unique<TPartManager>("", "");
  PartManager = Parts.get();
  RegisterCharacterResourceClasses();
  MapObjectFactory = GameObjectFactory();
}

TDemoSession::~TDemoSession() {
  if (Game && GameMap) ClearMapResources(*Game, *GameMap);
  MapObjectFactory = nullptr;
  PartManager = nullptr;
  Parts.reset();
  FreeEngineLists();
  for (auto [Lib, Name] : Archives) {
    delete *Lib;
    *Lib = nullptr;
  }
}
