// A set of nodes of the path finder's grid (-129..129 on both axes) as rows of bits, for work on a
// whole region at once: which nodes a step test lets in, which ones a search can still reach.
// Each row holds nodes only within its window [Lo, Hi] (none when Lo > Hi); rows outside
// FirstRow..LastRow hold none.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

class TNodeRows {
 public:
  static constexpr int32_t Edge = 129;
  static constexpr int32_t Side = 2 * Edge + 1;
  static constexpr int32_t Words = (Side + 63) / 64;
  static constexpr int32_t NoBit = Words * 64;  // past the last bit of a row
  using TRow = std::array<uint64_t, Words>;

  int32_t FirstRow = 1, LastRow = 0;

  // Empties every row and makes First..Last the rows that may hold nodes, with empty windows.
  void Reset(int32_t First, int32_t Last) {
    for (int32_t Y = FirstRow; Y <= LastRow; ++Y) Bits[size_t(Y + Edge)] = TRow{};
    FirstRow = First;
    LastRow = Last;
    for (int32_t Y = First; Y <= Last; ++Y) SetWindow(Y, 1, 0);
  }
  void SetWindow(int32_t Y, int32_t WLo, int32_t WHi) {
    Lo[size_t(Y + Edge)] = WLo;
    Hi[size_t(Y + Edge)] = WHi;
  }
  bool InWindow(int32_t X, int32_t Y) const {
    return Y >= FirstRow && Y <= LastRow && X >= Lo[size_t(Y + Edge)] && X <= Hi[size_t(Y + Edge)];
  }
  int32_t WindowLo(int32_t Y) const { return Lo[size_t(Y + Edge)]; }
  int32_t WindowHi(int32_t Y) const { return Hi[size_t(Y + Edge)]; }
  bool Has(int32_t X, int32_t Y) const {
    const uint32_t B = uint32_t(X + Edge);
    return (Bits[size_t(Y + Edge)][B >> 6] >> (B & 63)) & 1;
  }
  void Set(int32_t X, int32_t Y) {
    const uint32_t B = uint32_t(X + Edge);
    Bits[size_t(Y + Edge)][B >> 6] |= uint64_t(1) << (B & 63);
  }
  // Nodes X0..X1 of row Y (clipped to the row's window) put in, or taken out.
  void SetRun(int32_t Y, int32_t X0, int32_t X1) { EachWord(Y, X0, X1, [](uint64_t& W, uint64_t M) { W |= M; }); }
  void ClearRun(int32_t Y, int32_t X0, int32_t X1) { EachWord(Y, X0, X1, [](uint64_t& W, uint64_t M) { W &= ~M; }); }

  TRow& Row(int32_t Y) { return Bits[size_t(Y + Edge)]; }
  const TRow& Row(int32_t Y) const { return Bits[size_t(Y + Edge)]; }
  // Row Y, or an empty row outside FirstRow..LastRow.
  const TRow& RowOrNone(int32_t Y) const {
    static constexpr TRow None{};
    return Y >= FirstRow && Y <= LastRow ? Row(Y) : None;
  }

  // Bit helpers on a row; bits are numbered from 0 (node -Edge).
  static bool Bit(const TRow& R, int32_t B) { return (R[size_t(B >> 6)] >> (B & 63)) & 1; }
  // The first bit at or after B that is set, or clear (NoBit when none).
  static int32_t NextSet(const TRow& R, int32_t B) { return Next(R, B, 0); }
  static int32_t NextClear(const TRow& R, int32_t B) { return Next(R, B, ~uint64_t(0)); }
  // The last bit at or before B that is set, or clear (-1 when none).
  static int32_t PreviousSet(const TRow& R, int32_t B) { return Previous(R, B, 0); }
  static int32_t PreviousClear(const TRow& R, int32_t B) { return Previous(R, B, ~uint64_t(0)); }
  // Bits B0..B1 of a row, as a mask of word W.
  static uint64_t WordMask(int32_t W, int32_t B0, int32_t B1) {
    const int32_t Lo = std::max(B0 - W * 64, 0), Hi = std::min(B1 - W * 64, 63);
    if (Lo > Hi) return 0;
    return (~uint64_t(0) << Lo) & (~uint64_t(0) >> (63 - Hi));
  }

 private:
  // The first bit at or after B of the row's words read through Flip (0: set bits, all ones: clear).
  static int32_t Next(const TRow& R, int32_t B, uint64_t Flip) {
    if (B >= NoBit) return NoBit;
    size_t W = size_t(B >> 6);
    uint64_t V = (R[W] ^ Flip) & (~uint64_t(0) << (B & 63));
    while (V == 0) {
      if (++W == Words) return NoBit;
      V = R[W] ^ Flip;
    }
    return int32_t(W * 64) + std::countr_zero(V);
  }
  static int32_t Previous(const TRow& R, int32_t B, uint64_t Flip) {
    if (B < 0) return -1;
    int32_t W = B >> 6;
    uint64_t V = (R[size_t(W)] ^ Flip) & (~uint64_t(0) >> (63 - (B & 63)));
    while (V == 0) {
      if (--W < 0) return -1;
      V = R[size_t(W)] ^ Flip;
    }
    return W * 64 + 63 - std::countl_zero(V);
  }
  template <class TApply>
  void EachWord(int32_t Y, int32_t X0, int32_t X1, TApply&& Apply) {
    X0 = std::max(X0, WindowLo(Y));
    X1 = std::min(X1, WindowHi(Y));
    if (X0 > X1) return;
    const int32_t B0 = X0 + Edge, B1 = X1 + Edge;
    TRow& R = Row(Y);
    for (int32_t W = B0 >> 6; W <= (B1 >> 6); ++W) Apply(R[size_t(W)], WordMask(W, B0, B1));
  }

  std::array<TRow, Side> Bits{};
  std::array<int32_t, Side> Lo{}, Hi{};
};
