/*
 * Checks the mask, strip, angle and clipping helpers on tiny bitmaps and literal ranges whose
 * results can be worked out by hand. The cases share no state; those that expect a log line catch
 * it with a TTempLog of their own.
 */
#include "base/AniDec30.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "platform/Graphics.h"
#include "tests/support/LogCapture.h"

namespace {

using ::testing::HasSubstr;

TEST(AniDec30, CreateMaskGivesAPairThatDrawsTransparently) {
  TBitmap Art(4, 2);
  const TColor Colours[8] = {clFuchsia, clRed, clWhite, clFuchsia, RGB(1, 2, 3), clFuchsia, clBlack, clBlue};
  for (int I = 0; I < 8; ++I) Art.SetPixel(I % 4, I / 4, Colours[I]);
  auto Image = std::make_unique<TBitmap>(1, 1);
  auto Mask = std::make_unique<TBitmap>(1, 1);
  CreateMask(Image, Mask, &Art, clFuchsia);
  ASSERT_TRUE(Image && Mask);
  EXPECT_TRUE(Mask->Monochrome());
  for (int I = 0; I < 8; ++I) {
    const bool Clear = Colours[I] == clFuchsia;
    EXPECT_EQ(Mask->Pixel(I % 4, I / 4), Clear ? clWhite : clBlack) << I;
    EXPECT_EQ(Image->Pixel(I % 4, I / 4), Clear ? clBlack : Colours[I]) << I;
  }
  TBitmap Back(4, 2);
  Back.Canvas()->Brush.Color = clYellow;
  Back.Canvas()->FillRect(Rect(0, 0, 4, 2));
  // The mask goes first: And keeps the yellow under white and clears it to 0 under black. Or then
  // adds the image, whose clear pixels are black and change nothing. Without the And, blue over
  // yellow would come out white.
  Back.Canvas()->CopyMode = cmSrcAnd;
  Back.Canvas()->CopyRect(Rect(0, 0, 4, 2), *Mask->Canvas(), Rect(0, 0, 4, 2));
  Back.Canvas()->CopyMode = cmSrcPaint;
  Back.Canvas()->CopyRect(Rect(0, 0, 4, 2), *Image->Canvas(), Rect(0, 0, 4, 2));
  for (int I = 0; I < 8; ++I) EXPECT_EQ(Back.Pixel(I % 4, I / 4), Colours[I] == clFuchsia ? clYellow : Colours[I]) << I;
}

// Image comes in holding a bitmap and still ends null: a failed call leaves no old picture behind.
TEST(AniDec30, CreateMaskWithoutABitmap) {
  TTempLog L;
  auto Image = std::make_unique<TBitmap>(1, 1);
  std::unique_ptr<TBitmap> Mask;
  CreateMask(Image, Mask, nullptr, clFuchsia);
  EXPECT_FALSE(Image);
  EXPECT_FALSE(Mask);
  EXPECT_THAT(L.Text(), HasSubstr(": *** Error: AniDec30.CreateMask Invalid bitmap (nil)\r\n"));
}

// A strip's height is the row of its lowest black pixel plus one, and 0 when it has none. 40
// pixels in strips of 16 give three strips, the last one only 8 wide.
TEST(AniDec30, StripHeights) {
  TBitmap Mask(44, 6);  // white: transparent
  Mask.SetMonochrome(true);
  Mask.SetPixel(3, 3, clBlack);   // strip 0: row 4
  Mask.SetPixel(15, 1, clBlack);
  Mask.SetPixel(16, 0, clBlack);  // strip 1 starts at 16: row 1
  Mask.SetPixel(39, 1, clBlack);  // strip 2 is pixels 32 to 39: row 2
  Mask.SetPixel(41, 5, clBlack);  // beyond the 40 pixels asked for
  std::vector<uint16_t> H;
  GetStripHeights(H, &Mask, 40, 6, 16);
  EXPECT_EQ(H, (std::vector<uint16_t>{4, 1, 2}));
  // 44 pixels in strips of 3 make 15. Strip 1 is pixels 3 to 5 and finds row 3, so 4; strip 5 is
  // pixels 15 to 17, where row 1 beats row 0, so 2.
  GetStripHeights(H, &Mask, 44, 6, 3);  // narrow strips that straddle bytes
  ASSERT_EQ(H.size(), 15u);
  EXPECT_EQ(H[1], 4);
  EXPECT_EQ(H[5], 2);
  EXPECT_EQ(H[13], 6);  // pixels 39 to 41: the lowest is (41, 5)
  EXPECT_EQ(H[2], 0);
  EXPECT_EQ(H[14], 0);  // pixels 42 and 43 only
  GetStripHeights(H, &Mask, 40, 6, 0);
  EXPECT_TRUE(H.empty());
  GetStripHeights(H, nullptr, 40, 6, 16);
  EXPECT_EQ(H, (std::vector<uint16_t>{0, 0, 0}));
}

// Angles lie in [0, 2 Pi), and the zero vector counts as pointing along positive Y. The last case
// is a tiny negative angle: adding 2 Pi to it rounds to 2 Pi itself in a float, so 0 is wanted.
TEST(AniDec30, VectorAngle) {
  constexpr float Pi = std::numbers::pi_v<float>;
  struct {
    float X, Y, Want;
  } Cases[] = {{0, -1, 3 * Pi / 2}, {-1, 0, Pi},         {1, -1, 7 * Pi / 4}, {1, 0, 0},
               {0, 0, Pi / 2},      {0, 5, Pi / 2},      {1, 1, Pi / 4},      {-1, 1, 3 * Pi / 4},
               {-1, -1, 5 * Pi / 4}, {1, -1e-9f, 0}};
  for (const auto& C : Cases) {
    const float A = VectorAngle(C.X, C.Y);
    EXPECT_FLOAT_EQ(A, C.Want) << C.X << "," << C.Y;
    EXPECT_GE(A, 0.0f);
    EXPECT_LT(A, 2 * Pi);
  }
}

// What is cut from one end of the destination is cut from the same end of the source: -10 to 50
// loses 10 at the start, so the source starts at 10.
TEST(AniDec30, ClipRanges) {
  struct {
    int32_t DS, DE, SS, SE, WDS, WDE, WSS, WSE;
  } Cases[] = {{-10, 50, 0, 60, 0, 50, 10, 60},
               {90, 120, 0, 30, 90, 100, 0, 10},
               {-5, 105, 0, 110, 0, 100, 5, 105},
               {10, 20, 3, 13, 10, 20, 3, 13}};
  for (const auto& C : Cases) {
    int32_t DS = C.DS, DE = C.DE, SS = C.SS, SE = C.SE;
    ClipRange(0, 100, DS, DE, SS, SE);
    EXPECT_EQ((std::vector<int32_t>{DS, DE, SS, SE}), (std::vector<int32_t>{C.WDS, C.WDE, C.WSS, C.WSE}));
  }
  // Here the destination's end follows from the source's length. At 80 a length of 50 would reach
  // 130, 30 too far, so the source ends at 20.
  int32_t DS = -10, SS = 0, SE = 50;
  ClipRangeBySource(0, 100, DS, SS, SE);
  EXPECT_EQ((std::vector<int32_t>{DS, SS, SE}), (std::vector<int32_t>{0, 10, 50}));
  DS = 80, SS = 0, SE = 50;
  ClipRangeBySource(0, 100, DS, SS, SE);
  EXPECT_EQ((std::vector<int32_t>{DS, SS, SE}), (std::vector<int32_t>{80, 0, 20}));
}

}  // namespace
