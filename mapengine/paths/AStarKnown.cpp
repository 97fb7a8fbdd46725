// The path finder's steps once every answer of the test is known: the refused nodes closed up
// front, and each expansion looking at its eight neighbours at once.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "mapengine/paths/AStar.h"
#include "mapengine/paths/AStarSearch.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

bool TAStar::WideSteps = TAStar::CanStepWide();

bool TAStar::CanStepWide() {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

void TAStar::CloseRefused(const TNodeRows& Rows) {
  for (int32_t Y = Rows.FirstRow; Y <= Rows.LastRow; ++Y) {
    const int32_t B0 = Rows.WindowLo(Y) + TNodeRows::Edge, B1 = Rows.WindowHi(Y) + TNodeRows::Edge;
    if (B0 > B1) continue;
    const TNodeRows::TRow& Row = Rows.Row(Y);
    for (int32_t W = B0 >> 6; W <= (B1 >> 6); ++W)
      for (uint64_t Out = ~Row[size_t(W)] & TNodeRows::WordMask(W, B0, B1); Out != 0; Out &= Out - 1) {
        TNode& N = Node(W * 64 + std::countr_zero(Out) - TNodeRows::Edge, Y);
        if (N.Stamp != Stamp) CloseRefused(N);
      }
  }
}

namespace {
// Nodes are read and written whole: the stamp, then the cost, the parent's step and the flags, from
// the low bits up. A narrower write could not be handed on to the wider read of the same node that
// soon follows.
uint64_t ReadNode(const void* At) {
  uint64_t V;
  std::memcpy(&V, At, 8);
  return V;
}
void WriteNode(void* At, uint64_t V) { std::memcpy(At, &V, 8); }
constexpr uint64_t Low48 = (uint64_t(1) << 48) - 1;

// Each order's moves lane by lane, as StepMoves lays them out: the offsets in the node grid and the
// steps on each axis.
struct TMoveLanes {
  int32_t Offset[8], Dx[8], Dy[8];
};
constexpr auto MoveLanes = [] {
  constexpr size_t Count = sizeof(astar_detail::StepMoves) / sizeof(astar_detail::TStepMoves);
  std::array<TMoveLanes, Count> Lanes{};
  for (size_t I = 0; I < Count; ++I)
    for (size_t K = 0; K < 8; ++K) {
      const astar_detail::TStepMove& M = astar_detail::StepMoves[I / 4][(I / 2) % 2][I % 2][K];
      Lanes[I].Offset[K] = M.Offset;
      Lanes[I].Dx[K] = M.Dx;
      Lanes[I].Dy[K] = M.Dy;
    }
  return Lanes;
}();
}  // namespace

// Which neighbours a node (Dx0, Dy0 from the goal) lets in (a bit a move): a node reached in this
// search bears this stamp, so its cost is dearer than the new one when its low 48 bits are greater
// than Opened; none whose total is more than Room buckets above the node's own. The choices are
// made by masks rather than by branches, which a search's neighbours would mislead.
uint32_t TAStar::LookAround(const TNode& N, int32_t Dx0, int32_t Dy0, size_t MovesIndex, uint64_t Opened, int32_t Here,
                            int32_t Room, int32_t* Steps) {
  const TMoveLanes& L = MoveLanes[MovesIndex];
  uint32_t Let = 0;
  for (uint32_t K = 0; K < 8; ++K) {
    const uint64_t Old = ReadNode(&N + L.Offset[K]);
    const int32_t Step = std::max(std::abs(Dx0 + L.Dx[K]), std::abs(Dy0 + L.Dy[K])) - Here + 1;
    Steps[K] = Step;
    const uint32_t Flags = uint32_t(Old >> 56);
    const bool Fresh = uint32_t(Old ^ Opened) != 0;
    const bool Cheaper = ((Flags & Closed) == 0) & ((Old & Low48) > Opened);
    Let |= uint32_t(((Flags & Outside) == 0) & (Fresh | Cheaper) & (Step <= Room)) << K;
  }
  return Let;
}

#if defined(__x86_64__) || defined(__i386__)
namespace {
// Which of four nodes (at Offset[0..3] from Grid) a step costing Opened lets in: those fresh, or
// open and dearer; never one outside (the flags Shut and Out, in place). The nodes are read one
// by one, so that the last expansion's writes to them are handed on.
__attribute__((target("avx2"))) inline uint32_t LetInOfFour(const long long* Grid, const int32_t* Offset,
                                                            __m256i Open, __m256i Shut, __m256i Out) {
  const __m128i Low = _mm_set_epi64x(Grid[Offset[1]], Grid[Offset[0]]);
  const __m128i High = _mm_set_epi64x(Grid[Offset[3]], Grid[Offset[2]]);
  const __m256i Old = _mm256_inserti128_si256(_mm256_castsi128_si256(Low), High, 1);
  const __m256i Zero = _mm256_setzero_si256();
  const __m256i Stamps = _mm256_and_si256(_mm256_xor_si256(Old, Open), _mm256_set1_epi64x(0xFFFFFFFF));
  const __m256i Fresh = _mm256_xor_si256(_mm256_cmpeq_epi64(Stamps, Zero), _mm256_set1_epi64x(-1));
  const __m256i Dearer = _mm256_cmpgt_epi64(_mm256_and_si256(Old, _mm256_set1_epi64x(int64_t(Low48))), Open);
  const __m256i Closed = _mm256_cmpeq_epi64(_mm256_and_si256(Old, Shut), Shut);
  const __m256i Beyond = _mm256_cmpeq_epi64(_mm256_and_si256(Old, Out), Out);
  const __m256i In = _mm256_andnot_si256(Beyond, _mm256_or_si256(Fresh, _mm256_andnot_si256(Closed, Dearer)));
  return uint32_t(_mm256_movemask_pd(_mm256_castsi256_pd(In)));
}
}  // namespace

__attribute__((target("avx2"))) inline uint32_t TAStar::LookAroundWide(const TNode& N, int32_t Dx0, int32_t Dy0,
                                                                       size_t MovesIndex, uint64_t Opened,
                                                                       int32_t Here, int32_t Room, int32_t* StepsOut) {
  const TMoveLanes& L = MoveLanes[MovesIndex];
  const long long* Grid = reinterpret_cast<const long long*>(&N);
  const __m256i Open = _mm256_set1_epi64x(int64_t(Opened));
  const __m256i Shut = _mm256_set1_epi64x(int64_t(uint64_t(Closed) << 56));
  const __m256i Out = _mm256_set1_epi64x(int64_t(uint64_t(Outside) << 56));
  const uint32_t Nodes = LetInOfFour(Grid, L.Offset, Open, Shut, Out) | LetInOfFour(Grid, L.Offset + 4, Open, Shut, Out) << 4;
  const __m256i Hx = _mm256_abs_epi32(
      _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(L.Dx)), _mm256_set1_epi32(Dx0)));
  const __m256i Hy = _mm256_abs_epi32(
      _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(L.Dy)), _mm256_set1_epi32(Dy0)));
  const __m256i Steps = _mm256_sub_epi32(_mm256_max_epi32(Hx, Hy), _mm256_set1_epi32(Here - 1));
  _mm256_store_si256(reinterpret_cast<__m256i*>(StepsOut), Steps);
  const __m256i Affordable = _mm256_cmpgt_epi32(_mm256_set1_epi32(Room + 1), Steps);
  return Nodes & uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(Affordable)));
}
#endif

// The search's state is held in locals for the loop: the finder's own fields could otherwise be
// taken to change at every store into the grid or the stacks, and be read again at every step.
template <bool Wide>
[[gnu::always_inline]] inline uint16_t TAStar::FinishKnownAs(int16_t FromX, int16_t FromY, TOrder Order,
                                                             bool Diagonal, int32_t Floor, std::vector<TPoint>& Path) {
  static_assert(sizeof(TNode) == 8 && offsetof(TNode, Cost) == 4 && offsetof(TNode, Parent) == 6 &&
                offsetof(TNode, Flags) == 7);
  using astar_detail::StepMoves;
  TNode* const Grid = Nodes.data();
  uint32_t* const Top = Tops.data();
  TEntry* Stack = Entries.data();
  uint32_t Room = uint32_t(Entries.size()), Count = EntryCount;
  const uint8_t* const Bits = OrderTable.data();
  const int32_t Gx = GoalX, Gy = GoalY;
  const uint64_t Searching = Stamp;
  const int32_t Last = int32_t(std::min<int64_t>(MaxTotalCost, int64_t(StartDistance) + SearchLimit));
  int32_t Lowest = LowestBucket, Best = BestDistance, Bx = BestX, By = BestY;
  // StepsFrom's choice of moves: for each pair of order bits, the first of the order's four
  // tables in StepMoves (the directions to the goal pick one of them).
  const bool Walking = Order == TOrder::Walking;
  std::array<uint8_t, 4> Orders{};
  auto ChooseOrders = [&] {
    for (uint32_t B = 0; B < 4; ++B)
      Orders[B] = uint8_t(4 * ((Walking ? (Diagonal ? 0 : 2) : (B & BendLeast ? 4 : 2)) + ((B & XFirst) == 0)));
  };
  ChooseOrders();
  alignas(32) int32_t Steps[8];
  int32_t X = FromX, Y = FromY, EndX = 0, EndY = 0;
  for (bool Next = false;;) {
    if (!Next) {
      // SelectNext's: the top of the lowest bucket whose entry still holds.
      int32_t I = std::max(Lowest, 1);
      uint32_t At = NoEntry;
      for (; I <= Last; ++I) {
        for (At = Top[I]; At != NoEntry; At = Stack[At].Below) {
          const uint64_t V = ReadNode(&Grid[Stack[At].Index()]);
          if (!((V >> 56) & Closed) && uint32_t((V >> 32) & 0xFFFF) == Stack[At].Cost()) break;
        }
        Top[I] = At;
        if (At != NoEntry) break;
      }
      if (At == NoEntry) {
        EndX = Bx;
        EndY = By;
        break;
      }
      Lowest = I;
      const uint32_t Index = uint32_t(Stack[At].Index());
      X = int32_t(Index % GridSide) - GridEdge;
      Y = int32_t(Index / GridSide) - GridEdge;
    }
    const int32_t Dx0 = X - Gx, Dy0 = Y - Gy, Ax = std::abs(Dx0), Ay = std::abs(Dy0);
    if ((Ax | Ay) == 0) {
      EndX = X;
      EndY = Y;
      break;
    }
    if (Best <= Floor && Settled(Grid[IndexOf(Bx, By)], Lowest, Best)) [[unlikely]] {
      EndX = Bx;
      EndY = By;
      break;
    }
    // Close the node and take it off its bucket (the start never comes up again).
    TNode& N = Grid[IndexOf(X, Y)];
    const uint64_t Was = ReadNode(&N);
    WriteNode(&N, Was | uint64_t(Closed) << 56);
    Top[Lowest] = Stack[Top[Lowest]].Below;
    // A walking search leaves its diagonal steps for good on the goal's row or column.
    if (Walking && Diagonal && (Ax == 0 || Ay == 0)) [[unlikely]] {
      Diagonal = false;
      ChooseOrders();
    }
    const uint8_t Of = Ax <= OrderReach && Ay <= OrderReach ? Bits[size_t(Ay) * (OrderReach + 1) + size_t(Ax)]
                                                              : OrderBits(Ax, Ay);
    const size_t MovesIndex = Orders[Of] + size_t(Dx0 > 0) * 2 + size_t(Dy0 > 0);
    const astar_detail::TStepMoves& Moves = (&StepMoves[0][0][0])[MovesIndex];
    const int32_t Cost = int32_t((Was >> 32) & 0xFFFF) + 1, Here = std::max(Ax, Ay);
    const uint64_t Opened = Searching | uint64_t(Cost) << 32;
    // A neighbour's distance to the goal is Here - 1, Here or Here + 1: its total is one of three
    // buckets from Base, N's own total (so the lowest bucket stays where it is), Steps[K] above it.
    const int32_t Base = Cost + Here - 1;
#if defined(__x86_64__) || defined(__i386__)
    uint32_t Let = Wide ? LookAroundWide(N, Dx0, Dy0, MovesIndex, Opened, Here, MaxTotalCost - Base, Steps)
                        : LookAround(N, Dx0, Dy0, MovesIndex, Opened, Here, MaxTotalCost - Base, Steps);
#else
    uint32_t Let = LookAround(N, Dx0, Dy0, MovesIndex, Opened, Here, MaxTotalCost - Base, Steps);
#endif
    // The nodes let in are opened and pushed, in the order of the moves; one nearer the goal than
    // any before is the nearest reached (only a node next to the nearest distance can be).
    if (Count + 8 > Room) [[unlikely]] {
      Entries.resize(2 * Entries.size() + 8);
      Stack = Entries.data();
      Room = uint32_t(Entries.size());
    }
    uint32_t* const Into = Top + Base;
    const uint32_t Pushed = TEntry::Make(size_t(&N - Grid), uint32_t(Cost), 0).At;
    const bool MayBeNearer = Here <= Best;
    int32_t Own = -1;  // the last move into N's own bucket: the next node to expand
    for (; Let != 0; Let &= Let - 1) {
      const int32_t K = std::countr_zero(Let);
      const astar_detail::TStepMove& M = Moves[size_t(K)];
      const int32_t Step = Steps[K];
      WriteNode(&N + M.Offset, Opened | uint64_t(M.Parent) << 48);
      Stack[Count] = TEntry{Pushed + uint32_t(M.Offset), Into[Step]};
      Into[Step] = Count++;
      Own = Step == 0 ? K : Own;
      if (MayBeNearer && Here - 1 + Step < Best) [[unlikely]] {
        Best = Here - 1 + Step;
        Bx = X + M.Dx;
        By = Y + M.Dy;
      }
    }
    Next = Own >= 0;
    if (Next) {
      X += Moves[size_t(Own)].Dx;
      Y += Moves[size_t(Own)].Dy;
    }
  }
  EntryCount = Count;
  LowestBucket = uint16_t(Lowest);
  BestDistance = uint16_t(Best);
  BestX = int16_t(Bx);
  BestY = int16_t(By);
  return BuildPath(int16_t(EndX), int16_t(EndY), Path);
}

uint16_t TAStar::FinishKnown(int16_t X, int16_t Y, TOrder Order, bool Diagonal, int32_t Floor,
                             std::vector<TPoint>& Path) {
#if defined(__x86_64__) || defined(__i386__)
  if (WideSteps) return FinishKnownWide(X, Y, Order, Diagonal, Floor, Path);
#endif
  return FinishKnownAs<false>(X, Y, Order, Diagonal, Floor, Path);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) uint16_t TAStar::FinishKnownWide(int16_t X, int16_t Y, TOrder Order, bool Diagonal,
                                                                int32_t Floor, std::vector<TPoint>& Path) {
  return FinishKnownAs<true>(X, Y, Order, Diagonal, Floor, Path);
}
#endif
