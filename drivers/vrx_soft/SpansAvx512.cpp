// The shadow's rows built for AVX-512 (this file alone is compiled for it); used only when the
// processor reports AVX-512 F, BW, VL and DQ. The other weighs, and the solid box, are those of AVX2.
#include "drivers/vrx_soft/Packed.h"

namespace vrx {

#if VRX_PACKED && defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VL__) && defined(__AVX512DQ__)
namespace {

// Whether a row can be walked sixteen pixels at a time in 32-bit lanes: at least one block, plane
// columns and rows within 2^30 over the whole row (the last block's lanes past N included), and
// plane offsets within 31 bits.
inline bool Walkable(const SteppedRow& R, int32_t N) {
  constexpr int64_t Reach = int64_t(1) << 30;
  const int64_t Lanes = (int64_t(N) + 15) / 16 * 16;
  const int64_t LastS = R.S + (Lanes - 1) * R.SStep, LastT = R.T + (Lanes - 1) * R.TStep;
  auto Within = [&](int64_t V) { return (V >> 32) > -Reach && (V >> 32) < Reach; };
  return N >= 16 && R.Width < (uint64_t(1) << 30) && R.Height < (uint64_t(1) << 30) && R.Pitch > 0 &&
         uint64_t(R.Pitch) * R.Height < (uint64_t(1) << 31) && R.Width * R.Height >= 2 && Within(R.S) &&
         Within(R.T) && Within(LastS) && Within(LastT);
}

// Sixteen pixels at a time in 32-bit lanes, as the AVX2 form does eight: each fixed-point value
// kept as its low and high halves, the low stepped with its carry into the high. A shadow's
// sixteen pixels mostly come from at most four neighbouring plane rows and sixteen neighbouring
// columns: those pieces of rows are read as four masked loads (nothing outside the plane is read:
// the key stands for it) and the pixels picked from them by one permute. Other blocks are read by a gather of 32-bit
// words: a pixel's word starts at the pixel itself, or two bytes before it for the plane's very
// last pixel, so that no word reaches past the plane. Each block's pixels (the key outside the
// plane) go to Put(I, Kept, Near, Pixels): the lanes kept (those before N) and those near a
// border, which Exact lists. Returns how many it listed. The row starts at S0, T0 (R's own S and
// T are not read), so that a walk of many rows can keep what they share outside the walk.
template <class PutFn>
__attribute__((always_inline)) inline int32_t WalkRow(const SteppedRow& R, int64_t S0, int64_t T0, int32_t N,
                                                      int32_t* Exact, PutFn&& Put) {
  // The byte offset of the last pixel; the plane holds [0, Last + 2).
  const uint32_t Last = uint32_t((R.Height - 1) * uint64_t(R.Pitch) + 2 * (R.Width - 1));
  const __m512i Columns = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  // Lane K's values R.S + K R.SStep and R.T + K R.TStep, split into halves.
  const __m512i Low8 = _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7), High8 = _mm512_setr_epi64(8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i Even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i Odd = _mm512_add_epi32(Even, _mm512_set1_epi32(1));
  auto Split = [&](int64_t V, int64_t Step, __m512i& Lo, __m512i& Hi) {
    const __m512i Base = _mm512_set1_epi64(V), StepV = _mm512_set1_epi64(Step);
    const __m512i A = _mm512_add_epi64(Base, _mm512_mullo_epi64(Low8, StepV));
    const __m512i B = _mm512_add_epi64(Base, _mm512_mullo_epi64(High8, StepV));
    Lo = _mm512_permutex2var_epi32(A, Even, B);
    Hi = _mm512_permutex2var_epi32(A, Odd, B);
  };
  __m512i SLo, SHi, TLo, THi;
  Split(S0, R.SStep, SLo, SHi);
  Split(T0, R.TStep, TLo, THi);
  const uint64_t S16 = uint64_t(16 * R.SStep), T16 = uint64_t(16 * R.TStep);
  const __m512i SLo16 = _mm512_set1_epi32(int32_t(uint32_t(S16))), SHi16 = _mm512_set1_epi32(int32_t(uint32_t(S16 >> 32)));
  const __m512i TLo16 = _mm512_set1_epi32(int32_t(uint32_t(T16))), THi16 = _mm512_set1_epi32(int32_t(uint32_t(T16 >> 32)));
  const __m512i Margin = _mm512_set1_epi32(int32_t(StepMargin)), Band = _mm512_set1_epi32(int32_t(2 * StepMargin));
  const __m512i W = _mm512_set1_epi32(int32_t(uint32_t(R.Width))), H = _mm512_set1_epi32(int32_t(uint32_t(R.Height)));
  const __m512i Pitch = _mm512_set1_epi32(int32_t(R.Pitch)), LastWord = _mm512_set1_epi32(int32_t(Last - 2));
  const __m512i KeyV = _mm512_set1_epi32(R.Key), One = _mm512_set1_epi32(1);
  const __m256i Key16 = _mm256_set1_epi16(int16_t(R.Key));
  auto Near = [&](__m512i Lo) { return _mm512_cmplt_epu32_mask(_mm512_add_epi32(Lo, Margin), Band); };
  auto Step = [&](__m512i& Lo, __m512i& Hi, __m512i Lo16, __m512i Hi16) {
    Lo = _mm512_add_epi32(Lo, Lo16);
    const __mmask16 Carry = _mm512_cmplt_epu32_mask(Lo, Lo16);
    Hi = _mm512_add_epi32(Hi, Hi16);
    Hi = _mm512_mask_add_epi32(Hi, Carry, Hi, One);
  };
  // The row's values as locals: the stores through Put and Exact cannot change them.
  const uint8_t* const Bits = R.Bits;
  const int64_t SStep = R.SStep, TStep = R.TStep, RowBytes = R.Pitch;
  const int64_t Width = int64_t(R.Width), Height = int64_t(R.Height);
  const int64_t S15 = 15 * SStep, T15 = 15 * TStep, S16Step = 16 * SStep, T16Step = 16 * TStep;
  int64_t S = S0, T = T0;  // lane 0's values, stepped along with the lanes
  int32_t Exacts = 0;
  auto Block = [&](int32_t I, __mmask16 Kept) __attribute__((always_inline)) {
    const __mmask16 NearLanes = (Near(SLo) | Near(TLo)) & Kept;
    // The columns and rows of lanes 0 and 15 bound every lane's, the steps being the same.
    const int64_t X0 = S >> 32, X15 = (S + S15) >> 32, Y0 = T >> 32, Y15 = (T + T15) >> 32;
    const int64_t Left = std::min(X0, X15), Top = std::min(Y0, Y15);
    __m256i Pixels;
    if (std::max(X0, X15) - Left < 16 && std::max(Y0, Y15) - Top < 4) {
      // Sixteen columns from Left of rows Top to Top + 3, the key for those outside the plane.
      const uintptr_t From = uintptr_t(Bits) + uintptr_t(Top * RowBytes) + uintptr_t(2 * Left);
      auto Row = [&](int64_t K) { return reinterpret_cast<const void*>(From + uintptr_t(K * RowBytes)); };
      __m256i P0, P1, P2, P3;
      if (Left >= 0 && Left + 16 <= Width && Top >= 0 && Top + 4 <= Height) {
        P0 = _mm256_loadu_si256(static_cast<const __m256i*>(Row(0)));
        P1 = _mm256_loadu_si256(static_cast<const __m256i*>(Row(1)));
        P2 = _mm256_loadu_si256(static_cast<const __m256i*>(Row(2)));
        P3 = _mm256_loadu_si256(static_cast<const __m256i*>(Row(3)));
      } else {
        const __mmask16 Inside = _mm512_cmplt_epu32_mask(_mm512_add_epi32(_mm512_set1_epi32(int32_t(Left)), Columns), W);
        auto Piece = [&](int64_t K) {
          const __mmask16 Where = uint64_t(Top + K) < uint64_t(Height) ? Inside : __mmask16(0);
          return _mm256_mask_loadu_epi16(Key16, Where, Row(K));
        };
        P0 = Piece(0), P1 = Piece(1), P2 = Piece(2), P3 = Piece(3);
      }
      const __m512i Low = _mm512_inserti64x4(_mm512_castsi256_si512(P0), P1, 1);
      const __m512i High = _mm512_inserti64x4(_mm512_castsi256_si512(P2), P3, 1);
      const __m512i Index = _mm512_add_epi32(_mm512_sub_epi32(SHi, _mm512_set1_epi32(int32_t(Left))),
                                             _mm512_slli_epi32(_mm512_sub_epi32(THi, _mm512_set1_epi32(int32_t(Top))), 4));
      const __m512i Picked = _mm512_permutex2var_epi16(Low, _mm512_castsi256_si512(_mm512_cvtepi32_epi16(Index)), High);
      Pixels = _mm512_castsi512_si256(Picked);
    } else {
      const __mmask16 In = _mm512_cmplt_epu32_mask(SHi, W) & _mm512_cmplt_epu32_mask(THi, H) & Kept;
      const __m512i At = _mm512_add_epi32(_mm512_mullo_epi32(THi, Pitch), _mm512_add_epi32(SHi, SHi));
      const __m512i Word = _mm512_min_epu32(At, LastWord);
      const __m512i Words = _mm512_mask_i32gather_epi32(KeyV, In, Word, Bits, 1);
      Pixels = _mm512_cvtepi32_epi16(_mm512_mask_srlv_epi32(Words, In, Words, _mm512_slli_epi32(_mm512_sub_epi32(At, Word), 3)));
    }
    Put(I, Kept, NearLanes, Pixels);
    for (unsigned Lanes = NearLanes; Lanes; Lanes &= Lanes - 1) Exact[Exacts++] = I + __builtin_ctz(Lanes);
    Step(SLo, SHi, SLo16, SHi16);
    Step(TLo, THi, TLo16, THi16);
    S += S16Step, T += T16Step;
  };
  int32_t I = 0;
  for (; I + 16 <= N; I += 16) Block(I, __mmask16(0xFFFF));
  if (I < N) Block(I, __mmask16((1u << (N - I)) - 1));
  return Exacts;
}

// The plane pixels of a row into Out; rows that cannot be walked go to the AVX2 form.
int32_t GatherAvx512(const SteppedRow& R, int32_t N, uint16_t* Out, int32_t* Exact) {
  if (!Walkable(R, N)) return GatherAvx2Eight(R, N, Out, Exact);
  return WalkRow(R, R.S, R.T, N, Exact, [Out](int32_t I, __mmask16 Kept, __mmask16, __m256i Pixels) {
    _mm256_mask_storeu_epi16(Out + I, Kept, Pixels);
  });
}

// Rows of a shadow sampled and weighed in one pass, the weigh that of AVX2's sixteen lanes on
// the solid pixels not near a border. Blocks whose solid pixels are all One's colour are weighed
// by its tables (each channel of the destination looked up; the permutes read only the index bits
// they need). Half of each (Half) is the same sum for every pixel (HalfWeigh).
template <int32_t Mode, bool WithDest, bool Half>
void ShadowRowsAs(ShadowRowJob* Jobs, int32_t Count, const SpanEffect& E, const OneColour& One, int32_t* Exact) {
  const SteppedRow Shared = Jobs[0].R;  // a copy: no store through D can change it
  const PackedWeights<Avx2Ops> Amounts(E);
  const __m256i Key16 = _mm256_set1_epi16(int16_t(Shared.Key)), Colour = _mm256_set1_epi16(int16_t(One.Colour));
  const __m512i TR = _mm512_load_si512(One.R), TGLow = _mm512_load_si512(One.G), TGHigh = _mm512_load_si512(One.G + 32);
  const __m512i TB = _mm512_load_si512(One.B);
  constexpr uint32_t RShift = Mode == VRXMode555 ? 10 : 11;
  auto Weigh = [&](__mmask16 Solid, __m256i Pixels, __m256i Under) {
    if constexpr (Half) return HalfWeigh<Mode>(Pixels, Under);
    if ((_mm256_cmpeq_epi16_mask(Pixels, Colour) & Solid) != Solid) return WeighLanes<Avx2Ops, Mode, WithDest>(Amounts, Pixels, Under);
    const __m512i U = _mm512_castsi256_si512(Under);
    const __m512i RB = _mm512_or_si512(_mm512_permutexvar_epi16(_mm512_srli_epi16(U, RShift), TR), _mm512_permutexvar_epi16(U, TB));
    return _mm512_castsi512_si256(_mm512_or_si512(RB, _mm512_permutex2var_epi16(TGLow, _mm512_srli_epi16(U, 5), TGHigh)));
  };
  for (int32_t K = 0; K < Count; ++K) {
    ShadowRowJob& J = Jobs[K];
    if (!Walkable(J.R, J.N)) {
      J.Exacts = -1;
      continue;
    }
    uint16_t* const D = J.D;
    J.Exacts = WalkRow(Shared, J.R.S, J.R.T, J.N, Exact + K * ShadowRowJob::MaxRow,
                       [&](int32_t I, __mmask16 Kept, __mmask16 Near, __m256i Pixels) {
      const __mmask16 Solid = _mm256_cmpneq_epi16_mask(Pixels, Key16) & Kept & ~Near;
      if (!Solid) return;  // planes are mostly key around a figure
      if (Kept == 0xFFFF) {  // plain load and store: a masked store costs more on some processors
        const __m256i Under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(D + I));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(D + I), _mm256_mask_mov_epi16(Under, Solid, Weigh(Solid, Pixels, Under)));
      } else {
        const __m256i Under = _mm256_maskz_loadu_epi16(Solid, D + I);
        _mm256_mask_storeu_epi16(D + I, Solid, Weigh(Solid, Pixels, Under));
      }
    });
  }
}

void ShadowRowsAvx512(ShadowRowJob* Jobs, int32_t Count, const SpanEffect& E, const OneColour& One, int32_t* Exact) {
  if (Avx2PiecesServe(Jobs[0].R)) return ShadowRowsAvx2(Jobs, Count, E, One, Exact);  // the faster where they serve
  const bool WithDest = (E.Dst[0] | E.Dst[1] | E.Dst[2]) != 0;
  if (IsHalf(E))
    return E.Mode == VRXMode555 ? ShadowRowsAs<VRXMode555, true, true>(Jobs, Count, E, One, Exact)
                                : ShadowRowsAs<VRXMode565, true, true>(Jobs, Count, E, One, Exact);
  if (E.Mode == VRXMode555)
    return WithDest ? ShadowRowsAs<VRXMode555, true, false>(Jobs, Count, E, One, Exact)
                    : ShadowRowsAs<VRXMode555, false, false>(Jobs, Count, E, One, Exact);
  return WithDest ? ShadowRowsAs<VRXMode565, true, false>(Jobs, Count, E, One, Exact)
                  : ShadowRowsAs<VRXMode565, false, false>(Jobs, Count, E, One, Exact);
}

}  // namespace
#endif

#if VRX_PACKED
const WeighTable& Avx512Weighs() {
#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VL__) && defined(__AVX512DQ__)
  static const WeighTable Table = [] {
    WeighTable T = Avx2Weighs();
    T.Gather = GatherAvx512;
    T.ShadowRows = ShadowRowsAvx512;
    T.ShadowTables = [](const SteppedRow& R) { return !Avx2PiecesServe(R); };
    return T;
  }();
  return Table;
#else
  return Avx2Weighs();
#endif
}
#endif

}  // namespace vrx
