// Building a map in memory: size, tiles, items, lights, and the drawn pictures for them.
#include "tools/writers/MapWriter.h"

#include <algorithm>
#include <cmath>

namespace {

// Saturates instead of wrapping, so lightening a bright channel stops at full: 250 + 18 gives 255,
// where a plain cast would give 12.
uint8_t Channel(int32_t V) { return uint8_t(std::clamp(V, 0, 255)); }

// Colour C with every channel moved by Delta (may be negative).
TColor Shade(TColor C, int32_t Delta) {
  return RGB(Channel(GetRValue(C) + Delta), Channel(GetGValue(C) + Delta), Channel(GetBValue(C) + Delta));
}

// A small repeatable noise value in -Range..Range for a pixel.
int32_t Grain(uint32_t Seed, int32_t X, int32_t Y, int32_t Range) {
  // Unsigned arithmetic wraps by definition, so the same seed and pixel give the same grain on
  // every run.
  uint32_t H = Seed * 2654435761u ^ uint32_t(X) * 40503u ^ uint32_t(Y) * 2246822519u;
  H ^= H >> 13;
  H *= 3266489917u;
  H ^= H >> 16;
  // The remainder lies in 0..2 * Range, and subtracting Range centres it: a Range of 5 gives
  // 0..10, then -5..5.
  return int32_t(H % uint32_t(2 * Range + 1)) - Range;
}

}  // namespace

// The index counters are reset together with the map, so the first definition in each zone gets
// index 1 again. Call it before drawing or defining, because the pictures and masks are measured
// from the map's tile size.
void TMapWriter::Begin(int32_t Width, int32_t Height, uint16_t TileSize) {
  Map.Clear();
  Map.SetTileSize(TileSize);
  Map.SetWidth(Width);
  Map.SetHeight(Height);
  // Lighting is switched off here, so a scene that wants it calls SetAmbient after Begin, as
  // BuildDemoScene does.
  SetAmbient(clWhite, 100, false);
  LastTile.clear();
  LastItem.clear();
}

void TMapWriter::SetAmbient(TColor Color, int32_t Intensity, bool UseLighting) {
  Map.SetAmbientIntensity(Intensity);
  Map.SetAmbientColor(Color);
  Map.UseLighting = UseLighting;
}

// ---- pictures ---------------------------------------------------------------------------------

std::unique_ptr<TDDSurface> TMapWriter::NewPicture(int32_t Width, int32_t Height) const {
  auto S = std::make_unique<TDDSurface>(Width, Height, Map.PixelFormat);
  // The whole surface starts out in the key colour, so whatever a caller leaves unpainted is
  // transparent. The key's low and high ends are equal, which makes exactly one 16-bit value
  // see-through.
  const uint16_t Key = Pixel(Map.TransparentColor);
  for (int32_t y = 0; y < Height; ++y) std::fill_n(S->Row(y), Width, Key);
  const TDDColorKey ColorKey{Key, Key};
  S->SetColorKey(DDCKEY_SRCBLT, &ColorKey);
  return S;
}

std::unique_ptr<TDDSurface> TMapWriter::FloorPicture(TColor Fill, TColor Edge, uint32_t Seed) const {
  const int32_t W = Map.TileWidth, H = Map.TileHeight;
  auto S = NewPicture(W, H);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) {
      // Distance from the tile's centre in diamond measure: 0 in the middle, 1 on the line joining
      // the midpoints of the sides. On a 64 x 32 tile, pixel (1, 15) gives about 0.98 and falls in
      // the dark rim, while (0, 15) gives about 1.02 and falls in the lightened band outside it.
      const double D = std::abs(x + 0.5 - W / 2.0) / (W / 2.0) + std::abs(y + 0.5 - H / 2.0) / (H / 2.0);
      TColor C = D <= 1 ? Fill : Edge;
      if (D > 0.9 && D <= 1) C = Shade(Fill, -18);  // the diamond's rim
      if (D > 1 && D < 1.08) C = Shade(Edge, 14);
      S->Row(y)[x] = Pixel(Shade(C, Grain(Seed, x, y, 5)));
    }
  return S;
}

std::unique_ptr<TDDSurface> TMapWriter::BlockPicture(int32_t Width, int32_t Depth, int32_t Height, TColor Front,
                                                     TColor TopFace) const {
  // Rows 0..Depth - 1 are the top face and the rest is the front, so the picture is taller than
  // the box's front.
  const int32_t H = Depth + Height;
  auto S = NewPicture(Width, H);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < Width; ++x) {
      TColor C;
      if (y < Depth) {
        // y - Depth is negative here, so this only darkens: with Depth 16 the shift runs from -20
        // in row 0 to -1 in row 15.
        C = Shade(TopFace, (y - Depth) * 20 / std::max(Depth, 1));  // darker towards the back
      } else {
        const int32_t Fy = y - Depth;
        C = Shade(Front, -Fy * 30 / std::max(Height, 1));           // darker towards the ground
        // Courses are 12 rows high with a joint every 16 pixels, and odd courses are shifted by 8.
        // The first course has its joints at x = 15, 31 and so on, the second at x = 7, 23 and so
        // on.
        const bool Mortar = Fy % 12 == 11 || (x + (Fy / 12 % 2) * 8) % 16 == 15;
        if (Mortar) C = Shade(C, -28);
      }
      // Darkens the outer frame and the first row of the front, which draws the edge between the
      // two faces.
      if (x == 0 || x == Width - 1 || y == 0 || y == H - 1 || y == Depth) C = Shade(C, -45);
      S->Row(y)[x] = Pixel(Shade(C, Grain(uint32_t(Width * 31 + H), x, y, 3)));
    }
  return S;
}

// ---- definitions ------------------------------------------------------------------------------

uint16_t TMapWriter::DefineTile(TDDSurface& Picture, uint16_t Zone) {
  // A zone not seen before starts at 0 in LastTile, so its first index is 1 and 0 stays free to
  // mean failure. The counter moves on only once the map really holds the tile, so a failed
  // attempt leaves the index to be used again.
  const uint16_t Index = uint16_t(LastTile[Zone] + 1);
  Map.DefineTile(Zone, Index, &Picture);
  const TZone* Z = Map.Zone(Zone);
  if (!Z || !Z->TileDefinition(Index)) return 0;
  LastTile[Zone] = Index;
  return Index;
}

uint16_t TMapWriter::DefineFloorTile(TColor Fill, TColor Edge, uint16_t Zone) {
  // The number of tiles already defined in the zone is part of the seed, so defining the same two
  // colours again gives a differently grained tile.
  auto Picture = FloorPicture(Fill, Edge, uint32_t(Fill ^ (Edge << 3)) + LastTile[Zone]);
  return DefineTile(*Picture, Zone);
}

uint16_t TMapWriter::DefineItem(TDDSurface& Picture, const TItemMasks& Masks, uint16_t Zone) {
  const uint16_t Index = uint16_t(LastItem[Zone] + 1);
  if (!Map.DefineItem(Zone, Index, &Picture, Masks.DepthAnchors, Masks.CollisionMasks, Masks.LineOfSightMasks, {},
                      Masks.XRaySlope, Masks.XRayable, false))
    return 0;
  LastItem[Zone] = Index;
  return Index;
}

// Each word covers 4 x 4 sub-cells, with bit (column % 4) + 4 * (row % 4). Partly covered
// sub-cells count as full. With 64-pixel tiles and 16 x 8 sub-cells, a footprint 32 wide and 16
// deep sets bits 0, 1, 4 and 5 of a single word, 0x33.
std::vector<uint16_t> TMapWriter::FootprintMasks(int32_t Width, int32_t Depth) const {
  const int32_t TW = Map.TileWidth, SW = Map.SubCellWidth, SH = Map.SubCellHeight;
  const int32_t Strips = (Width + TW - 1) / TW, Rows = (Depth + SH - 1) / SH;
  // At least one row of words is kept even for a Depth of 0, so the result is a list of zeros and
  // not an empty list, which would mean "not given".
  std::vector<uint16_t> Words(size_t(std::max((Rows + 3) / 4, 1) * Strips), 0);
  for (int32_t i = 0; i < Rows; ++i)
    for (int32_t j = 0; j < 4 * Strips && j * SW < Width; ++j)
      Words[size_t((i / 4) * Strips + j / 4)] |= uint16_t(1u << ((j % 4) + 4 * (i % 4)));
  return Words;
}

uint16_t TMapWriter::DefineBlock(int32_t Width, int32_t Depth, int32_t Height, TColor Front, TColor TopFace,
                                 bool XRayable, uint16_t Zone) {
  auto Picture = BlockPicture(Width, Depth, Height, Front, TopFace);
  TItemMasks Masks;
  // The box meets the floor along its bottom row in every column.
  Masks.DepthAnchors.assign(size_t((Width + Map.SubCellWidth - 1) / Map.SubCellWidth), uint16_t(Depth + Height));
  // Only Depth goes into the masks, not the full picture height, so the front face adds nothing to
  // the blocked area.
  Masks.CollisionMasks = FootprintMasks(Width, Depth);
  Masks.LineOfSightMasks = Masks.CollisionMasks;
  Masks.XRayable = XRayable;
  return DefineItem(*Picture, Masks, Zone);
}

// ---- placing ----------------------------------------------------------------------------------

void TMapWriter::FillFloor(uint16_t Tile, uint16_t Zone) {
  for (int32_t y = 0; y < Map.Height; ++y)
    for (int32_t x = 0; x < Map.Width; ++x) Map.SetTile(x, y, 0, Zone, Tile);
}

void TMapWriter::SetTile(int32_t X, int32_t Y, int32_t Layer, uint16_t Tile, uint16_t Zone) {
  Map.SetTile(X, Y, Layer, Zone, Tile);
}

TMapItem* TMapWriter::PlaceItem(uint16_t Definition, int32_t X, int32_t Y, int16_t Id, bool Collidable, uint16_t Zone) {
  return Map.AddItem(Zone, Definition, X, Y, 0, Id, Collidable, true);
}

int16_t TMapWriter::AddLight(TColor Color, int32_t Intensity, int32_t Radius, uint8_t Flicker, int32_t X, int32_t Y,
                             int32_t Z) {
  return Map.AddLight(Color, Intensity, Radius, Flicker, X, Y, Z);
}

void TMapWriter::Finish() {
  // Both steps work on what the map holds at this moment, so place all items and lights first.
  Map.SortItems();
  Map.RenderMap();
}
