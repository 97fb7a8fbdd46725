// Reading a composite's layers straight from their runs. A character's rows are short runs of a
// few to a few dozen pixels, so what a run costs besides its pixels decides the speed: where the
// processor has masked moves, a run of up to 32 pixels is one load and one store whatever its
// length, and the pixels a layer in front already covers are left out by the store's mask.
#include "mapengine/characterart/CharacterResourceRuns.h"

#include <algorithm>
#include <bit>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "drivers/PixelRuns.h"

bool CopyRunsInBlocks = true;

namespace {

// The stretches of set bits of a mask row of Width columns, left to right. Bits past Width are
// clear.
class TStretches {
 public:
  TStretches(const uint64_t* AMask, uint32_t AWidth)
      : Mask(AMask), Width(AWidth), Words((AWidth + 63) / 64), Bits(Words ? AMask[0] : 0) {}
  bool Next(uint32_t& X, uint32_t& N) {
    while (!Bits) {
      if (++Word >= Words) return false;
      Bits = Mask[Word];
    }
    X = Word * 64 + uint32_t(std::countr_zero(Bits));
    uint64_t Clear = ~Bits & (~uint64_t(0) << (X & 63));  // the clear bits from the stretch on
    while (!Clear) {  // the stretch goes on into the next word
      if (++Word >= Words) {
        N = Width - X;
        Bits = 0;
        return true;
      }
      Bits = Mask[Word];
      Clear = ~Bits;
    }
    const uint32_t End = uint32_t(std::countr_zero(Clear));
    N = Word * 64 + End - X;
    Bits &= ~uint64_t(0) << End;
    return true;
  }

 private:
  const uint64_t* Mask;
  uint32_t Width, Words, Word = 0;
  uint64_t Bits;
};

// Calls Run(First, N) for each stretch of set bits of Bits, low to high.
template <class F>
inline void ForEachStretch(uint64_t Bits, F&& Run) {
  while (Bits) {
    const uint32_t First = uint32_t(std::countr_zero(Bits));
    const uint64_t Rest = ~(Bits >> First);
    Run(First, Rest ? uint32_t(std::countr_zero(Rest)) : 64 - First);
    Bits &= Bits + (Bits & (~Bits + 1));  // the lowest stretch cleared
  }
}

// The pixels of a run of N at column X (from S) that no run in front covers (bits of Mask) put
// into Row, and the run's columns marked covered.
[[gnu::always_inline]] inline void CopyUncovered(uint16_t* Row, uint64_t* Mask, uint32_t X, uint32_t N,
                                                 const uint8_t* S) {
  const uint32_t End = X + N, W0 = X >> 6, W1 = (End - 1) >> 6;
  for (uint32_t W = W0; W <= W1; ++W) {
    const uint32_t From = std::max(X, W * 64), To = std::min(End, W * 64 + 64);
    const uint64_t Range = (~uint64_t(0) >> (64 - (To - From))) << (From & 63);
    const uint64_t Open = Range & ~Mask[W];
    Mask[W] |= Range;
    if (Open == Range) {  // nothing in front here: the whole part of the run
      CopyPixelRun(Row + From, S + 2 * size_t(From - X), int32_t(To - From));
    } else {
      ForEachStretch(Open, [&](uint32_t First, uint32_t Len) {
        const uint32_t At = W * 64 + First;
        CopyPixelRun(Row + At, S + 2 * size_t(At - X), int32_t(Len));
      });
    }
  }
}

// Calls Run(R, X, N, S) for each piece of each layer's runs, front to back, each layer read in the
// order of its data: R is the piece's row and X its column from Union's corner, S its pixels.
template <class F>
inline void ForEachPiece(const TRunLayers& Found, const TRect& Union, F&& Run) {
  for (int32_t L = Found.Count - 1; L >= 0; --L) {
    const TRunLayer& Layer = Found.Layers[size_t(L)];
    for (const TRunPiece* P = Layer.Pieces; P != Layer.Pieces + Layer.Count; ++P)
      Run(uint32_t(P->Y - Union.Top), uint32_t(P->X - Union.Left), uint32_t(P->N), Layer.Data + P->At);
  }
}

// The layers' pieces and the frame data they point at, asked for at once: a layer's pieces lie
// together in the order of its data, but the layers' images are seldom in a cache when a body is
// made, and asked for one by one they would arrive one by one.
void Prefetch(const TRunLayers& Found) {
  for (int32_t L = Found.Count - 1; L >= 0; --L) {
    const TRunLayer& Layer = Found.Layers[size_t(L)];
    if (!Layer.Count) continue;
    const TRunPiece* const End = Layer.Pieces + Layer.Count;
    for (const char* At = reinterpret_cast<const char*>(Layer.Pieces); At < reinterpret_cast<const char*>(End); At += 64)
      __builtin_prefetch(At, 0, 3);
    const uint8_t* const Last = Layer.Data + End[-1].At + 2 * size_t(End[-1].N);
    for (const uint8_t* At = Layer.Data + Layer.Pieces[0].At; At < Last; At += 64) __builtin_prefetch(At, 0, 3);
  }
}

#if defined(__x86_64__)
#define WIDE_MOVES __attribute__((target("avx512f,avx512bw,avx512vl,bmi2")))

bool HasWideMoves() {
  static const bool Has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2");
  return Has;
}

// The lanes of the first min(N, 32) pixels.
WIDE_MOVES inline __mmask32 LanesOf(uint32_t N) { return _bzhi_u32(~0u, N); }

// A piece at a time, as ForEachPiece walks them (written out: a lambda would not take the
// processor's moves): the marks of the 32 columns from its column, from the two words they lie in
// (the second perhaps the row's spare word), leave out what lies in front. Narrow: the union is at
// most 64 columns wide, so that every mark of a row lies in its first word.
template <bool Narrow>
WIDE_MOVES void MergeWide(const TRunLayers& Found, const TRect& Union, uint16_t* Pixels, uint64_t* Mask) {
  const uint32_t W = uint32_t(Union.Width()), Stride = MaskWords(W);
  for (int32_t L = Found.Count - 1; L >= 0; --L) {
    const TRunLayer& Layer = Found.Layers[size_t(L)];
    for (const TRunPiece* P = Layer.Pieces; P != Layer.Pieces + Layer.Count; ++P) {
      const uint32_t R = uint32_t(P->Y - Union.Top), X = uint32_t(P->X - Union.Left);
      const __mmask32 Lanes = LanesOf(P->N);
      __mmask32 Open;
      if (Narrow) {
        uint64_t& M = Mask[size_t(R) * Stride];
        Open = Lanes & ~__mmask32(uint32_t(M >> X));
        M |= uint64_t(Lanes) << X;
      } else {
        uint64_t* const M = Mask + size_t(R) * Stride + (X >> 6);
        const uint32_t Shift = X & 63;
        const unsigned __int128 Near = static_cast<unsigned __int128>(M[1]) << 64 | M[0];
        Open = Lanes & ~__mmask32(uint32_t(Near >> Shift));
        const unsigned __int128 Marked = Near | static_cast<unsigned __int128>(Lanes) << Shift;
        M[0] = uint64_t(Marked), M[1] = uint64_t(Marked >> 64);
      }
      _mm512_mask_storeu_epi16(Pixels + size_t(R) * W + X, Open, _mm512_maskz_loadu_epi16(Lanes, Layer.Data + P->At));
    }
  }
}

// Rows no wider than one mask word are painted whole from their marks, the pieces only marked;
// wider ones are keyed and then filled piece by piece.
WIDE_MOVES void FillWide(const TRunLayers& Found, const TRect& Box, uint16_t Pixel, uint16_t Key, uint16_t* Pixels) {
  const __m512i Fill = _mm512_set1_epi16(short(Pixel)), Keys = _mm512_set1_epi16(short(Key));
  const uint32_t W = uint32_t(Box.Width()), H = uint32_t(Box.Height());
  if (W <= 64) {
    thread_local std::vector<uint64_t> Marks;
    Marks.assign(H, 0);
    for (int32_t L = 0; L < Found.Count; ++L) {
      const TRunLayer& Layer = Found.Layers[size_t(L)];
      for (const TRunPiece* P = Layer.Pieces; P != Layer.Pieces + Layer.Count; ++P)
        Marks[size_t(P->Y - Box.Top)] |= uint64_t(LanesOf(P->N)) << (P->X - Box.Left);
    }
    const __mmask32 Left = LanesOf(W), Right = LanesOf(W > 32 ? W - 32 : 0);
    for (uint32_t R = 0; R < H; ++R) {
      uint16_t* const Row = Pixels + size_t(R) * W;
      _mm512_mask_storeu_epi16(Row, Left, _mm512_mask_blend_epi16(__mmask32(Marks[R]), Keys, Fill));
      if (W > 32) _mm512_mask_storeu_epi16(Row + 32, Right, _mm512_mask_blend_epi16(__mmask32(Marks[R] >> 32), Keys, Fill));
    }
    return;
  }
  const size_t N = size_t(W) * H;
  for (size_t I = 0; I < N; I += 32) _mm512_mask_storeu_epi16(Pixels + I, LanesOf(uint32_t(std::min<size_t>(N - I, 32))), Keys);
  for (int32_t L = 0; L < Found.Count; ++L) {
    const TRunLayer& Layer = Found.Layers[size_t(L)];
    for (const TRunPiece* P = Layer.Pieces; P != Layer.Pieces + Layer.Count; ++P)
      _mm512_mask_storeu_epi16(Pixels + size_t(P->Y - Box.Top) * W + size_t(P->X - Box.Left), LanesOf(P->N), Fill);
  }
}

WIDE_MOVES inline void CopyWide(uint16_t* To, const uint16_t* From, uint32_t N) {
  for (uint32_t At = 0; At < N; At += 32) {
    const __mmask32 Lanes = LanesOf(N - At);
    _mm512_mask_storeu_epi16(To + At, Lanes, _mm512_maskz_loadu_epi16(Lanes, From + At));
  }
}

WIDE_MOVES void WriteWide(TRunFrameWriter& Writer, const uint16_t* Row, const uint64_t* Mask, uint32_t Width) {
  if (Width <= 64) {  // one word: its stretches cleared one by one
    for (uint64_t Bits = Mask[0]; Bits; Bits &= Bits + (Bits & (~Bits + 1))) {
      const uint32_t X = uint32_t(std::countr_zero(Bits)), Rest = uint32_t(std::countr_one(Bits >> X));
      CopyWide(Writer.Run(X, Rest), Row + X, Rest);
    }
    return;
  }
  TStretches Stretches(Mask, Width);
  uint32_t X, N;
  while (Stretches.Next(X, N)) CopyWide(Writer.Run(X, N), Row + X, N);
}
#else
bool HasWideMoves() { return false; }
#endif

bool WideMoves() { return CopyRunsInBlocks && HasWideMoves(); }

}  // namespace

void MergeLayerRuns(const TRunLayers& Found, const TRect& Union, uint16_t* Pixels, uint64_t* Mask) {
  Prefetch(Found);
#if defined(__x86_64__)
  if (WideMoves())
    return Union.Width() <= 64 ? MergeWide<true>(Found, Union, Pixels, Mask) : MergeWide<false>(Found, Union, Pixels, Mask);
#endif
  const uint32_t W = uint32_t(Union.Width()), Stride = MaskWords(W);
  ForEachPiece(Found, Union, [&](uint32_t R, uint32_t X, uint32_t N, const uint8_t* S) {
    CopyUncovered(Pixels + size_t(R) * W, Mask + size_t(R) * Stride, X, N, S);
  });
}

void FillLayerRuns(const TRunLayers& Found, const TRect& Box, uint16_t Pixel, uint16_t Key, uint16_t* Pixels) {
#if defined(__x86_64__)
  if (WideMoves()) return FillWide(Found, Box, Pixel, Key, Pixels);
#endif
  const size_t W = size_t(Box.Width());
  std::fill_n(Pixels, W * size_t(Box.Height()), Key);
  ForEachPiece(Found, Box, [&](uint32_t R, uint32_t X, uint32_t N, const uint8_t*) {
    std::fill_n(Pixels + R * W + X, N, Pixel);
  });
}

void WriteMarkedRuns(TRunFrameWriter& Writer, const uint16_t* Row, const uint64_t* Mask, uint32_t Width) {
#if defined(__x86_64__)
  if (WideMoves()) return WriteWide(Writer, Row, Mask, Width);
#endif
  TStretches Stretches(Mask, Width);
  uint32_t X, N;
  while (Stretches.Next(X, N))
    CopyPixelRun(Writer.Run(X, N), reinterpret_cast<const uint8_t*>(Row + X), int32_t(N));
}
