// BMP files of every kind the reader takes, built byte by byte.
#include "tools/writers/BmpWriter.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

namespace {


// The run-length kinds report the depth of their pixels, which sets the palette limit and the
// header's bit count just as for the plain kinds.
int BitsOf(TBmpKind K) {
  switch (K) {
    case TBmpKind::bk1Bit: return 1;
    case TBmpKind::bk4Bit:
    case TBmpKind::bk4BitRLE: return 4;
    case TBmpKind::bk8Bit:
    case TBmpKind::bk8BitRLE: return 8;
    case TBmpKind::bk16Bit555:
    case TBmpKind::bk16Bit565: return 16;
    case TBmpKind::bk24Bit: return 24;
    default: return 32;
  }
}

// Palette indexes of the picture, rows top first, and the palette in order of first use.
std::vector<uint8_t> Index(const TBitmap& P, int Bits, std::vector<TColor>& Palette) {
  // Palette must come in empty: colours already in it would take up indexes.
  std::vector<uint8_t> Out(size_t(P.Width()) * size_t(P.Height()));
  for (int32_t Y = 0; Y < P.Height(); ++Y)
    for (int32_t X = 0; X < P.Width(); ++X) {
      const TColor C = P.Pixel(X, Y);
      auto It = std::find(Palette.begin(), Palette.end(), C);
      if (It == Palette.end()) {
        // Tested before adding, so a 4-bit picture raises at its 17th colour, and an index always
        // fits a byte.
        if (Palette.size() >= (size_t(1) << Bits)) throw std::invalid_argument("too many colours for the BMP kind");
        Palette.push_back(C);
        // Adding may move the palette's storage, which would leave the old iterator dangling.
        It = Palette.end() - 1;
      }
      Out[size_t(Y) * size_t(P.Width()) + size_t(X)] = uint8_t(It - Palette.begin());
    }
  return Out;
}

// One row of run-length codes: runs of equal pixels, literal stretches of 3 or more in absolute mode.
void RleRow(const uint8_t* Row, int32_t W, bool Four, std::string& Out) {
  int32_t X = 0;
  while (X < W) {
    int32_t Run = 1;
    while (X + Run < W && Run < 255 && Row[X + Run] == Row[X]) ++Run;
    // A single pixel at the end of the row is written as a run of one.
    if (Run >= 2 || X + 1 == W) {
      Out += char(Run);
      // A 4-bit run byte holds two pixels that alternate through the run, so the index goes into
      // both halves: 5 becomes 0x55.
      Out += char(Four ? (Row[X] << 4) | Row[X] : Row[X]);
      X += Run;
      continue;
    }
    // In 1 2 3 4 4 the stretch is 1 2 3 and the pair is left to the next round as a run. The limit
    // of 255 is what the count byte holds.
    int32_t Lit = 1;  // up to where a run of two starts
    while (X + Lit < W && Lit < 255 && !(X + Lit + 1 < W && Row[X + Lit] == Row[X + Lit + 1])) ++Lit;
    // After a zero byte the counts 0, 1 and 2 mean end of line, end of bitmap and a position jump,
    // so one or two literals must go out as runs of one.
    if (Lit < 3) {
      for (int32_t I = 0; I < Lit; ++I) Out += char(1), Out += char(Four ? Row[X + I] << 4 : Row[X + I]);
    } else {
      Out += char(0);
      Out += char(Lit);
      std::string Bytes;
      // With 4 bits an even pixel opens a byte in its high half and the odd one fills the low
      // half, so 3 pixels take 2 bytes.
      for (int32_t I = 0; I < Lit; ++I) {
        if (!Four) Bytes += char(Row[X + I]);
        else if (I % 2 == 0) Bytes += char(Row[X + I] << 4);
        else Bytes.back() = char(uint8_t(Bytes.back()) | Row[X + I]);
      }
      // Absolute stretches are padded to a 16-bit boundary. The count stays unpadded: three 8-bit
      // pixels give 0, 3, the three indexes and a 0.
      if (Bytes.size() % 2) Bytes += char(0);
      Out += Bytes;
    }
    X += Lit;
  }
}

// Indexes may be empty only for the kinds of 16 bits and more, which take their colours straight
// from the picture.
std::string PixelData(const TBitmap& P, const TBmpOptions& O, const std::vector<uint8_t>& Indexes) {
  const int32_t W = P.Width(), H = P.Height();
  const int Bits = BitsOf(O.Kind);
  std::string Data;
  if (O.Kind == TBmpKind::bk4BitRLE || O.Kind == TBmpKind::bk8BitRLE) {
    for (int32_t R = 0; R < H; ++R) {  // bottom row first
      RleRow(Indexes.data() + size_t(H - 1 - R) * size_t(W), W, O.Kind == TBmpKind::bk4BitRLE, Data);
      Data += char(0);
      Data += char(R + 1 == H ? 1 : 0);  // end of line, or end of bitmap after the top row
    }
    return Data;
  }
  // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which become 16
  // bytes.
  const size_t Stride = ((size_t(W) * size_t(Bits) + 31) / 32) * 4;
  // The zeros matter: the 1-bit and 4-bit cases OR their pixels into these bytes, and the row
  // padding is left as it is here.
  Data.assign(Stride * size_t(H), '\0');
  for (int32_t R = 0; R < H; ++R) {
    // R is the row in the file, Y the row in the picture.
    const int32_t Y = O.TopDown ? R : H - 1 - R;
    char* Dst = Data.data() + Stride * size_t(R);
    for (int32_t X = 0; X < W; ++X) {
      const TColor C = P.Pixel(X, Y);
      const uint8_t I = Indexes.empty() ? 0 : Indexes[size_t(Y) * size_t(W) + size_t(X)];
      switch (O.Kind) {
        // The leftmost pixel takes the highest bit: X = 10 goes to bit 5 of byte 1.
        case TBmpKind::bk1Bit: Dst[X / 8] = char(uint8_t(Dst[X / 8]) | (I << (7 - X % 8))); break;
        case TBmpKind::bk4Bit: Dst[X / 2] = char(uint8_t(Dst[X / 2]) | (X % 2 ? I : I << 4)); break;
        case TBmpKind::bk8Bit: Dst[X] = char(I); break;
        case TBmpKind::bk16Bit555:
        case TBmpKind::bk16Bit565: {
          const uint16_t V = ColorTo16(C, O.Kind == TBmpKind::bk16Bit555 ? TPixelFormat::pf555 : TPixelFormat::pf565);
          PutLE16(reinterpret_cast<uint8_t*>(Dst + 2 * X), V);
          break;
        }
        case TBmpKind::bk24Bit:
          // BMP stores blue first, then green and red.
          Dst[3 * X] = char(GetBValue(C)), Dst[3 * X + 1] = char(GetGValue(C)), Dst[3 * X + 2] = char(GetRValue(C));
          break;
        default:
          Dst[4 * X] = char(GetBValue(C)), Dst[4 * X + 1] = char(GetGValue(C)), Dst[4 * X + 2] = char(GetRValue(C));
          Dst[4 * X + 3] = char(0xFF);
      }
    }
  }
  return Data;
}

}  // namespace

// The palette has to be built before the header, because its size moves the start of the pixel
// data. Raises before any bytes are made when the picture is empty or the options clash.
std::string BmpBytes(const TBitmap& Picture, const TBmpOptions& O) {
  if (Picture.Empty()) throw std::invalid_argument("an empty picture cannot be written");
  const bool Rle = O.Kind == TBmpKind::bk4BitRLE || O.Kind == TBmpKind::bk8BitRLE;
  if (Rle && O.TopDown) throw std::invalid_argument("run-length BMPs are bottom-up");
  const int Bits = BitsOf(O.Kind);
  std::vector<TColor> Palette;
  const std::vector<uint8_t> Indexes = Bits <= 8 ? Index(Picture, Bits, Palette) : std::vector<uint8_t>{};
  // Zero there tells a reader to expect the full two entries, so a picture of a single colour
  // needs the filler.
  if (O.Kind == TBmpKind::bk1Bit) Palette.resize(2, clBlack);  // a full table, "colours used" left 0
  const bool Fields = O.Kind == TBmpKind::bk16Bit565;
  const size_t HeaderSize = O.V5Header ? 124 : 40;
  const size_t MasksAfter = Fields && !O.V5Header ? 12 : 0;
  // Examples: 8-bit with 10 colours starts its pixels at 14 + 40 + 40 = 94, and 5-6-5 with the
  // short header at 14 + 40 + 12 = 66.
  const size_t Offset = 14 + HeaderSize + MasksAfter + 4 * Palette.size();
  const std::string Data = PixelData(Picture, O, Indexes);

  std::string S(Offset, '\0');
  S[0] = 'B', S[1] = 'M';
  PutLE32(S, 2, uint32_t(Offset + Data.size()));
  PutLE32(S, 10, uint32_t(Offset));
  PutLE32(S, 14, uint32_t(HeaderSize));
  PutLE32(S, 18, uint32_t(Picture.Width()));
  // A negative height marks rows stored top first.
  PutLE32(S, 22, uint32_t(O.TopDown ? -Picture.Height() : Picture.Height()));
  PutLE16(S, 26, 1);
  PutLE16(S, 28, uint32_t(Bits));
  // The compression field: 0 plain, 1 run-length 8-bit, 2 run-length 4-bit, 3 bit fields.
  PutLE32(S, 30, O.Kind == TBmpKind::bk8BitRLE ? 1 : O.Kind == TBmpKind::bk4BitRLE ? 2 : Fields ? 3 : 0);
  PutLE32(S, 34, uint32_t(Data.size()));
  PutLE32(S, 38, 3780);
  PutLE32(S, 42, 3780);
  PutLE32(S, 46, O.Kind == TBmpKind::bk1Bit ? 0 : uint32_t(Palette.size()));
  if (Fields) {
    // The V5 header has its mask fields at the same offset where the short header is followed by
    // them, so one position serves both.
    const size_t At = 14 + 40;  // right after the 40-byte part, inside a V5 header or just after
    PutLE32(S, At, 0xF800);
    PutLE32(S, At + 4, 0x07E0);
    PutLE32(S, At + 8, 0x001F);
  }
  if (O.V5Header) PutLE32(S, 14 + 56, 0x73524742);  // colour space "sRGB"
  // Entries are blue, green, red and a fourth byte left at 0 by the string's fill.
  for (size_t I = 0; I < Palette.size(); ++I) {
    const size_t At = 14 + HeaderSize + MasksAfter + 4 * I;
    S[At] = char(GetBValue(Palette[I])), S[At + 1] = char(GetGValue(Palette[I])), S[At + 2] = char(GetRValue(Palette[I]));
  }
  return S + Data;
}

// The folder is made before the bytes are built, so a picture the kind cannot hold raises without
// a file but may leave a new folder.
void WriteBmpFile(const std::string& Path, const TBitmap& Picture, const TBmpOptions& Options) {
  const std::string Folder = ExtractFilePath(Path);
  if (!Folder.empty()) ForceDirectories(Folder);
  if (!WriteFileAtomic(Path, BmpBytes(Picture, Options))) throw EFCreateError("Cannot create file \"" + Path + "\"");
}

void FillGradient(TBitmap& Picture, const TRect& Area, TColor From, TColor To, bool Vertical) {
  // One less than the length, so the last row or column is exactly To; at least 1, so an area one
  // pixel long does not divide by 0. From 0 to 100 over 5 pixels gives 0, 25, 50, 75, 100.
  const int32_t Steps = std::max(1, (Vertical ? Area.Height() : Area.Width()) - 1);
  auto Lerp = [&](uint8_t A, uint8_t B, int32_t I) { return uint8_t(A + (int32_t(B) - A) * I / Steps); };
  // Right and Bottom are exclusive, and Area is not clipped to the picture here.
  for (int32_t Y = Area.Top; Y < Area.Bottom; ++Y)
    for (int32_t X = Area.Left; X < Area.Right; ++X) {
      const int32_t I = Vertical ? Y - Area.Top : X - Area.Left;
      Picture.SetPixel(X, Y, RGB(Lerp(GetRValue(From), GetRValue(To), I), Lerp(GetGValue(From), GetGValue(To), I),
                                 Lerp(GetBValue(From), GetBValue(To), I)));
    }
}

void FillChecker(TBitmap& Picture, int32_t Cell, TColor A, TColor B) {
  // Keeps a zero or negative cell from dividing by 0. With cells of 8, pixel (9, 3) has 1 + 0,
  // odd, and gets B; (9, 9) has 1 + 1 and gets A.
  Cell = std::max(Cell, 1);
  for (int32_t Y = 0; Y < Picture.Height(); ++Y)
    for (int32_t X = 0; X < Picture.Width(); ++X) Picture.SetPixel(X, Y, ((X / Cell + Y / Cell) % 2) ? B : A);
}
