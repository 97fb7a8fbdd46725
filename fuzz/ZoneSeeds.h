// The small lit map the zone targets start from: 6 x 6 cells (of tile size 4, or smaller), a floor tile, one item, a steady
// light and a flickering one, baked.
#pragma once

#include "mapengine/map/AniMap.h"
#include "tools/writers/MapWriter.h"

inline void BuildSeedMap(TAniMap& Map, bool Bake = true, uint16_t TileSize = 4) {
  TMapWriter W(Map);
  W.Begin(6, 6, TileSize);
  W.SetAmbient(RGB(128, 158, 255), 60, true);
  W.FillFloor(W.DefineFloorTile(RGB(90, 90, 90), RGB(60, 60, 60)));
  auto Block = W.BlockPicture(32, 16, 40, RGB(150, 40, 40), RGB(200, 80, 80));
  TItemMasks Masks;
  Masks.DepthAnchors.assign(2, 40);
  W.PlaceItem(W.DefineItem(*Block, Masks), 70, 120);
  W.AddLight(RGB(255, 200, 120), 80, 96, 0, 100, 90, 30);
  W.AddLight(RGB(255, 120, 40), 90, 64, 1, 220, 150, 20);
  if (Bake) W.Finish();
}
