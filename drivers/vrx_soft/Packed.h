// Eight pixels at a time: the weigh of Spans.cpp in 16-bit lanes, and the keyed selects of the
// plane draws. Every result equals the one-pixel arithmetic exactly:
//   per channel, s x A and d x B fit 16 bits (channel <= 63, amount <= 1023); their sum may not,
//   so floor((a + b) / 4) is taken as the floor of their mean halved, and the division by 25
//   that is left is a multiply-high by 10486 and a shift by 2, exact for every value below 43690
//   (the largest here is 32224).
#pragma once

#include "drivers/vrx_soft/Driver.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define VRX_PACKED 1
#endif

namespace vrx {

#if VRX_PACKED

using V16 = __m128i;

inline V16 LoadV(const void* P) { return _mm_loadu_si128(static_cast<const V16*>(P)); }
inline void StoreV(void* P, V16 V) { _mm_storeu_si128(static_cast<V16*>(P), V); }

// The amounts of a weigh, broadcast once per draw.
struct PackedWeights {
  V16 Src[3], Dst[3];
  explicit PackedWeights(const SpanEffect& E) {
    for (int C = 0; C < 3; ++C) {
      Src[C] = _mm_set1_epi16(int16_t(E.Src[C]));
      Dst[C] = _mm_set1_epi16(int16_t(E.Dst[C]));
    }
  }
};

template <uint32_t Shift, uint32_t Max>
inline V16 WeighChannel(V16 S, V16 D, V16 A, V16 B) {
  const V16 Mask = _mm_set1_epi16(int16_t(Max));
  const V16 SC = _mm_and_si128(_mm_srli_epi16(S, Shift), Mask), DC = _mm_and_si128(_mm_srli_epi16(D, Shift), Mask);
  const V16 SA = _mm_mullo_epi16(SC, A), DB = _mm_mullo_epi16(DC, B);
  const V16 Mean = _mm_add_epi16(_mm_and_si128(SA, DB), _mm_srli_epi16(_mm_xor_si128(SA, DB), 1));
  const V16 Q = _mm_srli_epi16(_mm_mulhi_epu16(_mm_srli_epi16(Mean, 1), _mm_set1_epi16(10486)), 2);
  return _mm_slli_epi16(_mm_min_epi16(Q, Mask), Shift);
}

template <int32_t Mode>
inline V16 Weigh8(const PackedWeights& W, V16 S, V16 D) {
  constexpr Layout L = Mode == VRXMode555 ? Layout555 : Layout565;
  return _mm_or_si128(_mm_or_si128(WeighChannel<L.RShift, L.RMax>(S, D, W.Src[0], W.Dst[0]),
                                   WeighChannel<L.GShift, L.GMax>(S, D, W.Src[1], W.Dst[1])),
                      WeighChannel<0, L.BMax>(S, D, W.Src[2], W.Dst[2]));
}

// Lanes of S that are the key keep D; the others take New.
inline V16 KeyedSelect(V16 S, V16 Key, V16 D, V16 New) {
  const V16 IsKey = _mm_cmpeq_epi16(S, Key);
  return _mm_or_si128(_mm_and_si128(IsKey, D), _mm_andnot_si128(IsKey, New));
}

#endif

}  // namespace vrx
