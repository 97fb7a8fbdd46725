// One frame of a crowd: 100 characters walking about a small map, each with two running effects
// and a wandering AI. The view draws and moves them between measurements; what is timed is the
// characters' own frame steps (AI, effects, regeneration, state step), once per frame as the view
// would call them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "base/Random.h"
#include "bench/PlainField.h"
#include "mapengine/AniView.h"
#include "mapengine/Resource.h"
#include "objects/Character.h"

namespace {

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

// The view's own call of the frame step is left out, so the benchmark times each step once.
class TCrowdCharacter : public TCharacter {
 public:
  using TCharacter::TCharacter;
  bool Timed = false;
  void DoFrame() override {
    if (Timed) TCharacter::DoFrame();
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
  std::unique_ptr<TAniMap> Map;
  std::unique_ptr<TAniView> View;
  std::unique_ptr<TResource> Walker, Glow;
  std::vector<TCrowdCharacter*> People;

  TCrowd() {
    MakePlainField(Map, View, 40, 60);
    Walker = Look({{"Stand", 1}, {"Walk", 8}, {"WalkSE", 8}, {"WalkSW", 8}, {"WalkNE", 8}, {"WalkNW", 8}});
    Walker->Speed = 4;
    Glow = Look({{"Default", 6}});
    SetRandomSeed(11);
    const TRect Area = Rect(200, 200, 1000, 800);
    for (int I = 0; I < 100; ++I) {
      auto C = std::make_unique<TCrowdCharacter>(Area.Left + Random(Area.Width()), Area.Top + Random(Area.Height()), 0, 1, true);
      C->SetResource(Walker.get());
      C->ImageWidth = 32;
      C->ImageHeight = 48;
      C->OffsetX = 16;
      C->OffsetY = 47;
      C->CollisionRadius = 8;
      C->CollisionRect = Rect(0, 0, 32, 48);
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
      People.push_back(static_cast<TCrowdCharacter*>(View->AddFigure(std::move(C))));
    }
    View->CameraX = 600;
    View->CameraY = 500;
    View->SetMap(Map.get());
    View->RedrawPending = true;
  }
  ~TCrowd() {
    View->FreeResource();
    View->uncreateMap();
    View->CloseDX();
    View.reset();
    GameMap = nullptr;
    Map.reset();
  }
  void Step() {
    for (TCrowdCharacter* C : People) {
      C->Timed = true;
      C->DoFrame();
      C->Timed = false;
    }
  }
};

void CrowdOfHundredWalkingWithTwoEffects(benchmark::State& State) {
  TCrowd Crowd;
  for (int I = 0; I < 30; ++I) {  // everyone on the move
    Crowd.View->DrawFrame();
    Crowd.Step();
  }
  for (auto _ : State) {
    State.PauseTiming();
    Crowd.View->DrawFrame();
    State.ResumeTiming();
    Crowd.Step();
  }
  int Moving = 0;
  for (TCrowdCharacter* C : Crowd.People) Moving += C->State == TCharacterState::Moving;
  State.counters["moving"] = Moving;
}
BENCHMARK(CrowdOfHundredWalkingWithTwoEffects)->Unit(benchmark::kMicrosecond);

}  // namespace
