// Game objects: configuring a map's characters from their property lines (what the map reader and
// a restored save do for every object), writing their save lines, and recalculating stats.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/Character.h"
#include "objects/Titles.h"

namespace {

// The lines a town guard of the demo maps carries: stats, scripts, AI names, alliances, titles.
TStringList& GuardLines() {
  static TStringList Lines;
  if (Lines.Count() == 0) {
    for (const char* L :
         {"guid=Guard01", "groupname=gateguards", "position=1200,840,0", "facing=sw", "charactername=Brask",
          "hitpoints=150", "hitpointrecovery=90", "hit=85", "dodge=30", "mindamage=2", "maxdamage=9",
          "attackspeed=4", "detection=400", "alliance=watch", "myenemies=gang,thugs", "myfriends=merchants",
          "idleai=scriptai", "combatai=basicfight", "partyai=companion", "aimode=idle",
          "idlescript=walk path1", "ondie=setflag guarddead", "onattacked=say Halt!", "deathsounds=none",
          "titles=veteran,brawler", "flags=watchman", "localv_shift=night", "equipment.weapon=club"})
      Lines.Add(L);
  }
  return Lines;
}

void LoadCharacterProperties(benchmark::State& State) {
  TCharacter C(0, 0, 0, 1, true);
  for (auto _ : State) {
    C.LoadProperties(GuardLines());
    benchmark::DoNotOptimize(C.BaseHitPoints);
  }
  State.SetItemsProcessed(State.iterations() * GuardLines().Count());
}
BENCHMARK(LoadCharacterProperties)->Unit(benchmark::kMicrosecond);

void SaveCharacterLines(benchmark::State& State) {
  TCharacter C(0, 0, 0, 1, true);
  C.LoadProperties(GuardLines());
  for (auto _ : State) {
    TStringList Lines;
    C.SaveProperties(Lines);
    benchmark::DoNotOptimize(Lines.Count());
  }
}
BENCHMARK(SaveCharacterLines)->Unit(benchmark::kMicrosecond);

// A map's thousand characters made and configured, as a map load does.
void ConfigureThousandCharacters(benchmark::State& State) {
  for (auto _ : State) {
    std::vector<std::unique_ptr<TCharacter>> All;
    All.reserve(1000);
    for (int I = 0; I < 1000; ++I) {
      All.push_back(std::make_unique<TCharacter>(I * 4, I * 2, 0, 1, true));
      All.back()->LoadProperties(GuardLines());
      All.back()->Init();
    }
    benchmark::DoNotOptimize(All.back()->HitPoints);
  }
}
BENCHMARK(ConfigureThousandCharacters)->Unit(benchmark::kMillisecond);

void RecalculateStatsWithTitlesAndEffects(benchmark::State& State) {
  TCharacter C(0, 0, 0, 1, true);
  for (int I = 0; I < 4; ++I) {
    auto* M = new TStatModifier;
    M->Slot[smHit] = I;
    C.Titles.AddObject("t" + std::to_string(I), M);
    C.AddEffect(new TEffect);
  }
  for (auto _ : State) {
    C.CalcStats();
    benchmark::DoNotOptimize(C.Hit);
  }
}
BENCHMARK(RecalculateStatsWithTitlesAndEffects);

}  // namespace
