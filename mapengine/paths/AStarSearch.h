// The search loop of the grid path finder, as templates over the passability test so that a test
// known at compile time is called (and inlined) directly. Included by the finder itself and by
// the owners that search with a test of their own.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "mapengine/paths/AStar.h"

namespace astar_detail {
using TNeighbourOrder = TAStar::TNeighbour[8];
constexpr auto A = TAStar::A, C = TAStar::C, T = TAStar::T;

// The last entries of each order are the preferred steps (buckets are last in, first out).
enum TOrderIndex { DiagonalX, DiagonalY, StraightX, StraightY, BendLeastX, BendLeastY };
inline constexpr TNeighbourOrder Orders[] = {
    {{A, A}, {A, T}, {T, A}, {A, C}, {C, A}, {C, T}, {T, C}, {T, T}},  // DiagonalX
    {{A, A}, {T, A}, {A, T}, {C, A}, {A, C}, {T, C}, {C, T}, {T, T}},  // DiagonalY
    {{A, A}, {A, T}, {T, A}, {A, C}, {C, A}, {T, T}, {C, T}, {T, C}},  // StraightX
    {{A, A}, {T, A}, {A, T}, {C, A}, {A, C}, {T, T}, {T, C}, {C, T}},  // StraightY
    {{A, A}, {A, C}, {C, A}, {A, T}, {T, A}, {C, T}, {T, C}, {T, T}},  // BendLeastX
    {{A, A}, {C, A}, {A, C}, {T, A}, {A, T}, {T, C}, {C, T}, {T, T}},  // BendLeastY
};
inline constexpr const TNeighbourOrder& DiagonalXFirst = Orders[DiagonalX];
inline constexpr const TNeighbourOrder& DiagonalYFirst = Orders[DiagonalY];
inline constexpr const TNeighbourOrder& StraightXFirst = Orders[StraightX];
inline constexpr const TNeighbourOrder& StraightYFirst = Orders[StraightY];
inline constexpr const TNeighbourOrder& BendLeastXFirst = Orders[BendLeastX];
inline constexpr const TNeighbourOrder& BendLeastYFirst = Orders[BendLeastY];
// Which of Orders the order is (it points at one of them).
inline size_t OrderIndexOf(const TAStar::TNeighbour* Order) {
  return (reinterpret_cast<uintptr_t>(Order) - reinterpret_cast<uintptr_t>(&Orders[0])) / sizeof(TNeighbourOrder);
}

// One order's steps for one pair of directions to the goal: the offsets, the node's distance in
// the grid and the step's code (TAStar::StepCode), worked out once instead of at every step, and
// the step on each axis as the order gives it (away from the goal, along, toward).
struct TStepMove {
  int8_t Dx, Dy;
  uint8_t Parent;
  uint8_t Sx, Sy;  // TAStar::TStep
  int32_t Offset;  // Dy rows and Dx columns away in the node grid
};
using TStepMoves = std::array<TStepMove, 8>;
// [order][x toward the goal is -1][y toward the goal is -1]
constexpr std::array<std::array<std::array<TStepMoves, 2>, 2>, 6> MakeStepMoves(int32_t GridSide) {
  std::array<std::array<std::array<TStepMoves, 2>, 2>, 6> Table{};
  for (size_t O = 0; O < 6; ++O)
    for (int Nx = 0; Nx < 2; ++Nx)
      for (int Ny = 0; Ny < 2; ++Ny)
        for (size_t I = 0; I < 8; ++I) {
          const TAStar::TNeighbour Step = Orders[O][I];
          const int Dx = (int(Step.X) - 1) * (Nx ? -1 : 1), Dy = (int(Step.Y) - 1) * (Ny ? -1 : 1);
          Table[O][size_t(Nx)][size_t(Ny)][I] = TStepMove{int8_t(Dx), int8_t(Dy), uint8_t((Dx + 1) * 3 + (Dy + 1)),
                                                          uint8_t(Step.X), uint8_t(Step.Y), Dy * GridSide + Dx};
        }
  return Table;
}
inline constexpr auto StepMoves = MakeStepMoves(2 * TAStar::GridEdge + 1);

// True for a test whose answer depends on the node entered alone, whoever asks (its owner says so
// by specialising this): a node it refuses may be closed at once, so that no other step into it
// is asked about. Such a test also gives its answers over rows of nodes at once:
// FillPassable(TNodeRows&) const puts in every node of the rows' windows it lets in.
template <class TTest>
inline constexpr bool NodeOnlyTest = false;

// A node-only test's answers as TAStar::KeepAnswers kept them, the test itself asked beyond.
template <class TTest>
struct TKeptTest {
  const TNodeRows& Kept;
  TTest& Test;
  bool operator()(int16_t FromX, int16_t FromY, int16_t ToX, int16_t ToY) const {
    return Kept.InWindow(ToX, ToY) ? Kept.Has(ToX, ToY) : Test(FromX, FromY, ToX, ToY);
  }
};
template <class TTest>
inline constexpr bool NodeOnlyTest<TKeptTest<TTest>> = NodeOnlyTest<TTest>;
}  // namespace astar_detail

inline void TAStar::Open(const TNode& From, uint8_t Parent, int16_t ToX, int16_t ToY, TNode& To, int32_t H, int32_t F) {
  if (H < BestDistance) {
    BestDistance = uint16_t(H);
    BestX = ToX;
    BestY = ToY;
  }
  To.Stamp = Stamp;
  To.Flags = 0;
  To.Parent = Parent;
  To.Cost = uint16_t(From.Cost + 1);
  Push(F, IndexOf(ToX, ToY), To.Cost);
  if (F < LowestBucket) LowestBucket = uint16_t(F);
}

template <class TAccept>
inline bool TAStar::SelectNextWhere(int16_t& X, int16_t& Y, TAccept&& Accept) {
  for (int32_t i = LowestBucket;; ++i) {
    if (i > MaxTotalCost || i - int32_t(StartDistance) > SearchLimit) return false;
    if (i < 1) continue;  // there is no bucket 0
    uint32_t& Top = Tops[size_t(i)];
    // Entries of nodes closed since, or pushed again at a lower total, are passed over for good.
    for (; Top != NoEntry; Top = Entries[Top].Below) {
      const TEntry& E = Entries[Top];
      TNode& N = Nodes[E.Index()];
      if ((N.Flags & Closed) || N.Cost != E.Cost() || !Accept(E, N)) continue;
      LowestBucket = uint16_t(i);
      X = E.X();
      Y = E.Y();
      return true;
    }
  }
}

inline bool TAStar::SelectNext(int16_t& X, int16_t& Y) {
  return SelectNextWhere(X, Y, [](const TEntry&, TNode&) { return true; });
}

[[gnu::always_inline]] inline void TAStar::Push(int32_t Bucket, size_t Index, uint32_t Cost) {
  uint32_t& Top = Tops[size_t(Bucket)];
  if (EntryCount == Entries.size()) Entries.resize(2 * Entries.size() + 8);
  Entries[EntryCount] = TEntry::Make(Index, Cost, Top);
  Top = EntryCount++;
}

inline TAStar::TNode& TAStar::Close(int16_t X, int16_t Y) {
  TNode& N = Node(X, Y);
  N.Flags |= Closed;
  // The start is in no bucket; any other node is the top of the lowest one (SelectNext left it so).
  if (!(X == StartX && Y == StartY)) Tops[LowestBucket] = Entries[Tops[LowestBucket]].Below;
  return N;
}

inline const TAStar::TNeighbour* TAStar::NeighbourOrder(int16_t X, int16_t Y, int32_t Dx, int32_t Dy, TOrder Order,
                                                       bool& Diagonal) const {
  using namespace astar_detail;
  const uint8_t Bits = Dx <= OrderReach && Dy <= OrderReach ? OrderTable[size_t(Dy) * (OrderReach + 1) + size_t(Dx)]
                                                            : OrderBits(Dx, Dy);
  if (Order == TOrder::Walking) {
    if (X == GoalX || Y == GoalY) Diagonal = false;
    if (Diagonal) return Bits & XFirst ? DiagonalXFirst : DiagonalYFirst;
    return Bits & XFirst ? StraightXFirst : StraightYFirst;
  }
  if (Bits & BendLeast) return Bits & XFirst ? BendLeastXFirst : BendLeastYFirst;
  return Bits & XFirst ? StraightXFirst : StraightYFirst;
}

// The checks every step begins with: none into a node outside the grid or closed in this search, or
// beyond the limit of the total (H is the node's distance to the goal). Reached: To was opened in
// this search.
inline bool TAStar::MayStep(const TNode& From, const TNode& To, int32_t H, bool& Reached, int32_t& F) const {
  if (To.Flags & Outside) return false;
  Reached = To.Stamp == Stamp;
  if (Reached && (To.Flags & Closed)) return false;
  // Formed at full width: a 16-bit sum could wrap for a far goal and let the step in.
  F = From.Cost + 1 + H;
  return F <= MaxTotalCost;
}

template <class TTest>
inline void TAStar::Relax(const TNode& From, int16_t FromX, int16_t FromY, const astar_detail::TStepMove& M, int32_t H,
                          TNode& To, TTest& Test) {
  bool Reached;
  int32_t F;
  if (!MayStep(From, To, H, Reached, F)) return;
  const int16_t ToX = int16_t(FromX + M.Dx), ToY = int16_t(FromY + M.Dy);
  if constexpr (astar_detail::NodeOnlyTest<TTest>) {
    // A node-only test answers for the node alone: an open node passed it when it was opened, and
    // a node it refuses is closed at once, so it is asked about each node once a search.
    if (Reached) {
      if (From.Cost + 1 >= To.Cost) return;
    } else if (!Test(FromX, FromY, ToX, ToY)) {
      CloseRefused(To);
      return;
    }
  } else {
    if (!Test(FromX, FromY, ToX, ToY)) return;
    // A node reached at a lower cost is pushed again; its old entry lapses.
    if (Reached && From.Cost + 1 >= To.Cost) return;
  }
  Open(From, M.Parent, ToX, ToY, To, H, F);
}

inline int32_t TAStar::TSteps::H(const astar_detail::TStepMove& M) const { return std::max(Hx[M.Sx], Hy[M.Sy]); }

inline TAStar::TSteps TAStar::StepsFrom(int16_t X, int16_t Y, TOrder Order, bool& Diagonal) const {
  using namespace astar_detail;
  const int32_t Ax = std::abs(X - GoalX), Ay = std::abs(Y - GoalY);
  // A step toward the goal from its own line leaves that line by one.
  return TSteps{&StepMoves[OrderIndexOf(NeighbourOrder(X, Y, Ax, Ay, Order, Diagonal))][X > GoalX][Y > GoalY],
                {Ax + 1, Ax, Ax > 0 ? Ax - 1 : 1},
                {Ay + 1, Ay, Ay > 0 ? Ay - 1 : 1}};
}

template <class TVisit>
inline void TAStar::CloseAndStep(int16_t X, int16_t Y, TOrder Order, bool& Diagonal, TVisit&& Step) {
  TNode& N = Close(X, Y);
  const TSteps Steps = StepsFrom(X, Y, Order, Diagonal);
  for (const astar_detail::TStepMove& M : *Steps.Moves) Step(N, X, Y, M, Steps.H(M), (&N)[M.Offset]);
}

template <class TTest>
void TAStar::Expand(int16_t X, int16_t Y, TOrder Order, bool& Diagonal, TTest& Test) {
  CloseAndStep(X, Y, Order, Diagonal,
               [&](const TNode& From, int16_t FromX, int16_t FromY, const astar_detail::TStepMove& M, int32_t H,
                   TNode& To) { Relax(From, FromX, FromY, M, H, To, Test); });
}

template <class TTest>
uint16_t TAStar::Search(int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY, std::vector<TPoint>& Path,
                        TOrder Order, TTest& Test) {
  bool Diagonal = false;
  if (!Begin(AStartX, AStartY, AGoalX, AGoalY, Path, Diagonal)) return 1;
  int16_t X = StartX, Y = StartY;
  [[maybe_unused]] int32_t Expanded = 0;
  for (;;) {
    Expand(X, Y, Order, Diagonal, Test);
    if constexpr (astar_detail::NodeOnlyTest<TTest>) {
      if (++Expanded == LongSearch) {
        Paused = TPaused{X, Y, Order, Diagonal};
        return ContinueWith(Test, Path);
      }
    }
    if (!SelectNext(X, Y)) return BuildPath(BestX, BestY, Path);
    if (X == GoalX && Y == GoalY) return BuildPath(X, Y, Path);
  }
}

template <class TTest>
void TAStar::KeepAnswers(TTest& Test) {
  ExpandSpan = int32_t(std::min<int64_t>(int64_t(StartDistance) + SearchLimit, MaxTotalCost));
  OpenSpan = int32_t(std::min<int64_t>(std::max<int64_t>(StartDistance, ExpandSpan) + 2, MaxTotalCost));
  TNodeRows& Rows = *Passable;
  Rows.Reset(std::max(std::max(StartY, GoalY) - OpenSpan, -GridReach),
             std::min(std::min(StartY, GoalY) + OpenSpan, GridReach));
  for (int32_t Y = Rows.FirstRow; Y <= Rows.LastRow; ++Y) {
    int32_t Lo, Hi;
    if (SpanWindow(Y, OpenSpan, Lo, Hi)) Rows.SetWindow(Y, std::max(Lo, -GridReach), std::min(Hi, GridReach));
  }
  static_assert(requires(const TTest& T, TNodeRows& R) { T.FillPassable(R); },
                "a node-only test gives its answers over rows of nodes");
  Test.FillPassable(Rows);
}

// Relax and Push for every neighbour, without the test, the search's state held in locals: the
// same checks (MayStep's, then the cost of a node reached before), the same nodes and entries.
inline void TAStar::ExpandUntested(int16_t X, int16_t Y, TOrder Order, bool& Diagonal) {
  TNode& N = Close(X, Y);
  const TSteps Steps = StepsFrom(X, Y, Order, Diagonal);
  if (EntryCount + 8 > Entries.size()) Entries.resize(2 * Entries.size() + 8);
  TEntry* const Stack = Entries.data();
  uint32_t* const Bins = Tops.data();
  uint32_t Count = EntryCount;
  const uint32_t Now = Stamp;
  const int32_t Cost = N.Cost + 1;
  const uint32_t Pushed = TEntry::Make(size_t(&N - Nodes.data()), uint32_t(Cost), 0).At;  // N's index, the cost
  int32_t Lowest = LowestBucket;
  for (const astar_detail::TStepMove& M : *Steps.Moves) {
    TNode& To = (&N)[M.Offset];
    const uint8_t Flags = To.Flags;
    if (Flags & Outside) continue;
    uint8_t Opened = Untested;
    if (To.Stamp == Now) {
      if ((Flags & Closed) || Cost >= To.Cost) continue;
      Opened = Flags & Untested;  // reached again at a lower cost: tested or not, as before
    }
    const int32_t F = Cost + Steps.H(M);
    if (F > MaxTotalCost) continue;
    To = TNode{Now, uint16_t(Cost), M.Parent, Opened};
    Stack[Count] = TEntry{Pushed + uint32_t(M.Offset), Bins[F]};
    Bins[F] = Count++;
    Lowest = std::min(Lowest, F);
  }
  EntryCount = Count;
  LowestBucket = uint16_t(Lowest);
}

// SelectNext, asking the test about an untested node as it comes up: one it refuses is closed
// and the scan goes on, as if it had never been opened.
template <class TTest>
bool TAStar::SelectNextTested(int16_t& X, int16_t& Y, TTest& Test) {
  return SelectNextWhere(X, Y, [&](const TEntry& E, TNode& N) {
    if (N.Flags & Untested) {
      if (!Test(E.X(), E.Y(), E.X(), E.Y())) {
        N.Flags = Closed | Refused;
        return false;
      }
      N.Flags = 0;
    }
    return true;
  });
}

template <class TTest>
void TAStar::SettleBest(TTest& Test) {
  for (const TEntry& E : Opened()) {
    const int16_t EX = E.X(), EY = E.Y();
    const int32_t H = Heuristic(EX, EY);
    if (H >= BestDistance) continue;
    TNode& N = Nodes[E.Index()];
    if (N.Flags & Refused) continue;
    if (N.Flags & Untested) {
      if (!Test(EX, EY, EX, EY)) {
        N.Flags = Closed | Refused;
        continue;
      }
      N.Flags &= uint8_t(~Untested);
    }
    BestDistance = uint16_t(H);
    BestX = EX;
    BestY = EY;
  }
}

template <class TTest>
uint16_t TAStar::SearchLazily(int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY,
                              std::vector<TPoint>& Path, TOrder Order, TTest& Test) {
  static_assert(astar_detail::NodeOnlyTest<TTest>, "a test that looks at the step's start must be asked at every step");
  bool Diagonal = false;
  if (!Begin(AStartX, AStartY, AGoalX, AGoalY, Path, Diagonal)) return 1;
  int16_t X = StartX, Y = StartY;
  // The nearest node reached is settled at the end: a search that reaches the goal (most do) needs
  // no answer for the nodes that were the nearest on the way.
  for (int32_t Expanded = 0;;) {
    ExpandUntested(X, Y, Order, Diagonal);
    if (++Expanded == LongSearch) {
      // Where Search starts to bound its reach: ContinueWith goes on from here.
      Paused = TPaused{X, Y, Order, Diagonal};
      return 0;
    }
    if (!SelectNextTested(X, Y, Test)) {
      SettleBest(Test);
      return BuildPath(BestX, BestY, Path);
    }
    if (X == GoalX && Y == GoalY) {
      // Search keeps the goal (the only node at distance 0) from its opening on.
      BestDistance = 0;
      BestX = X;
      BestY = Y;
      return BuildPath(X, Y, Path);
    }
  }
}

template <class TTest>
uint16_t TAStar::ContinueWith(TTest& Test, std::vector<TPoint>& Path) {
  static_assert(astar_detail::NodeOnlyTest<TTest>, "only a lazy search pauses");
  if (!Paused) return 0;
  int16_t X = Paused->X, Y = Paused->Y;
  const TOrder Order = Paused->Order;
  bool Diagonal = Paused->Diagonal;
  Paused.reset();
  // As Search goes on after its LongSearch-th expansion, reading the answers kept.
  KeepAnswers(Test);
  astar_detail::TKeptTest<TTest> Kept{*Passable, Test};
  // Every node a lazy search left untested is asked about, which leaves the state Search has (the
  // nearest node reached settled on the way, as SettleBest does).
  for (const TEntry& E : Opened()) {
    const int16_t EX = E.X(), EY = E.Y();
    TNode& N = Nodes[E.Index()];
    if (N.Flags & Untested) N.Flags = Kept(EX, EY, EX, EY) ? 0 : Closed | Refused;
    const int32_t H = Heuristic(EX, EY);
    if (H < BestDistance && !(N.Flags & Refused)) {
      BestDistance = uint16_t(H);
      BestX = EX;
      BestY = EY;
    }
  }
  const int32_t Floor = OpenableFloor();
  if (BestDistance <= Floor && Settled(Node(BestX, BestY), LowestBucket, BestDistance))
    return BuildPath(BestX, BestY, Path);
  // Every node the rest of the search may step into lies within the rows kept.
  CloseRefused(*Passable);
  return FinishKnown(X, Y, Order, Diagonal, Floor, Path);
}

template <class TTest>
uint16_t TAStar::FindPathLazilyWith(TTest& Test, int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY,
                                    std::vector<TPoint>& Path) {
  return SearchLazily(AStartX, AStartY, AGoalX, AGoalY, Path, TOrder::Walking, Test);
}

template <class TTest>
uint16_t TAStar::FindStraightPathLazilyWith(TTest& Test, int16_t AStartX, int16_t AStartY, int16_t AGoalX,
                                            int16_t AGoalY, std::vector<TPoint>& Path) {
  return SearchLazily(AStartX, AStartY, AGoalX, AGoalY, Path, TOrder::Straight, Test);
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
