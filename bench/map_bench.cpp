// Map engine figures: path requests (open ground and no path), baking 100 lights on a
// 200 x 400-cell map, and sorting 10,000 strips by depth.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/Random.h"
#include "bench/PlainField.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/paths/AStar.h"

#include "bench/FrameCopy.h"

namespace {

using framecopy::PlainCopyNs;

// ---- path finding ----------------------------------------------------------------------------

void PathAcrossOpenSquare(benchmark::State& State) {
  auto Finder = std::make_unique<TAStar>();
  Finder->SearchLimit = 16;
  Finder->OnPassable = [](int16_t, int16_t, int16_t, int16_t) { return true; };
  const int16_t GoalX = int16_t(State.range(0)), GoalY = int16_t(State.range(1));
  std::vector<TPoint> Path;
  for (auto _ : State) benchmark::DoNotOptimize(Finder->FindPath(0, 0, GoalX, GoalY, Path));
}
BENCHMARK(PathAcrossOpenSquare)->Args({128, 128})->Args({128, 37})->Args({-90, 128})->Unit(benchmark::kMicrosecond);

// The goal is ringed by blocked nodes; the limit is how far the search may go round (16 is what
// the view passes for a blocked goal, 256 lets it fill everything it can reach).
void PathWithNoWay(benchmark::State& State) {
  auto Finder = std::make_unique<TAStar>();
  Finder->SearchLimit = int32_t(State.range(0));
  Finder->OnPassable = [](int16_t, int16_t, int16_t ToX, int16_t ToY) {
    return std::max(std::abs(ToX - 100), std::abs(ToY - 40)) != 1;
  };
  std::vector<TPoint> Path;
  for (auto _ : State) benchmark::DoNotOptimize(Finder->FindPath(0, 0, 100, 40, Path));
}
BENCHMARK(PathWithNoWay)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

// The worst request a click can make through the view: StartPath with the view's own test (the
// map's masks, the margins, the figure's circle) toward a goal about 120 nodes away whose cell is
// walled in on every side, with the game's click limit of 64. The goal node itself is free, so
// the search fills everything within the limit before it gives up at the nearest node reached.
void PathThroughViewToWalledInGoal(benchmark::State& State) {
  std::unique_ptr<TAniMap> Map;
  std::unique_ptr<TAniView> View;
  MakePlainField(Map, View, 48, 96);
  const int32_t GoalCol = 30, GoalRow = 40;
  for (int32_t Row = GoalRow - 2; Row <= GoalRow + 2; ++Row)
    for (int32_t Col = GoalCol - 2; Col <= GoalCol + 2; ++Col)
      if (std::max(std::abs(Row - GoalRow), std::abs(Col - GoalCol)) == 2)
        Map->Cells[size_t(Row) * size_t(Map->Width) + size_t(Col)].CollisionMask = 0xFFFF;
  View->SetMap(Map.get());
  auto* Walker = View->AddFigure(std::make_unique<TAniFigure>(GoalCol * 64 - 960, GoalRow * 32 + 40, 0, 1, true));
  Walker->CollisionRadius = 12;  // the art kit's humanoid
  const int32_t GoalX = GoalCol * 64 + 32, GoalY = GoalRow * 32 + 16;
  uint16_t Count = 0;
  const double Copy = PlainCopyNs();
  int64_t Runs = 0;
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) {
    Walker->WalkTo(GoalX, GoalY, nullptr, 64);
    View->StartPath(Walker);
    Count = uint16_t(Walker->PathCount);
    ++Runs;
  }
  State.counters["copies"] = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - Start).count() /
                             double(std::max<int64_t>(Runs, 1)) / Copy;
  State.counters["points"] = Count;
  View->FreeResource();
  View->uncreateMap();
  View->CloseDX();
  View.reset();
  GameMap = nullptr;
}
BENCHMARK(PathThroughViewToWalledInGoal)->Unit(benchmark::kMicrosecond);

// ---- light baking --------------------------------------------------------------------------

std::unique_ptr<TDDSurface> Patterned(int32_t W, int32_t H, uint16_t Seed) {
  auto S = std::make_unique<TDDSurface>(W, H, TPixelFormat::pf565);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) S->Row(y)[x] = uint16_t(Seed * 2654435761u + x * 37 + y * 101) | 0x0821;
  const uint16_t Key = ColorTo16(clFuchsia, TPixelFormat::pf565);
  TDDColorKey K{Key, Key};
  S->SetColorKey(DDCKEY_SRCBLT, &K);
  return S;
}

// A 200 x 400-cell map: floors of 8 tile kinds, a wall item every 4th cell of every 6th row (with
// its collision and sight masks), and 100 steady lights of radius 128.
std::unique_ptr<TAniMap> BakeableMap() {
  auto Map = std::make_unique<TAniMap>();
  Map->SetWidth(200);
  Map->SetHeight(400);
  Map->UseLighting = true;
  Map->SetAmbientIntensity(100);
  Map->SetAmbientColor(RGB(128, 158, 255));
  Map->AddZone();
  for (uint16_t t = 1; t <= 8; ++t) Map->DefineTile(1, t, Patterned(64, 32, t).get());
  const uint16_t Anchors[] = {96, 96, 96, 96};
  const uint16_t Masks[] = {0x000F, 0, 0};
  Map->DefineItem(1, 1, Patterned(64, 96, 99).get(), Anchors, Masks, Masks, {}, 0, false, true);
  SetRandomSeed(2024);
  for (int32_t y = 0; y < 400; ++y)
    for (int32_t x = 0; x < 200; ++x) Map->SetTile(x, y, 0, 1, uint16_t(1 + Random(8)));
  for (int32_t y = 3; y < 400; y += 6)
    for (int32_t x = 1; x < 200; x += 4) Map->AddItem(1, 1, x * 64, y * 32 + 32, 0, 0, true, true);
  for (int i = 0; i < 100; ++i)
    Map->AddLight(RGB(255, 220, 160), 100, 128, 0, 64 + Random(200 * 64 - 128), 64 + Random(400 * 32 - 128), 30);
  Map->FreeDefinitions();
  Map->SortItems();
  return Map;
}

void Bake100Lights(benchmark::State& State) {
  for (auto _ : State) {
    State.PauseTiming();
    std::unique_ptr<TAniMap> Map = BakeableMap();
    State.ResumeTiming();
    Map->RenderMap();
    State.PauseTiming();
    Map.reset();
    State.ResumeTiming();
  }
}
BENCHMARK(Bake100Lights)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- depth sorting -------------------------------------------------------------------------

void Sort10000Strips(benchmark::State& State) {
  TAniMap Map;
  Map.SetWidth(200);
  Map.SetHeight(400);
  TItemDefinition D;
  D.Width = 16;
  D.Height = 40;
  D.Strips = 1;
  D.DepthAnchors.assign(4, 40);
  D.LightPoints.assign(4, 0);
  Map.Zone(0)->SetItemDefinition(1, D);
  SetRandomSeed(7);
  for (int i = 0; i < 10000; ++i) Map.AddItem(0, 1, Random(12800), Random(12800), 0, 0, false, true);
  for (auto _ : State) {
    Map.SortItems();
    benchmark::DoNotOptimize(Map.FirstItem);
  }
}
BENCHMARK(Sort10000Strips)->Unit(benchmark::kMicrosecond);

}  // namespace
