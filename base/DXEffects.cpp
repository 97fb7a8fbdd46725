// Subtractive blits on 16-bit surfaces, worked at the surface's own channel precision.
#include "base/DXEffects.h"

#include <algorithm>
#include <optional>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "base/ErrorGuard.h"
#include "platform/Graphics.h"

namespace {

// A surface locked for the life of this object (unlocked also when the work raises).
class TLockedSurface {
 public:
  explicit TLockedSurface(TDDSurface* Surface) : S(Surface) { Ok = S && !Failed(S->Lock(nullptr, Desc)); }
  ~TLockedSurface() {
    if (Ok) S->Unlock();
  }
  TLockedSurface(const TLockedSurface&) = delete;
  TLockedSurface& operator=(const TLockedSurface&) = delete;
  bool Ok = false;
  uint16_t* Row(int32_t Y) const {
    return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(Desc.Surface) + ptrdiff_t(Y) * Desc.Pitch);
  }
  ptrdiff_t PitchPixels() const { return ptrdiff_t(Desc.Pitch) / 2; }  // 16-bit rows

 private:
  TDDSurface* S;
  TDDSurfaceDesc Desc;
};

struct TChannels {
  int32_t R, G, B;
};

TChannels Split(uint16_t P, TPixelFormat F) {
  if (F == TPixelFormat::pf555) return {(P >> 10) & 31, (P >> 5) & 31, P & 31};
  return {P >> 11, (P >> 5) & 63, P & 31};
}

uint16_t Pack(const TChannels& C, TPixelFormat F) {
  if (F == TPixelFormat::pf555) return uint16_t((C.R << 10) | (C.G << 5) | C.B);
  return uint16_t((C.R << 11) | (C.G << 5) | C.B);
}

uint16_t Subtract(uint16_t Dest, const TChannels& S, TPixelFormat F) {
  const TChannels D = Split(Dest, F);
  return Pack({std::max(D.R - S.R, 0), std::max(D.G - S.G, 0), std::max(D.B - S.B, 0)}, F);
}

TRect ClipTo(const TRect& R, const TDDSurface& S) {
  return TRect{std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, S.Width()), std::min(R.Bottom, S.Height())};
}

// One subtraction's settings: Dest's format, the source's strength and its key.
struct TSubtraction {
  TPixelFormat Format;
  int32_t Alpha;  // 0..255; 255 subtracts the source as it is
  bool Keyed;
  uint16_t Key;
};

// Subtracts one pixel (already in Sub.Format) from another, channel by channel, stopping at 0.
inline uint16_t SubtractPixel(uint16_t Dest, uint16_t P, const TSubtraction& Sub) {
  TChannels C = Split(P, Sub.Format);
  if (Sub.Alpha < 255) C = {(C.R * Sub.Alpha) >> 8, (C.G * Sub.Alpha) >> 8, (C.B * Sub.Alpha) >> 8};
  return Subtract(Dest, C, Sub.Format);
}

#if defined(__x86_64__) || defined(__i386__)
// The same for sixteen pixels at a time. Red and blue, masked in place, lie in the two bytes of a
// pixel with nothing above them in their byte, and so does green once shifted into the upper byte:
// a saturating byte subtraction then stops each channel at 0 by itself. A source below full
// strength has its channels scaled in their own lanes first. Keyed pixels keep Dest's value.
// A strength that is a power of two below 255 (the half strength of the game's figures among
// them) scales each channel by a shift: floor(C 2^k / 256) is C >> (8 - k), which for all three
// channels at once is the pixel shifted and masked to the channels' shifted fields.
int32_t StrengthShift(int32_t Alpha) {
  if (Alpha <= 0 || Alpha >= 255 || (Alpha & (Alpha - 1))) return 0;
  return 8 - __builtin_ctz(uint32_t(Alpha));
}

struct TSixteens {
  __m128i Halving;
  __m256i RBMask, GMask, ChannelMask, GFieldMask, Alpha, Key, HalvedRB, HalvedG;
  int32_t Shift;  // StrengthShift of the strength
  __attribute__((target("avx2"))) explicit TSixteens(const TSubtraction& Sub) {
    const bool Is555 = Sub.Format == TPixelFormat::pf555;
    RBMask = _mm256_set1_epi16(int16_t(Is555 ? 0x7C1F : 0xF81F));
    GMask = _mm256_set1_epi16(int16_t(Is555 ? 0x03E0 : 0x07E0));
    ChannelMask = _mm256_set1_epi16(31);
    GFieldMask = _mm256_set1_epi16(Is555 ? 31 : 63);
    Alpha = _mm256_set1_epi16(int16_t(uint16_t(Sub.Alpha << 8)));
    Key = _mm256_set1_epi16(int16_t(Sub.Key));
    Shift = StrengthShift(Sub.Alpha);
    Halving = _mm_cvtsi32_si128(Shift);
    // The channels' fields shifted by Shift: red with blue, and green.
    const uint32_t GMax = Is555 ? 31 : 63;
    HalvedRB = _mm256_set1_epi16(int16_t(uint16_t(((31u >> Shift) << (Is555 ? 10 : 11)) | (31u >> Shift))));
    HalvedG = _mm256_set1_epi16(int16_t(uint16_t((GMax >> Shift) << 5)));
  }
  // Scale 0: the source as it is; 1: each channel times the strength; 2: by Shift (StrengthShift);
  // 3: by a shift of one (half strength, the game's figures).
  // KeyMode 0: no key; 1: Keys marks the skipped pixels; 2: source pixels equal to Key are skipped.
  // The format's shifts are immediates: a shift by a register costs twice as much.
  template <bool Is555, int Scale, int KeyMode>
  __attribute__((target("avx2"), always_inline)) inline __m256i Block(const uint16_t* D, const uint16_t* S,
                                                                      const uint16_t* Keys) const {
    constexpr int RShift = Is555 ? 10 : 11, GShift = Is555 ? 6 : 5;  // green's field to the top of the upper byte
    const __m256i P = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(S));
    const __m256i Q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(D));
    __m256i SRB, SG;
    if constexpr (Scale >= 2) {
      const __m256i H = Scale == 3 ? _mm256_srli_epi16(P, 1) : _mm256_srl_epi16(P, Halving);
      SRB = _mm256_and_si256(H, HalvedRB);
      SG = _mm256_slli_epi16(_mm256_and_si256(H, HalvedG), GShift);
    } else if constexpr (Scale == 1) {
      // floor(C A / 256) for each channel C, as the high half of C times A 2^8.
      const __m256i R = _mm256_mulhi_epu16(_mm256_and_si256(_mm256_srli_epi16(P, RShift), ChannelMask), Alpha);
      const __m256i G = _mm256_mulhi_epu16(_mm256_and_si256(_mm256_srli_epi16(P, 5), GFieldMask), Alpha);
      const __m256i B = _mm256_mulhi_epu16(_mm256_and_si256(P, ChannelMask), Alpha);
      SRB = _mm256_or_si256(_mm256_slli_epi16(R, RShift), B);
      SG = _mm256_slli_epi16(_mm256_slli_epi16(G, 5), GShift);
    } else {
      SRB = _mm256_and_si256(P, RBMask);
      SG = _mm256_slli_epi16(_mm256_and_si256(P, GMask), GShift);
    }
    const __m256i RB = _mm256_subs_epu8(_mm256_and_si256(Q, RBMask), SRB);
    const __m256i G = _mm256_subs_epu8(_mm256_slli_epi16(_mm256_and_si256(Q, GMask), GShift), SG);
    const __m256i Out = _mm256_or_si256(RB, _mm256_srli_epi16(G, GShift));
    if constexpr (KeyMode == 1) {
      const __m256i Skip =
          _mm256_cmpgt_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Keys)), _mm256_setzero_si256());
      return _mm256_blendv_epi8(Out, Q, Skip);
    } else if constexpr (KeyMode == 2) {
      return _mm256_blendv_epi8(Out, Q, _mm256_cmpeq_epi16(P, Key));
    } else {
      return Out;
    }
  }
};

// Rows of sixteen pixels or more: the last sixteen are worked out from Dest as it was before the
// row was touched, so where they overlap the blocks before them they store the same values again.
// Rows rows at once, each DPitch and SPitch pixels after the one before (Keys: one row only).
template <bool Is555, int Scale, int KeyMode>
__attribute__((target("avx2"))) void SubtractSixteensAs(const TSixteens& Lanes, uint16_t* D, const uint16_t* S,
                                                        const uint16_t* Keys, int32_t Count, int32_t Rows,
                                                        ptrdiff_t DPitch, ptrdiff_t SPitch) {
  const int32_t Last = Count - 16;
  const TSixteens L = Lanes;  // a copy, which no store of a row can change: kept in registers
  for (int32_t Row = 0; Row < Rows; ++Row, D += DPitch, S += SPitch) {
    const __m256i Tail = L.template Block<Is555, Scale, KeyMode>(D + Last, S + Last, Keys + (KeyMode == 1 ? Last : 0));
    for (int32_t I = 0; I < Last; I += 16)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(D + I),
                          L.template Block<Is555, Scale, KeyMode>(D + I, S + I, Keys + (KeyMode == 1 ? I : 0)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(D + Last), Tail);
  }
}

bool HasAvx2() {
  static const bool Has = __builtin_cpu_supports("avx2");
  return Has;
}
#endif

// Subtracts rows of source pixels (in Sub.Format) from Dest, the way chosen once for all rows; a
// pixel is skipped where Keys (when given) is not 0, else where it equals the key of a keyed
// subtraction.
class TRowSubtractor {
 public:
  explicit TRowSubtractor(const TSubtraction& ASub, bool WithKeys) : Sub(ASub) {
#if defined(__x86_64__) || defined(__i386__)
    if (!HasAvx2()) return;
    Lanes.emplace(Sub);
    // A black key subtracts nothing where every bit is a channel's (5-6-5): no test is needed.
    const bool KeyChanges = Sub.Keyed && !(Sub.Key == 0 && Sub.Format == TPixelFormat::pf565);
    const int KeyMode = WithKeys ? 1 : KeyChanges ? 2 : 0;
    Sixteens = Sub.Format == TPixelFormat::pf555 ? WayOf<true>(Sub, KeyMode) : WayOf<false>(Sub, KeyMode);
#else
    (void)WithKeys;
#endif
  }
  void operator()(uint16_t* D, const uint16_t* S, const uint16_t* Keys, int32_t Count) const {
#if defined(__x86_64__) || defined(__i386__)
    if (Count >= 16 && Sixteens) {
      static const uint16_t NoKeys[1] = {0};
      Sixteens(*Lanes, D, S, Keys ? Keys : NoKeys, Count, 1, 0, 0);
      return;
    }
#endif
    for (int32_t I = 0; I < Count; ++I) {
      if (Keys ? Keys[I] != 0 : Sub.Keyed && S[I] == Sub.Key) continue;
      D[I] = SubtractPixel(D[I], S[I], Sub);
    }
  }
  // Rows rows of Count pixels without keys marked, each DPitch and SPitch pixels after the last.
  void Rows(uint16_t* D, ptrdiff_t DPitch, const uint16_t* S, ptrdiff_t SPitch, int32_t Count, int32_t Rows) const {
#if defined(__x86_64__) || defined(__i386__)
    if (Count >= 16 && Sixteens) {
      static const uint16_t NoKeys[1] = {0};
      Sixteens(*Lanes, D, S, NoKeys, Count, Rows, DPitch, SPitch);
      return;
    }
#endif
    for (int32_t Row = 0; Row < Rows; ++Row) (*this)(D + Row * DPitch, S + Row * SPitch, nullptr, Count);
  }

 private:
  TSubtraction Sub;
#if defined(__x86_64__) || defined(__i386__)
  using TFn = void (*)(const TSixteens&, uint16_t*, const uint16_t*, const uint16_t*, int32_t, int32_t, ptrdiff_t,
                       ptrdiff_t);
  std::optional<TSixteens> Lanes;
  TFn Sixteens = nullptr;
  template <bool Is555>
  static TFn WayOf(const TSubtraction& Sub, int KeyMode) {
    static constexpr TFn Ways[4][3] = {
        {SubtractSixteensAs<Is555, 0, 0>, SubtractSixteensAs<Is555, 0, 1>, SubtractSixteensAs<Is555, 0, 2>},
        {SubtractSixteensAs<Is555, 1, 0>, SubtractSixteensAs<Is555, 1, 1>, SubtractSixteensAs<Is555, 1, 2>},
        {SubtractSixteensAs<Is555, 2, 0>, SubtractSixteensAs<Is555, 2, 1>, SubtractSixteensAs<Is555, 2, 2>},
        {SubtractSixteensAs<Is555, 3, 0>, SubtractSixteensAs<Is555, 3, 1>, SubtractSixteensAs<Is555, 3, 2>}};
    const int32_t Shift = StrengthShift(Sub.Alpha);
    return Ways[Sub.Alpha >= 255 ? 0 : Shift == 1 ? 3 : Shift ? 2 : 1][KeyMode];
  }
#endif
};

}  // namespace

void DrawSub(TDDSurface* Dest, const TRect& DestRect, const TRect& SrcRect, TDDSurface* Src, bool Transparent,
             int32_t Alpha) {
  Guard("Error DXEffect.DrawSub ", [&] {
    if (!Dest || !Src) throw EPlatformError("Invalid surface (nil)");
    const int64_t DW = DestRect.Width(), DH = DestRect.Height(), SW = SrcRect.Width(), SH = SrcRect.Height();
    if (DW <= 0 || DH <= 0 || SW <= 0 || SH <= 0) return;
    const TRect D = ClipTo(DestRect, *Dest), S = ClipTo(SrcRect, *Src);
    if (D.IsEmpty() || S.IsEmpty()) return;
    // The source column of a destination column only grows with it, so the columns whose source
    // lies on Src are one run [X0, X1).
    auto SourceColumn = [&](int32_t X) {
      return int32_t(SrcRect.Left + (SW == DW ? X - DestRect.Left : (X - DestRect.Left) * SW / DW));
    };
    int32_t X0 = D.Left, X1 = D.Right;
    while (X0 < X1 && SourceColumn(X0) < S.Left) ++X0;
    while (X1 > X0 && SourceColumn(X1 - 1) >= S.Right) --X1;
    if (X0 >= X1) return;
    TLockedSurface DL(Dest);
    if (!DL.Ok) return;
    TLockedSurface SL(Src);
    if (!SL.Ok) return;
    TDDColorKey Key;
    // A key beyond 16 bits matches no pixel.
    const bool Keyed = Transparent && !Failed(Src->GetColorKey(DDCKEY_SRCBLT, Key)) && Key.Low <= 0xFFFF;
    const TSubtraction Sub{Dest->Format(), std::clamp(Alpha, 0, 255), Keyed, uint16_t(Key.Low)};
    const TPixelFormat SF = Src->Format();
    const int32_t Count = X1 - X0;
    // Unless a source row is shown as it is (same width, same format), its pixels for [X0, X1)
    // are gathered first, each converted to Dest's format with its key noted.
    const bool AsItIs = SW == DW && SF == Sub.Format;
    const int32_t FirstColumn = SourceColumn(X0);
    const TRowSubtractor SubtractRow(Sub, !AsItIs);
    std::vector<int32_t> Columns;
    std::vector<uint16_t> Gathered, Keys;
    if (!AsItIs) {
      Columns.resize(size_t(Count));
      for (int32_t X = X0; X < X1; ++X) Columns[size_t(X - X0)] = SourceColumn(X);
      Gathered.resize(size_t(Count));
      Keys.resize(size_t(Count));
    }
    if (AsItIs && SH == DH) {
      // Source row Y - DestRect.Top + SrcRect.Top for each row Y: the rows on both surfaces at once.
      const int64_t Shift = int64_t(SrcRect.Top) - DestRect.Top;
      const int64_t Y0 = std::max<int64_t>(D.Top, S.Top - Shift), Y1 = std::min<int64_t>(D.Bottom, S.Bottom - Shift);
      if (Y0 < Y1)
        SubtractRow.Rows(DL.Row(int32_t(Y0)) + X0, DL.PitchPixels(), SL.Row(int32_t(Y0 + Shift)) + FirstColumn,
                         SL.PitchPixels(), Count, int32_t(Y1 - Y0));
      return;
    }
    for (int32_t Y = D.Top; Y < D.Bottom; ++Y) {
      const int32_t SY = int32_t(SrcRect.Top + (SH == DH ? Y - DestRect.Top : (Y - DestRect.Top) * SH / DH));
      if (SY < S.Top || SY >= S.Bottom) continue;
      const uint16_t* SRow = SL.Row(SY);
      uint16_t* DRow = DL.Row(Y) + X0;
      if (AsItIs) {
        SubtractRow(DRow, SRow + FirstColumn, nullptr, Count);
        continue;
      }
      for (int32_t I = 0; I < Count; ++I) {
        const uint16_t P = SRow[Columns[size_t(I)]];
        Keys[size_t(I)] = Keyed && P == Sub.Key;
        Gathered[size_t(I)] = SF == Sub.Format ? P : ColorTo16(ColorFrom16(P, SF), Sub.Format);
      }
      SubtractRow(DRow, Gathered.data(), Keys.data(), Count);
    }
  });
}

void FillRectSub(TDDSurface* Dest, const TRect& Rect, TColor Color) {
  Guard("Error DXEffect.FillRectSub ", [&] {
    if (!Dest) throw EPlatformError("Invalid surface (nil)");
    const TRect R = ClipTo(Rect, *Dest);
    if (R.IsEmpty()) return;
    TLockedSurface DL(Dest);
    if (!DL.Ok) return;
    const TPixelFormat F = Dest->Format();
    const TChannels C = Split(ColorTo16(ColorToRGB(Color) & 0xFFFFFF, F), F);
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
      uint16_t* Row = DL.Row(Y);
      for (int32_t X = R.Left; X < R.Right; ++X) Row[X] = Subtract(Row[X], C, F);
    }
  });
}
