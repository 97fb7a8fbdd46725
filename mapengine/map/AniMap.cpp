// The map: construction, geometry, the ambient light, the zone list and the cell setters.
#include "mapengine/map/AniMap.h"

#include <algorithm>
#include <cmath>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"

// Builds the map's cell grid and zone list, keeps the derived sizes and ambient light values in
// step with the stored properties, and forwards image definitions to the zones that own them.
// Definitions must come before placement: SetTile and SetDiamond look up a tile definition in its
// zone and store the atlas tile index and zone number in the cells. Changing the width or height
// makes the cells anew, so the size has to be set before cells are filled.
TAniMap* GameMap = nullptr;

TAniMap::TAniMap(TObject* /*Owner*/) : Items(new TMapItem[MaxItems + 1]) {
  GuardError("TAniMap.Create: ", [&] {
    Width = 10;
    Height = 20;
    // Comes after Width and Height because it derives the pixel sizes from them: tile size 4 gives
    // cells of 64 x 32 pixels, so 10 x 20 cells are 640 x 640 pixels.
    SetTileSize(4);
    TransparentColor = clFuchsia;
    TransparentPixelStale = true;
    AllocateCells();
    AddZoneObject(std::make_unique<TZone>(this));
  });
}

TAniMap::~TAniMap() {
  GuardError("TAniMap.Destory: ", [&] {
    Cells.Reset(0, false);
    Zones.clear();
  });
}

void TAniMap::Clear() {
  GuardError("TAniMap.Clear: ", [&] {
    Cells.Reset(0, false);
    GuardError("TAniMap.FreeResources: ", [&] {
      // Runs while the zones are still in the list; clearing the list destroys them.
      for (auto& Z : Zones) Z->FreeResources();
    });
    Zones.clear();
    // The list is empty here, so the new zone gets number 0. Width and Height keep their values
    // although the cells are gone.
    AddZoneObject(std::make_unique<TZone>(this));
    FirstItem = 0;
    ItemCount = 0;
  });
}

void TAniMap::FreeDefinitions() {
  GuardError("TAniMap.FreeDefinitions: ", [&] {
    for (auto& Z : Zones) Z->FreeDefinitions();
  });
}

// ---- geometry and stored properties ----------------------------------------------------------

void TAniMap::SetTileSize(uint16_t T) {
  // A tile size of 0 would make every cell computation divide by zero, and a tile taller than an
  // atlas column would leave no room for a single tile.
  if (T < 1 || T > MaxTileSize) {
    if (Log) Log->LogError("TAniMap.SetTileSize: tile size out of range: " + IntToStr(T));
    return;
  }
  TileSize = T;
  // The upper bound of 256 also keeps this within 16 bits: 16 x 256 is 4096.
  TileWidth = uint16_t(16 * T);
  TileHeight = uint16_t(8 * T);
  SubCellWidth = uint16_t(TileWidth / 4);
  SubCellHeight = uint16_t(TileHeight / 4);
  PixelWidth = int32_t(int64_t(Width) * TileWidth);
  PixelHeight = int32_t(int64_t(Height) * TileHeight);
}

void TAniMap::SetWidth(int32_t W) {
  Width = W;
  // Set before AllocateCells judges the size, so an oversized width is clamped instead of
  // wrapping: 1000000 cells of 4096 pixels become 2147483647.
  PixelWidth = int32_t(std::clamp<int64_t>(int64_t(W) * TileWidth, INT32_MIN, INT32_MAX));
  AllocateCells();
}

void TAniMap::SetHeight(int32_t H) {
  Height = H;
  PixelHeight = int32_t(std::clamp<int64_t>(int64_t(H) * TileHeight, INT32_MIN, INT32_MAX));
  AllocateCells();
}

void TAniMap::AllocateCells() {
  // The old cells go first, so a zero, negative or refused size leaves an empty grid, never cells
  // laid out for another width.
  Cells.Reset(0, true);
  if (Width <= 0 || Height <= 0) return;
  // A size from a file must not turn into a huge allocation or pixel sizes past 32 bits.
  const int64_t Count = int64_t(Width) * Height;
  // Worked out for the largest tile size, so the limit of 524287 cells per side holds whatever
  // tile size is set later.
  const int64_t MaxSide = INT32_MAX / int64_t(16 * MaxTileSize);
  if (Count > MaxMapCells || Width > MaxSide || Height > MaxSide) {
    if (Log) Log->LogError("TAniMap: map too large: " + IntToStr(Width) + "x" + IntToStr(Height));
    return;
  }
  Cells.Reset(size_t(Count), true);
}

void TAniMap::SetTransparentColor(TColor C) {
  TransparentColor = C;
  // The pixel value depends on the display's format. Until the display is ready only the stale
  // mark is set, and GetTransparentPixel converts the colour when it is first asked.
  if (DXReady) {
    TransparentPixel = FindColorMatch(C);
    TransparentPixelStale = false;
  } else {
    TransparentPixelStale = true;
  }
}

uint16_t TAniMap::GetTransparentPixel() {
  if (TransparentPixelStale) {
    TransparentPixel = FindColorMatch(TransparentColor);
    TransparentPixelStale = false;
  }
  return TransparentPixel;
}

uint16_t TAniMap::FindColorMatch(TColor C) {
  return GuardErrorValue<uint16_t>("TAnigrp30.FindColorMatch: ", 0,
                                   [&] { return ColorTo16(C, PixelFormat); });
}

void TAniMap::SetAmbientColor(TColor C) {
  AmbientColor = C;
  AmbientRed = GetRValue(C) * double(AmbientIntensity) / 100;
  AmbientGreen = GetGValue(C) * double(AmbientIntensity) / 100;
  AmbientBlue = GetBValue(C) * double(AmbientIntensity) / 100;
}

void TAniMap::SetAmbientIntensity(int32_t I) {
  AmbientIntensity = I;
  // Rounded to whole numbers here, while SetAmbientColor keeps the fraction: red 255 at 50 per
  // cent is 128 after this setter and 127.5 after the other, so the last one called decides.
  AmbientRed = std::nearbyint(GetRValue(AmbientColor) * double(I) / 100);
  AmbientGreen = std::nearbyint(GetGValue(AmbientColor) * double(I) / 100);
  AmbientBlue = std::nearbyint(GetBValue(AmbientColor) * double(I) / 100);
}

// ---- zones ---------------------------------------------------------------------------------

TZone* TAniMap::Zone(int32_t I) const {
  if (I < 0 || I >= int32_t(Zones.size())) return nullptr;
  return Zones[size_t(I)].get();
}

void TAniMap::AddZoneObject(std::unique_ptr<TZone> Z) {
  // Taken before the zone is appended, so Index equals its position in the list, the number Zone
  // looks up.
  Z->Index = int32_t(Zones.size());
  Zones.push_back(std::move(Z));
}

int32_t TAniMap::AddZone() {
  if (int32_t(Zones.size()) >= MaxZones) {
    if (Log) Log->LogError("TAniMap.AddZone: too many zones");
    return -1;
  }
  AddZoneObject(std::make_unique<TZone>(this));
  return int32_t(Zones.size()) - 1;
}

int64_t TAniMap::GetZoneSize(int32_t I) const {
  const TZone* Z = Zone(I);
  if (!Z) return 0;
  // The areas of both atlases added together; the first factor of each product is widened so that
  // it is computed in 64 bits.
  return int64_t(Z->ItemAtlasWidth) * Z->ItemAtlasHeight +
         int64_t(Z->TileAtlasWidth) * Z->TileAtlasHeight;
}

void TAniMap::MoveZoneToVideo(int32_t I) {
  TZone* Z = Zone(I);
  // One atlas outside video memory is enough to call for the move; a zone with both there is left
  // alone.
  if (Z && !(Z->TilesInVideo && Z->ItemsInVideo)) Z->MoveToVideo();
}

void TAniMap::DefineTile(uint16_t ZoneIndex, uint16_t Index, TDDSurface* Image) {
  if (TZone* Z = Zone(ZoneIndex)) Z->DefineTile(Index, Image);
}

TItemDefinition* TAniMap::DefineItem(uint16_t ZoneIndex, uint16_t Index, TDDSurface* Image,
                                     TWordList DepthAnchors, TWordList CollisionMasks,
                                     TWordList LineOfSightMasks, TWordList LightPoints,
                                     float XRaySlope, bool XRayable, bool VertLighting) {
  TZone* Z = Zone(ZoneIndex);
  if (!Z) return nullptr;
  return Z->DefineItem(Index, Image, DepthAnchors, CollisionMasks, LineOfSightMasks, LightPoints,
                       TransparentColor, XRaySlope, XRayable, VertLighting);
}

// ---- cells ---------------------------------------------------------------------------------

TMapCell* TAniMap::Cell(int32_t X, int32_t Y) {
  // The empty test is needed besides the bounds: after Clear or a refused size, Width and Height
  // can still be positive with no cells behind them.
  if (Cells.empty() || X < 0 || Y < 0 || X >= Width || Y >= Height) return nullptr;
  return &Cells[size_t(Y) * size_t(Width) + size_t(X)];
}

const TMapCell* TAniMap::Cell(int32_t X, int32_t Y) const {
  return const_cast<TAniMap*>(this)->Cell(X, Y);
}

void TAniMap::SetTile(int32_t X, int32_t Y, int32_t Layer, uint16_t ZoneIndex, uint16_t Tile) {
  if (Layer != 0 && Layer != 1) return;
  // Tile 0 erases the slot of this one cell, and ZoneIndex is not looked at.
  if (Tile == 0) {
    if (TMapCell* C = Cell(X, Y)) {
      C->Tiles[Layer] = -1;
      C->TileZones[Layer] = 0;
    }
    return;
  }
  const TZone* Z = Zone(ZoneIndex);
  const TTileDefinition* D = Z ? Z->TileDefinition(Tile) : nullptr;
  if (!D) return;
  // The atlas keeps a definition's tiles column by column.
  for (int32_t i = 0; i < D->Columns; ++i) {
    for (int32_t j = 0; j < D->Rows; ++j) {
      TMapCell* C = Cell(X + i, Y + j);
      // A definition that reaches over the map's edge is clipped cell by cell; the rest of it is
      // still placed.
      if (!C) continue;
      // With FirstTile 10 and 3 rows, the cell one to the right and two down gets 10 + 3 x 1 + 2 =
      // 15.
      C->Tiles[Layer] = int16_t(D->FirstTile + D->Rows * i + j);
      C->TileZones[Layer] = ZoneIndex;
      // The overlay shares slot 1 with the north quarter, so placing one ends the cell's time as a
      // diamond. The floor in slot 0 can lie under either and leaves the flag alone.
      if (Layer == 1) C->Flags &= uint8_t(~CellDiamond);
    }
  }
}

void TAniMap::SetDiamond(int32_t X, int32_t Y, uint16_t ZoneN, uint16_t TileN, uint16_t ZoneE,
                         uint16_t TileE, uint16_t ZoneS, uint16_t TileS, uint16_t ZoneW,
                         uint16_t TileW) {
  TMapCell* C = Cell(X, Y);
  if (!C) return;
  // The order north, east, south, west must match slots 1 to 4 of the cell, since the slot is
  // taken as q + 1.
  const uint16_t QuarterZones[4] = {ZoneN, ZoneE, ZoneS, ZoneW};
  const uint16_t QuarterTiles[4] = {TileN, TileE, TileS, TileW};
  for (int q = 0; q < 4; ++q) {
    const int Slot = q + 1;
    if (QuarterTiles[q] == 0) {
      C->Tiles[Slot] = -1;
      C->TileZones[Slot] = 0;
      continue;
    }
    const TZone* Z = Zone(QuarterZones[q]);
    const TTileDefinition* D = Z ? Z->TileDefinition(QuarterTiles[q]) : nullptr;
    if (!D) continue;  // an unknown zone or definition leaves the quarter as it was
    // A quarter takes just the definition's first tile, however many columns and rows it has.
    C->Tiles[Slot] = int16_t(D->FirstTile);
    C->TileZones[Slot] = QuarterZones[q];
  }
  // Set even when all four quarters are empty, so slots 1 to 4 are read as quarters from now on.
  C->Flags |= CellDiamond;
}

void TAniMap::SetCollisionMask(int32_t X, int32_t Y, uint16_t Mask) {
  // The assignment goes through TCellMask and counts as an edit, which makes kept path answers out
  // of date. The trigger and filter masks below are plain numbers and count nothing.
  if (TMapCell* C = Cell(X, Y)) C->CollisionMask = Mask;
}

void TAniMap::SetTrigger(int32_t X, int32_t Y, int16_t Id, uint16_t Mask) {
  if (TMapCell* C = Cell(X, Y)) {
    C->TriggerId = Id;
    C->TriggerMask = Mask;
  }
}

void TAniMap::SetFilter(int32_t X, int32_t Y, int16_t Id, uint16_t Mask) {
  if (TMapCell* C = Cell(X, Y)) {
    C->CellFilterId = Id;
    C->FilterMask = Mask;
  }
}

namespace {
void CopyPopList(int16_t (&List)[4], std::span<const int16_t> Ids) {
  const size_t N = std::min<size_t>(Ids.size(), 4);
  // Ids past the fourth are dropped, and a shorter list leaves the remaining entries as they were:
  // two ids change entries 0 and 1 only.
  for (size_t i = 0; i < N; ++i) List[i] = Ids[i];
}
}  // namespace

void TAniMap::SetPopOffList(int32_t X, int32_t Y, std::span<const int16_t> Ids) {
  if (TMapCell* C = Cell(X, Y)) CopyPopList(C->PopOffList, Ids);
}

void TAniMap::SetPopOnList(int32_t X, int32_t Y, std::span<const int16_t> Ids) {
  if (TMapCell* C = Cell(X, Y)) CopyPopList(C->PopOnList, Ids);
}

// ---- zone cache ----------------------------------------------------------------------------

void TAniMap::SaveZoneCache(TStream& Stream) {
  // The map itself writes no count or zone number between zones, so their order is the only link
  // between the data and the zone it belongs to.
  for (auto& Z : Zones) Z->SaveToStream(Stream, false);
}

void TAniMap::LoadZoneCache(TStream& Stream) {
  for (auto& Z : Zones) {
    // The zones must already exist in the order they were saved. When the stream ends early, the
    // zones left over are not touched.
    if (Stream.Position() >= Stream.Size()) break;
    Z->LoadFromStream(Stream);
  }
}
