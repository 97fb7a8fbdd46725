// Line of sight and clear path: is the straight segment between two map points clear of the
// sub-cells that block sight (or walking)? Only cells the segment enters across a cell boundary
// are looked at; a blocking sub-cell counts when its centre lies within half a sub-cell width of
// the line, vertical distances doubled. Called per pixel by the light baking, so it allocates
// nothing and an empty cell costs one read.
#include <algorithm>
#include <cmath>

#include "base/Arithmetic.h"
#include "mapengine/map/AniMap.h"

namespace {
using arith::RoundInt64;

// The squared distance of a sub-cell centre from the line through the segment, y doubled.
struct TSegment {
  int64_t X1, Y1, X2, Y2, Dx, Dy;
  double Threshold;

  bool Blocks(int64_t Sx, int64_t Sy) const {
    double D;
    if (Dx == 0) {
      D = double(X2 - Sx) * double(X2 - Sx);
    } else if (Dy == 0) {
      const double E = 2.0 * double(Y2 - Sy);
      D = E * E;
    } else {
      const double E1 = 2.0 * (double(Sy) - (double(Y1) + double(Sx - X1) * double(Dy) / double(Dx)));
      const double E2 = double(Sx) - (double(X1) + double(Sy - Y1) * double(Dx) / double(Dy));
      const double S = E1 * E1 + E2 * E2;
      if (S == 0) return true;  // the centre lies on the line
      D = E1 * E1 * E2 * E2 / S;
    }
    return D <= Threshold;
  }
};
}  // namespace

bool TAniMap::SegmentClear(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2,
                           TCellMask TMapCell::*Mask) const {
  if (Cells.empty()) return true;
  // Coordinates are 32-bit and so are their quotients; only products need 64 bits.
  const int32_t TW = TileWidth, TH = TileHeight, SW = SubCellWidth, SH = SubCellHeight;
  const int32_t Hw = SW / 2, Hh = SH / 2;
  const TSegment Seg{X1, Y1, X2, Y2, int64_t(X2) - X1, int64_t(Y2) - Y1, double(Hw * Hw)};
  const int64_t Ex = int64_t(X2 / SW) * SW + Hw, Ey = int64_t(Y2 / SH) * SH + Hh;  // the end point's sub-cell
  const TMapCell* Base = Cells.data();

  // Pass 1: vertical cell boundaries.
  if (Seg.Dx != 0) {
    const bool Right = X1 < X2;
    const int32_t O = Right ? 0 : -1;
    // Boundaries whose entered column lies outside the map are skipped anyway.
    const int32_t CFrom = std::max((Right ? X1 : X2) / TW + 1, -O);
    const int32_t CTo = std::min((Right ? X2 : X1) / TW, Width - 1 - O);
    for (int32_t c = CFrom; c <= CTo; ++c) {
      const int64_t Bx = int64_t(c) * TW;
      // The crossing lies between the end points, so it fits 32 bits.
      const int32_t By = int32_t(Y1 + RoundInt64(double(Seg.Dy) * (double(Bx - X1) / double(Seg.Dx))));
      int32_t r = By / TH;
      if (By % TH == 0 && Y2 < Y1) --r;
      if (r < 0 || r >= Height) continue;
      const uint16_t M = Base[size_t(r) * size_t(Width) + size_t(c + O)].*Mask;
      if (M == 0) continue;
      for (int b = 0; b < 16; ++b) {
        if (!(M & (1u << b))) continue;
        const int64_t Sx = Bx + int64_t(O) * TW + (b % 4) * SW + Hw;
        const int64_t Sy = int64_t(r) * TH + (3 - b / 4) * SH + Hh;
        if (Right ? Sx > X2 : Sx <= X2) continue;
        if (Y2 < Y1 ? Sy <= Y2 - Hh : Sy > int64_t(Y2) + Hh) continue;
        if (Sx == Ex && Sy == Ey) continue;
        if (Seg.Blocks(Sx, Sy)) return false;
      }
    }
  }

  // Pass 2: horizontal cell boundaries.
  if (Seg.Dy != 0) {
    const bool Down = Y1 < Y2;
    const int32_t O = Down ? 0 : -1;
    const int32_t RFrom = std::max((Down ? Y1 : Y2) / TH + 1, -O);
    const int32_t RTo = std::min((Down ? Y2 : Y1) / TH, Height - 1 - O);
    for (int32_t r = RFrom; r <= RTo; ++r) {
      const int64_t By = int64_t(r) * TH;
      const int32_t Bx = int32_t(X1 + RoundInt64(double(Seg.Dx) * (double(By - Y1) / double(Seg.Dy))));
      int32_t c = Bx / TW;
      if (Bx % TW == 0 && X2 < X1) --c;
      if (c < 0 || c >= Width) continue;
      const uint16_t M = Base[size_t(r + O) * size_t(Width) + size_t(c)].*Mask;
      if (M == 0) continue;
      for (int b = 0; b < 16; ++b) {
        if (!(M & (1u << b))) continue;
        const int64_t Sy = By + int64_t(O) * TH + (3 - b / 4) * SH + Hh;
        const int64_t Sx = int64_t(c) * TW + (b % 4) * SW + Hw;
        if (Down ? Sy > Y2 : Sy <= Y2) continue;
        if (X2 < X1 ? Sx <= int64_t(X2) - Hw : Sx > int64_t(X2) + Hw) continue;
        if (Sx == Ex && Sy == Ey) continue;
        if (Seg.Blocks(Sx, Sy)) return false;
      }
    }
  }
  return true;
}

bool TAniMap::LineOfSight(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const {
  return SegmentClear(X1, Y1, X2, Y2, &TMapCell::LineOfSightMask);
}

bool TAniMap::CheckCollisionPath(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const {
  return SegmentClear(X1, Y1, X2, Y2, &TMapCell::CollisionMask);
}
