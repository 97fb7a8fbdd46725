// Loading the map the game starts on, in the order the main window follows after a map is read.
#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "control/AniDemo.h"
#include "control/MainLog.h"
#include "control/MapLoading.h"
#include "mapengine/AniMap.h"
#include "mapengine/AniView.h"
#include "mapengine/Parts.h"
#include "mapengine/Resource.h"
#include "objects/Character.h"
#include "platform/SysUtils.h"

const char* const DemoFirstMap = "town.lvl";

bool TfrmMain::LoadMapFile() {
  bool Loaded = false;
  GuardTag("Main.LoadMapFile", [&] {
    LogLine(std::string(53, '-'));
    LogLine("Init");
    ClearMapResources(*View, *Map);
    Player = nullptr;
    ::Player = ::Current = nullptr;
    LogLine("Loading map...");
    TMapFileRequest Request;
    Request.FileName = DemoFirstMap;
    if (!::LoadMapFile(*View, *Map, Request)) return;
    Player = RegisteredFigure("player");
    ::Player = ::Current = dynamic_cast<TCharacter*>(Player);
    View->KeyFigure = Player;
    // Until the characters' stats give the player a pace of its own, it walks at its art's speed.
    if (::Player && ::Player->Movement <= 0) {
      if (auto* Art = dynamic_cast<TResource*>(::Player->Resource)) ::Player->SetMovement(float(Art->Speed));
    }
    if (Player) {
      LogLine("KeyFigure=Player");
      Player->AutoTransparent = true;
    }
    // The view opens on the player, or on the middle of the map without one.
    const TPoint Start = Player ? TPoint{Player->X, Player->Y} : TPoint{Map->PixelWidth / 2, Map->PixelHeight / 2};
    View->CameraX = Start.X;
    View->CameraY = Start.Y;
    View->ViewX = Start.X - View->Width / 2;
    View->ViewY = Start.Y - View->Height / 2;
    LogLine("Initialization complete");
    CameraFollows = true;
    View->RedrawPending = true;
    LogLine("Load complete");
    Loaded = true;
  });
  return Loaded;
}
