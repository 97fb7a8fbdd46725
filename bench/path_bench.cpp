// The path finder as a click asks it, through the view's path request with the view's own step
// test and the game's search limit for a click (64), where the way is hard: every case of
// PathCases.h (closets, sealed rooms, cups, combs, walls across the field with and without gaps, at
// several places from the walker) is timed, and the slowest of all and of each family are measured
// again as benchmarks of their own, named in their labels. The wall across the field is also
// measured at several distances, as before, and last crowds asking in one frame. Reported beside a
// plain 800 x 600 16-bit frame copy ("copies").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "bench/FrameCopy.h"
#include "bench/PathCases.h"

namespace {

using framecopy::PlainCopyNs;
using framecopy::PlainFrameCopy;
using TClock = std::chrono::steady_clock;

BENCHMARK(PlainFrameCopy)->Unit(benchmark::kMicrosecond);

TPathField& Field() {
  static TPathField F;
  return F;
}

// The fastest of Walks walks on the field as laid: the least disturbed by the rest of the machine.
double FastestWalkNs(TPathField& F, int32_t Walks) {
  double Best = 1e300;
  for (int32_t I = 0; I < Walks; ++I) {
    const auto Start = TClock::now();
    benchmark::DoNotOptimize(F.Walk());
    Best = std::min(Best, std::chrono::duration<double, std::nano>(TClock::now() - Start).count());
  }
  return Best;
}

// Every case timed (after a walk that warms the map answers the view keeps), then the slowest ones
// of all and of each family timed again with more walks before the slowest are named.
struct TSurvey {
  std::vector<pathcases::TCase> Cases = pathcases::All();
  std::vector<double> Ns;
  size_t Slowest = 0;
  std::map<std::string, size_t> SlowestOf;  // by family

  TSurvey() {
    TPathField& F = Field();
    auto Time = [&](size_t I, int32_t Walks) {
      pathcases::Lay(F, Cases[I]);
      F.Walk();
      Ns[I] = FastestWalkNs(F, Walks);
    };
    Ns.assign(Cases.size(), 0);
    for (size_t I = 0; I < Cases.size(); ++I) Time(I, 3);
    std::vector<size_t> Order(Cases.size());
    std::iota(Order.begin(), Order.end(), size_t(0));
    std::sort(Order.begin(), Order.end(), [&](size_t A, size_t B) { return Ns[A] > Ns[B]; });
    std::map<std::string, int32_t> Again;
    for (size_t Rank = 0; Rank < Order.size(); ++Rank) {
      const size_t I = Order[Rank];
      if (Rank < 10 || Again[Cases[I].Family]++ < 5) Time(I, 25);
    }
    for (size_t I = 0; I < Cases.size(); ++I) {
      if (Ns[I] > Ns[Slowest]) Slowest = I;
      auto [At, New] = SlowestOf.try_emplace(Cases[I].Family, I);
      if (!New && Ns[I] > Ns[At->second]) At->second = I;
    }
  }
};

const TSurvey& Survey() {
  static const TSurvey S;
  return S;
}

// Runs Walk as long as the benchmark asks and gives its time a run as "copies".
template <class TWalk>
void TimeRuns(benchmark::State& State, TWalk&& Walk) {
  const double Copy = PlainCopyNs();
  int64_t Runs = 0;
  const auto Start = TClock::now();
  for (auto _ : State) {
    Walk();
    ++Runs;
  }
  const double Ns =
      std::chrono::duration<double, std::nano>(TClock::now() - Start).count() / double(std::max<int64_t>(Runs, 1));
  State.counters["copies"] = Ns / Copy;
}

// Times one case as the benchmarks do. "points": the path's points; "reached": 1 when the path
// ends on the goal.
void TimeCase(benchmark::State& State, TPathField& F) {
  uint16_t Points = 0;
  TimeRuns(State, [&] { Points = F.Walk(); });
  State.counters["points"] = Points;
  State.counters["reached"] = F.Reached(Points);
}

void TimeSurveyed(benchmark::State& State, size_t Case) {
  const TSurvey& S = Survey();
  pathcases::Lay(Field(), S.Cases[Case]);
  State.SetLabel(S.Cases[Case].Name);
  TimeCase(State, Field());
  State.counters["cases"] = double(S.Cases.size());
}

// The slowest of all the cases: the worst a click meets.
void PathWorstCase(benchmark::State& State) { TimeSurveyed(State, Survey().Slowest); }
BENCHMARK(PathWorstCase)->Unit(benchmark::kMicrosecond);

// The worst case as the game asks it: once, after a frame has streamed its buffers through the
// caches (the runs above repeat the click back to back, the finder's grid and rows kept warm).
void PathWorstCaseAfterAFrame(benchmark::State& State) {
  const TSurvey& S = Survey();
  pathcases::Lay(Field(), S.Cases[S.Slowest]);
  State.SetLabel(S.Cases[S.Slowest].Name);
  const double Copy = PlainCopyNs();
  framecopy::TFrameStream Frame;
  double Ns = 0;
  for (auto _ : State) {
    Frame.Walk();
    const auto Start = TClock::now();
    Field().Walk();
    const double Run = std::chrono::duration<double, std::nano>(TClock::now() - Start).count();
    State.SetIterationTime(Run / 1e9);
    Ns += Run;
  }
  State.counters["copies"] = Ns / double(std::max<int64_t>(State.iterations(), 1)) / Copy;
}
BENCHMARK(PathWorstCaseAfterAFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

void PathSlowestOfFamily(benchmark::State& State, const std::string& Family) {
  const TSurvey& S = Survey();
  const auto At = S.SlowestOf.find(Family);
  if (At == S.SlowestOf.end()) {
    State.SkipWithError("no such cases");
    return;
  }
  TimeSurveyed(State, At->second);
}
BENCHMARK_CAPTURE(PathSlowestOfFamily, closet, std::string("closet"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathSlowestOfFamily, sealed_room, std::string("sealed room"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathSlowestOfFamily, cup, std::string("cup"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathSlowestOfFamily, comb, std::string("comb"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathSlowestOfFamily, gap, std::string("gap"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathSlowestOfFamily, wall, std::string("wall"))->Unit(benchmark::kMicrosecond);

// Argument: the goal's distance in cells, behind a wall across the field.
void PathBehindWall(benchmark::State& State, bool Halfway) {
  TPathField& F = Field();
  F.Clear();
  pathcases::LayWall(F, int32_t(State.range(0)), Halfway);
  TimeCase(State, F);
}
void PathToGoalBehindWallAcrossFieldHalfway(benchmark::State& State) { PathBehindWall(State, true); }
BENCHMARK(PathToGoalBehindWallAcrossFieldHalfway)->Arg(2)->Arg(4)->Arg(8)->Arg(11)->Arg(14)->Unit(benchmark::kMicrosecond);
// The wall in the cell before the goal's: the whole near side is open to a search.
void PathToGoalRightBehindWallAcrossField(benchmark::State& State) {
  PathBehindWall(State, false);
}
BENCHMARK(PathToGoalRightBehindWallAcrossField)->Arg(2)->Arg(4)->Arg(8)->Arg(11)->Arg(14)->Unit(benchmark::kMicrosecond);

// A crowd asking in one frame: ten walkers for the goal in the middle of a closet one cell wide and
// three long, 8 cells east of the walker, then fifty (the ten and forty more) for a goal 11 cells
// east behind a wall halfway across the field. The walkers stand west of the walker's cell and stay
// on the field. "reached": how many paths end on the goal.
void PathCrowd(benchmark::State& State, int32_t Cols, int32_t Rows) {
  TPathField& F = Field();
  F.AddCrowd(Cols, Rows);
  if (F.Crowd.size() != size_t(Cols * Rows)) {
    State.SkipWithError("the crowd is larger than asked: run the ten before the fifty");
    return;
  }
  F.WalkCrowd();
  int32_t Reaching = 0;
  TimeRuns(State, [&] { Reaching = F.WalkCrowd(); });
  State.counters["reached"] = Reaching;
}
void TenWalkersAskForAThinCloset(benchmark::State& State) {
  const auto Cases = pathcases::All();
  const auto Closet = std::find_if(Cases.begin(), Cases.end(), [](const pathcases::TCase& C) {
    return C.Name == "closet 1x3, goal in (0,1), 8 east";
  });
  if (Closet == Cases.end()) {
    State.SkipWithError("no such case");
    return;
  }
  pathcases::Lay(Field(), *Closet);
  PathCrowd(State, 2, 5);
}
BENCHMARK(TenWalkersAskForAThinCloset)->Unit(benchmark::kMicrosecond);
void FiftyWalkersBehindAWall(benchmark::State& State) {
  Field().Clear();
  pathcases::LayWall(Field(), 11, true);
  PathCrowd(State, 5, 10);
}
BENCHMARK(FiftyWalkersBehindAWall)->Unit(benchmark::kMicrosecond);

}  // namespace
