#include "mapengine/AStar.h"
#include "mapengine/AStarSearch.h"

#include "base/ErrorGuard.h"

#include <cmath>
#include <cstdlib>
#include <exception>

#include "base/LogFile.h"

namespace {
constexpr int16_t NoLink = INT16_MIN;  // ends a bucket list

using TNeighbourOrder = TAStar::TNeighbour[8];
constexpr auto A = TAStar::A, C = TAStar::C, T = TAStar::T;

// The last entries of each order are the preferred steps (buckets are last in, first out).
constexpr TNeighbourOrder DiagonalXFirst = {{A, A}, {A, T}, {T, A}, {A, C}, {C, A}, {C, T}, {T, C}, {T, T}};
constexpr TNeighbourOrder DiagonalYFirst = {{A, A}, {T, A}, {A, T}, {C, A}, {A, C}, {T, C}, {C, T}, {T, T}};
constexpr TNeighbourOrder StraightXFirst = {{A, A}, {A, T}, {T, A}, {A, C}, {C, A}, {T, T}, {C, T}, {T, C}};
constexpr TNeighbourOrder StraightYFirst = {{A, A}, {T, A}, {A, T}, {C, A}, {A, C}, {T, T}, {T, C}, {C, T}};
constexpr TNeighbourOrder BendLeastXFirst = {{A, A}, {A, C}, {C, A}, {A, T}, {T, A}, {C, T}, {T, C}, {T, T}};
constexpr TNeighbourOrder BendLeastYFirst = {{A, A}, {C, A}, {A, C}, {T, A}, {A, T}, {T, C}, {C, T}, {T, T}};
}  // namespace

TAStar::TAStar() {
  const bool Made = GuardErrorTag("TAStar.Create", [&] {
    Nodes.assign(GridSide * GridSide, TAStarNode{});
    Buckets.assign(MaxTotalCost + 1, TAStarBucket{});
    for (int32_t y = -GridReach; y <= GridReach; ++y)
      for (int32_t x = -GridReach; x <= GridReach; ++x) Node(x, y).Inside = true;
  });
  if (!Made) {
    Nodes.clear();
    Buckets.clear();
  }
}

bool TAStar::IsOpen(int16_t X, int16_t Y) {
  if (X == NoLink) return false;
  const TAStarNode& N = Node(X, Y);
  return N.Stamp == Stamp && !N.Closed;
}

void TAStar::Push(int32_t Bucket, int16_t X, int16_t Y) {
  TAStarBucket& B = Buckets[size_t(Bucket)];
  if (B.Stamp != Stamp) {  // first use in this search: the list starts empty
    B.Stamp = Stamp;
    B.HeadX = B.HeadY = NoLink;
  }
  TAStarNode& N = Node(X, Y);
  N.NextX = B.HeadX;
  N.NextY = B.HeadY;
  N.PrevX = N.PrevY = NoLink;
  if (B.HeadX != NoLink) {
    TAStarNode& Head = Node(B.HeadX, B.HeadY);
    Head.PrevX = X;
    Head.PrevY = Y;
  }
  B.HeadX = X;
  B.HeadY = Y;
}

void TAStar::Unlink(int32_t Bucket, int16_t X, int16_t Y) {
  TAStarNode& N = Node(X, Y);
  if (N.PrevX == NoLink) {
    TAStarBucket& B = Buckets[size_t(Bucket)];
    B.HeadX = N.NextX;
    B.HeadY = N.NextY;
  } else {
    TAStarNode& Prev = Node(N.PrevX, N.PrevY);
    Prev.NextX = N.NextX;
    Prev.NextY = N.NextY;
  }
  if (N.NextX != NoLink) {
    TAStarNode& Next = Node(N.NextX, N.NextY);
    Next.PrevX = N.PrevX;
    Next.PrevY = N.PrevY;
  }
}

void TAStar::Open(const TAStarNode& From, int16_t FromX, int16_t FromY, int16_t ToX, int16_t ToY, TAStarNode& To,
                  bool Reached, int32_t H, int32_t F) {
  if (Reached) Unlink(To.Cost + H, ToX, ToY);
  if (H < BestDistance) {
    BestDistance = uint16_t(H);
    BestX = ToX;
    BestY = ToY;
  }
  To.Stamp = Stamp;
  To.Closed = false;
  To.ParentX = FromX;
  To.ParentY = FromY;
  To.Cost = uint16_t(From.Cost + 1);
  Push(F, ToX, ToY);
  if (F < LowestBucket) LowestBucket = uint16_t(F);
}

TAStarNode& TAStar::Close(int16_t X, int16_t Y) {
  TAStarNode& N = Node(X, Y);
  N.Closed = true;
  if (!(X == StartX && Y == StartY)) {  // the start is in no bucket; any other node heads its own
    TAStarBucket& B = Buckets[LowestBucket];
    B.HeadX = N.NextX;
    B.HeadY = N.NextY;
    if (B.HeadX != NoLink) Node(B.HeadX, B.HeadY).PrevX = Node(B.HeadX, B.HeadY).PrevY = NoLink;
  }
  return N;
}

const TAStar::TNeighbour* TAStar::NeighbourOrder(int16_t X, int16_t Y, TOrder Order, bool& Diagonal) const {
  const int16_t Tx = int16_t(X + (X > GoalX ? -1 : 1)), Ty = int16_t(Y + (Y > GoalY ? -1 : 1));
  // Squared sine of the direction to the goal, before and after a step.
  auto Ratio = [&](int32_t Px, int32_t Py, double AtGoal) {
    if (Px == GoalX && Py == GoalY) return AtGoal;
    const double Dx = Px - GoalX, Dy = Py - GoalY;
    return Dy * Dy / (Dx * Dx + Dy * Dy);
  };
  const double R0 = Ratio(X, Y, 1.0);
  const double D1 = std::fabs(Ratio(Tx, Y, 0.0) - R0);
  const double D2 = std::fabs(Ratio(X, Ty, 0.0) - R0);
  if (Order == TOrder::Walking) {
    if (X == GoalX || Y == GoalY) Diagonal = false;
    if (Diagonal) return D1 < D2 ? DiagonalXFirst : DiagonalYFirst;
    return D1 < D2 ? StraightXFirst : StraightYFirst;
  }
  const double D3 = std::fabs(Ratio(Tx, Ty, 0.0) - R0);
  if (D3 <= D1 && D3 <= D2) return D1 < D2 ? BendLeastXFirst : BendLeastYFirst;
  return D1 < D2 ? StraightXFirst : StraightYFirst;
}

bool TAStar::SelectNext(int16_t& X, int16_t& Y) {
  for (int32_t i = LowestBucket;; ++i) {
    if (i > MaxTotalCost || i - int32_t(StartDistance) > SearchLimit) return false;
    if (i < 1) continue;  // there is no bucket 0
    const TAStarBucket& B = Buckets[size_t(i)];
    if (B.Stamp == Stamp && IsOpen(B.HeadX, B.HeadY)) {
      LowestBucket = uint16_t(i);
      X = B.HeadX;
      Y = B.HeadY;
      return true;
    }
  }
}

uint16_t TAStar::BuildPath(int16_t EndX, int16_t EndY, std::vector<TPoint>& Path) {
  Path.clear();
  if (EndX == StartX && EndY == StartY) {
    Path.push_back(TPoint{StartX, StartY});
    return 1;
  }
  size_t Count = 0;
  for (int16_t X = EndX, Y = EndY; !(X == StartX && Y == StartY);) {
    const TAStarNode& N = Node(X, Y);
    ++Count;
    X = N.ParentX;
    Y = N.ParentY;
  }
  Path.resize(Count);
  int16_t X = EndX, Y = EndY;
  for (size_t i = Count; i-- > 0;) {
    Path[i] = TPoint{X, Y};
    const TAStarNode& N = Node(X, Y);
    X = N.ParentX;
    Y = N.ParentY;
  }
  return uint16_t(Count);
}

bool TAStar::Begin(int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY, std::vector<TPoint>& Path,
                   bool& Diagonal) {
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
    for (TAStarNode& N : Nodes) N.Stamp = 0;
    for (TAStarBucket& B : Buckets) B.Stamp = 0;
    Stamp = 1;
  }
  StartDistance = LowestBucket = uint16_t(std::min(Heuristic(StartX, StartY), 0xFFFF));
  TAStarNode& S = Node(StartX, StartY);
  S.Cost = 0;
  S.Stamp = Stamp;
  S.Closed = false;
  S.ParentX = StartX;
  S.ParentY = StartY;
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
