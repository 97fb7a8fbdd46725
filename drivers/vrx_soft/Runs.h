// Walking the runs of a run-length frame into a destination plane (layout in FORMAT.md). Built
// into each file that draws frames, so that the span work is inlined for its instruction set.
#pragma once

#include "drivers/vrx_soft/Driver.h"

namespace vrx {
namespace {

// The runs of the frame rows [Y0, Y1) put through Do(D, S, N), clipped to the frame columns
// [Left, Right) unless Clip is false (the whole width is drawn). Row Y lands on Dest row OY + Y,
// frame column X on OX + X. The checks of WalkRows (RunLength.cpp), in its order: the runs before a bad
// one are drawn, and false is returned at it.
template <bool Clip, class Span>
bool DrawRuns(const Frame& Fr, uint32_t Y0, uint32_t Y1, const TBitPlaneDesc& Dest, int64_t OX, int64_t OY,
              uint32_t Left, uint32_t Right, Span&& Do) {
  Y0 = std::max(Y0, Fr.Top);
  Y1 = std::min(Y1, Fr.Top + Fr.Rows);
  const uint8_t* const Data = Fr.Data;
  const uint64_t Size = Fr.Size, Width = Fr.Width, TableEnd = FrameTable + 4 * uint64_t(Fr.Rows);
  for (uint32_t Y = Y0; Y < Y1; ++Y) {
    uint64_t At = Load32(Data + FrameTable + 4 * (Y - Fr.Top));
    if (At < TableEnd || (At & 1) || At + 2 > Size) return false;
    const uint32_t Count = Load16(Data + At);
    At += 2;
    uint16_t* const Row = RowOf(Dest, OY + Y) + OX;
    for (uint32_t C = 0; C < Count; ++C) {
      if (At + 4 > Size) return false;
      const uint32_t X = Load16(Data + At), N = Load16(Data + At + 2);
      const uint64_t Next = At + 4 + 2 * uint64_t(N);
      if (X + N > Width || Next > Size) return false;
      if constexpr (Clip) {
        const uint32_t X0 = std::max(X, Left), X1 = std::min(X + N, Right);
        if (X0 < X1) Do(Row + X0, Data + At + 4 + 2 * (X0 - X), int32_t(X1 - X0));
      } else if (N) {
        Do(Row + X, Data + At + 4, int32_t(N));
      }
      At = Next;
    }
  }
  return true;
}

template <class Span>
bool DrawRunsOf(const Frame& Fr, const ClipBox& Box, const TBitPlaneDesc& Dest, int64_t OX, int64_t OY, Span&& Do) {
  const uint32_t Y0 = uint32_t(Box.SrcY), Y1 = uint32_t(Box.SrcY + Box.Height);
  const uint32_t Left = uint32_t(Box.SrcX), Right = uint32_t(Box.SrcX + Box.Width);
  if (Left == 0 && Right == Fr.Width) return DrawRuns<false>(Fr, Y0, Y1, Dest, OX, OY, Left, Right, Do);
  return DrawRuns<true>(Fr, Y0, Y1, Dest, OX, OY, Left, Right, Do);
}

}  // namespace
}  // namespace vrx
