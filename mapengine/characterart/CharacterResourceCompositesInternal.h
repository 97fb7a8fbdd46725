// The pieces the plain and the vector casts of a sun shadow share (the cast itself is in
// CharacterResourceShadows.cpp, its AVX2 and AVX-512 blocks beside it), and the solid-pixel count
// that the making of composites and the shadow cast on a plane both use.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/RLESprite.h"
#include "drivers/ShadowMapping.h"

// The pixels of the plane inside Area that are not the key, and the smallest rectangle holding
// them (empty when there are none).
int64_t SolidPixels(const TBitPlane& Plane, const TRect& Area, TRect& Box);

// The columns X of row Y where V0 + Y RowStep + X Step may lie in [Lo, Hi): from From - Y Rate to
// To - Y Rate, worked out once for all rows in doubles (BandRows takes a column more on each side
// for their rounding). A value that moves less than 2^-12 of a pixel a column is not narrowed by
// (the division would not be close enough): its band holds every column.
struct TCastBand {
  TCastBand(int64_t V0, int64_t RowStep, int64_t Step, int64_t Lo, int64_t Hi) {
    if (std::abs(Step) < (int64_t(1) << 20)) return;
    From = double(Lo - V0) / double(Step), To = double(Hi - V0) / double(Step), Rate = double(RowStep) / double(Step);
    if (From > To) std::swap(From, To);  // the order holds for every row: both move by Y Rate
  }
  double From = -1e9, To = 1e9, Rate = 0;
};

// A row's columns [X0, X1): those of [0, W) within both bands, from each band's ends in the row
// floored and ceiled, a column wider on each side (a row with none has X0 == X1). Ends kept within
// four columns of the row narrow it as they would have.
inline void BandColumns(int32_t W, int32_t FFrom, int32_t FTo, int32_t TFrom, int32_t TTo, int32_t& X0, int32_t& X1) {
  X0 = std::max(0, std::min(FFrom - 1, W));
  X1 = std::max(X0, std::min(FTo + 1, W));
  X0 = std::max(X0, std::min(TFrom - 1, X1));
  X1 = std::max(X0, std::min(TTo + 1, X1));
}

// floor(V) for V within the int32 range.
inline int32_t FloorOf(double V) {
  const int32_t T = int32_t(V);
  return T - (V < double(T));
}

inline int64_t RoundAway(double V) { return int64_t(V + (V < 0 ? -0.5 : 0.5)); }
constexpr uint32_t NearMargin = 1u << 20;  // 2^-12 of a pixel
inline bool NearBorder(int64_t F) { return uint32_t(uint32_t(F) + NearMargin) < 2 * NearMargin; }

// What a row of the cast reads: the silhouette's pixels, the mapping and its steps a column along.
struct TCastRows {
  const TShadowMapping& M;
  const uint16_t* Src;
  int64_t SW, SH;
  int64_t SStep, TStep;
  uint16_t Key, Keep;  // Keep: the bits a weigh at full strength keeps

  // The pixel destination pixel (X, Y) takes, stepped to S and T: the key where it takes none.
  uint16_t Pixel(int64_t X, int64_t Y, int64_t S, int64_t T) const {
    int64_t SX = S >> 32, SY = T >> 32;
    if (NearBorder(S) || NearBorder(T)) M.Source(X, Y, SX, SY);
    if (uint64_t(SX) >= uint64_t(SW) || uint64_t(SY) >= uint64_t(SH)) return Key;
    const uint16_t V = Src[SY * SW + SX];
    return V != Key ? uint16_t(V & Keep) : Key;
  }
};

// Where a row of the cast lies: its columns [X0, X1) and the stepped S and T at X0.
struct TCastRow {
  int32_t X0 = 0, X1 = 0;
  int64_t S = 0, T = 0;
};

// A row's marks gathered a word at a time, a block of Lanes columns at a time from column X0: bit X
// of the row for column X. Pixels to be mapped exactly are listed in Near (row << 16 | column).
template <uint32_t Lanes>
struct TBlockMarks {
  uint64_t* Row;
  uint32_t Word, Bit;
  uint64_t Marked = 0;
  TBlockMarks(uint64_t* ARow, int32_t X0) : Row(ARow), Word(uint32_t(X0) >> 6), Bit(uint32_t(X0) & 63) {}
  void Add(uint32_t Marks) {
    Marked |= uint64_t(Marks) << Bit;
    Bit += Lanes;
    if (Bit >= 64) {
      Row[Word++] |= Marked;
      Bit -= 64;
      Marked = Bit ? uint64_t(Marks) >> (Lanes - Bit) : 0;
    }
  }
  void Finish() {
    if (Marked) Row[Word] |= Marked;
  }
  static void List(uint32_t* Near, int32_t& Nears, int32_t Y, int32_t X, uint32_t Listed) {
    for (; Listed; Listed &= Listed - 1) Near[Nears++] = uint32_t(Y) << 16 | uint32_t(X + __builtin_ctz(Listed));
  }
};

#if defined(__x86_64__)
// BandRows four rows at a time (the same doubles, floored and ceiled exactly: the same columns).
void BandRowsAvx2(const TCastBand& F, const TCastBand& T, int32_t W, int32_t H, TCastRow* Rows);
// The rows' pixels eight at a time (AVX2) and sixteen at a time (AVX-512): see CastBlocksAvx2.
int32_t CastBlocksAvx2(const TCastRows& C, const TCastRow* Rows, int32_t H, uint16_t* Vals, size_t Stride,
                       uint64_t* Bits, uint32_t Words, uint32_t* Near);
int32_t CastBlocksAvx512(const TCastRows& C, const TCastRow* Rows, int32_t H, uint16_t* Vals, size_t Stride,
                         uint64_t* Bits, uint32_t Words, uint32_t* Near);
#endif
