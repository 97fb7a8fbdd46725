// A full pool of spell projectiles: casters throw fire balls and frost balls (heads, trails and
// glows) at watchmen until the 400 sprites of the pool are all live, as the spells launch them with
// the demo's art. What is timed is the spell projectiles' own part of a frame: the steering,
// lifetime and trail step of each, and its glow following it. The second benchmark times the whole
// view frame with them (movement with its contact tests, drawing, and the steps), for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "base/Random.h"
#include "base/VRX.h"
#include "base/glimrax.h"
#include "base/globalDeclare.h"
#include "bench/PlainField.h"
#include "mapengine/view/AniView.h"
#include "objects/Character.h"
#include "objects/projectiles/SpriteManager.h"
#include "platform/Files.h"
#include "powers/spells/Spells.h"
#include "tests/support/CharacterFigure.h"
#include "tools/writers/DemoSpells.h"

namespace {

std::string GameFolder() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "game").string();
}

struct TSpellVolley {
  std::string Folder;
  std::unique_ptr<TAniMap> Map;
  std::unique_ptr<TAniView> View;
  std::unique_ptr<TSpriteManager> Pool;
  std::vector<TProjectile*> Sprites;  // every live projectile of the pool
  bool Ready = false;

  TSpellVolley() {
    GlimraxInit(GameFolder());
    if (GlimraxDrivers.empty()) return;
    DriverPixelMode = VRXMode565;
    DriverHandle = GlimraxLoadDriver(GlimraxDrivers[0].Text, VRXMode565);
    Folder = CreateUniqueFolder("/tmp", "zarn-spells");
    if (Folder.empty()) return;
    WriteSpellFiles(Folder);
    ArtPath = Folder + "/";
    LoadSpells();
    MakePlainField(Map, View, 60, 120);
    Pool = std::make_unique<TSpriteManager>(SpritePoolSize, View.get());
    SpriteManager = Pool.get();
    // Casters along the bottom, their enemies scattered over the field (the balls home on them).
    std::vector<TCharacter*> Casters, Watch;
    for (int I = 0; I < 8; ++I) Casters.push_back(Spawn(600 + 150 * I, 3400, "mages", "watch"));
    for (int I = 0; I < 8; ++I) Watch.push_back(Spawn(500 + 220 * I, 900 + 120 * (I % 3), "watch", ""));
    SetRandomSeed(35);
    for (int I = 0; Live() < SpritePoolSize && I < 200; ++I) {
      TCharacter* Caster = Casters[size_t(I) % Casters.size()];
      TCharacter* Target = Watch[size_t(I * 3) % Watch.size()];
      Caster->TargetPointX = Target->X;
      Caster->TargetPointY = Target->Y;
      TSpell* Spell = I % 3 == 2 ? static_cast<TSpell*>(FrostBallSpell) : static_cast<TSpell*>(FireballSpell);
      Spell->Cast(Caster, Target);
    }
    for (TSpriteObject* S : Pool->Sprites)
      if (S->Enabled)
        if (auto* P = dynamic_cast<TProjectile*>(S)) Sprites.push_back(P);
    View->CameraX = 1200;
    View->CameraY = 2400;
    View->SetMap(Map.get());
    View->RedrawPending = true;
    Ready = true;
  }
  ~TSpellVolley() {
    FreeSpells();
    if (View) {
      View->FreeResource();
      View->uncreateMap();
      View->CloseDX();
    }
    SpriteManager = nullptr;
    View.reset();
    GameMap = nullptr;
    Map.reset();
    ArtPath.clear();
    VRXShutDown();
    if (!Folder.empty()) DeleteTree(Folder, "/tmp");
  }
  TCharacter* Spawn(int32_t X, int32_t Y, const char* Alliance, const char* Enemies) {
    auto C = NewFigure(X, Y, CasterFigure);
    C->BaseHitPoints = 100000;
    C->Alliance = Alliance;
    C->SetEnemies(Enemies);
    C->CalcStats();
    return static_cast<TCharacter*>(View->AddFigure(std::move(C)));
  }
  int32_t Live() const {
    int32_t N = 0;
    for (TSpriteObject* S : Pool->Sprites) N += S->Enabled;
    return N;
  }
  // The spell projectiles' part of a frame, as the view's figure pass runs it for each.
  void Step() {
    for (TProjectile* P : Sprites) {
      P->DoFrame();
      P->FireNotify(P->OnMove);
    }
  }
};

void FourHundredSpellProjectilesSteps(benchmark::State& State) {
  TSpellVolley Volley;
  if (!Volley.Ready) {
    State.SkipWithError("no effects driver");
    return;
  }
  const int32_t Made = Volley.Live();
  for (auto _ : State) {
    State.PauseTiming();  // the balls fly on for good: none runs out of time while measured
    for (TProjectile* P : Volley.Sprites)
      if (!P->IsTrail) P->Lifetime = 90;
    State.ResumeTiming();
    Volley.Step();
  }
  State.counters["live"] = Made;
  State.counters["heads"] = double(std::count_if(Volley.Sprites.begin(), Volley.Sprites.end(), [](TProjectile* P) {
    return !P->IsTrail && !dynamic_cast<TGlow*>(P);
  }));
}
BENCHMARK(FourHundredSpellProjectilesSteps)->Unit(benchmark::kMicrosecond);

void FourHundredSpellProjectilesWholeViewFrame(benchmark::State& State) {
  TSpellVolley Volley;
  if (!Volley.Ready) {
    State.SkipWithError("no effects driver");
    return;
  }
  const int32_t Made = Volley.Live();
  for (int I = 0; I < 3; ++I) Volley.View->DrawFrame();
  for (auto _ : State) Volley.View->DrawFrame();
  State.counters["live at start"] = Made;
}
BENCHMARK(FourHundredSpellProjectilesWholeViewFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
