// The map being played: a grid of cells seen from above at an angle, each with two tile layers
// (or four diamond quarters) and the sub-cell masks that block walking and sight and fire
// triggers and filters; the depth-sorted item strips (every static image taller than the floor,
// cut into strips one sub-cell wide); the zones that own the images; the baked lights; the
// ambient light.
//
// Coordinates are map pixels, x to the right and y downwards, from the top-left corner of cell
// (0, 0). A cell is TileWidth x TileHeight pixels (16T x 8T for tile size T) and holds 4 x 4
// sub-cells. Mask bit b stands for the sub-cell in column b mod 4 (0 = left) and row 3 - b div 4
// (0 = top): bits 0 to 3 are the bottom row.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "mapengine/map/AniMapZones.h"
#include "platform/Classes.h"
#include "platform/Display.h"
#include "platform/Types.h"

class TAniFigure;  // the view's animated figures, linked into cells by the view

constexpr uint8_t CellDiamond = 0x80;  // slots 1 to 4 are diamond quarters
constexpr uint8_t CellDrawn = 0x40;    // the view has drawn the cell into its map buffer
constexpr int32_t MaxItems = 32767;    // strips 1..32767; index 0 means "none"
constexpr int32_t MaxZones = 32768;    // zone numbers 0..32767 (cells keep them in 16 bits)
constexpr uint16_t MaxTileSize = 256;  // keeps a tile atlas column at least one tile high
constexpr int64_t MaxMapCells = int64_t(1) << 24;

// A cell's mask of sub-cells that block walking or sight, read as its 16 bits. Every change of the
// masks a map holds adds to Edits(), one count for the whole program: a mask assigned or combined
// (a cell assigned too), and the map's cells made anew or let go (TCellGrid). Answers worked out
// from the masks and kept (the path test keeps its map answers across searches) are dropped once
// the count has moved. A cell copied elsewhere changes nothing and is not counted. Masks are
// written by the game's one thread.
class TCellMask {
 public:
  TCellMask() = default;
  TCellMask(const TCellMask&) = default;
  TCellMask& operator=(const TCellMask& Other) { return Set(Other.Value); }
  TCellMask& operator=(uint16_t Bits) { return Set(Bits); }
  TCellMask& operator|=(uint16_t Bits) { return Set(uint16_t(Value | Bits)); }
  TCellMask& operator&=(uint16_t Bits) { return Set(uint16_t(Value & Bits)); }
  operator uint16_t() const { return Value; }
  static uint64_t Edits() { return EditCount; }

 private:
  friend class TCellGrid;
  TCellMask& Set(uint16_t Bits) {
    Value = Bits;
    ++EditCount;
    return *this;
  }
  uint16_t Value = 0;
  static inline uint64_t EditCount = 0;
};

struct TMapCell {
  TAniFigure* FirstFigure = nullptr;  // maintained by the view
  int16_t CellFilterId = 0;
  int16_t TriggerId = 0;
  TCellMask CollisionMask;       // sub-cells that block walking
  TCellMask LineOfSightMask;     // sub-cells that block sight (and flying figures)
  uint16_t FilterMask = 0;       // sub-cells where CellFilterId applies
  uint16_t TriggerMask = 0;      // sub-cells where TriggerId applies
  // 0 floor, 1 overlay or north quarter, 2 east, 3 south, 4 west; atlas tile index, -1 = none.
  int16_t Tiles[5] = {-1, -1, 0, 0, 0};
  // Zone of each slot. Wider than a byte so that maps with many lights never wrap zone numbers.
  uint16_t TileZones[5] = {0, 0, 0, 0, 0};
  uint8_t Flags = 0;
  int16_t PopOffList[4] = {0, 0, 0, 0};  // items hidden when this cell's wall is broken
  int16_t PopOnList[4] = {0, 0, 0, 0};   // items shown then
};

// The map's cells, Width x Height, cell (x, y) at y x Width + x. Anyone may read and write a cell;
// only the map makes them anew or lets them go, and that counts as an edit of every mask.
class TCellGrid {
 public:
  TCellGrid() = default;
  TCellGrid(const TCellGrid&) = delete;
  TCellGrid& operator=(const TCellGrid&) = delete;
  TMapCell& operator[](size_t I) { return Cells[I]; }
  const TMapCell& operator[](size_t I) const { return Cells[I]; }
  size_t size() const { return Cells.size(); }
  bool empty() const { return Cells.empty(); }
  TMapCell* data() { return Cells.data(); }
  const TMapCell* data() const { return Cells.data(); }
  auto begin() { return Cells.begin(); }
  auto end() { return Cells.end(); }
  auto begin() const { return Cells.begin(); }
  auto end() const { return Cells.end(); }

 private:
  friend class TAniMap;
  // Count fresh cells, or none; the memory is given back when Count is 0 and Free is set.
  void Reset(size_t Count, bool Free) {
    Cells.clear();
    if (Free) Cells.shrink_to_fit();
    if (Count > 0) Cells.assign(Count, TMapCell{});
    ++TCellMask::EditCount;
  }
  std::vector<TMapCell> Cells;
};

struct TMapItem {
  int32_t X = 0;             // left edge, map pixels
  int32_t Y = 0;             // depth line: strips and figures are drawn back to front by it
  uint16_t AtlasY = 0;       // top of the image in the item atlas of Zone
  float XRaySlope = 0;
  float LightSlopeLeft = 0, LightSlopeRight = 0;  // rise of the base line per pixel
  uint16_t RootStrip = 0;    // rearmost strip of the same item
  int16_t Id = 0;
  int16_t XRayId = 0;
  uint16_t AtlasX = 0;
  uint16_t Width = 0;        // 1 to SubCellWidth
  uint16_t Height = 0;
  uint16_t DepthAnchor = 0;  // rows from the image top to the strip's foot, plus the item's Z
  uint16_t Next = 0;         // next strip of the depth list, 0 = end
  uint16_t Zone = 0;
  bool XRayable = false;
  bool Visible = false;
  bool LastStrip = false;
  bool VertLighting = false;
};

class TAniMap : public TObject {
 public:
  explicit TAniMap(TObject* Owner = nullptr);
  ~TAniMap() override;
  TAniMap(const TAniMap&) = delete;
  TAniMap& operator=(const TAniMap&) = delete;

  // Frees the cells, the strips and every zone, leaving a fresh zone 0 (another map follows).
  void Clear();
  // Frees the definition tables of every zone (the atlases stay).
  void FreeDefinitions();

  // Stored properties. Read the fields; change them only through these setters.
  void SetTileSize(uint16_t T);  // 1..256; others are refused
  void SetWidth(int32_t W);      // reallocates (and clears) the cells
  void SetHeight(int32_t H);
  void SetTransparentColor(TColor C);
  uint16_t GetTransparentPixel();
  void SetAmbientColor(TColor C);
  void SetAmbientIntensity(int32_t I);

  uint16_t GetZoneCount() const { return uint16_t(Zones.size()); }
  TZone* Zone(int32_t I) const;  // nullptr outside the list
  int32_t AddZone();             // the new zone's number, -1 when the list is full
  int64_t GetZoneSize(int32_t I) const;
  void MoveZoneToVideo(int32_t I);
  // The pixel value that colour C has on the display's surfaces.
  uint16_t FindColorMatch(TColor C);

  // Definitions, forwarded to the zone with the map's transparent colour.
  void DefineTile(uint16_t ZoneIndex, uint16_t Index, TDDSurface* Image);
  TItemDefinition* DefineItem(uint16_t ZoneIndex, uint16_t Index, TDDSurface* Image,
                              TWordList DepthAnchors, TWordList CollisionMasks,
                              TWordList LineOfSightMasks, TWordList LightPoints, float XRaySlope,
                              bool XRayable, bool VertLighting);

  // Cells. Every setter ignores cells outside the map and does nothing without cells.
  TMapCell* Cell(int32_t X, int32_t Y);
  const TMapCell* Cell(int32_t X, int32_t Y) const;
  bool HasCells() const { return !Cells.empty(); }
  void SetTile(int32_t X, int32_t Y, int32_t Layer, uint16_t ZoneIndex, uint16_t Tile);
  void SetDiamond(int32_t X, int32_t Y, uint16_t ZoneN, uint16_t TileN, uint16_t ZoneE,
                  uint16_t TileE, uint16_t ZoneS, uint16_t TileS, uint16_t ZoneW, uint16_t TileW);
  void SetCollisionMask(int32_t X, int32_t Y, uint16_t Mask);
  void SetTrigger(int32_t X, int32_t Y, int16_t Id, uint16_t Mask);
  void SetFilter(int32_t X, int32_t Y, int16_t Id, uint16_t Mask);
  void SetPopOffList(int32_t X, int32_t Y, std::span<const int16_t> Ids);
  void SetPopOnList(int32_t X, int32_t Y, std::span<const int16_t> Ids);

  // Items: places a definition's strips with the image's bottom-left corner at (X, Y).
  TMapItem* AddItem(uint16_t ZoneIndex, uint16_t Definition, int32_t X, int32_t Y, int16_t Z,
                    int16_t Id, bool Collidable, bool Visible);
  uint16_t ItemIndex(const TMapItem* Strip) const;  // 1-based, 0 for a foreign pointer
  TMapItem* Item(int32_t Index);                    // strips 1..ItemCount, else nullptr
  const TMapItem* Item(int32_t Index) const;
  // Links every strip into the depth list: ascending Y, equal Y in index order.
  void SortItems();

  // Is the segment clear of sight blockers / of walking blockers.
  bool LineOfSight(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const;
  bool CheckCollisionPath(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const;

  // Lights: a light zone per light, baked by RenderMap.
  int16_t AddLight(TColor Color, int32_t Intensity, int32_t Radius, uint8_t Flicker, int32_t X,
                   int32_t Y, int32_t Z);
  void RenderMap();

  // The zone cache: every zone in zone order without images, one after another.
  void SaveZoneCache(TStream& Stream);
  // Reads a cache written by SaveZoneCache back into the zones there are.
  void LoadZoneCache(TStream& Stream);

  int32_t Width = 0, Height = 0;            // cells
  int32_t PixelWidth = 0, PixelHeight = 0;
  TCellGrid Cells;                          // Width x Height, cell (x, y) at y x Width + x
  TColor TransparentColor = clFuchsia;
  uint16_t TransparentPixel = 0;
  bool TransparentPixelStale = true;
  TColor AmbientColor = 0;
  int32_t AmbientIntensity = 0;
  double AmbientRed = 0, AmbientGreen = 0, AmbientBlue = 0;  // 255 = full
  bool UseLighting = false;
  bool UseAmbientOnly = false;
  uint16_t TileSize = 0;
  uint16_t TileHeight = 0, TileWidth = 0, SubCellWidth = 0, SubCellHeight = 0;
  std::unique_ptr<TMapItem[]> Items;        // Items[1..MaxItems]; Items[0] is never used
  uint16_t FirstItem = 0;
  uint16_t ItemCount = 0;
  std::vector<std::unique_ptr<TZone>> Zones;

  // The display the atlases are made for; the view sets both once its display exists.
  TPixelFormat PixelFormat = TPixelFormat::pf565;
  bool DXReady = false;

 private:
  void AllocateCells();
  bool SegmentClear(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                    TCellMask TMapCell::*Mask) const;
  void MarkItemMasks(const TItemDefinition& Definition, int32_t X0, int32_t Y0);
  void AddZoneObject(std::unique_ptr<TZone> Zone);
};

// The one map of the game; created and freed by the program.
extern TAniMap* GameMap;
