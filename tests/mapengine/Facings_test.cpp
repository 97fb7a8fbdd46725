/*
 * Pins which facing an offset between two points gives, and the order in which scripts list the
 * facings.
 */
#include "mapengine/Facings.h"

#include <gtest/gtest.h>

#include <string>

// Y grows downward, so (0, 5) is SS; a zero offset is SS too, and (1, 3) is steep enough to count
// as straight.
TEST(Facings, TheTowardsRuleFollowsTheRawSlope) {
  struct Case { int32_t Dx, Dy, Facing; };
  const Case Cases[] = {{0, 0, FacingSS},   {0, -5, FacingNN},   {0, 5, FacingSS},     {10, 2, FacingEE},
                        {-10, -2, FacingWW}, {10, 10, FacingSE},  {10, -10, FacingNE},  {-10, 10, FacingSW},
                        {-10, -10, FacingNW}, {1, 3, FacingSS},   {-1, -3, FacingNN},   {-1, 3, FacingSS},
                        {4, 1, FacingEE},    {4, -1, FacingEE},   {-256, 256, FacingSW}};
  for (const Case& C : Cases) EXPECT_EQ(FacingTowards(100, 100, 100 + C.Dx, 100 + C.Dy), C.Facing) << C.Dx << "," << C.Dy;
}

// Names are looked up by facing value, so reordering either table fails here.
TEST(Facings, TheScriptOrderTurnsFromTheViewerThroughEast) {
  std::string Order;
  for (int32_t F : ScriptFacingOrder) Order += std::string(FacingNames[F]) + " ";
  EXPECT_EQ(Order, "SS SE EE NE NN NW WW SW ");
}
