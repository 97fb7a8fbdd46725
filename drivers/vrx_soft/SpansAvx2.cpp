// The packed weighs and the shadow's sampling built for AVX2 (this file alone is compiled for
// it); used only when the processor reports AVX2.
#include <type_traits>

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

namespace {

// ---- the shadow's rows ----------------------------------------------------------------------

// Sixteen lanes of a shadow row at a time, lane K at S + K SStep and T + K TStep. What every
// lane's column and row is, relative to lane 0's, is worked out in 16-bit lanes from the top
// sixteen bits of the fractions alone: their sum carries into the whole part as the full sum
// does, except where its top bits are all ones, and those lanes lie within 2^-16 of a pixel
// border. A lane is listed for the exact mapping when its shortened fraction lies within 17
// units of 2^-16 of a border: any lane left out is then at least 2^-12 from one, as the 32.32
// stepping requires, and its column and row are those of the full sums.
struct ShadowLanes {
  // Of K SStep and K TStep: the fraction's top bits, those + 17 (the listing's margin), the whole part.
  __m256i SFrac, SNear, SWhole, TFrac, TNear, TWhole;
  // Each half's first column and row: the byte pairs of lane 0 or 7 and of lane 8 or 15, and
  // those lanes' steps in full.
  __m256i LeftLane, TopLane, Edges;  // Edges: those lanes, all bits set
  int64_t Left0, Left1, Top0, Top1;
  // Constants of the sampling, read with the operations rather than built again in each block.
  __m256i Ones = _mm256_set1_epi16(-1), Band = _mm256_set1_epi16(33), Pair = _mm256_set1_epi16(0x0202);
  __m256i High = _mm256_set1_epi16(0x0100), Zero = _mm256_setzero_si256(), One = _mm256_set1_epi16(1);
  // Whether each half's lanes always span at most eight columns and three rows: by the steps
  // alone, and with the plane at least a piece in size.
  bool PiecesOfSteps = false, Pieces = false;
  explicit ShadowLanes(const SteppedRow& R) {
    alignas(32) int16_t Lanes[6][16];
    for (int32_t K = 0; K < 16; ++K) {
      const int64_t KS = K * R.SStep, KT = K * R.TStep;
      Lanes[0][K] = int16_t(uint32_t(KS) >> 16), Lanes[1][K] = int16_t(Lanes[0][K] + 17), Lanes[2][K] = int16_t(KS >> 32);
      Lanes[3][K] = int16_t(uint32_t(KT) >> 16), Lanes[4][K] = int16_t(Lanes[3][K] + 17), Lanes[5][K] = int16_t(KT >> 32);
    }
    auto Load = [](const int16_t* P) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(P)); };
    SFrac = Load(Lanes[0]), SNear = Load(Lanes[1]), SWhole = Load(Lanes[2]);
    TFrac = Load(Lanes[3]), TNear = Load(Lanes[4]), TWhole = Load(Lanes[5]);
    const int32_t S0 = R.SStep >= 0 ? 0 : 7, T0 = R.TStep >= 0 ? 0 : 7;
    auto Pick = [](int32_t K) {  // lane K of each half in all its lanes
      alignas(32) int8_t B[32];
      for (int32_t I = 0; I < 16; ++I) B[2 * I] = int8_t(2 * K), B[2 * I + 1] = int8_t(2 * K + 1);
      return _mm256_load_si256(reinterpret_cast<const __m256i*>(B));
    };
    LeftLane = Pick(S0), TopLane = Pick(T0);
    alignas(32) int16_t Edge[16] = {};
    Edge[S0] = Edge[S0 + 8] = Edge[T0] = Edge[T0 + 8] = -1;
    Edges = _mm256_load_si256(reinterpret_cast<const __m256i*>(Edge));
    Left0 = S0 * R.SStep, Left1 = (S0 + 8) * R.SStep, Top0 = T0 * R.TStep, Top1 = (T0 + 8) * R.TStep;
    PiecesOfSteps = PiecesServe(R);
  }
  static bool PiecesServe(const SteppedRow& R) {
    const uint64_t One = uint64_t(1) << 32;
    return uint64_t(std::abs(R.SStep)) < One && 7 * uint64_t(std::abs(R.TStep)) <= 2 * One;
  }
};
inline bool PiecesServe(const SteppedRow& R) { return ShadowLanes::PiecesServe(R); }

// Whether the rows of R can be taken sixteen lanes at a time: whole parts of 15 steps within 16
// bits, plane offsets within 31 bits.
bool LanesFit(const SteppedRow& R) {
  constexpr int64_t MaxStep = int64_t(1) << 42;
  return R.SStep <= MaxStep && R.SStep >= -MaxStep && R.TStep <= MaxStep && R.TStep >= -MaxStep &&
         R.Width < (uint64_t(1) << 30) && R.Height < (uint64_t(1) << 30) && R.Pitch > 0 &&
         uint64_t(R.Pitch) * R.Height < (uint64_t(1) << 31);
}

// And a row of N pixels from S, T: at least a block, every lane's column and row within 2^30.
inline bool RowFits(const SteppedRow& R, int64_t S, int64_t T, int32_t N) {
  constexpr int64_t Reach = int64_t(1) << 30;
  const int64_t LastS = S + (int64_t(N) - 1) * R.SStep, LastT = T + (int64_t(N) - 1) * R.TStep;
  auto Within = [&](int64_t V) { return (V >> 32) > -Reach && (V >> 32) < Reach; };
  return N >= 16 && Within(S) && Within(T) && Within(LastS) && Within(LastT);
}

// The plane pixels of the sixteen lanes from S, T (the key outside the plane) and, in Near, the
// lanes listed for the exact mapping. Where each half's eight lanes take eight neighbouring
// columns of three neighbouring rows inside the plane, and the lanes that give each half's first
// column and row are not listed, those pieces of rows are read whole, both halves' side by side
// in a register, and the pixels picked from them by byte shuffles (the listed lanes' picks do not
// count); other blocks read their pixels one by one. Unless Checked, every piece is known to lie
// inside the plane.
template <bool Checked>
__attribute__((always_inline)) inline __m256i SampleLanes(const SteppedRow& R, const ShadowLanes& L, int64_t S,
                                                          int64_t T, __m256i& Near) {
  const __m256i Ones = L.Ones, Band = L.Band;
  const __m256i FS = _mm256_set1_epi16(int16_t(uint32_t(S) >> 16)), FT = _mm256_set1_epi16(int16_t(uint32_t(T) >> 16));
  // Each lane's column and row from lane 0's (a carry is -1 in its lane).
  const __m256i VS = _mm256_sub_epi16(L.SWhole, _mm256_cmpeq_epi16(_mm256_adds_epu16(FS, L.SFrac), Ones));
  const __m256i VT = _mm256_sub_epi16(L.TWhole, _mm256_cmpeq_epi16(_mm256_adds_epu16(FT, L.TFrac), Ones));
  const __m256i Closest = _mm256_min_epu16(_mm256_add_epi16(FS, L.SNear), _mm256_add_epi16(FT, L.TNear));
  Near = _mm256_cmpeq_epi16(_mm256_max_epu16(Closest, Band), Band);
  if (L.Pieces && _mm256_testz_si256(Near, L.Edges)) {
    const int64_t Left0 = (S + L.Left0) >> 32, Left1 = (S + L.Left1) >> 32;
    const int64_t Top0 = (T + L.Top0) >> 32, Top1 = (T + L.Top1) >> 32;
    const uint64_t Cols = R.Width - 8, Rows = R.Height - 3;
    if (!Checked ||
        ((uint64_t(Left0) <= Cols) & (uint64_t(Left1) <= Cols) & (uint64_t(Top0) <= Rows) & (uint64_t(Top1) <= Rows))) {
      const __m256i Dc = _mm256_sub_epi16(VS, _mm256_shuffle_epi8(VS, L.LeftLane));
      const __m256i Dr = _mm256_sub_epi16(VT, _mm256_shuffle_epi8(VT, L.TopLane));
      const __m256i Index = _mm256_add_epi16(_mm256_mullo_epi16(Dc, L.Pair), L.High);
      const int64_t Pitch = R.Pitch;
      const uint8_t* const P0 = R.Bits + Top0 * Pitch + 2 * Left0;
      const uint8_t* const P1 = R.Bits + Top1 * Pitch + 2 * Left1;
      auto Piece = [&](int64_t K) __attribute__((always_inline)) {
        return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(P1 + K * Pitch),
                                   reinterpret_cast<const __m128i*>(P0 + K * Pitch));
      };
      __m256i Pixels = _mm256_shuffle_epi8(Piece(0), Index);
      Pixels = _mm256_blendv_epi8(Pixels, _mm256_shuffle_epi8(Piece(1), Index), _mm256_cmpgt_epi16(Dr, L.Zero));
      return _mm256_blendv_epi8(Pixels, _mm256_shuffle_epi8(Piece(2), Index), _mm256_cmpgt_epi16(Dr, L.One));
    }
  }
  // One by one: the columns and rows in 32 bits, the key for those outside the plane.
  const int32_t C0 = int32_t(S >> 32), R0 = int32_t(T >> 32);
  alignas(32) int32_t Offsets[16], Inside[16];
  for (int32_t Half = 0; Half < 2; ++Half) {
    const __m128i Dc = Half ? _mm256_extracti128_si256(VS, 1) : _mm256_castsi256_si128(VS);
    const __m128i Dr = Half ? _mm256_extracti128_si256(VT, 1) : _mm256_castsi256_si128(VT);
    const __m256i X = _mm256_add_epi32(_mm256_cvtepi16_epi32(Dc), _mm256_set1_epi32(C0));
    const __m256i Y = _mm256_add_epi32(_mm256_cvtepi16_epi32(Dr), _mm256_set1_epi32(R0));
    const __m256i Sign = _mm256_set1_epi32(INT32_MIN);
    auto Below = [&](__m256i V, uint64_t Bound) {  // unsigned V < Bound
      return _mm256_cmpgt_epi32(_mm256_set1_epi32(int32_t(uint32_t(Bound) ^ 0x80000000u)), _mm256_xor_si256(V, Sign));
    };
    const __m256i In = _mm256_and_si256(Below(X, R.Width), Below(Y, R.Height));
    const __m256i At = _mm256_add_epi32(_mm256_mullo_epi32(Y, _mm256_set1_epi32(int32_t(R.Pitch))), _mm256_add_epi32(X, X));
    _mm256_store_si256(reinterpret_cast<__m256i*>(Offsets + 8 * Half), _mm256_and_si256(At, In));
    _mm256_store_si256(reinterpret_cast<__m256i*>(Inside + 8 * Half), In);
  }
  alignas(32) uint16_t Pixels[16];
  for (int32_t K = 0; K < 16; ++K) {
    const uint16_t P = Load16(R.Bits + Offsets[K]);
    Pixels[K] = Inside[K] ? P : R.Key;
  }
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(Pixels));
}

// The lanes of a 16-bit mask as sixteen bits.
inline uint32_t LaneBits(__m256i Mask) {
  const uint32_t Bytes = uint32_t(_mm256_movemask_epi8(_mm256_packs_epi16(Mask, _mm256_setzero_si256())));
  return (Bytes & 0xFF) | (Bytes >> 8 & 0xFF00);
}

// The weigh of WeighLanes where every channel's s A + d B stays below 43699 (amounts of a shadow
// as the game draws it): floor(X / 100) is then the multiply-high of X by 41944 shifted by 6,
// with no halving of the sum; where the amounts add up to at most 100 no channel can pass its
// maximum. A plane's one colour has its s A worked out once. The constants are kept here, to be
// read with the operations rather than built again in each block.
template <int32_t Mode, bool WithDest, bool Clamp>
struct SmallWeigh {
  static constexpr Layout L = Mode == VRXMode555 ? Layout555 : Layout565;
  __m256i A[3], B[3], OneA[3], Max[3], Colour, Magic;
  SmallWeigh(const SpanEffect& E, uint16_t One) {
    Colour = _mm256_set1_epi16(int16_t(One)), Magic = _mm256_set1_epi16(int16_t(41944));
    const uint32_t Shifts[3] = {L.RShift, L.GShift, 0}, Maxes[3] = {L.RMax, L.GMax, L.BMax};
    for (int32_t C = 0; C < 3; ++C) {
      A[C] = _mm256_set1_epi16(int16_t(E.Src[C])), B[C] = _mm256_set1_epi16(int16_t(E.Dst[C]));
      OneA[C] = _mm256_set1_epi16(int16_t((One >> Shifts[C] & Maxes[C]) * E.Src[C]));
      Max[C] = _mm256_set1_epi16(int16_t(Maxes[C]));
    }
  }
  // 0: no; 1: yes, with the clamp; 2: yes, without.
  static int32_t Fits(const SpanEffect& E) {
    const uint32_t Maxes[3] = {L.RMax, L.GMax, L.BMax};
    bool Within = true;
    for (int32_t C = 0; C < 3; ++C) {
      if ((E.Src[C] + E.Dst[C]) * Maxes[C] >= 43699) return 0;
      Within = Within && E.Src[C] + E.Dst[C] <= 100;
    }
    return Within ? 2 : 1;
  }
  template <int32_t C, uint32_t Shift, uint32_t Bits>
  __m256i Channel(__m256i P) const {
    if constexpr (Shift + Bits == 16) return _mm256_srli_epi16(P, Shift);
    else if constexpr (Shift == 0) return _mm256_and_si256(P, Max[C]);
    else return _mm256_and_si256(_mm256_srli_epi16(P, Shift), Max[C]);
  }
  template <int32_t C, uint32_t Shift, uint32_t Bits>
  __m256i Of(__m256i S, __m256i D, bool Same) const {
    const __m256i SA = Same ? OneA[C] : _mm256_mullo_epi16(Channel<C, Shift, Bits>(S), A[C]);
    const __m256i X = WithDest ? _mm256_add_epi16(SA, _mm256_mullo_epi16(Channel<C, Shift, Bits>(D), B[C])) : SA;
    __m256i Q = _mm256_srli_epi16(_mm256_mulhi_epu16(X, Magic), 6);
    if constexpr (Clamp) Q = _mm256_min_epi16(Q, Max[C]);
    return _mm256_slli_epi16(Q, Shift);
  }
  // S over D; Same when every lane of S that counts is the one colour.
  __m256i operator()(__m256i S, __m256i D, bool Same) const {
    constexpr uint32_t GBits = L.GMax == 63 ? 6 : 5;
    return _mm256_or_si256(_mm256_or_si256(Of<0, L.RShift, 5>(S, D, Same), Of<1, L.GShift, GBits>(S, D, Same)),
                           Of<2, 0, 5>(S, D, Same));
  }
};

// Rows of a shadow sampled and weighed in one pass, sixteen pixels a block. A row whose length is
// not a multiple of sixteen ends with the block of its last sixteen pixels: that block is drawn
// first, its new pixels only, and the blocks before it then read the others as they were (the
// stores of a row ending in a partly overlapping load would hold the load back).
// Small: 0 for WeighLanes, 1 and 2 for SmallWeigh with and without its clamp, 3 for HalfWeigh.
template <int32_t Mode, bool WithDest, int32_t Small>
void ShadowRowsAs(ShadowRowJob* Jobs, int32_t Count, const SpanEffect& E, const OneColour& One, int32_t* Exact) {
  const SteppedRow Shared = Jobs[0].R;  // a copy: no store through D can change it
  if (!LanesFit(Shared)) {
    for (int32_t K = 0; K < Count; ++K) Jobs[K].Exacts = -1;
    return;
  }
  // The lanes depend on the steps alone: kept per thread for the next rows of the draw.
  thread_local int64_t LanesSStep = 0, LanesTStep = 0;
  thread_local ShadowLanes Lanes(Shared);
  if (LanesSStep != Shared.SStep || LanesTStep != Shared.TStep)
    Lanes = ShadowLanes(Shared), LanesSStep = Shared.SStep, LanesTStep = Shared.TStep;
  ShadowLanes L = Lanes;  // a copy: no store through D can change it
  L.Pieces = L.PiecesOfSteps && Shared.Width >= 8 && Shared.Height >= 3;
  const PackedWeights<Avx2Ops> Amounts(E);
  const SmallWeigh<Mode, WithDest, Small == 1> Weigh(E, One.Colour);
  const __m256i Key16 = _mm256_set1_epi16(int16_t(Shared.Key));
  alignas(32) static constexpr int16_t Ramp[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                   -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  for (int32_t K = 0; K < Count; ++K) {
    ShadowRowJob& J = Jobs[K];
    const int32_t N = J.N;
    if (!RowFits(Shared, J.R.S, J.R.T, N)) {
      J.Exacts = -1;
      continue;
    }
    uint16_t* const D = J.D;
    int32_t* const Listed = Exact + K * ShadowRowJob::MaxRow;
    int32_t Exacts = 0;
    // The sixteen pixels from I: the lanes weighed (solid, kept, not listed) in Solid, the listed
    // ones put in Listed.
    auto Block = [&](auto Checked, int32_t I, __m256i Kept, __m256i& Solid) __attribute__((always_inline)) {
      __m256i Near;
      const __m256i Pixels =
          SampleLanes<Checked.value>(Shared, L, J.R.S + I * Shared.SStep, J.R.T + I * Shared.TStep, Near);
      Solid = _mm256_andnot_si256(_mm256_cmpeq_epi16(Pixels, Key16), Kept);
      if (!_mm256_testz_si256(Near, Near)) {
        Near = _mm256_and_si256(Near, Kept);
        for (uint32_t Lanes = LaneBits(Near); Lanes; Lanes &= Lanes - 1) Listed[Exacts++] = I + __builtin_ctz(Lanes);
        Solid = _mm256_andnot_si256(Near, Solid);
      }
      return Pixels;
    };
    auto Weighed = [&](__m256i Pixels, __m256i Under, __m256i Solid) __attribute__((always_inline)) {
      if constexpr (Small == 3) {
        return HalfWeigh<Mode>(Pixels, Under);
      } else if constexpr (Small != 0) {
        // Whether every solid lane is the one colour.
        const bool Same = _mm256_testc_si256(_mm256_cmpeq_epi16(Pixels, Weigh.Colour), Solid);
        return Weigh(Pixels, Under, Same);
      } else {
        return WeighLanes<Avx2Ops, Mode, WithDest>(Amounts, Pixels, Under);
      }
    };
    const int32_t Full = N / 16 * 16;
    if (Full < N) {  // lanes from Full - (N - 16) on are the row's last pixels
      const __m256i New = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Ramp + 16 - (Full - (N - 16))));
      __m256i Solid;
      const __m256i Pixels = Block(std::true_type{}, N - 16, New, Solid);
      if (!_mm256_testz_si256(Solid, Solid)) {
        __m256i* const To = reinterpret_cast<__m256i*>(D + N - 16);
        const __m256i Under = _mm256_loadu_si256(To);
        _mm256_storeu_si256(To, _mm256_blendv_epi8(Under, Weighed(Pixels, Under, Solid), Solid));
      }
    }
    auto Blocks = [&](auto Checked) __attribute__((always_inline)) {
      for (int32_t I = 0; I < Full; I += 16) {
        __m256i Solid;
        const __m256i Pixels = Block(Checked, I, _mm256_set1_epi16(-1), Solid);
        if (_mm256_testz_si256(Solid, Solid)) continue;  // planes are mostly key around a figure
        __m256i* const To = reinterpret_cast<__m256i*>(D + I);
        const __m256i Under = _mm256_loadu_si256(To);
        _mm256_storeu_si256(To, _mm256_blendv_epi8(Under, Weighed(Pixels, Under, Solid), Solid));
      }
    };
    // The pieces of the blocks before the last lie inside the plane when the columns and rows of
    // their first and last lanes do, a piece's width and height short of its edges.
    const int64_t LastS = J.R.S + int64_t(Full - 1) * Shared.SStep, LastT = J.R.T + int64_t(Full - 1) * Shared.TStep;
    const int64_t C0 = J.R.S >> 32, C1 = LastS >> 32, R0 = J.R.T >> 32, R1 = LastT >> 32;
    if (std::min(C0, C1) >= 0 && std::max(C0, C1) <= int64_t(Shared.Width) - 8 && std::min(R0, R1) >= 0 &&
        std::max(R0, R1) <= int64_t(Shared.Height) - 3)
      Blocks(std::false_type{});
    else
      Blocks(std::true_type{});
    J.Exacts = Exacts;
  }
}

template <int32_t Mode, bool WithDest>
void ShadowRowsIn(ShadowRowJob* Jobs, int32_t Count, const SpanEffect& E, const OneColour& One, int32_t* Exact) {
  if (IsHalf(E)) return ShadowRowsAs<Mode, true, 3>(Jobs, Count, E, One, Exact);
  switch (SmallWeigh<Mode, WithDest, true>::Fits(E)) {
    case 2: return ShadowRowsAs<Mode, WithDest, 2>(Jobs, Count, E, One, Exact);
    case 1: return ShadowRowsAs<Mode, WithDest, 1>(Jobs, Count, E, One, Exact);
    default: return ShadowRowsAs<Mode, WithDest, 0>(Jobs, Count, E, One, Exact);
  }
}

// The empty rows at the top and bottom are read whole until a solid pixel; the rows between are
// read up to four registers across at a time, each column's compares with the key ANDed over the
// rows with no branch on what a row holds. Planes narrower than a register are searched pixel by
// pixel.
bool SolidBoxAvx2(const TBitPlaneDesc& Src, uint16_t Key, int64_t* Box) {
  const int32_t W = Src.Width, H = Src.Height;
  int32_t X0 = W, X1 = -1, Y0 = H, Y1 = -1;
  if (W < 16) {
    for (int32_t Y = 0; Y < H; ++Y) {
      const uint16_t* Row = RowOf(Src, Y);
      for (int32_t X = 0; X < W; ++X)
        if (Row[X] != Key) X0 = std::min(X0, X), X1 = std::max(X1, X), Y0 = std::min(Y0, Y), Y1 = Y;
    }
    Box[0] = X0, Box[1] = X1, Box[2] = Y0, Box[3] = Y1;
    return Y1 >= 0;
  }
  auto Empty = [&](int32_t Y) { return PackedAllKey<Avx2Ops>(RowOf(Src, Y), W, Key); };
  Y0 = 0;
  while (Y0 < H && Empty(Y0)) ++Y0;
  if (Y0 == H) return false;
  Y1 = H - 1;
  while (Empty(Y1)) --Y1;
  const __m256i KeyV = _mm256_set1_epi16(int16_t(Key));
  // Columns four registers at a time, then two, then one; the plane's last register is read from
  // 16 columns before its end (the columns read twice are dropped from it).
  auto Columns = [&](auto Count, int32_t From) __attribute__((always_inline)) {
    constexpr int32_t K = decltype(Count)::value;
    int32_t At[4] = {}, Dropped[4] = {};
    for (int32_t B = 0; B < K; ++B) At[B] = std::min(From + 16 * B, W - 16), Dropped[B] = From + 16 * B - At[B];
    // The registers named one by one, so that they stay registers over the rows.
    __m256i Keys0 = _mm256_set1_epi16(-1), Keys1 = Keys0, Keys2 = Keys0, Keys3 = Keys0;
    for (int32_t Y = Y0; Y <= Y1; ++Y) {
      const uint16_t* Row = RowOf(Src, Y);
      auto Is = [&](int32_t B) {
        return _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Row + At[B])), KeyV);
      };
      Keys0 = _mm256_and_si256(Keys0, Is(0));
      if constexpr (K >= 2) Keys1 = _mm256_and_si256(Keys1, Is(1));
      if constexpr (K >= 4) Keys2 = _mm256_and_si256(Keys2, Is(2)), Keys3 = _mm256_and_si256(Keys3, Is(3));
    }
    const __m256i Keys[4] = {Keys0, Keys1, Keys2, Keys3};
    for (int32_t B = 0; B < K; ++B) {
      const uint32_t Solid = ~uint32_t(_mm256_movemask_epi8(Keys[B])) & (~0u << (2 * Dropped[B]));
      if (!Solid) continue;
      X0 = std::min(X0, At[B] + __builtin_ctz(Solid) / 2);
      X1 = std::max(X1, At[B] + (31 - __builtin_clz(Solid)) / 2);
    }
  };
  const int32_t Registers = (W + 15) / 16;
  int32_t B = 0;
  for (; B + 4 <= Registers; B += 4) Columns(std::integral_constant<int32_t, 4>{}, 16 * B);
  if (B + 2 <= Registers) Columns(std::integral_constant<int32_t, 2>{}, 16 * B), B += 2;
  if (B < Registers) Columns(std::integral_constant<int32_t, 1>{}, 16 * B);
  Box[0] = X0, Box[1] = X1, Box[2] = Y0, Box[3] = Y1;
  return true;
}

}  // namespace

bool Avx2PiecesServe(const SteppedRow& R) { return PiecesServe(R) && LanesFit(R); }

void ShadowRowsAvx2(ShadowRowJob* Jobs, int32_t Count, const SpanEffect& E, const OneColour& One, int32_t* Exact) {
  const bool WithDest = (E.Dst[0] | E.Dst[1] | E.Dst[2]) != 0;
  if (E.Mode == VRXMode555)
    return WithDest ? ShadowRowsIn<VRXMode555, true>(Jobs, Count, E, One, Exact)
                    : ShadowRowsIn<VRXMode555, false>(Jobs, Count, E, One, Exact);
  return WithDest ? ShadowRowsIn<VRXMode565, true>(Jobs, Count, E, One, Exact)
                  : ShadowRowsIn<VRXMode565, false>(Jobs, Count, E, One, Exact);
}

#endif

#if VRX_PACKED
const WeighTable& Avx2Weighs() {
#if defined(__AVX2__)
  static const WeighTable Table = [] {
    WeighTable T = PackedTable<Avx2Ops>(GatherAvx2Eight);
    T.ShadowRows = ShadowRowsAvx2;
    T.SolidBox = SolidBoxAvx2;
    return T;
  }();
  return Table;
#else
  return Sse2Weighs();
#endif
}
#endif

}  // namespace vrx
