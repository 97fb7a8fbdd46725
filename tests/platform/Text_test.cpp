/*
 * Measures, wraps and draws text on bitmaps and 16-bit surfaces, then compares the pixels with the
 * measured sizes. Most drawing checks fill or start with a known background, draw, and take the
 * rectangle of changed pixels, which must lie in the box that TextExtent or DrawText promised. The
 * font folder is a shared setting, so the test that changes it must put it back.
 */
#include "platform/Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/Display.h"
#include "platform/Graphics.h"

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

TFont Tahoma(int32_t Size, bool Bold = false, TColor Color = clWhite, bool Smooth = true) {
  TFont F;
  F.Name = "Tahoma";
  F.Size = Size;
  F.Bold = Bold;
  F.Color = Color;
  F.Quality = Smooth ? TFontQuality::fqDefault : TFontQuality::fqNonAntialiased;
  return F;
}

// The smallest rectangle holding every pixel that differs from Background (empty when none).
TRect Changed(const TCanvas& C, TColor Background) {
  // Starts inside out, so the first differing pixel sets all four sides. Right and Bottom are one
  // past the last pixel: a single pixel at (3, 4) gives 3, 4, 4, 5.
  TRect R{C.Width(), C.Height(), 0, 0};
  for (int32_t Y = 0; Y < C.Height(); ++Y)
    for (int32_t X = 0; X < C.Width(); ++X)
      if (C.Pixels(X, Y) != Background) {
        R.Left = std::min(R.Left, X), R.Top = std::min(R.Top, Y);
        R.Right = std::max(R.Right, X + 1), R.Bottom = std::max(R.Bottom, Y + 1);
      }
  // With no differing pixel the inside-out start is still there; it is turned into a plain TRect{}
  // so that callers can compare with that.
  return R.IsEmpty() ? TRect{} : R;
}

bool Within(const TRect& Inner, const TRect& Outer) {
  // An empty TRect{} lies at the origin, so it is refused by an Outer that starts further right or
  // down. Such a check therefore also proves that something was drawn.
  return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
         Inner.Bottom <= Outer.Bottom;
}

TEST(Text, FacesMapToTheSystemFonts) {
  EXPECT_THAT(FontFileFor("Tahoma", false), EndsWith("wine/fonts/tahoma.ttf"));
  EXPECT_THAT(FontFileFor("tahoma", true), EndsWith("wine/fonts/tahomabd.ttf"));
  EXPECT_THAT(FontFileFor("Arial", true), EndsWith("LiberationSans-Bold.ttf"));
  EXPECT_THAT(FontFileFor("Comic Sans MS", true), EndsWith("comic-neue/ComicNeue-Bold.otf"));
  EXPECT_THAT(FontFileFor("times new roman", true), EndsWith("LiberationSerif-Bold.ttf"));
  EXPECT_THAT(FontFileFor("Courier New", false), EndsWith("LiberationMono-Regular.ttf"));
  EXPECT_THAT(FontFileFor("No Such Face", false), EndsWith("LiberationSans-Regular.ttf"));
}

TEST(Text, MissingFontFilesRaiseAClearError) {
  const std::string Saved = FontFolder();
  SetFontFolder(testing::TempDir() + "zarn_no_fonts_here");
  try {
    TextExtent(Tahoma(10), "x");
    // Not FAIL(), which would leave the test at once and skip putting the font folder back, so
    // later tests would find no fonts.
    ADD_FAILURE() << "no error";
  } catch (const EFontError& E) {
    EXPECT_THAT(E.what(), HasSubstr("\"Tahoma\""));
    EXPECT_THAT(E.what(), HasSubstr("zarn_no_fonts_here"));
  }
  TBitmap B(10, 10);
  B.Canvas()->Font = Tahoma(10);
  EXPECT_THROW(B.Canvas()->TextOut(0, 0, "x"), EFontError);
  SetFontFolder(Saved);
  // Measuring works again after the failure, so a failed load must not be remembered for the face.
  EXPECT_GT(TextExtent(Tahoma(10), "x").cx, 0);
}

// Points times 96 / 72, rounded to the nearest pixel: 8 gives 10.67 and so 11, 10 gives 13.33 and
// so 13, 12 gives exactly 16.
TEST(Text, PointSizesAt96Dpi) {
  EXPECT_EQ(FontPixelHeight(8), 11);
  EXPECT_EQ(FontPixelHeight(10), 13);
  EXPECT_EQ(FontPixelHeight(12), 16);
}

TEST(Text, ExtentsGrowWithSizeAndWeight) {
  const std::string S = "Save the game";
  TSize Last{};
  for (int32_t Size : {8, 10, 12, 16}) {
    const TSize E = TextExtent(Tahoma(Size), S);
    EXPECT_GT(E.cx, Last.cx) << Size;
    EXPECT_GT(E.cy, Last.cy) << Size;
    // Bold is never narrower (the stand-in Tahoma's two weights share some advance widths).
    EXPECT_GE(TextExtent(Tahoma(Size, true), S).cx, E.cx) << Size;
    Last = E;
  }
  EXPECT_EQ(TextExtent(Tahoma(10), "").cx, 0);
  // Empty text has no width but keeps a full line's height, so blank lines still take up room in a
  // layout.
  EXPECT_EQ(TextExtent(Tahoma(10), "").cy, TextLineHeight(Tahoma(10)));
}

TEST(Text, TextOutStaysInsideItsExtent) {
  const std::string S = "Hello, Zarn!";
  const TSize E = TextExtent(Tahoma(12, true), S);
  const TRect Box = Bounds(7, 5, E.cx, E.cy);
  for (bool Opaque : {false, true}) {
    TBitmap B(200, 40);
    B.Canvas()->Brush.Color = clBlack;
    B.Canvas()->FillRect(Rect(0, 0, 200, 40));
    TextOut(B, 7, 5, S, Tahoma(12, true, clWhite), Opaque, clBlue);
    const TRect R = Changed(*B.Canvas(), clBlack);
    EXPECT_FALSE(R.IsEmpty());
    EXPECT_TRUE(Within(R, Box)) << Opaque;
    if (Opaque) {
      EXPECT_EQ(R, Box);  // the background fills the whole extent
    }
  }
  TDDSurface S16(200, 40, TPixelFormat::pf565);
  TextOut(S16, 150, 30, S, Tahoma(12, true, clWhite));  // runs off the surface: clipped, no fault
  TCanvas DC(S16);
  // The surface starts black. Only the 50 by 10 pixels right of and below the start point can show
  // any text.
  EXPECT_TRUE(Within(Changed(DC, clBlack), Rect(150, 30, 200, 40)));
}

TEST(Text, SolidGlyphsUseOnlyTheTextColour) {
  const TColor Key = clFuchsia, Ink = RGB(255, 209, 87);
  for (bool Smooth : {false, true}) {
    TDDSurface S(160, 30, TPixelFormat::pf565);
    TCanvas DC(S);
    DC.Brush.Color = Key;
    DC.FillRect(Rect(0, 0, 160, 30));
    DC.Font = Tahoma(10, true, Ink, Smooth);
    // The stand-in Tahoma draws its small sizes from hand-made bitmaps, never smoothed: the
    // smoothing is seen on an outline face.
    if (Smooth) DC.Font.Name = "Arial";
    DC.Brush.Style = TBrushStyle::bsClear;
    DC.TextOut(2, 2, "Options & keys");
    // Collects the distinct 16-bit values on the surface. Unsmoothed text must leave exactly two,
    // key and ink, because any blended edge would no longer match the key colour.
    std::set<uint16_t> Values;
    for (int32_t Y = 0; Y < 30; ++Y)
      for (int32_t X = 0; X < 160; ++X) Values.insert(S.Row(Y)[X]);
    if (Smooth) {
      EXPECT_GT(Values.size(), 2u);  // edges mix ink and key
    } else {
      EXPECT_EQ(Values, (std::set<uint16_t>{ColorTo16(Key, TPixelFormat::pf565), ColorTo16(Ink, TPixelFormat::pf565)}));
    }
  }
}

TEST(Text, WrappingBreaksAtBlanksAndLineEnds) {
  const TFont F = Tahoma(10, true);
  const std::string S = "The quick brown fox jumps over the lazy dog\r\nSecond\r\n\r\nunbreakablewordthatiswide";
  // The limit is exactly the width of the first three words, so a line as wide as the limit must
  // still fit.
  const int32_t Width = TextExtent(F, "The quick brown").cx;
  const auto Lines = WrapText(F, S, Width);
  ASSERT_GE(Lines.size(), 5u);
  EXPECT_EQ(Lines[0], "The quick brown");
  for (const std::string& L : Lines) {
    EXPECT_TRUE(L.empty() || (L.front() != ' ' && L.back() != ' ')) << "[" << L << "]";
    if (L.find("unbreakable") == std::string::npos) {
      EXPECT_LE(TextExtent(F, L).cx, Width) << L;
    }
  }
  EXPECT_EQ(Lines[Lines.size() - 3], "Second");
  EXPECT_EQ(Lines[Lines.size() - 2], "");
  EXPECT_EQ(Lines.back(), "unbreakablewordthatiswide");  // too wide, kept whole
  // Empty text gives one empty line, not an empty list, so a count of lines times the line height
  // is never zero.
  EXPECT_EQ(WrapText(F, "", 50), std::vector<std::string>{""});
}

TEST(Text, DrawTextMeasuresCentresAndClips) {
  TBitmap B(300, 100);
  TCanvas& C = *B.Canvas();
  C.Font = Tahoma(10, true, clBlack);
  const std::string S = "Are you sure you want to leave the game now?";
  // The width of 128 (138 - 10) is the limit for wrapping, and the height starts at nothing.
  // Measuring moves Right in to the widest line and Bottom down to the last one, while Left and
  // Top stay.
  TRect Calc = Rect(10, 10, 138, 10);
  const int32_t H = C.DrawText(S, Calc, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
  const auto Lines = WrapText(C.Font, S, 128);
  EXPECT_EQ(H, int32_t(Lines.size()) * TextLineHeight(C.Font));
  EXPECT_EQ(Calc.Bottom, 10 + H);
  int32_t Widest = 0;
  for (const auto& L : Lines) Widest = std::max(Widest, C.TextWidth(L));
  EXPECT_EQ(Calc.Right, 10 + Widest);
  EXPECT_EQ(Changed(C, clWhite), TRect{});  // measuring draws nothing

  // An opaque brush fills each line's box, so the first line's box shows where it was centred.
  C.Brush.Color = clYellow;
  TRect Area = Rect(10, 10, 138, 90);
  C.DrawText(S, Area, DT_WORDBREAK | DT_CENTER);
  const int32_t W0 = C.TextWidth(Lines[0]);
  EXPECT_EQ(B.Pixel((10 + 138 - W0) / 2, 10), clYellow);
  EXPECT_EQ(B.Pixel((10 + 138 - W0) / 2 - 1, 10), clWhite);
  EXPECT_TRUE(Within(Changed(C, clWhite), Area));

  TBitmap Small(300, 100);
  // Only 8 pixels high, less than the 13 of a 10-point font, so even the first line has to be cut.
  TRect Tight = Rect(0, 0, 30, 8);
  Small.Canvas()->Font = C.Font;
  Small.Canvas()->DrawText(S, Tight, DT_WORDBREAK);
  EXPECT_TRUE(Within(Changed(*Small.Canvas(), clWhite), Tight));
}

TEST(Text, MnemonicMarksAndCodePage) {
  TBitmap B(10, 10);
  TCanvas& C = *B.Canvas();
  C.Font = Tahoma(10);
  TRect R = Rect(0, 0, 300, 0);
  // A single mark is dropped and a doubled one becomes one, so the measured text is "File & more".
  // With DT_NOPREFIX the mark is kept and counts in the width.
  C.DrawText("&File && more", R, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(R.Right, C.TextWidth("File & more"));
  R = Rect(0, 0, 300, 0);
  C.DrawText("&File", R, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(R.Right, C.TextWidth("&File"));
  // Byte 80 is the euro sign in this code page and takes three bytes in UTF-8; E9 takes two.
  EXPECT_EQ(Win1252ToUtf8("\x80 caf\xE9"), "\xE2\x82\xAC caf\xC3\xA9");
}

}  // namespace
