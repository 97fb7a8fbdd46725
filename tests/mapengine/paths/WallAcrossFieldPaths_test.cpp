// The paths a click is given toward a goal behind a wall across the field (the path benchmark's
// questions), pinned as the path finder first answered them: the points, where the path ends and
// a digest of every point, at several distances with the wall halfway or just before the goal,
// with a held walk's short limit and a long one, and with an opening in the wall the search finds.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bench/WallAcrossField.h"

namespace {

struct TPinned {
  int32_t Cells;
  TWallAcrossField::TWallAt At;
  int32_t Limit;
  int32_t Gap;
  uint16_t Points;
  int32_t EndX, EndY;
  uint64_t Digest;
};

uint64_t Digest(const std::vector<TPoint>& Path, uint16_t Count) {
  uint64_t H = 1469598103934665603ull;
  for (size_t I = 0; I < Count && I < Path.size(); ++I)
    for (int32_t V : {Path[I].X, Path[I].Y}) H = (H ^ uint32_t(V)) * 1099511628211ull;
  return H;
}

constexpr auto Halfway = TWallAcrossField::Halfway, Before = TWallAcrossField::JustBeforeGoal;

TEST(WallAcrossFieldPaths, ClicksBehindTheWallGetThePinnedPaths) {
  const TPinned Pinned[] = {
      {2, Halfway, 64, 0, 1, 556, 1550, 10678194148902566665ull},
      {4, Halfway, 64, 0, 9, 620, 1550, 3094020640127641289ull},
      {8, Halfway, 64, 0, 25, 748, 1550, 10093590816819885513ull},
      {11, Halfway, 64, 0, 33, 812, 1550, 2998203210799840521ull},
      {14, Halfway, 64, 0, 49, 940, 1550, 8816562090871825161ull},
      {2, Before, 64, 0, 1, 556, 1550, 10678194148902566665ull},
      {4, Before, 64, 0, 17, 684, 1550, 5651490081971142921ull},
      {8, Before, 64, 0, 49, 940, 1550, 8816562090871825161ull},
      {11, Before, 64, 0, 73, 1132, 1550, 16906819010730128073ull},
      {14, Before, 64, 0, 97, 1324, 1550, 12000211308593514761ull},
      {14, Before, 16, 0, 97, 1324, 1550, 12000211308593514761ull},
      {8, Before, 256, 0, 49, 940, 1550, 8816562090871825161ull},
      {14, Halfway, 256, 0, 49, 940, 1550, 8816562090871825161ull},
      {8, Before, 64, -3, 82, 1060, 1554, 2864014615327363123ull},
      {14, Halfway, 64, 5, 112, 1444, 1554, 12248810583127166475ull},
      {14, Before, 64, 2, 121, 1444, 1554, 6296965596327458037ull},
      {11, Halfway, 256, -9, 149, 1252, 1554, 9806643371451674653ull},
  };
  for (const TPinned& P : Pinned) {
    TWallAcrossField Field(P.Cells, P.At, P.Gap);
    const uint16_t Points = Field.Walk(P.Limit);
    const std::vector<TPoint>& Path = Field.Walker->Path;
    ASSERT_GT(Points, 0);
    ASSERT_LE(size_t(Points), Path.size());
    const std::string Case =
        std::to_string(P.Cells) + " cells, limit " + std::to_string(P.Limit) + ", gap " + std::to_string(P.Gap);
    EXPECT_EQ(Points, P.Points) << Case;
    EXPECT_EQ(Path[Points - 1].X, P.EndX) << Case;
    EXPECT_EQ(Path[Points - 1].Y, P.EndY) << Case;
    EXPECT_EQ(Digest(Path, Points), P.Digest) << Case;
  }
}

}  // namespace
