// A crowd: 100 of the game's layered characters (the knight in its default equipment) walking
// about the demo scene's walled yard, each with two running effects and a wandering AI that picks
// a new point whenever its character stands ready.
//
// The first benchmark times the characters' own frame steps (AI, effects, regeneration, state
// step), once per frame as the view would call them, with the view's frame run between
// measurements. The second runs the whole game frame for a long while (6,000 frames, over three
// minutes of play) and reports the view's frame (paths, movement with contact tests, drawing) at
// its start and at its end, so that a cost growing with the crowd's jams shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <vector>

#include "base/Random.h"
#include "bench/KnightArt.h"
#include "mapengine/view/AniView.h"
#include "mapengine/characterart/CharacterResourceComposites.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "platform/Input.h"
#include "platform/SysInfo.h"
#include "platform/display/HeadlessBackend.h"
#include "tools/writers/MapWriter.h"

namespace {

using TClock = std::chrono::steady_clock;

// Picks a new point of its area whenever its character stands ready, as an idle AI does.
class TWanderAI : public TAI {
 public:
  explicit TWanderAI(TRect AArea) : Area(AArea) {}
  void Execute() override {
    TAI::Execute();
    if (Character->State == TCharacterState::Ready)
      Character->WalkTo(Area.Left + Random(Area.Width()), Area.Top + Random(Area.Height()), 64);
  }
  TRect Area;
};

// The view's own call of the frame step can be left out, so that a benchmark times it apart.
class TCrowdCharacter : public TCharacter {
 public:
  using TCharacter::TCharacter;
  static inline bool ViewSteps = false;
  bool Timed = false;
  void DoFrame() override {
    if (ViewSteps || Timed) TCharacter::DoFrame();
  }
};

std::unique_ptr<TResource> Look(const std::vector<std::pair<const char*, int>>& Scripts) {
  auto R = std::make_unique<TResource>();
  for (const auto& [Name, Frames] : Scripts) {
    auto* S = new TScript;
    for (int F = 1; F <= Frames; ++F) S->AddFrame(uint16_t(F));
    S->Mode = smLoop;
    S->FrameMultiplier = 2;
    R->AddScript(Name, S);
  }
  return R;
}

struct TCrowd {
  std::unique_ptr<TViewStage> Stage;
  std::unique_ptr<TMapWriter> Writer;
  std::unique_ptr<TKnightArt> Art;
  std::unique_ptr<TResource> Glow;
  std::vector<TCrowdCharacter*> People;
  bool Ready = false;

  TCrowd() {
    ResetInputState();
    LayerComposites().Clear();
    Stage = std::make_unique<TViewStage>(
        ExeFolder() + "../game/", std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::make_unique<THeadlessBackend>()));
    if (!Stage->DriverReady) return;
    Writer = std::make_unique<TMapWriter>(*GameMap);
    const TSceneLayout Scene = BuildDemoScene(*Writer);
    Art = std::make_unique<TKnightArt>();
    if (!Art->Knight) return;
    Glow = Look({{"Default", 6}});
    SetRandomSeed(11);
    const TRect Area = Rect(Scene.Start.X - 380, Scene.Start.Y - 260, Scene.Start.X + 380, Scene.Start.Y + 260);
    for (int I = 0; I < 100; ++I) {
      auto C = std::make_unique<TCrowdCharacter>(Area.Left + Random(Area.Width()), Area.Top + Random(Area.Height()), 0, 1, true);
      C->SetResource(Art->Knight.get());
      for (size_t Slot = 0; Slot < Art->Worn.size() && Slot < C->Equipment.size(); ++Slot) C->Equipment[Slot] = Art->Worn[Slot];
      C->BaseHitPoints = 100;
      C->HitDrain = 40;  // regenerating
      C->SetAI(new TWanderAI(Area));
      for (int E = 0; E < 2; ++E) {
        auto* Effect = new TEffect;
        Effect->Resource = Glow.get();
        Effect->DoAction("Default", "");
        Effect->Duration = 1 << 30;
        C->AddEffect(Effect);
      }
      People.push_back(static_cast<TCrowdCharacter*>(Game->AddFigure(std::move(C))));
    }
    Game->CameraX = Scene.Start.X;
    Game->CameraY = Scene.Start.Y;
    Game->SetMap(GameMap);
    Game->RedrawPending = true;
    Ready = true;
  }
  ~TCrowd() {
    if (Game) Game->FreeResource();
    Glow.reset();
    Art.reset();
    Writer.reset();
    Stage.reset();
  }
  void Step() {
    for (TCrowdCharacter* C : People) {
      C->Timed = true;
      C->DoFrame();
      C->Timed = false;
    }
  }
  int PathRequests() const {
    int N = 0;
    for (const TCrowdCharacter* C : People) N += C->PathWanted;
    return N;
  }
  int Moving() const {
    int N = 0;
    for (const TCrowdCharacter* C : People) N += C->State == TCharacterState::Moving;
    return N;
  }
};

void CrowdOfHundredWalkingWithTwoEffects(benchmark::State& State) {
  TCrowd Crowd;
  if (!Crowd.Ready) {
    State.SkipWithError("no effects driver or art found beside the benchmark");
    return;
  }
  for (int I = 0; I < 30; ++I) {  // everyone on the move
    Game->DrawFrame();
    Crowd.Step();
  }
  for (auto _ : State) {
    State.PauseTiming();
    Game->DrawFrame();
    State.ResumeTiming();
    Crowd.Step();
  }
  State.counters["moving"] = Crowd.Moving();
}
BENCHMARK(CrowdOfHundredWalkingWithTwoEffects)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The heap's bytes in use (0 where the C library does not say), so that a list or a cache that
// grows with the run shows beside the times.
double HeapKb() {
#ifdef __GLIBC__
  return double(mallinfo2().uordblks) / 1024;
#else
  return 0;
#endif
}

// The view's frame over a long run: its time and the path requests it answered, averaged over the
// first and the last 600 frames, the slowest 600-frame stretch, and the heap in use after the
// first and the last stretch.
void CrowdOfHundredViewFrameLongRun(benchmark::State& State) {
  constexpr int Frames = 6000, Window = 600;
  for (auto _ : State) {
    TCrowd Crowd;
    if (!Crowd.Ready) {
      State.SkipWithError("no effects driver or art found beside the benchmark");
      return;
    }
    std::vector<double> WindowMs;
    std::vector<int> WindowRequests;
    std::vector<double> WindowHeap;
    double Ms = 0;
    int Requests = 0;
    for (int F = 1; F <= Frames; ++F) {
      Requests += Crowd.PathRequests();
      const auto Start = TClock::now();
      Game->DrawFrame();
      Ms += std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
      Crowd.Step();
      if (F % Window == 0) {
        WindowMs.push_back(Ms / Window);
        WindowRequests.push_back(Requests);
        WindowHeap.push_back(HeapKb());
        Ms = 0;
        Requests = 0;
      }
    }
    State.counters["first_ms"] = WindowMs.front();
    State.counters["last_ms"] = WindowMs.back();
    State.counters["worst_ms"] = *std::max_element(WindowMs.begin(), WindowMs.end());
    State.counters["first_paths"] = double(WindowRequests.front()) / Window;
    State.counters["last_paths"] = double(WindowRequests.back()) / Window;
    State.counters["moving"] = Crowd.Moving();
    State.counters["first_heap_kb"] = WindowHeap.front();
    State.counters["last_heap_kb"] = WindowHeap.back();
  }
}
BENCHMARK(CrowdOfHundredViewFrameLongRun)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
