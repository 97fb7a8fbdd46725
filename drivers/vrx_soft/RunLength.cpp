// Run-length frames: building them from a plane, checking and converting them in place, and
// drawing them clipped into a destination plane (layout in FORMAT.md).
#include <vector>

#include "drivers/vrx_soft/Driver.h"
#include "drivers/vrx_soft/Packed.h"
#include "drivers/vrx_soft/Runs.h"

namespace vrx {
namespace {

constexpr const char* BadFrame = "Bad run-length frame.";
constexpr uint32_t FrameTop = 0, FrameRows = 2;

Failure OpenFrame(const TRLEFrameHeader* H, uint32_t Available, Frame& F) {
  if (!H) return "No frame header.";
  if (H->Words[2] != FrameFormatWord) return "Not a frame of this driver.";
  F.Width = H->Words[0];
  F.Height = H->Words[1];
  F.Mode = int32_t(H->Words[3]);
  F.Size = H->Words[6];
  F.Data = H->Data;
  if (F.Width > MaxFrameSide || F.Height > MaxFrameSide || !KnownMode(F.Mode)) return BadFrame;
  if (F.Size < FrameTable || F.Size % 4 != 0 || (Available && F.Size > Available)) return BadFrame;
  if (!F.Data || (ValueOf(F.Data) & 1)) return BadFrame;
  F.Top = Load16(F.Data + FrameTop);
  F.Rows = Load16(F.Data + FrameRows);
  if (F.Top + F.Rows > F.Height || FrameTable + 4 * uint64_t(F.Rows) > F.Size) return BadFrame;
  if ((F.Width == 0 || F.Height == 0) && F.Rows > 0) return BadFrame;  // an empty frame has no rows
  return nullptr;
}

// Calls Run(Y, X, N, Pixels) for every run of the frame rows [Y0, Y1); false as soon as the data
// would lead outside the frame's bytes or width.
template <class F>
bool WalkRows(const Frame& Fr, uint32_t Y0, uint32_t Y1, F&& Run) {
  Y0 = std::max(Y0, Fr.Top);
  Y1 = std::min(Y1, Fr.Top + Fr.Rows);
  const uint64_t TableEnd = FrameTable + 4 * uint64_t(Fr.Rows);
  for (uint32_t Y = Y0; Y < Y1; ++Y) {
    uint64_t At = Load32(Fr.Data + FrameTable + 4 * (Y - Fr.Top));
    if (At < TableEnd || (At & 1) || At + 2 > Fr.Size) return false;
    uint32_t Count = Load16(Fr.Data + At);
    At += 2;
    for (uint32_t C = 0; C < Count; ++C) {
      if (At + 4 > Fr.Size) return false;
      uint32_t X = Load16(Fr.Data + At), N = Load16(Fr.Data + At + 2);
      At += 4;
      if (X + N > Fr.Width || At + 2 * uint64_t(N) > Fr.Size) return false;
      Run(Y, X, N, Fr.Data + At);
      At += 2 * uint64_t(N);
    }
  }
  return true;
}

// True when each stored row's run list starts after the end of the row before it, so that no
// two rows share bytes and nothing overlaps the row table. A frame converted in place must be
// so, or converting one row's pixels would rewrite another row's counts. Call after WalkRows has
// found every row inside the frame.
bool RowsApart(const Frame& Fr) {
  uint64_t End = FrameTable + 4 * uint64_t(Fr.Rows);
  for (uint32_t R = 0; R < Fr.Rows; ++R) {
    uint64_t At = Load32(Fr.Data + FrameTable + 4 * R);
    if (At < End) return false;
    const uint32_t Count = Load16(Fr.Data + At);
    At += 2;
    for (uint32_t C = 0; C < Count; ++C) At += 4 + 2 * uint64_t(Load16(Fr.Data + At + 2));
    End = At;
  }
  return true;
}

// The source rows, read in the driver's current pixel mode.
class SourceRows {
 public:
  SourceRows(const TBitPlaneDesc& Src, int32_t Mode) : Src(Src), Mode(Mode) {
    if (Src.Format != Mode) Converted.resize(size_t(Src.Width));
  }
  const uint16_t* Row(int32_t Y) {
    const uint16_t* P = RowOf(Src, Y);
    if (Converted.empty()) return P;
    for (int32_t X = 0; X < Src.Width; ++X) Converted[X] = ConvertPixel(P[X], Src.Format, Mode);
    return Converted.data();
  }

 private:
  const TBitPlaneDesc& Src;
  int32_t Mode;
  std::vector<uint16_t> Converted;
};

// Bit I of the result: pixel I of Row[0..N) (N <= 64) is not Key; the bits from N on are 0.
uint64_t SolidBitsPortable(const uint16_t* Row, int32_t N, uint16_t Key) {
  uint64_t Bits = 0;
  for (int32_t I = 0; I < N; ++I) Bits |= uint64_t(Row[I] != Key) << I;
  return Bits;
}

#if VRX_PACKED
// The same sixteen pixels a step: two comparisons packed into one mask of sixteen bits.
uint64_t SolidBitsPacked(const uint16_t* Row, int32_t N, uint16_t Key) {
  const __m128i K = _mm_set1_epi16(int16_t(Key));
  uint64_t Bits = 0;
  int32_t I = 0;
  for (; I + 16 <= N; I += 16) {
    const __m128i A = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Row + I)), K);
    const __m128i B = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Row + I + 8)), K);
    Bits |= uint64_t(~uint32_t(_mm_movemask_epi8(_mm_packs_epi16(A, B))) & 0xFFFF) << I;
  }
  return I < N ? Bits | SolidBitsPortable(Row + I, N - I, Key) << I : Bits;
}
#endif

using SolidBitsFn = uint64_t (*)(const uint16_t*, int32_t, uint16_t);
SolidBitsFn ChosenSolidBits() {
#if VRX_PACKED
  if (State.Weighs != &PortableWeighs()) return SolidBitsPacked;
#endif
  return SolidBitsPortable;
}

// Calls Run(X, N) for each stretch of non-key pixels of a row, left to right: the row is read as
// masks of 64 pixels, whose stretches are found by counting zeros.
template <class F>
void ForEachStretch(SolidBitsFn SolidBits, const uint16_t* Row, int32_t Width, uint16_t Key, F&& Run) {
  int32_t Open = -1;  // where the stretch being read began, or -1
  for (int32_t Base = 0; Base < Width; Base += 64) {
    const int32_t Bits = std::min(64, Width - Base);
    const uint64_t Solid = SolidBits(Row + Base, Bits, Key);
    int32_t I = 0;
    while (I < Bits) {
      if (Open < 0) {
        const uint64_t Rest = Solid >> I;
        if (!Rest) break;
        I += __builtin_ctzll(Rest);
        Open = Base + I;
      } else {
        const uint64_t Rest = ~Solid >> I;  // ones past the row's end: a stretch ends there
        if (!Rest) break;                   // solid to the end of a whole mask: on into the next
        I += __builtin_ctzll(Rest);
        Run(Open, Base + I - Open);
        Open = -1;
      }
    }
  }
  if (Open >= 0) Run(Open, Width - Open);
}

// The bits set (a few operations: the build is for processors that may lack a count instruction).
inline uint32_t Ones(uint64_t V) {
  V -= (V >> 1) & 0x5555555555555555ull;
  V = (V & 0x3333333333333333ull) + ((V >> 2) & 0x3333333333333333ull);
  V = (V + (V >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return uint32_t((V * 0x0101010101010101ull) >> 56);
}

// The stretches of non-key pixels of a row and their pixels, counted in the masks: a stretch
// begins at each solid pixel whose left neighbour is not.
void CountStretches(SolidBitsFn SolidBits, const uint16_t* Row, int32_t Width, uint16_t Key, uint32_t& Runs,
                    uint32_t& Pixels) {
  uint64_t Carry = 0;  // the last pixel of the mask before was solid
  for (int32_t Base = 0; Base < Width; Base += 64) {
    const uint64_t Solid = SolidBits(Row + Base, std::min(64, Width - Base), Key);
    Pixels += Ones(Solid);
    Runs += Ones(Solid & ~(Solid << 1 | Carry));
    Carry = Solid >> 63;
  }
}

// Bytes of one stored row; the rows with pixels.
struct Measure {
  std::vector<uint32_t> RowBytes;
  int32_t Top = 0, Rows = 0;
  uint64_t Size = FrameTable;
};

Measure MeasureFrame(SourceRows& Rows, const TBitPlaneDesc& Src, uint16_t Key) {
  const SolidBitsFn SolidBits = ChosenSolidBits();
  Measure M;
  if (Src.Width == 0 || Src.Height == 0) return M;
  M.RowBytes.resize(size_t(Src.Height));
  int32_t First = -1, Last = -1;
  for (int32_t Y = 0; Y < Src.Height; ++Y) {
    uint32_t Runs = 0, Pixels = 0;
    CountStretches(SolidBits, Rows.Row(Y), Src.Width, Key, Runs, Pixels);
    M.RowBytes[Y] = 2 + 4 * Runs + 2 * Pixels;
    if (Runs) {
      if (First < 0) First = Y;
      Last = Y;
    }
  }
  if (First < 0) return M;
  M.Top = First;
  M.Rows = Last - First + 1;
  for (int32_t Y = First; Y <= Last; ++Y) M.Size += 4 + uint64_t(M.RowBytes[Y]);
  M.Size = (M.Size + 3) & ~uint64_t(3);
  return M;
}

void WriteFrame(SourceRows& Rows, const TBitPlaneDesc& Src, uint16_t Key, const Measure& M, uint8_t* Out) {
  const SolidBitsFn SolidBits = ChosenSolidBits();
  std::memset(Out, 0, size_t(M.Size));
  Store16(Out + FrameTop, uint16_t(M.Top));
  Store16(Out + FrameRows, uint16_t(M.Rows));
  uint32_t At = FrameTable + 4 * uint32_t(M.Rows);
  for (int32_t I = 0; I < M.Rows; ++I) {
    const uint16_t* Row = Rows.Row(M.Top + I);
    Store32(Out + FrameTable + 4 * I, At);
    uint8_t* CountAt = Out + At;
    uint16_t Count = 0;
    At += 2;
    ForEachStretch(SolidBits, Row, Src.Width, Key, [&](int32_t X, int32_t N) {
      Store16(Out + At, uint16_t(X));
      Store16(Out + At + 2, uint16_t(N));
      std::memcpy(Out + At + 4, Row + X, size_t(N) * 2);
      At += 4 + 2 * uint32_t(N);
      ++Count;
    });
    Store16(CountAt, Count);
  }
}

}  // namespace

Failure BuildFrame(uintptr_t* V) {
  if (!Started()) return NotStarted;
  uint16_t Key = uint16_t(V[0]);
  uint8_t* Out = PtrOf<uint8_t>(V[1]);
  const TBitPlaneDesc* Src = PtrOf<const TBitPlaneDesc>(V[4]);
  TRLEFrameHeader* Header = PtrOf<TRLEFrameHeader>(V[5]);
  if (Failure F = CheckPlane(Src)) return F;
  if (!Header) return "No frame header.";
  if (uint32_t(Src->Width) > MaxFrameSide || uint32_t(Src->Height) > MaxFrameSide) return "Frame too large.";
  SourceRows Rows(*Src, State.Mode);
  Measure M = MeasureFrame(Rows, *Src, Key);
  if (M.Size > 0x7FFFFFFF) return "Frame too large.";
  V[0] = uintptr_t(M.Size);
  if (!Out) return nullptr;
  if (V[2] && M.Size > V[2]) return "Output buffer too small.";
  WriteFrame(Rows, *Src, Key, M, Out);
  uint32_t Words[7] = {uint32_t(Src->Width), uint32_t(Src->Height), FrameFormatWord, uint32_t(State.Mode),
                       uint32_t(Src->Width), uint32_t(Src->Height), uint32_t(M.Size)};
  std::memcpy(Header->Words, Words, sizeof Words);
  return nullptr;
}

Failure ConvertFrame(uintptr_t* V) {
  if (!Started()) return NotStarted;
  TRLEFrameHeader* Header = PtrOf<TRLEFrameHeader>(V[4]);
  Frame F;
  if (Failure Fail = OpenFrame(Header, uint32_t(V[0]), F)) return Fail;
  if (!WalkRows(F, 0, F.Height, [](uint32_t, uint32_t, uint32_t, const uint8_t*) {})) return BadFrame;
  if (!RowsApart(F)) return BadFrame;
  if (F.Mode == State.Mode) return nullptr;
  WalkRows(F, 0, F.Height, [&](uint32_t, uint32_t, uint32_t N, uint8_t* P) {
    for (uint32_t I = 0; I < N; ++I) Store16(P + 2 * I, ConvertPixel(Load16(P + 2 * I), F.Mode, State.Mode));
  });
  Header->Words[3] = uint32_t(State.Mode);
  return nullptr;
}

Failure DrawFrame(uintptr_t* V) {
  const TBlitEffect* Effect = PtrOf<const TBlitEffect>(V[3]);
  const TRLEFrameHeader* Header = PtrOf<const TRLEFrameHeader>(V[4]);
  const TBitPlaneDesc* Dest = PtrOf<const TBitPlaneDesc>(V[5]);
  if (Failure F = CheckPlane(Dest)) return F;
  Frame F;
  if (Failure Fail = OpenFrame(Header, 0, F)) return Fail;
  if (F.Mode != Dest->Format) return "Pixel mode of the frame differs from the destination.";
  SpanEffect E;
  if (Failure Fail = MakeSpanEffect(Effect, Dest->Format, E)) return Fail;
  int64_t OX = int64_t(IntOf(V[0])) - Dest->OffsetX, OY = int64_t(IntOf(V[1])) - Dest->OffsetY;
  ClipBox Box = ClipTo(*Dest, OX, OY, F.Width, F.Height);
  if (Box.Empty()) return nullptr;
  bool Whole = false;
  switch (E.Kind) {
    case SpanEffect::Copy:
      Whole = DrawRunsOf(F, Box, *Dest, OX, OY,
                         [](uint16_t* D, const uint8_t* S, int32_t N) { CopyPixelRun(D, S, N); });
      break;
    case SpanEffect::Fill:
      Whole = DrawRunsOf(F, Box, *Dest, OX, OY, [Color = E.Color](uint16_t* D, const uint8_t*, int32_t N) { FillRun(D, N, Color); });
      break;
    case SpanEffect::Weigh:
      Whole = E.Frame(E, F, Box, *Dest, OX, OY);
      break;
  }
  return Whole ? nullptr : BadFrame;
}

}  // namespace vrx
