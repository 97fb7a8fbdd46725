/*
 * Pins the number conversions and the floor division at their edges: ties, NaN, infinities, values
 * out of range and negative operands.
 */
#include "base/Arithmetic.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

TEST(Arithmetic, RoundingIsHalfToEvenAndTruncationCutsTowardZero) {
  struct Case { double V; int32_t Rounded, Truncated; };
  // NaN gives 0, and a value beyond the type's range sticks at the nearer limit instead of
  // wrapping.
  const Case Cases[] = {{2.5, 2, 2},   {3.5, 4, 3},     {-2.5, -2, -2},         {-2.7, -3, -2},
                        {0.49, 0, 0},  {NaN, 0, 0},     {Inf, INT32_MAX, INT32_MAX}, {-Inf, INT32_MIN, INT32_MIN},
                        {3e9, INT32_MAX, INT32_MAX},    {-3e9, INT32_MIN, INT32_MIN}};
  for (const Case& C : Cases) {
    EXPECT_EQ(arith::RoundInt(C.V), C.Rounded) << C.V;
    EXPECT_EQ(arith::TruncInt(C.V), C.Truncated) << C.V;
  }
  EXPECT_EQ(arith::TruncInt64(-7.9), -7);
  EXPECT_EQ(arith::TruncInt64(NaN), 0);
  EXPECT_EQ(arith::TruncInt64(1e300), INT64_MAX);
  EXPECT_EQ(arith::RoundInt64(-1e300), INT64_MIN);
}

TEST(Arithmetic, FloorDivisionRoundsTowardMinusInfinity) {
  struct Case { int32_t A, B, Q, M; };
  // -7 / 2 is -3.5, which goes down to -4 and leaves -7 + 8 = 1. C++'s own operators would give -3
  // and -1.
  const Case Cases[] = {{7, 2, 3, 1}, {-7, 2, -4, 1}, {-8, 2, -4, 0}, {0, 5, 0, 0}, {-1, 64, -1, 63}};
  for (const Case& C : Cases) {
    EXPECT_EQ(arith::FloorDiv(C.A, C.B), C.Q) << C.A << "/" << C.B;
    EXPECT_EQ(arith::FloorMod(C.A, C.B), C.M) << C.A << "%" << C.B;
  }
}
}  // namespace
