// Loading the scene the game starts on, in the order the main window follows after a map is read.
#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/Random.h"
#include "control/AniDemo.h"
#include "control/DemoScene.h"
#include "control/MainLog.h"
#include "mapengine/AniMap.h"
#include "mapengine/AniView.h"
#include "mapengine/Parts.h"
#include "objects/Character.h"
#include "platform/SysUtils.h"

namespace {

}  // namespace

bool TfrmMain::LoadMapFile() {
  bool Loaded = false;
  GuardTag("Main.LoadMapFile", [&] {
    LogLine(std::string(53, '-'));
    LogLine("Init");
    LogLine("Loading map...");
    Scene = std::make_unique<TDemoScene>();
    if (!Scene->Build(*Map)) {
      LogLine("Error in load");
      LogLine("Map could not be loaded");
      return;
    }
    LogLine("Map load complete");
    Randomize();
    Player = Scene->AddFigures(*View);
    LogLine("Freeing unused parts");
    if (PartManager) PartManager->ClearUnusedparts();
    View->KeyFigure = Player;
    if (Player) {
      LogLine("KeyFigure=Player");
      Player->AutoTransparent = true;
    }
    // The view opens on the start, with or without a player to follow.
    View->CameraX = Scene->Start.X;
    View->CameraY = Scene->Start.Y;
    View->ViewX = Scene->Start.X - View->Width / 2;
    View->ViewY = Scene->Start.Y - View->Height / 2;
    LogLine("Freeing unused resources");
    Map->FreeDefinitions();
    LogLine("Sorting");
    Map->SortItems();
    LogLine("Rendering light sources");
    Map->RenderMap();
    LogMemoryUsage();
    LogLine("Assigning map to game environment");
    View->SetMap(Map.get());
    View->SetFilterID(0);
    LogLine("Initialization complete");
    CameraFollows = true;
    View->RedrawPending = true;
    LogLine("Load complete");
    Loaded = true;
  });
  return Loaded;
}

void TfrmMain::LogMemoryUsage() {
  LogLine("Memory usage");
  LogLine("  Map: " + IntToStr(int64_t(Map->Width) * Map->Height * 50));
  LogLine("  Sprites: " + IntToStr(PartManager ? PartManager->MemSize() : 0));
  int64_t Total = 0;
  for (int32_t I = 0; I < Map->GetZoneCount(); ++I) {
    const int64_t Size = Map->GetZoneSize(I);
    LogLine("  Zone " + IntToStr(I) + ": " + IntToStr(Size));
    Total += Size;
  }
  LogLine("  Total all zones: " + IntToStr(Total));
  LogLine("Map item count=" + IntToStr(Map->ItemCount));
}
