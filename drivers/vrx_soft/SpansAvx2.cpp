// The packed weighs and the shadow's sampling built for AVX2 (this file alone is compiled for
// it); used only when the processor reports AVX2.
#include "drivers/vrx_soft/Packed.h"

namespace vrx {

#if VRX_PACKED && defined(__AVX2__)
namespace {

// Four pixels at a time: the steps, the border test, the plane bounds and the pixel offsets in
// 64-bit lanes; the pixels themselves are read one by one (a gather instruction is slower on
// some processors than four plain loads).
int32_t GatherAvx2(const SteppedRow& R, int32_t N, uint16_t* Out, int32_t* Exact) {
  int32_t Exacts = 0, I = 0;
  __m256i S = _mm256_setr_epi64x(R.S, R.S + R.SStep, R.S + 2 * R.SStep, R.S + 3 * R.SStep);
  __m256i T = _mm256_setr_epi64x(R.T, R.T + R.TStep, R.T + 2 * R.TStep, R.T + 3 * R.TStep);
  const __m256i S4 = _mm256_set1_epi64x(4 * R.SStep), T4 = _mm256_set1_epi64x(4 * R.TStep);
  const __m256i Margin = _mm256_set1_epi32(int32_t(StepMargin)), Sign = _mm256_set1_epi32(INT32_MIN);
  const __m256i Band = _mm256_set1_epi32(int32_t((2 * StepMargin) ^ 0x80000000u));
  const __m256i W = _mm256_set1_epi64x(int64_t(R.Width)), H = _mm256_set1_epi64x(int64_t(R.Height));
  const __m256i Pitch = _mm256_set1_epi64x(R.Pitch);
  auto Near = [&](__m256i F) { return _mm256_cmpgt_epi32(Band, _mm256_xor_si256(_mm256_add_epi32(F, Margin), Sign)); };
  alignas(32) int64_t Offsets[4];
  for (; I + 4 <= N; I += 4) {
    int NearLanes = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(Near(S), Near(T)))) & 0x55;
    // Columns and rows of negative values come out of the shift as 2^31 or more: outside.
    const __m256i SX = _mm256_srli_epi64(S, 32), SY = _mm256_srli_epi64(T, 32);
    const __m256i In = _mm256_and_si256(_mm256_cmpgt_epi64(W, SX), _mm256_cmpgt_epi64(H, SY));
    const int Inside = _mm256_movemask_pd(_mm256_castsi256_pd(In));
    _mm256_store_si256(reinterpret_cast<__m256i*>(Offsets), _mm256_add_epi64(_mm256_mul_epu32(SY, Pitch), _mm256_add_epi64(SX, SX)));
    for (int32_t K = 0; K < 4; ++K) Out[I + K] = Inside >> K & 1 ? Load16(R.Bits + Offsets[K]) : R.Key;
    for (; NearLanes; NearLanes &= NearLanes - 1) Exact[Exacts++] = I + __builtin_ctz(unsigned(NearLanes)) / 2;
    S = _mm256_add_epi64(S, S4);
    T = _mm256_add_epi64(T, T4);
  }
  if (I == N) return Exacts;
  SteppedRow Rest = R;
  Rest.S += I * R.SStep, Rest.T += I * R.TStep;
  const int32_t More = GatherPortable(Rest, N - I, Out + I, Exact + Exacts);
  for (int32_t K = 0; K < More; ++K) Exact[Exacts + K] += I;
  return Exacts + More;
}

}  // namespace
#endif

#if VRX_PACKED
const WeighTable& Avx2Weighs() {
#if defined(__AVX2__)
  static const WeighTable Table = PackedTable<Avx2Ops>(GatherAvx2);
  return Table;
#else
  return Sse2Weighs();
#endif
}
#endif

}  // namespace vrx
