// The stage a view runs on: the map, the view and its display, the effects driver.
#include "base/VRX.h"
#include "mapengine/view/AniView.h"
#include "tools/writers/MapWriter.h"

TViewStage::TViewStage(const std::string& DriverFolder, std::unique_ptr<TDirectDraw> Display) {
  GameMap = new TAniMap();
  Game = new TAniView();
  Game->InitDX(0, 800, 600, 16, std::move(Display));
  DriverReady = DXReady && VRXInit(DriverFolder, lpDDSBack);
  Game->PrecreateMap(896, 640);
}

TViewStage::~TViewStage() {
  Game->FreeResource();
  Game->uncreateMap();
  VRXShutDown();
  Game->CloseDX();
  delete Game;
  Game = nullptr;
  delete GameMap;
  GameMap = nullptr;
}
