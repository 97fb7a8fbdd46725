// The software display: colour conversion, surfaces, locks, keys, blits, fills, the flip and the
// gamma ramp as the headless backend sees the presented frames.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Display.h"
#include "platform/Graphics.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/HeadlessBackend.h"

namespace {

constexpr TPixelFormat pf565 = TPixelFormat::pf565, pf555 = TPixelFormat::pf555;

// Fills a surface with a pattern whose every pixel is distinct (within 16 bits).
void Pattern(TDDSurface& S, uint16_t Base = 0) {
  // Counts up from Base + 1 along the rows: a 2 by 2 surface with Base 0 holds 1 2 / 3 4, which
  // leaves 0 free for pixels nothing was drawn on.
  for (int32_t Y = 0; Y < S.Height(); ++Y)
    for (int32_t X = 0; X < S.Width(); ++X) S.Row(Y)[X] = uint16_t(Base + Y * S.Width() + X + 1);
}

// Gathers the visible pixels row by row and leaves out the padding at the row ends, so surfaces
// can be compared by what they show.
std::vector<uint16_t> Pixels(const TDDSurface& S) {
  std::vector<uint16_t> P;
  for (int32_t Y = 0; Y < S.Height(); ++Y) P.insert(P.end(), S.Row(Y), S.Row(Y) + S.Width());
  return P;
}

// A null rectangle fills the whole surface. The result is handed back so that tests can check
// refused fills too.
HRESULT Fill(TDDSurface& S, const TRect* R, uint16_t Value) {
  TDDBltFx Fx;
  Fx.FillColor = Value;
  return S.Blt(R, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &Fx);
}

// Low and high are the same, so exactly one value is keyed. A failed ASSERT leaves only this
// helper; the calling test runs on.
void SetKey(TDDSurface& S, uint16_t Value) {
  TDDColorKey K{Value, Value};
  ASSERT_EQ(S.SetColorKey(DDCKEY_SRCBLT, &K), DD_OK);
}

// ---- colours ----------------------------------------------------------------------------------

TEST(ColorTo16, TruncatesEachChannelToItsTopBits) {
  struct TCase {
    TColor C;
    uint16_t P565, P555;
  };
  // RGB(8, 4, 8) is the smallest step: 5-6-5 keeps 8 >> 3 = 1, 4 >> 2 = 1 and 1, giving 0x0821,
  // while 5-5-5 cuts the green to 4 >> 3 = 0, giving 0x0401. One less in each channel is black in
  // both.
  const TCase Cases[] = {
      {clWhite, 0xFFFF, 0x7FFF},       {clBlack, 0x0000, 0x0000},
      {clFuchsia, 0xF81F, 0x7C1F},     {RGB(0, 255, 255), 0x07FF, 0x03FF},
      {RGB(255, 0, 0), 0xF800, 0x7C00}, {RGB(0, 255, 0), 0x07E0, 0x03E0},
      {RGB(0, 0, 255), 0x001F, 0x001F}, {RGB(8, 4, 8), 0x0821, 0x0401},
      {RGB(7, 3, 7), 0x0000, 0x0000},   {RGB(0x80, 0x80, 0x80), 0x8410, 0x4210},
      // Only the colour's low 24 bits count (red in the low byte).
      {0xFF000000 | RGB(255, 0, 0), 0xF800, 0x7C00},
  };
  for (const TCase& T : Cases) {
    EXPECT_EQ(ColorTo16(T.C, pf565), T.P565) << std::hex << T.C;
    EXPECT_EQ(ColorTo16(T.C, pf555), T.P555) << std::hex << T.C;
  }
}

TEST(ColorTo16, FromSixteenReplicatesBitsAndRoundTrips) {
  EXPECT_EQ(ColorFrom16(0xFFFF, pf565), clWhite);
  EXPECT_EQ(ColorFrom16(0x7FFF, pf555), clWhite);
  EXPECT_EQ(ColorFrom16(0xF81F, pf565), clFuchsia);
  EXPECT_EQ(ColorFrom16(0x0821, pf565), RGB(8, 4, 8));
  // The top bits are repeated below: red 16 becomes 16 << 3 | 16 >> 2 = 0x84, and the six bit
  // green 32 becomes 32 << 2 | 32 >> 4 = 0x82.
  EXPECT_EQ(ColorFrom16(0x8410, pf565), RGB(0x84, 0x82, 0x84));
  for (uint32_t P = 0; P < 65536; ++P) {
    ASSERT_EQ(ColorTo16(ColorFrom16(uint16_t(P), pf565), pf565), P);
    // 5-5-5 leaves the top bit unused, so values from 0x8000 up cannot come back unchanged.
    if (P < 0x8000) {
      ASSERT_EQ(ColorTo16(ColorFrom16(uint16_t(P), pf555), pf555), P);
    }
  }
}

TEST(DDErrorString, GivesNameAndSentence) {
  const HRESULT Codes[] = {DD_OK, DDERR_GENERIC, DDERR_INVALIDPARAMS, DDERR_INVALIDRECT, DDERR_OUTOFMEMORY,
                           DDERR_SURFACEBUSY, DDERR_NOTLOCKED, DDERR_NOCOLORKEY, DDERR_UNSUPPORTED,
                           DDERR_NOTFLIPPABLE, DDERR_SURFACELOST, DDERR_INVALIDMODE, DDERR_NOGAMMARAMP};
  for (HRESULT R : Codes) {
    const std::string Name = DDErrorName(R), Text = DDErrorString(R);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(Text.rfind(Name + ": ", 0), 0u) << Text;
    // After the ": " at least nine characters of explanation must follow.
    EXPECT_GT(Text.size(), Name.size() + 10) << Text;
  }
  EXPECT_EQ(DDErrorName(DDERR_INVALIDRECT), "DDERR_INVALIDRECT");
  // A code without a name is shown by its hexadecimal value instead.
  EXPECT_EQ(DDErrorString(int32_t(0x88761234)), "$88761234: Unknown result code.");
}

// ---- surfaces, locks and keys -------------------------------------------------------------------

TEST(Surface, PitchCoversTheRowAndKeepsRowsAligned) {
  for (int32_t W : {1, 3, 4, 5, 799, 800, 801}) {
    TDDSurface S(W, 2, pf565);
    // Together these three checks ask for the smallest multiple of 8 that holds the row: width 5
    // needs 10 bytes and gets 16, width 4 needs 8 and gets exactly 8.
    EXPECT_GE(S.Pitch(), W * 2);
    EXPECT_EQ(S.Pitch() % 8, 0);
    EXPECT_LT(S.Pitch(), W * 2 + 8);
  }
  // A surface without pixels can be made, but even a lock of the whole of it has no valid
  // rectangle.
  TDDSurface Empty(0, 0, pf565);
  TDDSurfaceDesc D;
  EXPECT_EQ(Empty.Lock(nullptr, D), DDERR_INVALIDRECT);
}

TEST(Surface, LockRules) {
  TDDSurface S(10, 8, pf565);
  TDDSurfaceDesc D;
  EXPECT_EQ(S.Unlock(), DDERR_NOTLOCKED);
  ASSERT_EQ(S.Lock(nullptr, D), DD_OK);
  EXPECT_TRUE(S.Locked());
  EXPECT_EQ(D.Surface, S.Bits());
  EXPECT_EQ(D.Pitch, S.Pitch());
  EXPECT_EQ(D.Width, 10);
  EXPECT_EQ(D.Height, 8);
  EXPECT_EQ(D.RGBBitCount, 16u);
  TDDSurfaceDesc Second;
  EXPECT_EQ(S.Lock(nullptr, Second), DDERR_SURFACEBUSY);
  // A locked surface takes part in no blit.
  TDDSurface Other(10, 8, pf565);
  EXPECT_EQ(Other.BltFast(0, 0, &S, nullptr, DDBLTFAST_WAIT), DDERR_SURFACEBUSY);
  EXPECT_EQ(S.BltFast(0, 0, &Other, nullptr, DDBLTFAST_WAIT), DDERR_SURFACEBUSY);
  EXPECT_EQ(Fill(S, nullptr, 1), DDERR_SURFACEBUSY);
  EXPECT_EQ(S.Unlock(), DD_OK);
  // The refused second lock was not counted, so the one Unlock above released the surface.
  EXPECT_EQ(S.Unlock(), DDERR_NOTLOCKED);

  // A rectangle lock points at its corner; the size given is the room from there to the edges.
  TRect R = Rect(3, 2, 5, 4);
  ASSERT_EQ(S.Lock(&R, D), DD_OK);
  EXPECT_EQ(D.Surface, static_cast<void*>(S.Row(2) + 3));
  // From the corner (3, 2) there are 10 - 3 = 7 columns and 8 - 2 = 6 rows left, not the 2 by 2
  // that was asked for.
  EXPECT_EQ(D.Width, 7);
  EXPECT_EQ(D.Height, 6);
  EXPECT_EQ(S.Unlock(), DD_OK);
  R = Rect(3, 2, 11, 4);
  EXPECT_EQ(S.Lock(&R, D), DDERR_INVALIDRECT);
  // A refused lock leaves nothing behind that would need an Unlock.
  EXPECT_FALSE(S.Locked());
}

TEST(Surface, ColorKeySetGetAndClear) {
  TDDSurface S(4, 4, pf565);
  TDDColorKey K;
  EXPECT_EQ(S.GetColorKey(DDCKEY_SRCBLT, K), DDERR_NOCOLORKEY);
  SetKey(S, 0xF81F);
  ASSERT_EQ(S.GetColorKey(DDCKEY_SRCBLT, K), DD_OK);
  EXPECT_EQ(K.Low, 0xF81Fu);
  EXPECT_EQ(K.High, 0xF81Fu);
  EXPECT_TRUE(S.HasColorKey());
  EXPECT_EQ(S.ColorKeyValue(), 0xF81F);
  // A null key takes the key away.
  EXPECT_EQ(S.SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);
  EXPECT_FALSE(S.HasColorKey());
  // Flags that do not name the source key are refused, even with a valid key given.
  EXPECT_EQ(S.SetColorKey(0, &K), DDERR_UNSUPPORTED);
}

// ---- blits --------------------------------------------------------------------------------------

TEST(Blit, RectanglesNotWhollyInsideAreRefusedAndDrawNothing) {
  TDDSurface Dest(10, 8, pf565), Src(4, 4, pf565);
  Pattern(Src, 100);
  Fill(Dest, nullptr, 7);
  // The expected state for the checks below: every pixel 7, which does not occur in Src, whose
  // values start at 101.
  const std::vector<uint16_t> Before = Pixels(Dest);
  struct TCase {
    const char* What;
    TRect DestRect, SrcRect;
  };
  const TCase Cases[] = {
      {"dest left of the surface", Rect(-1, 0, 3, 4), Rect(0, 0, 4, 4)},
      {"dest above", Rect(0, -2, 4, 2), Rect(0, 0, 4, 4)},
      {"dest past the right", Rect(7, 0, 11, 4), Rect(0, 0, 4, 4)},
      {"dest past the bottom", Rect(0, 5, 4, 9), Rect(0, 0, 4, 4)},
      {"dest empty", Rect(2, 2, 2, 6), Rect(0, 0, 4, 4)},
      {"dest inverted", Rect(6, 2, 2, 6), Rect(0, 0, 4, 4)},
      {"source past the right", Rect(0, 0, 4, 4), Rect(1, 0, 5, 4)},
      {"source left of the surface", Rect(0, 0, 4, 4), Rect(-1, 0, 3, 4)},
      {"source empty", Rect(0, 0, 4, 4), Rect(1, 1, 1, 3)},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(Dest.Blt(&C.DestRect, &Src, &C.SrcRect, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT) << C.What;
    // BltFast gets only the corner and takes the size from the source. The empty and the inverted
    // destination therefore succeed here: their corners (2, 2) and (6, 2) leave room for 4 by 4
    // pixels.
    EXPECT_EQ(Dest.BltFast(C.DestRect.Left, C.DestRect.Top, &Src, &C.SrcRect, DDBLTFAST_WAIT),
              C.SrcRect.IsEmpty() || C.SrcRect.Left < 0 || C.SrcRect.Right > 4 || C.DestRect.Left < 0 ||
                      C.DestRect.Top < 0 || C.DestRect.Left + 4 > 10 || C.DestRect.Top + 4 > 8
                  ? DDERR_INVALIDRECT
                  : DD_OK)
        << C.What;
    // Some of the BltFast calls do draw, so the background is restored for the next case and for
    // the comparison after the loop.
    Fill(Dest, nullptr, 7);
  }
  // BltFast: the destination is the source rectangle's size at (X, Y).
  const TRect Whole = Rect(0, 0, 4, 4);
  EXPECT_EQ(Dest.BltFast(7, 0, &Src, &Whole, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
  EXPECT_EQ(Dest.BltFast(0, 5, &Src, nullptr, DDBLTFAST_SRCCOLORKEY), DDERR_INVALIDRECT);
  EXPECT_EQ(Dest.BltFast(-1, 0, &Src, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
  EXPECT_EQ(Dest.BltFast(0x7FFFFFF0, 0, &Src, nullptr, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
  EXPECT_EQ(Pixels(Dest), Before);
  // Fills are held to the same rule.
  const TRect Outside = Rect(5, 5, 11, 8);
  EXPECT_EQ(Fill(Dest, &Outside, 1), DDERR_INVALIDRECT);
  EXPECT_EQ(Pixels(Dest), Before);
  // Right and bottom edges are exclusive: 6 + 4 = 10 and 4 + 4 = 8 just touch the surface's size
  // and are allowed.
  EXPECT_EQ(Dest.BltFast(6, 4, &Src, nullptr, DDBLTFAST_WAIT), DD_OK);  // exactly in the corner
  EXPECT_EQ(Dest.Row(7)[9], Src.Row(3)[3]);
}

TEST(Blit, MissingArgumentsAndKeys) {
  TDDSurface Dest(4, 4, pf565), Src(4, 4, pf565);
  // With neither a source nor the fill flag there is nothing to draw from; a fill without effects,
  // as in the next check, has no colour.
  EXPECT_EQ(Dest.Blt(nullptr, nullptr, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(Dest.Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(Dest.BltFast(0, 0, nullptr, nullptr, 0), DDERR_INVALIDPARAMS);
  // Asking for keying from a source that has no key is an error, not a plain copy.
  EXPECT_EQ(Dest.Blt(nullptr, &Src, nullptr, DDBLT_KEYSRC, nullptr), DDERR_NOCOLORKEY);
  EXPECT_EQ(Dest.BltFast(0, 0, &Src, nullptr, DDBLTFAST_SRCCOLORKEY), DDERR_NOCOLORKEY);
}

TEST(Blit, CopiesWholeSurfacesAndParts) {
  TDDSurface Dest(8, 6, pf565), Src(8, 6, pf565);
  Pattern(Src);
  ASSERT_EQ(Dest.BltFast(0, 0, &Src, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
  EXPECT_EQ(Pixels(Dest), Pixels(Src));
  Fill(Dest, nullptr, 0);
  const TRect Part = Rect(2, 1, 5, 3);
  ASSERT_EQ(Dest.BltFast(4, 3, &Src, &Part, DDBLTFAST_WAIT), DD_OK);
  for (int32_t Y = 0; Y < 6; ++Y)
    for (int32_t X = 0; X < 8; ++X) {
      // The 3 by 2 part moves from (2, 1) to (4, 3), two further in both directions, so the
      // matching source pixel lies at X - 2, Y - 2.
      const bool In = X >= 4 && X < 7 && Y >= 3 && Y < 5;
      EXPECT_EQ(Dest.Row(Y)[X], In ? Src.Row(Y - 2)[X - 2] : 0) << X << "," << Y;
    }
  const TRect To = Rect(0, 0, 3, 2);
  Fill(Dest, nullptr, 0);
  ASSERT_EQ(Dest.Blt(&To, &Src, &Part, DDBLT_WAIT, nullptr), DD_OK);
  // Here the part lands at (0, 0), so the pixel at column 2, row 1 comes from column 4, row 2. Row
  // 2 lies just below the target and must stay 0.
  EXPECT_EQ(Dest.Row(1)[2], Src.Row(2)[4]);
  EXPECT_EQ(Dest.Row(2)[0], 0);
}

TEST(Blit, SourceColorKeyInBothPixelFormats) {
  for (TPixelFormat F : {pf565, pf555}) {
    // Near is 0xF83F in 5-6-5, one green step off the key 0xF81F. In 5-5-5 its green of 4 is cut
    // to 0, which makes it the key 0x7C1F.
    const uint16_t Key = ColorTo16(clFuchsia, F), Red = ColorTo16(RGB(255, 0, 0), F),
                   Near = ColorTo16(RGB(255, 4, 255), F), Old = ColorTo16(RGB(0, 0, 255), F);
    TDDSurface Src(3, 1, F), Dest(3, 1, F);
    Src.Row(0)[0] = Key;
    Src.Row(0)[1] = Red;
    Src.Row(0)[2] = Near;  // a different value in 5-6-5, the key itself in 5-5-5
    SetKey(Src, Key);
    Fill(Dest, nullptr, Old);
    ASSERT_EQ(Dest.BltFast(0, 0, &Src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(Dest.Row(0)[0], Old);
    EXPECT_EQ(Dest.Row(0)[1], Red);
    EXPECT_EQ(Dest.Row(0)[2], F == pf565 ? Near : Old);
    // Without a new background the red pixel left by BltFast would hide a Blt that draws nothing.
    Fill(Dest, nullptr, Old);
    ASSERT_EQ(Dest.Blt(nullptr, &Src, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Dest.Row(0)[0], Old);
    EXPECT_EQ(Dest.Row(0)[1], Red);
    // Without the key flag the key colour is copied like any other.
    ASSERT_EQ(Dest.BltFast(0, 0, &Src, nullptr, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(Dest.Row(0)[0], Key);
  }
}

// Long rows go eight pixels at a time with a pixel-by-pixel tail: keys at every position count.
TEST(Blit, KeyedCopiesOfLongRows) {
  for (TPixelFormat F : {pf565, pf555}) {
    const uint16_t Key = ColorTo16(clFuchsia, F);
    // A width of 37 gives four groups of eight and a tail of five. The target is wider, so the
    // pixels on both sides of the copy can be checked.
    TDDSurface Src(37, 3, F), Dest(40, 3, F);
    Pattern(Src);
    // Each row starts its keys one pixel later. A step of 3 shares no factor with 8, so within a
    // row the keys reach each of the eight places in a group.
    for (int32_t Y = 0; Y < 3; ++Y)
      for (int32_t X = Y; X < 37; X += 3) Src.Row(Y)[X] = Key;
    SetKey(Src, Key);
    Fill(Dest, nullptr, 0x0042);
    ASSERT_EQ(Dest.BltFast(2, 0, &Src, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
    for (int32_t Y = 0; Y < 3; ++Y)
      for (int32_t X = 0; X < 40; ++X) {
        // The copy covers columns 2 to 38; columns 0, 1 and 39 must keep the background, as must
        // the keyed pixels.
        const bool FromSrc = X >= 2 && X < 39 && Src.Row(Y)[X - 2] != Key;
        ASSERT_EQ(Dest.Row(Y)[X], FromSrc ? Src.Row(Y)[X - 2] : 0x0042) << X << "," << Y;
      }
  }
  // A key range (low to high) leaves out every value inside it.
  TDDSurface Src(20, 1, pf565), Dest(20, 1, pf565);
  Pattern(Src);  // 1 .. 20
  TDDColorKey Range{5, 9};
  ASSERT_EQ(Src.SetColorKey(DDCKEY_SRCBLT, &Range), DD_OK);
  ASSERT_EQ(Dest.BltFast(0, 0, &Src, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
  // Both ends of the range count as keyed. Dest was not filled before, so the pixels left out also
  // show that a new surface starts at 0.
  for (int32_t X = 0; X < 20; ++X) EXPECT_EQ(Dest.Row(0)[X], (X + 1 >= 5 && X + 1 <= 9) ? 0 : X + 1);
}

TEST(Blit, StretchesByNearestPixel) {
  TDDSurface Src(2, 2, pf565), Big(4, 6, pf565), Small(1, 1, pf565);
  Pattern(Src);  // 1 2 / 3 4
  ASSERT_EQ(Big.Blt(nullptr, &Src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  // A target column X reads source column X * 2 / 4 and a row Y reads row Y * 2 / 6, rounded down,
  // so columns 0 and 1 show the first pixel and rows 0 to 2 the first row.
  const uint16_t Expected[6][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 2, 2},
                                   {3, 3, 4, 4}, {3, 3, 4, 4}, {3, 3, 4, 4}};
  for (int32_t Y = 0; Y < 6; ++Y)
    for (int32_t X = 0; X < 4; ++X) EXPECT_EQ(Big.Row(Y)[X], Expected[Y][X]) << X << "," << Y;
  // Shrinking picks the pixel at the start of each source span; keyed pixels stay out.
  TDDSurface Wide(4, 1, pf565), Half(2, 1, pf565);
  Pattern(Wide);  // 1 2 3 4
  SetKey(Wide, 3);
  Fill(Half, nullptr, 9);
  // Target pixel 1 reads source pixel 1 * 4 / 2 = 2, whose value 3 is the key, so the 9 stays.
  ASSERT_EQ(Half.Blt(nullptr, &Wide, nullptr, DDBLT_KEYSRC, nullptr), DD_OK);
  EXPECT_EQ(Half.Row(0)[0], 1);
  EXPECT_EQ(Half.Row(0)[1], 9);
  ASSERT_EQ(Small.Blt(nullptr, &Src, nullptr, 0, nullptr), DD_OK);
  EXPECT_EQ(Small.Row(0)[0], 1);
}

TEST(Blit, ColorFillOfRectangleAndWholeSurface) {
  TDDSurface S(5, 4, pf565);
  ASSERT_EQ(Fill(S, nullptr, 0x1234), DD_OK);
  for (uint16_t P : Pixels(S)) EXPECT_EQ(P, 0x1234);
  // Covers columns 1 and 2 and rows 1 to 3. It reaches the bottom edge, which is why the check
  // below has no lower limit for Y.
  const TRect R = Rect(1, 1, 3, 4);
  ASSERT_EQ(Fill(S, &R, 0xABCD), DD_OK);
  for (int32_t Y = 0; Y < 4; ++Y)
    for (int32_t X = 0; X < 5; ++X)
      EXPECT_EQ(S.Row(Y)[X], (X >= 1 && X < 3 && Y >= 1) ? 0xABCD : 0x1234);
}

// Within one surface the source is read as it was before the blit, in every direction.
TEST(Blit, OverlappingSelfBlitsReadTheOldPixels) {
  struct TCase {
    int32_t DX, DY;
  };
  // Copying in a fixed order would overwrite source pixels before they are read for some of these
  // directions, so the moves go both ways along each axis and diagonally.
  const TCase Moves[] = {{1, 1}, {-1, -1}, {3, 0}, {-3, 0}, {0, 2}, {0, -2}, {2, -1}};
  for (bool Keyed : {false, true})
    for (const TCase& M : Moves) {
      TDDSurface S(12, 9, pf565);
      Pattern(S);
      if (Keyed) SetKey(S, 5);  // pixel 5 is skipped
      // A separate copy of the old pixels, from which the expected result is worked out after S
      // has changed.
      TDDSurface Before(12, 9, pf565);
      Before.BltFast(0, 0, &S, nullptr, 0);
      // The 6 by 4 block sits so that the longest moves just fit: 3 - 3 = 0 on the left, 9 + 3 =
      // 12 on the right and 7 + 2 = 9 at the bottom.
      const TRect Src = Rect(3, 3, 9, 7);
      ASSERT_EQ(S.BltFast(3 + M.DX, 3 + M.DY, &S, &Src, Keyed ? DDBLTFAST_SRCCOLORKEY : 0), DD_OK);
      for (int32_t Y = 0; Y < 9; ++Y)
        for (int32_t X = 0; X < 12; ++X) {
          // Undoes the move: if this point lies in the source block the old pixel there is wanted,
          // otherwise the one that was here before.
          const int32_t SX = X - M.DX, SY = Y - M.DY;
          uint16_t Want = Before.Row(Y)[X];
          if (SX >= 3 && SX < 9 && SY >= 3 && SY < 7 && !(Keyed && Before.Row(SY)[SX] == 5)) Want = Before.Row(SY)[SX];
          ASSERT_EQ(S.Row(Y)[X], Want) << "move " << M.DX << "," << M.DY << " keyed " << Keyed << " at " << X << "," << Y;
        }
    }
  // A stretch onto an overlapping part of itself.
  TDDSurface S(8, 8, pf565);
  Pattern(S);
  const TRect From = Rect(0, 0, 4, 4), To = Rect(2, 2, 8, 8);
  // The same stretch from a separate copy has no overlap and so gives the right answer. Expected
  // starts with the pixels of S, so the area outside the target is compared as well.
  TDDSurface Expected(8, 8, pf565), Copy(8, 8, pf565);
  Copy.BltFast(0, 0, &S, nullptr, 0);
  Expected.BltFast(0, 0, &S, nullptr, 0);
  ASSERT_EQ(Expected.Blt(&To, &Copy, &From, 0, nullptr), DD_OK);
  ASSERT_EQ(S.Blt(&To, &S, &From, 0, nullptr), DD_OK);
  EXPECT_EQ(Pixels(S), Pixels(Expected));
}

// Rows packed without a gap are kept in one copy, padded ones row by row: every width keeps
// every pixel, the ends of its rows and the last bytes of the frame included.
TEST(HeadlessPresent, KeepsEveryPixelOfFramesOfAnyWidth) {
  // Widths 4, 8 and 800 fill their pitch exactly; the others leave padding at the end of each row.
  for (int32_t W : {1, 3, 4, 7, 8, 9, 33, 800}) {
    for (int32_t H : {1, 2, 5}) {
      TDDSurface S(W, H, pf565);
      Pattern(S, uint16_t(W));
      // A new backend each time, so HasFrame speaks of this frame and not of an earlier one.
      THeadlessBackend B;
      B.Present(S);
      ASSERT_TRUE(B.HasFrame());
      EXPECT_EQ(B.LastFrame().Pixels, Pixels(S)) << W << " x " << H;
    }
  }
}

// ---- the display: mode, primary, flip, gamma ----------------------------------------------------

struct TDisplayFixture : ::testing::Test {
  // Not owned: the backend belongs to DD, and the pointer is good only as long as that DD lives.
  THeadlessBackend* Headless = nullptr;
  std::unique_ptr<TDirectDraw> DD;
  // Front and Back are borrowed from DD as well. Make fetches both again whenever it replaces DD.
  TDDSurface* Front = nullptr;
  TDDSurface* Back = nullptr;

  void Make(TPixelFormat F, int32_t W = 16, int32_t H = 8) {
    auto B = std::make_unique<THeadlessBackend>(3);
    // The pointer has to be taken before the move below, which leaves B empty.
    Headless = B.get();
    DD = std::make_unique<TDirectDraw>(F, std::move(B));
    // The mode comes first, since CreatePrimary without one fails with DDERR_INVALIDMODE.
    ASSERT_EQ(DD->SetDisplayMode(W, H, 16), DD_OK);
    ASSERT_EQ(DD->CreatePrimary(Front, Back), DD_OK);
  }
};

TEST_F(TDisplayFixture, ModeAndPrimary) {
  // Builds its own display instead of calling Make, which would already have set a mode.
  auto B = std::make_unique<THeadlessBackend>();
  TDirectDraw D(pf565, std::move(B));
  TDDSurface *P = nullptr, *Q = nullptr;
  EXPECT_EQ(D.CreatePrimary(P, Q), DDERR_INVALIDMODE);
  EXPECT_EQ(D.SetDisplayMode(800, 600, 32), DDERR_INVALIDMODE);
  EXPECT_EQ(D.SetDisplayMode(0, 600, 16), DDERR_INVALIDMODE);
  ASSERT_EQ(D.SetDisplayMode(800, 600, 16), DD_OK);
  ASSERT_EQ(D.CreatePrimary(P, Q), DD_OK);
  ASSERT_TRUE(P && Q && P != Q);
  EXPECT_EQ(P->Width(), 800);
  EXPECT_EQ(Q->Height(), 600);
  EXPECT_EQ(P->Format(), pf565);
  TDDSurface *P2 = nullptr, *Q2 = nullptr;
  ASSERT_EQ(D.CreatePrimary(P2, Q2), DD_OK);  // asked again: the same pair
  EXPECT_EQ(P2, P);
  EXPECT_EQ(Q2, Q);
  EXPECT_EQ(D.BackendName(), "headless");
  // A surface may be larger than the screen, and it takes the display's pixel format.
  auto S = D.CreateSurface(896, 640, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY);
  ASSERT_TRUE(S);
  EXPECT_EQ(S->Format(), pf565);
  // An impossible size gives a null pointer, not an exception. The second one would need
  // 20,000,000,000 bytes at two bytes a pixel.
  EXPECT_FALSE(D.CreateSurface(0, 10, 0));
  EXPECT_FALSE(D.CreateSurface(100000, 100000, 0));
}

TEST_F(TDisplayFixture, FlipSwapsTheBuffersAndPresentsTheNewFront) {
  Make(pf565);
  Fill(*Front, nullptr, 0x1111);
  Fill(*Back, nullptr, 0x2222);
  SetKey(*Back, 0xF81F);
  // Counted from here, so the test does not depend on whether the setup presented anything.
  const uint64_t Before = Headless->PresentCount();
  ASSERT_EQ(DD->Flip(), DD_OK);
  // The flip exchanges the pixels, not the surface objects: pointers held by callers stay valid
  // and keep their roles.
  EXPECT_EQ(DD->Primary(), Front);
  EXPECT_EQ(DD->BackBuffer(), Back);
  EXPECT_EQ(Front->Row(3)[5], 0x2222);
  EXPECT_EQ(Back->Row(3)[5], 0x1111) << "the back buffer holds the previous frame";
  EXPECT_TRUE(Back->HasColorKey()) << "keys stay with the surface";
  EXPECT_FALSE(Front->HasColorKey());
  EXPECT_EQ(Headless->PresentCount(), Before + 1);
  EXPECT_EQ(Headless->LastFrame().Pixel16(5, 3), 0x2222);
  // Drawing straight onto the primary shows with Present.
  Front->Row(0)[0] = 0xFFFF;
  DD->Present();
  EXPECT_EQ(Headless->PresentCount(), Before + 2);
  EXPECT_EQ(Headless->LastFrame().Pixel16(0, 0), 0xFFFF);
  ASSERT_NE(Headless->Back(1), nullptr);
  // Back(1) is the frame shown before the last one, here the one from the flip, without the white
  // pixel.
  EXPECT_EQ(Headless->Back(1)->Pixel16(0, 0), 0x2222);
  // A locked buffer cannot flip.
  TDDSurfaceDesc D;
  ASSERT_EQ(Back->Lock(nullptr, D), DD_OK);
  EXPECT_EQ(DD->Flip(), DDERR_SURFACEBUSY);
  Back->Unlock();
}

TEST_F(TDisplayFixture, APresentedRectangleChangesOnlyThatPartOfTheShownFrame) {
  Make(pf565);
  Fill(*Front, nullptr, 0x1111);
  DD->PresentRect(Rect(2, 2, 4, 4));  // nothing shown yet: the whole frame is
  EXPECT_EQ(Headless->PresentCount(), 1u);
  EXPECT_EQ(Headless->LastFrame().Pixel16(10, 6), 0x1111);
  Fill(*Front, nullptr, 0x3333);
  DD->PresentRect(Rect(-5, 5, 3, 20));  // clipped to the surface
  // A partial update is counted by PartCount and leaves PresentCount alone.
  EXPECT_EQ(Headless->PresentCount(), 1u);
  EXPECT_EQ(Headless->PartCount(), 1u);
  // Clipping leaves columns 0 to 2 and rows 5 to 7; the rest of the shown frame keeps the old
  // colour although Front has changed everywhere.
  for (int32_t Y = 0; Y < 8; ++Y)
    for (int32_t X = 0; X < 16; ++X)
      EXPECT_EQ(Headless->LastFrame().Pixel16(X, Y), X < 3 && Y >= 5 ? 0x3333 : 0x1111) << X << "," << Y;
  DD->PresentRect(Rect(20, 20, 30, 30));  // outside: nothing
  EXPECT_EQ(Headless->PartCount(), 1u);
  // Under another ramp the whole frame is presented again.
  TDDGammaRamp Ramp;
  DD->GetGammaRamp(Ramp);
  Ramp.Red[10] = 1;
  DD->SetGammaRamp(Ramp);
  DD->PresentRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(Headless->PresentCount(), 2u);
  // This pixel lies outside the 1 by 1 rectangle and still showed 0x1111 before, so the new value
  // proves that the whole frame was sent.
  EXPECT_EQ(Headless->LastFrame().Pixel16(10, 1), 0x3333);
}

TEST_F(TDisplayFixture, GammaRampAppliesAtPresentNotToSurfaces) {
  for (TPixelFormat F : {pf565, pf555}) {
    // A new display for each format, so the ramp set in the first round does not carry over into
    // the second.
    Make(F);
    TDDGammaRamp Ramp;
    ASSERT_EQ(DD->GetGammaRamp(Ramp), DD_OK);
    EXPECT_EQ(Ramp.Red[255], 65535);  // starts straight
    EXPECT_EQ(Ramp.Green[128], 128 * 257);
    for (int I = 0; I < 256; ++I) {
      // Ramp entries are 16 bits wide with the shown 8 bit level in the high byte. Each channel
      // gets a different curve, so mixed up channels would show.
      Ramp.Red[I] = uint16_t((I / 2) << 8);            // half red
      Ramp.Green[I] = uint16_t((255 - I) << 8);        // inverted green
      Ramp.Blue[I] = uint16_t(std::min(255, I * 2) << 8);  // doubled blue
    }
    ASSERT_EQ(DD->SetGammaRamp(Ramp), DD_OK);
    const TColor C = RGB(200, 64, 100);
    const uint16_t P = ColorTo16(C, F);
    Fill(*Back, nullptr, P);
    ASSERT_EQ(DD->Flip(), DD_OK);
    EXPECT_EQ(Front->Row(0)[0], P) << "surfaces keep their pixels";
    // The ramp works on the colour widened from 16 bits, not on C. In 5-6-5 that is RGB(206, 65,
    // 99), shown as 206 / 2 = 103, 255 - 65 = 190 and 99 * 2 = 198.
    const TColor Shown16 = ColorFrom16(P, F);
    EXPECT_EQ(Headless->LastFrame().Shown(2, 2),
              RGB(GetRValue(Shown16) / 2, 255 - GetGValue(Shown16), std::min(255, GetBValue(Shown16) * 2)));
    TDDGammaRamp Read;
    DD->GetGammaRamp(Read);
    EXPECT_EQ(Read.Green, Ramp.Green);
  }
}

TEST_F(TDisplayFixture, ScreenshotsAreBmpFilesOfWhatIsShown) {
  Make(pf565, 5, 3);
  Fill(*Back, nullptr, ColorTo16(clFuchsia, pf565));
  // A single pixel in the last column and row reveals a picture that is mirrored or upside down.
  // Both colours survive the way through 16 bits unchanged, so they can be compared exactly.
  Back->Row(2)[4] = ColorTo16(RGB(0, 255, 0), pf565);
  DD->Flip();
  TBitmap FromDisplay, FromHeadless;
  const std::string Bytes = DD->ScreenshotBmp();
  ASSERT_GT(DecodeBmp(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size(), FromDisplay), 0u);
  EXPECT_EQ(FromDisplay.Width(), 5);
  EXPECT_EQ(FromDisplay.Pixel(0, 0), clFuchsia);
  EXPECT_EQ(FromDisplay.Pixel(4, 2), RGB(0, 255, 0));
  const std::string Path = ::testing::TempDir() + "zarn_display_shot.bmp";
  // The second path: the backend writes its own last frame to a file, which must show the same
  // picture as the display's bytes.
  ASSERT_TRUE(Headless->SaveLastFrame(Path));
  FromHeadless.LoadFromFile(Path);
  EXPECT_EQ(FromHeadless.Pixel(4, 2), RGB(0, 255, 0));
  EXPECT_EQ(FromHeadless.Pixel(1, 1), clFuchsia);
}

// ---- choosing the backend -----------------------------------------------------------------------

TEST(DisplayBackendChoice, FromTheEnvironment) {
  struct TCase {
    const char* Display;  // ZARN_DISPLAY
    const char* CI;
    // The value of DISPLAY; null means that no X screen is set.
    const char* X11;
    const char* SdlDriver;
    TBackendKind Kind;
    bool HasReason;
    bool Missing = false;  // a screen wanted and none there: the program ends with an error
  };
  // An empty ZARN_DISPLAY counts as unset, and its case does not matter. CI overrides a wanted
  // window. An SDL driver can replace the X screen, and an unknown word gives full screen with a
  // reason. Headless by request is not Missing, since no screen was wanted.
  const TCase Cases[] = {
      {nullptr, nullptr, ":0", nullptr, TBackendKind::FullScreen, false},
      {"", nullptr, ":0", nullptr, TBackendKind::FullScreen, false},
      {"window", nullptr, ":0", nullptr, TBackendKind::Window, false},
      {"FullScreen", nullptr, ":0", nullptr, TBackendKind::FullScreen, false},
      {"headless", nullptr, ":0", nullptr, TBackendKind::Headless, false},
      {"headless", nullptr, nullptr, nullptr, TBackendKind::Headless, false},
      {"window", "true", ":0", nullptr, TBackendKind::Headless, true},  // CI asks for headless
      {"window", nullptr, nullptr, nullptr, TBackendKind::Headless, true, true},
      {nullptr, nullptr, nullptr, nullptr, TBackendKind::Headless, true, true},
      {"window", nullptr, nullptr, "dummy", TBackendKind::Window, false},
      {"bogus", nullptr, ":0", nullptr, TBackendKind::FullScreen, true},
  };
  for (const TCase& C : Cases) {
    // Answers for the four variables from the table row, so the settings of the machine running
    // the test have no influence.
    auto Env = [&](const char* Name) -> const char* {
      const std::string N = Name;
      if (N == "ZARN_DISPLAY") return C.Display;
      if (N == "CI") return C.CI;
      if (N == "DISPLAY") return C.X11;
      if (N == "SDL_VIDEODRIVER") return C.SdlDriver;
      return nullptr;
    };
    const TBackendChoice Choice = ChooseDisplayBackend(Env);
    EXPECT_EQ(Choice.Kind, C.Kind) << (C.Display ? C.Display : "(unset)");
    EXPECT_EQ(!Choice.Reason.empty(), C.HasReason) << Choice.Reason;
    EXPECT_EQ(Choice.Missing, C.Missing) << (C.Display ? C.Display : "(unset)");
  }
}

TEST(DisplayBackendChoice, FallingBackToHeadlessWritesALine) {
  std::vector<std::string> Lines;
  // The hook is global and refers to the local Lines, so it is cleared below before Lines goes out
  // of scope.
  DisplayLogHook = [&](const std::string& L) { Lines.push_back(L); };
  TBackendChoice Choice{TBackendKind::Headless, "CI=true"};
  auto B = CreateDisplayBackend(Choice);
  DisplayLogHook = nullptr;
  EXPECT_EQ(B->Name(), "headless");
  ASSERT_EQ(Lines.size(), 1u);
  // The reason of the choice appears in the brackets.
  EXPECT_EQ(Lines[0], "Display: running headless (CI=true)");
}

}  // namespace
