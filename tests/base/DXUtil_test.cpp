/*
 * Checks the surface helpers in both 16-bit formats: matching a colour, turning a bitmap into a
 * keyed surface, making surfaces filled with their key, clipping blits and setting the gamma ramp.
 * Tests that need a display object make a headless one through HeadlessDisplay. Failures are told
 * by a null surface, a zero or an error code, and a null argument mostly by a log line as well.
 */
#include "base/DXUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/Graphics.h"
#include "tests/support/LogCapture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The variable is set before the object is made, so no real display is needed. The caller owns the
// result.
std::unique_ptr<TDirectDraw> HeadlessDisplay(TPixelFormat Format) {
  ::setenv("ZARN_DISPLAY", "headless", 1);
  return std::make_unique<TDirectDraw>(Format);
}

struct TMatchCase {
  TPixelFormat Format;
  TColor Color;
  uint32_t Expected;
};

TEST(DXUtil, ColorMatchInBothFormatsLeavesThePixel) {
  // The expected values are the channels cut to the format's bits. RGB(255, 209, 87) in 565 is 31,
  // 209 >> 2 = 52 and 87 >> 3 = 10, packed as 0xFE8A.
  const TMatchCase Cases[] = {{TPixelFormat::pf565, clWhite, 0xFFFF},  {TPixelFormat::pf555, clWhite, 0x7FFF},
                              {TPixelFormat::pf565, clFuchsia, 0xF81F}, {TPixelFormat::pf555, clFuchsia, 0x7C1F},
                              {TPixelFormat::pf565, clBlack, 0x0000},   {TPixelFormat::pf565, RGB(255, 209, 87), 0xFE8A},
                              {TPixelFormat::pf555, clAqua, 0x03FF}};
  for (const TMatchCase& C : Cases) {
    for (int32_t Side : {1, 16}) {  // a one-pixel surface has no 32-bit word to read
      TDDSurface S(Side, Side, C.Format);
      // A marker: whatever the match does to the first pixel, the old value has to be back
      // afterwards.
      S.Row(0)[0] = 0x1234;
      EXPECT_EQ(DDColorMatch(&S, C.Color), C.Expected) << std::hex << C.Color;
      EXPECT_EQ(S.Row(0)[0], 0x1234);
    }
  }
}

TEST(DXUtil, ColorMatchFailures) {
  TTempLog L;
  TDDSurface S(4, 4, TPixelFormat::pf565);
  TDDSurfaceDesc D;
  ASSERT_EQ(S.Lock(nullptr, D), DD_OK);
  // A surface that is already locked gives 0 without being drawn on; 0 is also what black matches
  // to, so the result alone does not tell the two apart.
  EXPECT_EQ(DDColorMatch(&S, clWhite), 0u);  // cannot be locked
  S.Unlock();
  EXPECT_EQ(DDColorMatch(nullptr, clWhite), 0u);
  EXPECT_THAT(L.Text(), HasSubstr(": DXUtil.DDColorMatchInvalid surface (nil)\r\n"));
}

TEST(DXUtil, GetImageCopiesTheBitmapAndKeysIt) {
  for (TPixelFormat Format : {TPixelFormat::pf565, TPixelFormat::pf555}) {
    auto DD = HeadlessDisplay(Format);
    TBitmap Art(5, 3);
    Art.Canvas()->Brush.Color = clFuchsia;
    Art.Canvas()->FillRect(Rect(0, 0, 5, 3));
    Art.SetPixel(1, 1, RGB(200, 100, 50));
    Art.SetPixel(3, 2, RGB(9, 250, 130));
    // S comes in with a 1 by 1 surface, which the call has to replace by one of the bitmap's size.
    std::unique_ptr<TDDSurface> S = std::make_unique<TDDSurface>(1, 1, Format);
    DDGetImage(DD.get(), &Art, clFuchsia, true, S);  // video memory asked: a surface all the same
    ASSERT_TRUE(S);
    ASSERT_EQ(S->Width(), 5);
    ASSERT_EQ(S->Height(), 3);
    for (int32_t Y = 0; Y < 3; ++Y)
      for (int32_t X = 0; X < 5; ++X) EXPECT_EQ(S->Row(Y)[X], ColorTo16(Art.Pixel(X, Y), Format));
    TDDColorKey Key;
    ASSERT_EQ(S->GetColorKey(DDCKEY_SRCBLT, Key), DD_OK);
    EXPECT_EQ(Key.Low, ColorTo16(clFuchsia, Format));
    // Low and High are equal, so the key is a single colour and not a range.
    EXPECT_EQ(Key.High, Key.Low);

    // The key really is transparent in a keyed blit.
    TDDSurface Back(5, 3, Format);
    TRect All = Rect(0, 0, 5, 3);
    // Back is still all 0 here. The fuchsia at (0, 0) is skipped and leaves that 0, while the
    // picture's pixel at (1, 1) arrives.
    ASSERT_EQ(Back.BltFast(0, 0, S.get(), &All, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(Back.Row(0)[0], 0);
    EXPECT_EQ(Back.Row(1)[1], ColorTo16(RGB(200, 100, 50), Format));
  }
}

TEST(DXUtil, GetImageWithoutAPicture) {
  TTempLog L;
  auto DD = HeadlessDisplay(TPixelFormat::pf565);
  std::unique_ptr<TDDSurface> S;
  // A bitmap without a size is a quiet failure; a null one is logged. Both leave the surface null.
  TBitmap Empty;
  DDGetImage(DD.get(), &Empty, clBlack, false, S);
  EXPECT_FALSE(S);
  EXPECT_THAT(L.Text(), Not(HasSubstr("DXUtil.DDGetImage")));  // no surface, no log line
  DDGetImage(DD.get(), nullptr, clBlack, false, S);
  EXPECT_FALSE(S);
  EXPECT_THAT(L.Text(), HasSubstr(": DXUtil.DDGetImageInvalid bitmap (nil)\r\n"));
}

TEST(DXUtil, KeyFilledSurfaces) {
  TTempLog L;
  auto DD = HeadlessDisplay(TPixelFormat::pf565);
  std::unique_ptr<TDDSurface> S1, S2;
  uint32_t KeyValue = 0;
  DDGetSurface1(DD.get(), 32, 32, clFuchsia, true, S1);
  DDGetSurface2(DD.get(), 12, 7, clAqua, false, KeyValue, S2);
  ASSERT_TRUE(S1 && S2);
  // Aqua in 565 is full green and full blue: 63 << 5 is 0x07E0, plus 31 makes 0x07FF.
  EXPECT_EQ(KeyValue, 0x07FFu);
  for (auto* S : {S1.get(), S2.get()}) {
    TDDColorKey K;
    ASSERT_EQ(S->GetColorKey(DDCKEY_SRCBLT, K), DD_OK);
    for (int32_t Y = 0; Y < S->Height(); ++Y)
      for (int32_t X = 0; X < S->Width(); ++X) ASSERT_EQ(S->Row(Y)[X], K.Low);
  }
  EXPECT_EQ(S1->ColorKeyValue(), 0xF81F);
  int32_t W = 0, H = 0;
  GetSurfaceDims(W, H, S2.get());
  EXPECT_EQ(W, 12);
  EXPECT_EQ(H, 7);
  // S1 still holds the 32 by 32 surface. A width of 0 has to empty it, so the caller does not go
  // on with the old one.
  DDGetSurface1(DD.get(), 0, 10, clFuchsia, false, S1);
  EXPECT_FALSE(S1);
  GetSurfaceDims(W, H, nullptr);
  DDGetSurface2(nullptr, 4, 4, clBlack, false, KeyValue, S2);
  EXPECT_FALSE(S2);
  const std::string Text = L.Text();
  EXPECT_THAT(Text, HasSubstr(": DXUtil.GetSurfaceDimsInvalid surface (nil)\r\n"));
  EXPECT_THAT(Text, HasSubstr(": DXUtil.DDGetSurface2Invalid display object (nil)\r\n"));
}

// Both rectangles are clipped in place. The result says whether anything is left to draw, and the
// rectangles are changed even when nothing is.
struct TClipCase {
  TRect Dest, Src, DestClip, SrcClip;
  TRect WantDest, WantSrc;
  bool Want;
};

TEST(DXUtil, ClipBlitRects) {
  const TRect Screen = Rect(0, 0, 800, 600);
  // Each cut moves both rectangles. In the second case the right edge comes in from 1000 to 800,
  // so the source's goes from 100 to -100: inverted, hence false. In the third the source starts 5
  // left of its clip and 8 above it, which moves the target's corner to (105, 108).
  const TClipCase Cases[] = {
      {Rect(-10, 0, 90, 50), Rect(0, 0, 100, 50), Screen, Rect(0, 0, 100, 50), Rect(0, 0, 90, 50), Rect(10, 0, 100, 50), true},
      {Rect(900, 0, 1000, 50), Rect(0, 0, 100, 50), Screen, Rect(0, 0, 100, 50), Rect(900, 0, 800, 50), Rect(0, 0, -100, 50), false},
      {Rect(100, 100, 150, 150), Rect(-5, -8, 45, 42), Screen, Rect(0, 0, 40, 40), Rect(105, 108, 145, 148), Rect(0, 0, 40, 40), true},
      {Rect(780, 590, 830, 640), Rect(0, 0, 50, 50), Screen, Rect(0, 0, 50, 50), Rect(780, 590, 800, 600), Rect(0, 0, 20, 10), true},
      {Rect(10, 10, 20, 20), Rect(0, 0, 10, 10), Screen, Rect(0, 0, 10, 10), Rect(10, 10, 20, 20), Rect(0, 0, 10, 10), true},
  };
  for (const TClipCase& C : Cases) {
    TRect D = C.Dest, S = C.Src;
    EXPECT_EQ(ClipBlitRects(D, S, C.DestClip, C.SrcClip), C.Want);
    EXPECT_EQ(D, C.WantDest);
    EXPECT_EQ(S, C.WantSrc);
  }
}

TEST(DXUtil, GammaRamps) {
  // The step is the rise per entry: 255 gives the straight ramp, 255 * 255 = 65025 at the top. At
  // 1000 the top would be 255000, so it is held at 65535, the most a 16-bit entry takes.
  const TDDGammaRamp Straight = GammaRampForStep(255);
  for (size_t I = 0; I < 256; ++I) {
    EXPECT_EQ(Straight.Red[I], 255 * I);
    EXPECT_EQ(Straight.Green[I], Straight.Red[I]);
    EXPECT_EQ(Straight.Blue[I], Straight.Red[I]);
  }
  const TDDGammaRamp Bright = GammaRampForStep(256);
  EXPECT_EQ(Bright.Red[10], 2560);
  EXPECT_LT(Bright.Red[255], 65535);  // the taper flattens the bright end
  EXPECT_GT(Bright.Red[255], Straight.Red[255] - 20000);
  for (size_t I = 1; I < 256; ++I) EXPECT_GE(Bright.Red[I], Bright.Red[I - 1]);
  EXPECT_EQ(GammaRampForStep(1000).Red[255], 65535);  // capped

  auto DD = HeadlessDisplay(TPixelFormat::pf565);
  EXPECT_EQ(SetGammaLevel(DD.get(), 300), DD_OK);
  TDDGammaRamp Now;
  ASSERT_EQ(DD->GetGammaRamp(Now), DD_OK);
  EXPECT_EQ(Now.Green, GammaRampForStep(300).Green);
  for (int32_t Dim : {10, 63, 511}) {  // the options' whole range goes in as it is
    EXPECT_EQ(SetGammaLevel(DD.get(), Dim), DD_OK);
    ASSERT_EQ(DD->GetGammaRamp(Now), DD_OK);
    EXPECT_EQ(Now.Red, GammaRampForStep(Dim).Red) << Dim;
  }
  for (int32_t Bad : {0, -50}) {  // a black or inverted picture is never set
    EXPECT_EQ(SetGammaLevel(DD.get(), Bad), DDERR_INVALIDPARAMS);
    ASSERT_EQ(DD->GetGammaRamp(Now), DD_OK);
    // 511 was the last level the loop above set, so its ramp has to survive both refused calls.
    EXPECT_EQ(Now.Red, GammaRampForStep(511).Red);
  }
  EXPECT_EQ(SetGammaLevel(nullptr, 255), DDERR_INVALIDPARAMS);
}

}  // namespace
