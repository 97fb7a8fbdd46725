// The view: one whole frame of the lit demo scene at 800 x 600 with 100 figures on their way
// (paths, movement with contact tests, animation, lighting, drawing through the effects driver,
// the map buffer scroll and the flip), reported beside a plain copy of the frame's bytes. The
// figures are the game's own layered characters (the art kit's humanoid in the knight's default
// equipment, sun and light silhouettes on, lit by the scene's lamps and flickering torch), and for
// comparison the plain one-sprite walkers. A third run gives every character one visual effect of
// its own (a halo, a death pulse, a flaming body or a looping aura, in turn), drawn with the demo's
// effect art. Another gives the characters ten different sets of the knight's equipment, so that
// ten looks' composites are made as they turn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "base/Random.h"
#include "base/globalDeclare.h"
#include "bench/KnightArt.h"
#include "mapengine/view/AniView.h"
#include "mapengine/characterart/CharacterResourceComposites.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/character/Item.h"
#include "platform/Input.h"
#include "platform/SysInfo.h"
#include "platform/display/HeadlessBackend.h"
#include "powers/effects/Effects.h"
#include "powers/effects/MotionEffects.h"
#include "powers/effects/VisualEffects.h"
#include "tools/writers/DemoEffects.h"
#include "tools/writers/MapWriter.h"
#include "bench/FrameCopy.h"

namespace {

using framecopy::PlainCopyNs;
using framecopy::PlainFrameCopy;


// Walks to a random point near where it is whenever it has arrived.
class TRestlessWalker : public TWalkerFigure {
 public:
  TRestlessWalker(TResource* R, int32_t X, int32_t Y, TRect AArea) : TWalkerFigure(R, X, Y), Area(AArea) {
    OnCollideFigure = [](TAniFigure*, TAniFigure*, bool&) {};  // contacts are tested, nobody stops
    UseLighting = true;
  }
  void DoFrame() override {
    if (Moving || PathWanted) return;
    WalkTo(Area.Left + Random(Area.Width()), Area.Top + Random(Area.Height()), nullptr, 32);
  }

 private:
  TRect Area;
};

// A character of the game in the knight's look that walks to a random point near where it is
// whenever it stands ready again, by its own walk order (its pace, its walk action, its collisions).
class TRestlessCharacter : public TCharacter {
 public:
  TRestlessCharacter(TResource* R, int32_t X, int32_t Y, TRect AArea, const std::vector<TItem*>& Worn)
      : TCharacter(X, Y, 0, 1, true), Area(AArea) {
    SetResource(R);
    for (size_t Slot = 0; Slot < Worn.size() && Slot < Equipment.size(); ++Slot) Equipment[Slot] = Worn[Slot];
  }
  void DoFrame() override {
    TCharacter::DoFrame();
    if (State == TCharacterState::Ready && !PathWanted)
      WalkTo(Area.Left + Random(Area.Width()), Area.Top + Random(Area.Height()), 32);
  }

 private:
  TRect Area;
};

enum class TCast { Walkers, Characters, TenLooks, CharactersWithEffects };

// The effects the crowd wears, one each in turn; their looks live as long as the scene.
struct TCrowdEffects {
  std::unique_ptr<TResource> Flame = OpenResource("engine\\fx\\MaleFlameBody.pox");
  std::unique_ptr<TResource> Aura = OpenResource("engine\\fx\\knockout.pox");
  std::unique_ptr<TItem> Stone = std::make_unique<TItem>(0, 0, 0, 1, false);
  TCrowdEffects() {
    Stone->ItemName = "EarthStone";
    for (TResource* Look : {Flame.get(), Aura.get()})
      if (Look) Look->BlendAmount = 50;
  }
  void Give(TCharacter& C, int32_t Which) {
    switch (Which % 4) {
      case 0:
        C.HaloCount = 1;
        C.AddEffect(new THaloEffect);
        break;
      case 1:
        C.Inventory.Add(Stone.get());
        C.AddEffect(new TDeathPulse);
        break;
      case 2: C.AddEffect(NewFlameBodyEffect(Flame.get())); break;
      default: C.AddEffect(NewRepeatEffect(Aura.get())); break;
    }
  }
};

struct TBenchScene {
  std::unique_ptr<TViewStage> Stage;
  std::unique_ptr<TMapWriter> Writer;
  std::unique_ptr<TKnightArt> Art;
  std::unique_ptr<TResource> Look;
  std::unique_ptr<TCrowdEffects> Effects;
  bool Ready = false;

  explicit TBenchScene(TCast Cast, int Crowd = 100) {
    ResetInputState();
    LayerComposites().Clear();  // each run starts with nothing kept
    Stage = std::make_unique<TViewStage>(
        ExeFolder() + "../game/", std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::make_unique<THeadlessBackend>()));
    if (!Stage->DriverReady) return;
    Writer = std::make_unique<TMapWriter>(*GameMap);
    const TSceneLayout Scene = BuildDemoScene(*Writer);
    TResource* Resource = nullptr;
    std::vector<std::vector<TItem*>> Looks;
    if (Cast != TCast::Walkers) {
      Art = std::make_unique<TKnightArt>();
      Looks = Art->Looks(Cast == TCast::TenLooks ? 10 : 1);
      Resource = Art->Knight.get();
      PlotShadows = true;
      ShadowMode = 0;  // the sun's silhouette besides the lights'
    } else {
      Look = MakeWalkerResource(RGB(60, 90, 170), RGB(90, 60, 30));
      Resource = Look.get();
    }
    if (!Resource) return;
    if (Cast == TCast::CharactersWithEffects) Effects = std::make_unique<TCrowdEffects>();
    SetRandomSeed(7);
    int32_t Made = 0;
    auto Add = [&](int32_t X, int32_t Y, TRect Area) -> TAniFigure* {
      if (Cast == TCast::Walkers) return Game->AddFigure(std::make_unique<TRestlessWalker>(Resource, X, Y, Area));
      auto C = std::make_unique<TRestlessCharacter>(Resource, X, Y, Area, Looks[size_t(Made) % Looks.size()]);
      if (Effects) Effects->Give(*C, Made);
      ++Made;
      return Game->AddFigure(std::move(C));
    };
    // The key figure paces the yard, so the map buffer scrolls; the others stay around it.
    const TRect Yard = Rect(Scene.Start.X - 700, Scene.Start.Y - 100, Scene.Start.X + 500, Scene.Start.Y + 300);
    TAniFigure* Key = Add(Scene.Start.X, Scene.Start.Y, Yard);
    const TRect Near = Rect(Scene.Start.X - 380, Scene.Start.Y - 260, Scene.Start.X + 380, Scene.Start.Y + 260);
    for (int i = 1; i < Crowd; ++i) Add(Near.Left + Random(Near.Width()), Near.Top + Random(Near.Height()), Near);
    Game->KeyFigure = Key;
    Game->CameraX = Key->X;
    Game->CameraY = Key->Y;
    GameSeam = CharacterGameSeam();
    CameraFollows = true;
    Game->SetMap(GameMap);
    Game->RedrawPending = true;
    for (int i = 0; i < 30; ++i) Game->DrawFrame();  // everyone on the move
    Ready = true;
  }
  ~TBenchScene() {
    Game->FreeResource();
    Effects.reset();
    FreeEffects();
    PlotShadows = false;
    Look.reset();
    Art.reset();
    Writer.reset();
    Stage.reset();
  }
};

BENCHMARK(PlainFrameCopy)->Unit(benchmark::kMicrosecond);

// "copies": how many plain copies of the frame's bytes one frame costs; "made_timed": the
// composites made in the timed frames. Cold: every composite is let go before each frame (not
// timed), so that each frame makes every body, silhouette and sun shadow it draws afresh.
void RunFrames(benchmark::State& State, TCast Cast, int Crowd = 100, bool Cold = false) {
  TBenchScene Scene(Cast, Crowd);
  if (!Scene.Ready) {
    State.SkipWithError("no effects driver found beside the benchmark");
    return;
  }
  const double Copy = PlainCopyNs();
  const size_t KeptBefore = LayerComposites().Count();
  int64_t Frames = 0;
  double Made = 0, TimedNs = 0;
  auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) {
    if (Cold) {
      LayerComposites().Clear();
      Start = std::chrono::steady_clock::now();
    }
    Game->DrawFrame();
    ++Frames;
    if (Cold) {
      TimedNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - Start).count();
      Made += double(LayerComposites().Count());
    }
  }
  if (!Cold) TimedNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - Start).count();
  const double FrameNs = TimedNs / double(std::max<int64_t>(Frames, 1));
  State.counters["copies"] = FrameNs / Copy;
  State.counters["ms_per_frame"] = FrameNs / 1e6;
  // What the characters' kept bodies, silhouettes and sun shadows hold after the run.
  State.counters["composites"] = double(LayerComposites().Count());
  State.counters["composite_mb"] = double(LayerComposites().Bytes()) / double(1 << 20);
  // Those made during the timed frames (nothing is let go below the budget), as the figures turned.
  State.counters["made_timed"] = double(LayerComposites().Count()) - double(KeptBefore);
  if (Cold) State.counters["made_per_frame"] = Made / double(std::max<int64_t>(Frames, 1));
}

void WholeFrame100Characters(benchmark::State& State) { RunFrames(State, TCast::Characters); }
BENCHMARK(WholeFrame100Characters)->Unit(benchmark::kMillisecond);

// The same crowd with one visual effect on each character, beside the frame without effects.
void WholeFrame100CharactersWithEffects(benchmark::State& State) { RunFrames(State, TCast::CharactersWithEffects); }
BENCHMARK(WholeFrame100CharactersWithEffects)->Unit(benchmark::kMillisecond);

// The same with ten different sets of the knight's equipment worn in turn, so that ten looks'
// composites are made as the figures turn.
void WholeFrame100CharactersTenLooks(benchmark::State& State) { RunFrames(State, TCast::TenLooks); }
BENCHMARK(WholeFrame100CharactersTenLooks)->Unit(benchmark::kMillisecond);

// The same ten looks with every composite let go before each frame: each frame makes all it draws.
void WholeFrame100CharactersTenLooksCold(benchmark::State& State) { RunFrames(State, TCast::TenLooks, 100, true); }
BENCHMARK(WholeFrame100CharactersTenLooksCold)->Unit(benchmark::kMillisecond);

// Four times the crowd on the same yard.
void WholeFrame400Characters(benchmark::State& State) { RunFrames(State, TCast::Characters, 400); }
BENCHMARK(WholeFrame400Characters)->Unit(benchmark::kMillisecond);

void WholeFrame100Walkers(benchmark::State& State) { RunFrames(State, TCast::Walkers); }
BENCHMARK(WholeFrame100Walkers)->Unit(benchmark::kMillisecond);

}  // namespace
