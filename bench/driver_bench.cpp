// The effects driver's draws: a 96 x 128 figure in each mode onto an 896 x 640 plane, as pixels
// of the figure's area per second and as the time of one draw over the time of a row-by-row
// memcpy of the same 96 x 128 pixels ("vs_memcpy": plain copy and mono should stay within 2, every
// other effect within 6).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "base/RLESprite.h"
#include "base/VRX.h"
#include "platform/Types.h"

namespace {

constexpr int SpriteW = 96, SpriteH = 128, PlaneW = 896, PlaneH = 640, AtX = 400, AtY = 300;

// The driver beside the program: build/bench/driver_bench finds build/game/vrx_soft.so.
std::string GameFolder() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "game").string();
}

struct Scene {
  std::vector<uint16_t> Pixels = std::vector<uint16_t>(size_t(PlaneW) * PlaneH, 0x4208);
  TBitPlaneDesc Dest{Pixels.data(), PlaneW, PlaneH, VRXMode565, 2 * PlaneW, 0, 0};
  std::unique_ptr<TBitPlane> Figure, Silhouette;
  TRLESprite Sprite;
  bool Ready = false;

  Scene() {
    GlimraxInit(GameFolder());
    if (GlimraxDrivers.empty()) return;
    DriverPixelMode = VRXMode565;
    DriverHandle = GlimraxLoadDriver(GlimraxDrivers[0].Text, VRXMode565);
    Figure = std::make_unique<TBitPlane>(SpriteW, SpriteH);
    Figure->SetKeyColor(clFuchsia);
    Figure->Clear();
    // A figure-like ellipse with a gap between the legs: one or two runs per row.
    for (int Y = 0; Y < SpriteH; ++Y)
      for (int X = 0; X < SpriteW; ++X) {
        double DX = (X - SpriteW / 2.0) / (SpriteW * 0.42), DY = (Y - SpriteH / 2.0) / (SpriteH * 0.48);
        bool Legs = Y > SpriteH * 0.7 && X > SpriteW * 0.45 && X < SpriteW * 0.55;
        if (DX * DX + DY * DY < 1 && !Legs) Figure->Desc.Bits[size_t(Y) * SpriteW + X] = uint16_t(X * 613 + Y * 97);
      }
    Sprite.LoadFromBitPlane(*Figure);
    // What a shadow casts: the figure's silhouette drawn in one colour on a cleared plane of the
    // figure's size, as the engine composes it before each shadow.
    Silhouette = std::make_unique<TBitPlane>(SpriteW, SpriteH);
    Silhouette->SetKeyColor(clFuchsia);
    Silhouette->Clear();
    Sprite.DrawMono(0, 0, 0, Silhouette->Desc, clBlack);
    Ready = DriverHandle && Sprite.FrameCount == 1;
  }
};

Scene& TheScene() {
  static Scene S;
  return S;
}

void CopyRows(Scene& S) {
  for (int Y = 0; Y < SpriteH; ++Y)
    std::memcpy(S.Pixels.data() + size_t(AtY + Y) * PlaneW + AtX, S.Figure->Desc.Bits + size_t(Y) * SpriteW,
                SpriteW * 2);
}

// Seconds per row-by-row copy of the sprite's area, measured just before and after each
// benchmark so that both figures of a ratio come from the same moment of a busy machine.
double MemcpySeconds() {
  Scene& S = TheScene();
  constexpr int Rounds = 20000;
  auto Start = std::chrono::steady_clock::now();
  for (int I = 0; I < Rounds; ++I) {
    CopyRows(S);
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count() / Rounds;
}

void Run(benchmark::State& State, const std::function<void(Scene&)>& Draw) {
  Scene& S = TheScene();
  if (!S.Ready) {
    State.SkipWithError("no effects driver in the game folder");
    return;
  }
  const double Before = MemcpySeconds();
  auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) {
    Draw(S);
    benchmark::ClobberMemory();
  }
  const double Each = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count() /
                      double(State.iterations());
  const double Baseline = (Before + MemcpySeconds()) / 2;
  State.counters["pixels"] = benchmark::Counter(double(SpriteW) * SpriteH, benchmark::Counter::kIsIterationInvariantRate);
  State.counters["vs_memcpy"] = Each / Baseline;
}

void BM_Memcpy(benchmark::State& State) { Run(State, CopyRows); }

void BM_FramePlain(benchmark::State& State) { Run(State, [](Scene& S) { S.Sprite.Draw(0, AtX, AtY, S.Dest); }); }
void BM_FrameMono(benchmark::State& State) {
  Run(State, [](Scene& S) { S.Sprite.DrawMono(0, AtX, AtY, S.Dest, clBlack); });
}
void BM_FrameBlendAlpha(benchmark::State& State) {
  Run(State, [](Scene& S) { S.Sprite.DrawBlend(0, AtX, AtY, S.Dest, 50, 50); });
}
void BM_FrameBlendAdditive(benchmark::State& State) {
  Run(State, [](Scene& S) { S.Sprite.DrawBlend(0, AtX, AtY, S.Dest, 80, 100); });
}
void BM_FrameColorized(benchmark::State& State) {
  Run(State, [](Scene& S) { S.Sprite.DrawColorized(0, AtX, AtY, S.Dest, 117, 39, 39, 100, 0); });
}
void BM_PlaneBlend(benchmark::State& State) {
  Run(State, [](Scene& S) { S.Figure->DrawBlend(AtX, AtY, S.Dest, 50, 50); });
}
void BM_PlaneOutline(benchmark::State& State) {
  Run(State, [](Scene& S) { S.Figure->DrawOutLine(AtX, AtY, S.Dest, RGB(0, 0, 255), true); });
}
void BM_PlaneOutlineOnly(benchmark::State& State) {
  Run(State, [](Scene& S) { S.Figure->DrawOutLine(AtX, AtY, S.Dest, RGB(0, 0, 255), false); });
}
// The sun's shadow of the silhouette, its ground point at the feet.
void DrawShadowOf(Scene& S, TBitPlane& Plane) {
  Plane.Desc.OffsetX = SpriteW / 2;
  Plane.Desc.OffsetY = SpriteH - 10;
  Plane.DrawShadow(AtX, AtY, S.Dest, 50, 50, 340, 54);
  Plane.Desc.OffsetX = Plane.Desc.OffsetY = 0;
}
void BM_PlaneShadow(benchmark::State& State) { Run(State, [](Scene& S) { DrawShadowOf(S, *S.Silhouette); }); }
// The same shadow of the figure's own many-coloured pixels (not what the engine casts).
void BM_PlaneShadowColoured(benchmark::State& State) { Run(State, [](Scene& S) { DrawShadowOf(S, *S.Figure); }); }

}  // namespace

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_FramePlain);
BENCHMARK(BM_FrameMono);
BENCHMARK(BM_FrameBlendAlpha);
BENCHMARK(BM_FrameBlendAdditive);
BENCHMARK(BM_FrameColorized);
BENCHMARK(BM_PlaneBlend);
BENCHMARK(BM_PlaneOutline);
BENCHMARK(BM_PlaneOutlineOnly);
BENCHMARK(BM_PlaneShadow);
BENCHMARK(BM_PlaneShadowColoured);
