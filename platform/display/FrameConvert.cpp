#include "platform/display/FrameConvert.h"

#include <bit>
#include <cstring>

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

const uint32_t* TGammaTable::Table(TPixelFormat Format, const TChannelLayout& Out) {
  if (Valid && BuiltFormat == Format && BuiltLayout == Out) return Entries.data();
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
  return Entries.data();
}

TFrameView ViewOf(const TDDSurface& Surface) {
  return TFrameView{reinterpret_cast<const uint8_t*>(Surface.Row(0)), Surface.Width(), Surface.Height(),
                    Surface.Pitch()};
}

namespace {

void ConvertRow(const uint16_t* Src, int32_t Count, const uint32_t* Table, uint32_t* Out) {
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

// Dest[X] = Line[XMap[X]] for a map that never steps back and never skips more than 8 pixels in
// 8 (a picture magnified): each 8 outputs come from 8 inputs at the first one's place, moved
// within one register.
__attribute__((target("avx2"))) void GatherMagnifiedAvx2(const uint32_t* Line, int32_t LineCount, const int32_t* XMap,
                                                         int32_t Count, uint32_t* Dest) {
  int32_t X = 0;
  for (; X + 8 <= Count && XMap[X] + 8 <= LineCount; X += 8) {
    const __m256i Index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(XMap + X));
    const __m256i Base = _mm256_set1_epi32(XMap[X]);
    const __m256i Source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Line + XMap[X]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dest + X),
                        _mm256_permutevar8x32_epi32(Source, _mm256_sub_epi32(Index, Base)));
  }
  for (; X < Count; ++X) Dest[X] = Line[XMap[X]];
}
bool HasAvx2() {
  static const bool Has = __builtin_cpu_supports("avx2");
  return Has;
}
#else
void StreamRow(const uint32_t* From, int32_t Count, uint32_t* To) { std::memcpy(To, From, size_t(Count) * 4); }
void EndStreaming() {}
#endif

void Gather(const uint32_t* Line, int32_t LineCount, const std::vector<int32_t>& XMap, bool Magnified, uint32_t* Dest) {
  const int32_t Count = int32_t(XMap.size());
#if defined(__x86_64__) || defined(__i386__)
  if (Magnified && HasAvx2()) return GatherMagnifiedAvx2(Line, LineCount, XMap.data(), Count, Dest);
#else
  (void)LineCount;
  (void)Magnified;
#endif
  for (int32_t X = 0; X < Count; ++X) Dest[X] = Line[size_t(XMap[size_t(X)])];
}

}  // namespace

void ConvertFrame(const TFrameView& Frame, const uint32_t* Table, uint8_t* Dest, int32_t DestPitch,
                  const TRect& Into) {
  const int32_t DW = Into.Width(), DH = Into.Height();
  if (DW <= 0 || DH <= 0 || Frame.Width <= 0 || Frame.Height <= 0) return;
  auto DestRow = [&](int32_t DY) {
    return reinterpret_cast<uint32_t*>(Dest + size_t(Into.Top + DY) * DestPitch) + Into.Left;
  };
  // Each source row is converted once into a row of the output's width kept in the cache, which
  // is then streamed to every output row that shows it.
  std::vector<uint32_t> Line(static_cast<size_t>(Frame.Width));
  std::vector<uint32_t> Scaled;
  std::vector<int32_t> XMap;
  const bool SameWidth = DW == Frame.Width;
  if (!SameWidth) {
    Scaled.resize(static_cast<size_t>(DW));
    XMap.resize(static_cast<size_t>(DW));
    for (int32_t X = 0; X < DW; ++X) XMap[size_t(X)] = NearestSource(X, DW, Frame.Width);
  }
  const bool Magnified = DW >= Frame.Width;
  int32_t LastSY = -1;
  for (int32_t DY = 0; DY < DH; ++DY) {
    const int32_t SY = NearestSource(DY, DH, Frame.Height);
    if (SY != LastSY) {
      ConvertRow(Frame.Row(SY), Frame.Width, Table, Line.data());
      if (!SameWidth) Gather(Line.data(), Frame.Width, XMap, Magnified, Scaled.data());
      LastSY = SY;
    }
    StreamRow(SameWidth ? Line.data() : Scaled.data(), DW, DestRow(DY));
  }
  EndStreaming();
}

void FrameToBitmap(const TFrameView& Frame, TGammaTable& Gamma, TPixelFormat Format, TBitmap& Out) {
  Out.SetSize(Frame.Width, Frame.Height);
  Out.SetPixelFormat(TBitmapPixelFormat::pf24bit);
  const uint32_t* Table = Gamma.Table(Format, ColorLayout);
  for (int32_t Y = 0; Y < Frame.Height; ++Y) ConvertRow(Frame.Row(Y), Frame.Width, Table, Out.ScanLine(Y));
}

std::string FrameToBmp(const TFrameView& Frame, TGammaTable& Gamma, TPixelFormat Format) {
  TBitmap Bitmap;
  FrameToBitmap(Frame, Gamma, Format, Bitmap);
  return EncodeBmp24(Bitmap);
}
