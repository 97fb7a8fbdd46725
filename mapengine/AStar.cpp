/*
 * Searches a grid where each step costs one and open nodes wait in buckets indexed by cost so far
 * plus estimated distance. Begin sets up the start; the loop in AStarSearch.h then closes a node,
 * relaxes its neighbours and asks SelectNext for another, until the goal comes up or the limits
 * are reached. BuildPath follows the parents back. Nodes and buckets outlive a search and count
 * only while they carry the current Stamp.
 */
#include "mapengine/AStar.h"
#include "mapengine/AStarSearch.h"

#include "base/ErrorGuard.h"

#include <cmath>
#include <cstdlib>
#include <exception>

#include "base/LogFile.h"

using astar_detail::NoLink;

TAStar::TAStar() {
  const bool Made = GuardErrorTag("TAStar.Create", [&] {
    Nodes.assign(GridSide * GridSide, TAStarNode{});
    Buckets.assign(MaxTotalCost + 1, TAStarBucket{});
    for (int32_t y = -GridReach; y <= GridReach; ++y)
      for (int32_t x = -GridReach; x <= GridReach; ++x) Node(x, y).Inside = true;
  });
  // Empty Nodes make Begin answer every search with the start alone.
  if (!Made) {
    Nodes.clear();
    Buckets.clear();
  }
}

bool TAStar::IsOpen(int16_t X, int16_t Y) {
  // An emptied bucket has NoLink as its head, which must not be used to index a node.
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

// Bucket must be the one the node is in now, so Open calls this before it overwrites the node's
// Cost.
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

// The node found stays in its bucket; Close later removes it as the head of Buckets[LowestBucket],
// so both must agree.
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

// The start is left out unless it is also the end: (0,0) to (2,0) through (1,0) gives (1,0), (2,0)
// and returns 2.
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
  // A new stamp makes all earlier nodes and buckets stale without clearing them.
  if (++Stamp == 0) {  // the stamp wrapped: forget every old stamp once
    for (TAStarNode& N : Nodes) N.Stamp = 0;
    for (TAStarBucket& B : Buckets) B.Stamp = 0;
    Stamp = 1;
  }
  // The cast alone would wrap a large distance, turning 70000 into 4464.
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
  // Offsets 10 and 6 count as diagonal (4 < 6), 10 and 4 do not (6 < 4).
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

// Differs from FindPath only in the order neighbours are tried, which settles ties between equal
// totals.
uint16_t TAStar::FindStraightPath(int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY,
                                  std::vector<TPoint>& Path) {
  TEventTest Test{OnPassable};
  return FindStraightPathWith(Test, AStartX, AStartY, AGoalX, AGoalY, Path);
}
