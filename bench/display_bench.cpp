// The display's per-frame costs: presenting one 800 x 600 frame through the SDL2 backend (no screen
// is needed: SDL's "offscreen" video driver gives both paths a window takes, the accelerated
// renderer's streaming texture and our conversion with gamma and scaling into the window surface,
// and its "dummy" one SDL's own software renderer for comparison), the conversion alone by each
// vector unit, and full-screen blits. Each reports, from the same run, the time of a plain memcpy
// of the frame's bytes and its own time as a multiple of it ("x_memcpy").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/display/FrameConvert.h"
#include "platform/display/HeadlessBackend.h"
#include "platform/display/SdlBackend.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int32_t W = 800, H = 600;
constexpr size_t FrameBytes = size_t(W) * H * 2;

// Times Iterations copies of Bytes bytes (what a plain copy of the same data costs on this machine).
double MemcpySeconds(size_t Bytes, int64_t Iterations) {
  std::vector<uint8_t> From(Bytes, 0x5A), To(Bytes);
  const auto Start = TClock::now();
  for (int64_t I = 0; I < Iterations; ++I) {
    std::memcpy(To.data(), From.data(), Bytes);
    benchmark::DoNotOptimize(To.data());
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(TClock::now() - Start).count();
}

// Runs Body once per iteration and reports it against a memcpy of Bytes.
template <class TBody>
void RunAgainstMemcpy(benchmark::State& State, size_t Bytes, TBody&& Body) {
  const auto Start = TClock::now();
  for (auto _ : State) {
    Body();
    benchmark::ClobberMemory();
  }
  const double Seconds = std::chrono::duration<double>(TClock::now() - Start).count();
  const int64_t N = State.iterations();
  const double Copy = MemcpySeconds(Bytes, N);
  State.counters["us_per_op"] = Seconds / double(N) * 1e6;
  State.counters["memcpy_us"] = Copy / double(N) * 1e6;
  State.counters["x_memcpy"] = Copy > 0 ? Seconds / Copy : 0;
  State.SetBytesProcessed(N * int64_t(Bytes));
}

void DrawPicture(TDDSurface& S) {
  for (int32_t Y = 0; Y < S.Height(); ++Y)
    for (int32_t X = 0; X < S.Width(); ++X) S.Row(Y)[X] = uint16_t(X * 37 + Y * 91);
}

TDDGammaRamp Brighter() {
  TDDGammaRamp R;
  for (int I = 0; I < 256; ++I) R.Red[I] = R.Green[I] = R.Blue[I] = uint16_t(std::min(65535, I * 300 + 2000));
  return R;
}

// SDL's "offscreen" video driver offers an OpenGL renderer (through EGL) as a desktop does, but
// drawn here by the processor (Mesa's llvmpipe); "dummy" offers SDL's software renderer only. With
// KeepAnyRenderer the window keeps that renderer and presents through a streaming texture the
// renderer scales; without it the window makes the game's own choice, which on a machine whose
// OpenGL is drawn by the processor is our conversion into the window surface.
void PresentThroughSdl(benchmark::State& State, int32_t WindowW, int32_t WindowH, bool KeepAnyRenderer,
                       const char* VideoDriver) {
  setenv("SDL_VIDEODRIVER", VideoDriver, 1);
  TSdlOptions O;
  O.FullScreen = false;
  O.WindowW = WindowW;
  O.WindowH = WindowH;
  O.KeepAnyRenderer = KeepAnyRenderer;
  auto Backend = std::make_unique<TSdlBackend>(O);
  TSdlBackend* Sdl = Backend.get();
  std::string Error;
  if (!Sdl->InitVideo(Error)) {
    State.SkipWithError(Error.c_str());
    return;
  }
  TDirectDraw DD(TPixelFormat::pf565, std::move(Backend));
  TDDSurface *Front = nullptr, *Back = nullptr;
  DD.SetDisplayMode(W, H, 16);
  DD.CreatePrimary(Front, Back);
  DrawPicture(*Front);
  DD.SetGammaRamp(Brighter());
  RunAgainstMemcpy(State, FrameBytes, [&] { DD.Present(); });
  State.SetLabel(Sdl->UsesWindowSurface() ? "our conversion into the window surface"
                                          : "renderer " + Sdl->RendererName() + ", texture");
}

// The path of a desktop with a graphics card: the frame converted into an 800 x 600 texture that
// the renderer scales (here the processor scales it, which a graphics card does instead).
void BM_PresentSdlRenderer(benchmark::State& State) {
  PresentThroughSdl(State, int32_t(State.range(0)), int32_t(State.range(1)), true, "offscreen");
}
BENCHMARK(BM_PresentSdlRenderer)->Args({800, 600})->Args({1920, 1080})->Args({2560, 1440});

// The path the game takes where OpenGL is drawn by the processor: the frame converted and scaled
// by us into the window surface.
void BM_PresentSdlWindowSurface(benchmark::State& State) {
  PresentThroughSdl(State, int32_t(State.range(0)), int32_t(State.range(1)), false, "offscreen");
}
BENCHMARK(BM_PresentSdlWindowSurface)->Args({800, 600})->Args({1920, 1080})->Args({2560, 1440});

// For comparison: SDL's own software renderer scaling the texture.
void BM_PresentSdlSoftwareRenderer(benchmark::State& State) {
  PresentThroughSdl(State, int32_t(State.range(0)), int32_t(State.range(1)), true, "dummy");
}
BENCHMARK(BM_PresentSdlSoftwareRenderer)->Args({800, 600})->Args({1920, 1080});

// The conversion alone (gamma lookup and nearest-pixel scaling) into memory.
void BM_ConvertFrame(benchmark::State& State) {
  const int32_t OW = int32_t(State.range(0)), OH = int32_t(State.range(1));
  TDDSurface Frame(W, H, TPixelFormat::pf565);
  DrawPicture(Frame);
  TGammaTable Gamma;
  Gamma.SetRamp(Brighter());
  std::vector<uint32_t> Out(size_t(OW) * OH);
  const TPixelConversion& Conversion = Gamma.Conversion(TPixelFormat::pf565, XrgbLayout);
  const TRect Into = LetterboxRect(OW, OH, W, H);
  RunAgainstMemcpy(State, FrameBytes, [&] {
    ConvertFrame(ViewOf(Frame), Conversion, reinterpret_cast<uint8_t*>(Out.data()), OW * 4, Into);
  });
}
BENCHMARK(BM_ConvertFrame)->Args({800, 600})->Args({1920, 1080});

// The rows of one frame through the gamma lookup by each vector unit (0 none, 1 AVX2, 2 AVX-512
// whole-pixel permutes, 3 AVX-512 byte permutes), into a frame-sized output; a unit the processor
// lacks is skipped.
void BM_ConvertRows(benchmark::State& State) {
  const auto Unit = TVectorUnit(State.range(0));
  if (Unit > BestVectorUnit()) {
    State.SkipWithError("the processor has no such vector unit");
    return;
  }
  TDDSurface Frame(W, H, TPixelFormat::pf565);
  DrawPicture(Frame);
  TGammaTable Gamma;
  Gamma.SetRamp(Brighter());
  std::vector<uint32_t> Out(size_t(W) * H);
  const TPixelConversion& Conversion = Gamma.Conversion(TPixelFormat::pf565, XrgbLayout);
  RunAgainstMemcpy(State, FrameBytes, [&] {
    for (int32_t Y = 0; Y < H; ++Y) ConvertRow(Frame.Row(Y), W, Conversion, Out.data() + size_t(Y) * W, Unit);
  });
}
BENCHMARK(BM_ConvertRows)->DenseRange(0, 3);

void BM_PresentHeadless(benchmark::State& State) {
  TDirectDraw DD(TPixelFormat::pf565, std::make_unique<THeadlessBackend>());
  TDDSurface *Front = nullptr, *Back = nullptr;
  DD.SetDisplayMode(W, H, 16);
  DD.CreatePrimary(Front, Back);
  DrawPicture(*Back);
  RunAgainstMemcpy(State, FrameBytes, [&] { DD.Flip(); });
}
BENCHMARK(BM_PresentHeadless);

// ---- full-screen blits ------------------------------------------------------------------------

struct TBlitSetup {
  TDDSurface Dest{W, H, TPixelFormat::pf565};
  TDDSurface Src{W, H, TPixelFormat::pf565};
  TBlitSetup() {
    DrawPicture(Src);
    // About a third of the pixels carry the key, in runs, as sprites and map items do.
    const uint16_t Key = ColorTo16(clFuchsia, TPixelFormat::pf565);
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X)
        if ((X / 16 + Y / 16) % 3 == 0) Src.Row(Y)[X] = Key;
    TDDColorKey K{Key, Key};
    Src.SetColorKey(DDCKEY_SRCBLT, &K);
  }
};

void BM_BltFastCopy(benchmark::State& State) {
  TBlitSetup S;
  RunAgainstMemcpy(State, FrameBytes, [&] { S.Dest.BltFast(0, 0, &S.Src, nullptr, DDBLTFAST_WAIT); });
}
BENCHMARK(BM_BltFastCopy);

void BM_BltFastKeyed(benchmark::State& State) {
  TBlitSetup S;
  RunAgainstMemcpy(State, FrameBytes,
                   [&] { S.Dest.BltFast(0, 0, &S.Src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT); });
}
BENCHMARK(BM_BltFastKeyed);

void BM_BltCopy(benchmark::State& State) {
  TBlitSetup S;
  RunAgainstMemcpy(State, FrameBytes, [&] { S.Dest.Blt(nullptr, &S.Src, nullptr, DDBLT_WAIT, nullptr); });
}
BENCHMARK(BM_BltCopy);

void BM_BltKeyed(benchmark::State& State) {
  TBlitSetup S;
  RunAgainstMemcpy(State, FrameBytes,
                   [&] { S.Dest.Blt(nullptr, &S.Src, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr); });
}
BENCHMARK(BM_BltKeyed);

void BM_BltColorFill(benchmark::State& State) {
  TBlitSetup S;
  TDDBltFx Fx;
  Fx.FillColor = 0x1234;
  RunAgainstMemcpy(State, FrameBytes,
                   [&] { S.Dest.Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &Fx); });
}
BENCHMARK(BM_BltColorFill);

// The map buffer scrolling by one tile row onto itself (896 x 640, 32 rows).
void BM_BltFastSelfScroll(benchmark::State& State) {
  TDDSurface Map(896, 640, TPixelFormat::pf565);
  DrawPicture(Map);
  const TRect From = Rect(0, 0, 896, 608);
  RunAgainstMemcpy(State, size_t(896) * 608 * 2, [&] { Map.BltFast(0, 32, &Map, &From, DDBLTFAST_WAIT); });
}
BENCHMARK(BM_BltFastSelfScroll);

}  // namespace
