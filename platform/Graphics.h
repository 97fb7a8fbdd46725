// Bitmaps and the canvas: the small software GDI the engine draws with.
//
// TBitmap holds its picture as rows of TColor ($00BBGGRR), top row first, whatever the file it came
// from; PixelFormat records the depth it was read with (or set to). It reads Windows BMP files of
// every common kind (1, 4 and 8-bit paletted, RLE4 and RLE8, 16-bit 5-5-5 and bit fields, 24 and
// 32-bit, bottom-up and top-down) with every size and offset checked, and writes 24-bit BMP.
//
// TCanvas draws on a bitmap or on a 16-bit display surface: pixels, brush fills (solid or a pattern
// bitmap), lines, rectangles, ellipses, bitmap copies with raster operations (the monochrome-mask
// combinations included) and text. Every colour that lands on a surface goes through ColorTo16.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Text.h"
#include "platform/Types.h"

class TDDSurface;
class TCanvas;

// A picture that cannot be read: not a BMP, a kind we do not read, truncated, or out of bounds.
class EInvalidGraphic : public EPlatformError {
  using EPlatformError::EPlatformError;
};

// More colours ($00BBGGRR) and the system colours the screens use (turned into RGB by ColorToRGB).
constexpr TColor clRed = 0x0000FF, clLime = 0x00FF00, clBlue = 0xFF0000, clYellow = 0x00FFFF,
                 clAqua = 0xFFFF00, clSilver = 0xC0C0C0, clGray = 0x808080, clMaroon = 0x000080,
                 clGreen = 0x008000, clNavy = 0x800000;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;
constexpr TColor clWindow = 0x80000005, clWindowText = 0x80000008, clBtnFace = 0x8000000F,
                 clGrayText = 0x80000011, clHighlight = 0x8000000D, clHighlightText = 0x8000000E;
// System colours become fixed RGB values (grey text is RGB(128, 128, 128)); others pass unchanged.
TColor ColorToRGB(TColor Color);

enum class TBitmapPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

// Limits on what a file may ask for; larger pictures are refused before anything is allocated.
constexpr int32_t MaxBitmapSide = 32768;
constexpr int64_t MaxBitmapPixels = int64_t(1) << 24;  // 64 MB of pixels

class TBitmap : public TObject {
 public:
  TBitmap();
  TBitmap(int32_t Width, int32_t Height);  // filled white, as a new bitmap of the class library
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  void Assign(const TBitmap& Source);  // the picture and its pixel format

  int32_t Width() const { return W; }
  int32_t Height() const { return H; }
  bool Empty() const { return W == 0 || H == 0; }
  // Resizing keeps the overlapping top-left part; new pixels are white. Negative sizes count as 0;
  // sizes beyond the limits raise EInvalidGraphic.
  void SetWidth(int32_t Width) { SetSize(Width, H); }
  void SetHeight(int32_t Height) { SetSize(W, Height); }
  void SetSize(int32_t Width, int32_t Height);

  // The depth read from a file, or as set. A 1-bit file keeps its two palette colours.
  TBitmapPixelFormat PixelFormat() const { return Format; }
  // Records the format; pf1bit also turns the picture monochrome (white stays white, all else black).
  void SetPixelFormat(TBitmapPixelFormat Value);
  bool Monochrome() const { return Format == TBitmapPixelFormat::pf1bit; }
  void SetMonochrome(bool Value);
  // Makes the picture its own monochrome mask: pixels of TransparentColor white, all others black.
  void Mask(TColor TransparentColor);

  // CLR_INVALID outside the picture; writes outside are ignored.
  TColor Pixel(int32_t X, int32_t Y) const;
  void SetPixel(int32_t X, int32_t Y, TColor Color);
  // Row Y, Width colours; EInvalidGraphic "Scan line index out of range" when Y is outside.
  TColor* ScanLine(int32_t Y);
  const TColor* ScanLine(int32_t Y) const;

  // The canvas drawing on this bitmap (made on first use, owned by the bitmap).
  TCanvas* Canvas() const;

  // Real paths (game paths are resolved through platform/Files.h first). Loading raises
  // EFOpenError for a missing file and EInvalidGraphic for a bad one, leaving the bitmap as it was.
  void LoadFromFile(const std::string& FileName);
  // Reads one BMP starting at the stream's position and leaves the position after it.
  void LoadFromStream(TStream& Stream);
  // 24-bit bottom-up BMP. The file is written beside and renamed into place (EFCreateError on failure).
  void SaveToFile(const std::string& FileName) const;
  void SaveToStream(TStream& Stream) const;

 private:
  friend size_t DecodeBmp(const uint8_t* Data, size_t Size, TBitmap& Bitmap);  // sets Format as read
  int32_t W = 0, H = 0;
  TBitmapPixelFormat Format = TBitmapPixelFormat::pfDevice;
  std::vector<TColor> Pixels;
  mutable std::unique_ptr<TCanvas> CanvasPtr;
};

// The BMP reader and writer themselves, on bytes (the stream and file forms above use them).
// DecodeBmp fills Bitmap and returns how many bytes the picture occupies (its file size as far as
// the pixel data reaches).
size_t DecodeBmp(const uint8_t* Data, size_t Size, TBitmap& Bitmap);
std::string EncodeBmp24(const TBitmap& Bitmap);

// Raster operations of CopyRect (the classic ternary codes).
using TCopyMode = uint32_t;
constexpr TCopyMode cmBlackness = 0x00000042, cmNotSrcErase = 0x001100A6, cmNotSrcCopy = 0x00330008,
                    cmSrcErase = 0x00440328, cmDstInvert = 0x00550009, cmSrcInvert = 0x00660046,
                    cmSrcAnd = 0x008800C6, cmMergePaint = 0x00BB0226, cmSrcCopy = 0x00CC0020,
                    cmSrcPaint = 0x00EE0086, cmWhiteness = 0x00FF0062;

enum class TBrushStyle { bsSolid, bsClear };
struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
  const TBitmap* Bitmap = nullptr;  // a pattern tiled from the canvas origin; overrides Color
};
struct TPen {
  TColor Color = clBlack;
};

// DrawText flags.
constexpr uint32_t DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
                   DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_NOCLIP = 0x100, DT_CALCRECT = 0x400,
                   DT_NOPREFIX = 0x800;

class TCanvas {
 public:
  explicit TCanvas(TBitmap& Target);
  explicit TCanvas(TDDSurface& Target);  // the surface's "device context"; writes go straight in

  TFont Font;
  TBrush Brush;
  TPen Pen;
  TCopyMode CopyMode = cmSrcCopy;
  TPoint PenPos;

  int32_t Width() const;
  int32_t Height() const;
  TBitmap* Bitmap() const { return Bmp; }
  TDDSurface* Surface() const { return Surf; }

  // A pixel as RGB (a surface pixel expanded from 16 bits); CLR_INVALID outside.
  TColor Pixels(int32_t X, int32_t Y) const;
  void SetPixels(int32_t X, int32_t Y, TColor Color);

  // Brush fills (nothing with bsClear); rectangles are clipped to the target, Right/Bottom exclusive.
  void FillRect(const TRect& R);
  void MoveTo(int32_t X, int32_t Y) { PenPos = {X, Y}; }
  void LineTo(int32_t X, int32_t Y);  // 1-pixel pen line, the end point itself not drawn
  void Rectangle(const TRect& R);     // pen outline, brush inside
  void Ellipse(const TRect& R);       // the ellipse inscribed in R: pen outline, brush inside

  // Copies Source's SourceRect into DestRect with CopyMode, stretching (nearest pixel) when the
  // sizes differ. Into a monochrome bitmap, white source pixels give white and all others black.
  void CopyRect(const TRect& DestRect, const TCanvas& Source, const TRect& SourceRect);
  // The whole bitmap at (X, Y), opaque (CopyMode is not used).
  void Draw(int32_t X, int32_t Y, const TBitmap& Graphic);

  // Text in Font at (X, Y); with a solid brush its extent is first filled with the brush colour.
  void TextOut(int32_t X, int32_t Y, const std::string& Text);
  TSize TextExtent(const std::string& Text) const;
  int32_t TextWidth(const std::string& Text) const { return TextExtent(Text).cx; }
  int32_t TextHeight(const std::string& Text) const { return TextExtent(Text).cy; }
  // Text laid out in Rect: lines at CR LF, at blanks with DT_WORDBREAK, aligned by DT_CENTER or
  // DT_RIGHT, clipped to Rect unless DT_NOCLIP; "&" marks a mnemonic unless DT_NOPREFIX ("&&" is
  // "&"). DT_CALCRECT draws nothing and sets Rect's Right and Bottom to the text's size. Returns the
  // height of the text.
  int32_t DrawText(const std::string& Text, TRect& Rect, uint32_t Flags);

 private:
  TBitmap* Bmp = nullptr;
  TDDSurface* Surf = nullptr;

  uint32_t NativeOf(TColor Color) const;   // the value Color has in the target
  TColor ColorOfNative(uint32_t Value) const;
  uint32_t ReadNative(int32_t X, int32_t Y) const;
  void WriteNative(int32_t X, int32_t Y, uint32_t Value);
  uint32_t NativeMask() const;
  uint32_t BrushNative(int32_t X, int32_t Y) const;
  void Plot(int32_t X, int32_t Y, uint32_t Value);                 // clipped
  void HLine(int32_t X0, int32_t X1, int32_t Y, uint32_t Value);  // clipped, X1 exclusive
  TRect ClipToTarget(const TRect& R) const;
  void Copy(const TRect& DestRect, const TCanvas& Source, const TRect& SourceRect, TCopyMode Mode);
  void CopyRows(const TRect& DestRect, const TCanvas& Source, const TRect& SourceRect);
  void DrawTextLine(int32_t X, int32_t Y, const std::string& Text, const TRect* Clip);
};
