// Turning a 16-bit frame into what a screen shows: each pixel goes through a lookup that expands
// its channels to 8 bits, applies the gamma ramp and packs them for the output; the frame is
// scaled by nearest pixel into a rectangle of the output.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Types.h"

class TBitmap;

// The source position that destination position D of a DestLen-long run shows when SrcLen
// positions are scaled to DestLen by nearest pixel. Blits, the presentation and the mouse share it.
inline int32_t NearestSource(int32_t D, int32_t DestLen, int32_t SrcLen) {
  return int32_t(int64_t(D) * SrcLen / DestLen);
}

// Where the 8-bit channels sit in an output pixel of 32 bits (fewer bits per channel are allowed:
// the top bits of the 8-bit value are kept).
struct TChannelLayout {
  uint8_t RShift = 16, GShift = 8, BShift = 0;
  uint8_t RBits = 8, GBits = 8, BBits = 8;
  bool operator==(const TChannelLayout&) const = default;
};
constexpr TChannelLayout XrgbLayout{};                      // 0x00RRGGBB
constexpr TChannelLayout ColorLayout{0, 8, 16, 8, 8, 8};    // TColor, $00BBGGRR
// The layout of a pixel with these channel masks (each mask a run of at most 8 bits).
TChannelLayout LayoutFromMasks(uint32_t RMask, uint32_t GMask, uint32_t BMask);

// The ramp 0, 257, 514 ... 65535, which leaves every channel as it is.
TDDGammaRamp IdentityGammaRamp();

// How 16-bit pixels become output pixels: the 65536-entry table, and, when every output byte
// depends on one source channel alone and the channels take whole bytes with green in the middle,
// the same answers as three small tables of bytes by channel value (a vector unit looks them up
// many pixels at a time, where the large table costs a cache miss a pixel).
struct TPixelConversion {
  const uint32_t* Table = nullptr;
  bool Split = false;
  uint8_t RedShift = 11, GreenMask = 0x3F;     // the source fields: red's place, green's width
  std::array<uint8_t, 32> Low{}, High{};       // the output's bytes 0 and 2 by the source field in them
  std::array<uint8_t, 64> Middle{};            // byte 1 (green) by the green field
  bool BlueLow = true;                         // byte 0 shows blue (else red)
  // The same bytes already in their places of an output pixel, for units that look up whole pixels.
  std::array<uint32_t, 32> LowPlaced{}, HighPlaced{};
  std::array<uint32_t, 64> MiddlePlaced{};
};

// The 65536-entry table from 16-bit pixels to output pixels, rebuilt only when the ramp, the
// source format or the output layout changes.
class TGammaTable {
 public:
  TGammaTable();
  void SetRamp(const TDDGammaRamp& Ramp);
  const TDDGammaRamp& Ramp() const { return CurrentRamp; }
  bool IsIdentity() const { return Identity; }
  // One channel of 8 bits through the ramp.
  uint8_t Apply(int Channel, uint8_t Value) const;
  const uint32_t* Table(TPixelFormat Format, const TChannelLayout& Out) { return Conversion(Format, Out).Table; }
  const TPixelConversion& Conversion(TPixelFormat Format, const TChannelLayout& Out);

 private:
  TDDGammaRamp CurrentRamp;
  std::array<std::array<uint8_t, 256>, 3> Curve{};  // red, green, blue
  bool Identity = true;
  bool Valid = false;
  TPixelFormat BuiltFormat = TPixelFormat::pf565;
  TChannelLayout BuiltLayout;
  std::vector<uint32_t> Entries;
  TPixelConversion Built;
  void SplitChannels(TPixelFormat Format, const TChannelLayout& Out);
};

// A read-only view of 16-bit pixels.
struct TFrameView {
  const uint8_t* Bits = nullptr;
  int32_t Width = 0, Height = 0;
  int32_t Pitch = 0;  // bytes per row
  const uint16_t* Row(int32_t Y) const { return reinterpret_cast<const uint16_t*>(Bits + size_t(Y) * Pitch); }
};
TFrameView ViewOf(const TDDSurface& Surface);

// The vector units a row's conversion can use; each gives the same answers as the table. A
// processor that has one of them has those before it as well.
enum class TVectorUnit : uint8_t { None, Avx2, Avx512, Avx512Vbmi };
// The best one this processor has.
TVectorUnit BestVectorUnit();

// Converts Frame through Table and scales it (nearest pixel) to fill Into on a 32-bit output of
// DestPitch bytes per row; pixels outside Into are left alone. Into must lie inside the output.
// Keep, when given, receives a copy of every row of Frame (Frame.Width pixels a row), taken while
// the rows are read anyway.
void ConvertFrame(const TFrameView& Frame, const TPixelConversion& Conversion, uint8_t* Dest, int32_t DestPitch,
                  const TRect& Into, uint16_t* Keep = nullptr);
// Converts only the output pixels of Into that show pixels of Part (a rectangle inside Frame), each
// as ConvertFrame converts it; the rest of the output is left alone. Returns the rectangle of the
// output written (empty when no output pixel shows Part).
TRect ConvertFramePart(const TFrameView& Frame, const TPixelConversion& Conversion, uint8_t* Dest, int32_t DestPitch,
                       const TRect& Into, const TRect& Part);
// The span [From, To) of a row of Count pixels that holds every pixel where Now differs from
// Before, in whole blocks of 32 pixels (the row's last block may be shorter); false when the rows
// are the same.
bool ChangedSpan(const uint16_t* Now, const uint16_t* Before, int32_t Count, int32_t& From, int32_t& To);
// One row of Count pixels (the same answers as Conversion.Table).
void ConvertRow(const uint16_t* Src, int32_t Count, const TPixelConversion& Conversion, uint32_t* Out,
                TVectorUnit Unit = BestVectorUnit());

// The frame as the screen shows it, in a bitmap of the frame's size.
void FrameToBitmap(const TFrameView& Frame, TGammaTable& Gamma, TPixelFormat Format, TBitmap& Out);
// The same as the bytes of a 24-bit BMP file.
std::string FrameToBmp(const TFrameView& Frame, TGammaTable& Gamma, TPixelFormat Format);
