// The path finder and the view's step test as they were first written, kept as the slow
// reference the faster ones must match question for question and path for path.
#pragma once

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "mapengine/paths/AStar.h"
#include "mapengine/figures/AniFigure.h"
#include "mapengine/map/AniMap.h"
#include "platform/Classes.h"

namespace pathreference {

// The grid's records as the reference lays them out: links of each bucket's list in its nodes.
struct TAStarNode {
  int16_t ParentX = 0, ParentY = 0;
  int16_t NextX = 0, NextY = 0;  // next node of the same bucket list
  uint32_t Stamp = 0;            // search in which the node was last opened
  uint16_t Cost = 0;             // steps from the start
  bool Closed = false;
  bool Inside = false;           // the node may be used
  int16_t PrevX = 0, PrevY = 0;  // previous node of the bucket list, for unlinking in constant time
};

struct TAStarBucket {
  int16_t HeadX = 0, HeadY = 0;  // last node pushed
  uint32_t Stamp = 0;            // search in which it was last filled
};

class TReferenceAStar {
 public:
  static constexpr int32_t GridReach = 128, GridEdge = 129, MaxTotalCost = 256;
  TReferenceAStar();
  uint16_t FindPath(int16_t StartX, int16_t StartY, int16_t GoalX, int16_t GoalY, std::vector<TPoint>& Path);
  uint16_t FindStraightPath(int16_t StartX, int16_t StartY, int16_t GoalX, int16_t GoalY, std::vector<TPoint>& Path);

  int32_t SearchLimit = 0;
  TPassableEvent OnPassable;
  int16_t StartX = 0, StartY = 0;
  int16_t GoalX = 0, GoalY = 0;
  uint32_t Stamp = 0;
  uint16_t LowestBucket = 0;
  uint16_t StartDistance = 0;
  uint16_t BestDistance = 0;
  int16_t BestX = 0, BestY = 0;

 private:
  enum class TOrder { Walking, Straight };
  uint16_t Search(int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY,
                  std::vector<TPoint>& Path, TOrder Order);
  static size_t IndexOf(int32_t X, int32_t Y) { return size_t(Y + GridEdge) * GridSide + size_t(X + GridEdge); }
  TAStarNode& Node(int32_t X, int32_t Y) { return Nodes[IndexOf(X, Y)]; }
  int32_t Heuristic(int32_t X, int32_t Y) const;
  void Relax(const TAStarNode& From, int16_t FromX, int16_t FromY, int16_t ToX, int16_t ToY, TAStarNode& To);
  void Push(int32_t Bucket, int16_t X, int16_t Y);
  void Unlink(int32_t Bucket, int16_t X, int16_t Y);
  bool IsOpen(int16_t X, int16_t Y);
  void Expand(int16_t X, int16_t Y, TOrder Order, bool& Diagonal);
  bool SelectNext(int16_t& X, int16_t& Y);
  uint16_t BuildPath(int16_t EndX, int16_t EndY, std::vector<TPoint>& Path);

  static constexpr size_t GridSide = 2 * GridEdge + 1;
  std::vector<TAStarNode> Nodes;
  std::vector<TAStarBucket> Buckets;
};

namespace detail {
constexpr int16_t NoLink = INT16_MIN;  // ends a bucket list

// The x or y value of a neighbour: away from the goal, the current node's own, toward the goal.
enum TStep : uint8_t { A, C, T };
struct TNeighbour { TStep X, Y; };
using TNeighbourOrder = TNeighbour[8];

// The last entries of each order are the preferred steps (buckets are last in, first out).
constexpr TNeighbourOrder DiagonalXFirst = {{A, A}, {A, T}, {T, A}, {A, C}, {C, A}, {C, T}, {T, C}, {T, T}};
constexpr TNeighbourOrder DiagonalYFirst = {{A, A}, {T, A}, {A, T}, {C, A}, {A, C}, {T, C}, {C, T}, {T, T}};
constexpr TNeighbourOrder StraightXFirst = {{A, A}, {A, T}, {T, A}, {A, C}, {C, A}, {T, T}, {C, T}, {T, C}};
constexpr TNeighbourOrder StraightYFirst = {{A, A}, {T, A}, {A, T}, {C, A}, {A, C}, {T, T}, {T, C}, {C, T}};
constexpr TNeighbourOrder BendLeastXFirst = {{A, A}, {A, C}, {C, A}, {A, T}, {T, A}, {C, T}, {T, C}, {T, T}};
constexpr TNeighbourOrder BendLeastYFirst = {{A, A}, {C, A}, {A, C}, {T, A}, {A, T}, {T, C}, {C, T}, {T, T}};
}  // namespace detail
using namespace detail;

inline TReferenceAStar::TReferenceAStar() {
  Nodes.assign(GridSide * GridSide, TAStarNode{});
  Buckets.assign(MaxTotalCost + 1, TAStarBucket{});
  for (int32_t y = -GridReach; y <= GridReach; ++y)
    for (int32_t x = -GridReach; x <= GridReach; ++x) Node(x, y).Inside = true;
}

inline int32_t TReferenceAStar::Heuristic(int32_t X, int32_t Y) const {
  return std::max(std::abs(GoalX - X), std::abs(GoalY - Y));
}

inline bool TReferenceAStar::IsOpen(int16_t X, int16_t Y) {
  if (X == NoLink) return false;
  const TAStarNode& N = Node(X, Y);
  return N.Stamp == Stamp && !N.Closed;
}

inline void TReferenceAStar::Push(int32_t Bucket, int16_t X, int16_t Y) {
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

inline void TReferenceAStar::Unlink(int32_t Bucket, int16_t X, int16_t Y) {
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

inline void TReferenceAStar::Relax(const TAStarNode& From, int16_t FromX, int16_t FromY, int16_t ToX, int16_t ToY,
                          TAStarNode& To) {
  if (!To.Inside) return;
  const bool Reached = To.Stamp == Stamp;
  if (Reached && To.Closed) return;
  const int32_t H = Heuristic(ToX, ToY);
  // Formed at full width: a 16-bit sum could wrap for a far goal and let the step in.
  const int32_t F = From.Cost + 1 + H;
  if (F > MaxTotalCost) return;
  if (OnPassable && !OnPassable(FromX, FromY, ToX, ToY)) return;
  if (Reached) {
    if (From.Cost + 1 >= To.Cost) return;
    Unlink(To.Cost + H, ToX, ToY);
  }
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

inline void TReferenceAStar::Expand(int16_t X, int16_t Y, TOrder Order, bool& Diagonal) {
  TAStarNode& N = Node(X, Y);
  N.Closed = true;
  if (!(X == StartX && Y == StartY)) {  // the start is in no bucket; any other node heads its own
    TAStarBucket& B = Buckets[LowestBucket];
    B.HeadX = N.NextX;
    B.HeadY = N.NextY;
    if (B.HeadX != NoLink) Node(B.HeadX, B.HeadY).PrevX = Node(B.HeadX, B.HeadY).PrevY = NoLink;
  }

  const int16_t Sx = X > GoalX ? -1 : 1, Sy = Y > GoalY ? -1 : 1;
  const int16_t Values[2][3] = {{int16_t(X - Sx), X, int16_t(X + Sx)},
                                {int16_t(Y - Sy), Y, int16_t(Y + Sy)}};
  // Squared sine of the direction to the goal, before and after a step.
  auto Ratio = [&](int32_t Px, int32_t Py, double AtGoal) {
    if (Px == GoalX && Py == GoalY) return AtGoal;
    const double Dx = Px - GoalX, Dy = Py - GoalY;
    return Dy * Dy / (Dx * Dx + Dy * Dy);
  };
  const int16_t Tx = Values[0][T], Ty = Values[1][T];
  const double R0 = Ratio(X, Y, 1.0);
  const double D1 = std::fabs(Ratio(Tx, Y, 0.0) - R0);
  const double D2 = std::fabs(Ratio(X, Ty, 0.0) - R0);
  const double D3 = std::fabs(Ratio(Tx, Ty, 0.0) - R0);

  const TNeighbour* Steps;
  if (Order == TOrder::Walking) {
    if (X == GoalX || Y == GoalY) Diagonal = false;
    if (Diagonal) Steps = D1 < D2 ? DiagonalXFirst : DiagonalYFirst;
    else Steps = D1 < D2 ? StraightXFirst : StraightYFirst;
  } else if (D3 <= D1 && D3 <= D2) {
    Steps = D1 < D2 ? BendLeastXFirst : BendLeastYFirst;
  } else {
    Steps = D1 < D2 ? StraightXFirst : StraightYFirst;
  }
  TAStarNode* const Base = &N;
  for (int i = 0; i < 8; ++i) {
    const int16_t ToX = Values[0][Steps[i].X], ToY = Values[1][Steps[i].Y];
    Relax(N, X, Y, ToX, ToY, Base[(ToY - Y) * ptrdiff_t(GridSide) + (ToX - X)]);
  }
}

inline bool TReferenceAStar::SelectNext(int16_t& X, int16_t& Y) {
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

inline uint16_t TReferenceAStar::BuildPath(int16_t EndX, int16_t EndY, std::vector<TPoint>& Path) {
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

inline uint16_t TReferenceAStar::Search(int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY,
                        std::vector<TPoint>& Path, TOrder Order) {
  StartX = AStartX;
  StartY = AStartY;
  GoalX = AGoalX;
  GoalY = AGoalY;
  // A start off the grid cannot be searched from: the path is the start alone.
  if (Nodes.empty() || std::abs(int32_t(StartX)) > GridReach || std::abs(int32_t(StartY)) > GridReach) {
    Path.assign(1, TPoint{StartX, StartY});
    return 1;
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
  bool Diagonal = std::abs(AbsDx - AbsDy) < std::min(AbsDx, AbsDy);

  int16_t X = StartX, Y = StartY;
  for (;;) {
    Expand(X, Y, Order, Diagonal);
    if (!SelectNext(X, Y)) return BuildPath(BestX, BestY, Path);
    if (X == GoalX && Y == GoalY) return BuildPath(X, Y, Path);
  }
}

inline uint16_t TReferenceAStar::FindPath(int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY,
                          std::vector<TPoint>& Path) {
  return Search(AStartX, AStartY, AGoalX, AGoalY, Path, TOrder::Walking);
}

inline uint16_t TReferenceAStar::FindStraightPath(int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY,
                                  std::vector<TPoint>& Path) {
  return Search(AStartX, AStartY, AGoalX, AGoalY, Path, TOrder::Straight);
}

// The view's step test for Figure on Map around (OriginX, OriginY), keeping clear of Avoid.
inline bool ReferencePassable(const TAniMap* Map, const TAniFigure* F, const TList* AvoidList, int32_t PathOriginX,
                              int32_t PathOriginY, int16_t ToX, int16_t ToY) {
  if (!F || !Map || !Map->HasCells()) return false;
  const int64_t SW = Map->SubCellWidth, SH = Map->SubCellHeight, TW = Map->TileWidth, TH = Map->TileHeight;
  const int64_t Hw = SW / 2;
  const int64_t X = ToX * (SW / 2) + PathOriginX, Y = ToY * (SH / 2) + PathOriginY;
  if (AvoidList) {
    for (int i = 0; i < AvoidList->Count(); ++i) {
      const TAniFigure* O = static_cast<const TAniFigure*>(AvoidList->Get(i));
      if (!O) continue;
      const double Dx = O->ExactX - X, Dy = 2 * (O->ExactY - Y);
      const double R = double(O->CollisionRadius) + F->CollisionRadius;
      if (Dx * Dx + Dy * Dy < R * R + double(SW * SW)) return false;
    }
  }
  const int64_t R = F->CollisionRadius + Hw + 2;
  if (X - R < TW - Hw || X + R >= Map->PixelWidth + TW + Hw || Y - R < TH - Hw || Y + R >= Map->PixelHeight + TH + Hw)
    return false;
  const int64_t C0 = std::max<int64_t>((X - R) / TW, 0), C1 = std::min<int64_t>((X + R) / TW, Map->Width - 1);
  const int64_t R0 = std::max<int64_t>((Y - R) / TH, 0), R1 = std::min<int64_t>((Y + R) / TH, Map->Height - 1);
  for (int64_t Row = R0; Row <= R1; ++Row)
    for (int64_t Col = C0; Col <= C1; ++Col) {
      const TMapCell& C = Map->Cells[size_t(Row * Map->Width + Col)];
      const uint16_t Mask = F->Flying ? C.LineOfSightMask : C.CollisionMask;
      if (Mask == 0) continue;
      for (int32_t Bit = 0; Bit < 16; ++Bit) {
        if (!(Mask & (1u << Bit))) continue;
        const int64_t Cx = Col * TW + (Bit % 4) * SW + Hw, Cy = (Row + 1) * TH - (Bit / 4) * SH - SH / 2;
        if ((X - Cx) * (X - Cx) + 4 * (Y - Cy) * (Y - Cy) < R * R) return false;
      }
    }
  return true;
}

// The ways a long search can look at a node's neighbours on this processor: one at a time, and
// all at once where it has the wide moves. A test runs its searches each way.
inline std::vector<bool> WaysToStep() {
  if (TAStar::CanStepWide()) return {false, true};
  return {false};
}

// Sets the way for the life of the object, then puts back the one the finder chose.
struct TStepWay {
  explicit TStepWay(bool Wide) { TAStar::WideSteps = Wide; }
  ~TStepWay() { TAStar::WideSteps = TAStar::CanStepWide(); }
};

}  // namespace pathreference
