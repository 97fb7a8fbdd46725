// Presenting converts 16-bit pixels through the gamma table, by small per-channel tables where
// they give the same answers: every pixel value, in both source formats, to every output layout,
// under a plain and a bent ramp, must come out as the table says, in rows of any length and
// scaled into a rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/Input.h"
#include "platform/display/FrameConvert.h"

namespace {

TDDGammaRamp BentRamp() {
  TDDGammaRamp R;
  for (int I = 0; I < 256; ++I) {
    R.Red[I] = uint16_t(std::min(65535, I * 300 + 2000));
    R.Green[I] = uint16_t((255 - I) * 257);
    R.Blue[I] = uint16_t(I * I);
  }
  return R;
}

struct TCase {
  TPixelFormat Format;
  TChannelLayout Layout;
  bool Bent;
  bool Split;  // the small tables can stand in for the large one
};

TEST(FrameConvert, EveryPixelComesOutAsTheTableSaysWhicheverWayItIsLookedUp) {
  const TChannelLayout Rgb565 = LayoutFromMasks(0xF800, 0x07E0, 0x001F);
  const TChannelLayout AlphaTop{24, 16, 8, 8, 8, 8};
  const TCase Cases[] = {
      {TPixelFormat::pf565, XrgbLayout, false, true},  {TPixelFormat::pf565, XrgbLayout, true, true},
      {TPixelFormat::pf555, XrgbLayout, true, true},   {TPixelFormat::pf565, ColorLayout, true, true},
      {TPixelFormat::pf555, ColorLayout, false, true}, {TPixelFormat::pf565, Rgb565, true, false},
      {TPixelFormat::pf565, AlphaTop, true, false},
  };
  std::vector<uint16_t> All(65536 + 7);
  for (size_t I = 0; I < All.size(); ++I) All[I] = uint16_t(I * 40503u);  // every value, scattered
  for (const TCase& C : Cases) {
    TGammaTable Gamma;
    if (C.Bent) Gamma.SetRamp(BentRamp());
    const TPixelConversion& Conversion = Gamma.Conversion(C.Format, C.Layout);
    EXPECT_EQ(Conversion.Split, C.Split);
    // Every vector unit this processor has, and none.
    for (int Unit = 0; Unit <= int(BestVectorUnit()); ++Unit)
      for (const int32_t Start : {0, 3}) {  // unaligned rows, and tails shorter than a vector
        const int32_t Count = int32_t(All.size()) - Start;
        std::vector<uint32_t> Out(size_t(Count), 0xDEADBEEF);
        ConvertRow(All.data() + Start, Count, Conversion, Out.data(), TVectorUnit(Unit));
        for (int32_t X = 0; X < Count; ++X)
          ASSERT_EQ(Out[size_t(X)], Conversion.Table[All[size_t(Start + X)]])
              << "pixel " << All[size_t(Start + X)] << " format " << int(C.Format) << " bent " << C.Bent
              << " unit " << Unit;
      }
  }
}

// A 37 x 23 frame of scattered pixels under the bent ramp, and the rectangles of a 100 x 70 output
// it is shown in: letterboxed (magnified), at its own size, shrunk.
struct TScaledCase {
  static constexpr int32_t W = 37, H = 23, OW = 100, OH = 70;
  std::vector<uint16_t> Pixels = std::vector<uint16_t>(size_t(W) * H);
  TFrameView Frame{reinterpret_cast<const uint8_t*>(Pixels.data()), W, H, W * 2};
  TGammaTable Gamma;
  const TPixelConversion& Conversion;
  TScaledCase() : Conversion(Ramped(Gamma)) {
    for (size_t I = 0; I < Pixels.size(); ++I) Pixels[I] = uint16_t(I * 2654435761u >> 7);
  }
  static const TPixelConversion& Ramped(TGammaTable& G) {
    G.SetRamp(BentRamp());
    return G.Conversion(TPixelFormat::pf565, XrgbLayout);
  }
  static std::vector<TRect> Intos() { return {LetterboxRect(OW, OH, W, H), Rect(5, 4, 5 + W, 4 + H), Rect(1, 2, 20, 13)}; }
};

TEST(FrameConvert, AScaledFrameFillsItsRectangleLeavesTheRestAloneAndIsKept) {
  const TScaledCase C;
  const int32_t W = C.W, H = C.H, OW = C.OW, OH = C.OH;
  const std::vector<uint16_t>& Pixels = C.Pixels;
  const TFrameView& Frame = C.Frame;
  const TPixelConversion& Conversion = C.Conversion;
  for (const TRect Into : C.Intos()) {
    std::vector<uint32_t> Out(size_t(OW) * OH, 0x12345678);
    std::vector<uint16_t> Kept(Pixels.size(), 0xBEEF);
    ConvertFrame(Frame, Conversion, reinterpret_cast<uint8_t*>(Out.data()), OW * 4, Into, Kept.data());
    EXPECT_EQ(Kept, Pixels) << "every row is kept, shown or skipped";
    for (int32_t Y = 0; Y < OH; ++Y)
      for (int32_t X = 0; X < OW; ++X) {
        uint32_t Expected = 0x12345678;
        if (X >= Into.Left && X < Into.Right && Y >= Into.Top && Y < Into.Bottom) {
          const int32_t SX = NearestSource(X - Into.Left, Into.Width(), W);
          const int32_t SY = NearestSource(Y - Into.Top, Into.Height(), H);
          Expected = Conversion.Table[Pixels[size_t(SY) * W + size_t(SX)]];
        }
        ASSERT_EQ(Out[size_t(Y) * OW + size_t(X)], Expected) << X << "," << Y;
      }
  }
}

// A part of the frame comes out exactly as the whole frame's conversion shows it there, and nothing
// else of the output is touched: at the frame's own size, magnified, shrunk, and at the edges.
TEST(FrameConvert, APartComesOutAsTheWholeFrameShowsItThereAndTouchesNothingElse) {
  const TScaledCase C;
  const int32_t W = C.W, H = C.H, OW = C.OW, OH = C.OH;
  const TFrameView& Frame = C.Frame;
  const TPixelConversion& Conversion = C.Conversion;
  for (const TRect Into : C.Intos())
    for (const TRect Part : {Rect(3, 2, 9, 7), Rect(0, 0, W, H), Rect(W - 5, H - 3, W, H), Rect(0, 10, 1, 11)}) {
      std::vector<uint32_t> Whole(size_t(OW) * OH, 0x12345678), Out(size_t(OW) * OH, 0x12345678);
      ConvertFrame(Frame, Conversion, reinterpret_cast<uint8_t*>(Whole.data()), OW * 4, Into);
      const TRect Written = ConvertFramePart(Frame, Conversion, reinterpret_cast<uint8_t*>(Out.data()), OW * 4, Into, Part);
      int32_t Shown = 0;
      for (int32_t Y = 0; Y < OH; ++Y)
        for (int32_t X = 0; X < OW; ++X) {
          bool ShowsPart = false;
          if (X >= Into.Left && X < Into.Right && Y >= Into.Top && Y < Into.Bottom) {
            const int32_t SX = NearestSource(X - Into.Left, Into.Width(), W);
            const int32_t SY = NearestSource(Y - Into.Top, Into.Height(), H);
            ShowsPart = SX >= Part.Left && SX < Part.Right && SY >= Part.Top && SY < Part.Bottom;
          }
          Shown += ShowsPart;
          const bool InWritten = X >= Written.Left && X < Written.Right && Y >= Written.Top && Y < Written.Bottom;
          ASSERT_EQ(InWritten, ShowsPart) << X << "," << Y;
          ASSERT_EQ(Out[size_t(Y) * OW + size_t(X)], ShowsPart ? Whole[size_t(Y) * OW + size_t(X)] : 0x12345678u)
              << X << "," << Y;
        }
      EXPECT_EQ(Shown == 0, Written.IsEmpty());
    }
}

}  // namespace

// The changed span of a row covers every differing pixel in whole blocks of 32, the row's end
// included, and there is none for equal rows.
TEST(FrameConvert, AChangedSpanCoversEveryDifferenceInWholeBlocks) {
  struct TSpanCase {
    int32_t Count;
    std::vector<int32_t> Changed;
    int32_t From, To;  // To 0: no span
  };
  const TSpanCase Cases[] = {
      {800, {}, 0, 0},          {800, {0}, 0, 32},         {800, {799}, 768, 800}, {800, {31, 32}, 0, 64},
      {800, {100, 700}, 96, 704}, {50, {49}, 32, 50},      {50, {0, 49}, 0, 50},   {20, {7}, 0, 20},
  };
  for (const TSpanCase& C : Cases) {
    std::vector<uint16_t> Before(size_t(C.Count), 0x1234), Now = Before;
    for (const int32_t X : C.Changed) Now[size_t(X)] ^= 1;
    int32_t From = -1, To = -1;
    const bool Some = ChangedSpan(Now.data(), Before.data(), C.Count, From, To);
    EXPECT_EQ(Some, C.To != 0) << C.Count;
    if (Some) {
      EXPECT_EQ(From, C.From) << C.Count;
      EXPECT_EQ(To, C.To) << C.Count;
    }
  }
}
