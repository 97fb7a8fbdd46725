#include "platform/display/FrameConvert.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "platform/Graphics.h"

namespace {

void MaskToShiftBits(uint32_t Mask, uint8_t& Shift, uint8_t& Bits) {
  if (Mask == 0) {
    Shift = 0;
    Bits = 0;
    return;
  }
  Shift = uint8_t(std::countr_zero(Mask));
  int Count = std::popcount(Mask);
  Bits = uint8_t(Count > 8 ? 8 : Count);
  if (Count > 8) Shift = uint8_t(Shift + Count - 8);  // keep the top 8 bits of a wider channel
}

uint32_t Pack(uint8_t Value, uint8_t Shift, uint8_t Bits) {
  if (Bits == 0) return 0;
  return uint32_t(Value >> (8 - Bits)) << Shift;
}

}  // namespace

TChannelLayout LayoutFromMasks(uint32_t RMask, uint32_t GMask, uint32_t BMask) {
  TChannelLayout L;
  MaskToShiftBits(RMask, L.RShift, L.RBits);
  MaskToShiftBits(GMask, L.GShift, L.GBits);
  MaskToShiftBits(BMask, L.BShift, L.BBits);
  return L;
}

TDDGammaRamp IdentityGammaRamp() {
  TDDGammaRamp R;
  for (int I = 0; I < 256; ++I) R.Red[I] = R.Green[I] = R.Blue[I] = uint16_t(I * 257);
  return R;
}

TGammaTable::TGammaTable() { SetRamp(IdentityGammaRamp()); }

void TGammaTable::SetRamp(const TDDGammaRamp& Ramp) {
  CurrentRamp = Ramp;
  const std::array<uint16_t, 256>* Channels[3] = {&Ramp.Red, &Ramp.Green, &Ramp.Blue};
  Identity = true;
  for (int C = 0; C < 3; ++C)
    for (int I = 0; I < 256; ++I) {
      Curve[C][I] = uint8_t((*Channels[C])[I] >> 8);
      if (Curve[C][I] != I) Identity = false;
    }
  Valid = false;
}

uint8_t TGammaTable::Apply(int Channel, uint8_t Value) const { return Curve[Channel][Value]; }

const TPixelConversion& TGammaTable::Conversion(TPixelFormat Format, const TChannelLayout& Out) {
  if (Valid && BuiltFormat == Format && BuiltLayout == Out) return Built;
  Entries.resize(65536);
  for (uint32_t P = 0; P < 65536; ++P) {
    TColor C = ColorFrom16(uint16_t(P), Format);
    Entries[P] = Pack(Curve[0][GetRValue(C)], Out.RShift, Out.RBits) |
                 Pack(Curve[1][GetGValue(C)], Out.GShift, Out.GBits) |
                 Pack(Curve[2][GetBValue(C)], Out.BShift, Out.BBits);
  }
  BuiltFormat = Format;
  BuiltLayout = Out;
  Valid = true;
  Built = TPixelConversion{};
  Built.Table = Entries.data();
  SplitChannels(Format, Out);
  return Built;
}

// The small tables are read off the large one and kept only when they give every one of its
// answers.
void TGammaTable::SplitChannels(TPixelFormat Format, const TChannelLayout& Out) {
  const bool Bytes = Out.RBits == 8 && Out.GBits == 8 && Out.BBits == 8 && Out.GShift == 8 &&
                     ((Out.RShift == 16 && Out.BShift == 0) || (Out.RShift == 0 && Out.BShift == 16));
  if (!Bytes) return;
  TPixelConversion C = Built;
  C.RedShift = Format == TPixelFormat::pf555 ? 10 : 11;
  C.GreenMask = Format == TPixelFormat::pf555 ? 0x1F : 0x3F;
  C.BlueLow = Out.BShift == 0;
  for (uint32_t V = 0; V < 32; ++V) {
    const uint32_t Blue = Entries[V], Red = Entries[V << C.RedShift];
    C.Low[V] = uint8_t(C.BlueLow ? Blue : Red);
    C.High[V] = uint8_t((C.BlueLow ? Red : Blue) >> 16);
  }
  for (uint32_t V = 0; V <= C.GreenMask; ++V) C.Middle[V] = uint8_t(Entries[V << 5] >> 8);
  for (uint32_t V = 0; V < 32; ++V) {
    C.LowPlaced[V] = C.Low[V];
    C.HighPlaced[V] = uint32_t(C.High[V]) << 16;
  }
  for (uint32_t V = 0; V < 64; ++V) C.MiddlePlaced[V] = uint32_t(C.Middle[V]) << 8;
  for (uint32_t P = 0; P < 65536; ++P) {
    const uint32_t Blue = P & 0x1F, Green = (P >> 5) & C.GreenMask, Red = (P >> C.RedShift) & 0x1F;
    const uint32_t Lo = C.BlueLow ? Blue : Red, Hi = C.BlueLow ? Red : Blue;
    if ((uint32_t(C.High[Hi]) << 16 | uint32_t(C.Middle[Green]) << 8 | C.Low[Lo]) != Entries[P]) return;
  }
  C.Split = true;
  Built = C;
}

TFrameView ViewOf(const TDDSurface& Surface) {
  return TFrameView{reinterpret_cast<const uint8_t*>(Surface.Row(0)), Surface.Width(), Surface.Height(),
                    Surface.Pitch()};
}

namespace {

void ConvertRowByTable(const uint16_t* Src, int32_t Count, const uint32_t* Table, uint32_t* Out) {
  int32_t X = 0;
  for (; X + 4 <= Count; X += 4) {
    Out[X] = Table[Src[X]];
    Out[X + 1] = Table[Src[X + 1]];
    Out[X + 2] = Table[Src[X + 2]];
    Out[X + 3] = Table[Src[X + 3]];
  }
  for (; X < Count; ++X) Out[X] = Table[Src[X]];
}

#if defined(__x86_64__) || defined(__i386__)
// A 16-byte table in both halves of a register.
__attribute__((target("avx2"))) inline __m256i BothHalves(const uint8_t* Table) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Table)));
}
// Entry Index (0..31, one per 16-bit lane) of the table in halves T0 (0..15) and T1 (16..31),
// one byte per lane.
__attribute__((target("avx2"))) inline __m256i Look32(__m256i Index, __m256i T0, __m256i T1) {
  const __m256i At = _mm256_or_si256(Index, _mm256_set1_epi16(int16_t(0x8000)));  // the upper byte looks up nothing
  return _mm256_blendv_epi8(_mm256_shuffle_epi8(T0, At), _mm256_shuffle_epi8(T1, At),
                            _mm256_cmpgt_epi16(Index, _mm256_set1_epi16(15)));
}

// The split tables, 16 pixels at a time: each byte table is looked up 16 entries per shuffle.
// Sixteen output pixels from their lower and upper 16-bit halves, in pixel order.
__attribute__((target("avx2"))) inline void StoreSixteen(__m256i Bottom, __m256i Top, uint32_t* Out) {
  const __m256i A = _mm256_unpacklo_epi16(Bottom, Top), B = _mm256_unpackhi_epi16(Bottom, Top);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out), _mm256_permute2x128_si256(A, B, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + 8), _mm256_permute2x128_si256(A, B, 0x31));
}

__attribute__((target("avx2"))) int32_t ConvertRowSplitAvx2(const uint16_t* Src, int32_t Count,
                                                            const TPixelConversion& C, uint32_t* Out) {
  const __m256i Low0 = BothHalves(C.Low.data()), Low1 = BothHalves(C.Low.data() + 16);
  const __m256i High0 = BothHalves(C.High.data()), High1 = BothHalves(C.High.data() + 16);
  const __m256i Mid0 = BothHalves(C.Middle.data()), Mid1 = BothHalves(C.Middle.data() + 16);
  const __m256i Mid2 = BothHalves(C.Middle.data() + 32), Mid3 = BothHalves(C.Middle.data() + 48);
  const __m256i Five = _mm256_set1_epi16(0x1F), GreenMask = _mm256_set1_epi16(C.GreenMask);
  const __m256i ThirtyOne = _mm256_set1_epi16(31);
  const __m128i RedShift = _mm_cvtsi32_si128(C.RedShift);
  int32_t X = 0;
  for (; X + 16 <= Count; X += 16) {
    const __m256i P = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src + X));
    const __m256i Blue = _mm256_and_si256(P, Five);
    const __m256i Red = _mm256_and_si256(_mm256_srl_epi16(P, RedShift), Five);
    const __m256i Green = _mm256_and_si256(_mm256_srli_epi16(P, 5), GreenMask);
    const __m256i Lo = C.BlueLow ? Blue : Red, Hi = C.BlueLow ? Red : Blue;
    const __m256i GreenLow = _mm256_and_si256(Green, Five);
    const __m256i G = _mm256_blendv_epi8(Look32(GreenLow, Mid0, Mid1), Look32(GreenLow, Mid2, Mid3),
                                         _mm256_cmpgt_epi16(Green, ThirtyOne));
    const __m256i Bottom = _mm256_or_si256(Look32(Lo, Low0, Low1), _mm256_slli_epi16(G, 8));
    const __m256i Top = Look32(Hi, High0, High1);
    StoreSixteen(Bottom, Top, Out + X);
  }
  return X;
}

// The same with byte permutes that look up 32 or 64 entries at once, 16 pixels at a time: each
// lane's index sits in the byte whose answer it wants, and the other byte is zeroed.
__attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi"))) int32_t ConvertRowSplitVbmi(
    const uint16_t* Src, int32_t Count, const TPixelConversion& C, uint32_t* Out) {
  const __m256i Low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(C.Low.data()));
  const __m256i High = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(C.High.data()));
  const __m256i Mid0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(C.Middle.data()));
  const __m256i Mid1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(C.Middle.data() + 32));
  const __m256i Five = _mm256_set1_epi16(0x1F);
  const __m256i GreenField = _mm256_set1_epi16(int16_t(C.GreenMask << 8));  // green moved to the upper byte
  const __m128i RedShift = _mm_cvtsi32_si128(C.RedShift);
  constexpr __mmask32 LowBytes = 0x55555555, HighBytes = 0xAAAAAAAA;
  int32_t X = 0;
  for (; X + 16 <= Count; X += 16) {
    const __m256i P = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src + X));
    const __m256i Blue = _mm256_and_si256(P, Five);
    const __m256i Red = _mm256_and_si256(_mm256_srl_epi16(P, RedShift), Five);
    const __m256i Green = _mm256_and_si256(_mm256_slli_epi16(P, 3), GreenField);
    const __m256i Lo = C.BlueLow ? Blue : Red, Hi = C.BlueLow ? Red : Blue;
    const __m256i Bottom = _mm256_or_si256(_mm256_maskz_permutexvar_epi8(LowBytes, Lo, Low),
                                           _mm256_maskz_permutex2var_epi8(HighBytes, Mid0, Green, Mid1));
    const __m256i Top = _mm256_maskz_permutexvar_epi8(LowBytes, Hi, High);
    StoreSixteen(Bottom, Top, Out + X);
  }
  return X;
}

// Whole output pixels, 16 at a time widened to 32 bits: a placed table of 32 entries fills two
// registers and one two-register permute looks it up (green's 64 entries take two, the second
// kept where the field's top bit is set), and the three answers are or'ed together. A permute reads
// only the low five bits of each index, so no field needs to be masked out of the pixel first.
__attribute__((target("avx512f"))) int32_t ConvertRowSplitAvx512(const uint16_t* Src, int32_t Count,
                                                                 const TPixelConversion& C, uint32_t* Out) {
  const __m512i Low0 = _mm512_loadu_si512(C.LowPlaced.data()), Low1 = _mm512_loadu_si512(C.LowPlaced.data() + 16);
  const __m512i High0 = _mm512_loadu_si512(C.HighPlaced.data());
  const __m512i High1 = _mm512_loadu_si512(C.HighPlaced.data() + 16);
  const __m512i Mid0 = _mm512_loadu_si512(C.MiddlePlaced.data());
  const __m512i Mid1 = _mm512_loadu_si512(C.MiddlePlaced.data() + 16);
  const __m512i Mid2 = _mm512_loadu_si512(C.MiddlePlaced.data() + 32);
  const __m512i Mid3 = _mm512_loadu_si512(C.MiddlePlaced.data() + 48);
  // Green's sixth bit, where it has one (5-5-5 has red's lowest bit there).
  const __m512i GreenTop = _mm512_set1_epi32(C.GreenMask & 0x20);
  const __m128i RedShift = _mm_cvtsi32_si128(C.RedShift);
  // The zero-masked forms over every lane: the plain ones start from an undefined register, which
  // the compiler takes for one read before it is written.
  constexpr __mmask16 Every = 0xFFFF;
  int32_t X = 0;
  for (; X + 16 <= Count; X += 16) {
    const __m512i P =
        _mm512_maskz_cvtepu16_epi32(Every, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src + X)));
    const __m512i Red = _mm512_maskz_srl_epi32(Every, P, RedShift);
    const __m512i Green = _mm512_maskz_srli_epi32(Every, P, 5);
    const __m512i Lo = C.BlueLow ? P : Red, Hi = C.BlueLow ? Red : P;  // blue is the pixel's low field
    const __m512i G = _mm512_mask_mov_epi32(_mm512_permutex2var_epi32(Mid0, Green, Mid1),
                                            _mm512_test_epi32_mask(Green, GreenTop),
                                            _mm512_permutex2var_epi32(Mid2, Green, Mid3));
    const __m512i LowAndGreen = _mm512_or_si512(_mm512_permutex2var_epi32(Low0, Lo, Low1), G);
    _mm512_storeu_si512(Out + X, _mm512_or_si512(LowAndGreen, _mm512_permutex2var_epi32(High0, Hi, High1)));
  }
  return X;
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// Copies Count pixels to memory that will not be read again soon (a window surface or a texture):
// whole 16-byte lines bypass the cache, so a large output is written once instead of being read
// in first.
void StreamRow(const uint32_t* From, int32_t Count, uint32_t* To) {
  int32_t X = 0;
  for (; X < Count && (reinterpret_cast<uintptr_t>(To + X) & 15) != 0; ++X) To[X] = From[X];
  for (; X + 4 <= Count; X += 4)
    _mm_stream_si128(reinterpret_cast<__m128i*>(To + X), _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + X)));
  for (; X < Count; ++X) To[X] = From[X];
}
void EndStreaming() { _mm_sfence(); }

// Dest[X] = Line[XMap[X]] for a magnified picture (the map never steps back and never skips more
// than 8 pixels in 8), by groups of 8 outputs that come from the 8 inputs at the group's first
// source, moved within one register. Each group's first source and its moves are worked out once
// a frame.
struct TGatherPlan {
  std::vector<int32_t> First;  // a group's first source
  std::vector<int32_t> Moves;  // 8 per group: each output's source less the group's first
  int32_t Groups = 0;          // the groups that read inside the line; the rest go one by one
};

TGatherPlan PlanMagnifiedGather(const std::vector<int32_t>& XMap, int32_t LineCount) {
  TGatherPlan Plan;
  const int32_t Count = int32_t(XMap.size());
  while ((Plan.Groups + 1) * 8 <= Count && XMap[size_t(Plan.Groups * 8)] + 8 <= LineCount) ++Plan.Groups;
  Plan.First.resize(size_t(Plan.Groups));
  Plan.Moves.resize(size_t(Plan.Groups) * 8);
  for (int32_t G = 0; G < Plan.Groups; ++G) {
    Plan.First[size_t(G)] = XMap[size_t(G * 8)];
    for (int32_t I = 0; I < 8; ++I) Plan.Moves[size_t(G * 8 + I)] = XMap[size_t(G * 8 + I)] - XMap[size_t(G * 8)];
  }
  return Plan;
}

__attribute__((target("avx2"))) void GatherMagnifiedAvx2(const uint32_t* Line, const TGatherPlan& Plan,
                                                         const std::vector<int32_t>& XMap, uint32_t* Dest) {
  for (int32_t G = 0; G < Plan.Groups; ++G) {
    const __m256i Moves = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Plan.Moves.data() + size_t(G) * 8));
    const __m256i Source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Line + Plan.First[size_t(G)]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dest + size_t(G) * 8), _mm256_permutevar8x32_epi32(Source, Moves));
  }
  for (size_t X = size_t(Plan.Groups) * 8; X < XMap.size(); ++X) Dest[X] = Line[size_t(XMap[X])];
}
bool HasAvx2() {
  static const bool Has = __builtin_cpu_supports("avx2");
  return Has;
}
bool HasAvx512() {
  static const bool Has = __builtin_cpu_supports("avx512f");
  return Has;
}
bool HasAvx512Vbmi() {
  static const bool Has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
  return Has;
}
#else
void StreamRow(const uint32_t* From, int32_t Count, uint32_t* To) { std::memcpy(To, From, size_t(Count) * 4); }
void EndStreaming() {}
#endif

}  // namespace

TVectorUnit BestVectorUnit() {
#if defined(__x86_64__) || defined(__i386__)
  if (HasAvx512Vbmi()) return TVectorUnit::Avx512Vbmi;
  if (HasAvx512()) return TVectorUnit::Avx512;
  if (HasAvx2()) return TVectorUnit::Avx2;
#endif
  return TVectorUnit::None;
}

void ConvertRow(const uint16_t* Src, int32_t Count, const TPixelConversion& Conversion, uint32_t* Out,
                TVectorUnit Unit) {
  int32_t Done = 0;
#if defined(__x86_64__) || defined(__i386__)
  if (Conversion.Split && Unit == TVectorUnit::Avx512Vbmi && HasAvx512Vbmi())
    Done = ConvertRowSplitVbmi(Src, Count, Conversion, Out);
  else if (Conversion.Split && Unit == TVectorUnit::Avx512 && HasAvx512())
    Done = ConvertRowSplitAvx512(Src, Count, Conversion, Out);
  else if (Conversion.Split && Unit != TVectorUnit::None && HasAvx2())
    Done = ConvertRowSplitAvx2(Src, Count, Conversion, Out);
#else
  (void)Unit;
#endif
  ConvertRowByTable(Src + Done, Count - Done, Conversion.Table, Out + Done);
}

namespace {

// Where the scaled rows come from: the output's column map, and for a magnified picture the
// gather worked out by groups.
class TRowScaler {
 public:
  TRowScaler(int32_t LineCount, int32_t Count) : XMap(size_t(Count)) {
    for (int32_t X = 0; X < Count; ++X) XMap[size_t(X)] = NearestSource(X, Count, LineCount);
#if defined(__x86_64__) || defined(__i386__)
    Vector = Count >= LineCount && HasAvx2();
    if (Vector) Plan = PlanMagnifiedGather(XMap, LineCount);
#endif
  }
  void Scale(const uint32_t* Line, uint32_t* Dest) const {
#if defined(__x86_64__) || defined(__i386__)
    if (Vector) return GatherMagnifiedAvx2(Line, Plan, XMap, Dest);
#endif
    for (size_t X = 0; X < XMap.size(); ++X) Dest[X] = Line[size_t(XMap[X])];
  }

 private:
  std::vector<int32_t> XMap;
#if defined(__x86_64__) || defined(__i386__)
  bool Vector = false;
  TGatherPlan Plan;
#endif
};

// What scaling one size to another needs: the source row of each output row, the column map, and
// the rows in between. Kept from frame to frame (on each thread) while the sizes stay the same.
struct TScaling {
  TScaling(int32_t SW, int32_t SH, int32_t DW, int32_t DH)
      : Columns(SW, DW), YMap(size_t(DH)), Line(size_t(SW)), Scaled(size_t(DW)) {
    for (int32_t Y = 0; Y < DH; ++Y) YMap[size_t(Y)] = NearestSource(Y, DH, SH);
  }
  TRowScaler Columns;
  std::vector<int32_t> YMap;
  mutable std::vector<uint32_t> Line, Scaled;
};

const TScaling& Scaling(int32_t SW, int32_t SH, int32_t DW, int32_t DH) {
  thread_local std::unique_ptr<TScaling> Kept;
  thread_local int32_t Sizes[4] = {};
  if (!Kept || Sizes[0] != SW || Sizes[1] != SH || Sizes[2] != DW || Sizes[3] != DH) {
    Kept = std::make_unique<TScaling>(SW, SH, DW, DH);
    Sizes[0] = SW, Sizes[1] = SH, Sizes[2] = DW, Sizes[3] = DH;
  }
  return *Kept;
}

void KeepRows(const TFrameView& Frame, int32_t From, int32_t To, uint16_t* Keep) {
  for (int32_t Y = From; Y < To; ++Y)
    std::memcpy(Keep + size_t(Y) * size_t(Frame.Width), Frame.Row(Y), size_t(Frame.Width) * 2);
}

}  // namespace

void ConvertFrame(const TFrameView& Frame, const TPixelConversion& Conversion, uint8_t* Dest, int32_t DestPitch,
                  const TRect& Into, uint16_t* Keep) {
  const int32_t DW = Into.Width(), DH = Into.Height();
  if (DW <= 0 || DH <= 0 || Frame.Width <= 0 || Frame.Height <= 0) {
    if (Keep) KeepRows(Frame, 0, Frame.Height, Keep);
    return;
  }
  auto DestRow = [&](int32_t DY) {
    return reinterpret_cast<uint32_t*>(Dest + size_t(Into.Top + DY) * DestPitch) + Into.Left;
  };
  // A picture shown at its own size is converted straight into the output, which is read again
  // soon (a texture is uploaded from it at once).
  if (DW == Frame.Width && DH == Frame.Height) {
    for (int32_t Y = 0; Y < DH; ++Y) ConvertRow(Frame.Row(Y), Frame.Width, Conversion, DestRow(Y));
    if (Keep) KeepRows(Frame, 0, Frame.Height, Keep);
    return;
  }
  // Otherwise each source row is converted once into a row of the output's width kept in the
  // cache, which is then streamed to every output row that shows it.
  const TScaling& S = Scaling(Frame.Width, Frame.Height, DW, DH);
  const bool SameWidth = DW == Frame.Width;
  int32_t LastSY = -1;
  for (int32_t DY = 0; DY < DH; ++DY) {
    const int32_t SY = S.YMap[size_t(DY)];
    if (SY != LastSY) {
      ConvertRow(Frame.Row(SY), Frame.Width, Conversion, S.Line.data());
      if (Keep) KeepRows(Frame, LastSY + 1, SY + 1, Keep);
      if (!SameWidth) S.Columns.Scale(S.Line.data(), S.Scaled.data());
      LastSY = SY;
    }
    StreamRow(SameWidth ? S.Line.data() : S.Scaled.data(), DW, DestRow(DY));
  }
  if (Keep) KeepRows(Frame, LastSY + 1, Frame.Height, Keep);
  EndStreaming();
}

TRect ConvertFramePart(const TFrameView& Frame, const TPixelConversion& Conversion, uint8_t* Dest, int32_t DestPitch,
                       const TRect& Into, const TRect& Part) {
  const int32_t DW = Into.Width(), DH = Into.Height();
  if (DW <= 0 || DH <= 0 || Frame.Width <= 0 || Frame.Height <= 0 || Part.IsEmpty()) return TRect{};
  // The first output position whose source lies at or after S (the scaling only grows).
  auto FirstShowing = [](int32_t S, int32_t DestLen, int32_t SrcLen) {
    return int32_t((int64_t(S) * DestLen + SrcLen - 1) / SrcLen);
  };
  const int32_t C0 = FirstShowing(Part.Left, DW, Frame.Width), C1 = FirstShowing(Part.Right, DW, Frame.Width);
  const int32_t R0 = FirstShowing(Part.Top, DH, Frame.Height), R1 = FirstShowing(Part.Bottom, DH, Frame.Height);
  if (C0 >= C1 || R0 >= R1) return TRect{};
  std::vector<uint32_t> Line(size_t(Part.Width()));
  int32_t LastSY = -1;
  for (int32_t DY = R0; DY < R1; ++DY) {
    const int32_t SY = NearestSource(DY, DH, Frame.Height);
    if (SY != LastSY) {
      ConvertRow(Frame.Row(SY) + Part.Left, Part.Width(), Conversion, Line.data());
      LastSY = SY;
    }
    uint32_t* Out = reinterpret_cast<uint32_t*>(Dest + size_t(Into.Top + DY) * DestPitch) + Into.Left;
    if (DW == Frame.Width) {
      std::memcpy(Out + C0, Line.data(), size_t(C1 - C0) * 4);
      continue;
    }
    for (int32_t DX = C0; DX < C1; ++DX) Out[DX] = Line[size_t(NearestSource(DX, DW, Frame.Width) - Part.Left)];
  }
  return TRect{Into.Left + C0, Into.Top + R0, Into.Left + C1, Into.Top + R1};
}

bool ChangedSpan(const uint16_t* Now, const uint16_t* Before, int32_t Count, int32_t& From, int32_t& To) {
  constexpr int32_t Block = 32;
  const auto Differs = [&](int32_t At) {
    return std::memcmp(Now + At, Before + At, size_t(std::min(Block, Count - At)) * 2) != 0;
  };
  // Each block is read once on the way in; the way back stops at the first that differs.
  From = 0;
  while (From < Count && !Differs(From)) From += Block;
  if (From >= Count) return false;
  int32_t Last = (Count - 1) / Block * Block;
  while (!Differs(Last)) Last -= Block;
  To = std::min(Last + Block, Count);
  return true;
}

void FrameToBitmap(const TFrameView& Frame, TGammaTable& Gamma, TPixelFormat Format, TBitmap& Out) {
  Out.SetSize(Frame.Width, Frame.Height);
  Out.SetPixelFormat(TBitmapPixelFormat::pf24bit);
  const TPixelConversion& Conversion = Gamma.Conversion(Format, ColorLayout);
  for (int32_t Y = 0; Y < Frame.Height; ++Y) ConvertRow(Frame.Row(Y), Frame.Width, Conversion, Out.ScanLine(Y));
}

std::string FrameToBmp(const TFrameView& Frame, TGammaTable& Gamma, TPixelFormat Format) {
  TBitmap Bitmap;
  FrameToBitmap(Frame, Gamma, Format, Bitmap);
  return EncodeBmp24(Bitmap);
}
