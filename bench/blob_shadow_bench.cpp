// The blob shadow under a figure: the demo's own blob picture (the main window's "Image3", keyed
// black, as the game loads it), subtracted from the 800 x 600 back buffer under a character's foot
// point by the character's own draw, at full strength (figures without a cast shadow) and at half
// (figures whose cast shadow is off, on a map without sun). Reported beside a row-by-row copy of
// the blob's own pixels into the same back buffer, timed just before and after ("vs_copy").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>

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

struct TBlobScene {
  TDirectDraw Display{TPixelFormat::pf565, std::make_unique<THeadlessBackend>()};
  TDDSurface *Front = nullptr, *Back = nullptr;
  std::unique_ptr<TDDSurface> Blob;
  std::unique_ptr<TBackCanvas> Canvas;
  TBlobLook Look;
  bool Ready = false;

  TBlobScene() {
    Display.SetDisplayMode(800, 600, 16);
    Display.CreatePrimary(Front, Back);
    const std::unique_ptr<TBitmap> Picture = MakeFormPicture("Image3");
    DDGetImage(&Display, Picture.get(), clBlack, true, Blob);
    if (!Blob || !Back) return;
    // Paving of mid-bright stones, so that the subtraction neither stops at black nor is a no-op.
    for (int32_t Y = 0; Y < 600; ++Y)
      for (int32_t X = 0; X < 800; ++X) Back->Row(Y)[X] = uint16_t(0x8410 + ((X / 16 + Y / 8) % 5) * 0x0841);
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
};

TBlobScene& Scene() {
  static TBlobScene S;
  return S;
}

// Feet across the screen, as a crowd stands.
TPoint FootOf(int64_t I) { return TPoint{int32_t(60 + (I * 37) % 680), int32_t(40 + (I * 23) % 520)}; }

double CopySeconds(int64_t Rounds) {
  TBlobScene& S = Scene();
  const auto Start = TClock::now();
  for (int64_t I = 0; I < Rounds; ++I) {
    S.CopyBlob(FootOf(I));
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(TClock::now() - Start).count() / double(Rounds);
}

void RunBlob(benchmark::State& State, bool HalfStrength) {
  TBlobScene& S = Scene();
  if (!S.Ready) {
    State.SkipWithError("the blob could not be made");
    return;
  }
  S.Look.DynamicShadow = HalfStrength;
  ShadowMode = HalfStrength ? 3 : 0;
  const double Before = CopySeconds(20000);
  int64_t I = 0;
  const auto Start = TClock::now();
  for (auto _ : State) {
    S.Look.DrawBlobShadow(FootOf(I++));
    benchmark::ClobberMemory();
  }
  const double Each = std::chrono::duration<double>(TClock::now() - Start).count() / double(State.iterations());
  const double Copy = (Before + CopySeconds(20000)) / 2;
  State.counters["us_per_blob"] = Each * 1e6;
  State.counters["copy_us"] = Copy * 1e6;
  State.counters["vs_copy"] = Each / Copy;
  ShadowMode = 0;
}

void BlobShadow(benchmark::State& State) { RunBlob(State, false); }
BENCHMARK(BlobShadow);

void BlobShadowHalfStrength(benchmark::State& State) { RunBlob(State, true); }
BENCHMARK(BlobShadowHalfStrength);

}  // namespace
