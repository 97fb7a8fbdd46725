// The BMP codec: every header form, bit depth and run-length compression the bitmap class reads,
// with every offset checked against the data, and the 24-bit writer it saves with.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/ByteOrder.h"
#include "platform/Graphics.h"

namespace {

// ---- little-endian reads with every offset checked ----

class TBytes {
 public:
  TBytes(const uint8_t* Data, size_t Size) : Data(Data), Size(Size) {}
  // Offset is compared first so that Size - Offset cannot wrap, and the sum Offset + Count is
  // never formed, so huge values cannot overflow. With Size 100 and Offset 90, a Count of 20
  // throws because 20 > 10.
  void Need(uint64_t Offset, uint64_t Count, const char* What) const {
    if (Offset > Size || Count > Size - Offset)
      throw EInvalidGraphic(std::string("Bitmap image is not valid: truncated ") + What);
  }
  uint8_t U8(uint64_t Offset) const { Need(Offset, 1, "data"); return Data[Offset]; }
  uint16_t U16(uint64_t Offset) const {
    Need(Offset, 2, "header");
    return GetLE16(Data + Offset);
  }
  uint32_t U32(uint64_t Offset) const {
    Need(Offset, 4, "header");
    return GetLE32(Data + Offset);
  }
  int32_t I32(uint64_t Offset) const { return int32_t(U32(Offset)); }
  // Does no check of its own: the caller must have passed the whole range to Need first, as
  // ReadHeaders does for the palette and DecodeBmp for uncompressed rows.
  const uint8_t* At(uint64_t Offset) const { return Data + Offset; }
  size_t Length() const { return Size; }

 private:
  const uint8_t* Data;
  size_t Size;
};

[[noreturn]] void Invalid(const std::string& Why) { throw EInvalidGraphic("Bitmap image is not valid: " + Why); }

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;
constexpr size_t FileHeaderSize = 14;

// One colour channel of a bit-field pixel: where it sits and how wide it is.
struct TChannel {
  int Shift = 0, Bits = 0;
  // Mask 0x03E0 gives Shift 5, Field 0x1F and Bits 5. A zero mask leaves Bits 0, which Value reads
  // as a channel that is always 0; returning early also avoids a shift by 32.
  explicit TChannel(uint32_t Mask = 0) {
    if (Mask == 0) return;
    Shift = std::countr_zero(Mask);
    uint32_t Field = Mask >> Shift;
    Bits = std::popcount(Field);
    // A field without gaps is all ones from bit 0, so adding 1 clears every one of its bits. With
    // a gap some bit survives: 101 & 110 = 100.
    if ((Field & (Field + 1)) != 0) Invalid("colour mask is not contiguous");
  }
  // The channel as 8 bits, narrow fields widened by repeating their bits (5 bits abcde: abcdeabc).
  uint32_t Value(uint32_t Pixel) const {
    if (Bits == 0) return 0;
    // The one is 64 bits wide because Bits can be 32, where shifting a 32-bit one would be
    // undefined.
    uint32_t V = (Pixel >> Shift) & ((uint64_t(1) << Bits) - 1);
    if (Bits >= 8) return V >> (Bits - 8);
    uint32_t R = 0;
    // Copies of V are laid down from the top bit until Pos reaches 0 or less. For 5 bits 10110,
    // Pos 3 gives 10110000 and Pos -2 adds 101, making 10110101. Full scale thus becomes 255 and
    // zero stays 0.
    for (int Pos = 8; Pos > 0;) {
      Pos -= Bits;
      R |= Pos >= 0 ? V << Pos : V >> -Pos;
    }
    return R & 0xFF;
  }
};

// What ReadHeaders hands to the decoders. The masks are filled for 16 and 32 bits per pixel and
// stay 0 otherwise; the palette is filled for 8 bits or fewer.
struct TBmpInfo {
  int32_t Width = 0, Height = 0;  // Height positive; TopDown says the row order
  bool TopDown = false;
  uint16_t BitCount = 0;
  uint32_t Compression = BI_RGB;
  uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0;
  std::vector<TColor> Palette;
  uint64_t DataOffset = 0;
  // The file size the header claims, not checked against the data; DecodeBmp caps it before use.
  uint64_t DeclaredSize = 0;
};

void ReadMasks(const TBytes& B, uint64_t At, TBmpInfo& Info) {
  Info.RedMask = B.U32(At);
  Info.GreenMask = B.U32(At + 4);
  Info.BlueMask = B.U32(At + 8);
}

// Throws EInvalidGraphic on a header it cannot accept. On return the size is within the bitmap
// limits and the bit count fits the compression, which the decoders rely on without testing again.
// Whether the pixel data is complete is not checked here.
TBmpInfo ReadHeaders(const TBytes& B) {
  B.Need(0, FileHeaderSize + 4, "file header");
  if (B.U8(0) != 'B' || B.U8(1) != 'M') Invalid("not a BMP file");
  TBmpInfo Info;
  Info.DeclaredSize = B.U32(2);
  uint64_t OffBits = B.U32(10);
  uint32_t HeaderSize = B.U32(FileHeaderSize);
  uint64_t AfterHeader = FileHeaderSize + uint64_t(HeaderSize);
  size_t PaletteEntry = 4;
  uint32_t ColorsUsed = 0;
  int64_t Width = 0, Height = 0;

  // Field offsets count from the start of the file, so 18 is the 14-byte file header plus the
  // 4-byte header size. Compression and ColorsUsed keep their defaults: uncompressed, full
  // palette.
  if (HeaderSize == 12) {  // the old core header: 16-bit sizes, 3-byte palette entries
    Width = B.U16(18);
    Height = int16_t(B.U16(20));
    Info.BitCount = B.U16(24);
    PaletteEntry = 3;
  } else if (HeaderSize >= 40 && HeaderSize <= 4096) {
    B.Need(FileHeaderSize, HeaderSize, "info header");
    Width = B.I32(18);
    Height = B.I32(22);
    Info.BitCount = B.U16(28);
    Info.Compression = B.U32(30);
    ColorsUsed = B.U32(46);
    if (Info.Compression == BI_BITFIELDS || Info.Compression == BI_ALPHABITFIELDS) {
      // Headers of 52 bytes or more hold the masks themselves. After a shorter one they follow it,
      // so AfterHeader must step over them: with a 40-byte header and three masks it moves from 54
      // to 66. The fourth mask of the 16-byte form is skipped unread.
      if (HeaderSize >= 52) {
        ReadMasks(B, FileHeaderSize + 40, Info);
      } else {
        ReadMasks(B, AfterHeader, Info);
        AfterHeader += Info.Compression == BI_ALPHABITFIELDS ? 16 : 12;
      }
    }
  } else {
    Invalid("unknown header size " + std::to_string(HeaderSize));
  }

  Info.TopDown = Height < 0;
  // The 64-bit type lets a height of -2147483648 be negated without overflow.
  Height = Height < 0 ? -Height : Height;
  if (Width < 1 || Height < 1 || Width > MaxBitmapSide || Height > MaxBitmapSide || Width * Height > MaxBitmapPixels)
    Invalid("size " + std::to_string(Width) + " x " + std::to_string(Height) + " out of range");
  Info.Width = int32_t(Width);
  Info.Height = int32_t(Height);

  const uint16_t Bpp = Info.BitCount;
  switch (Info.Compression) {
    case BI_RGB:
      if (Bpp != 1 && Bpp != 4 && Bpp != 8 && Bpp != 16 && Bpp != 24 && Bpp != 32)
        Invalid("unsupported bit count " + std::to_string(Bpp));
      break;
    case BI_RLE8:
      if (Bpp != 8 || Info.TopDown) Invalid("bad run-length 8 header");
      break;
    case BI_RLE4:
      if (Bpp != 4 || Info.TopDown) Invalid("bad run-length 4 header");
      break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
      if (Bpp != 16 && Bpp != 32) Invalid("bit fields need 16 or 32 bits per pixel");
      break;
    default:
      Invalid("unsupported compression " + std::to_string(Info.Compression));
  }
  // Plain 16-bit and 32-bit files carry no masks, so the standard layouts are filled in and
  // DecodeRows can treat them like bit fields.
  if (Info.Compression == BI_RGB && Bpp == 16) {
    Info.RedMask = 0x7C00, Info.GreenMask = 0x03E0, Info.BlueMask = 0x001F;
  } else if (Info.Compression == BI_RGB && Bpp == 32) {
    Info.RedMask = 0xFF0000, Info.GreenMask = 0xFF00, Info.BlueMask = 0xFF;
  }

  uint64_t PaletteEnd = AfterHeader;
  if (Bpp <= 8) {
    // Zero colours used means a full palette, 16 entries at 4 bits; a larger number than the depth
    // can index is cut to that.
    uint64_t Count = ColorsUsed == 0 ? (uint64_t(1) << Bpp) : std::min<uint64_t>(ColorsUsed, uint64_t(1) << Bpp);
    // A palette never reaches into the pixel data: files with short palettes say so by their offset.
    if (OffBits > AfterHeader) Count = std::min<uint64_t>(Count, (OffBits - AfterHeader) / PaletteEntry);
    B.Need(AfterHeader, Count * PaletteEntry, "palette");
    Info.Palette.resize(Count);
    for (uint64_t I = 0; I < Count; ++I) {
      // Entries are stored blue, green, red; the fourth byte of a 4-byte entry is ignored.
      const uint8_t* P = B.At(AfterHeader + I * PaletteEntry);
      Info.Palette[I] = RGB(P[2], P[1], P[0]);
    }
    PaletteEnd = AfterHeader + Count * PaletteEntry;
  }
  // A pixel offset pointing into the headers or palette is replaced by the palette's end. For an
  // 8-bit file with a 40-byte header, offset 0 and a full palette, that is 54 + 1024 = 1078.
  Info.DataOffset = OffBits >= PaletteEnd ? OffBits : PaletteEnd;
  return Info;
}

// Names the depth of the file, while the pixels are handed over as TColor in every case. At 16
// bits the green mask alone decides: 0x03E0 means 15-bit colour.
TBitmapPixelFormat FormatOf(const TBmpInfo& Info) {
  switch (Info.BitCount) {
    case 1: return TBitmapPixelFormat::pf1bit;
    case 4: return TBitmapPixelFormat::pf4bit;
    case 8: return TBitmapPixelFormat::pf8bit;
    case 16: return Info.GreenMask == 0x03E0 ? TBitmapPixelFormat::pf15bit : TBitmapPixelFormat::pf16bit;
    case 24: return TBitmapPixelFormat::pf24bit;
    default: return TBitmapPixelFormat::pf32bit;
  }
}

// A palette may be shorter than the depth allows, so an index past its end gives black instead of
// failing.
TColor PaletteColor(const TBmpInfo& Info, uint32_t Index) {
  return Index < Info.Palette.size() ? Info.Palette[Index] : clBlack;
}

// Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, so 15 bytes take up 16.
uint64_t RowStride(const TBmpInfo& Info) { return ((uint64_t(Info.Width) * Info.BitCount + 31) / 32) * 4; }

// Bytes of uncompressed pixel data (the last row's padding may be missing).
uint64_t UncompressedSize(const TBmpInfo& Info) {
  return RowStride(Info) * uint64_t(Info.Height - 1) + (uint64_t(Info.Width) * Info.BitCount + 7) / 8;
}

// Uncompressed rows (their size already checked); returns the end of the pixel data.
uint64_t DecodeRows(const TBytes& B, const TBmpInfo& Info, std::vector<TColor>& Pixels) {
  const int32_t W = Info.Width, H = Info.Height;
  const uint64_t Stride = RowStride(Info);
  // Built before the first row, so a mask with a gap throws before any pixel is written.
  const TChannel R(Info.RedMask), G(Info.GreenMask), Bl(Info.BlueMask);
  for (int32_t Row = 0; Row < H; ++Row) {
    const uint8_t* Src = B.At(Info.DataOffset + Stride * uint64_t(Row));
    // Pixels holds the top row first, so a bottom-up file's row 0 goes to row H - 1.
    TColor* Dst = Pixels.data() + size_t(Info.TopDown ? Row : H - 1 - Row) * size_t(W);
    for (int32_t X = 0; X < W; ++X) {
      switch (Info.BitCount) {
        // The leftmost pixel is the highest bit: X = 10 reads byte 1 shifted right by 5.
        case 1: Dst[X] = PaletteColor(Info, (Src[X >> 3] >> (7 - (X & 7))) & 1); break;
        case 4: Dst[X] = PaletteColor(Info, (Src[X >> 1] >> ((X & 1) ? 0 : 4)) & 0xF); break;
        case 8: Dst[X] = PaletteColor(Info, Src[X]); break;
        case 16: {
          uint32_t P = GetLE16(Src + 2 * X);
          Dst[X] = RGB(uint8_t(R.Value(P)), uint8_t(G.Value(P)), uint8_t(Bl.Value(P)));
          break;
        }
        case 24: Dst[X] = RGB(Src[3 * X + 2], Src[3 * X + 1], Src[3 * X]); break;
        default: {
          const uint8_t* Q = Src + 4 * X;
          uint32_t P = GetLE32(Q);
          Dst[X] = RGB(uint8_t(R.Value(P)), uint8_t(G.Value(P)), uint8_t(Bl.Value(P)));
        }
      }
    }
  }
  return Info.DataOffset + UncompressedSize(Info);
}

// Run-length rows (8 or 4 bits per pixel, bottom-up). Pixels a delta skips keep palette colour 0.
// The data must end with the end-of-bitmap code (or fill every row); a cut stream is refused.
uint64_t DecodeRle(const TBytes& B, const TBmpInfo& Info, std::vector<TColor>& Pixels) {
  const int32_t W = Info.Width, H = Info.Height;
  const bool Four = Info.Compression == BI_RLE4;
  std::fill(Pixels.begin(), Pixels.end(), PaletteColor(Info, 0));
  // Y counts from the bottom row. Pixels outside the image are dropped, so a run past the right
  // edge does not wrap into the next row.
  auto Put = [&](int64_t X, int64_t Y, uint32_t Index) {
    if (X >= 0 && X < W && Y >= 0 && Y < H) Pixels[size_t(H - 1 - Y) * size_t(W) + size_t(X)] = PaletteColor(Info, Index);
  };
  uint64_t Pos = Info.DataOffset;
  int64_t X = 0, Y = 0;
  // Each pass takes at least two bytes, so a stream that never ends its rows runs into Need and
  // throws.
  while (Y < H) {
    B.Need(Pos, 2, "run-length data");
    const uint8_t A = B.U8(Pos), C = B.U8(Pos + 1);
    Pos += 2;
    if (A > 0) {  // a run of A pixels
      // In 4-bit data a run alternates the two halves of C, high half first: A = 5 with C = 0x1A
      // gives 1, A, 1, A, 1.
      for (int I = 0; I < A; ++I, ++X) Put(X, Y, Four ? ((I & 1) ? C & 0xF : C >> 4) : C);
    } else if (C == 0) {  // end of line
      X = 0;
      ++Y;
    } else if (C == 1) {  // end of bitmap
      return Pos;
    } else if (C == 2) {  // move right and up
      B.Need(Pos, 2, "run-length data");
      X += B.U8(Pos);
      Y += B.U8(Pos + 1);
      Pos += 2;
    } else {  // C literal pixels, padded to a 16-bit boundary
      // Five 4-bit pixels need 3 bytes, and the padding below moves Pos on by 4.
      uint64_t Bytes = Four ? (uint64_t(C) + 1) / 2 : C;
      B.Need(Pos, Bytes, "run-length data");
      for (int I = 0; I < C; ++I, ++X) {
        uint8_t V = B.U8(Pos + (Four ? I / 2 : I));
        Put(X, Y, Four ? ((I & 1) ? V & 0xF : V >> 4) : V);
      }
      Pos += Bytes + (Bytes & 1);
    }
  }
  return Pos;
}

}  // namespace

// Decodes into a separate buffer and touches Bitmap after that has succeeded, so data refused by
// the decoder leaves the old picture in place. Run-length data cannot be measured beforehand;
// DecodeRle checks it as it reads.
size_t DecodeBmp(const uint8_t* Data, size_t Size, TBitmap& Bitmap) {
  const TBytes B(Data, Size);
  const TBmpInfo Info = ReadHeaders(B);
  const bool Rle = Info.Compression == BI_RLE8 || Info.Compression == BI_RLE4;
  if (!Rle) B.Need(Info.DataOffset, UncompressedSize(Info), "pixel data");  // before anything is allocated
  std::vector<TColor> Pixels(size_t(Info.Width) * size_t(Info.Height));
  const uint64_t End = Rle ? DecodeRle(B, Info, Pixels) : DecodeRows(B, Info, Pixels);
  Bitmap.SetSize(0, 0);
  Bitmap.SetSize(Info.Width, Info.Height);
  for (int32_t Y = 0; Y < Info.Height; ++Y)
    std::memcpy(Bitmap.ScanLine(Y), Pixels.data() + size_t(Y) * size_t(Info.Width), size_t(Info.Width) * sizeof(TColor));
  Bitmap.Format = FormatOf(Info);
  // The bytes used up: the decoded end or the declared size, whichever is larger, with the
  // declared size capped at Size. End 790, declared 1000 and Size 800 give 800.
  return size_t(std::max<uint64_t>(End, std::min<uint64_t>(Info.DeclaredSize, Size)));
}

std::string EncodeBmp24(const TBitmap& Bitmap) {
  if (Bitmap.Empty()) throw EInvalidGraphic("Cannot save an empty bitmap");
  const int32_t W = Bitmap.Width(), H = Bitmap.Height();
  const size_t Stride = ((size_t(W) * 24 + 31) / 32) * 4;
  const size_t Offset = FileHeaderSize + 40;
  // The zero fill supplies the header fields not set below, such as compression 0, and the padding
  // of each row. A 5 x 2 bitmap takes 54 + 2 * 16 = 86 bytes.
  std::string S(Offset + Stride * size_t(H), '\0');
  S[0] = 'B', S[1] = 'M';
  PutLE32(S, 2, uint32_t(S.size()));
  PutLE32(S, 10, uint32_t(Offset));
  PutLE32(S, 14, 40);
  PutLE32(S, 18, uint32_t(W));
  PutLE32(S, 22, uint32_t(H));
  PutLE16(S, 26, 1);
  PutLE16(S, 28, 24);
  PutLE32(S, 34, uint32_t(Stride * size_t(H)));
  PutLE32(S, 38, 3780);  // 96 dots per inch
  PutLE32(S, 42, 3780);
  for (int32_t Y = 0; Y < H; ++Y) {
    // The positive height written above means bottom-up rows, so the last scan line goes out
    // first.
    const TColor* Row = Bitmap.ScanLine(H - 1 - Y);
    char* Dst = S.data() + Offset + Stride * size_t(Y);
    for (int32_t X = 0; X < W; ++X) {
      Dst[3 * X] = char(GetBValue(Row[X]));
      Dst[3 * X + 1] = char(GetGValue(Row[X]));
      Dst[3 * X + 2] = char(GetRValue(Row[X]));
    }
  }
  return S;
}

