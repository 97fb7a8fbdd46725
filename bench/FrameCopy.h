// The yardstick of the benchmarks' "copies" counters: a plain copy of an 800 x 600 16-bit frame's
// bytes, measured in the same run as what is compared with it, so that a ratio holds on a busy
// machine as on a quiet one.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace framecopy {

inline constexpr size_t FrameBytes = 800 * 600 * 2;

// The time of one copy in nanoseconds, over Rounds copies of a frame that changes every round.
inline double PlainCopyNs(int Rounds = 400) {
  std::vector<uint8_t> From(FrameBytes, 1), To(FrameBytes);
  const auto Start = std::chrono::steady_clock::now();
  for (int I = 0; I < Rounds; ++I) {
    From[size_t(I)] = uint8_t(I);
    std::memcpy(To.data(), From.data(), FrameBytes);
    benchmark::DoNotOptimize(To.data());
  }
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - Start).count() / Rounds;
}

// What a frame streams through the caches before the game's own work of the next one: the map
// buffer copied into the back buffer and the back buffer converted into the window's 32-bit
// pixels, about 4 MB read and written. Walked between the timed runs of work the game does once a
// frame, so that the work meets caches as the game leaves them.
class TFrameStream {
 public:
  void Walk() {
    std::memcpy(Back.data(), MapBuffer.data(), FrameBytes);
    for (size_t I = 0; I < Window.size(); ++I) Window[I] = uint32_t(Back[I % FrameBytes]) * 0x01010101u;
    benchmark::DoNotOptimize(Window.data());
    benchmark::ClobberMemory();
  }

 private:
  std::vector<uint8_t> MapBuffer = std::vector<uint8_t>(FrameBytes, 1), Back = std::vector<uint8_t>(FrameBytes);
  std::vector<uint32_t> Window = std::vector<uint32_t>(FrameBytes / 2);
};

// The copy as a benchmark of its own, for the program's table.
inline void PlainFrameCopy(benchmark::State& State) {
  std::vector<uint8_t> From(FrameBytes, 1), To(FrameBytes);
  for (auto _ : State) {
    std::memcpy(To.data(), From.data(), FrameBytes);
    benchmark::DoNotOptimize(To.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(FrameBytes));
}

}  // namespace framecopy
