// Baking the lights: every light zone receives lit copies of the tiles of the cells its light
// reaches and of the strips standing there, one set per light state; the cells and strips are then
// redirected to the last state's copies. Every other zone is darkened to the ambient level.
//
// State s's copy of a redirected cell tile lies (StateCount - s) x TilesPerState tiles before the
// tile the cell points at; a redirected strip's lies (StateCount - s) x StateWidth pixels to the
// left. The view relies on these offsets when it animates a flickering light.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "base/AniDec30.h"
#include "base/Arithmetic.h"
#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/map/AniMapInternal.h"

namespace {
constexpr float Pi = 3.1415926535f;
constexpr float TwoPi = 6.283185307f;

int64_t ElapsedMs(std::chrono::steady_clock::time_point Since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Since)
      .count();
}

// One light's values in one state.
struct TLightState {
  int64_t X = 0, Y = 0, Z = 0, Radius = 0;
  double F = 0;  // intensity / 100
  int64_t Red = 0, Green = 0, Blue = 0;
  // A state whose radius shrank to nothing (a small flickering light) gives no light at all.
  bool Shines() const { return F > 0 && Radius > 0; }
};

TLightState StateOf(const TLightZone& K, int32_t S) {
  const size_t i = size_t(S - 1);
  TLightState L;
  L.X = K.StateX[i];
  L.Y = K.StateY[i];
  L.Z = K.StateZ[i];
  L.Radius = K.StateRadius[i];
  L.F = K.StateIntensity[i] / 100.0;
  L.Red = K.Color & 0xFF;
  L.Green = (K.Color >> 8) & 0xFF;
  L.Blue = (K.Color >> 16) & 0xFF;
  return L;
}

struct TLevels {
  int64_t R = 0, G = 0, B = 0;
  void Add(const TLightState& L, double D) {
    // Bounded so that any number of very intense lights saturates instead of overflowing.
    const int64_t A = std::clamp<int64_t>(arith::TruncInt64((1.0 - D / double(L.Radius)) * L.F * 256.0), 0,
                                          int64_t(1) << 40);
    R += (L.Red * A) >> 8;
    G += (L.Green * A) >> 8;
    B += (L.Blue * A) >> 8;
  }
};

// Levels past this saturate every non-zero channel anyway; capping them keeps products in 32 bits.
constexpr int64_t LevelCap = int64_t(1) << 20;

inline uint32_t Scale(uint32_t Channel, int64_t Level, uint32_t Max) {
  return std::min((Channel * uint32_t(std::min(Level, LevelCap))) >> 8, Max);  // never negative
}

// Channel times level / 256, saturating; levels may exceed 255.
inline uint16_t ModulatePixel(uint16_t P, const TLevels& L, TPixelFormat Format) {
  if (Format == TPixelFormat::pf565)
    return uint16_t(Scale(P >> 11, L.R, 31) << 11 | Scale((P >> 5) & 63, L.G, 63) << 5 | Scale(P & 31, L.B, 31));
  return uint16_t(Scale((P >> 10) & 31, L.R, 31) << 10 | Scale((P >> 5) & 31, L.G, 31) << 5 |
                  Scale(P & 31, L.B, 31));
}

inline uint16_t LightPixel(uint16_t P, const TLevels& L, TPixelFormat Format) {
  if (L.R == 255 && L.G == 255 && L.B == 255) return P;
  return ModulatePixel(P, L, Format);
}

double Distance(int64_t Dx, int64_t Dy, int64_t Dz) {
  return std::sqrt(double(Dx) * double(Dx) + 4.0 * double(Dy) * double(Dy) + double(Dz) * double(Dz));
}

bool Overlap(const TZone& A, const TZone& B) {
  return A.X1 <= B.X2 && A.X2 >= B.X1 && A.Y1 <= B.Y2 && A.Y2 >= B.Y1;
}

bool Contains(const TZone& Z, int32_t CX, int32_t CY) {
  return CX >= Z.X1 && CX <= Z.X2 && CY >= Z.Y1 && CY <= Z.Y2;
}

bool HoldsTile(int16_t T) { return T >= 0; }

// Which cells have walking blockers, as a summed table: a segment whose cells (and their
// neighbours) hold none is clear without walking it. Clear-path tests only ever look at cells in
// the rectangle of the two end points' cells widened by one, so the answer is the same.
class TBlockerIndex {
 public:
  explicit TBlockerIndex(const TAniMap& AMap) : Map(AMap), W(std::max(AMap.Width, 0)), H(std::max(AMap.Height, 0)) {
    if (!Map.HasCells()) return;
    Sums.assign(size_t(W + 1) * size_t(H + 1), 0);
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x)
        Sum(x + 1, y + 1) = Sum(x, y + 1) + Sum(x + 1, y) - Sum(x, y) +
                            (Map.Cells[size_t(y) * size_t(W) + size_t(x)].CollisionMask != 0);
  }

  // No cell with blockers among cells CX0..CX1, CY0..CY1 widened by one on every side.
  bool NoneAround(int32_t CX0, int32_t CY0, int32_t CX1, int32_t CY1) const {
    if (Sums.empty()) return true;
    const int32_t C0 = std::clamp(std::min(CX0, CX1) - 1, 0, W), C1 = std::clamp(std::max(CX0, CX1) + 2, 0, W);
    const int32_t R0 = std::clamp(std::min(CY0, CY1) - 1, 0, H), R1 = std::clamp(std::max(CY0, CY1) + 2, 0, H);
    if (C0 >= C1 || R0 >= R1) return true;
    return Sum(C1, R1) - Sum(C0, R1) - Sum(C1, R0) + Sum(C0, R0) == 0;
  }

  bool ClearPath(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const {
    const int32_t TW = Map.TileWidth, TH = Map.TileHeight;
    return NoneAround(X1 / TW, Y1 / TH, X2 / TW, Y2 / TH) || Map.CheckCollisionPath(X1, Y1, X2, Y2);
  }

 private:
  int32_t& Sum(int32_t X, int32_t Y) { return Sums[size_t(Y) * size_t(W + 1) + size_t(X)]; }
  int32_t Sum(int32_t X, int32_t Y) const { return Sums[size_t(Y) * size_t(W + 1) + size_t(X)]; }
  const TAniMap& Map;
  int32_t W, H;
  std::vector<int32_t> Sums;
};

// Could a straight segment from point L to some pixel of the rectangle R pass within reach of the
// rectangle E? Tested as the overlap of E with the convex hull of L and R (separating axes), in
// exact integer arithmetic; touching counts as overlapping.
struct TIntPoint { int64_t X, Y; };

int64_t Cross(TIntPoint O, TIntPoint A, TIntPoint B) {
  return (A.X - O.X) * (B.Y - O.Y) - (A.Y - O.Y) * (B.X - O.X);
}

bool HullMeetsRect(TIntPoint L, const TRect& R, const TRect& E) {
  // The hull of L and R's corners (monotone chain over at most five points).
  std::vector<TIntPoint> P = {L, {R.Left, R.Top}, {R.Right, R.Top}, {R.Left, R.Bottom}, {R.Right, R.Bottom}};
  std::sort(P.begin(), P.end(), [](TIntPoint A, TIntPoint B) { return A.X < B.X || (A.X == B.X && A.Y < B.Y); });
  std::vector<TIntPoint> H;
  for (int Pass = 0; Pass < 2; ++Pass) {
    const size_t Start = H.size();
    for (const TIntPoint& Q : P) {
      while (H.size() >= Start + 2 && Cross(H[H.size() - 2], H.back(), Q) <= 0) H.pop_back();
      H.push_back(Q);
    }
    H.pop_back();
    std::reverse(P.begin(), P.end());
  }
  const TIntPoint Corners[4] = {{E.Left, E.Top}, {E.Right, E.Top}, {E.Left, E.Bottom}, {E.Right, E.Bottom}};
  auto Separated = [&](int64_t Ax, int64_t Ay) {
    int64_t HMin = INT64_MAX, HMax = INT64_MIN, EMin = INT64_MAX, EMax = INT64_MIN;
    for (const TIntPoint& Q : H) {
      HMin = std::min(HMin, Ax * Q.X + Ay * Q.Y);
      HMax = std::max(HMax, Ax * Q.X + Ay * Q.Y);
    }
    for (const TIntPoint& Q : Corners) {
      EMin = std::min(EMin, Ax * Q.X + Ay * Q.Y);
      EMax = std::max(EMax, Ax * Q.X + Ay * Q.Y);
    }
    return HMax < EMin || EMax < HMin;
  };
  if (Separated(1, 0) || Separated(0, 1)) return false;
  for (size_t i = 0; i < H.size(); ++i) {
    const TIntPoint A = H[i], B = H[(i + 1) % H.size()];
    if (Separated(B.Y - A.Y, A.X - B.X)) return false;
  }
  return true;
}

// A strip and the lights that reach it.
struct TStripLights {
  TMapItem* Strip = nullptr;
  std::vector<TLightZone*> Covering;  // in baking order
  TLightZone* Owner = nullptr;        // the light whose states the strip shows
};

class TLightBaker {
 public:
  explicit TLightBaker(TAniMap& AMap) : Map(AMap), Format(AMap.PixelFormat), Blockers(AMap) {
    Key = Map.GetTransparentPixel();
    Ambient.R = std::clamp<int64_t>(int64_t(std::nearbyint(Map.AmbientRed)), 0, 0xFFFF);
    Ambient.G = std::clamp<int64_t>(int64_t(std::nearbyint(Map.AmbientGreen)), 0, 0xFFFF);
    Ambient.B = std::clamp<int64_t>(int64_t(std::nearbyint(Map.AmbientBlue)), 0, 0xFFFF);
  }

  std::vector<TLightZone*> BakeOrder() const;
  void BakeTiles(const std::vector<TLightZone*>& Order, size_t Position);
  void BakeStrips(const std::vector<TLightZone*>& Baked);
  void ApplyAmbient();

 private:
  TDDSurface& WorkSurface(int32_t Width, int32_t Height);
  // True when no clear-path test from the light to a point of Targets (inclusive pixel bounds)
  // can meet a blocker, so the tests need not be made.
  bool NoBlockerBetween(const TLightState& S, const TRect& Targets) const;
  void LogBlit(HRESULT R) const {
    if (Log) Log->LogError("TAniMap.RenderMap : " + DDErrorString(R));
  }
  void BlitTile(TDDSurface& Work, const TMapCell& C, int Slot, int32_t X, int32_t Y, TRect Part) const;
  void ComposeCell(TDDSurface& Work, const TMapCell& C, int Layer) const;
  void LightTilePixels(TDDSurface& Work, int32_t U, int32_t V, const std::vector<TLightState>& Lights) const;
  void LightStripPixels(TDDSurface& Work, const TMapItem& S, const std::vector<TLightState>& Lights) const;
  std::vector<TStripLights> StripsInDepthOrder(const std::vector<TLightZone*>& Baked) const;

  TAniMap& Map;
  TPixelFormat Format;
  TBlockerIndex Blockers;
  uint16_t Key = 0;
  TLevels Ambient;
  std::map<std::pair<int32_t, int32_t>, std::unique_ptr<TDDSurface>> Work;
};

TDDSurface& TLightBaker::WorkSurface(int32_t Width, int32_t Height) {
  auto& S = Work[{Width, Height}];
  if (!S) {
    bool Video = false;
    S = NewAtlasSurface(Width, Height, Format, Video);
    SetAtlasKey(*S, Key);
  }
  FillSurface(*S, Key);
  return *S;
}

// A clear-path test only looks at the cells where the segment crosses a cell boundary (the
// crossing rounded to a pixel), so a blocking cell matters only when its rectangle, widened by two
// pixels, meets some segment from the light to a target point: the convex hull of the light and
// the targets. (Trunc division puts points left of or above the map into row or column 0, so
// those are tested pixel by pixel.)
bool TLightBaker::NoBlockerBetween(const TLightState& S, const TRect& Targets) const {
  const int32_t TW = Map.TileWidth, TH = Map.TileHeight;
  if (S.X < 0 || S.Y < 0 || Targets.Left < 0 || Targets.Top < 0) return false;
  const int32_t LU = int32_t(S.X) / TW, LV = int32_t(S.Y) / TH;
  const int32_t U0 = std::min(LU, Targets.Left / TW), U1 = std::max(LU, Targets.Right / TW);
  const int32_t V0 = std::min(LV, Targets.Top / TH), V1 = std::max(LV, Targets.Bottom / TH);
  if (Blockers.NoneAround(U0, V0, U1, V1)) return true;
  for (int32_t r = std::max(V0 - 1, 0); r <= std::min(V1 + 1, Map.Height - 1); ++r)
    for (int32_t c = std::max(U0 - 1, 0); c <= std::min(U1 + 1, Map.Width - 1); ++c) {
      if (Map.Cells[size_t(r) * size_t(Map.Width) + size_t(c)].CollisionMask == 0) continue;
      const TRect Reach = Rect(c * TW - 2, r * TH - 2, (c + 1) * TW + 2, (r + 1) * TH + 2);
      if (HullMeetsRect(TIntPoint{S.X, S.Y}, Targets, Reach)) return false;
    }
  return true;
}

// Steady lights first, then the flickering ones, each group in zone order.
std::vector<TLightZone*> TLightBaker::BakeOrder() const {
  std::vector<TLightZone*> Order;
  for (int Pass = 0; Pass < 2; ++Pass) {
    for (auto& Z : Map.Zones) {
      if (!Z->IsLightZone()) continue;
      auto* K = static_cast<TLightZone*>(Z.get());
      if ((K->StateCount > 1) == (Pass == 1)) Order.push_back(K);
    }
  }
  return Order;
}

// ---- the tile pass -------------------------------------------------------------------------

void TLightBaker::BlitTile(TDDSurface& WorkS, const TMapCell& C, int Slot, int32_t X, int32_t Y,
                           TRect Part) const {
  const TZone* Z = Map.Zone(C.TileZones[Slot]);
  TRect Tile;
  if (!Z || !Z->TileRect(C.Tiles[Slot], Tile)) {
    LogBlit(DDERR_INVALIDRECT);
    return;
  }
  const TRect Src = Rect(Tile.Left + Part.Left, Tile.Top + Part.Top, Tile.Left + Part.Right,
                         Tile.Top + Part.Bottom);
  const HRESULT R = WorkS.BltFast(X, Y, Z->TileAtlas.get(), &Src, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
  if (Failed(R)) LogBlit(R);
}

void TLightBaker::ComposeCell(TDDSurface& WorkS, const TMapCell& C, int Layer) const {
  const int32_t TW = Map.TileWidth, TH = Map.TileHeight;
  if (Layer == 1 && (C.Flags & CellDiamond)) {
    // Each quarter tile is centred on an edge midpoint: the half of it inside the cell shows.
    if (HoldsTile(C.Tiles[1])) BlitTile(WorkS, C, 1, 0, 0, Rect(0, TH / 2, TW, TH));
    if (HoldsTile(C.Tiles[2])) BlitTile(WorkS, C, 2, TW / 2, 0, Rect(0, 0, TW / 2, TH));
    if (HoldsTile(C.Tiles[3])) BlitTile(WorkS, C, 3, 0, TH / 2, Rect(0, 0, TW, TH / 2));
    if (HoldsTile(C.Tiles[4])) BlitTile(WorkS, C, 4, 0, 0, Rect(TW / 2, 0, TW, TH));
    return;
  }
  BlitTile(WorkS, C, Layer, 0, 0, Rect(0, 0, TW, TH));
}

void TLightBaker::LightTilePixels(TDDSurface& WorkS, int32_t U, int32_t V,
                                  const std::vector<TLightState>& All) const {
  TSurfaceLock Lock(&WorkS);
  if (!Lock.Ok()) return;
  const int32_t TW = Map.TileWidth, TH = Map.TileHeight;
  const int64_t X0 = int64_t(U) * TW, Y0 = int64_t(V) * TH;
  // Lights that cannot reach any pixel of the cell are left out (with a pixel to spare, so that
  // rounding cannot decide differently from the per-pixel test).
  std::vector<TLightState> Lights;
  std::vector<bool> Open;  // no blockers anywhere between the light and this cell
  for (const TLightState& S : All) {
    if (!S.Shines()) continue;
    const double Dx = double(std::max<int64_t>({0, X0 - S.X, S.X - (X0 + TW - 1)}));
    const double Dy = double(std::max<int64_t>({0, Y0 - S.Y, S.Y - (Y0 + TH - 1)}));
    const double Reach = double(S.Radius) + 1;
    if (Dx * Dx + 4 * Dy * Dy + double(S.Z) * double(S.Z) > Reach * Reach) continue;
    Lights.push_back(S);
    Open.push_back(NoBlockerBetween(S, Rect(int32_t(X0), int32_t(Y0), int32_t(X0) + TW - 1, int32_t(Y0) + TH - 1)));
  }
  std::vector<double> RowTerm(Lights.size()), Reach2(Lights.size());
  for (size_t i = 0; i < Lights.size(); ++i) Reach2[i] = (double(Lights[i].Radius) + 1) * (double(Lights[i].Radius) + 1);
  for (int32_t py = 0; py < TH; ++py) {
    uint16_t* Row = Lock.Row(py);
    const int32_t Y = int32_t(Y0) + py;
    for (size_t i = 0; i < Lights.size(); ++i) {
      const double Dy = double(Lights[i].Y - Y), Dz = double(Lights[i].Z);
      RowTerm[i] = 4.0 * Dy * Dy + Dz * Dz;
    }
    for (int32_t px = 0; px < TW; ++px) {
      if (Row[px] == Key) continue;
      const int32_t X = int32_t(X0) + px;
      TLevels L = Ambient;
      for (size_t i = 0; i < Lights.size(); ++i) {
        const TLightState& S = Lights[i];
        const double Dx = double(S.X - X);
        const double Squared = Dx * Dx + RowTerm[i];
        if (Squared > Reach2[i]) continue;  // surely out of reach: no root needed
        const double D = std::sqrt(Squared);
        if (D / double(S.Radius) <= 1.0 && (Open[i] || Map.CheckCollisionPath(int32_t(S.X), int32_t(S.Y), X, Y)))
          L.Add(S, D);
      }
      Row[px] = LightPixel(Row[px], L, Format);
    }
  }
}

void TLightBaker::BakeTiles(const std::vector<TLightZone*>& Order, size_t Position) {
  TLightZone& K = *Order[Position];
  // K's list: itself, then every overlapping light in baking order; the ones before K come first.
  K.Lights.assign(1, &K);
  size_t B = 0;  // lights 1..B of the list are baked before K
  for (size_t i = 0; i < Order.size(); ++i) {
    if (i == Position || !Overlap(*Order[i], K)) continue;
    K.Lights.push_back(Order[i]);
    if (i < Position) B = K.Lights.size() - 1;
  }

  // The lights of each cell of K's rectangle; a cell that a later light also reaches is left to it.
  struct TCellPlan { TMapCell* Cell; int32_t U, V; std::vector<TLightZone*> Others; };
  std::vector<TCellPlan> Plan;
  for (int32_t v = K.Y1; v <= K.Y2; ++v) {
    for (int32_t u = K.X1; u <= K.X2; ++u) {
      TMapCell* C = Map.Cell(u, v);
      if (!C) continue;
      TCellPlan P{C, u, v, {}};
      bool Later = false;
      for (size_t i = 1; i < K.Lights.size() && !Later; ++i) {
        if (!Contains(*K.Lights[i], u, v)) continue;
        if (i > B) Later = true;
        else P.Others.push_back(K.Lights[i]);
      }
      if (!Later) Plan.push_back(std::move(P));
    }
  }

  // Every state makes the same tiles: room for all of them is made at once.
  int32_t Layer0 = 0, Layer1 = 0;
  bool AnyOverlay = false;
  for (const TCellPlan& P : Plan) {
    const TMapCell& C = *P.Cell;
    const bool Diamond = (C.Flags & CellDiamond) != 0;
    Layer0 += HoldsTile(C.Tiles[0]);
    Layer1 += HoldsTile(C.Tiles[1]) || Diamond;
    AnyOverlay = AnyOverlay || HoldsTile(C.Tiles[1]) ||
                 (Diamond && (HoldsTile(C.Tiles[2]) || HoldsTile(C.Tiles[3]) || HoldsTile(C.Tiles[4])));
  }
  K.ReserveTiles((Layer0 + (AnyOverlay ? Layer1 : 0)) * K.StateCount);

  TDDSurface& WorkS = WorkSurface(Map.TileWidth, Map.TileHeight);
  int32_t T = 0;
  for (int32_t s = 1; s <= K.StateCount; ++s) {
    const TLightState Own = StateOf(K, s);
    bool AnyLayer1 = false;
    for (int Layer = 0; Layer <= 1; ++Layer) {
      if (Layer == 1 && !AnyLayer1) break;
      for (TCellPlan& P : Plan) {
        TMapCell& C = *P.Cell;
        const bool Diamond = (C.Flags & CellDiamond) != 0;
        if (Layer == 0)
          AnyLayer1 = AnyLayer1 || HoldsTile(C.Tiles[1]) ||
                      (Diamond && (HoldsTile(C.Tiles[2]) || HoldsTile(C.Tiles[3]) || HoldsTile(C.Tiles[4])));
        if (!HoldsTile(C.Tiles[Layer]) && !(Layer == 1 && Diamond)) continue;
        // Lit tile numbers are kept in 16-bit signed slots.
        if (K.NextTile >= INT16_MAX) {
          if (Log) Log->LogError("TAniMap.RenderMap : too many lit tiles for light " + IntToStr(K.Index));
          return;
        }
        FillSurface(WorkS, Key);
        ComposeCell(WorkS, C, Layer);
        std::vector<TLightState> Lights;
        for (TLightZone* L : P.Others) Lights.push_back(StateOf(*L, 1));
        Lights.push_back(Own);
        LightTilePixels(WorkS, P.U, P.V, Lights);
        // The cell points at the tile about to be placed: the next one of K's atlas.
        const uint16_t Before = K.NextTile;
        if (s == K.StateCount) {
          C.TileZones[Layer] = uint16_t(K.Index);
          C.Tiles[Layer] = int16_t(Before);
          if (Layer == 1) C.Flags &= uint8_t(~CellDiamond);
        }
        ++T;
        K.DefineTile(uint16_t(T), &WorkS);
        if (K.NextTile == Before) return;  // the atlas refused the tile (logged)
      }
    }
    K.NoteTilesPerState();
  }
}

// ---- the strip pass ------------------------------------------------------------------------

std::vector<TStripLights> TLightBaker::StripsInDepthOrder(const std::vector<TLightZone*>& Baked) const {
  std::vector<TStripLights> Strips;
  const int32_t TW = Map.TileWidth, TH = Map.TileHeight;
  // Bounded by the strip count, so a broken depth list cannot loop.
  uint16_t N = Map.FirstItem;
  for (int32_t Steps = 0; N != 0 && Steps < Map.ItemCount; ++Steps) {
    TMapItem* S = Map.Item(N);
    if (!S) break;
    N = S->Next;
    TStripLights E;
    E.Strip = S;
    const int32_t CX = S->X / TW, CY = S->Y / TH;
    for (TLightZone* L : Baked) {
      if (!Contains(*L, CX, CY)) continue;
      E.Covering.push_back(L);
      // One light owns all states of the strip: the one with the most states, the later among
      // equals. Its columns then hold the same strips in every state, and every copy is lit from
      // the original image.
      if (!E.Owner || L->StateCount >= E.Owner->StateCount) E.Owner = L;
    }
    Strips.push_back(std::move(E));
  }
  return Strips;
}

void TLightBaker::LightStripPixels(TDDSurface& WorkS, const TMapItem& S,
                                   const std::vector<TLightState>& Lights) const {
  TSurfaceLock Lock(&WorkS);
  if (!Lock.Ok()) return;
  const int32_t SW = Map.SubCellWidth, Half = SW / 2, H = S.Height;
  // Per column: the slope of the base line (the left half's, then the right half's), the front
  // side's angle range, and the base row of an upright wall.
  struct TColumn { float Lo, Hi; int64_t VertBase; };
  std::vector<TColumn> Columns(static_cast<size_t>(SW));
  float K = S.LightSlopeLeft;
  int64_t YMin = INT64_MAX, YMax = INT64_MIN;
  for (int32_t c = 0; c < SW; ++c) {
    if (c == 0) K = S.LightSlopeLeft;
    if (c == Half) K = S.LightSlopeRight;
    const float Alpha = std::atan(K);
    TColumn& Col = Columns[size_t(c)];
    if (K > 0) {
      Col.Lo = Alpha;
      Col.Hi = Alpha + Pi;
    } else {
      Col.Lo = Alpha + TwoPi;
      Col.Hi = Col.Lo - Pi;
    }
    Col.VertBase = int64_t(S.Y) + int64_t(std::nearbyint(double(c - Half) * double(K)));
    YMin = std::min(YMin, S.VertLighting ? Col.VertBase : int64_t(S.Y) - S.DepthAnchor);
    YMax = std::max(YMax, S.VertLighting ? Col.VertBase : int64_t(S.Y) - S.DepthAnchor + H - 1);
  }
  // Sight is tested to a point 4 pixels below the base row; lights with nothing in the way skip it.
  const TRect Targets = Rect(S.X, int32_t(YMin + 4), S.X + SW - 1, int32_t(YMax + 4));
  std::vector<bool> Open(Lights.size());
  for (size_t i = 0; i < Lights.size(); ++i) Open[i] = Lights[i].Shines() && NoBlockerBetween(Lights[i], Targets);

  for (int32_t c = 0; c < SW; ++c) {
    const TColumn& Col = Columns[size_t(c)];
    const int64_t X = int64_t(S.X) + c;
    for (int32_t r = 0; r < H; ++r) {
      uint16_t& P = Lock.Row(r)[c];
      if (P == Key) continue;
      const int64_t Yb = S.VertLighting ? Col.VertBase : int64_t(S.Y) - S.DepthAnchor + r;
      TLevels L = Ambient;
      for (size_t i = 0; i < Lights.size(); ++i) {
        const TLightState& St = Lights[i];
        if (!St.Shines()) continue;
        // All three tests must pass (front side, reach, sight); the cheaper go first.
        const int64_t Dz = S.VertLighting ? Yb - S.Y + S.DepthAnchor - r - St.Z - 1 : St.Z;
        const double D = Distance(St.X - X, St.Y - Yb, Dz);
        if (D / double(St.Radius) > 1.0) continue;
        const float Theta = VectorAngle(float(X - St.X), float(Yb - St.Y));
        const bool Front = Col.Lo >= Col.Hi ? (Col.Hi < Theta && Theta < Col.Lo) : (Theta < Col.Lo || Theta > Col.Hi);
        if (Front && (Open[i] || Blockers.ClearPath(int32_t(St.X), int32_t(St.Y), int32_t(X), int32_t(Yb + 4))))
          L.Add(St, D);
      }
      P = LightPixel(P, L, Format);
    }
  }
}

void TLightBaker::BakeStrips(const std::vector<TLightZone*>& Baked) {
  std::vector<TStripLights> Strips = StripsInDepthOrder(Baked);
  const int32_t SW = Map.SubCellWidth;
  for (int32_t s = 1; s <= 4; ++s) {
    for (TStripLights& E : Strips) {
      TMapItem& S = *E.Strip;
      if (!E.Owner || E.Owner->StateCount < s || S.Height == 0) continue;
      std::vector<TLightState> Lights;
      for (TLightZone* L : E.Covering)
        if (L != E.Owner && L->StateCount >= s) Lights.push_back(StateOf(*L, 1));
      Lights.push_back(StateOf(*E.Owner, s));

      TDDSurface& WorkS = WorkSurface(SW, S.Height);
      const TZone* Z = Map.Zone(S.Zone);
      const TRect Src = Rect(S.AtlasX, S.AtlasY, S.AtlasX + SW, S.AtlasY + S.Height);
      if (!Z || !Z->ItemRectInside(Src)) {
        LogBlit(DDERR_INVALIDRECT);
      } else {
        const HRESULT R = WorkS.BltFast(0, 0, Z->ItemAtlas.get(), &Src, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
        if (Failed(R)) LogBlit(R);
      }
      LightStripPixels(WorkS, S, Lights);
      uint16_t AtlasX = 0, AtlasY = 0;
      if (E.Owner->AddStrip(&WorkS, AtlasX, AtlasY) && E.Owner->StateCount == s) {
        S.AtlasX = AtlasX;
        S.AtlasY = AtlasY;
        S.Zone = uint16_t(E.Owner->Index);
      }
    }
    for (TLightZone* L : Baked)
      if (L->StateCount >= s) L->BeginStateColumn();
  }
  for (TStripLights& E : Strips) {
    TZone* Z = Map.Zone(E.Strip->Zone);
    if (Z && Z->IsLightZone()) static_cast<TLightZone*>(Z)->LitItems.push_back(E.Strip);
  }
}

// ---- the ambient pass ----------------------------------------------------------------------

void TLightBaker::ApplyAmbient() {
  auto Darken = [&](TDDSurface* Atlas, int32_t W, int32_t H) {
    TSurfaceLock Lock(Atlas);
    if (!Lock.Ok()) return;
    // The atlas grows only as far as it is filled: the recorded size may be larger.
    W = std::min(W, Lock.Width());
    H = std::min(H, Lock.Height());
    for (int32_t y = 0; y < H; ++y) {
      uint16_t* Row = Lock.Row(y);
      for (int32_t x = 0; x < W; ++x)
        if (Row[x] != Key) Row[x] = ModulatePixel(Row[x], Ambient, Format);
    }
  };
  for (auto& Z : Map.Zones) {
    if (Z->IsLightZone()) continue;  // lit copies already carry the ambient level
    Darken(Z->TileAtlas.get(), Z->TileAtlasWidth, Z->TileAtlasHeight);
    Darken(Z->ItemAtlas.get(), Z->ItemAtlasWidth, Z->ItemAtlasHeight);
  }
}
}  // namespace

void TAniMap::RenderMap() {
  if (!UseLighting) return;
  GuardError("TAniMap.RenderMap : ", [&] {
    TransparentPixel = FindColorMatch(TransparentColor);
    TransparentPixelStale = false;
    TLightBaker Baker(*this);
    std::vector<TLightZone*> Baked;
    if (!UseAmbientOnly) {
      const std::vector<TLightZone*> Order = Baker.BakeOrder();
      auto Start = std::chrono::steady_clock::now();
      if (Log) Log->Log("Start lighting Tiles");
      for (size_t i = 0; i < Order.size(); ++i) {
        Baked.push_back(Order[i]);
        Baker.BakeTiles(Order, i);
      }
      if (Log) Log->Log("End Tiles: " + IntToStr(ElapsedMs(Start)));
      Start = std::chrono::steady_clock::now();
      if (Log) Log->Log("Start lighting Items");
      if (!Baked.empty()) Baker.BakeStrips(Baked);
      if (Log) Log->Log("End Items: " + IntToStr(ElapsedMs(Start)));
    }
    if (AmbientRed != 255.0 || AmbientGreen != 255.0 || AmbientBlue != 255.0) {
      const auto Start = std::chrono::steady_clock::now();
      if (Log) Log->Log("Start Ambient light");
      Baker.ApplyAmbient();
      if (Log) Log->Log("End Ambient: " + IntToStr(ElapsedMs(Start)));
    }
    for (TLightZone* K : Baked) {
      K->State = K->StateCount;
      if (K->Flicker != 0) {
        K->MoveToVideo();
        K->InVideo = K->TilesInVideo && K->ItemsInVideo;
      }
    }
  });
}
