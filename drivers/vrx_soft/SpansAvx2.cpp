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

// Eight pixels at a time in 32-bit lanes, for rows whose plane columns and rows stay well inside
// 32 bits and planes whose offsets do: each value is kept as its low and high halves, the low
// stepped with its carry into the high. The pixels are read one by one into a register and the
// ones outside the plane become the key there. Any other row goes to the four-lane form.
int32_t GatherAvx2Eight(const SteppedRow& R, int32_t N, uint16_t* Out, int32_t* Exact) {
  constexpr int64_t Reach = int64_t(1) << 30;
  // The last block may reach past the row's end: its lanes there are computed, not kept.
  const int64_t Lanes = (int64_t(N) + 7) / 8 * 8;
  const int64_t LastS = R.S + (Lanes - 1) * R.SStep, LastT = R.T + (Lanes - 1) * R.TStep;
  const bool Narrow = N >= 8 && R.Width < (uint64_t(1) << 30) && R.Height < (uint64_t(1) << 30) && R.Pitch > 0 &&
                      uint64_t(R.Pitch) * R.Height < (uint64_t(1) << 31);
  auto Within = [&](int64_t V) { return (V >> 32) > -Reach && (V >> 32) < Reach; };
  if (!Narrow || !Within(R.S) || !Within(R.T) || !Within(LastS) || !Within(LastT)) return GatherAvx2(R, N, Out, Exact);
  alignas(32) uint32_t Halves[4][8];
  for (int32_t K = 0; K < 8; ++K) {
    const uint64_t S = uint64_t(R.S + K * R.SStep), T = uint64_t(R.T + K * R.TStep);
    Halves[0][K] = uint32_t(S), Halves[1][K] = uint32_t(S >> 32), Halves[2][K] = uint32_t(T), Halves[3][K] = uint32_t(T >> 32);
  }
  auto Load = [](const uint32_t* P) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(P)); };
  __m256i SLo = Load(Halves[0]), SHi = Load(Halves[1]), TLo = Load(Halves[2]), THi = Load(Halves[3]);
  const uint64_t S8 = uint64_t(8 * R.SStep), T8 = uint64_t(8 * R.TStep);
  const __m256i SLo8 = _mm256_set1_epi32(int32_t(uint32_t(S8))), SHi8 = _mm256_set1_epi32(int32_t(uint32_t(S8 >> 32)));
  const __m256i TLo8 = _mm256_set1_epi32(int32_t(uint32_t(T8))), THi8 = _mm256_set1_epi32(int32_t(uint32_t(T8 >> 32)));
  const __m256i Sign = _mm256_set1_epi32(INT32_MIN), Margin = _mm256_set1_epi32(int32_t(StepMargin));
  const __m256i Band = _mm256_set1_epi32(int32_t((2 * StepMargin) ^ 0x80000000u));
  const __m256i W = _mm256_set1_epi32(int32_t(uint32_t(R.Width) ^ 0x80000000u));
  const __m256i H = _mm256_set1_epi32(int32_t(uint32_t(R.Height) ^ 0x80000000u));
  const __m256i Pitch = _mm256_set1_epi32(int32_t(R.Pitch));
  const __m128i KeyV = _mm_set1_epi16(int16_t(R.Key));
  auto Below = [&](__m256i A, __m256i B) {  // unsigned A < B, B already flipped
    return _mm256_cmpgt_epi32(B, _mm256_xor_si256(A, Sign));
  };
  auto Near = [&](__m256i Lo) { return Below(_mm256_add_epi32(Lo, Margin), Band); };
  auto Step = [&](__m256i& Lo, __m256i& Hi, __m256i Lo8, __m256i Hi8) {
    Lo = _mm256_add_epi32(Lo, Lo8);
    const __m256i Carry = Below(Lo, _mm256_xor_si256(Lo8, Sign));
    Hi = _mm256_sub_epi32(_mm256_add_epi32(Hi, Hi8), Carry);
  };
  alignas(32) int32_t Offsets[8];
  int32_t Exacts = 0, I = 0;
  for (; I < N; I += 8) {
    int NearLanes = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_or_si256(Near(SLo), Near(TLo))));
    const __m256i In = _mm256_and_si256(Below(SHi, W), Below(THi, H));
    const __m256i At = _mm256_add_epi32(_mm256_mullo_epi32(THi, Pitch), _mm256_add_epi32(SHi, SHi));
    _mm256_store_si256(reinterpret_cast<__m256i*>(Offsets), _mm256_and_si256(At, In));  // outside: pixel (0, 0)
    __m128i P = _mm_cvtsi32_si128(Load16(R.Bits + Offsets[0]));
    P = _mm_insert_epi16(P, Load16(R.Bits + Offsets[1]), 1);
    P = _mm_insert_epi16(P, Load16(R.Bits + Offsets[2]), 2);
    P = _mm_insert_epi16(P, Load16(R.Bits + Offsets[3]), 3);
    P = _mm_insert_epi16(P, Load16(R.Bits + Offsets[4]), 4);
    P = _mm_insert_epi16(P, Load16(R.Bits + Offsets[5]), 5);
    P = _mm_insert_epi16(P, Load16(R.Bits + Offsets[6]), 6);
    P = _mm_insert_epi16(P, Load16(R.Bits + Offsets[7]), 7);
    const __m128i In16 = _mm_packs_epi32(_mm256_castsi256_si128(In), _mm256_extracti128_si256(In, 1));
    const __m128i Pixels = _mm_or_si128(_mm_and_si128(In16, P), _mm_andnot_si128(In16, KeyV));
    if (I + 8 <= N) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + I), Pixels);
    } else {
      alignas(16) uint16_t Tail[8];
      _mm_store_si128(reinterpret_cast<__m128i*>(Tail), Pixels);
      std::memcpy(Out + I, Tail, size_t(N - I) * 2);
      NearLanes &= (1 << (N - I)) - 1;
    }
    for (; NearLanes; NearLanes &= NearLanes - 1) Exact[Exacts++] = I + __builtin_ctz(unsigned(NearLanes));
    Step(SLo, SHi, SLo8, SHi8);
    Step(TLo, THi, TLo8, THi8);
  }
  return Exacts;
}

#endif

#if VRX_PACKED
const WeighTable& Avx2Weighs() {
#if defined(__AVX2__)
  static const WeighTable Table = PackedTable<Avx2Ops>(GatherAvx2Eight);
  return Table;
#else
  return Sse2Weighs();
#endif
}
#endif

}  // namespace vrx
