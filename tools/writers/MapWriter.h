// Builds maps in memory through the map model, for tests and the demo scene: the map's size and
// tile size, floor tiles (drawn or given), items with their masks (walls and blocks drawn as
// simple shaded boxes), lights, then the depth list and the baked lighting. Also the drawn
// walking figure the demo and the tests put on such a map.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mapengine/figures/AniFigure.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/Facings.h"
#include "platform/Display.h"
#include "platform/Types.h"

class TResource;

// What an item definition carries besides its picture; empty lists are "not given" (the depth
// anchors then come from the picture: the lowest opaque row of each sub-cell column).
struct TItemMasks {
  std::vector<uint16_t> DepthAnchors;
  std::vector<uint16_t> CollisionMasks;    // one word per tile-wide strip and tile-high block
  std::vector<uint16_t> LineOfSightMasks;  // as CollisionMasks
  bool XRayable = false;
  float XRaySlope = 0;
};

class TMapWriter {
 public:
  explicit TMapWriter(TAniMap& AMap) : Map(AMap) {}

  // A fresh map of Width x Height cells of tile size TileSize; no lighting, ambient at full.
  void Begin(int32_t Width, int32_t Height, uint16_t TileSize = 4);
  // The ambient light (colour and per cent) and whether figures are lit.
  void SetAmbient(TColor Color, int32_t Intensity, bool UseLighting);
  uint16_t Pixel(TColor Color) const { return ColorTo16(Color, Map.PixelFormat); }
  TAniMap& Target() { return Map; }

  // ---- pictures (keyed with the map's transparent colour) ----
  std::unique_ptr<TDDSurface> NewPicture(int32_t Width, int32_t Height) const;
  // A floor tile: a diamond of Fill, its corners Edge, lightly grained (Seed varies the grain).
  std::unique_ptr<TDDSurface> FloorPicture(TColor Fill, TColor Edge, uint32_t Seed) const;
  // A box Width pixels wide, its top face Depth and its front face Height pixels high.
  std::unique_ptr<TDDSurface> BlockPicture(int32_t Width, int32_t Depth, int32_t Height, TColor Front,
                                           TColor TopFace) const;

  // ---- definitions: each returns the new definition's index in its zone (0 on failure) ----
  uint16_t DefineTile(TDDSurface& Picture, uint16_t Zone = 0);
  uint16_t DefineFloorTile(TColor Fill, TColor Edge, uint16_t Zone = 0);
  uint16_t DefineItem(TDDSurface& Picture, const TItemMasks& Masks, uint16_t Zone = 0);
  // A drawn box whose footprint (Depth map pixels deep, just behind its front edge) blocks walking
  // and sight.
  uint16_t DefineBlock(int32_t Width, int32_t Depth, int32_t Height, TColor Front, TColor TopFace,
                       bool XRayable, uint16_t Zone = 0);
  // The masks of a footprint Depth map pixels deep along the whole of a Width-pixel-wide item.
  std::vector<uint16_t> FootprintMasks(int32_t Width, int32_t Depth) const;

  // ---- placing ----
  void FillFloor(uint16_t Tile, uint16_t Zone = 0);
  void SetTile(int32_t X, int32_t Y, int32_t Layer, uint16_t Tile, uint16_t Zone = 0);
  // The item's picture stands with its bottom-left corner at map pixel (X, Y).
  TMapItem* PlaceItem(uint16_t Definition, int32_t X, int32_t Y, int16_t Id = 0, bool Collidable = true,
                      uint16_t Zone = 0);
  int16_t AddLight(TColor Color, int32_t Intensity, int32_t Radius, uint8_t Flicker, int32_t X, int32_t Y,
                   int32_t Z);
  // The depth list, then the lights baked into the zones.
  void Finish();

 private:
  TAniMap& Map;
  std::map<uint16_t, uint16_t> LastTile, LastItem;  // per zone
};

// ---- the drawn walking figure ----

// A humanoid drawn with simple shapes: eight facings ("SS", "SE", "EE", "NE", "NN", "NW", "WW",
// "SW"), one standing and four walking frames each, with the scripts "Stand<facing>" and
// "Walk<facing>". Its frames are run-length sprites, so the effects driver must be started.
// Body and Head colour the clothes and the hair.
std::unique_ptr<TResource> MakeWalkerResource(TColor Body, TColor Head);
constexpr int32_t WalkerWidth = 48, WalkerHeight = 80, WalkerFootY = 74, WalkerRadius = 12;

// A figure that shows the walker's scripts: the walking script of its heading while it moves,
// the standing one when it stops.
class TWalkerFigure : public TAniFigure {
 public:
  // Enabled, lit and highlightable, standing at (X, Y) facing south; the resource is not owned.
  TWalkerFigure(TResource* AResource, int32_t X, int32_t Y);
  int32_t Facing = FacingSS;
  void FaceTowards(int32_t X, int32_t Y);
};

// ---- the demo scene ----
// Laid out in code for the view's benchmarks and tests (the demo's own maps are map files).
struct TSceneLayout {
  TPoint Start;                  // where the walker starts
  std::vector<TPoint> Sights;    // points worth walking to
};
// A walled yard with a house, pillars, crates, lamps and one flickering torch on a map of about
// 2 x 2.5 screens.
TSceneLayout BuildDemoScene(TMapWriter& Writer);

// ---- the stage: the globals a view needs ----
// Makes GameMap and Game, sets the display up (the one given, else the one the environment
// chooses), starts the effects driver from DriverFolder and pre-makes the map buffer; frees them
// again in the reverse order. Resources drawn on it must be freed before it.
class TViewStage {
 public:
  explicit TViewStage(const std::string& DriverFolder, std::unique_ptr<TDirectDraw> Display = nullptr);
  ~TViewStage();
  TViewStage(const TViewStage&) = delete;
  TViewStage& operator=(const TViewStage&) = delete;
  bool DriverReady = false;
};
