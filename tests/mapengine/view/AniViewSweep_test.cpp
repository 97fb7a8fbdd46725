// The area a movement step sweeps and the cells it visits, against the rule written out plainly:
// the widened quadrilateral, its rows from the top corner's to the bottom corner's, and in each row
// the cells from its leftmost to its rightmost x within the row; and the pixel rounding it uses.
#include "mapengine/view/AniViewSweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <random>
#include <utility>
#include <vector>

using aniview::RoundPixel;
using aniview::TSweep;

namespace {

using TCells = std::vector<std::pair<int32_t, int32_t>>;  // (column, row) in visiting order

struct TMapShape {
  int32_t TW, TH, Width, Height;
  int64_t PixelHeight() const { return int64_t(Height) * TH; }
};

struct TStepCase {
  double StartX, StartY, EndX, EndY, Reach;
};

// The rule as it reads, in plain floating point: corners, the one-pixel widening, then per row
// every edge clipped to the row's pixel rows and the x of both clipped ends.
TCells ReferenceCells(const TStepCase& C, const TMapShape& M) {
  struct TPt {
    double X, Y;
  };
  const double Dx = C.EndX - C.StartX, Dy2 = 2 * (C.EndY - C.StartY), Len = std::sqrt(Dx * Dx + Dy2 * Dy2);
  auto Round = [](double V) { return int32_t(std::nearbyint(V)); };
  const int32_t Px = Round(C.Reach / Len * Dx), Py = Round(C.Reach / Len * Dy2), Hpx = Px / 2, Hpy = Py / 2;
  const int32_t Sx = Round(C.StartX), Sy = Round(C.StartY), Ex = Round(C.EndX), Ey = Round(C.EndY);
  TPt P[4] = {{double(Sx - Py), double(Sy + Hpx)},
              {double(Sx + Py), double(Sy - Hpx)},
              {double(Ex + Py + Px), double(Ey + Hpy - Hpx)},
              {double(Ex + Px - Py), double(Ey + Hpx + Hpy)}};
  int Top = 0, Bottom = 0, Left = 0, Right = 0;
  for (int i = 1; i < 4; ++i) {
    if (P[i].Y < P[Top].Y) Top = i;
    if (P[i].Y > P[Bottom].Y) Bottom = i;
    if (P[i].X < P[Left].X) Left = i;
    if (P[i].X > P[Right].X) Right = i;
  }
  P[Top].Y -= 1;
  P[Bottom].Y += 1;
  P[Left].X -= 1;
  P[Right].X += 1;
  double MinY = P[0].Y, MaxY = P[0].Y;
  for (const TPt& Q : P) MinY = std::min(MinY, Q.Y), MaxY = std::max(MaxY, Q.Y);
  TCells Cells;
  const int32_t FirstRow = std::max(int32_t(std::floor(MinY / M.TH)), 0);
  const int32_t LastRow = std::min(int32_t(std::floor(MaxY / M.TH)), M.Height - 1);
  for (int32_t Row = FirstRow; Row <= LastRow && int64_t(Row + 1) * M.TH < M.PixelHeight(); ++Row) {
    const double Y0 = Row * M.TH, Y1 = (Row + 1) * M.TH - 1;
    std::vector<double> Xs;
    for (int e = 0; e < 4; ++e) {
      const TPt A = P[e], B = P[(e + 1) % 4];
      if (std::max(A.Y, B.Y) < Y0 || std::min(A.Y, B.Y) > Y1) continue;
      double T0 = 0, T1 = 1;
      if (A.Y != B.Y) {
        const double Ta = (Y0 - A.Y) / (B.Y - A.Y), Tb = (Y1 - A.Y) / (B.Y - A.Y);
        T0 = std::max(0.0, std::min(Ta, Tb));
        T1 = std::min(1.0, std::max(Ta, Tb));
      }
      Xs.push_back(A.X + T0 * (B.X - A.X));
      Xs.push_back(A.X + T1 * (B.X - A.X));
    }
    if (Xs.empty()) continue;
    const double MinX = *std::min_element(Xs.begin(), Xs.end()), MaxX = *std::max_element(Xs.begin(), Xs.end());
    const int32_t C0 = std::max(int32_t(std::floor(std::floor(MinX) / M.TW)), 0);
    const int32_t C1 = std::min(int32_t(std::floor(std::floor(MaxX) / M.TW)), M.Width - 1);
    for (int32_t Col = C0; Col <= C1; ++Col) Cells.emplace_back(Col, Row);
  }
  return Cells;
}

TSweep SweepOf(const TStepCase& C) {
  const double Dx = C.EndX - C.StartX, Dy2 = 2 * (C.EndY - C.StartY), Len = std::sqrt(Dx * Dx + Dy2 * Dy2);
  return TSweep(C.StartX, C.StartY, C.EndX, C.EndY, Dx, Dy2, Len, C.Reach);
}

TCells SweptCells(const TStepCase& C, const TMapShape& M) {
  const TSweep Sweep = SweepOf(C);
  TCells Cells;
  Sweep.VisitCells(M.TW, M.TH, M.Width, M.Height, M.PixelHeight(),
                   [&](int32_t Col, int32_t Row) { Cells.emplace_back(Col, Row); });
  return Cells;
}

// Steps of every length, direction and reach over small maps of every tile size, from inside the
// map, across its edges and from outside it; starts on whole pixels, half pixels and anywhere.
std::vector<std::pair<TStepCase, TMapShape>> RandomSteps() {
  std::mt19937 Gen(20240611);
  auto Uniform = [&](double Lo, double Hi) { return std::uniform_real_distribution<double>(Lo, Hi)(Gen); };
  auto Pick = [&](int32_t Lo, int32_t Hi) { return std::uniform_int_distribution<int32_t>(Lo, Hi)(Gen); };
  std::vector<std::pair<TStepCase, TMapShape>> Steps;
  for (int Shape = 0; Shape < 200; ++Shape) {
    const int32_t T = Pick(1, 8);
    const TMapShape M{16 * T, 8 * T, Pick(1, 24), Pick(1, 24)};
    const double W = double(M.Width) * M.TW, H = double(M.PixelHeight());
    for (int i = 0; i < 500; ++i) {
      TStepCase C{};
      C.StartX = Uniform(-2.0 * M.TW, W + 2.0 * M.TW);
      C.StartY = Uniform(-2.0 * M.TH, H + 2.0 * M.TH);
      switch (i % 4) {
        case 0: C.StartX = std::round(C.StartX), C.StartY = std::round(C.StartY); break;
        case 1: C.StartX = std::floor(C.StartX) + 0.5, C.StartY = std::floor(C.StartY) + 0.5; break;
        default: break;
      }
      const double Angle = i % 8 == 7 ? Pick(0, 15) * M_PI / 8 : Uniform(0, 2 * M_PI);
      const double Step = i % 16 == 15 ? Pick(1, 4) : Uniform(0.05, 3.0 * M.TW);
      C.EndX = C.StartX + Step * std::cos(Angle);
      C.EndY = C.StartY + Step * std::sin(Angle) / 2;
      if (i % 32 == 31) C.EndY = C.StartY;  // along a row
      if (i % 32 == 30) C.EndX = C.StartX;  // straight up or down
      C.Reach = i % 10 == 9 ? Pick(0, 2) : Pick(0, 3 * M.TW);
      if (C.EndX != C.StartX || C.EndY != C.StartY) Steps.emplace_back(C, M);
    }
  }
  return Steps;
}

std::string Describe(const TStepCase& C, const TMapShape& M) {
  std::ostringstream Out;
  Out << "step (" << C.StartX << ", " << C.StartY << ") to (" << C.EndX << ", " << C.EndY << ") reach " << C.Reach
      << ", tiles " << M.TW << " x " << M.TH << ", map " << M.Width << " x " << M.Height;
  return Out.str();
}

TEST(AniViewSweep, VisitsTheCellsOfThePlainRuleInItsOrder) {
  int64_t Compared = 0, Visited = 0;
  for (const auto& [C, M] : RandomSteps()) {
    const TCells Expected = ReferenceCells(C, M);
    ASSERT_EQ(SweptCells(C, M), Expected) << Describe(C, M);
    ++Compared;
    Visited += int64_t(Expected.size());
  }
  EXPECT_GT(Visited, Compared) << "most steps visit cells";
}

// A test that no cell of the box passes lets a step skip its walk, and the walk's cells are found
// among the box's in one pass: the box holds every cell the walk visits, in the same order.
TEST(AniViewSweep, TheBoxHoldsEveryVisitedCellInTheWalksOrder) {
  for (const auto& [C, M] : RandomSteps()) {
    const double Dx = C.EndX - C.StartX, Dy2 = 2 * (C.EndY - C.StartY), Len = std::sqrt(Dx * Dx + Dy2 * Dy2);
    const aniview::TPixelBox Box = TSweep::BoxOf(C.StartX, C.StartY, C.EndX, C.EndY, Dx, Dy2, Len, C.Reach);
    TCells InBox;
    aniview::VisitCellsInBox(Box, M.TW, M.TH, M.Width, M.Height, M.PixelHeight(), [&](int32_t Col, int32_t Row) {
      InBox.emplace_back(Col, Row);
      return false;
    });
    size_t Next = 0;
    for (const auto& Cell : SweptCells(C, M)) {
      while (Next < InBox.size() && InBox[Next] != Cell) ++Next;
      ASSERT_LT(Next, InBox.size()) << Describe(C, M) << ": cell " << Cell.first << ", " << Cell.second;
      ++Next;
    }
  }
}

// The box's cells come row by row from the top, left to right, clamped into the map, down to the
// last row whose bottom edge lies above the pixel height.
TEST(AniViewSweep, TheBoxIsVisitedRowByRowAboveThePixelHeight) {
  std::mt19937 Gen(7);
  auto Pick = [&](int64_t Lo, int64_t Hi) { return std::uniform_int_distribution<int64_t>(Lo, Hi)(Gen); };
  for (int i = 0; i < 20000; ++i) {
    const int32_t TW = int32_t(Pick(1, 80)), TH = int32_t(Pick(1, 40)), Width = int32_t(Pick(1, 12));
    const int32_t Height = int32_t(Pick(1, 12));
    const int64_t PixelHeight = i % 5 == 0 ? Pick(-TH, 2) : int64_t(Height) * TH - Pick(-2 * TH, 2 * TH);
    aniview::TPixelBox Box;
    Box.MinX = Pick(-3 * TW, (Width + 3) * TW);
    Box.MaxX = Box.MinX + Pick(-2, 4 * TW);
    Box.MinY = Pick(-3 * TH, (Height + 3) * TH);
    Box.MaxY = Box.MinY + Pick(-2, 4 * TH);
    TCells Expected;
    auto Cell = [](int64_t V, int32_t Size) { return int32_t(V < 0 ? (V - Size + 1) / Size : V / Size); };
    for (int32_t Row = std::max(Cell(Box.MinY, TH), 0); Row <= std::min(Cell(Box.MaxY, TH), Height - 1); ++Row)
      if (int64_t(Row + 1) * TH < PixelHeight)
        for (int32_t Col = std::max(Cell(Box.MinX, TW), 0); Col <= std::min(Cell(Box.MaxX, TW), Width - 1); ++Col)
          Expected.emplace_back(Col, Row);
    TCells Visited;
    aniview::VisitCellsInBox(Box, TW, TH, Width, Height, PixelHeight, [&](int32_t Col, int32_t Row) {
      Visited.emplace_back(Col, Row);
      return false;
    });
    ASSERT_EQ(Visited, Expected) << "box " << Box.MinX << ".." << Box.MaxX << " x " << Box.MinY << ".." << Box.MaxY
                                 << ", tiles " << TW << " x " << TH << ", map " << Width << " x " << Height
                                 << ", pixel height " << PixelHeight;
  }
}

// Crossings that fall exactly on a column's edge: integer steps whose edges cross the rows'
// boundaries at whole multiples of the tile width.
TEST(AniViewSweep, EdgesCrossingRowsOnAColumnBoundaryVisitTheSameCells) {
  const TMapShape M{64, 32, 40, 40};
  for (int32_t Dx = -64; Dx <= 64; Dx += 8)
    for (int32_t Dy = -32; Dy <= 32; Dy += 4)
      for (double Reach : {0.0, 8.0, 16.0, 32.0, 48.0}) {
        if (Dx == 0 && Dy == 0) continue;
        const TStepCase C{1280, 640, 1280.0 + Dx, 640.0 + Dy, Reach};
        ASSERT_EQ(SweptCells(C, M), ReferenceCells(C, M)) << Dx << ", " << Dy << " reach " << Reach;
      }
}

TEST(AniViewSweep, RoundPixelRoundsAsRoundInt) {
  const double Inf = std::numeric_limits<double>::infinity(), NaN = std::numeric_limits<double>::quiet_NaN();
  for (double V : {0.0, -0.0, 0.5, 1.5, 2.5, -0.5, -1.5, -2.5, 0.49999999999999994, 1e-300, -7.25, 1234.5000001,
                   2147483646.5, 2147483647.0, 2147483647.4, -2147483647.5, -2147483648.0, -2147483649.0, 3e9, -3e9,
                   4503599627370495.5, Inf, -Inf, NaN})
    EXPECT_EQ(RoundPixel(V), arith::RoundInt(V)) << V;
}

}  // namespace
