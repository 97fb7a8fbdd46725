// The search loop of the grid path finder, as templates over the passability test so that a test
// known at compile time is called (and inlined) directly. Included by the finder itself and by
// the owners that search with a test of their own.
#pragma once

#include <climits>
#include <cmath>

#include "mapengine/AStar.h"

namespace astar_detail {
using TNeighbourOrder = TAStar::TNeighbour[8];
constexpr auto A = TAStar::A, C = TAStar::C, T = TAStar::T;
constexpr int16_t NoLink = INT16_MIN;  // ends a bucket list

// The last entries of each order are the preferred steps (buckets are last in, first out).
inline constexpr TNeighbourOrder DiagonalXFirst = {{A, A}, {A, T}, {T, A}, {A, C}, {C, A}, {C, T}, {T, C}, {T, T}};
inline constexpr TNeighbourOrder DiagonalYFirst = {{A, A}, {T, A}, {A, T}, {C, A}, {A, C}, {T, C}, {C, T}, {T, T}};
inline constexpr TNeighbourOrder StraightXFirst = {{A, A}, {A, T}, {T, A}, {A, C}, {C, A}, {T, T}, {C, T}, {T, C}};
inline constexpr TNeighbourOrder StraightYFirst = {{A, A}, {T, A}, {A, T}, {C, A}, {A, C}, {T, T}, {T, C}, {C, T}};
inline constexpr TNeighbourOrder BendLeastXFirst = {{A, A}, {A, C}, {C, A}, {A, T}, {T, A}, {C, T}, {T, C}, {T, T}};
inline constexpr TNeighbourOrder BendLeastYFirst = {{A, A}, {C, A}, {A, C}, {T, A}, {A, T}, {T, C}, {C, T}, {T, T}};
}  // namespace astar_detail

inline void TAStar::Open(const TAStarNode& From, int16_t FromX, int16_t FromY, int16_t ToX, int16_t ToY,
                         TAStarNode& To, bool Reached, int32_t H, int32_t F) {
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

inline TAStarNode& TAStar::Close(int16_t X, int16_t Y) {
  TAStarNode& N = Node(X, Y);
  N.Closed = true;
  if (!(X == StartX && Y == StartY)) {  // the start is in no bucket; any other node heads its own
    TAStarBucket& B = Buckets[LowestBucket];
    B.HeadX = N.NextX;
    B.HeadY = N.NextY;
    if (B.HeadX != astar_detail::NoLink) {
      TAStarNode& Head = Node(B.HeadX, B.HeadY);
      Head.PrevX = Head.PrevY = astar_detail::NoLink;
    }
  }
  return N;
}

inline const TAStar::TNeighbour* TAStar::NeighbourOrder(int16_t X, int16_t Y, TOrder Order, bool& Diagonal) const {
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
    if (Diagonal) return D1 < D2 ? astar_detail::DiagonalXFirst : astar_detail::DiagonalYFirst;
    return D1 < D2 ? astar_detail::StraightXFirst : astar_detail::StraightYFirst;
  }
  const double D3 = std::fabs(Ratio(Tx, Ty, 0.0) - R0);
  if (D3 <= D1 && D3 <= D2) return D1 < D2 ? astar_detail::BendLeastXFirst : astar_detail::BendLeastYFirst;
  return D1 < D2 ? astar_detail::StraightXFirst : astar_detail::StraightYFirst;
}

template <class TTest>
inline void TAStar::Relax(const TAStarNode& From, int16_t FromX, int16_t FromY, int16_t ToX, int16_t ToY,
                          TAStarNode& To, TTest& Test) {
  if (!To.Inside) return;
  const bool Reached = To.Stamp == Stamp;
  if (Reached && To.Closed) return;
  const int32_t H = Heuristic(ToX, ToY);
  // Formed at full width: a 16-bit sum could wrap for a far goal and let the step in.
  const int32_t F = From.Cost + 1 + H;
  if (F > MaxTotalCost) return;
  if (!Test(FromX, FromY, ToX, ToY)) return;
  if (Reached && From.Cost + 1 >= To.Cost) return;
  Open(From, FromX, FromY, ToX, ToY, To, Reached, H, F);
}

template <class TTest>
void TAStar::Expand(int16_t X, int16_t Y, TOrder Order, bool& Diagonal, TTest& Test) {
  TAStarNode& N = Close(X, Y);
  const int16_t Sx = X > GoalX ? -1 : 1, Sy = Y > GoalY ? -1 : 1;
  const int16_t Values[2][3] = {{int16_t(X - Sx), X, int16_t(X + Sx)}, {int16_t(Y - Sy), Y, int16_t(Y + Sy)}};
  const TNeighbour* Steps = NeighbourOrder(X, Y, Order, Diagonal);
  for (int i = 0; i < 8; ++i) {
    const int16_t ToX = Values[0][Steps[i].X], ToY = Values[1][Steps[i].Y];
    Relax(N, X, Y, ToX, ToY, (&N)[(ToY - Y) * ptrdiff_t(GridSide) + (ToX - X)], Test);
  }
}

template <class TTest>
uint16_t TAStar::Search(int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY, std::vector<TPoint>& Path,
                        TOrder Order, TTest& Test) {
  bool Diagonal = false;
  if (!Begin(AStartX, AStartY, AGoalX, AGoalY, Path, Diagonal)) return 1;
  int16_t X = StartX, Y = StartY;
  for (;;) {
    Expand(X, Y, Order, Diagonal, Test);
    if (!SelectNext(X, Y)) return BuildPath(BestX, BestY, Path);
    if (X == GoalX && Y == GoalY) return BuildPath(X, Y, Path);
  }
}

template <class TTest>
uint16_t TAStar::FindPathWith(TTest& Test, int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY,
                              std::vector<TPoint>& Path) {
  return Search(AStartX, AStartY, AGoalX, AGoalY, Path, TOrder::Walking, Test);
}

template <class TTest>
uint16_t TAStar::FindStraightPathWith(TTest& Test, int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY,
                                      std::vector<TPoint>& Path) {
  return Search(AStartX, AStartY, AGoalX, AGoalY, Path, TOrder::Straight, Test);
}
