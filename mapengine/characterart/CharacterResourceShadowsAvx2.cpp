// The sun shadow's cast in blocks of eight pixels, for processors with AVX2 (the functions are
// built for it one by one; the cast picks them only where the processor reports it).
#include "mapengine/characterart/CharacterResourceCompositesInternal.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace {

// Unsigned A < B for B given with its top bit flipped.
__attribute__((target("avx2"), always_inline)) inline __m256i BelowAvx2(__m256i Sign, __m256i A, __m256i Flipped) {
  return _mm256_cmpgt_epi32(Flipped, _mm256_xor_si256(A, Sign));
}
// The low and the high halves of eight 64-bit values, in their order.
__attribute__((target("avx2"), always_inline)) inline void HalvesAvx2(__m256i A, __m256i B, __m256i& Lo, __m256i& Hi) {
  const __m256 FA = _mm256_castsi256_ps(A), FB = _mm256_castsi256_ps(B);
  Lo = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(FA, FB, _MM_SHUFFLE(2, 0, 2, 0))),
                                _MM_SHUFFLE(3, 1, 2, 0));
  Hi = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(FA, FB, _MM_SHUFFLE(3, 1, 3, 1))),
                                _MM_SHUFFLE(3, 1, 2, 0));
}

// A band's end at rows R, kept within [Left, Right].
__attribute__((target("avx2"), always_inline)) inline __m256d EndAvx2(double E, double Rate, __m256d R, __m256d Left,
                                                                      __m256d Right) {
  return _mm256_min_pd(_mm256_max_pd(_mm256_sub_pd(_mm256_set1_pd(E), _mm256_mul_pd(R, _mm256_set1_pd(Rate))), Left),
                       Right);
}

}  // namespace

// BandRows four rows at a time (the same doubles, floored and ceiled exactly: the same columns).
__attribute__((target("avx2"))) void BandRowsAvx2(const TCastBand& F, const TCastBand& T, int32_t W, int32_t H,
                                                  TCastRow* Rows) {
  const __m256d Left = _mm256_set1_pd(-4), Right = _mm256_set1_pd(double(W) + 4), Four = _mm256_set1_pd(4);
  const __m128i Zero = _mm_setzero_si128(), Width = _mm_set1_epi32(W), Wider = _mm_set1_epi32(1);
  __m256d R = _mm256_setr_pd(0, 1, 2, 3);
  for (int32_t Y = 0; Y < H; Y += 4, R = _mm256_add_pd(R, Four)) {
    const __m256d FA = EndAvx2(F.From, F.Rate, R, Left, Right), FB = EndAvx2(F.To, F.Rate, R, Left, Right);
    const __m256d TA = EndAvx2(T.From, T.Rate, R, Left, Right), TB = EndAvx2(T.To, T.Rate, R, Left, Right);
    const __m128i FFrom = _mm_sub_epi32(_mm256_cvttpd_epi32(_mm256_floor_pd(FA)), Wider);
    const __m128i FTo = _mm_add_epi32(_mm256_cvttpd_epi32(_mm256_ceil_pd(FB)), Wider);
    const __m128i TFrom = _mm_sub_epi32(_mm256_cvttpd_epi32(_mm256_floor_pd(TA)), Wider);
    const __m128i TTo = _mm_add_epi32(_mm256_cvttpd_epi32(_mm256_ceil_pd(TB)), Wider);
    __m128i X0 = _mm_max_epi32(Zero, _mm_min_epi32(FFrom, Width));
    __m128i X1 = _mm_max_epi32(X0, _mm_min_epi32(FTo, Width));
    X0 = _mm_max_epi32(X0, _mm_min_epi32(TFrom, X1));
    X1 = _mm_max_epi32(X0, _mm_min_epi32(TTo, X1));
    alignas(16) int32_t From[4], To[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(From), X0);
    _mm_store_si128(reinterpret_cast<__m128i*>(To), X1);
    for (int32_t K = 0; K < 4 && Y + K < H; ++K) Rows[Y + K].X0 = From[K], Rows[Y + K].X1 = To[K];
  }
}

// The rows' pixels eight at a time, in 64-bit lanes for the stepping and 32-bit lanes for the
// rest: each block's plane pixels are gathered, every pixel that takes one put in row Y of Vals
// (Stride pixels a row, eight more than the widest row) and marked in row Y of Bits (Words a row,
// bit X for column X). Pixels whose stepped value lies near a pixel border are left out and listed
// in Near (row << 16 | column); their number is returned.
__attribute__((target("avx2"))) int32_t CastBlocksAvx2(const TCastRows& C, const TCastRow* Rows, int32_t H,
                                                       uint16_t* Vals, size_t Stride, uint64_t* Bits, uint32_t Words,
                                                       uint32_t* Near) {
  const __m256i S8 = _mm256_set1_epi64x(8 * C.SStep), T8 = _mm256_set1_epi64x(8 * C.TStep);
  const __m256i SLanes = _mm256_setr_epi64x(0, C.SStep, 2 * C.SStep, 3 * C.SStep);
  const __m256i TLanes = _mm256_setr_epi64x(0, C.TStep, 2 * C.TStep, 3 * C.TStep);
  const __m256i S4 = _mm256_set1_epi64x(4 * C.SStep), T4 = _mm256_set1_epi64x(4 * C.TStep);
  const __m256i Sign = _mm256_set1_epi32(INT32_MIN), Margin = _mm256_set1_epi32(int32_t(NearMargin));
  const __m256i Band = _mm256_set1_epi32(int32_t((2 * NearMargin) ^ 0x80000000u));
  const __m256i Cols = _mm256_set1_epi32(int32_t(uint32_t(C.SW) ^ 0x80000000u));
  const __m256i RowsIn = _mm256_set1_epi32(int32_t(uint32_t(C.SH) ^ 0x80000000u));
  const __m256i Pitch = _mm256_set1_epi32(int32_t(C.SW));
  const __m256i One = _mm256_set1_epi32(1), Low = _mm256_set1_epi32(0xFFFF);
  const __m256i KeyV = _mm256_set1_epi32(C.Key), KeepV = _mm256_set1_epi32(C.Keep);
  int32_t Nears = 0;
  for (int32_t Y = 0; Y < H; ++Y) {
    const TCastRow& R = Rows[Y];
    const int32_t N = R.X1 - R.X0;
    if (N <= 0) continue;
    uint16_t* const RowVals = Vals + size_t(Y) * Stride + R.X0;
    __m256i SA = _mm256_add_epi64(_mm256_set1_epi64x(R.S), SLanes), SB = _mm256_add_epi64(SA, S4);
    __m256i TA = _mm256_add_epi64(_mm256_set1_epi64x(R.T), TLanes), TB = _mm256_add_epi64(TA, T4);
    TBlockMarks<8> Row(Bits + size_t(Y) * Words, R.X0);
    for (int32_t I = 0; I < N; I += 8) {
      __m256i SLo, SHi, TLo, THi;
      HalvesAvx2(SA, SB, SLo, SHi);
      HalvesAvx2(TA, TB, TLo, THi);
      const __m256i Close = _mm256_or_si256(BelowAvx2(Sign, _mm256_add_epi32(SLo, Margin), Band),
                                            BelowAvx2(Sign, _mm256_add_epi32(TLo, Margin), Band));
      // Columns and rows of negative values are 2^31 or more unsigned: outside.
      const __m256i In = _mm256_and_si256(BelowAvx2(Sign, SHi, Cols), BelowAvx2(Sign, THi, RowsIn));
      const __m256i At = _mm256_and_si256(_mm256_add_epi32(_mm256_mullo_epi32(THi, Pitch), SHi), In);
      // Two pixels read, the one asked for and the one before it (the first pixel: it and the next).
      const __m256i Later = _mm256_min_epu32(At, One);
      const __m256i Bytes = _mm256_slli_epi32(_mm256_sub_epi32(At, Later), 1);
      const __m256i Pair = _mm256_i32gather_epi32(reinterpret_cast<const int*>(C.Src), Bytes, 1);
      const __m256i Raw = _mm256_and_si256(_mm256_srlv_epi32(Pair, _mm256_slli_epi32(Later, 4)), Low);
      const __m256i Kept = _mm256_and_si256(Raw, KeepV);
      const __m256i Taken =
          _mm256_andnot_si256(_mm256_or_si256(_mm256_cmpeq_epi32(Raw, KeyV), _mm256_cmpeq_epi32(Kept, KeyV)), In);
      const __m256i Packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(Kept, Kept), _MM_SHUFFLE(3, 1, 2, 0));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(RowVals + I), _mm256_castsi256_si128(Packed));
      uint32_t Marks = uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(Close, Taken))));
      uint32_t Listed = uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(Close)));
      if (N - I < 8) {  // the last block's lanes past the row: dropped
        const uint32_t Lanes = (1u << (N - I)) - 1;
        Marks &= Lanes, Listed &= Lanes;
      }
      Row.Add(Marks);
      Row.List(Near, Nears, Y, R.X0 + I, Listed);
      SA = _mm256_add_epi64(SA, S8), SB = _mm256_add_epi64(SB, S8);
      TA = _mm256_add_epi64(TA, T8), TB = _mm256_add_epi64(TB, T8);
    }
    Row.Finish();
  }
  return Nears;
}
#endif
