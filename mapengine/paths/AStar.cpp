#include "mapengine/paths/AStar.h"
#include "mapengine/paths/AStarSearch.h"

#include "base/ErrorGuard.h"

#include <array>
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
    Pocket.assign(Nodes.size(), 0);
    Tops.assign(MaxTotalCost + 1, NoEntry);
    OrderTable.resize(size_t(OrderReach + 1) * size_t(OrderReach + 1));
    for (int32_t Dy = 0; Dy <= OrderReach; ++Dy)
      for (int32_t Dx = 0; Dx <= OrderReach; ++Dx) OrderTable[size_t(Dy) * (OrderReach + 1) + size_t(Dx)] = OrderBits(Dx, Dy);
  });
  if (!Made) {
    Nodes.clear();
    Tops.clear();
    Pocket.clear();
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

bool TAStar::SelectNext(int16_t& X, int16_t& Y) {
  for (int32_t i = LowestBucket;; ++i) {
    if (i > MaxTotalCost || i - int32_t(StartDistance) > SearchLimit) return false;
    if (i < 1) continue;  // there is no bucket 0
    uint32_t& Top = Tops[size_t(i)];
    // Entries of nodes closed since, or pushed again at a lower total, are passed over for good.
    for (; Top != NoEntry; Top = Entries[Top].Below) {
      const TEntry& E = Entries[Top];
      const TNode& N = Nodes[E.Index()];
      if (!(N.Flags & Closed) && N.Cost == E.Cost()) {
        LowestBucket = uint16_t(i);
        X = E.X();
        Y = E.Y();
        return true;
      }
    }
  }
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
    std::fill(Pocket.begin(), Pocket.end(), 0u);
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
