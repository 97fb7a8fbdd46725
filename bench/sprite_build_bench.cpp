// Building run-length frames through the effects driver, on the game's own art: the player's look
// flattened into one sprite (the art kit's humanoid in the knight's tunic, cloak and boots as its
// costume, accent and accessory, every image of the body drawn into the look's plane and built, as
// the game does when it writes the player's art), and one frame of it built again and again.
//
// Each is run with the driver's one call into a kept buffer of the most a frame can take, which a
// driver that honours the size of its buffer is given ("one_call:1"), and with the two calls every
// driver of the family is given: the size asked with a nil buffer, then the frame written into a
// buffer of that size ("one_call:0"). "copies": the time of the whole look (or of one frame built)
// over a plain copy of an 800 x 600 frame's bytes, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "base/RLESprite.h"
#include "base/VRX.h"
#include "bench/FrameCopy.h"
#include "bench/KnightArt.h"
#include "mapengine/characterart/CharacterResource.h"
#include "objects/character/Item.h"
#include "platform/SysInfo.h"
#include "platform/display/HeadlessBackend.h"
#include "tools/writers/MapWriter.h"

namespace {

struct TLookScene {
  std::unique_ptr<TViewStage> Stage;
  std::unique_ptr<TKnightArt> Art;
  TCharacterResource* Look = nullptr;
  bool Ready = false;

  TLookScene() {
    Stage = std::make_unique<TViewStage>(
        ExeFolder() + "../game/", std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::make_unique<THeadlessBackend>()));
    if (!Stage->DriverReady) return;
    Art = std::make_unique<TKnightArt>();
    Look = dynamic_cast<TCharacterResource*>(Art->Knight.get());
    if (!Look || !Look->NakedLayer) return;
    // The knight's tunic, cloak and boots worn as the player's costume, accent and accessory.
    auto LayerIn = [&](int32_t Slot) {
      TItem* Item = size_t(Slot) < Art->Worn.size() ? Art->Worn[size_t(Slot)] : nullptr;
      return Item && Item->Resource ? Item->Resource->AsLayer() : nullptr;
    };
    for (int32_t Slot = 0; Slot < EquipmentSlotCount; ++Slot) {
      const std::string& Name = Look->LayerNames[size_t(Slot)];
      if (Name == "tunic") Look->CostumeLayer = LayerIn(Slot);
      if (Name == "cloak") Look->AccentLayer = LayerIn(Slot);
      if (Name == "boots") Look->AccessoryLayer = LayerIn(Slot);
    }
    Ready = Look->CostumeLayer && Look->AccentLayer && Look->AccessoryLayer;
  }
  ~TLookScene() {
    if (Look) Look->CostumeLayer = Look->AccentLayer = Look->AccessoryLayer = nullptr;
    Art.reset();
    Stage.reset();
  }
};

TLookScene& Scene() {
  static TLookScene S;
  return S;
}

// The selected driver as it said it was at identification, or as a driver that said nothing.
class TDriverKind {
 public:
  explicit TDriverKind(bool OneCall) : Entry(GlimraxDrivers[DriverHandle & 0xFFFF]), Said(Entry.Capabilities) {
    if (!OneCall) Entry.Capabilities &= ~VRXHonoursBuildBound;
  }
  ~TDriverKind() { Entry.Capabilities = Said; }

 private:
  TGlimraxDriver& Entry;
  const uint32_t Said;
};

void Report(benchmark::State& State, double Copy, double EachNs, int64_t Frames) {
  State.counters["copies"] = EachNs / Copy;
  State.counters["us_per_frame_built"] = EachNs / 1e3 / double(std::max<int64_t>(Frames, 1));
}

// The whole look: every image of the body drawn and built, as the player's art file is written.
void FlattenPlayerLook(benchmark::State& State) {
  TLookScene& S = Scene();
  if (!S.Ready || !GlimraxHonoursBuildBound(DriverHandle)) {
    State.SkipWithError("no effects driver that honours the bound, or no knight art");
    return;
  }
  const TDriverKind Kind(State.range(0) == 1);
  const double Copy = framecopy::PlainCopyNs();
  int64_t Frames = 0;
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) {
    std::unique_ptr<TRLESprite> Sprite = BuildLayeredSprite(S.Look, nullptr);
    Frames = Sprite->FrameCount;
    benchmark::DoNotOptimize(Sprite->DataBlock());
  }
  const double Each = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - Start).count() /
                      double(State.iterations());
  Report(State, Copy, Each, Frames);
  State.counters["frames"] = double(Frames);
}

// One image of the look, drawn once into its plane and built into a frame again and again.
void BuildOneFrameOfTheLook(benchmark::State& State) {
  TLookScene& S = Scene();
  if (!S.Ready || !GlimraxHonoursBuildBound(DriverHandle)) {
    State.SkipWithError("no effects driver that honours the bound, or no knight art");
    return;
  }
  std::unique_ptr<TRLESprite> Look = BuildLayeredSprite(S.Look, nullptr);  // makes the look's plane
  TBitPlane& Plane = *S.Look->Plane;
  Plane.Clear();
  for (TLayerResource* Layer : {S.Look->AccentLayer, S.Look->NakedLayer, S.Look->CostumeLayer,
                                S.Look->AccessoryLayer, S.Look->HeadLayer})
    if (TRLESprite* Image = Layer ? Layer->LoadedImage() : nullptr) Image->Draw(0, 0, 0, Plane.Desc);
  const TDriverKind Kind(State.range(0) == 1);
  const double Copy = framecopy::PlainCopyNs();
  TRLESprite Frame;
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) {
    Frame.LoadFromBitPlane(Plane);
    benchmark::DoNotOptimize(Frame.DataBlock());
  }
  const double Each = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - Start).count() /
                      double(State.iterations());
  Report(State, Copy, Each, 1);
  State.counters["plane_pixels"] = double(Plane.Desc.Width) * Plane.Desc.Height;
  State.counters["frame_bytes"] = double(Frame.DataSize);
}

}  // namespace

BENCHMARK(framecopy::PlainFrameCopy)->Unit(benchmark::kMicrosecond);
// Arg 1: one call; 0: two calls.
BENCHMARK(FlattenPlayerLook)->ArgName("one_call")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildOneFrameOfTheLook)->ArgName("one_call")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
