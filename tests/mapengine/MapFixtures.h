// Small fixtures for the map engine's tests: images as surfaces, and a log captured to a file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "base/LogFile.h"
#include "platform/Display.h"

namespace mapfixtures {

inline uint16_t Key565() { return ColorTo16(clFuchsia, TPixelFormat::pf565); }

// A W x H image whose pixel (x, y) is Paint(x, y), keyed with the fuchsia pixel.
inline std::unique_ptr<TDDSurface> Image(int32_t W, int32_t H, std::function<uint16_t(int32_t, int32_t)> Paint,
                                         TPixelFormat Format = TPixelFormat::pf565) {
  auto S = std::make_unique<TDDSurface>(W, H, Format);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) S->Row(y)[x] = Paint(x, y);
  const uint16_t K = ColorTo16(clFuchsia, Format);
  TDDColorKey Key{K, K};
  S->SetColorKey(DDCKEY_SRCBLT, &Key);
  return S;
}

inline std::unique_ptr<TDDSurface> Solid(int32_t W, int32_t H, uint16_t Pixel) {
  return Image(W, H, [Pixel](int32_t, int32_t) { return Pixel; });
}

inline uint16_t PixelAt(const TDDSurface& S, int32_t X, int32_t Y) { return S.Row(Y)[X]; }

// Points the global log at a fresh file for the life of the object.
class TLogCapture {
 public:
  TLogCapture() {
    static int Counter = 0;
    Path = testing::TempDir() + "zarn_map_" + std::to_string(::getpid()) + "_" + std::to_string(++Counter) + ".log";
    Owned = std::make_unique<TLog>(Path, std::vector<std::string>{}, Path + ".ini");
    Log = Owned.get();
  }
  ~TLogCapture() {
    Log = nullptr;
    Owned.reset();
    std::remove(Path.c_str());
  }
  std::string Text() {
    Owned->Flush();
    std::ifstream In(Path, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }

 private:
  std::string Path;
  std::unique_ptr<TLog> Owned;
};

}  // namespace mapfixtures
