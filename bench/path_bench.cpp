// The path finder as a click asks it, through the view's path request with the view's own step
// test: a goal behind a wall across the field (see WallAcrossField.h), with the game's search
// limit for a click (64), at several distances. With no way round, the search fills everything
// it may reach before it settles for the reached node nearest the goal; the further the goal, the
// more it fills (goals beyond 16 cells are refused at once), and 14 cells is the worst case a
// click makes. Reported beside a plain 800 x 600 16-bit frame copy ("copies").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/WallAcrossField.h"
#include "bench/FrameCopy.h"

namespace {

using framecopy::PlainCopyNs;
using framecopy::PlainFrameCopy;


BENCHMARK(PlainFrameCopy)->Unit(benchmark::kMicrosecond);

// Argument: the goal's distance in cells. "points": the path's points; "reached": 1 when the
// path ends on the goal.
void PathBehindWall(benchmark::State& State, TWallAcrossField::TWallAt At) {
  const int32_t Cells = int32_t(State.range(0));
  TWallAcrossField Field(Cells, At);
  // At 14 cells: the wall halfway is the slowest question the finder is asked today; the wall right
  // before the goal is the one a full search fills the most, which the sealed far side now cuts short.
  if (Cells == 14) State.SetLabel(At == TWallAcrossField::Halfway ? "the worst case" : "the worst case of a full search");
  const double Copy = PlainCopyNs();
  uint16_t Points = 0;
  int64_t Runs = 0;
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) {
    Points = Field.Walk();
    ++Runs;
  }
  const double Ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - Start).count() /
                    double(std::max<int64_t>(Runs, 1));
  State.counters["copies"] = Ns / Copy;
  State.counters["points"] = Points;
  const std::vector<TPoint>& Path = Field.Walker->Path;
  State.counters["reached"] = Points > 0 && Path.size() >= Points && std::abs(Path[Points - 1].X - Field.GoalX) <= 4 &&
                              std::abs(Path[Points - 1].Y - Field.GoalY) <= 2;
}
void PathToGoalBehindWallAcrossFieldHalfway(benchmark::State& State) { PathBehindWall(State, TWallAcrossField::Halfway); }
BENCHMARK(PathToGoalBehindWallAcrossFieldHalfway)->Arg(2)->Arg(4)->Arg(8)->Arg(11)->Arg(14)->Unit(benchmark::kMicrosecond);
// The wall in the cell before the goal's: the whole near side is open to a search.
void PathToGoalRightBehindWallAcrossField(benchmark::State& State) {
  PathBehindWall(State, TWallAcrossField::JustBeforeGoal);
}
BENCHMARK(PathToGoalRightBehindWallAcrossField)->Arg(2)->Arg(4)->Arg(8)->Arg(11)->Arg(14)->Unit(benchmark::kMicrosecond);

}  // namespace
