#include "mapengine/paths/AStar.h"
#include "mapengine/paths/AStarSearch.h"

#include "base/ErrorGuard.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "base/LogFile.h"

TAStar::TAStar() {
  const bool Made = GuardErrorTag("TAStar.Create", [&] {
    Nodes.assign(GridSide * GridSide, TNode{Stamp, 0, 0, Outside});
    for (int32_t y = -GridReach; y <= GridReach; ++y)
      for (int32_t x = -GridReach; x <= GridReach; ++x) Node(x, y).Flags = 0;
    Entries.resize(GridSide * GridSide);
    Passable = std::make_unique<TNodeRows>();
    Expandable = std::make_unique<TNodeRows>();
    Joined = std::make_unique<TNodeRows>();
    Tops.assign(MaxTotalCost + 1, NoEntry);
    OrderTable.resize(size_t(OrderReach + 1) * size_t(OrderReach + 1));
    for (int32_t Dy = 0; Dy <= OrderReach; ++Dy)
      for (int32_t Dx = 0; Dx <= OrderReach; ++Dx) OrderTable[size_t(Dy) * (OrderReach + 1) + size_t(Dx)] = OrderBits(Dx, Dy);
  });
  if (!Made) {
    Nodes.clear();
    Tops.clear();
  }
}

// For a node Dx, Dy >= 0 from the goal: a step toward the goal in x keeps the direction to the goal
// better than one in y (XFirst), and the diagonal step toward it bends that direction least
// (BendLeast). The comparisons use squared sines of the direction, as doubles; the answer depends
// only on the distances (a step toward the goal from distance 0 goes to distance 1).
uint8_t TAStar::OrderBits(int32_t Dx, int32_t Dy) {
  auto Ratio = [](int32_t Px, int32_t Py, double AtGoal) {
    if (Px == 0 && Py == 0) return AtGoal;
    const double X = Px, Y = Py;
    return Y * Y / (X * X + Y * Y);
  };
  const int32_t Tx = Dx > 0 ? Dx - 1 : 1, Ty = Dy > 0 ? Dy - 1 : 1;
  const double R0 = Ratio(Dx, Dy, 1.0);
  const double D1 = std::fabs(Ratio(Tx, Dy, 0.0) - R0);
  const double D2 = std::fabs(Ratio(Dx, Ty, 0.0) - R0);
  const double D3 = std::fabs(Ratio(Tx, Ty, 0.0) - R0);
  return uint8_t((D1 < D2 ? XFirst : 0) | (D3 <= D1 && D3 <= D2 ? BendLeast : 0));
}

uint16_t TAStar::BuildPath(int16_t EndX, int16_t EndY, std::vector<TPoint>& Path) {
  if (EndX == StartX && EndY == StartY) {
    Path.assign(1, TPoint{StartX, StartY});
    return 1;
  }
  // The step back to a node's parent on each axis and in the grid, by the code of the step to it.
  static constexpr int8_t BackX[9] = {1, 1, 1, 0, 0, 0, -1, -1, -1}, BackY[9] = {1, 0, -1, 1, 0, -1, 1, 0, -1};
  static constexpr auto BackIndex = [] {
    std::array<int32_t, 9> Offsets{};
    for (size_t S = 0; S < 9; ++S) Offsets[S] = BackY[S] * int32_t(GridSide) + BackX[S];
    return Offsets;
  }();
  int16_t X = EndX, Y = EndY;
  size_t At = IndexOf(EndX, EndY);
  auto Back = [&] {
    const uint8_t Step = Nodes[At].Parent;
    X = int16_t(X + BackX[Step]);
    Y = int16_t(Y + BackY[Step]);
    At = size_t(ptrdiff_t(At) + BackIndex[Step]);
  };
  // A node's cost is the length of its parents' chain: a node is given children only once it is
  // closed, after which its cost no longer changes. So the path is filled from the back at once
  // (over what the vector held: every point is written).
  const size_t Count = Nodes[At].Cost;
  Path.resize(Count);
  for (size_t i = Count; i-- > 0; Back()) Path[i] = TPoint{X, Y};
  if (X == StartX && Y == StartY && Count > 0 && !(Path[0].X == StartX && Path[0].Y == StartY)) return uint16_t(Count);
  // Not so (cannot happen with the search's own costs): count the chain first.
  size_t Steps = 0;
  for (X = EndX, Y = EndY, At = IndexOf(EndX, EndY); !(X == StartX && Y == StartY); Back()) ++Steps;
  Path.resize(Steps);
  X = EndX;
  Y = EndY;
  At = IndexOf(EndX, EndY);
  for (size_t i = Steps; i-- > 0; Back()) Path[i] = TPoint{X, Y};
  return uint16_t(Steps);
}

bool TAStar::Begin(int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY, std::vector<TPoint>& Path,
                   bool& Diagonal) {
  Paused.reset();
  StartX = AStartX;
  StartY = AStartY;
  GoalX = AGoalX;
  GoalY = AGoalY;
  // A start off the grid cannot be searched from: the path is the start alone.
  if (Nodes.empty() || std::abs(int32_t(StartX)) > GridReach || std::abs(int32_t(StartY)) > GridReach) {
    Path.assign(1, TPoint{StartX, StartY});
    return false;
  }
  if (++Stamp == 0) {  // the stamp wrapped: forget every old stamp once
    for (TNode& N : Nodes) N.Stamp = 0;
    Stamp = 1;
  }
  EntryCount = 0;
  std::fill(Tops.begin(), Tops.end(), NoEntry);
  StartDistance = LowestBucket = uint16_t(std::min(Heuristic(StartX, StartY), 0xFFFF));
  TNode& S = Node(StartX, StartY);
  S.Cost = 0;
  S.Stamp = Stamp;
  S.Flags = 0;
  S.Parent = StepCode(0, 0);
  BestDistance = StartDistance;
  BestX = StartX;
  BestY = StartY;
  const int32_t AbsDx = std::abs(GoalX - StartX), AbsDy = std::abs(GoalY - StartY);
  Diagonal = std::abs(AbsDx - AbsDy) < std::min(AbsDx, AbsDy);
  return true;
}

bool TAStar::SpanWindow(int32_t Y, int32_t S, int32_t& Lo, int32_t& Hi) const {
  // Along the row, Span is the sum of two convex pieces max(|X - StartX|, A) and max(|X - GoalX|, B):
  // linear between its four bends, falling by 2 a step left of them and rising by 2 right of them.
  const int32_t A = std::abs(Y - StartY), B = std::abs(Y - GoalY);
  std::array<int32_t, 4> Bends{StartX - A, StartX + A, GoalX - B, GoalX + B};
  std::sort(Bends.begin(), Bends.end());
  std::array<int32_t, 4> At{};
  for (size_t I = 0; I < 4; ++I) At[I] = Span(Bends[I], Y);
  size_t First = 0;
  while (First < 4 && At[First] > S) ++First;
  if (First == 4) return false;  // the least Span lies at a bend
  size_t Last = 3;
  while (At[Last] > S) --Last;
  // Between two bends the Span changes by a whole step a node: the first and last nodes within S.
  auto Inside = [&](size_t Out, size_t In) {
    const int32_t Run = std::abs(Bends[In] - Bends[Out]), Fall = At[Out] - At[In];
    const int32_t Steps = (At[Out] - S + Fall / Run - 1) / (Fall / Run);  // nodes from Bends[Out]
    return Bends[Out] + (In > Out ? Steps : -Steps);
  };
  Lo = First == 0 ? Bends[0] - (S - At[0]) / 2 : Inside(First - 1, First);
  Hi = Last == 3 ? Bends[3] + (S - At[3]) / 2 : Inside(Last + 1, Last);
  return true;
}

int32_t TAStar::OpenableFloor() {
  using TRow = TNodeRows::TRow;
  const TNodeRows& Pass = *Passable;
  TNodeRows &Open = *Expandable, &Reach = *Joined;
  const int32_t First = Pass.FirstRow, Last = Pass.LastRow;
  // The nodes a search may still expand: the passable ones within ExpandSpan, and the start.
  Open.Reset(First, Last);
  Reach.Reset(First, Last);
  for (int32_t Y = First; Y <= Last; ++Y) {
    int32_t Lo, Hi;
    if (!SpanWindow(Y, ExpandSpan, Lo, Hi)) continue;
    const int32_t B0 = std::max(Lo, -GridReach) + TNodeRows::Edge, B1 = std::min(Hi, GridReach) + TNodeRows::Edge;
    for (int32_t W = 0; W < TNodeRows::Words; ++W) Open.Row(Y)[size_t(W)] = Pass.Row(Y)[size_t(W)] & TNodeRows::WordMask(W, B0, B1);
  }
  if (StartY < First || StartY > Last) return 0;  // cannot happen: nothing is known to be out of reach
  Open.Set(StartX, StartY);
  // Those joined to the start through them, filled run by run.
  Seeds.assign(1, TSeed{StartY, StartX + TNodeRows::Edge});
  while (!Seeds.empty()) {
    const TSeed Seed = Seeds.back();
    Seeds.pop_back();
    TRow& Row = Open.Row(Seed.Y);
    if (!TNodeRows::Bit(Row, Seed.Bit)) continue;
    const int32_t B0 = TNodeRows::PreviousClear(Row, Seed.Bit) + 1, B1 = TNodeRows::NextClear(Row, Seed.Bit) - 1;
    for (int32_t W = B0 >> 6; W <= (B1 >> 6); ++W) {
      const uint64_t Mask = TNodeRows::WordMask(W, B0, B1);
      Row[size_t(W)] &= ~Mask;
      Reach.Row(Seed.Y)[size_t(W)] |= Mask;
    }
    for (const int32_t Y : {Seed.Y - 1, Seed.Y + 1}) {
      if (Y < First || Y > Last) continue;
      const TRow& Next = Open.Row(Y);
      for (int32_t B = TNodeRows::NextSet(Next, std::max(B0 - 1, 0)); B <= B1 + 1 && B < TNodeRows::NoBit;
           B = TNodeRows::NextSet(Next, TNodeRows::NextClear(Next, B)))
        Seeds.push_back(TSeed{Y, B});
    }
  }
  // The nodes that may still be opened: passable ones next to those (or among them). The nearest
  // of them to the goal, row by row.
  int32_t Floor = BestDistance;
  const int32_t GoalBit = GoalX + TNodeRows::Edge;
  for (int32_t Y = std::max(First, GoalY - Floor + 1); Y <= std::min(Last, GoalY + Floor - 1); ++Y) {
    const int32_t Dy = std::abs(Y - GoalY);
    if (Dy >= Floor) continue;
    const TRow &Up = Reach.RowOrNone(Y - 1), &Here = Reach.Row(Y), &Down = Reach.RowOrNone(Y + 1);
    TRow Near{}, Candidates{};
    for (size_t W = 0; W < size_t(TNodeRows::Words); ++W) Near[W] = Up[W] | Here[W] | Down[W];
    for (size_t W = 0; W < size_t(TNodeRows::Words); ++W) {
      const uint64_t Left = Near[W] << 1 | (W > 0 ? Near[W - 1] >> 63 : 0);
      const uint64_t Right = Near[W] >> 1 | (W + 1 < size_t(TNodeRows::Words) ? Near[W + 1] << 63 : 0);
      Candidates[W] = (Near[W] | Left | Right) & Pass.Row(Y)[W];
    }
    const int32_t Right = TNodeRows::NextSet(Candidates, std::clamp(GoalBit, 0, TNodeRows::NoBit));
    const int32_t Left = TNodeRows::PreviousSet(Candidates, std::clamp(GoalBit, -1, TNodeRows::NoBit - 1));
    int32_t Dx = INT32_MAX;
    if (Right < TNodeRows::NoBit) Dx = Right - GoalBit;
    if (Left >= 0) Dx = std::min(Dx, GoalBit - Left);
    if (Dx != INT32_MAX) Floor = std::min(Floor, std::max(Dx, Dy));
  }
  return Floor;
}

namespace {
// OnPassable's answer; an unset event lets every step pass.
struct TEventTest {
  const TPassableEvent& Event;
  bool operator()(int16_t FromX, int16_t FromY, int16_t ToX, int16_t ToY) const {
    return !Event || Event(FromX, FromY, ToX, ToY);
  }
};
}  // namespace

uint16_t TAStar::FindPath(int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY,
                          std::vector<TPoint>& Path) {
  TEventTest Test{OnPassable};
  return FindPathWith(Test, AStartX, AStartY, AGoalX, AGoalY, Path);
}

uint16_t TAStar::FindStraightPath(int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY,
                                  std::vector<TPoint>& Path) {
  TEventTest Test{OnPassable};
  return FindStraightPathWith(Test, AStartX, AStartY, AGoalX, AGoalY, Path);
}
