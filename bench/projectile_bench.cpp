// One frame of 400 fire balls in flight, as the fire ball power launches them: fire damage 30 to
// 60, splash 32, turn rate 1 steering after a target, a glow (100, 50, 25) and a trail of two
// glowing elements (50, 25, 12) each, taken from the sprite pool, all in the art kit's fire ball. The view moves and draws them
// between measurements; what is timed is the projectiles' own part of the frame: the steering,
// lifetime and trail step of each, and the glow tracking after its move.
//
// The second benchmark times the whole view frame with them (movement with its contact tests,
// drawing, and the projectiles' steps), for comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "base/Random.h"
#include "bench/KnightArt.h"
#include "bench/PlainField.h"
#include "mapengine/view/AniView.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/projectiles/Projectile.h"
#include "objects/projectiles/SpriteManager.h"
#include "tests/support/CharacterFigure.h"

namespace {

constexpr int32_t Balls = 400, TrailLength = 2;

// The view's own call of the frame step is left out when only the projectiles' steps are timed.
class TBenchBall : public TProjectile {
 public:
  using TProjectile::TProjectile;
  static inline bool ViewSteps = true;
  bool Timed = false;
  void DoFrame() override {
    if (ViewSteps || Timed) TProjectile::DoFrame();
  }
};

struct TVolley {
  std::unique_ptr<TAniMap> Map;
  std::unique_ptr<TAniView> View;
  std::unique_ptr<TSpriteManager> Pool;
  std::unique_ptr<TKnightArt> Art;
  TResource* Flame = nullptr;
  bool Ready = false;
  std::vector<TBenchBall*> Heads;
  TCharacter* Caster = nullptr;

  TVolley() {
    MakePlainField(Map, View, 60, 120);
    if (!StartEffectsDriver()) return;
    Art = std::make_unique<TKnightArt>();
    Flame = Art->FireBall.get();
    if (!Flame) return;
    Pool = std::make_unique<TSpriteManager>(Balls * (2 + 2 * TrailLength), View.get());
    SpriteManager = Pool.get();
    // The caster and the watchmen the balls chase (the caster's friends: they fly on through).
    Caster = Spawn(1900, 3800);
    std::vector<TCharacter*> Chased;
    for (int I = 0; I < 8; ++I) Chased.push_back(Spawn(600 + 200 * I, 1000 + 150 * (I % 3)));
    SetRandomSeed(21);
    for (int I = 0; I < Balls; ++I) {
      const int32_t X = 300 + Random(1800), Y = 400 + Random(2800);
      TBenchBall* Head = Ball(X, Y);
      Head->MinDamage = 30;
      Head->MaxDamage = 60;
      Head->Knock = 2;
      Head->SplashRadius = 32;
      Head->TurnRate = 1;
      Head->TargetHitChance = Head->HitChance = 1;
      Head->Glow = Glow(X, Y, 100, 50, 25);
      TProjectile* Tail = Head;
      for (int T = 0; T < TrailLength; ++T) {
        TBenchBall* E = Ball(X, Y);
        E->IsTrail = true;
        E->Glow = Glow(X, Y, 50, 25, 12);
        Tail->NextTrail = E;
        Tail = E;
      }
      Head->Launch(Caster, Chased[size_t(I) % Chased.size()], X + 100, Y);
      Heads.push_back(Head);
    }
    View->CameraX = 1200;
    View->CameraY = 1800;
    View->SetMap(Map.get());
    View->RedrawPending = true;
    Ready = true;
  }
  ~TVolley() {
    View->FreeResource();
    SpriteManager = nullptr;
    Pool.reset();
    Art.reset();
    VRXShutDown();
    View->uncreateMap();
    View->CloseDX();
    View.reset();
    GameMap = nullptr;
    Map.reset();
  }
  TCharacter* Spawn(int32_t X, int32_t Y) {
    auto C = NewFigure(X, Y, WalkerFigure);
    C->BaseHitPoints = 100;
    C->Alliance = "mages";
    C->CalcStats();
    return static_cast<TCharacter*>(View->AddFigure(std::move(C)));
  }
  TBenchBall* Ball(int32_t X, int32_t Y) {
    auto* B = Pool->New<TBenchBall>(Flame, X, Y, 40, 1);
    B->ImageWidth = B->ImageHeight = 32;
    B->OffsetX = B->OffsetY = 16;
    B->CollisionRadius = 8;
    B->Speed = 6;
    B->Flying = true;
    return B;
  }
  TGlow* Glow(int32_t X, int32_t Y, int32_t C1, int32_t C2, int32_t C3) {
    auto* G = Pool->New<TGlow>(nullptr, X, Y, 0, 0);
    G->ColorAmount1 = C1;
    G->ColorAmount2 = C2;
    G->ColorAmount3 = C3;
    return G;
  }
  void Step() {
    for (TBenchBall* Head : Heads) {
      Head->Timed = true;
      Head->DoFrame();
      Head->MoveEvent(Head);
      Head->Timed = false;
      for (TProjectile* E = Head->NextTrail; E; E = E->NextTrail) {
        auto* B = static_cast<TBenchBall*>(E);
        B->Timed = true;
        B->DoFrame();
        B->MoveEvent(B);
        B->Timed = false;
      }
    }
  }
  int Live() const {
    int N = 0;
    for (TBenchBall* Head : Heads) N += Head->Enabled;
    return N;
  }
};

void FourHundredFireBallsProjectileSteps(benchmark::State& State) {
  TBenchBall::ViewSteps = false;
  TVolley Volley;
  if (!Volley.Ready) {
    State.SkipWithError("no effects driver or art found beside the benchmark");
    return;
  }
  for (int I = 0; I < 10; ++I) {
    Volley.View->DrawFrame();
    Volley.Step();
  }
  for (auto _ : State) {
    State.PauseTiming();
    Volley.View->DrawFrame();
    State.ResumeTiming();
    Volley.Step();
  }
  State.counters["live"] = Volley.Live();
  TBenchBall::ViewSteps = true;
}
BENCHMARK(FourHundredFireBallsProjectileSteps)->Unit(benchmark::kMicrosecond);

void FourHundredFireBallsWholeViewFrame(benchmark::State& State) {
  TVolley Volley;
  if (!Volley.Ready) {
    State.SkipWithError("no effects driver or art found beside the benchmark");
    return;
  }
  for (int I = 0; I < 10; ++I) Volley.View->DrawFrame();
  for (auto _ : State) Volley.View->DrawFrame();
  State.counters["live"] = Volley.Live();
}
BENCHMARK(FourHundredFireBallsWholeViewFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
