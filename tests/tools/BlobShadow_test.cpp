// The blob shadow under figures, drawn with the demo's own blob picture (keyed black, as the main
// window loads it) over a varied ground, pixel for pixel against the subtraction worked one pixel
// at a time: at full, half and other strengths, in both pixel formats, cut by every edge of the surface,
// stretched and shrunk, and from a source of the other format.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/DXEffects.h"
#include "base/DXUtil.h"
#include "platform/Display.h"
#include "platform/Graphics.h"
#include "platform/Classes.h"
#include "platform/display/HeadlessBackend.h"
#include "tools/writers/DemoForm.h"

namespace {

// The subtraction as the blob shadow is defined: each destination pixel of DestRect shows the
// source pixel at the same fraction of SrcRect; keyed pixels and those off either surface are
// left; the others darken the ground channel by channel (scaled by Alpha / 256 below 255).
void ReferenceSub(TDDSurface& Dest, const TRect& DestRect, const TRect& SrcRect, const TDDSurface& Src, bool Keyed,
                  int32_t Alpha) {
  const TPixelFormat DF = Dest.Format(), SF = Src.Format();
  const int64_t DW = DestRect.Width(), DH = DestRect.Height(), SW = SrcRect.Width(), SH = SrcRect.Height();
  for (int32_t Y = std::max(DestRect.Top, 0); Y < std::min(DestRect.Bottom, Dest.Height()); ++Y) {
    const int32_t SY = int32_t(SrcRect.Top + (Y - DestRect.Top) * SH / DH);
    if (SY < 0 || SY >= Src.Height() || SY < SrcRect.Top || SY >= SrcRect.Bottom) continue;
    for (int32_t X = std::max(DestRect.Left, 0); X < std::min(DestRect.Right, Dest.Width()); ++X) {
      const int32_t SX = int32_t(SrcRect.Left + (X - DestRect.Left) * SW / DW);
      if (SX < 0 || SX >= Src.Width() || SX < SrcRect.Left || SX >= SrcRect.Right) continue;
      uint16_t P = Src.Row(SY)[SX];
      if (Keyed && P == Src.ColorKeyValue()) continue;
      if (SF != DF) P = ColorTo16(ColorFrom16(P, SF), DF);
      // Channel by channel in the format's own units.
      const bool Is555 = DF == TPixelFormat::pf555;
      int32_t R = Is555 ? (P >> 10) & 31 : P >> 11, Gr = (P >> 5) & (Is555 ? 31 : 63), B = P & 31;
      if (Alpha < 255) R = R * Alpha >> 8, Gr = Gr * Alpha >> 8, B = B * Alpha >> 8;
      const uint16_t Q = Dest.Row(Y)[X];
      const int32_t QR = Is555 ? (Q >> 10) & 31 : Q >> 11, QG = (Q >> 5) & (Is555 ? 31 : 63), QB = Q & 31;
      Dest.Row(Y)[X] = uint16_t((std::max(QR - R, 0) << (Is555 ? 10 : 11)) | (std::max(QG - Gr, 0) << 5) |
                                std::max(QB - B, 0));
    }
  }
}

// A ground of every shade: bright, dark and black areas, so that each channel both stops at 0 and
// does not.
void PaintGround(TDDSurface& S) {
  for (int32_t Y = 0; Y < S.Height(); ++Y)
    for (int32_t X = 0; X < S.Width(); ++X) S.Row(Y)[X] = uint16_t((X * 2654435761u + Y * 40503u) >> 7);
}

std::unique_ptr<TDDSurface> DemoBlob(TDirectDraw& DD) {
  const std::unique_ptr<TBitmap> Picture = MakeFormPicture("Image3");
  std::unique_ptr<TDDSurface> Blob;
  DDGetImage(&DD, Picture.get(), clBlack, true, Blob);
  return Blob;
}

TEST(BlobShadow, TheDemoBlobDarkensTheGroundAsThePixelByPixelSubtraction) {
  for (TPixelFormat F : {TPixelFormat::pf565, TPixelFormat::pf555}) {
    TDirectDraw DD(F, std::make_unique<THeadlessBackend>());
    const std::unique_ptr<TDDSurface> Blob = DemoBlob(DD);
    ASSERT_TRUE(Blob);
    ASSERT_EQ(Blob->Width(), 74);
    ASSERT_EQ(Blob->Height(), 40);
    const int32_t W = Blob->Width(), H = Blob->Height();
    struct TCase {
      TRect Dest, Src;
    } Cases[] = {
        {Rect(50, 30, 50 + W, 30 + H), Rect(0, 0, W, H)},            // under a figure, at its own size
        {Rect(-37, -20, 37, 20), Rect(0, 0, W, H)},                  // the top-left corner
        {Rect(180, 90, 180 + W, 90 + H), Rect(0, 0, W, H)},           // the bottom-right corner
        {Rect(3, 60, 3 + W + 3, 60 + H), Rect(0, 0, W, H)},          // a little wider
        {Rect(40, 10, 40 + W / 2 + 1, 10 + H * 2), Rect(0, 0, W, H)},  // narrower and taller
        {Rect(100, 20, 160, 50), Rect(10, 5, W - 3, H - 7)},         // a part of the blob
        {Rect(20, 20, 20 + W, 20 + H), Rect(-5, -4, W - 5, H - 4)},  // a source rectangle off the blob
        {Rect(150, 70, 160, 110), Rect(30, 0, 40, H)},               // a strip narrower than a register
        {Rect(5, 5, 15, 45), Rect(0, 0, W, H)},                      // the whole blob squeezed into it
    };
    for (const TCase& C : Cases)
      for (int32_t Alpha : {255, 128, 64, 200, 0})
        for (bool Keyed : {true, false}) {
          TDDSurface Drawn(200, 120, F), Want(200, 120, F);
          PaintGround(Drawn);
          PaintGround(Want);
          DrawSub(&Drawn, C.Dest, C.Src, Blob.get(), Keyed, Alpha);
          ReferenceSub(Want, C.Dest, C.Src, *Blob, Keyed, Alpha);
          int32_t Differ = 0;
          for (int32_t Y = 0; Y < 120; ++Y)
            for (int32_t X = 0; X < 200; ++X) Differ += Drawn.Row(Y)[X] != Want.Row(Y)[X];
          EXPECT_EQ(Differ, 0) << "format " << int(F) << " dest " << C.Dest.Left << "," << C.Dest.Top << " alpha "
                               << Alpha << " keyed " << Keyed;
        }
  }
}

TEST(BlobShadow, ASourceOfTheOtherFormatIsConvertedAndKeyedByItsOwnPixels) {
  TDirectDraw DD565(TPixelFormat::pf565, std::make_unique<THeadlessBackend>());
  TDirectDraw DD555(TPixelFormat::pf555, std::make_unique<THeadlessBackend>());
  const std::unique_ptr<TDDSurface> Blob = DemoBlob(DD555);
  ASSERT_TRUE(Blob);
  for (int32_t Alpha : {255, 100}) {
    TDDSurface Drawn(120, 60, TPixelFormat::pf565), Want(120, 60, TPixelFormat::pf565);
    PaintGround(Drawn);
    PaintGround(Want);
    DrawSub(&Drawn, Rect(10, 10, 84, 50), Rect(0, 0, 74, 40), Blob.get(), true, Alpha);
    ReferenceSub(Want, Rect(10, 10, 84, 50), Rect(0, 0, 74, 40), *Blob, true, Alpha);
    TDDSurface Ground(120, 60, TPixelFormat::pf565);
    PaintGround(Ground);
    int32_t Differ = 0, Darkened = 0;
    for (int32_t Y = 0; Y < 60; ++Y)
      for (int32_t X = 0; X < 120; ++X) Differ += Drawn.Row(Y)[X] != Want.Row(Y)[X];
    for (int32_t X = 0; X < 120; ++X) Darkened += Ground.Row(30)[X] != Drawn.Row(30)[X];
    EXPECT_EQ(Differ, 0) << Alpha;
    EXPECT_GT(Darkened, 30) << "the blob's middle row darkens the ground";
  }
}

}  // namespace
