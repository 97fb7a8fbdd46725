/*
 * The tests check the BMP reader and writer and the canvas drawing by comparing single pixels with
 * known colours. For the formats, a generated picture is encoded by the writer, decoded through a
 * stream and compared; files put together byte by byte then pin the layout without relying on the
 * writer. Damaged copies of a good file must be refused by an exception. The canvas tests draw on
 * tiny bitmaps and on 16-bit surfaces, where the expected result can be worked out by hand.
 */
#include "platform/Graphics.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Files.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/BmpWriter.h"

namespace {

// Channel values that survive 5 and 6 bits exactly (the reader widens by repeating bits).
uint8_t Widen(uint32_t V, int Bits) {
  // The value is laid down from the top bit, then repeated in the bits left over. With 5 bits, 21
  // (10101) gives 21 << 3 = 168, then 21 >> 2 = 5, together 173; 31 gives 248 + 7 = 255, so full
  // intensity stays full.
  uint32_t R = 0;
  for (int Pos = 8; Pos > 0;) {
    Pos -= Bits;
    R |= Pos >= 0 ? V << Pos : V >> -Pos;
  }
  return uint8_t(R);
}

// A W x H picture of N distinct colours in a pattern with runs and single pixels.
std::unique_ptr<TBitmap> Picture(int32_t W, int32_t H, int Colours, bool SixBitGreen, bool Exact16) {
  // The odd multipliers keep the colours distinct: red alone does not repeat within 32 entries in
  // the 16-bit case, or within 256 in the other, where the casts wrap around.
  std::vector<TColor> Set;
  for (int I = 0; I < Colours; ++I) {
    uint32_t R = (I * 7 + 3) % 32, G = (I * 13 + 5) % (SixBitGreen ? 64 : 32), B = (I * 5 + 1) % 32;
    if (Exact16) Set.push_back(RGB(Widen(R, 5), Widen(G, SixBitGreen ? 6 : 5), Widen(B, 5)));
    else Set.push_back(RGB(uint8_t(I * 37 + 11), uint8_t(I * 91 + 7), uint8_t(I * 53 + 200)));
  }
  auto P = std::make_unique<TBitmap>(W, H);
  // X / 3 makes runs of three in the left half. Right of the middle X is added too, so the index
  // moves by 1 or 2 at each pixel and breaks the runs; both kinds matter to the run-length
  // formats. A narrow picture may not use the whole colour set.
  for (int32_t Y = 0; Y < H; ++Y)
    for (int32_t X = 0; X < W; ++X) P->SetPixel(X, Y, Set[size_t((X / 3 + Y * 5 + (X > W / 2 ? X : 0)) % Colours)]);
  return P;
}

// The sizes are compared first, so that the loop stays within both bitmaps. A failed ASSERT
// returns from this helper and not from the calling test.
void ExpectSamePixels(const TBitmap& A, const TBitmap& B) {
  ASSERT_EQ(A.Width(), B.Width());
  ASSERT_EQ(A.Height(), B.Height());
  for (int32_t Y = 0; Y < A.Height(); ++Y)
    for (int32_t X = 0; X < A.Width(); ++X) ASSERT_EQ(A.Pixel(X, Y), B.Pixel(X, Y)) << "at " << X << "," << Y;
}

// An exception from the decoder passes through to the caller, which the tests for refused data
// rely on.
std::unique_ptr<TBitmap> FromBytes(const std::string& Bytes) {
  auto B = std::make_unique<TBitmap>();
  DecodeBmp(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size(), *B);
  return B;
}

// Colours has to fit the palette of the format, at most 2 for 1 bit and 16 for 4 bits. The 16-bit
// formats need Exact16, since other colours would lose their low bits and not compare equal.
struct TKindCase {
  const char* Name;
  TBmpOptions Options;
  int Colours;
  bool SixBitGreen, Exact16;
  TBitmapPixelFormat Format;
};

class BmpKinds : public ::testing::TestWithParam<TKindCase> {};

TEST_P(BmpKinds, ReadBackGivesTheSamePixels) {
  const TKindCase& C = GetParam();
  // At 24 bits, 13 pixels take 39 bytes and are padded to 40, while 32 pixels take 96 and need no
  // padding.
  for (int32_t W : {1, 13, 32}) {  // odd widths need row padding
    const auto Source = Picture(W, 5, C.Colours, C.SixBitGreen, C.Exact16);
    TMemoryStream S;
    const std::string Bytes = BmpBytes(*Source, C.Options);
    S.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
    // Writing leaves the position at the end, so it goes back to the start before the read.
    S.SetPosition(0);
    TBitmap Read;
    Read.LoadFromStream(S);
    // The reader has to consume the whole picture, padding and end codes included, or a following
    // one in the stream would start at the wrong place.
    EXPECT_EQ(S.Position(), S.Size());
    ExpectSamePixels(*Source, Read);
    // The bitmap remembers the depth it was stored with; run-length files report the plain 4 or 8
    // bits.
    EXPECT_EQ(Read.PixelFormat(), C.Format);
  }
}

using K = TBmpKind;
using F = TBitmapPixelFormat;
INSTANTIATE_TEST_SUITE_P(
    Graphics, BmpKinds,
    ::testing::Values(TKindCase{"Mono", {K::bk1Bit}, 2, false, false, F::pf1bit},
                      TKindCase{"MonoTopDown", {K::bk1Bit, true}, 2, false, false, F::pf1bit},
                      TKindCase{"Four", {K::bk4Bit}, 16, false, false, F::pf4bit},
                      TKindCase{"FourRle", {K::bk4BitRLE}, 9, false, false, F::pf4bit},
                      TKindCase{"Eight", {K::bk8Bit}, 40, false, false, F::pf8bit},
                      TKindCase{"EightTopDown", {K::bk8Bit, true}, 40, false, false, F::pf8bit},
                      TKindCase{"EightRle", {K::bk8BitRLE}, 40, false, false, F::pf8bit},
                      TKindCase{"Rgb555", {K::bk16Bit555}, 30, false, true, F::pf15bit},
                      TKindCase{"Fields565", {K::bk16Bit565}, 30, true, true, F::pf16bit},
                      TKindCase{"Fields565V5TopDown", {K::bk16Bit565, true, true}, 30, true, true, F::pf16bit},
                      TKindCase{"True24", {K::bk24Bit}, 50, false, false, F::pf24bit},
                      TKindCase{"True24TopDown", {K::bk24Bit, true}, 50, false, false, F::pf24bit},
                      TKindCase{"True32", {K::bk32Bit}, 50, false, false, F::pf32bit},
                      TKindCase{"True32V5", {K::bk32Bit, false, true}, 50, false, false, F::pf32bit}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Hand-made files pin the byte layout independently of our writer.
std::string Header(int32_t W, int32_t H, uint16_t Bits, uint32_t Compression, uint32_t PaletteCount,
                   size_t DataSize) {
  // 54 is the 14-byte file header plus the 40-byte info header, followed by four bytes per palette
  // entry. Whatever is not set below stays zero, so the palette is black until a test patches it.
  std::string S(54 + 4 * PaletteCount, '\0');
  // Numbers are stored low byte first, whatever the byte order of the machine.
  auto P32 = [&](size_t At, uint32_t V) {
    for (int I = 0; I < 4; ++I) S[At + I] = char(V >> (8 * I));
  };
  S[0] = 'B', S[1] = 'M';
  P32(2, uint32_t(S.size() + DataSize));
  P32(10, uint32_t(S.size()));
  P32(14, 40);
  P32(18, uint32_t(W));
  P32(22, uint32_t(H));
  S[26] = 1;
  // One byte is enough for the bit counts used here; the high byte stays zero.
  S[28] = char(Bits);
  P32(30, Compression);
  P32(46, PaletteCount);
  return S;
}

TEST(Graphics, BottomUpRowsAndBgrOrderAsStored) {
  // 2 x 2, 24-bit: the first stored row is the bottom one; each row padded to 8 bytes.
  std::string F = Header(2, 2, 24, 0, 0, 16);
  // The explicit length is needed because the data holds zero bytes, and a plain literal would end
  // at the first of them.
  F += std::string("\x00\x00\xFF" "\x00\xFF\x00" "\x00\x00", 8);  // bottom: red, green
  F += std::string("\xFF\x00\x00" "\x10\x20\x30" "\x00\x00", 8);  // top: blue, RGB(0x30, 0x20, 0x10)
  const auto B = FromBytes(F);
  EXPECT_EQ(B->Pixel(0, 1), RGB(255, 0, 0));
  EXPECT_EQ(B->Pixel(1, 1), RGB(0, 255, 0));
  EXPECT_EQ(B->Pixel(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(B->Pixel(1, 0), RGB(0x30, 0x20, 0x10));
}

TEST(Graphics, OneBitLeftmostPixelIsTheHighBit) {
  std::string F = Header(10, 1, 1, 0, 2, 4);
  F[54 + 4] = '\xFF';  // palette 1 = blue (B G R 0)
  // 0x81 has its highest and lowest bits set, pixels 0 and 7; 0x40 has the second highest, pixel 8
  // + 1 = 9. Ten bits take two bytes, padded to four.
  F += std::string("\x81\x40\x00\x00", 4);  // pixels 0, 7 and 9 set
  const auto B = FromBytes(F);
  for (int32_t X = 0; X < 10; ++X) EXPECT_EQ(B->Pixel(X, 0), (X == 0 || X == 7 || X == 9) ? clBlue : clBlack) << X;
}

TEST(Graphics, OldCoreHeaderWithThreeBytePalette) {
  // The headers end at 14 + 12 = 26 and two entries of three bytes reach 32, where the pixels
  // begin. A full 16-entry palette would need 48 bytes, so the pixel offset has to limit how many
  // are read. The high half of a byte is the left pixel.
  std::string F("BM\0\0\0\0\0\0\0\0\x20\0\0\0"  // file header, pixels at 32
                "\x0C\0\0\0\x03\0\x01\0\x01\0\x04\0"  // 12-byte header: 3 x 1, 4 bits
                "\x00\x00\xFF" "\xFF\x00\x00"  // palette: red, blue (B G R)
                "\x01\x10\0\0",  // pixels 0 1 1
                36);
  const auto B = FromBytes(F);
  EXPECT_EQ(B->Pixel(0, 0), clRed);
  EXPECT_EQ(B->Pixel(1, 0), clBlue);
  EXPECT_EQ(B->Pixel(2, 0), clBlue);
}

TEST(Graphics, Rle8DeltaAbsoluteAndShortPalette) {
  // 6 x 2 with three colours; index 5 lies beyond the palette and reads as black.
  std::string Data("\x02\x01"                  // two of colour 1
                   "\x00\x03\x02\x00\x05\x00"  // absolute: 2, 0, 5 (padded to even)
                   "\x00\x00"                  // end of line
                   "\x00\x02\x04\x00"          // delta: right 4 on the upper row
                   "\x02\x02"                  // two of colour 2
                   "\x00\x01",                 // end of bitmap
                   18);
  // Compression 1 is the 8-bit run-length format. Its codes fill the bottom row first: two pixels,
  // three literals, then the end of the line moves up a row, where the delta skips to column 4.
  std::string F = Header(6, 2, 8, 1, 3, Data.size());
  // An entry is stored as blue, green, red and a spare byte, so + 2 is the red byte of entry 1 and
  // + 1 below is the green byte of entry 2.
  F[54 + 4 + 2] = '\xFF';  // colour 1 = red
  F[54 + 8 + 1] = '\xFF';  // colour 2 = green
  F[54 + 0] = '\x40';      // colour 0 = RGB(0, 0, 0x40)
  const auto B = FromBytes(F + Data);
  const TColor C0 = RGB(0, 0, 0x40);
  // Bottom row (y = 1): 1 1 2 0 5 (black), the last pixel never written keeps colour 0.
  const std::vector<TColor> Bottom{clRed, clRed, clLime, C0, clBlack, C0};
  // The four pixels skipped by the delta show colour 0, as does the unwritten end of the row
  // below.
  const std::vector<TColor> Top{C0, C0, C0, C0, clLime, clLime};
  for (int32_t X = 0; X < 6; ++X) {
    EXPECT_EQ(B->Pixel(X, 1), Bottom[size_t(X)]) << X;
    EXPECT_EQ(B->Pixel(X, 0), Top[size_t(X)]) << X;
  }
}

// Bad files: each is refused with an exception and leaves the bitmap as it was.
struct TBadCase {
  const char* Name;
  // Takes a copy of a good file and returns it damaged. The lambdas in the table capture nothing,
  // so they convert to this plain function pointer.
  std::string (*Make)(std::string Good);
};

std::string Put32(std::string S, size_t At, uint32_t V) {
  for (int I = 0; I < 4; ++I) S[At + I] = char(V >> (8 * I));
  return S;
}

// Each entry spoils one aspect of a valid 8-bit file. The patched offsets are those set in Header:
// 10 pixel offset, 14 header size, 18 width, 22 height, 28 bit count, 30 compression. INT_MIN is a
// case of its own because a negative height means top-down rows, and this one has no positive
// counterpart in 32 bits.
const TBadCase BadCases[] = {
    {"NotBmp", [](std::string S) { S[0] = 'X'; return S; }},
    {"Empty", [](std::string) { return std::string(); }},
    {"CutHeader", [](std::string S) { return S.substr(0, 20); }},
    {"CutPixels", [](std::string S) { return S.substr(0, S.size() - 10); }},
    {"CutPalette", [](std::string S) { return S.substr(0, 54 + 6); }},
    {"ZeroWidth", [](std::string S) { return Put32(S, 18, 0); }},
    {"NegativeWidth", [](std::string S) { return Put32(S, 18, uint32_t(-5)); }},
    {"HugeWidth", [](std::string S) { return Put32(S, 18, 100000); }},
    {"MinHeight", [](std::string S) { return Put32(S, 22, uint32_t(INT_MIN)); }},
    {"TooManyPixels", [](std::string S) { return Put32(Put32(S, 18, 30000), 22, 30000); }},
    {"BigButShortFile", [](std::string S) { return Put32(Put32(S, 18, 4000), 22, 4000); }},
    {"OddBitCount", [](std::string S) { S[28] = 7; return S; }},
    {"JpegInside", [](std::string S) { return Put32(S, 30, 4); }},
    {"HeaderBeyondFile", [](std::string S) { return Put32(S, 14, 4000); }},
    {"UnknownHeaderSize", [](std::string S) { return Put32(S, 14, 20); }},
    {"OffsetBeyondFile", [](std::string S) { return Put32(S, 10, 0x7FFFFFF0); }},
};

class BadBmps : public ::testing::TestWithParam<TBadCase> {};

TEST_P(BadBmps, AreRefusedWithoutTouchingTheBitmap) {
  const std::string Good = BmpBytes(*Picture(7, 3, 40, false, false), {TBmpKind::bk8Bit});
  // The undamaged file must load, otherwise a refusal below would prove nothing about the damage.
  ASSERT_NO_THROW(FromBytes(Good));
  const std::string Bad = GetParam().Make(Good);
  // The bitmap holds known content before the failed load; its size and its red pixel must still
  // be there afterwards.
  TBitmap B(2, 2);
  B.SetPixel(1, 1, clRed);
  TMemoryStream S;
  if (!Bad.empty()) S.WriteBuffer(Bad.data(), int64_t(Bad.size()));
  S.SetPosition(0);
  // EXPECT_THROW also accepts types derived from the one named, so the cases may fail with more
  // specific exceptions.
  EXPECT_THROW(B.LoadFromStream(S), EPlatformError);
  EXPECT_EQ(B.Width(), 2);
  EXPECT_EQ(B.Pixel(1, 1), clRed);
}

INSTANTIATE_TEST_SUITE_P(Graphics, BadBmps, ::testing::ValuesIn(BadCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Graphics, BadRunLengthStreamsAreRefused) {
  const std::string Good = BmpBytes(*Picture(9, 4, 6, false, false), {TBmpKind::bk8BitRLE});
  ASSERT_NO_THROW(FromBytes(Good));
  EXPECT_THROW(FromBytes(Good.substr(0, Good.size() - 2)), EInvalidGraphic);  // no end-of-bitmap code
  // The code 00 40 announces 64 literal pixels, but the row has room for 4 and just two bytes
  // follow.
  std::string Literal = Header(4, 1, 8, 1, 2, 4) + std::string("\x00\x40\x01\x01", 4);  // 64 literals, 2 bytes
  EXPECT_THROW(FromBytes(Literal), EInvalidGraphic);
  // The negative height asks for top-down rows, which do not go together with run-length data.
  std::string TopDown = Put32(Good, 22, uint32_t(-4));
  EXPECT_THROW(FromBytes(TopDown), EInvalidGraphic);
  // The colour masks follow the 40-byte header, so the red one lies at 54. 0xF00F sets bits 0 to 3
  // and 12 to 15 with a gap between.
  std::string Fields = Put32(BmpBytes(*Picture(3, 3, 4, true, true), {TBmpKind::bk16Bit565}), 54, 0xF00F);
  EXPECT_THROW(FromBytes(Fields), EInvalidGraphic);  // a red mask with a hole in it
}

class GraphicsFiles : public ::testing::Test {
 protected:
  // Temp has to come before Folder, which is built from its path.
  TTempFolder Temp{"zarn_gfx_"};
  const std::string Folder = Temp.Path + "/";
};

TEST_F(GraphicsFiles, TwentyFourBitRoundTrip) {
  const auto Source = Picture(225, 162, 50, false, false);
  Source->SaveToFile(Folder + "image.bmp");
  EXPECT_EQ(FileSize(Folder + "image.bmp"), 54 + 676 * 162);  // 225 x 3 = 675, padded to 676
  TBitmap Read;
  Read.LoadFromFile(Folder + "image.bmp");
  ExpectSamePixels(*Source, Read);
  EXPECT_EQ(Read.PixelFormat(), TBitmapPixelFormat::pf24bit);

  // Two pictures back to back in one stream each read their own part.
  TMemoryStream S;
  Source->SaveToStream(S);
  Picture(3, 2, 2, false, false)->SaveToStream(S);
  S.SetPosition(0);
  TBitmap First, Second;
  First.LoadFromStream(S);
  // The second load starts where the first one stopped, so a reader that ran on past its own
  // picture would break this one.
  Second.LoadFromStream(S);
  EXPECT_EQ(First.Width(), 225);
  EXPECT_EQ(Second.Width(), 3);
  EXPECT_EQ(S.Position(), S.Size());
}

TEST_F(GraphicsFiles, MissingFileAndEmptyBitmap) {
  TBitmap B;
  EXPECT_THROW(B.LoadFromFile(Folder + "none.bmp"), EFOpenError);
  EXPECT_THROW(B.SaveToFile(Folder + "empty.bmp"), EInvalidGraphic);
  // The refused save must not leave an empty file behind.
  EXPECT_FALSE(FileExists(Folder + "empty.bmp"));
}

TEST(Graphics, ResizeKeepsTheCornerAndFillsWhite) {
  TBitmap B(3, 3);
  B.Canvas()->Brush.Color = clBlack;
  B.Canvas()->FillRect(Rect(0, 0, 3, 3));
  // The size goes from 3 x 3 to 2 x 4: column 2 is cut off and row 3 is new. Reading a pixel
  // outside gives CLR_INVALID, while asking for a row outside throws.
  B.SetSize(2, 4);
  EXPECT_EQ(B.Pixel(1, 2), clBlack);
  EXPECT_EQ(B.Pixel(1, 3), clWhite);
  EXPECT_EQ(B.Pixel(2, 0), CLR_INVALID);
  EXPECT_THROW(B.SetSize(MaxBitmapSide + 1, 1), EInvalidGraphic);
  EXPECT_THROW(B.ScanLine(4), EInvalidGraphic);
}

// ---- canvas ----

TEST(Canvas, FillRectClipsAndTilesAPattern) {
  TBitmap Tile(2, 2);
  Tile.SetPixel(0, 0, clRed);  // red, white / white, white
  TBitmap B(5, 3);
  TCanvas& C = *B.Canvas();
  C.Brush.Bitmap = &Tile;
  // The rectangle reaches far over the edges and has to be clipped. Its corner at -4 is a multiple
  // of the tile's side, so red falls on even columns and rows.
  C.FillRect(Rect(-4, -4, 100, 100));
  for (int32_t Y = 0; Y < 3; ++Y)
    for (int32_t X = 0; X < 5; ++X) EXPECT_EQ(B.Pixel(X, Y), (X % 2 == 0 && Y % 2 == 0) ? clRed : clWhite);
  C.Brush.Bitmap = nullptr;
  C.Brush.Style = TBrushStyle::bsClear;
  C.FillRect(Rect(0, 0, 5, 3));
  EXPECT_EQ(B.Pixel(0, 0), clRed);  // a clear brush fills nothing
}

struct TRopCase {
  TCopyMode Mode;
  TColor Expected;  // of source $00F0F0 onto destination $0F0FFF
};

TEST(Canvas, RasterOperationsOnBitmaps) {
  // The two colours contain each pairing of a source bit with a destination bit, so a wrong
  // operation shows up. For example, cmSrcErase is source and not destination: 0x00F0F0 & 0xF0F000
  // = 0x00F000.
  const TRopCase Cases[] = {{cmSrcCopy, 0x00F0F0},   {cmSrcAnd, 0x0000F0},     {cmSrcPaint, 0x0FFFFF},
                            {cmSrcInvert, 0x0FFF0F}, {cmDstInvert, 0xF0F000},  {cmNotSrcCopy, 0xFF0F0F},
                            {cmBlackness, 0x000000}, {cmWhiteness, 0xFFFFFF},  {cmMergePaint, 0xFF0FFF},
                            {cmSrcErase, 0x00F000},  {cmNotSrcErase, 0xF00000}};
  TBitmap Src(1, 1);
  Src.SetPixel(0, 0, 0x00F0F0);
  for (const TRopCase& R : Cases) {
    // A fresh destination for each mode, so no result builds on the one before.
    TBitmap Dst(1, 1);
    Dst.SetPixel(0, 0, 0x0F0FFF);
    Dst.Canvas()->CopyMode = R.Mode;
    Dst.Canvas()->CopyRect(Rect(0, 0, 1, 1), *Src.Canvas(), Rect(0, 0, 1, 1));
    EXPECT_EQ(Dst.Pixel(0, 0), R.Expected) << std::hex << R.Mode;
  }
}

TEST(Canvas, BitmapsLandOnSurfacesThroughTheOneColourConversion) {
  const auto ArtPtr = Picture(6, 4, 20, false, false);
  const TBitmap& Art = *ArtPtr;
  for (TPixelFormat Fmt : {TPixelFormat::pf565, TPixelFormat::pf555}) {
    TDDSurface S(8, 6, Fmt);
    TCanvas DC(S);
    DC.Draw(1, 1, Art);
    for (int32_t Y = 0; Y < 4; ++Y)
      for (int32_t X = 0; X < 6; ++X) ASSERT_EQ(S.Row(Y + 1)[X + 1], ColorTo16(Art.Pixel(X, Y), Fmt));
    TDDSurface Part(4, 3, Fmt);
    // Columns 2 to 5 of the art land on columns 0 to 3, and its rows 0 and 1 on rows 1 and 2; row
    // 0 keeps its zeros.
    TCanvas(Part).Draw(-2, 1, Art);  // hangs over the left and bottom edges: clipped
    EXPECT_EQ(Part.Row(1)[0], ColorTo16(Art.Pixel(2, 0), Fmt));
    EXPECT_EQ(Part.Row(2)[3], ColorTo16(Art.Pixel(5, 1), Fmt));
    EXPECT_EQ(Part.Row(0)[0], 0);
    DC.SetPixels(0, 0, clFuchsia);
    EXPECT_EQ(S.Row(0)[0], ColorTo16(clFuchsia, Fmt));
    // Reading gives the colour as the surface could store it, which need not be the exact colour
    // that was set.
    EXPECT_EQ(DC.Pixels(0, 0), ColorFrom16(ColorTo16(clFuchsia, Fmt), Fmt));
    // And back: a surface copied into a bitmap and onto another surface keeps its values.
    TBitmap Back(8, 6);
    // Widening to full colour and narrowing again must be lossless, or repeated copies would
    // drift.
    Back.Canvas()->CopyRect(Rect(0, 0, 8, 6), DC, Rect(0, 0, 8, 6));
    TDDSurface Again(8, 6, Fmt);
    TCanvas(Again).Draw(0, 0, Back);
    for (int32_t Y = 0; Y < 6; ++Y)
      for (int32_t X = 0; X < 8; ++X) ASSERT_EQ(Again.Row(Y)[X], S.Row(Y)[X]);
  }
}

TEST(Canvas, StretchAndOverlappingCopies) {
  TBitmap B(4, 2);
  for (int32_t X = 0; X < 4; ++X) B.SetPixel(X, 0, RGB(uint8_t(X), 0, 0));
  TCanvas& C = *B.Canvas();
  // Source and destination are the same bitmap, and two pixels are stretched over four.
  C.CopyRect(Rect(0, 1, 4, 2), C, Rect(0, 0, 2, 1));  // doubled: 0 0 1 1
  EXPECT_EQ(B.Pixel(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(B.Pixel(2, 1), RGB(1, 0, 0));
  // The ranges overlap: 0 1 2 3 must become 0 0 1 2. Copying in place from left to right would
  // spread the first pixel over the whole row.
  C.CopyRect(Rect(1, 0, 4, 1), C, Rect(0, 0, 3, 1));  // shifted right within the row
  EXPECT_EQ(B.Pixel(1, 0), RGB(0, 0, 0));
  EXPECT_EQ(B.Pixel(3, 0), RGB(2, 0, 0));
  C.CopyRect(Rect(-2, -2, 2, 2), C, Rect(-10, -10, -6, -6));  // source wholly outside: nothing
  EXPECT_EQ(B.Pixel(0, 0), RGB(0, 0, 0));
}

TEST(Canvas, MonochromeMasks) {
  TBitmap Art(3, 1);
  Art.SetPixel(0, 0, clFuchsia);
  Art.SetPixel(1, 0, clWhite);
  Art.SetPixel(2, 0, clBlue);
  TBitmap M;
  M.Assign(Art);
  // The mask turns the given colour white and the rest black, white included. That differs from
  // the plain colour copy below, where white is what stays white.
  M.Mask(clFuchsia);
  EXPECT_TRUE(M.Monochrome());
  EXPECT_EQ(M.Pixel(0, 0), clWhite);
  EXPECT_EQ(M.Pixel(1, 0), clBlack);
  EXPECT_EQ(M.Pixel(2, 0), clBlack);
  // A colour copy into a monochrome bitmap: white stays white, every other colour is black.
  TBitmap Mono(3, 1);
  Mono.SetMonochrome(true);
  Mono.Canvas()->Draw(0, 0, Art);
  EXPECT_EQ(Mono.Pixel(0, 0), clBlack);
  EXPECT_EQ(Mono.Pixel(1, 0), clWhite);
  Mono.SetPixel(2, 0, RGB(250, 250, 240));  // drawing colours take the nearer of black and white
  EXPECT_EQ(Mono.Pixel(2, 0), clWhite);
}

TEST(Canvas, LinesRectanglesAndEllipses) {
  TBitmap B(2, 2);
  B.Canvas()->Brush.Color = clBlack;
  B.Canvas()->FillRect(Rect(0, 0, 2, 2));
  B.Canvas()->Pen.Color = clSilver;
  B.Canvas()->MoveTo(0, 0);
  B.Canvas()->LineTo(1, 1);  // the end point is not drawn
  EXPECT_EQ(B.Pixel(0, 0), clSilver);
  EXPECT_EQ(B.Pixel(1, 1), clBlack);

  TBitmap E(12, 12);
  TCanvas& C = *E.Canvas();
  C.Brush.Color = clRed;
  // Right and bottom are exclusive, so the shape covers pixels 2 to 8 and its middle column is 5.
  // The pen is left at its default, black.
  C.Ellipse(Rect(2, 2, 9, 9));  // the box (x - 2, y - 2)-(x + 5, y + 5) of a map label
  for (int32_t Y = 0; Y < 12; ++Y)
    for (int32_t X = 0; X < 12; ++X)
      if (X < 2 || Y < 2 || X >= 9 || Y >= 9) {
        EXPECT_EQ(E.Pixel(X, Y), clWhite) << X << "," << Y;
      }
  EXPECT_EQ(E.Pixel(5, 5), clRed);    // inside: the brush
  EXPECT_EQ(E.Pixel(5, 2), clBlack);  // the top of the outline: the pen
  EXPECT_EQ(E.Pixel(2, 2), clWhite);  // the box's corner is outside the ellipse

  // The outline lies inside the rectangle: the last column is 3 and the last row 2, and column 4
  // stays untouched.
  C.Rectangle(Rect(0, 0, 4, 3));
  EXPECT_EQ(E.Pixel(3, 2), clBlack);
  EXPECT_EQ(E.Pixel(1, 1), clRed);
  EXPECT_EQ(E.Pixel(4, 0), clWhite);
}

// System colours are turned into plain ones, and a colour that is already plain comes back
// unchanged.
TEST(Graphics, SystemColours) {
  EXPECT_EQ(ColorToRGB(clGrayText), RGB(128, 128, 128));
  EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
  EXPECT_EQ(ColorToRGB(clYellow), clYellow);
}

}  // namespace

namespace {

TEST(BmpWriter, GeneratedArtHelpers) {
  TBitmap B(5, 4);
  // The colour runs across five columns, so column 2 is halfway and gets half of 200, 100 and 40.
  FillGradient(B, Rect(0, 0, 5, 2), clBlack, RGB(200, 100, 40), false);
  EXPECT_EQ(B.Pixel(0, 1), clBlack);
  EXPECT_EQ(B.Pixel(2, 0), RGB(100, 50, 20));
  EXPECT_EQ(B.Pixel(4, 0), RGB(200, 100, 40));
  EXPECT_EQ(B.Pixel(4, 2), clWhite);  // outside the area
  // The cells are 2 pixels wide: (1, 1) is in the first, (2, 1) in its neighbour, and (2, 2)
  // diagonally opposite has the first colour again.
  FillChecker(B, 2, clFuchsia, clNavy);
  EXPECT_EQ(B.Pixel(1, 1), clFuchsia);
  EXPECT_EQ(B.Pixel(2, 1), clNavy);
  EXPECT_EQ(B.Pixel(2, 2), clFuchsia);
  EXPECT_NO_THROW(BmpBytes(B, {TBmpKind::bk1Bit}));  // two colours fit
  // Red is a third colour, one more than a 1-bit palette can hold; the writer throws instead of
  // picking a near match.
  B.SetPixel(0, 0, clRed);
  EXPECT_THROW(BmpBytes(B, {TBmpKind::bk1Bit}), std::invalid_argument);
  TBitmap Many(17, 1);
  for (int32_t X = 0; X < 17; ++X) Many.SetPixel(X, 0, RGB(uint8_t(X), 0, 0));
  // 17 colours are one too many for 4 bits. They do fit 8 bits, so the next call is refused for
  // its top-down flag.
  EXPECT_THROW(BmpBytes(Many, {TBmpKind::bk4Bit}), std::invalid_argument);
  EXPECT_THROW(BmpBytes(Many, {TBmpKind::bk8BitRLE, true}), std::invalid_argument);
}

}  // namespace
