// The grid path finder: a best-first (A*) search of unit steps on a square grid with eight
// neighbours, around the origin (-128..128 in both axes). Every step costs 1 and the heuristic is
// the Chebyshev distance; open nodes wait in 256 last-in-first-out buckets by total cost, emptied
// at each search, and a search number stamped on nodes makes clearing the grid unnecessary.
//
// A bucket is a stack of entries in one pool: a node whose cost drops is pushed again on its new
// bucket and its old entry is passed over when it comes up (an entry holds only while its node is
// open with that total), which gives the same order as unlinking it. Nodes keep 8 bytes (their
// parent as the step from it), and the neighbour order of every offset from the goal within the
// grid is worked out once, so the search touches little memory and divides nothing.
//
// The finder knows nothing of maps: its owner's OnPassable callback, or a test handed to the
// ...With searches, says whether a step is allowed. The order in which the eight neighbours are offered decides which of several equally
// good steps is taken, so it is fixed here.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "mapengine/paths/NodeRows.h"
#include "platform/Types.h"

using TPassableEvent = std::function<bool(int16_t FromX, int16_t FromY, int16_t ToX, int16_t ToY)>;

namespace astar_detail {
struct TStepMove;
}

class TAStar {
 public:
  static constexpr int32_t GridReach = 128;     // nodes -128..128 can be used
  static constexpr int32_t GridEdge = 129;      // the ring at +-129 stops every search
  static constexpr int32_t MaxTotalCost = 256;  // bucket count
  static constexpr size_t GridSide = 2 * GridEdge + 1;
  static_assert(TNodeRows::Edge == GridEdge, "the kept rows cover the finder's grid");

  TAStar();

  // Walking search. Returns the number n >= 1 of path points and fills Path with them: Path[n-1]
  // is the end point (the goal, or the reached node nearest to it), Path[0] the first step after
  // the start (the start itself only when no step was made).
  uint16_t FindPath(int16_t StartX, int16_t StartY, int16_t GoalX, int16_t GoalY,
                    std::vector<TPoint>& Path);
  // The same search, preferring steps that keep closest to the straight line to the goal.
  uint16_t FindStraightPath(int16_t StartX, int16_t StartY, int16_t GoalX, int16_t GoalY,
                            std::vector<TPoint>& Path);
  // The same searches asking Test(FromX, FromY, ToX, ToY) instead of OnPassable: a call the
  // compiler can inline (defined in AStarSearch.h), for the view's own test.
  template <class TTest>
  uint16_t FindPathWith(TTest& Test, int16_t StartX, int16_t StartY, int16_t GoalX, int16_t GoalY,
                        std::vector<TPoint>& Path);
  template <class TTest>
  uint16_t FindStraightPathWith(TTest& Test, int16_t StartX, int16_t StartY, int16_t GoalX, int16_t GoalY,
                                std::vector<TPoint>& Path);
  // For a test that answers for the node entered alone, the same searches asking the test about
  // most nodes only when they come up to be expanded (most nodes a search opens never do): the
  // same path, or 0 (Path untouched) when the search runs to LongSearch expansions, where the
  // full search starts to bound what it can still reach: ContinueWith then finishes it as the
  // full search would, asking Test (which must answer as the lazy search's test did).
  template <class TTest>
  uint16_t FindPathLazilyWith(TTest& Test, int16_t StartX, int16_t StartY, int16_t GoalX, int16_t GoalY,
                              std::vector<TPoint>& Path);
  template <class TTest>
  uint16_t FindStraightPathLazilyWith(TTest& Test, int16_t StartX, int16_t StartY, int16_t GoalX, int16_t GoalY,
                                      std::vector<TPoint>& Path);
  template <class TTest>
  uint16_t ContinueWith(TTest& Test, std::vector<TPoint>& Path);

  int32_t SearchLimit = 0;   // how far the total cost may exceed the start's distance
  // Whether a long search looks at a node's neighbours all at once with the processor's wide moves
  // (where it has them, CanStepWide); the tests run both ways.
  static bool WideSteps;
  static bool CanStepWide();
  TPassableEvent OnPassable;

  int16_t StartX = 0, StartY = 0;
  int16_t GoalX = 0, GoalY = 0;
  uint32_t Stamp = 0;
  uint16_t LowestBucket = 0;
  uint16_t StartDistance = 0;
  uint16_t BestDistance = 0;
  int16_t BestX = 0, BestY = 0;

  // The x or y value of a neighbour: away from the goal, the current node's own, toward the goal.
  enum TStep : uint8_t { A, C, T };
  struct TNeighbour { TStep X, Y; };

 private:
  enum class TOrder { Walking, Straight };
  struct TNode {
    uint32_t Stamp = 0;  // search in which the node was last opened
    uint16_t Cost = 0;   // steps from the start
    uint8_t Parent = 0;  // the step from its parent, as StepCode gives it
    uint8_t Flags = 0;   // Closed, Outside, Untested, Refused
  };
  // Outside: the ring that stops every search. Untested: opened by a search that asks the test
  // only when the node comes up (see SearchLazily). Refused (with Closed): the test refused it
  // there.
  static constexpr uint8_t Closed = 1, Outside = 2, Untested = 4, Refused = 8;
  // An entry: the node pushed (its index in the grid) with its cost then, and the entry under it
  // (NoEntry at the bottom). Costs only fall, so the entry holds while its node is open at that
  // cost: at the entry's total, as the node's distance to the goal stays.
  struct TEntry {
    uint32_t At;  // index | cost << CostShift
    uint32_t Below;
    static constexpr uint32_t CostShift = 17, IndexMask = (1u << CostShift) - 1;
    static TEntry Make(size_t Index, uint32_t Cost, uint32_t Below) {
      return TEntry{uint32_t(Index) | Cost << CostShift, Below};
    }
    size_t Index() const { return At & IndexMask; }
    uint32_t Cost() const { return At >> CostShift; }
    int16_t X() const { return int16_t(int32_t(Index() % GridSide) - GridEdge); }
    int16_t Y() const { return int16_t(int32_t(Index() / GridSide) - GridEdge); }
  };
  static_assert(GridSide * GridSide <= TEntry::IndexMask + 1 && MaxTotalCost < (1 << (32 - TEntry::CostShift)));
  static constexpr uint32_t NoEntry = UINT32_MAX;
  // The neighbour order's two comparisons for a node |dx|, |dy| from the goal.
  static constexpr uint8_t XFirst = 1, BendLeast = 2;
  static constexpr int32_t OrderReach = 2 * GridEdge;  // offsets kept in the order table
  static uint8_t OrderBits(int32_t Dx, int32_t Dy);
  static uint8_t StepCode(int32_t Dx, int32_t Dy) { return uint8_t((Dx + 1) * 3 + (Dy + 1)); }

  // Stores the search's ends and stamps its start; false (Path := the start alone) when the start
  // is off the grid.
  bool Begin(int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY, std::vector<TPoint>& Path,
             bool& Diagonal);
  template <class TTest>
  uint16_t Search(int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY, std::vector<TPoint>& Path,
                  TOrder Order, TTest& Test);
  static size_t IndexOf(int32_t X, int32_t Y) { return size_t(Y + GridEdge) * GridSide + size_t(X + GridEdge); }
  TNode& Node(int32_t X, int32_t Y) { return Nodes[IndexOf(X, Y)]; }
  // A node the test refused: closed for this search, never to be opened.
  void CloseRefused(TNode& N) const { N.Stamp = Stamp; N.Flags = Closed; }
  int32_t Heuristic(int32_t X, int32_t Y) const { return std::max(std::abs(GoalX - X), std::abs(GoalY - Y)); }
  bool MayStep(const TNode& From, const TNode& To, int32_t H, bool& Reached, int32_t& F) const;
  template <class TTest>
  void Relax(const TNode& From, int16_t FromX, int16_t FromY, const astar_detail::TStepMove& M, int32_t H, TNode& To,
             TTest& Test);
  // Relax's last part, for a step the test allowed.
  void Open(const TNode& From, uint8_t Parent, int16_t ToX, int16_t ToY, TNode& To, int32_t H, int32_t F);
  void Push(int32_t Bucket, size_t Index, uint32_t Cost);
  template <class TTest>
  void Expand(int16_t X, int16_t Y, TOrder Order, bool& Diagonal, TTest& Test);
  // Closes node (X, Y) and hands Step each neighbour it offers, with the step's move and the
  // neighbour's distance to the goal: Step(From, FromX, FromY, Move, H, To).
  template <class TVisit>
  void CloseAndStep(int16_t X, int16_t Y, TOrder Order, bool& Diagonal, TVisit&& Step);
  // The search that asks the test about a node when it comes up to be expanded. Nodes are opened
  // untested, like the nodes the test lets in; one the test would refuse comes up (if ever) among
  // the same entries in the same order as in Search, where it was never opened, and is then closed
  // and passed over. So the nodes expanded, their parents and costs, and with them the path, are
  // Search's, up to the LongSearch expansions where Search starts to bound its reach; the nearest
  // node reached is Search's too, settled when the search ends short of the goal.
  template <class TTest>
  uint16_t SearchLazily(int16_t AStartX, int16_t AStartY, int16_t AGoalX, int16_t AGoalY, std::vector<TPoint>& Path,
                        TOrder Order, TTest& Test);
  void ExpandUntested(int16_t X, int16_t Y, TOrder Order, bool& Diagonal);
  // The rest of a search whose refused nodes are all closed already (CloseRefused over the answers
  // kept), every other node stepped into let in, from the node just expanded: Search's loop, with
  // Floor as in ContinueWith. The same nodes, entries and nearest node as Expand's, the
  // neighbours looked at all at once (with the processor's wide moves, or without).
  uint16_t FinishKnown(int16_t X, int16_t Y, TOrder Order, bool Diagonal, int32_t Floor, std::vector<TPoint>& Path);
  uint16_t FinishKnownWide(int16_t X, int16_t Y, TOrder Order, bool Diagonal, int32_t Floor,
                           std::vector<TPoint>& Path);
  template <bool Wide>
  uint16_t FinishKnownAs(int16_t X, int16_t Y, TOrder Order, bool Diagonal, int32_t Floor, std::vector<TPoint>& Path);
  // Which neighbours of N (Dx0, Dy0 from the goal), by the moves of StepMoves' MovesIndex-th
  // order, a step costing Opened lets in (a bit a move), of those within Room buckets of N's own;
  // Steps[K]: how many buckets above N's own the K-th move's total is.
  static uint32_t LookAround(const TNode& N, int32_t Dx0, int32_t Dy0, size_t MovesIndex, uint64_t Opened,
                             int32_t Here, int32_t Room, int32_t* Steps);
  static uint32_t LookAroundWide(const TNode& N, int32_t Dx0, int32_t Dy0, size_t MovesIndex, uint64_t Opened,
                                 int32_t Here, int32_t Room, int32_t* Steps);
  // Closes, for this search, every node of the rows' windows not among them and not reached yet.
  void CloseRefused(const TNodeRows& Rows);
  template <class TTest>
  bool SelectNextTested(int16_t& X, int16_t& Y, TTest& Test);
  // The nearest node reached, as Search keeps it: of the nodes the test lets in, the first opened
  // of those nearest the goal (Search asks about each node as it opens it, and takes a node only
  // when it is nearer than the one kept). Entries lie in the order of opening; a node opened again
  // at a lower cost comes later, no nearer than it was. Asks about the untested nodes that would
  // be nearer than the one kept so far.
  template <class TTest>
  void SettleBest(TTest& Test);
  // Closes node (X, Y), taking it off the top of its bucket.
  TNode& Close(int16_t X, int16_t Y);
  // The order in which node (X, Y), Dx and Dy from the goal on each axis, offers its neighbours.
  const TNeighbour* NeighbourOrder(int16_t X, int16_t Y, int32_t Dx, int32_t Dy, TOrder Order, bool& Diagonal) const;
  // The moves node (X, Y) offers, in order, and its neighbours' distances from the goal on each
  // axis after a step away from it, along or toward it (TStep); H gives a move's neighbour's.
  struct TSteps {
    const std::array<astar_detail::TStepMove, 8>* Moves;
    int32_t Hx[3], Hy[3];
    int32_t H(const astar_detail::TStepMove& M) const;
  };
  TSteps StepsFrom(int16_t X, int16_t Y, TOrder Order, bool& Diagonal) const;
  bool SelectNext(int16_t& X, int16_t& Y);
  // The top of the lowest bucket whose entry still holds and that Accept(Entry, Node) takes; one
  // it does not take is passed over for good.
  template <class TAccept>
  bool SelectNextWhere(int16_t& X, int16_t& Y, TAccept&& Accept);
  uint16_t BuildPath(int16_t EndX, int16_t EndY, std::vector<TPoint>& Path);

  // A long search with a node-only test that cannot reach the goal ends where the full search
  // would: once the best node is as near the goal as any node the search could still open, and
  // its own step is settled (Settled), the rest of the search changes neither.
  // After LongSearch expansions the test's answers over every node the search may still ask about
  // are kept as rows of bits (Passable), and the rest of the search reads them; the nearest node
  // it could still open is then found from those rows (OpenableFloor).
  //
  // The reach: a node's cost from the start is never below its distance from the start (Span
  // adds its distance to the goal), and a step changes either distance by one at most. So a node
  // other than the start is expanded only when its Span is within ExpandSpan (its total must be
  // within the limit), and opened only when it is within OpenSpan: every node the search will
  // ever open is a passable node within OpenSpan next to one of the nodes joined to the start by
  // passable nodes within ExpandSpan.
  //
  // Where the switch comes is a trade: sooner ends a search that cannot reach the goal sooner, but
  // finishes more searches that would have reached it lazily with the full search's dearer steps.
  static constexpr int32_t LongSearch = 384;
  // Sets the spans and keeps Test's answers over the nodes within OpenSpan in Passable.
  template <class TTest>
  void KeepAnswers(TTest& Test);
  // True when the nearest node N (Best from the goal) keeps its cost and parent for the rest of a
  // search now at bucket Lowest: it is closed, or no node still to be expanded could reach it more
  // cheaply (one next to it is at most Best + 1 from the goal, so it costs at least Lowest - Best - 1).
  static bool Settled(const TNode& N, int32_t Lowest, int32_t Best) {
    return (N.Flags & Closed) || Lowest - Best >= N.Cost;
  }
  // The least distance from the goal of a node the search could still open (at most BestDistance),
  // from the answers kept.
  int32_t OpenableFloor();
  int32_t Span(int32_t X, int32_t Y) const {
    return std::max(std::abs(StartX - X), std::abs(StartY - Y)) + Heuristic(X, Y);
  }
  // The nodes of row Y whose Span is within S: Lo..Hi (false when none).
  bool SpanWindow(int32_t Y, int32_t S, int32_t& Lo, int32_t& Hi) const;
  int32_t ExpandSpan = 0, OpenSpan = 0;  // set by KeepAnswers
  // The test's answers kept, then the nodes a search could still expand and those joined to the
  // start (made by OpenableFloor).
  std::unique_ptr<TNodeRows> Passable, Expandable, Joined;
  struct TSeed {
    int32_t Y, Bit;
  };
  std::vector<TSeed> Seeds;  // OpenableFloor's flood
  // Where a lazy search paused for ContinueWith: the node just expanded.
  struct TPaused {
    int16_t X, Y;
    TOrder Order;
    bool Diagonal;
  };
  std::optional<TPaused> Paused;

  std::vector<TNode> Nodes;
  std::vector<TEntry> Entries;        // the buckets' stacks: the first EntryCount, emptied at each search
  uint32_t EntryCount = 0;
  std::span<const TEntry> Opened() const { return {Entries.data(), EntryCount}; }
  std::vector<uint32_t> Tops;         // each bucket's last entry (NoEntry when empty): [1..256]
  std::vector<uint8_t> OrderTable;    // OrderBits of |dx|, |dy| <= OrderReach
};
