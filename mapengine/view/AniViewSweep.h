// The area one movement step sweeps, and the map cells it touches: the cells whose figures and
// blocked sub-cells the step is tested against.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/Arithmetic.h"

namespace aniview {

// RoundInt (half to even, saturated, not-a-number gives 0) without a library call: adding and
// taking away 1.5 x 2^52 leaves V rounded to a whole number by the current rounding mode, as
// nearbyint does, for every |V| below 2^51.
inline int32_t RoundPixel(double V) {
  if (__builtin_expect(std::fabs(V) < 2147483647.0, 1)) {
    constexpr double Shift = 6755399441055744.0;
    return int32_t((V + Shift) - Shift);
  }
  return arith::RoundInt(V);
}

// A box of whole pixels, its edges included.
struct TPixelBox {
  int64_t MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
};

// Visits every cell of a Width x Height map of TW x TH cells that Box touches, row by row from the
// top, left to right, taking the rows as TSweep::VisitCells does; stops at the first cell for which
// Visit returns true, and tells whether one did.
template <class TVisit>
bool VisitCellsInBox(const TPixelBox& Box, int32_t TW, int32_t TH, int32_t Width, int32_t Height, int64_t PixelHeight,
                     TVisit&& Visit) {
  auto Cell = [](int64_t V, int32_t Size) { return arith::FloorDiv(int32_t(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)), Size); };
  const int32_t FirstRow = std::max(Cell(Box.MinY, TH), 0), LastRow = std::min(Cell(Box.MaxY, TH), Height - 1);
  const int32_t C0 = std::max(Cell(Box.MinX, TW), 0), C1 = std::min(Cell(Box.MaxX, TW), Width - 1);
  // The rows visited: up to the last one whose bottom edge lies above PixelHeight.
  int32_t Rows = LastRow - FirstRow + 1;
  if (Rows > 0 && int64_t(LastRow + 1) * TH >= PixelHeight)
    Rows = int32_t(std::clamp<int64_t>((PixelHeight - 1) / TH - FirstRow, 0, Rows));
  if (Rows <= 0 || C1 < C0) return false;
  // One loop over the box's cells, the column wrapping into the next row, so that the loop's end
  // is the only branch to foresee.
  const int64_t Cells = int64_t(Rows) * (C1 - C0 + 1);
  int32_t Col = C0, Row = FirstRow;
  for (int64_t K = 0; K < Cells; ++K) {
    if (Visit(Col, Row)) return true;
    const bool Wrap = Col == C1;
    Col = Wrap ? C0 : Col + 1;
    Row += Wrap;
  }
  return false;
}

// Whether Test holds for a cell that Box touches.
template <class TTest>
bool AnyCellInBox(const TPixelBox& Box, int32_t TW, int32_t TH, int32_t Width, int32_t Height, int64_t PixelHeight,
                  TTest&& Test) {
  return VisitCellsInBox(Box, TW, TH, Width, Height, PixelHeight, Test);
}

// The swept area of a step from (StartX, StartY) to (EndX, EndY) (Dx, Dy2 with rows counting
// double, Len long): the segment from the start to Reach beyond the end point, widened by Reach on
// both sides, in the isometric metric, one pixel more on its outermost corners. Its corners lie
// on whole pixels.
class TSweep {
 public:
  TSweep(double StartX, double StartY, double EndX, double EndY, double Dx, double Dy2, double Len, double Reach) {
    const double K = Reach / Len;
    const int32_t Px = RoundPixel(K * Dx), Py = RoundPixel(K * Dy2);
    const int32_t Hpx = Px / 2, Hpy = Py / 2;
    const int32_t Sx = RoundPixel(StartX), Sy = RoundPixel(StartY), Ex = RoundPixel(EndX), Ey = RoundPixel(EndY);
    P[0] = {Sx - Py, Sy + Hpx};
    P[1] = {Sx + Py, Sy - Hpx};
    P[2] = {Ex + Py + Px, Ey + Hpy - Hpx};
    P[3] = {Ex + Px - Py, Ey + Hpx + Hpy};
    int Top = 0, Bottom = 0, LeftMost = 0, RightMost = 0;
    for (int i = 1; i < 4; ++i) {
      if (P[i].Y < P[Top].Y) Top = i;
      if (P[i].Y > P[Bottom].Y) Bottom = i;
      if (P[i].X < P[LeftMost].X) LeftMost = i;
      if (P[i].X > P[RightMost].X) RightMost = i;
    }
    P[Top].Y -= 1;
    P[Bottom].Y += 1;
    P[LeftMost].X -= 1;
    P[RightMost].X += 1;
    MinY = std::min({P[0].Y, P[1].Y, P[2].Y, P[3].Y});
    MaxY = std::max({P[0].Y, P[1].Y, P[2].Y, P[3].Y});
  }

  // A box that holds the area of this step and Reach without working the area out: the box of
  // its corners before the outermost move out, one pixel larger on every side. Every cell
  // VisitCells visits lies in it (an edge's crossing of a row lies between its corners), so a
  // property no cell of the box has is had by no visited cell, and the visited cells come in the
  // order VisitCellsInBox visits the box's.
  static TPixelBox BoxOf(double StartX, double StartY, double EndX, double EndY, double Dx, double Dy2, double Len,
                         double Reach) {
    const double K = Reach / Len;
    const int64_t Px = RoundPixel(K * Dx), Py = RoundPixel(K * Dy2), Hpx = int32_t(Px) / 2, Hpy = int32_t(Py) / 2;
    const int64_t Sx = RoundPixel(StartX), Sy = RoundPixel(StartY), Ex = RoundPixel(EndX), Ey = RoundPixel(EndY);
    const int64_t Across = std::abs(Py), Along = std::abs(Hpx);
    return {std::min(Sx, Ex + Px) - Across - 1, std::min(Sy, Ey + Hpy) - Along - 1, std::max(Sx, Ex + Px) + Across + 1,
            std::max(Sy, Ey + Hpy) + Along + 1};
  }

  // Visits every cell of a Width x Height map of TW x TH cells that the area touches: row by row
  // from the top, left to right. Rows are visited while their bottom edge lies above PixelHeight,
  // so never the map's last row: the bottom margin keeps a moving figure a whole row and its
  // radius away from it.
  template <class TVisit>
  void VisitCells(int32_t TW, int32_t TH, int32_t Width, int32_t Height, int64_t PixelHeight, TVisit&& Visit) const {
    const int32_t FirstRow = std::max(arith::FloorDiv(int32_t(MinY), TH), 0);
    const int32_t LastRow = std::min(arith::FloorDiv(int32_t(MaxY), TH), Height - 1);
    for (int32_t Row = FirstRow; Row <= LastRow && int64_t(Row + 1) * TH < PixelHeight; ++Row) {
      double MinX = 0, MaxX = 0;
      if (!ExtentInBand(Row * TH, (Row + 1) * TH - 1, MinX, MaxX)) continue;
      const int32_t C0 = std::max(arith::FloorDiv(int32_t(std::floor(MinX)), TW), 0);
      const int32_t C1 = std::min(arith::FloorDiv(int32_t(std::floor(MaxX)), TW), Width - 1);
      for (int32_t Col = C0; Col <= C1; ++Col) Visit(Col, Row);
    }
  }

 private:
  struct TCorner {
    int64_t X = 0, Y = 0;
  };
  TCorner P[4];
  int64_t MinY = 0, MaxY = 0;

  // Where the edge A-B crosses the pixel row Y (strictly between the corners' rows): the fraction
  // of the edge first, then times its width. The order of the arithmetic decides how a crossing
  // on a column's edge rounds, and with it which cells a step visits: it stays as it is.
  static double CrossingX(const TCorner& A, const TCorner& B, int64_t Y) {
    const double T = double(Y - A.Y) / double(B.Y - A.Y);
    return double(A.X) + T * double(B.X - A.X);
  }

  // The leftmost and rightmost x of the area's outline within the pixel rows Y0..Y1: each edge
  // that reaches into the band adds its two ends there, a corner inside the band or the point
  // where the edge leaves it. False when no edge does.
  bool ExtentInBand(int64_t Y0, int64_t Y1, double& MinX, double& MaxX) const {
    double Lo = HUGE_VAL, Hi = -HUGE_VAL;
    for (int e = 0; e < 4; ++e) {
      const TCorner& A = P[e];
      const TCorner& B = P[(e + 1) & 3];
      const bool Down = A.Y <= B.Y;
      const TCorner& Upper = Down ? A : B;
      const TCorner& Lower = Down ? B : A;
      if (Lower.Y < Y0 || Upper.Y > Y1) continue;
      const double U = Upper.Y >= Y0 ? double(Upper.X) : CrossingX(A, B, Y0);
      const double L = Lower.Y <= Y1 ? double(Lower.X) : CrossingX(A, B, Y1);
      Lo = std::min(Lo, std::min(U, L));
      Hi = std::max(Hi, std::max(U, L));
    }
    MinX = Lo;
    MaxX = Hi;
    return Lo <= Hi;
  }
};

}  // namespace aniview
