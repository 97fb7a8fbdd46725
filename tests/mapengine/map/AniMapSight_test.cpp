// Line of sight and clear path on small hand-drawn masks (default geometry: cells 64 x 32,
// sub-cells 16 x 8; bit b = column b mod 4, row 3 - b div 4).
#include <gtest/gtest.h>

#include "mapengine/map/AniMap.h"

namespace {
struct TSightCase {
  const char* Name;
  int32_t CellX, CellY, Bit;  // the one blocking sub-cell
  int32_t X1, Y1, X2, Y2;
  bool Clear;
};

class SightTest : public testing::TestWithParam<TSightCase> {};

TEST_P(SightTest, OneBlockedSubCell) {
  const TSightCase& C = GetParam();
  TAniMap Map;
  Map.SetWidth(4);
  Map.SetHeight(6);
  Map.Cell(C.CellX, C.CellY)->LineOfSightMask = uint16_t(1u << C.Bit);
  EXPECT_EQ(Map.LineOfSight(C.X1, C.Y1, C.X2, C.Y2), C.Clear);
  // The collision mask is a separate layer: the same segment is clear for walking.
  EXPECT_TRUE(Map.CheckCollisionPath(C.X1, C.Y1, C.X2, C.Y2));
}

const TSightCase SightCases[] = {
    // A horizontal segment at y = 104 enters cells (1, 3) and (2, 3).
    {"CentreFourAbove", 1, 3, 12, 10, 104, 150, 104, false},
    {"CentreFourBelow", 1, 3, 8, 10, 104, 150, 104, false},
    {"CentreTwelveBelow", 1, 3, 4, 10, 104, 150, 104, true},
    {"BeyondTheEndInX", 2, 3, 13, 10, 104, 150, 104, true},
    {"SecondCellEntered", 2, 3, 12, 10, 104, 150, 104, false},
    // A vertical segment at x = 100 through cell (1, 1): centres at x 88, 104.
    {"VerticalFourAside", 1, 1, 6, 100, 10, 100, 150, false},
    {"VerticalTwelveAside", 1, 1, 5, 100, 10, 100, 150, true},
    {"VerticalEightAside", 1, 1, 5, 96, 10, 96, 150, false},
    {"VerticalNineAside", 1, 1, 5, 97, 10, 97, 150, true},
    // The start cell is never entered; the end point's own sub-cell never blocks.
    {"StartCellIgnored", 0, 0, 10, 20, 12, 150, 12, true},
    {"SameCellInReverse", 0, 0, 10, 150, 12, 20, 12, false},
    {"EndSubCellIgnored", 2, 0, 9, 10, 10, 153, 10, true},
    {"NextToEndSubCell", 2, 0, 8, 10, 10, 153, 10, false},
    {"InsideOneCell", 1, 1, 6, 70, 40, 120, 60, true},
    // A start on a boundary moving left or up enters the cell to the left or above.
    {"BoundaryMovingLeft", 1, 0, 11, 128, 10, 20, 10, false},
    {"BoundaryMovingRight", 2, 0, 8, 128, 10, 250, 10, true},
    {"BoundaryMovingUp", 1, 1, 2, 100, 64, 100, 10, false},
};

INSTANTIATE_TEST_SUITE_P(Masks, SightTest, testing::ValuesIn(SightCases),
                         [](const testing::TestParamInfo<TSightCase>& I) { return I.param.Name; });

TEST(SightTest, WallAcrossTheWayBlocksBothKindsOnlyWhereSet) {
  TAniMap Map;
  Map.SetWidth(6);
  Map.SetHeight(6);
  for (int32_t y = 0; y < 6; ++y) Map.SetCollisionMask(3, y, 0x1111);  // left column of sub-cells
  EXPECT_FALSE(Map.CheckCollisionPath(100, 50, 300, 60));
  EXPECT_TRUE(Map.LineOfSight(100, 50, 300, 60));
  EXPECT_TRUE(Map.CheckCollisionPath(100, 50, 180, 150));  // stays left of the wall
}

TEST(SightTest, PointsOutsideTheMapAndMissingCellsAreSafe) {
  TAniMap Map;
  Map.SetWidth(2);
  Map.SetHeight(2);
  for (auto& C : Map.Cells) C.LineOfSightMask = 0xFFFF;
  EXPECT_TRUE(Map.LineOfSight(-100000, -5000, -90000, -4000));
  EXPECT_FALSE(Map.LineOfSight(-1000000000, 40, 1000000000, 40));
  Map.SetWidth(0);
  EXPECT_TRUE(Map.LineOfSight(0, 0, 100, 100));
}
}  // namespace
