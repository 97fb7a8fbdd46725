#pragma once
// The ground the crowd benchmarks run on: a headless 800 x 600 view over a plain lawn of
// Width x Height tiles, made with the map writer and set as the game's map.
#include <memory>
#include "base/VRX.h"
#include "mapengine/view/AniView.h"
#include "platform/SysInfo.h"
#include "platform/display/HeadlessBackend.h"
#include "tools/writers/MapWriter.h"

inline void MakePlainField(std::unique_ptr<TAniMap>& Map, std::unique_ptr<TAniView>& View,
                           int32_t Width, int32_t Height) {
  Map = std::make_unique<TAniMap>();
  GameMap = Map.get();
  View = std::make_unique<TAniView>();
  View->InitDX(0, 800, 600, 16,
               std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::make_unique<THeadlessBackend>()));
  View->PrecreateMap(896, 640);
  TMapWriter Writer(*Map);
  Writer.Begin(Width, Height, 4);
  auto Floor = Writer.NewPicture(Map->TileWidth, Map->TileHeight);
  for (int32_t y = 0; y < Map->TileHeight; ++y)
    for (int32_t x = 0; x < Map->TileWidth; ++x) Floor->Row(y)[x] = Writer.Pixel(RGB(90, 110, 70));
  Writer.FillFloor(Writer.DefineTile(*Floor));
  Writer.Finish();
}

// Starts the effects driver built beside the benchmarks on the view's back buffer, so that art
// can be read and drawn; stop it with VRXShutDown before the view closes.
inline bool StartEffectsDriver() { return VRXInit(ExeFolder() + "../game/", lpDDSBack); }
