// Many pixels at a time: the weigh of Spans.cpp in 16-bit lanes, and the keyed selects of the
// plane draws, written once over a set of lane operations (SSE2: eight lanes; AVX2: sixteen, in
// a file of its own built for that instruction set and chosen when the processor has it).
//
// Every result equals the one-pixel arithmetic exactly: per channel, s x A and d x B fit 16 bits
// (channel <= 63, amount <= 1023); their sum may not, so floor((a + b) / 4) is taken as the floor
// of their mean halved, and the division by 25 that is left is a multiply-high by 10486 and a
// shift by 2, exact for every value below 43690 (the largest here is 32224). Without a
// destination amount, floor(a / 4) is a plain shift.
#pragma once

#include <cstring>
#include <type_traits>

#include "drivers/vrx_soft/Driver.h"
#include "drivers/vrx_soft/Runs.h"

#if defined(__SSE2__)
#include <immintrin.h>
#define VRX_PACKED 1
#endif

namespace vrx {

// The weighs of a span, by pixel mode (0: 5-5-5, 1: 5-6-5) and whether the destination counts.
struct WeighTable {
  WeighKeyedFn Keyed[2][2];
  WeighFrameFn Frame[2][2];
  GatherFn Gather;  // the shadow's sampling, its solid box and the outline, which go with the same instruction set
  AllKeyFn AllKey;
  OutlineFn Outline;
  ShadowRowsFn ShadowRows = nullptr;
  SolidBoxFn SolidBox = nullptr;
  ShadowTablesFn ShadowTables = nullptr;  // whether ShadowRows reads a OneColour's tables (nullptr: never)
};
const WeighTable& PortableWeighs();
#if VRX_PACKED
const WeighTable& Sse2Weighs();
const WeighTable& Avx2Weighs();    // only where the processor has AVX2
const WeighTable& Avx512Weighs();  // only where it has AVX-512 F, BW, VL and DQ: the AVX2 weighs, wider shadow rows
// The AVX2 sampling of eight pixels at a time (built with AVX2; the AVX-512 one falls back to it).
int32_t GatherAvx2Eight(const SteppedRow& R, int32_t N, uint16_t* Out, int32_t* Exact);
// The AVX2 shadow rows, and whether their pieces of plane rows serve every block of rows with R's
// steps (the AVX-512 rows leave those to them).
void ShadowRowsAvx2(ShadowRowJob* Jobs, int32_t Count, const SpanEffect& E, const OneColour& One, int32_t* Exact);
bool Avx2PiecesServe(const SteppedRow& R);
#endif

#if VRX_PACKED

// Internal linkage: the same templates are built for two instruction sets.
namespace {

struct Sse2Ops {
  using V = __m128i;
  static constexpr int32_t Lanes = 8;
  static V Load(const void* P) { return _mm_loadu_si128(static_cast<const V*>(P)); }
  static void Store(void* P, V X) { _mm_storeu_si128(static_cast<V*>(P), X); }
  static V Set(uint32_t X) { return _mm_set1_epi16(int16_t(X)); }
  template <int N> static V Srl(V X) { return N ? _mm_srli_epi16(X, N) : X; }
  template <int N> static V Sll(V X) { return N ? _mm_slli_epi16(X, N) : X; }
  static V And(V A, V B) { return _mm_and_si128(A, B); }
  static V AndNot(V A, V B) { return _mm_andnot_si128(A, B); }  // ~A & B
  static V Or(V A, V B) { return _mm_or_si128(A, B); }
  static V Xor(V A, V B) { return _mm_xor_si128(A, B); }
  static V Add(V A, V B) { return _mm_add_epi16(A, B); }
  static V MulLo(V A, V B) { return _mm_mullo_epi16(A, B); }
  static V MulHi(V A, V B) { return _mm_mulhi_epu16(A, B); }
  static V Min(V A, V B) { return _mm_min_epi16(A, B); }  // small positive values only
  static V Equal(V A, V B) { return _mm_cmpeq_epi16(A, B); }
  static bool AllSet(V A) { return _mm_movemask_epi8(A) == 0xFFFF; }
};

#if defined(__AVX2__)
struct Avx2Ops {
  using V = __m256i;
  static constexpr int32_t Lanes = 16;
  static V Load(const void* P) { return _mm256_loadu_si256(static_cast<const V*>(P)); }
  static void Store(void* P, V X) { _mm256_storeu_si256(static_cast<V*>(P), X); }
  static V Set(uint32_t X) { return _mm256_set1_epi16(int16_t(X)); }
  template <int N> static V Srl(V X) { return N ? _mm256_srli_epi16(X, N) : X; }
  template <int N> static V Sll(V X) { return N ? _mm256_slli_epi16(X, N) : X; }
  static V And(V A, V B) { return _mm256_and_si256(A, B); }
  static V AndNot(V A, V B) { return _mm256_andnot_si256(A, B); }
  static V Or(V A, V B) { return _mm256_or_si256(A, B); }
  static V Xor(V A, V B) { return _mm256_xor_si256(A, B); }
  static V Add(V A, V B) { return _mm256_add_epi16(A, B); }
  static V MulLo(V A, V B) { return _mm256_mullo_epi16(A, B); }
  static V MulHi(V A, V B) { return _mm256_mulhi_epu16(A, B); }
  static V Min(V A, V B) { return _mm256_min_epi16(A, B); }
  static V Equal(V A, V B) { return _mm256_cmpeq_epi16(A, B); }
  static bool AllSet(V A) { return _mm256_movemask_epi8(A) == -1; }
};
#endif

// Half of each, the weigh of the game's shadows: floor((s + d) / 2) in every channel at once, as
// the common bits and half the others with each channel's lowest bit dropped (5-5-5 keeps its top
// bit clear).
inline bool IsHalf(const SpanEffect& E) {
  for (int32_t C = 0; C < 3; ++C)
    if (E.Src[C] != 50 || E.Dst[C] != 50) return false;
  return true;
}
template <class O, int32_t Mode>
inline typename O::V HalfLanes(typename O::V S, typename O::V D) {
  const typename O::V Common = Mode == VRXMode555 ? O::And(O::And(S, D), O::Set(0x7FFF)) : O::And(S, D);
  return O::Add(Common, O::template Srl<1>(O::And(O::Xor(S, D), O::Set(Mode == VRXMode555 ? 0x7BDE : 0xF7DE))));
}
#if defined(__AVX2__)
template <int32_t Mode>
inline __m256i HalfWeigh(__m256i S, __m256i D) {
  return HalfLanes<Avx2Ops, Mode>(S, D);
}
#endif

template <class O>
struct PackedWeights {
  typename O::V Src[3], Dst[3];
  explicit PackedWeights(const SpanEffect& E) {
    for (int C = 0; C < 3; ++C) Src[C] = O::Load(E.Lanes[C]), Dst[C] = O::Load(E.Lanes[3 + C]);
  }
};

template <class O, uint32_t Shift, uint32_t Max, bool WithDest>
inline typename O::V WeighChannel(typename O::V S, typename O::V D, typename O::V A, typename O::V B) {
  using V = typename O::V;
  const V Mask = O::Set(Max);
  // The top channel needs no mask after its shift.
  auto Channel = [&](V P) { return Shift + (Max == 63 ? 6 : 5) == 16 ? O::template Srl<Shift>(P) : O::And(O::template Srl<Shift>(P), Mask); };
  const V SA = O::MulLo(Channel(S), A);
  V Quarter;
  if constexpr (WithDest) {
    const V DB = O::MulLo(Channel(D), B);
    Quarter = O::template Srl<1>(O::Add(O::And(SA, DB), O::template Srl<1>(O::Xor(SA, DB))));
  } else {
    Quarter = O::template Srl<2>(SA);
  }
  const V Q = O::template Srl<2>(O::MulHi(Quarter, O::Set(10486)));
  return O::template Sll<Shift>(O::Min(Q, Mask));
}

template <class O, int32_t Mode, bool WithDest>
inline typename O::V WeighLanes(const PackedWeights<O>& W, typename O::V S, typename O::V D) {
  constexpr Layout L = Mode == VRXMode555 ? Layout555 : Layout565;
  return O::Or(O::Or(WeighChannel<O, L.RShift, L.RMax, WithDest>(S, D, W.Src[0], W.Dst[0]),
                     WeighChannel<O, L.GShift, L.GMax, WithDest>(S, D, W.Src[1], W.Dst[1])),
               WeighChannel<O, 0, L.BMax, WithDest>(S, D, W.Src[2], W.Dst[2]));
}

// The weigh without a destination where every channel's s A stays below 43699 (the tints of lit
// figures): floor(X / 100) is then the multiply-high of X by 41944 shifted by 6, and where no
// amount passes 100 no channel can pass its maximum (Clamp false).
inline bool SourceFits(const SpanEffect& E, uint32_t GMax, bool& Clamp) {
  const uint32_t Maxes[3] = {31, GMax, 31};
  Clamp = false;
  for (int32_t C = 0; C < 3; ++C) {
    if (E.Dst[C] != 0 || E.Src[C] * Maxes[C] >= 43699) return false;
    Clamp = Clamp || E.Src[C] > 100;
  }
  return true;
}
template <class O, uint32_t Shift, uint32_t Max, bool Clamp>
inline typename O::V SourceChannel(typename O::V S, typename O::V A) {
  using V = typename O::V;
  const V Mask = O::Set(Max);
  const V C = Shift + (Max == 63 ? 6 : 5) == 16 ? O::template Srl<Shift>(S) : O::And(O::template Srl<Shift>(S), Mask);
  V Q = O::template Srl<6>(O::MulHi(O::MulLo(C, A), O::Set(41944)));
  if constexpr (Clamp) Q = O::Min(Q, Mask);
  return O::template Sll<Shift>(Q);
}
template <class O, int32_t Mode, bool Clamp>
inline typename O::V SourceLanes(const PackedWeights<O>& W, typename O::V S) {
  constexpr Layout L = Mode == VRXMode555 ? Layout555 : Layout565;
  return O::Or(O::Or(SourceChannel<O, L.RShift, L.RMax, Clamp>(S, W.Src[0]),
                     SourceChannel<O, L.GShift, L.GMax, Clamp>(S, W.Src[1])),
               SourceChannel<O, 0, L.BMax, Clamp>(S, W.Src[2]));
}

// N pixels (1 to 7) of a run in the eight lanes of a register, as two pieces that may overlap:
// its first and its last four pixels (two, one), in the low and high halves. The lanes are built
// in registers: a load of a buffer just written piece by piece would wait for the pieces.
struct FewLanes {
  int32_t Bytes, Second;  // the size of a piece and where the second one starts (pixels)
  explicit FewLanes(int32_t N) : Bytes(N >= 4 ? 8 : N >= 2 ? 4 : 2), Second(N - Bytes / 2) {}
  // Copies of fixed sizes, so that each is one move.
  template <class T>
  static T Get(const uint16_t* P) {
    T V;
    std::memcpy(&V, P, sizeof V);
    return V;
  }
  template <class T>
  static void Put(uint16_t* P, T V) {
    std::memcpy(P, &V, sizeof V);
  }
  __m128i Piece(const uint16_t* P) const {
    if (Bytes == 8) return _mm_cvtsi64_si128(int64_t(Get<uint64_t>(P)));
    if (Bytes == 4) return _mm_cvtsi32_si128(int32_t(Get<uint32_t>(P)));
    return _mm_cvtsi32_si128(Get<uint16_t>(P));
  }
  __m128i Load(const uint16_t* P) const { return _mm_unpacklo_epi64(Piece(P), Piece(P + Second)); }
  // Both pieces were worked out from the run as it was, so the pixels they share agree.
  void Store(uint16_t* P, __m128i V) const {
    const __m128i High = _mm_unpackhi_epi64(V, V);
    if (Bytes == 8) {
      Put(P + Second, uint64_t(_mm_cvtsi128_si64(High)));
      Put(P, uint64_t(_mm_cvtsi128_si64(V)));
    } else if (Bytes == 4) {
      Put(P + Second, uint32_t(_mm_cvtsi128_si32(High)));
      Put(P, uint32_t(_mm_cvtsi128_si32(V)));
    } else {
      Put(P, uint16_t(_mm_cvtsi128_si32(V)));
    }
  }
};

// Runs of a full register or more end with the last lanes' worth, computed from D as it was
// before the run was touched, so the overlap gets the same values twice; shorter runs take eight
// lanes the same way, or two overlapping pieces of the run in eight lanes.
template <class O, class Lanes>
__attribute__((always_inline)) inline void ForRun(uint16_t* D, const uint16_t* S, int32_t N, Lanes&& Do) {
  constexpr int32_t K = O::Lanes;
  if (N >= K) {
    const typename O::V Last = Do(O::Load(S + N - K), O::Load(D + N - K));
    for (int32_t I = 0; I + K <= N; I += K) O::Store(D + I, Do(O::Load(S + I), O::Load(D + I)));
    O::Store(D + N - K, Last);
  } else if constexpr (K > 8) {
    ForRun<Sse2Ops>(D, S, N, Do);
  } else if (N > 0) {
    const FewLanes Few(N);
    Few.Store(D, Do(Few.Load(S), Few.Load(D)));
  }
}

// The amounts broadcast for O's lanes and for eight lanes (short runs of a wide O).
template <class O>
struct Amounts {
  PackedWeights<O> Wide;
  PackedWeights<Sse2Ops> Eight;
  explicit Amounts(const SpanEffect& E) : Wide(E), Eight(E) {}
};

// Calls Do(Ops, Weights, S, D) with the operations and amounts of the lanes ForRun hands it.
template <class O, class F>
auto WithLanes(const Amounts<O>& A, F&& Do) {
  return [&A, Do](auto SV, auto DV) {
    if constexpr (sizeof(SV) == 16)
      return Do(Sse2Ops{}, A.Eight, SV, DV);
    else
      return Do(O{}, A.Wide, SV, DV);
  };
}

// The frame's runs weighed with the amounts broadcast once (frame data is 2-byte aligned: checked
// when the frame is opened).
template <class O, int32_t Mode, bool Clamp>
bool PackedSourceFrame(const SpanEffect& E, const Frame& F, const ClipBox& Box, const TBitPlaneDesc& Dest, int64_t OX,
                       int64_t OY) {
  const Amounts<O> A(E);
  const auto Weigh = WithLanes(A, [](auto Ops, const auto& W, auto SV, auto) {
    return SourceLanes<decltype(Ops), Mode, Clamp>(W, SV);
  });
  return DrawRunsOf(F, Box, Dest, OX, OY, [&Weigh](uint16_t* D, const uint8_t* S, int32_t N) __attribute__((always_inline)) {
    ForRun<O>(D, reinterpret_cast<const uint16_t*>(S), N, Weigh);
  });
}

template <class O, int32_t Mode, bool WithDest>
bool PackedWeighFrame(const SpanEffect& E, const Frame& F, const ClipBox& Box, const TBitPlaneDesc& Dest, int64_t OX,
                      int64_t OY) {
  if constexpr (WithDest) {
    if (IsHalf(E)) {  // the sun's shadows: one sum a pixel
      const auto Half = [](auto SV, auto DV) {
        if constexpr (sizeof(SV) == 16)
          return HalfLanes<Sse2Ops, Mode>(SV, DV);
        else
          return HalfLanes<O, Mode>(SV, DV);
      };
      return DrawRunsOf(F, Box, Dest, OX, OY, [&Half](uint16_t* D, const uint8_t* S, int32_t N) __attribute__((always_inline)) {
        ForRun<O>(D, reinterpret_cast<const uint16_t*>(S), N, Half);
      });
    }
  } else {
    bool Clamp = false;
    if (SourceFits(E, Mode == VRXMode555 ? 31 : 63, Clamp))
      return Clamp ? PackedSourceFrame<O, Mode, true>(E, F, Box, Dest, OX, OY)
                   : PackedSourceFrame<O, Mode, false>(E, F, Box, Dest, OX, OY);
  }
  const Amounts<O> A(E);
  const auto Weigh = WithLanes(A, [](auto Ops, const auto& W, auto SV, auto DV) {
    return WeighLanes<decltype(Ops), Mode, WithDest>(W, SV, DV);
  });
  return DrawRunsOf(F, Box, Dest, OX, OY, [&Weigh](uint16_t* D, const uint8_t* S, int32_t N) __attribute__((always_inline)) {
    ForRun<O>(D, reinterpret_cast<const uint16_t*>(S), N, Weigh);
  });
}

template <class O, int32_t Mode, bool WithDest>
void PackedWeighKeyed(const SpanEffect& E, uint16_t* D, const uint16_t* S, int32_t N, uint16_t Key) {
  if constexpr (WithDest) {
    if (IsHalf(E)) {  // a plane blended half and half: one sum a pixel
      ForRun<O>(D, S, N, [Key](auto SV, auto DV) {
        using Op = std::conditional_t<sizeof(SV) == 16, Sse2Ops, O>;
        const auto IsKey = Op::Equal(SV, Op::Set(Key));
        if (Op::AllSet(IsKey)) return DV;  // as below: nothing to weigh where the plane is key
        return Op::Or(Op::And(IsKey, DV), Op::AndNot(IsKey, HalfLanes<Op, Mode>(SV, DV)));
      });
      return;
    }
  }
  const Amounts<O> A(E);
  ForRun<O>(D, S, N, WithLanes(A, [Key](auto Ops, const auto& W, auto SV, auto DV) {
              using Op = decltype(Ops);
              const auto IsKey = Op::Equal(SV, Op::Set(Key));
              if (Op::AllSet(IsKey)) return DV;  // nothing to weigh: planes are mostly key around a figure
              return Op::Or(Op::And(IsKey, DV), Op::AndNot(IsKey, WeighLanes<Op, Mode, WithDest>(W, SV, DV)));
            }));
}

template <class O>
inline typename O::V OutlineLanes(const uint16_t* Up, const uint16_t* Row, const uint16_t* Down, typename O::V KeyV,
                                  typename O::V ColorV, bool WithPlane, typename O::V DV) {
  using V = typename O::V;
  auto IsKey = [&](const uint16_t* P) { return O::Equal(O::Load(P), KeyV); };
  const V Mid = O::Load(Row), MidKey = O::Equal(Mid, KeyV);
  const V Around = O::And(O::And(IsKey(Row - 1), IsKey(Row + 1)), O::And(IsKey(Up), IsKey(Down)));
  const V Edge = O::AndNot(Around, MidKey);
  V Out = O::Or(O::AndNot(Edge, DV), O::And(Edge, ColorV));
  if (WithPlane) Out = O::Or(O::And(MidKey, Out), O::AndNot(MidKey, Mid));
  return Out;
}

// Each pixel's result depends on nothing the row changes, so the last block may overlap.
template <class O>
void PackedOutline(uint16_t* D, int32_t N, const uint16_t* Up, const uint16_t* Row, const uint16_t* Down, uint16_t Key,
                   uint16_t Color, bool WithPlane) {
  constexpr int32_t K = O::Lanes;
  if (N < K) {
    if constexpr (K > 8)
      PackedOutline<Sse2Ops>(D, N, Up, Row, Down, Key, Color, WithPlane);
    else
      OutlinePortable(D, N, Up, Row, Down, Key, Color, WithPlane);
    return;
  }
  const typename O::V KeyV = O::Set(Key), ColorV = O::Set(Color);
  auto Block = [&](int32_t X) {
    O::Store(D + X, OutlineLanes<O>(Up + X, Row + X, Down + X, KeyV, ColorV, WithPlane, O::Load(D + X)));
  };
  int32_t X = 0;
  for (; X + K <= N; X += K) Block(X);
  if (X < N) Block(N - K);
}

// Four registers at a time, then one, the last overlapping.
template <class O>
bool PackedAllKey(const uint16_t* Row, int32_t N, uint16_t Key) {
  constexpr int32_t K = O::Lanes;
  if (N < K) {
    if constexpr (K > 8)
      return PackedAllKey<Sse2Ops>(Row, N, Key);
    else
      return AllKeyPortable(Row, N, Key);
  }
  const typename O::V KeyV = O::Set(Key);
  auto Keys = [&](int32_t X) { return O::Equal(O::Load(Row + X), KeyV); };
  int32_t X = 0;
  for (; X + 4 * K <= N; X += 4 * K)
    if (!O::AllSet(O::And(O::And(Keys(X), Keys(X + K)), O::And(Keys(X + 2 * K), Keys(X + 3 * K))))) return false;
  for (; X + K <= N; X += K)
    if (!O::AllSet(Keys(X))) return false;
  return X == N || O::AllSet(Keys(N - K));
}

template <class O>
WeighTable PackedTable(GatherFn Gather) {
  return WeighTable{{{PackedWeighKeyed<O, VRXMode555, false>, PackedWeighKeyed<O, VRXMode555, true>},
                     {PackedWeighKeyed<O, VRXMode565, false>, PackedWeighKeyed<O, VRXMode565, true>}},
                    {{PackedWeighFrame<O, VRXMode555, false>, PackedWeighFrame<O, VRXMode555, true>},
                     {PackedWeighFrame<O, VRXMode565, false>, PackedWeighFrame<O, VRXMode565, true>}},
                    Gather, PackedAllKey<O>, PackedOutline<O>};
}

}  // namespace

#endif

}  // namespace vrx
