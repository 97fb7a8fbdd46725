// Zones: the image atlases of a map. A zone packs every tile image defined into it into one tile
// atlas (tiles cut to tile size, column by column) and every item image into one item atlas (cut
// into strips of tile width, stacked in columns), with the definition tables that say where each
// definition's pieces lie. A light zone holds the lit copies of the tiles and strips its light
// reaches, one set per light state.
//
// The atlas fields (TileAtlasWidth, ItemAtlasHeight, ...) are the logical sizes: they follow the
// growth rules exactly, because the zone cache stores them. The surfaces behind them may be larger
// (they grow geometrically so that defining many images costs no quadratic copying); nothing
// outside the logical size is ever read or written.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/Classes.h"
#include "platform/Display.h"

class TAniMap;
struct TMapItem;

constexpr int32_t MaxDefinitions = 2047;       // definition slots 1..2047 of each kind
constexpr int32_t AtlasColumnHeight = 2048;    // pixels in one atlas column
constexpr int32_t VideoAtlasMaxWidth = 2048;   // wider atlases stay in system memory

struct TTileDefinition {
  uint16_t FirstTile = 0;  // atlas index of the first tile
  uint16_t Rows = 0;       // tiles down
  uint16_t Columns = 0;    // tiles across
  bool Empty() const { return FirstTile == 0 && Rows == 0 && Columns == 0; }
};

struct TItemDefinition {
  int32_t AtlasY = 0;  // top of the first strip in the item atlas
  int32_t AtlasX = 0;  // left of the atlas column holding the strips
  float XRaySlope = 0;
  std::vector<uint16_t> DepthAnchors;      // one per sub-cell-wide column, 4 x Strips
  std::vector<uint16_t> CollisionMasks;    // one per strip and tile-high block; empty: none
  std::vector<uint16_t> LineOfSightMasks;  // as CollisionMasks
  std::vector<uint16_t> LightPoints;       // rise of the base line per column, 4 x Strips
  uint16_t Width = 0, Height = 0;
  uint16_t Strips = 0;   // ceil(Width / TileWidth)
  uint16_t Columns = 0;  // ceil(Width / SubCellWidth)
  bool Defined = false;
  bool XRayable = false;
  bool VertLighting = false;
};

// A list of 16-bit values handed to a definition; empty means "not given".
using TWordList = std::span<const uint16_t>;

class TZone : public TObject {
 public:
  explicit TZone(TAniMap* Map);
  ~TZone() override;
  TZone(const TZone&) = delete;
  TZone& operator=(const TZone&) = delete;

  // The stream form (the zone cache): tile part, then item part; numbers least significant byte first.
  virtual void SkipStream(TStream& Stream);
  virtual void SaveToStream(TStream& Stream, bool WithImages);
  virtual void LoadFromStream(TStream& Stream);
  virtual void ReadTileHeader(TStream& Stream);
  virtual void WriteTileHeader(TStream& Stream);
  virtual void ReadItemHeader(TStream& Stream);
  virtual void WriteItemHeader(TStream& Stream);
  virtual bool IsLightZone() const { return false; }

  // Cuts Image into tiles of tile size, column by column, into the tile atlas. The tiles are
  // placed whatever Index is; the definition is stored only for Index 1..2047.
  void DefineTile(uint16_t Index, TDDSurface* Image);
  // Stacks Image's strips in the item atlas and stores the definition (nullptr when cached or
  // Index is outside 1..2047).
  TItemDefinition* DefineItem(uint16_t Index, TDDSurface* Image, TWordList DepthAnchors,
                              TWordList CollisionMasks, TWordList LineOfSightMasks,
                              TWordList LightPoints, TColor TransparentColor, float XRaySlope,
                              bool XRayable, bool VertLighting);

  // Copy a definition out or in; indices outside 1..2047 are ignored.
  void GetTileDefinition(int32_t Index, TTileDefinition& Definition) const;
  void SetTileDefinition(int32_t Index, const TTileDefinition& Definition);
  void GetItemDefinition(int32_t Index, TItemDefinition& Definition) const;
  void SetItemDefinition(int32_t Index, const TItemDefinition& Definition);
  // The stored item definition, nullptr when the slot holds none (or the tables are freed).
  const TItemDefinition* ItemDefinition(int32_t Index) const;
  const TTileDefinition* TileDefinition(int32_t Index) const;

  // Frees the definition tables and their data (the atlases stay).
  void FreeDefinitions();
  // Releases both atlases and resets the sizes and counters to those of a new zone.
  void FreeResources();
  // Copies the atlases into video-memory surfaces where possible (item atlas first).
  void MoveToVideo();

  // Makes room in the tile atlas's surface for Count more tiles, so that defining them one by one
  // copies nothing; the logical sizes do not change.
  void ReserveTiles(int32_t Count);
  // Where atlas tile K lies; false when K lies outside the filled part of the tile atlas.
  bool TileRect(int32_t K, TRect& R) const;
  // True when R lies inside the logical item atlas.
  bool ItemRectInside(const TRect& R) const;

  int32_t Index = 0;
  int32_t TileAtlasWidth = 0, TileAtlasHeight = 0;
  uint16_t NextTile = 0;
  uint16_t TilesPerColumn = 0;
  std::vector<TTileDefinition> TileDefinitions;  // 2048 slots once used (slot 0 unused)
  int32_t ItemAtlasWidth = 0, ItemAtlasHeight = 0;
  std::vector<TItemDefinition> ItemDefinitions;  // 2048 slots once used (slot 0 unused)
  int32_t ItemColumn = 0;
  int32_t ItemColumnY = 0;
  TAniMap* Map = nullptr;
  bool TilesInVideo = false, ItemsInVideo = false;
  bool InVideo = false;
  std::unique_ptr<TDDSurface> TileAtlas, ItemAtlas;
  int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // cells a light reaches (light zones)
  bool Cached = false;

 protected:
  // Makes the item atlas hold at least Width x Height logical pixels, keeping its contents; the
  // new area is not filled. Returns false when no surface could be made.
  bool GrowItemAtlas(int32_t Width, int32_t Height);
  // Copies Source's rectangle into the item atlas at (X, Y) without colour key, inside the
  // logical size only. Returns the display result.
  HRESULT BlitIntoItemAtlas(int32_t X, int32_t Y, TDDSurface* Source, const TRect& SourceRect);
  void WriteAtlasPart(TStream& Stream, TDDSurface* Atlas, int32_t Width, int32_t Height,
                      bool WithImages, bool Tiles);
  void ReadAtlasPart(TStream& Stream, bool Tiles);

 private:
  bool GrowTileAtlas(int32_t Width, int32_t Height);
  void MoveAtlasToVideo(std::unique_ptr<TDDSurface>& Atlas, int32_t Width, int32_t Height,
                        bool& InVideoFlag, const char* What);
};

class TLightZone : public TZone {
 public:
  explicit TLightZone(TAniMap* Map);
  ~TLightZone() override;

  void ReadTileHeader(TStream& Stream) override;
  void WriteTileHeader(TStream& Stream) override;
  bool IsLightZone() const override { return true; }

  // Appends a lit strip image to the item atlas (columns one sub-cell wide) and returns where it
  // went. False when nothing was stored.
  bool AddStrip(TDDSurface* Strip, uint16_t& AtlasX, uint16_t& AtlasY);
  void NoteTilesPerState();
  void BeginStateColumn();

  std::vector<TLightZone*> Lights;  // itself first, then the overlapping lights (not owned)
  std::vector<TMapItem*> LitItems;  // strips redirected to this zone
  int32_t StateCount = 1;
  int32_t State = 1;
  int32_t TilesPerState = 0;
  int32_t StateWidth = 0;
  std::array<int32_t, 4> StateX{}, StateY{}, StateZ{}, StateRadius{}, StateIntensity{};
  bool NewColumn = false;
  bool Phase = false;
  int32_t Countdown = 0;
  uint32_t Color = 0;  // red in the low byte
  int32_t Intensity = 0;
  int32_t Radius = 0;
  uint8_t Flicker = 0;  // 0 steady, 1 four states, 2 three states, 3 on and off
  int32_t LightX = 0, LightY = 0, LightZ = 0;
};
