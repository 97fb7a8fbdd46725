// The program's one shared pseudo-random generator: a linear congruential rule whose sequence is
// part of the game (a map's base fill and its lights' flicker states come out the same at every
// load). Every unit that draws random numbers uses these, never rand().
#pragma once

#include <cstdint>

// The generator's state; the map reader seeds it, and the program reseeds it from the clock.
extern uint32_t RandomSeed;

// Steps the generator and returns a uniform integer from 0 to N - 1: the high 32 bits of the
// 64-bit product RandomSeed x N, both unsigned 32-bit. N = 0 gives 0 (the generator still steps).
int32_t Random(int32_t N);
// Steps the generator and returns RandomSeed / 2^32, a double in [0, 1).
double Random();

// Seeds the generator from the system clock, or with the fixed seed when one is set.
void Randomize();
// Makes every later Randomize seed the generator with Seed, so that a run repeats draw for draw
// (test runs and bug reports); Randomize keeps to the clock until this is called.
void FixRandomizeSeed(uint32_t Seed);

// Seam for tests and saved state: read or set the seed.
inline uint32_t GetRandomSeed() { return RandomSeed; }
inline void SetRandomSeed(uint32_t Seed) { RandomSeed = Seed; }
