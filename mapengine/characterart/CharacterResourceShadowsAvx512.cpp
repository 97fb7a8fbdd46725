// The sun shadow's cast in blocks of sixteen pixels, for processors with AVX-512 (the functions
// are built for it one by one; the cast picks them only where the processor reports it).
#include "mapengine/characterart/CharacterResourceCompositesInternal.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace {

// The 32 bits at pixels Src[Index] and on for the lanes In, the others 0 (where Short: only the
// first eight lanes are In, and the others are left unset; a register of eight takes half as long).
__attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512dq"), always_inline)) inline __m512i GatherAvx512(
    __mmask16 In, __m512i Index, const uint16_t* Src, bool Short) {
  if (Short)
    return _mm512_castsi256_si512(_mm256_mmask_i32gather_epi32(
        _mm256_setzero_si256(), __mmask8(In), _mm512_maskz_extracti32x8_epi32(0xFF, Index, 0), Src, 2));
  return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), In, Index, Src, 2);
}

}  // namespace


// CastBlocksAvx2 sixteen pixels at a time, with masks for the lanes (a row's last eight or fewer
// gathered as eight): the same pixels, marks and near ones, in the same order.
__attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512dq"))) int32_t CastBlocksAvx512(
    const TCastRows& C, const TCastRow* Rows, int32_t H, uint16_t* Vals, size_t Stride, uint64_t* Bits,
    uint32_t Words, uint32_t* Near) {
  const __m512i S16 = _mm512_set1_epi64(16 * C.SStep), T16 = _mm512_set1_epi64(16 * C.TStep);
  const __m512i S8 = _mm512_set1_epi64(8 * C.SStep), T8 = _mm512_set1_epi64(8 * C.TStep);
  const __m512i Lane = _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7);
  const __m512i SLanes = _mm512_mullo_epi64(Lane, _mm512_set1_epi64(C.SStep));
  const __m512i TLanes = _mm512_mullo_epi64(Lane, _mm512_set1_epi64(C.TStep));
  // The low and the high halves of sixteen 64-bit values in two registers, in their order.
  const __m512i Even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i Odd = _mm512_add_epi32(Even, _mm512_set1_epi32(1));
  const __m512i Margin = _mm512_set1_epi32(int32_t(NearMargin)), Band = _mm512_set1_epi32(int32_t(2 * NearMargin));
  const __m512i Cols = _mm512_set1_epi32(int32_t(C.SW)), RowsIn = _mm512_set1_epi32(int32_t(C.SH)), Pitch = Cols;
  const __m512i One = _mm512_set1_epi32(1), Upper = _mm512_set1_epi32(16), Low = _mm512_set1_epi32(0xFFFF);
  const __m512i KeyV = _mm512_set1_epi32(C.Key), KeepV = _mm512_set1_epi32(C.Keep);
  int32_t Nears = 0;
  for (int32_t Y = 0; Y < H; ++Y) {
    const TCastRow& R = Rows[Y];
    const int32_t N = R.X1 - R.X0;
    if (N <= 0) continue;
    uint16_t* const RowVals = Vals + size_t(Y) * Stride + R.X0;
    __m512i SA = _mm512_add_epi64(_mm512_set1_epi64(R.S), SLanes), SB = _mm512_add_epi64(SA, S8);
    __m512i TA = _mm512_add_epi64(_mm512_set1_epi64(R.T), TLanes), TB = _mm512_add_epi64(TA, T8);
    TBlockMarks<16> Row(Bits + size_t(Y) * Words, R.X0);
    for (int32_t I = 0; I < N; I += 16) {
      const __mmask16 Lanes = N - I < 16 ? __mmask16((1u << (N - I)) - 1) : __mmask16(0xFFFF);
      const __m512i SLo = _mm512_permutex2var_epi32(SA, Even, SB), SHi = _mm512_permutex2var_epi32(SA, Odd, SB);
      const __m512i TLo = _mm512_permutex2var_epi32(TA, Even, TB), THi = _mm512_permutex2var_epi32(TA, Odd, TB);
      const __mmask16 Close = __mmask16(_mm512_cmplt_epu32_mask(_mm512_add_epi32(SLo, Margin), Band) |
                                        _mm512_cmplt_epu32_mask(_mm512_add_epi32(TLo, Margin), Band));
      // Columns and rows of negative values are 2^31 or more unsigned: outside.
      const __mmask16 In = _mm512_mask_cmplt_epu32_mask(_mm512_mask_cmplt_epu32_mask(Lanes, SHi, Cols), THi, RowsIn);
      const __m512i At = _mm512_add_epi32(_mm512_mullo_epi32(THi, Pitch), SHi);
      // Two pixels read, the one asked for and the one before it (the first pixel: it and the next).
      const __mmask16 Later = _mm512_test_epi32_mask(At, At);
      const __m512i Pair = GatherAvx512(In, _mm512_mask_sub_epi32(At, Later, At, One), C.Src, N - I <= 8);
      const __m512i Shift = _mm512_maskz_mov_epi32(Later, Upper);
      const __m512i Raw = _mm512_and_si512(_mm512_maskz_srlv_epi32(In, Pair, Shift), Low);
      const __m512i Kept = _mm512_and_si512(Raw, KeepV);
      const __mmask16 Taken = _mm512_mask_cmpneq_epu32_mask(_mm512_mask_cmpneq_epu32_mask(In, Raw, KeyV), Kept, KeyV);
      _mm512_mask_cvtepi32_storeu_epi16(RowVals + I, Lanes, Kept);
      const uint32_t Marks = uint32_t(Taken & ~Close & Lanes);
      uint32_t Listed = uint32_t(Close & Lanes);
      Row.Add(Marks);
      Row.List(Near, Nears, Y, R.X0 + I, Listed);
      SA = _mm512_add_epi64(SA, S16), SB = _mm512_add_epi64(SB, S16);
      TA = _mm512_add_epi64(TA, T16), TB = _mm512_add_epi64(TB, T16);
    }
    Row.Finish();
  }
  return Nears;
}
#endif
