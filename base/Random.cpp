/*
 * Integer and floating-point draws advance the same seed through StepSeed, so the order of mixed
 * calls decides every later result.
 */
#include "base/Random.h"

#include <chrono>

uint32_t RandomSeed = 0;

namespace {
constexpr uint32_t RandomMultiplier = 134775813;  // $08088405

uint32_t StepSeed() {
  RandomSeed = RandomSeed * RandomMultiplier + 1;  // wraps modulo 2^32
  return RandomSeed;
}
}  // namespace

int32_t Random(int32_t N) {
  // From seed 1 the step gives 134775814; times N = 100 that is 13477581400, whose high half is 3.
  uint64_t Product = uint64_t(StepSeed()) * uint64_t(uint32_t(N));
  return int32_t(uint32_t(Product >> 32));
}

double Random() { return double(StepSeed()) / 4294967296.0; }

namespace {
bool SeedFixed = false;
uint32_t FixedSeed = 0;
}  // namespace

void Randomize() {
  if (SeedFixed) {
    RandomSeed = FixedSeed;
    return;
  }
  auto Now = std::chrono::system_clock::now().time_since_epoch();
  RandomSeed = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Now).count());
}

void FixRandomizeSeed(uint32_t Seed) {
  SeedFixed = true;
  FixedSeed = Seed;
}
