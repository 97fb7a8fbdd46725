// The blob shadow under a figure: the demo's own blob picture (the main window's "Image3", keyed
// black, as the game loads it), subtracted from the 800 x 600 back buffer under a character's foot
// point by the character's own draw, at full strength (figures without a cast shadow) and at half
// (figures whose cast shadow is off, on a map without sun). Reported beside a row-by-row copy of
// the blob's own pixels into the same place of the back buffer ("vs_copy"), measured just before
// and after in the same state of the caches.
//
// The game meets the back buffer cold: after the pause between frames its buffers come from
// memory, the map buffer is copied into the back buffer, and then the figures are drawn over it,
// each blob before its figure. So the cold draws are timed as a frame of the game meets them: the
// back buffer, the map buffer and the blob picture evicted from every cache (the pause), the map
// buffer copied into the back buffer as the frame's first step (not timed), then a crowd's hundred
// blobs in the order the game draws figures, from the top of the screen down (timed, until their
// stores have reached the frame). The copies they are compared with meet the same frame. The same
// draws into a back buffer kept warm show what the work itself costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "base/DXUtil.h"
#include "base/globalDeclare.h"
#include "mapengine/EngineSeams.h"
#include "mapengine/resources/Resource.h"
#include "platform/Graphics.h"
#include "platform/Display.h"
#include "platform/display/HeadlessBackend.h"
#include "tools/writers/DemoForm.h"

namespace {

using TClock = std::chrono::steady_clock;

class TBackCanvas : public IFigureCanvas {
 public:
  explicit TBackCanvas(TDDSurface* B) : Back(B) {}
  TDDSurface* BackBuffer() const override { return Back; }
  int32_t ScreenWidth() const override { return 800; }
  int32_t ScreenHeight() const override { return 600; }
  TPoint ViewOrigin() const override { return TPoint{0, 0}; }

 private:
  TDDSurface* Back;
};

// A look whose blob shadow the benchmark draws as the character's draw does.
class TBlobLook : public TResource {
 public:
  using TResource::DrawBlobShadow;
};

// Where the lines of memory go between draws.
enum class TCache { Warm, Cold };

#if defined(__x86_64__) || defined(__i386__)
// The surfaces' pixels written back and dropped from every cache.
void Evict(std::initializer_list<TDDSurface*> Surfaces) {
  for (TDDSurface* S : Surfaces) {
    const uintptr_t End = uintptr_t(S->Bits()) + size_t(S->Pitch()) * size_t(S->Height());
    for (uintptr_t Line = uintptr_t(S->Bits()) & ~uintptr_t(63); Line < End; Line += 64)
      _mm_clflush(reinterpret_cast<const void*>(Line));
  }
  _mm_mfence();
}
// Every store before it has reached memory or a cache: the end of a timed draw.
void Settle() { _mm_mfence(); }
#else
// Elsewhere the caches are emptied by reading a buffer larger than any of them.
void Evict(std::initializer_list<TDDSurface*>) {
  static std::vector<uint8_t> Sweep(size_t(128) << 20, 1);
  volatile uint8_t Sum = 0;
  for (size_t I = 0; I < Sweep.size(); I += 64) Sum = uint8_t(Sum + Sweep[I]);
}
void Settle() { std::atomic_thread_fence(std::memory_order_seq_cst); }
#endif

struct TBlobScene {
  TDirectDraw Display{TPixelFormat::pf565, std::make_unique<THeadlessBackend>()};
  TDDSurface *Front = nullptr, *Back = nullptr;
  std::unique_ptr<TDDSurface> Blob, MapBuffer;
  std::unique_ptr<TBackCanvas> Canvas;
  TBlobLook Look;
  bool Ready = false;

  TBlobScene() {
    Display.SetDisplayMode(800, 600, 16);
    Display.CreatePrimary(Front, Back);
    MapBuffer = Display.CreateSurface(800, 600, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    const std::unique_ptr<TBitmap> Picture = MakeFormPicture("Image3");
    DDGetImage(&Display, Picture.get(), clBlack, true, Blob);
    if (!Blob || !Back || !MapBuffer) return;
    // Paving of mid-bright stones, so that the subtraction neither stops at black nor is a no-op.
    for (int32_t Y = 0; Y < 600; ++Y)
      for (int32_t X = 0; X < 800; ++X) MapBuffer->Row(Y)[X] = uint16_t(0x8410 + ((X / 16 + Y / 8) % 5) * 0x0841);
    Back->BltFast(0, 0, MapBuffer.get(), nullptr, DDBLTFAST_WAIT);
    Canvas = std::make_unique<TBackCanvas>(Back);
    FigureCanvas = Canvas.get();
    ShadowBlob = Blob.get();
    PlotShadows = true;
    Look.Shadow = true;
    Ready = true;
  }
  ~TBlobScene() {
    FigureCanvas = nullptr;
    ShadowBlob = nullptr;
    PlotShadows = false;
  }
  // The blob's own pixels copied row by row into the back buffer at the same place.
  void CopyBlob(TPoint Foot) {
    for (int32_t Y = 0; Y < Blob->Height(); ++Y)
      std::memcpy(Back->Row(Foot.Y - Blob->Height() / 2 + Y) + Foot.X - Blob->Width() / 2, Blob->Row(Y),
                  size_t(Blob->Width()) * 2);
  }
  // The pause between frames, then the frame's first step.
  void StartFrame() {
    Evict({Back, MapBuffer.get(), Blob.get()});
    Back->BltFast(0, 0, MapBuffer.get(), nullptr, DDBLTFAST_WAIT);
  }
};

TBlobScene& Scene() {
  static TBlobScene S;
  return S;
}

// Feet across the screen, as a crowd stands.
TPoint FootOf(int64_t I) { return TPoint{int32_t(60 + (I * 37) % 680), int32_t(40 + (I * 23) % 520)}; }

// A frame's crowd: the feet of Crowd figures from the I-th on, top to bottom.
constexpr int64_t Crowd = 100;
std::vector<TPoint> CrowdFrom(int64_t I) {
  std::vector<TPoint> Feet;
  for (int64_t K = 0; K < Crowd; ++K) Feet.push_back(FootOf(I + K));
  std::stable_sort(Feet.begin(), Feet.end(), [](TPoint A, TPoint B) { return A.Y < B.Y; });
  return Feet;
}

// Seconds per Draw(Foot) over Rounds feet (whole crowds), drawn into the back buffer as Cache says.
template <class DrawFn>
double SecondsEach(TCache Cache, int64_t Rounds, DrawFn&& Draw) {
  TBlobScene& S = Scene();
  TClock::duration Total{};
  for (int64_t I = 0; I < Rounds; I += Crowd) {
    const std::vector<TPoint> Feet = CrowdFrom(I);
    if (Cache == TCache::Cold) S.StartFrame();
    const auto Start = TClock::now();
    for (const TPoint Foot : Feet) {
      Draw(Foot);
      benchmark::ClobberMemory();
    }
    Settle();
    Total += TClock::now() - Start;
  }
  return std::chrono::duration<double>(Total).count() / double(Rounds);
}

void RunBlob(benchmark::State& State, bool HalfStrength, TCache Cache) {
  TBlobScene& S = Scene();
  if (!S.Ready) {
    State.SkipWithError("the blob could not be made");
    return;
  }
  S.Look.DynamicShadow = HalfStrength;
  ShadowMode = HalfStrength ? 3 : 0;
  constexpr int64_t Rounds = 20 * Crowd;
  auto Copies = [&] { return SecondsEach(Cache, Rounds, [&S](TPoint Foot) { S.CopyBlob(Foot); }); };
  const double Before = Copies();
  double Total = 0;
  int64_t Draws = 0;
  for (auto _ : State) {
    const double Each = SecondsEach(Cache, Crowd, [&S](TPoint Foot) { S.Look.DrawBlobShadow(Foot); });
    State.SetIterationTime(Each * Crowd);
    Total += Each * Crowd, Draws += Crowd;
  }
  const double Each = Total / double(Draws), Copy = (Before + Copies()) / 2;
  State.counters["us_per_blob"] = Each * 1e6;
  State.counters["copy_us"] = Copy * 1e6;
  State.counters["vs_copy"] = Each / Copy;
  ShadowMode = 0;
}

void BlobShadow(benchmark::State& State) { RunBlob(State, false, TCache::Cold); }
BENCHMARK(BlobShadow)->UseManualTime()->Iterations(300);

void BlobShadowHalfStrength(benchmark::State& State) { RunBlob(State, true, TCache::Cold); }
BENCHMARK(BlobShadowHalfStrength)->UseManualTime()->Iterations(300);

void BlobShadowWarm(benchmark::State& State) { RunBlob(State, false, TCache::Warm); }
BENCHMARK(BlobShadowWarm)->UseManualTime();

void BlobShadowHalfStrengthWarm(benchmark::State& State) { RunBlob(State, true, TCache::Warm); }
BENCHMARK(BlobShadowHalfStrengthWarm)->UseManualTime();

}  // namespace
