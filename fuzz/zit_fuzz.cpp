// The zone cache (".zit": every zone's sizes, and pixels when written with them) read into a
// small lit map before it is baked, then the map baked and shown by the view for a few frames
// (the flickering light refreshed). Rectangles, sizes and lengths from the cache may not make
// the bake, the view's work buffer or the light refresh go wrong.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "fuzz/ZoneSeeds.h"
#include "mapengine/view/AniView.h"
#include "platform/display/HeadlessBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TAniView* View = [] {
    auto* V = new TAniView();
    // A small screen: the map is small too, and every run draws whole frames.
    V->Width = 320;
    V->Height = 240;
    V->InitDX(0, 320, 240, 16, std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::make_unique<THeadlessBackend>()));
    V->PrecreateMap(448, 320);
    return V;
  }();
  auto Map = std::make_unique<TAniMap>();
  GameMap = Map.get();
  BuildSeedMap(*Map, false);
  TMemoryStream Stream;
  FuzzFill(Stream, Data, Size);
  Map->LoadZoneCache(Stream);
  Map->SortItems();
  Map->RenderMap();
  View->SetMap(Map.get());
  for (int I = 0; I < 3; ++I) View->DrawFrame();
  View->FreeResource();
  View->SetMap(nullptr);
  GameMap = nullptr;
  return 0;
}
