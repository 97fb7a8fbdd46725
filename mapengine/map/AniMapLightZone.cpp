// Light zones: a light's cell rectangle and flicker states, its stream header, and the lit strip
// columns of its item atlas.
#include <algorithm>

#include "base/LogFile.h"
#include "base/Random.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/map/AniMapInternal.h"

// Creates a light as a map zone, gives it one to four states, packs its lit strips into columns
// and saves or restores its fields. TAniMap::AddLight fills the zone and its cell rectangle, and
// MakeStates then derives the state arrays from those values. During baking, strips go in through
// AddStrip one state at a time, and NoteTilesPerState and BeginStateColumn must follow each state,
// because they record the distances between the states' copies. State numbers start at 1, while
// the state arrays start at 0.
TLightZone::TLightZone(TAniMap* AMap) : TZone(AMap) { ItemAtlasWidth = Map->SubCellWidth; }

// Both lists only point at zones and strips that the map holds, so nothing in them is deleted
// here.
TLightZone::~TLightZone() {
  Lights.clear();
  LitItems.clear();
}

// BakeTiles calls this after every state, but only the first non-zero count is kept. Later calls
// would see the tiles of several states added up.
void TLightZone::NoteTilesPerState() {
  if (TilesPerState == 0) TilesPerState = NextTile;
}

// The width reached after the first state becomes the step between states: three columns of 16
// pixels give 48. The next strip must open a new column, or two states would share one and the
// step would no longer hold.
void TLightZone::BeginStateColumn() {
  NewColumn = true;
  if (StateWidth == 0) StateWidth = ItemAtlasWidth;
}

bool TLightZone::AddStrip(TDDSurface* Strip, uint16_t& AtlasX, uint16_t& AtlasY) {
  if (!Strip) return false;
  const int32_t SW = Map->SubCellWidth;
  const int32_t H = Strip->Height();
  int32_t Column = ItemColumn, ColumnY = ItemColumnY;
  int64_t NeedW, NeedH;
  // A strip taller than AtlasColumnHeight still gets a column of its own, since a fresh column is
  // not tested against that limit.
  const bool StartColumn = NewColumn || int64_t(ItemColumnY) + H > AtlasColumnHeight;
  if (StartColumn) {
    ++Column;
    ColumnY = 0;
    NeedW = int64_t(Column + 1) * SW;
    NeedH = H;
  } else {
    NeedW = ItemAtlasWidth;
    NeedH = int64_t(ColumnY) + H;
  }
  NeedW = std::max<int64_t>(NeedW, ItemAtlasWidth);
  NeedH = std::max<int64_t>(NeedH, ItemAtlasHeight);
  const int64_t X = int64_t(SW) * Column;
  // Strip positions are 16-bit: a copy that could not be addressed is not stored.
  if (X > 0xFFFF || ColumnY > 0xFFFF || !AtlasAreaAllowed(NeedW, NeedH)) {
    if (Log) Log->LogError("TLightZone.AddStrip : light atlas full in zone " + IntToStr(Index));
    return false;
  }
  bool Video = false;  // lit strips are kept in system memory until the light is moved
  if (NeedW > ItemAtlasWidth || NeedH > ItemAtlasHeight || !ItemAtlas) {
    if (!EnsureAtlasCapacity(ItemAtlas, int32_t(NeedW), int32_t(NeedH), Map->PixelFormat, Video,
                             nullptr, Map->GetTransparentPixel())) {
      if (Log) Log->LogError("TLightZone.AddStrip : " + DDErrorString(DDERR_OUTOFMEMORY));
      return false;
    }
    ItemAtlasWidth = int32_t(NeedW);
    ItemAtlasHeight = int32_t(NeedH);
  }
  // The column position is stored only now, so a refused strip leaves it unchanged.
  if (StartColumn) NewColumn = false;
  ItemColumn = Column;
  ItemColumnY = ColumnY;
  const HRESULT R = BlitIntoItemAtlas(int32_t(X), ItemColumnY, Strip,
                                      Rect(0, 0, Strip->Width(), Strip->Height()));
  if (Failed(R) && Log) Log->LogError("TLightZone.AddStrip : " + DDErrorString(R));
  AtlasX = uint16_t(X);
  AtlasY = uint16_t(ItemColumnY);
  ItemColumnY += H;
  return true;
}

// ---- stream header -------------------------------------------------------------------------

namespace {
// All four slots are written whatever StateCount is, so the five arrays always take 80 bytes.
void WriteStates(TStream& Stream, const std::array<int32_t, 4>& Values) {
  for (int32_t V : Values) WriteLE32(Stream, uint32_t(V));
}

void ReadStates(TStream& Stream, std::array<int32_t, 4>& Values) {
  for (int32_t& V : Values) V = int32_t(ReadLE32(Stream));
}

// A count of 4-byte entries that must fit in what is left of the stream.
int32_t ReadEntryCount(TStream& Stream) {
  // Checking the count first bounds the caller's loop: 1000 entries with 40 bytes left throw at
  // once, since 4000 > 40.
  const int32_t N = ReadCount(Stream);
  if (int64_t(N) * 4 > BytesLeft(Stream)) throw EReadError("Light zone list past the end of the stream");
  return N;
}
}  // namespace

// ReadTileHeader reads the same fields in the same order and widths, so the two must change
// together.
void TLightZone::WriteTileHeader(TStream& Stream) {
  WriteLE32(Stream, uint32_t(Lights.size()));
  for (const TLightZone* L : Lights) WriteLE32(Stream, uint32_t(L->Index));
  WriteLE32(Stream, uint32_t(LitItems.size()));
  for (const TMapItem* S : LitItems) WriteLE32(Stream, Map->ItemIndex(S));
  WriteLE32(Stream, uint32_t(StateCount));
  WriteLE32(Stream, uint32_t(State));
  WriteLE32(Stream, uint32_t(TilesPerState));
  WriteLE32(Stream, uint32_t(StateWidth));
  WriteStates(Stream, StateX);
  WriteStates(Stream, StateY);
  WriteStates(Stream, StateZ);
  WriteStates(Stream, StateRadius);
  WriteStates(Stream, StateIntensity);
  WriteLE32(Stream, Color);
  WriteLE32(Stream, uint32_t(Intensity));
  WriteLE32(Stream, uint32_t(Radius));
  WriteU8(Stream, Flicker);
  WriteLE32(Stream, uint32_t(LightX));
  WriteLE32(Stream, uint32_t(LightY));
  WriteLE32(Stream, uint32_t(LightZ));
  TZone::WriteTileHeader(Stream);
}

void TLightZone::ReadTileHeader(TStream& Stream) {
  // Zone numbers and strip indices that name nothing of this map are dropped.
  Lights.clear();
  for (int32_t n = ReadEntryCount(Stream); n > 0; --n) {
    // Without the cap, 0xFFFFFFFF would turn into -1 in the signed argument.
    TZone* Z = Map->Zone(int32_t(std::min<uint32_t>(ReadLE32(Stream), INT32_MAX)));
    if (Z && Z->IsLightZone()) Lights.push_back(static_cast<TLightZone*>(Z));
  }
  LitItems.clear();
  for (int32_t n = ReadEntryCount(Stream); n > 0; --n) {
    // The map's strips must be loaded before this header, because Item returns null for an index
    // above ItemCount.
    if (TMapItem* S = Map->Item(int32_t(std::min<uint32_t>(ReadLE32(Stream), INT32_MAX))))
      LitItems.push_back(S);
  }
  // Both values are checked before they are stored, because StateOf indexes the four-slot arrays
  // with the state number minus 1.
  const int32_t Count = ReadCount(Stream);
  const int32_t Current = ReadCount(Stream);
  if (Count < 1 || Count > 4 || Current < 1 || Current > Count)
    throw EReadError("Light zone states out of range");
  StateCount = Count;
  State = Current;
  TilesPerState = ReadCount(Stream);
  StateWidth = ReadCount(Stream);
  ReadStates(Stream, StateX);
  ReadStates(Stream, StateY);
  ReadStates(Stream, StateZ);
  ReadStates(Stream, StateRadius);
  ReadStates(Stream, StateIntensity);
  Color = ReadLE32(Stream);
  Intensity = int32_t(ReadLE32(Stream));
  Radius = int32_t(ReadLE32(Stream));
  Flicker = ReadU8(Stream);
  LightX = int32_t(ReadLE32(Stream));
  LightY = int32_t(ReadLE32(Stream));
  LightZ = int32_t(ReadLE32(Stream));
  TZone::ReadTileHeader(Stream);
  // A flickering light's atlases count as placed already, so moving to video leaves them alone.
  if (Flicker != 0) TilesInVideo = ItemsInVideo = true;
}

// ---- creating a light ----------------------------------------------------------------------

namespace {
// Saturates instead of wrapping, so a light near the 32-bit limits stays on its own side of the
// map.
int32_t Narrow(int64_t V) { return int32_t(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)); }

void SetState(TLightZone& K, int S, int64_t X, int64_t Y, int64_t Z, int64_t Radius, int64_t Intensity) {
  K.StateX[size_t(S)] = Narrow(X);
  K.StateY[size_t(S)] = Narrow(Y);
  K.StateZ[size_t(S)] = Narrow(Z);
  K.StateRadius[size_t(S)] = Narrow(Radius);
  K.StateIntensity[size_t(S)] = Narrow(Intensity);
}

// The flicker states, drawing from the shared generator in a fixed order: X, Y, Z, state by state.
void MakeStates(TLightZone& K) {
  const int64_t X = K.LightX, Y = K.LightY, Z = K.LightZ, R = K.Radius, I = K.Intensity;
  // The first state is the light unchanged. The baker uses it for this light wherever another
  // light owns the cell or strip.
  SetState(K, 0, X, Y, Z, R, I);
  switch (K.Flicker) {
    case 1: {
      K.StateCount = 4;
      const int32_t ZRange[3] = {2, 4, 4}, Shrink[3] = {4, 8, 16}, Sixteenths[3] = {15, 14, 13};
      for (int s = 0; s < 3; ++s) {
        // Separate statements fix the order of the draws, which C++ leaves open among the
        // arguments of one call.
        const int64_t SX = X + Random(5) - 2;
        const int64_t SY = Y + Random(5) - 2;
        const int64_t SZ = Z + Random(ZRange[s]);
        // Radius 100 and intensity 80 give radii 96, 92, 84 and intensities 75, 70, 65. A radius
        // of 16 or less ends at zero or below, and such a state does not shine.
        SetState(K, s + 1, SX, SY, SZ, R - Shrink[s], I * Sixteenths[s] / 16);
      }
      break;
    }
    case 2: {
      K.StateCount = 3;
      const int32_t Shrink[2] = {8, 16};
      // Intensity 80 gives 60, then 40.
      const int64_t Dimmed[2] = {I * 3 / 4, I / 2};
      for (int s = 0; s < 2; ++s) {
        const int64_t SX = X + Random(9) - 4;
        const int64_t SY = Y + Random(9) - 4;
        const int64_t SZ = Z + Random(4);
        SetState(K, s + 1, SX, SY, SZ, R - Shrink[s], Dimmed[s]);
      }
      break;
    }
    case 3:
      K.StateCount = 2;
      // Zero intensity makes this the dark half of an on-off light, and nothing is drawn from the
      // generator.
      SetState(K, 1, X, Y, Z, R, 0);
      break;
    default:
      K.StateCount = 1;
      break;
  }
}
}  // namespace

// Returns the new zone's number, or 0 when the light is refused. Nothing is lit here: RenderMap
// does the baking.
int16_t TAniMap::AddLight(TColor Color, int32_t Intensity, int32_t Radius, uint8_t Flicker,
                          int32_t X, int32_t Y, int32_t Z) {
  if (Radius <= 0) return 0;
  // The result is a 16-bit zone number; a light past the last one is refused.
  if (int32_t(Zones.size()) >= MaxZones) {
    if (Log) Log->LogError("TAniMap.AddLight: too many zones");
    return 0;
  }
  auto Owned = std::make_unique<TLightZone>(this);
  TLightZone& K = *Owned;
  K.Color = Color;
  K.Intensity = Intensity;
  K.Radius = Radius;
  K.Flicker = Flicker;
  K.LightX = X;
  K.LightY = Y;
  K.LightZ = Z;
  K.State = 1;
  AddZoneObject(std::move(Owned));

  // The vertical reach is half the radius because the baker's distance counts Dy twice.
  const int64_t TW = TileWidth, TH = TileHeight, Half = Radius / 2;
  int64_t CX1 = (int64_t(X) - Radius) / TW, CY1 = (int64_t(Y) - Half) / TH;
  // With 64-pixel tiles, X 200 and Radius 64, 136 / 64 gives column 2, lowered to 1, and X2 is 264
  // / 64 = 4.
  if (Radius % TW == 0) --CX1;
  if (Half % TH == 0) --CY1;
  // A light far past the right or bottom edge ends with its first cell beyond its last, an empty
  // rectangle in which BakeTiles finds no cells.
  K.X1 = Narrow(std::max<int64_t>(CX1, 0));
  K.X2 = Narrow(std::min<int64_t>((int64_t(X) + Radius) / TW, int64_t(Width) - 1));
  K.Y1 = Narrow(std::max<int64_t>(CY1, 0));
  K.Y2 = Narrow(std::min<int64_t>((int64_t(Y) + Half) / TH, int64_t(Height) - 1));
  // Must come after the fields above are set, since the states are computed from them.
  MakeStates(K);
  return int16_t(K.Index);
}
