// Path requests: a figure's pending walk is answered with the grid path finder on a grid of half
// sub-cells around the figure; the view supplies the finder's passability test, which keeps the
// figure's circle clear of blocked sub-cells, the map's margins and the figures it avoids.
#include <algorithm>
#include <cmath>

#include "mapengine/paths/AStarSearch.h"
#include "mapengine/view/AniView.h"
#include "mapengine/view/AniViewInternal.h"

using namespace aniview;

// The view's step test answers for the node entered alone.
template <>
inline constexpr bool astar_detail::NodeOnlyTest<TPathPassability> = true;
template <>
inline constexpr bool astar_detail::NodeOnlyTest<TPathPassability::TOnce> = true;

namespace {
constexpr int32_t NodeReach = 128;            // goals further away, in nodes, are refused
constexpr int32_t BlockedGoalSearchLimit = 16;  // a blocked goal cannot be reached: search briefly

struct TEveryStep {
  bool operator()(int16_t, int16_t, int16_t, int16_t) const { return true; }
};
}  // namespace

// Node (0, 0) is the half sub-cell holding the figure's exact position.
void TAniView::SetPathOrigin(const TAniFigure* F) {
  const int32_t SW = Map->SubCellWidth, SH = Map->SubCellHeight;
  PathOriginX = int32_t(std::trunc(F->ExactX * 2 / SW)) * (SW / 2) + SW / 4;
  PathOriginY = int32_t(std::trunc(F->ExactY * 2 / SH)) * (SH / 2) + SH / 4;
}

// The goal in nodes from the figure; false for the start node itself or a goal out of reach.
bool TAniView::GoalInNodes(const TAniFigure* F, int32_t X, int32_t Y, int32_t& Dx, int32_t& Dy) const {
  Dx = RoundInt((X - F->ExactX) * 2 / Map->SubCellWidth);
  Dy = RoundInt((Y - F->ExactY) * 2 / Map->SubCellHeight);
  return !(Dx == 0 && Dy == 0) && std::abs(Dx) <= NodeReach && std::abs(Dy) <= NodeReach;
}

void TAniView::PathToPixels(std::vector<TPoint>& APath, uint16_t Count) const {
  const int32_t HalfW = Map->SubCellWidth / 2, HalfH = Map->SubCellHeight / 2;
  const size_t N = std::min<size_t>(Count, APath.size());
  for (size_t i = 0; i < N; ++i) {
    APath[i].X = APath[i].X * HalfW + PathOriginX;
    APath[i].Y = APath[i].Y * HalfH + PathOriginY;
  }
}

void TAniView::StartPath(TAniFigure* Figure) {
  Figure->PathWanted = false;
  int32_t Dx = 0, Dy = 0;
  if (!Map || !Map->HasCells() || !GoalInNodes(Figure, Figure->GoalX, Figure->GoalY, Dx, Dy)) {
    Figure->OnPath = false;
    Figure->FireNotify(Figure->OnNoPath);
    return;
  }
  PathFigure = Figure;
  AvoidList = Figure->Avoid;
  SetPathOrigin(Figure);
  PathTest.Prepare(*Map, *Figure, AvoidList, PathOriginX, PathOriginY);
  AStar->SearchLimit = int32_t(std::min<uint32_t>(Figure->SearchLimit, INT32_MAX));
  if ((!AvoidList || AvoidList->Count() == 0) && !PathTest.Passable(Dx, Dy)) AStar->SearchLimit = BlockedGoalSearchLimit;
  const uint16_t Count = SearchPath(false, int16_t(Dx), int16_t(Dy), Figure->Path);
  Figure->PathCount = Count;
  if (Count == 0 || Figure->Path.empty()) {
    Figure->OnPath = false;
    Figure->FireNotify(Figure->OnNoPath);
    return;
  }
  PathToPixels(Figure->Path, Count);
  Figure->TargetX = Figure->Path[0].X;
  Figure->TargetY = Figure->Path[0].Y;
  Figure->TargetZ = Figure->Z;
  Figure->OnPath = Figure->StopAtTarget = Figure->Moving = true;
  Figure->PathIndex = 1;
  const double Ax = Figure->TargetX - Figure->X, Ay = 2.0 * (Figure->TargetY - Figure->Y);
  const double Len = std::sqrt(Ax * Ax + Ay * Ay);
  if (Len != 0) {
    Figure->DirX = Ax / Len;
    Figure->DirY = Ay / (2 * Len);
  }
  Figure->FireNewDirection(Figure->TargetX, Figure->TargetY);
}

uint16_t TAniView::FindPath(TAniFigure* Figure, int32_t X, int32_t Y, int32_t ASearchLimit, std::vector<TPoint>& APath) {
  int32_t Dx = 0, Dy = 0;
  if (!Figure || !Map || !Map->HasCells() || !GoalInNodes(Figure, X, Y, Dx, Dy)) return 0;
  PathFigure = Figure;
  AvoidList = nullptr;
  SetPathOrigin(Figure);
  PathTest.Prepare(*Map, *Figure, AvoidList, PathOriginX, PathOriginY);
  AStar->SearchLimit = ASearchLimit;
  const uint16_t Count = SearchPath(true, int16_t(Dx), int16_t(Dy), APath);
  if (Count == 0) return 0;
  PathToPixels(APath, Count);
  return Count;
}

uint16_t TAniView::SearchPath(bool Straight, int16_t Dx, int16_t Dy, std::vector<TPoint>& APath) {
  auto Run = [&](auto& Test) {
    return Straight ? AStar->FindStraightPathWith(Test, 0, 0, Dx, Dy, APath) : AStar->FindPathWith(Test, 0, 0, Dx, Dy, APath);
  };
  if (UsePathTest) {
    // Asked lazily, the test is asked about few of the nodes opened: only those that come up, even
    // where the search fills all it may reach (a goal that cannot be entered). A search that runs
    // long is finished by the full search, which reads the test's answers as rows (every avoided
    // figure's nodes taken out as the rows are filled).
    TPathPassability::TOnce Once{PathTest};
    const uint16_t Count = Straight ? AStar->FindStraightPathLazilyWith(Once, 0, 0, Dx, Dy, APath)
                                    : AStar->FindPathLazilyWith(Once, 0, 0, Dx, Dy, APath);
    if (Count > 0) return Count;
    return AStar->ContinueWith(PathTest, APath);
  }
  TEveryStep Every;
  return Run(Every);
}

bool TAniView::PassableCallback(int16_t /*FromX*/, int16_t /*FromY*/, int16_t ToX, int16_t ToY) {
  if (!PathFigure || !Map || !Map->HasCells()) return false;
  PathTest.Prepare(*Map, *PathFigure, AvoidList, PathOriginX, PathOriginY);
  return PathTest.Passable(ToX, ToY);
}

bool TAniView::AlwaysPassable(int16_t, int16_t, int16_t, int16_t) { return true; }

void TAniView::UsePassableCallback(bool Value) {
  if (!AStar) return;
  UsePathTest = Value;
  if (Value)
    AStar->OnPassable = [this](int16_t Fx, int16_t Fy, int16_t Tx, int16_t Ty) { return PassableCallback(Fx, Fy, Tx, Ty); };
  else
    AStar->OnPassable = [this](int16_t Fx, int16_t Fy, int16_t Tx, int16_t Ty) { return AlwaysPassable(Fx, Fy, Tx, Ty); };
}
