/*
 * Runs the two subtracting draw routines on surfaces a few pixels wide and compares the 16-bit
 * results with values worked out per channel. Pixel and Fill build the known backgrounds. The
 * cases cover clamping, clipping, the colour key, scaling by alpha, and surfaces that are locked
 * or null.
 */
#include "base/DXEffects.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

namespace {

using ::testing::HasSubstr;

// Takes channels already in the format's own units: green has 6 bits in 565 and 5 in 555. Nothing
// is masked, so a value too large would spill into the next channel.
uint16_t Pixel(TPixelFormat F, int R, int G, int B) {
  return F == TPixelFormat::pf555 ? uint16_t((R << 10) | (G << 5) | B) : uint16_t((R << 11) | (G << 5) | B);
}

void Fill(TDDSurface& S, uint16_t V) {
  for (int32_t Y = 0; Y < S.Height(); ++Y)
    for (int32_t X = 0; X < S.Width(); ++X) S.Row(Y)[X] = V;
}

TEST(DXEffects, FillRectSubClampsAndClips) {
  // $20 is 32 of 255 per channel: 4 units in a 5-bit channel, 8 in a 6-bit one. Red goes from 10
  // to 6 and blue stops at 0; green 5 stops at 0 in 565 but leaves 1 in 555.
  struct TCase {
    TPixelFormat Format;
    uint16_t After;  // (10, 5, 2) less $202020 in the format's channel units
  } Cases[] = {{TPixelFormat::pf565, Pixel(TPixelFormat::pf565, 6, 0, 0)},
               {TPixelFormat::pf555, Pixel(TPixelFormat::pf555, 6, 1, 0)}};
  for (const TCase& C : Cases) {
    TDDSurface S(5, 4, C.Format);
    const uint16_t Before = Pixel(C.Format, 10, 5, 2);
    Fill(S, Before);
    FillRectSub(&S, Rect(-10, -10, 3, 2), 0x202020);
    for (int32_t Y = 0; Y < 4; ++Y)
      for (int32_t X = 0; X < 5; ++X) EXPECT_EQ(S.Row(Y)[X], (X < 3 && Y < 2) ? C.After : Before) << X << "," << Y;
    EXPECT_FALSE(S.Locked());
  }
}

TEST(DXEffects, DrawSubStretchesSkipsTheKeyAndScales) {
  const TPixelFormat F = TPixelFormat::pf565;
  TDDSurface Blob(2, 2, F);
  const uint16_t Key = 0xF81F;
  Blob.Row(0)[0] = Pixel(F, 8, 16, 8);
  Blob.Row(0)[1] = Key;
  Blob.Row(1)[0] = Pixel(F, 31, 63, 31);
  Blob.Row(1)[1] = Pixel(F, 2, 2, 2);
  const TDDColorKey K{Key, Key};
  Blob.SetColorKey(DDCKEY_SRCBLT, &K);
  // 255 subtracts the source as it is, 128 about half of it: 31 becomes 31 * 128 >> 8 = 15, so the
  // red that was clamped at 0 now ends at 5.
  for (int32_t Alpha : {255, 128}) {
    TDDSurface Back(6, 6, F);
    Fill(Back, Pixel(F, 20, 40, 20));
    DrawSub(&Back, Rect(1, 1, 5, 5), Rect(0, 0, 2, 2), &Blob, true, Alpha);
    auto Want = [&](int R, int G, int B) {
      if (Alpha < 255) R = R * Alpha >> 8, G = G * Alpha >> 8, B = B * Alpha >> 8;
      return Pixel(F, std::max(20 - R, 0), std::max(40 - G, 0), std::max(20 - B, 0));
    };
    EXPECT_EQ(Back.Row(0)[0], Pixel(F, 20, 40, 20));      // outside DestRect
    EXPECT_EQ(Back.Row(1)[1], Want(8, 16, 8));            // each source pixel covers 2 x 2
    EXPECT_EQ(Back.Row(2)[2], Want(8, 16, 8));
    EXPECT_EQ(Back.Row(1)[3], Pixel(F, 20, 40, 20));      // the key: skipped
    EXPECT_EQ(Back.Row(4)[1], Want(31, 63, 31));          // clamped at 0 when not scaled
    EXPECT_EQ(Back.Row(4)[4], Want(2, 2, 2));
    EXPECT_FALSE(Back.Locked());
    EXPECT_FALSE(Blob.Locked());
  }
  TDDSurface Edge(4, 4, F);
  Fill(Edge, Pixel(F, 20, 40, 20));
  // The target is 74 by 40, so a source pixel covers 37 by 20 and (0, 0) falls where the last one
  // begins. Its (2, 2, 2) turns (20, 40, 20) into (18, 38, 18).
  DrawSub(&Edge, Rect(-37, -20, 37, 20), Rect(0, 0, 2, 2), &Blob, false, 255);  // a blob over the corner
  for (int32_t Y = 0; Y < 4; ++Y)  // only the blob's lower-right quarter is on the surface
    for (int32_t X = 0; X < 4; ++X) EXPECT_EQ(Edge.Row(Y)[X], Pixel(F, 18, 38, 18));
}

TEST(DXEffects, NothingDrawnOrLoggedWhenItCannot) {
  TTempLog L;
  TDDSurface A(4, 4, TPixelFormat::pf565), B(4, 4, TPixelFormat::pf565);
  Fill(A, 0xFFFF);
  Fill(B, 0xFFFF);
  TDDSurfaceDesc D;
  // The test holds A's lock itself, so both calls have to give up. White less white would show as
  // 0 at (2, 2).
  ASSERT_EQ(A.Lock(nullptr, D), DD_OK);
  DrawSub(&A, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), &B, false, 255);
  FillRectSub(&A, Rect(0, 0, 4, 4), clWhite);
  A.Unlock();
  EXPECT_EQ(A.Row(2)[2], 0xFFFF);
  DrawSub(&A, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), nullptr, false, 255);
  FillRectSub(nullptr, Rect(0, 0, 4, 4), clWhite);
  const std::string Text = L.Text();
  EXPECT_THAT(Text, HasSubstr(": Error DXEffect.DrawSub Invalid surface (nil)\r\n"));
  EXPECT_THAT(Text, HasSubstr(": Error DXEffect.FillRectSub Invalid surface (nil)\r\n"));
}

}  // namespace
