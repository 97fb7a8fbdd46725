// Copying one run of 16-bit pixels out of frame data, shared by the engine and the drivers (it
// must stay plain and header-only, like the records).
#pragma once

#include <cstdint>
#include <cstring>

// N pixels copied from S (frame data, never the destination's memory): eight per move, the last
// moves overlapping the ones before, with no call for the short runs of a figure's rows.
[[gnu::always_inline]] inline void CopyPixelRun(uint16_t* D, const uint8_t* S, int32_t N) {
  auto Move = [&](int32_t At, size_t Bytes) { std::memcpy(D + At, S + 2 * At, Bytes); };
  if (N >= 8) {
    for (int32_t I = 0; I + 8 < N; I += 8) Move(I, 16);
    Move(N - 8, 16);
  } else if (N >= 4) {
    Move(0, 8), Move(N - 4, 8);
  } else if (N >= 2) {
    Move(0, 4), Move(N - 2, 4);
  } else if (N == 1) {
    Move(0, 2);
  }
}
