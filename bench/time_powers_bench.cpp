// Stopping and slowing time on a busy map: 160 knights and 40 crates registered by GUID, and the
// sprite pool full of fire balls and frost balls (heads, trails and glows) cast by the spells with
// their own art. What is timed is one switch-on and one switch-off of Stop Time, and of Slow Time,
// by the hero: the walk over every registered object and every pooled projectile, both ways.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "base/Random.h"
#include "base/VRX.h"
#include "base/glimrax.h"
#include "base/globalDeclare.h"
#include "bench/KnightArt.h"
#include "bench/PlainField.h"
#include "mapengine/view/AniView.h"
#include "mapengine/EngineLists.h"
#include "objects/Character.h"
#include "objects/projectiles/SpriteManager.h"
#include "platform/Files.h"
#include "powers/PowerClasses.h"
#include "powers/SuperPowers.h"
#include "powers/spells/Spells.h"
#include "tools/writers/DemoSpells.h"

namespace {

std::string GameFolder() {
  // The running program's link loses its file name, then its folder: /w/bin/bench gives /w/game.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "game").string();
}

// Owns the whole scene and lends it to the engine's globals as plain pointers, so one must not
// outlive the other. The constructor sets Ready last; a caller has to test it before using Hero or
// the pool.
struct TBusyMap {
  std::string Folder;
  std::unique_ptr<TAniMap> Map;
  std::unique_ptr<TAniView> View;
  std::unique_ptr<TSpriteManager> Pool;
  std::unique_ptr<TKnightArt> Art;
  TStringList Registry;
  TCharacter* Hero = nullptr;
  int32_t Registered = 0, Projectiles = 0;
  bool Ready = false;

  TBusyMap() {
    GlimraxInit(GameFolder());
    // Leaves Ready false and Map, View, Pool and Art null. The destructor still runs after this
    // return, which is why it tests View.
    if (GlimraxDrivers.empty()) return;
    DriverPixelMode = VRXMode565;
    DriverHandle = GlimraxLoadDriver(GlimraxDrivers[0].Text, VRXMode565);
    Art = std::make_unique<TKnightArt>();
    WriteSpellFiles(ArtPath);
    LoadSpells();
    InitSuperPowers();
    MakePlainField(Map, View, 60, 120);
    Game = View.get();
    FigureInstances = &Registry;
    Pool = std::make_unique<TSpriteManager>(SpritePoolSize, View.get());
    SpriteManager = Pool.get();
    Hero = Spawn("player", 1200, 3400, "heroes", "watch");
    Player = Hero;
    std::vector<TCharacter*> Watch;
    // Rows of 16, 90 apart and 120 down: knight 37 is in column 5 of row 2, at (850, 1140).
    for (int I = 0; I < 160; ++I)
      Watch.push_back(Spawn("knight" + IntToStr(I), 400 + 90 * (I % 16), 900 + 120 * (I / 16), "watch", ""));
    for (int I = 0; I < 40; ++I) {
      auto Crate = std::make_unique<TSpriteObject>(500 + 50 * I, 2800, 0, 1, true);
      Crate->SetResource(Art->FireBall.get());
      // The name is kept in a local because Crate is moved away in the statement that registers
      // it.
      const std::string Guid = "crate" + IntToStr(I);
      Crate->GUID = Guid;
      Registry.AddObject(Guid, View->AddFigure(std::move(Crate)));
    }
    SetRandomSeed(38);
    // Casting ends when the pool is full or after 400 casts. Steps of 7 share no factor with 160,
    // so 160 casts in a row aim at 160 different knights; casts 2, 5, 8 and so on are frost balls.
    for (int I = 0; Live() < SpritePoolSize && I < 400; ++I) {
      TCharacter* Target = Watch[size_t(I * 7) % Watch.size()];
      Hero->TargetPointX = Target->X;
      Hero->TargetPointY = Target->Y;
      TSpell* Spell = I % 3 == 2 ? static_cast<TSpell*>(FrostBallSpell) : static_cast<TSpell*>(FireballSpell);
      Spell->Cast(Hero, Target);
    }
    // 160 knights, 40 crates and the hero make 201 entries, less one is 200.
    Registered = Registry.Count() - 1;  // the hero is never held
    Projectiles = Live();
    Ready = true;
  }
  // Powers and spells are released while the figures still exist, and the globals are cleared
  // before what they point to is freed. The view goes before the map it shows and before Art,
  // whose resources its figures were given as plain pointers.
  ~TBusyMap() {
    ClearSupperPowers();
    FreeSpells();
    FigureInstances = nullptr;
    SpriteManager = nullptr;
    Player = nullptr;
    Game = nullptr;
    if (View) {
      View->FreeResource();
      View->uncreateMap();
      View->CloseDX();
    }
    View.reset();
    Pool.reset();
    GameMap = nullptr;
    Map.reset();
    Art.reset();
    VRXShutDown();
  }
  // The view takes ownership of the character; the registry and the caller get only a plain
  // pointer, good until the view is freed.
  TCharacter* Spawn(const std::string& Guid, int32_t X, int32_t Y, const char* Alliance, const char* Enemies) {
    auto C = std::make_unique<TCharacter>(X, Y, 0, 1, true);
    C->SetResource(Art->Knight.get());
    C->BaseHitPoints = 100000;
    C->BasePowerPoints = 1000000;
    C->Alliance = Alliance;
    C->SetEnemies(Enemies);
    C->SetMovement(4);
    C->CalcStats();
    C->GUID = Guid;
    auto* Made = static_cast<TCharacter*>(View->AddFigure(std::move(C)));
    Registry.AddObject(Guid, Made);
    return Made;
  }
  int32_t Live() const {
    int32_t N = 0;
    for (TSpriteObject* S : Pool->Sprites) N += S->Enabled;
    return N;
  }
};

// Takes a function instead of a power so that the global is read after TBusyMap has run
// InitSuperPowers.
void Switching(benchmark::State& State, TPowers* (*Power)()) {
  TBusyMap Busy;
  if (!Busy.Ready) {
    State.SkipWithError("no effects driver");
    return;
  }
  for (auto _ : State) {
    // Both calls are in the timed loop, so a reported time is the sum of the two.
    Power()->Activate(Busy.Hero, false);
    Power()->DeActivate(Busy.Hero);
  }
  State.counters["registered"] = Busy.Registered;
  State.counters["projectiles"] = Busy.Projectiles;
}

void StopTimeOnAndOff(benchmark::State& State) {
  // Having no capture, the lambda converts to the plain function pointer Switching takes; the cast
  // makes its return type match.
  Switching(State, [] { return static_cast<TPowers*>(SuperTimeStop); });
}
BENCHMARK(StopTimeOnAndOff)->Unit(benchmark::kMicrosecond);

void SlowTimeOnAndOff(benchmark::State& State) {
  Switching(State, [] { return static_cast<TPowers*>(SuperTimeSlow); });
}
BENCHMARK(SlowTimeOnAndOff)->Unit(benchmark::kMicrosecond);

}  // namespace
