/*
 * Pins the exact results of the integer and floating-point draws. Both advance one shared seed, so
 * each test sets it first and the order of draws matters.
 */
#include "base/Random.h"

#include <gtest/gtest.h>

namespace {
struct TDraw { int32_t N; uint32_t SeedAfter; int32_t Value; };

TEST(RandomTest, FollowsTheLinearCongruentialRule) {
  // Seed 0: seed := seed x 134775813 + 1 (mod 2^32), value := high 32 bits of seed x N.
  const TDraw Draws[] = {{100, 1u, 0},           {100, 134775814u, 3},   {100, 3698175007u, 86},
                         {6, 870078620u, 1},     {0, 1172187917u, 0},    {2147483647, 2884733762u, 1442366880}};
  SetRandomSeed(0);
  for (const TDraw& D : Draws) {
    EXPECT_EQ(Random(D.N), D.Value) << "N=" << D.N;
    EXPECT_EQ(GetRandomSeed(), D.SeedAfter);
  }
}

TEST(RandomTest, SameSeedSameSequenceAndValuesStayInRange) {
  SetRandomSeed(12345);
  const int32_t Expected[] = {3, 2, 0, 5};
  for (int32_t E : Expected) EXPECT_EQ(Random(10), E);
  SetRandomSeed(99);
  for (int i = 0; i < 1000; ++i) {
    const int32_t V = Random(7);
    ASSERT_GE(V, 0);
    ASSERT_LT(V, 7);
  }
}

TEST(RandomTest, FloatFormIsSeedOverTwoToThe32) {
  SetRandomSeed(0);
  // This draw takes the seed from 0 to 1, so the float draw below steps it to 1 x 134775813 + 1 =
  // 134775814.
  Random(1);
  EXPECT_DOUBLE_EQ(Random(), 134775814.0 / 4294967296.0);
}
}  // namespace
