// What the driver's tests draw with: a destination plane whose pixels lie inside a guard border
// that no draw may change, and frames the driver builds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/RLESpriteRecords.h"
#include "base/glimrax.h"

struct GuardedPlane {
  static constexpr int M = 3;
  static constexpr uint16_t Guard = 0x5A5A;
  int W, H, Mode, Stride;
  std::vector<uint16_t> Mem;
  GuardedPlane(int W, int H, int Mode, int Slack = 0) : W(W), H(H), Mode(Mode), Stride(W + 2 * M + Slack) {
    Mem.assign(size_t(Stride) * size_t(H + 2 * M), Guard);
  }
  uint16_t& At(int X, int Y) { return Mem[size_t(Y + M) * Stride + X + M]; }
  bool GuardIntact() const {
    for (size_t I = 0; I < Mem.size(); ++I) {
      int X = int(I % Stride) - M, Y = int(I / Stride) - M;
      if ((X < 0 || Y < 0 || X >= W || Y >= H) && Mem[I] != Guard) return false;
    }
    return true;
  }
  TBitPlaneDesc Desc(int OffsetX = 0, int OffsetY = 0) {
    return {&At(0, 0), W, H, Mode, 2 * Stride, OffsetX, OffsetY};
  }
};

// The first differing pixel, for readable failures ("" when none).
inline std::string FirstDifference(const GuardedPlane& Got, const GuardedPlane& Want) {
  for (size_t I = 0; I < Got.Mem.size(); ++I)
    if (Got.Mem[I] != Want.Mem[I])
      return "pixel (" + std::to_string(int(I % Got.Stride) - GuardedPlane::M) + ", " +
             std::to_string(int(I / Got.Stride) - GuardedPlane::M) + ") is " + std::to_string(Got.Mem[I]) +
             ", want " + std::to_string(Want.Mem[I]);
  return "";
}

// A run-length frame: its data and its header, which points at the data where it now lies.
struct DriverFrame {
  std::vector<uint8_t> Data;
  TRLEFrameHeader H;
  TRLEFrameHeader* Header() {
    H.Data = Data.data();
    return &H;
  }
};

// The frame the driver builds from Src, asked for its size first as the engine does.
inline DriverFrame BuildDriverFrame(uint32_t Handle, const TBitPlaneDesc& Src, uint16_t Key) {
  DriverFrame F;
  F.Data.resize(GlimraxCreateRLE(Handle, &Src, Key, &F.H, nullptr, nullptr));
  EXPECT_EQ(GlimraxCreateRLE(Handle, &Src, Key, &F.H, F.Data.data(), nullptr), F.Data.size());
  return F;
}
