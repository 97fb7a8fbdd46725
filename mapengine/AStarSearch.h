// The search loop of the grid path finder, as templates over the passability test so that a test
// known at compile time is called (and inlined) directly. Included by the finder itself and by
// the owners that search with a test of their own.
#pragma once

#include "mapengine/AStar.h"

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
