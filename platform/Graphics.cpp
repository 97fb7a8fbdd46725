// Bitmaps and the canvas: the TBitmap picture class and TCanvas (the BMP codec is BmpCodec.cpp).
#include "platform/Graphics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/Display.h"
#include "platform/Files.h"

namespace {

// Takes 64-bit values so that the pixel count cannot overflow before it is compared. Negative
// sizes are not caught here; SetSize raises them to 0 before calling.
void CheckSize(int64_t Width, int64_t Height) {
  if (Width > MaxBitmapSide || Height > MaxBitmapSide || Width * Height > MaxBitmapPixels)
    throw EInvalidGraphic("Bitmap size " + std::to_string(Width) + " x " + std::to_string(Height) + " out of range");
}

// Nearest of black and white.
TColor MonoOf(TColor C) {
  // The three channels sum to at most 765, so 383 is the first sum nearer to white: grey 128 gives
  // 384 and turns white, grey 127 gives 381 and turns black.
  return int(GetRValue(C)) + GetGValue(C) + GetBValue(C) >= 383 ? clWhite : clBlack;
}

}  // namespace

// A top byte of 0x80 marks a system colour whose index is in the low byte. Other values come back
// unchanged, top byte included, which is why callers here mask the result with 0xFFFFFF before
// storing or comparing it.
TColor ColorToRGB(TColor Color) {
  if ((Color & 0xFF000000) != 0x80000000) return Color;
  switch (Color & 0xFF) {
    case 0x05: return clWhite;               // window background
    case 0x08: return clBlack;               // window text
    case 0x0D: return RGB(0, 120, 215);      // highlight
    case 0x0E: return clWhite;               // highlight text
    case 0x0F: return RGB(240, 240, 240);    // button face
    case 0x11: return RGB(128, 128, 128);    // grey (disabled) text
    default: return RGB(192, 192, 192);
  }
}

// ---- TBitmap ----

TBitmap::TBitmap() = default;
TBitmap::TBitmap(int32_t Width, int32_t Height) { SetSize(Width, Height); }
TBitmap::~TBitmap() = default;

// Copies size, format and pixels, but not the canvas: a canvas already handed out stays bound to
// this bitmap and shows the new picture.
void TBitmap::Assign(const TBitmap& Source) {
  if (&Source == this) return;
  W = Source.W;
  H = Source.H;
  Format = Source.Format;
  Pixels = Source.Pixels;
}

// Keeps the top-left part that fits both sizes and fills the rest with white. Asking for the
// current size returns early and clears nothing. A real change replaces the pixel storage, so
// earlier ScanLine pointers become invalid.
void TBitmap::SetSize(int32_t Width, int32_t Height) {
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  if (Width == W && Height == H) return;
  CheckSize(Width, Height);
  // Built aside because the row length changes: going from 4x2 to 2x3, two pixels each are taken
  // from offsets 0 and 4 and land at 0 and 2, and the third row stays white. If the size check or
  // the allocation throws, the bitmap is still unchanged.
  std::vector<TColor> Next(size_t(Width) * size_t(Height), clWhite);
  const int32_t KeepW = std::min(W, Width), KeepH = std::min(H, Height);
  for (int32_t Y = 0; Y < KeepH; ++Y)
    std::copy_n(Pixels.begin() + ptrdiff_t(size_t(Y) * size_t(W)), KeepW, Next.begin() + ptrdiff_t(size_t(Y) * size_t(Width)));
  Pixels.swap(Next);
  W = Width;
  H = Height;
}

// Only a switch to pf1bit touches pixels: exact white stays white and every other colour turns
// black, unlike SetPixel, which picks the nearer of the two. Other changes just relabel the
// format, so leaving pf1bit does not bring colours back.
void TBitmap::SetPixelFormat(TBitmapPixelFormat Value) {
  if (Value == TBitmapPixelFormat::pf1bit && Format != Value)
    for (TColor& C : Pixels) C = C == clWhite ? clWhite : clBlack;
  Format = Value;
}

// Switching off matters only for a monochrome bitmap; a bitmap in another format keeps that format
// rather than being reset to pfDevice.
void TBitmap::SetMonochrome(bool Value) {
  if (Value) SetPixelFormat(TBitmapPixelFormat::pf1bit);
  else if (Monochrome()) Format = TBitmapPixelFormat::pfDevice;
}

// Overwrites the picture with its own mask: pixels of the key colour become white, the others
// black. The comparison is exact and relies on stored pixels having a zero top byte, as SetPixel
// and WriteNative leave them.
void TBitmap::Mask(TColor TransparentColor) {
  const TColor Key = ColorToRGB(TransparentColor) & 0xFFFFFF;
  for (TColor& C : Pixels) C = C == Key ? clWhite : clBlack;
  Format = TBitmapPixelFormat::pf1bit;
}

TColor TBitmap::Pixel(int32_t X, int32_t Y) const {
  if (X < 0 || Y < 0 || X >= W || Y >= H) return CLR_INVALID;
  return Pixels[size_t(Y) * size_t(W) + size_t(X)];
}

void TBitmap::SetPixel(int32_t X, int32_t Y, TColor Color) {
  if (X < 0 || Y < 0 || X >= W || Y >= H) return;
  TColor C = ColorToRGB(Color) & 0xFFFFFF;
  Pixels[size_t(Y) * size_t(W) + size_t(X)] = Monochrome() ? MonoOf(C) : C;
}

// Gives direct access to the W pixels of row Y, row 0 being the top. Writes through the pointer
// skip the masking and black/white reduction of SetPixel, so the caller must store values that
// suit the format.
TColor* TBitmap::ScanLine(int32_t Y) {
  if (Y < 0 || Y >= H) throw EInvalidGraphic("Scan line index out of range");
  return Pixels.data() + size_t(Y) * size_t(W);
}

const TColor* TBitmap::ScanLine(int32_t Y) const {
  if (Y < 0 || Y >= H) throw EInvalidGraphic("Scan line index out of range");
  return Pixels.data() + size_t(Y) * size_t(W);
}

// Made on first use and owned by the bitmap. The const_cast lets a const bitmap serve as the
// source of a copy, as Draw needs; drawing on the returned canvas does change the bitmap.
TCanvas* TBitmap::Canvas() const {
  if (!CanvasPtr) CanvasPtr = std::make_unique<TCanvas>(const_cast<TBitmap&>(*this));
  return CanvasPtr.get();
}

void TBitmap::LoadFromFile(const std::string& FileName) {
  TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(Stream);
}

void TBitmap::LoadFromStream(TStream& Stream) {
  const int64_t Start = Stream.Position();
  const int64_t Left = Stream.Size() - Start;
  if (Left <= 0) throw EInvalidGraphic("Bitmap image is not valid: no data");
  std::vector<uint8_t> Bytes(static_cast<size_t>(Left));
  Stream.ReadBuffer(Bytes.data(), Left);
  TBitmap Loaded;  // decode aside, so a bad picture leaves this one as it was
  const size_t Used = DecodeBmp(Bytes.data(), Bytes.size(), Loaded);
  Assign(Loaded);
  // Reading took everything up to the end of the stream, so step back to just behind the picture,
  // letting the caller read what follows. With Start 100 and Used 300 the position becomes 400.
  Stream.SetPosition(Start + int64_t(Used));
}

void TBitmap::SaveToFile(const std::string& FileName) const {
  if (!WriteFileAtomic(FileName, EncodeBmp24(*this))) throw EFCreateError("Cannot create file \"" + FileName + "\"");
}

// Writes no length in front; LoadFromStream finds the end of the picture from the byte count that
// DecodeBmp returns.
void TBitmap::SaveToStream(TStream& Stream) const {
  const std::string S = EncodeBmp24(*this);
  Stream.WriteBuffer(S.data(), int64_t(S.size()));
}

// ---- TCanvas ----

namespace {

TRect Intersect(const TRect& A, const TRect& B) {
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  // Rectangles that do not meet would give a right edge left of the left edge; callers get a
  // default rectangle instead of such an inverted one.
  if (R.IsEmpty()) return TRect{};
  return R;
}

// Works on native pixel values, not on colours. The inversions also set bits above the pixel's
// width, and WriteNative masks those off.
uint32_t RasterOp(TCopyMode Mode, uint32_t S, uint32_t D) {
  switch (Mode) {
    case cmBlackness: return 0;
    case cmNotSrcErase: return ~(S | D);
    case cmNotSrcCopy: return ~S;
    case cmSrcErase: return S & ~D;
    case cmDstInvert: return ~D;
    case cmSrcInvert: return S ^ D;
    case cmSrcAnd: return S & D;
    case cmMergePaint: return ~S | D;
    case cmSrcPaint: return S | D;
    case cmWhiteness: return ~0u;
    default: return S;  // cmSrcCopy and anything we do not know
  }
}

// Alpha 255 gives Fore, 0 gives Back, and adding 127 rounds to the nearest value. Fore 200 over
// Back 100 at Alpha 128: (25600 + 12700 + 127) / 255 = 150.
uint8_t Mix(uint8_t Fore, uint8_t Back, uint32_t Alpha) {
  return uint8_t((Fore * Alpha + Back * (255 - Alpha) + 127) / 255);
}
TColor Blend(TColor Fore, TColor Back, uint32_t Alpha) {
  return RGB(Mix(GetRValue(Fore), GetRValue(Back), Alpha), Mix(GetGValue(Fore), GetGValue(Back), Alpha),
             Mix(GetBValue(Fore), GetBValue(Back), Alpha));
}

// "&x" shows as "x" (the mnemonic mark), "&&" as "&".
std::string StripPrefixes(const std::string& S) {
  std::string Out;
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '&') {
      // Steps onto the character after the mark and copies it untested, so "&&" yields one "&". A
      // lone "&" at the end is dropped: "A&&B &C&" becomes "A&B C".
      if (++I < S.size()) Out += S[I];
    } else {
      Out += S[I];
    }
  }
  return Out;
}

}  // namespace

// A canvas draws on either a bitmap or a surface, and the pixel helpers branch on which pointer is
// set. It keeps only the address, so the target must outlive it.
TCanvas::TCanvas(TBitmap& Target) : Bmp(&Target) {}
TCanvas::TCanvas(TDDSurface& Target) : Surf(&Target) {}

int32_t TCanvas::Width() const { return Surf ? Surf->Width() : Bmp->Width(); }
int32_t TCanvas::Height() const { return Surf ? Surf->Height() : Bmp->Height(); }

// Turns a colour into what the target stores: a 16-bit value in the surface's format, or a 24-bit
// colour, reduced to black or white on a monochrome bitmap. Drawing methods convert once and then
// write the result many times.
uint32_t TCanvas::NativeOf(TColor Color) const {
  const TColor C = ColorToRGB(Color) & 0xFFFFFF;
  if (Surf) return ColorTo16(C, Surf->Format());
  return Bmp->Monochrome() ? MonoOf(C) : C;
}

TColor TCanvas::ColorOfNative(uint32_t Value) const {
  return Surf ? ColorFrom16(uint16_t(Value), Surf->Format()) : Value;
}

// X is not checked here, nor in WriteNative, so callers must clip to the target first.
uint32_t TCanvas::ReadNative(int32_t X, int32_t Y) const { return Surf ? Surf->Row(Y)[X] : Bmp->ScanLine(Y)[X]; }

void TCanvas::WriteNative(int32_t X, int32_t Y, uint32_t Value) {
  if (Surf) Surf->Row(Y)[X] = uint16_t(Value & NativeMask());
  else Bmp->ScanLine(Y)[X] = Value & 0xFFFFFF;
}

uint32_t TCanvas::NativeMask() const {
  if (!Surf) return 0xFFFFFF;
  return Surf->Format() == TPixelFormat::pf555 ? 0x7FFF : 0xFFFF;
}

TRect TCanvas::ClipToTarget(const TRect& R) const { return Intersect(R, TRect{0, 0, Width(), Height()}); }

TColor TCanvas::Pixels(int32_t X, int32_t Y) const {
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return CLR_INVALID;
  return ColorOfNative(ReadNative(X, Y));
}

void TCanvas::SetPixels(int32_t X, int32_t Y, TColor Color) { Plot(X, Y, NativeOf(Color)); }

void TCanvas::Plot(int32_t X, int32_t Y, uint32_t Value) {
  if (X >= 0 && Y >= 0 && X < Width() && Y < Height()) WriteNative(X, Y, Value);
}

// X1 is exclusive. A span wholly outside the target ends up with X0 >= X1 and draws nothing.
void TCanvas::HLine(int32_t X0, int32_t X1, int32_t Y, uint32_t Value) {
  if (Y < 0 || Y >= Height()) return;
  X0 = std::max(X0, 0);
  X1 = std::min(X1, Width());
  for (int32_t X = X0; X < X1; ++X) WriteNative(X, Y, Value);
}

// The pattern is anchored at the target's origin, not at the shape, so neighbouring fills join
// without a seam: with a pattern 8 wide, X = 10 takes column 2. Coordinates must not be negative,
// as the remainder would be negative too.
uint32_t TCanvas::BrushNative(int32_t X, int32_t Y) const {
  const TBitmap* P = Brush.Bitmap;
  if (P && !P->Empty()) return NativeOf(P->Pixel(X % P->Width(), Y % P->Height()));
  return NativeOf(Brush.Color);
}

void TCanvas::FillRect(const TRect& R) {
  const bool Pattern = Brush.Bitmap && !Brush.Bitmap->Empty();
  // A non-empty pattern bitmap takes precedence over the style, so it is painted even with
  // bsClear.
  if (!Pattern && Brush.Style == TBrushStyle::bsClear) return;
  const TRect C = ClipToTarget(R);
  const uint32_t Solid = NativeOf(Brush.Color);
  for (int32_t Y = C.Top; Y < C.Bottom; ++Y)
    for (int32_t X = C.Left; X < C.Right; ++X) WriteNative(X, Y, Pattern ? BrushNative(X, Y) : Solid);
}

// Bresenham's line in integers. The end point is not drawn but becomes the new pen position, so
// joined lines do not plot the joint twice, and a line of zero length draws nothing. From (0,0) to
// (3,1) it plots (0,0), (1,0) and (2,1).
void TCanvas::LineTo(int32_t X, int32_t Y) {
  const uint32_t V = NativeOf(Pen.Color);
  int32_t X0 = PenPos.X, Y0 = PenPos.Y;
  const int32_t DX = std::abs(X - X0), SX = X0 < X ? 1 : -1;
  const int32_t DY = -std::abs(Y - Y0), SY = Y0 < Y ? 1 : -1;
  int32_t Err = DX + DY;
  while (X0 != X || Y0 != Y) {
    Plot(X0, Y0, V);
    // Taken once before both tests: each step must judge the same error value, or diagonal moves
    // would go wrong.
    const int32_t E2 = 2 * Err;
    if (E2 >= DY) { Err += DY; X0 += SX; }
    if (E2 <= DX) { Err += DX; Y0 += SY; }
  }
  PenPos = {X, Y};
}

void TCanvas::Rectangle(const TRect& R) {
  if (R.IsEmpty()) return;
  // The fill is inset by one pixel because the outline covers the border. For a rectangle one
  // pixel wide or high the inset is empty and FillRect paints nothing.
  if (Brush.Style == TBrushStyle::bsSolid || Brush.Bitmap) FillRect(TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1});
  const uint32_t V = NativeOf(Pen.Color);
  HLine(R.Left, R.Right, R.Top, V);
  HLine(R.Left, R.Right, R.Bottom - 1, V);
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
    Plot(R.Left, Y, V);
    Plot(R.Right - 1, Y, V);
  }
}

void TCanvas::Ellipse(const TRect& R) {
  if (R.IsEmpty()) return;
  const double A = R.Width() / 2.0, B = R.Height() / 2.0;
  const double CX = R.Left + A, CY = R.Top + B;
  // Tests the pixel's centre against the ellipse; the small tolerance keeps points exactly on the
  // curve inside despite rounding. In a 4x4 box, pixel (0,0) gives 1.125 and is left out, while
  // (1,0) gives 0.625 and is in.
  auto Inside = [&](int32_t X, int32_t Y) {
    const double PX = (X + 0.5 - CX) / A, PY = (Y + 0.5 - CY) / B;
    return PX * PX + PY * PY <= 1.0 + 1e-9;
  };
  const bool Fill = Brush.Style == TBrushStyle::bsSolid || Brush.Bitmap;
  const uint32_t PenV = NativeOf(Pen.Color);
  for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
    for (int32_t X = R.Left; X < R.Right; ++X) {
      if (!Inside(X, Y)) continue;
      // An inside pixel with at least one of its four direct neighbours outside belongs to the
      // outline, which is therefore found without tracing the curve.
      const bool Edge = !Inside(X - 1, Y) || !Inside(X + 1, Y) || !Inside(X, Y - 1) || !Inside(X, Y + 1);
      // Plot checks the bounds itself; the fill branch must do so first, because BrushNative and
      // WriteNative do not.
      if (Edge) Plot(X, Y, PenV);
      else if (Fill && X >= 0 && Y >= 0 && X < Width() && Y < Height()) WriteNative(X, Y, BrushNative(X, Y));
    }
}

void TCanvas::Copy(const TRect& DestRect, const TCanvas& Source, const TRect& SourceRect, TCopyMode Mode) {
  // 64-bit, so that the products in the scaling below cannot overflow.
  const int64_t DW = DestRect.Width(), DH = DestRect.Height(), SW = SourceRect.Width(), SH = SourceRect.Height();
  if (DW <= 0 || DH <= 0 || SW <= 0 || SH <= 0) return;
  const TRect S = Source.ClipToTarget(SourceRect);
  const TRect D = ClipToTarget(DestRect);
  if (S.IsEmpty() || D.IsEmpty()) return;

  // With equal surface formats the 16-bit values pass through untouched, avoiding a detour through
  // 24-bit colour.
  const bool Raw = Surf && Source.Surf && Surf->Format() == Source.Surf->Format();
  const bool ToMono = Bmp && Bmp->Monochrome();
  const bool SameTarget = (Bmp && Bmp == Source.Bmp) || (Surf && Surf == Source.Surf);
  // CopyRows neither scales, combines nor reduces to black and white, and it would read rows
  // already overwritten if source and target were the same, so those cases take the slower path.
  if (Mode == cmSrcCopy && DW == SW && DH == SH && !SameTarget && !ToMono) {
    CopyRows(DestRect, Source, SourceRect);
    return;
  }

  // The source pixels as this target's values, read first so that a copy within one target is safe.
  std::vector<uint32_t> Snap(size_t(S.Width()) * size_t(S.Height()));
  for (int32_t Y = S.Top; Y < S.Bottom; ++Y)
    for (int32_t X = S.Left; X < S.Right; ++X) {
      uint32_t V = Source.ReadNative(X, Y);
      if (!Raw) {
        const TColor C = Source.ColorOfNative(V);
        // On a monochrome target only pure white stays white, the same rule as in SetPixelFormat.
        V = Surf ? ColorTo16(C, Surf->Format()) : ToMono ? (C == clWhite ? clWhite : clBlack) : C;
      }
      Snap[size_t(Y - S.Top) * size_t(S.Width()) + size_t(X - S.Left)] = V;
    }

  for (int32_t Y = D.Top; Y < D.Bottom; ++Y) {
    // Nearest-pixel scaling measured from the unclipped rectangles, so clipping does not shift the
    // picture. Stretching 2 rows to 4 maps target rows 0 and 1 to source row 0, and 2 and 3 to row
    // 1.
    const int32_t SY = int32_t(SourceRect.Top + (Y - DestRect.Top) * SH / DH);
    // Target pixels whose source lies outside the source canvas keep their old value.
    if (SY < S.Top || SY >= S.Bottom) continue;
    for (int32_t X = D.Left; X < D.Right; ++X) {
      const int32_t SX = int32_t(SourceRect.Left + (X - DestRect.Left) * SW / DW);
      if (SX < S.Left || SX >= S.Right) continue;
      const uint32_t Src = Snap[size_t(SY - S.Top) * size_t(S.Width()) + size_t(SX - S.Left)];
      WriteNative(X, Y, Mode == cmSrcCopy ? Src : RasterOp(Mode, Src, ReadNative(X, Y)));
    }
  }
}

// A plain copy of equal sizes between two targets, row by row (the way pictures reach surfaces).
void TCanvas::CopyRows(const TRect& DestRect, const TCanvas& Source, const TRect& SourceRect) {
  // Offset from a target position to its source position: source = target + (DX, DY).
  const int32_t DX = SourceRect.Left - DestRect.Left, DY = SourceRect.Top - DestRect.Top;
  TRect D = ClipToTarget(DestRect);
  const TRect S = Source.ClipToTarget(SourceRect);
  // Moves the clipped source into target coordinates, so every remaining pixel has a source.
  // Copying 0..10 of a source only 6 wide to 10..20 gives DX = -10 and a right edge of 6 + 10 =
  // 16.
  D = Intersect(D, TRect{S.Left - DX, S.Top - DY, S.Right - DX, S.Bottom - DY});
  for (int32_t Y = D.Top; Y < D.Bottom; ++Y) {
    const int32_t SY = Y + DY;
    if (Surf && Source.Surf && Surf->Format() == Source.Surf->Format()) {
      std::memcpy(Surf->Row(Y) + D.Left, Source.Surf->Row(SY) + D.Left + DX, size_t(D.Width()) * 2);
    } else if (Surf && Source.Bmp) {
      // Shifted by DX so that In and Out can share the target's X as index.
      const TColor* In = Source.Bmp->ScanLine(SY) + DX;
      uint16_t* Out = Surf->Row(Y);
      const TPixelFormat F = Surf->Format();
      for (int32_t X = D.Left; X < D.Right; ++X) Out[X] = ColorTo16(In[X], F);
    } else if (Bmp && Source.Bmp) {
      std::memcpy(Bmp->ScanLine(Y) + D.Left, Source.Bmp->ScanLine(SY) + D.Left + DX, size_t(D.Width()) * sizeof(TColor));
    } else {
      // Reached when the source is a surface and the target is a bitmap or a surface of another
      // format; each pixel goes through 24-bit colour.
      for (int32_t X = D.Left; X < D.Right; ++X) WriteNative(X, Y, NativeOf(Source.Pixels(X + DX, SY)));
    }
  }
}

void TCanvas::CopyRect(const TRect& DestRect, const TCanvas& Source, const TRect& SourceRect) {
  Copy(DestRect, Source, SourceRect, CopyMode);
}

// Copies at the bitmap's own size and always as a plain copy; the canvas's CopyMode applies to
// CopyRect only.
void TCanvas::Draw(int32_t X, int32_t Y, const TBitmap& Graphic) {
  Copy(Bounds(X, Y, Graphic.Width(), Graphic.Height()), *Graphic.Canvas(),
       Bounds(0, 0, Graphic.Width(), Graphic.Height()), cmSrcCopy);
}

TSize TCanvas::TextExtent(const std::string& Text) const { return ::TextExtent(Font, Text); }

// Leaves the pen at the right end of the text, still at its top, so a following call can continue
// from there.
void TCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text) {
  DrawTextLine(X, Y, Text, nullptr);
  PenPos = {X + TextWidth(Text), Y};
}

// Draws one line with its top-left corner at X, Y, limited to the target and, when given, to Clip.
// Text that is wholly clipped away returns before it is rendered.
void TCanvas::DrawTextLine(int32_t X, int32_t Y, const std::string& Text, const TRect* Clip) {
  const TSize Extent = ::TextExtent(Font, Text);
  TRect Box = ClipToTarget(Bounds(X, Y, Extent.cx, Extent.cy));
  if (Clip) Box = Intersect(Box, *Clip);
  if (Box.IsEmpty()) return;
  const TTextImage Image = RenderText(Font, Text);
  const bool Opaque = Brush.Style == TBrushStyle::bsSolid;
  const TColor Fore = ColorToRGB(Font.Color) & 0xFFFFFF, Back = ColorToRGB(Brush.Color) & 0xFFFFFF;
  const uint32_t ForeV = NativeOf(Fore), BackV = NativeOf(Back);
  for (int32_t PY = Box.Top; PY < Box.Bottom; ++PY)
    for (int32_t PX = Box.Left; PX < Box.Right; ++PX) {
      const int32_t IX = PX - X, IY = PY - Y;
      // The measured extent may be larger than the rendered image; positions beyond the image
      // count as uncovered and get only the background.
      const uint32_t A = (IX < Image.Width && IY < Image.Height) ? Image.At(IX, IY) : 0;
      if (A == 0) {
        if (Opaque) WriteNative(PX, PY, BackV);
      } else if (A == 255) {
        WriteNative(PX, PY, ForeV);
      } else {
        // Partly covered pixels blend with the brush colour when the background is painted,
        // otherwise with what is already on the target.
        const TColor Base = Opaque ? Back : ColorOfNative(ReadNative(PX, PY));
        WriteNative(PX, PY, NativeOf(Blend(Fore, Base, A)));
      }
    }
}

// Returns the height of all lines. With DT_CALCRECT it only measures: Rect's right and bottom
// edges are set to fit the text and nothing is drawn. Without that flag Rect stays as it was.
int32_t TCanvas::DrawText(const std::string& Text, TRect& Rect, uint32_t Flags) {
  if (Text.empty()) {
    if (Flags & DT_CALCRECT) Rect.Right = Rect.Left, Rect.Bottom = Rect.Top;
    return 0;
  }
  std::string Shown = (Flags & DT_NOPREFIX) ? Text : StripPrefixes(Text);
  std::vector<std::string> Lines;
  if (Flags & DT_SINGLELINE) {
    // Line breaks are removed, not replaced by spaces: "a\r\nb" shows as "ab".
    std::erase_if(Shown, [](char C) { return C == '\r' || C == '\n'; });
    Lines.push_back(Shown);
  } else if (Flags & DT_WORDBREAK) {
    // Wrapping uses the incoming width, so Rect must have its width set even when only measuring.
    Lines = WrapText(Font, Shown, Rect.Width());
  } else {
    Lines = SplitTextLines(Shown);
  }
  const int32_t LineH = TextLineHeight(Font);
  const int32_t Total = LineH * int32_t(Lines.size());
  if (Flags & DT_CALCRECT) {
    int32_t Widest = 0;
    for (const std::string& L : Lines) Widest = std::max(Widest, TextWidth(L));
    Rect.Right = Rect.Left + Widest;
    Rect.Bottom = Rect.Top + Total;
    return Total;
  }
  int32_t Y = Rect.Top;
  // Vertical alignment applies to single-line text only. With Top 10, height 30 and a line height
  // of 16, centring gives Y = 10 + 14 / 2 = 17.
  if (Flags & DT_SINGLELINE) {
    if (Flags & DT_VCENTER) Y = Rect.Top + (Rect.Height() - LineH) / 2;
    else if (Flags & DT_BOTTOM) Y = Rect.Bottom - LineH;
  }
  const TRect* Clip = (Flags & DT_NOCLIP) ? nullptr : &Rect;
  for (const std::string& L : Lines) {
    const int32_t W = TextWidth(L);
    int32_t X = Rect.Left;
    // Each line is aligned by its own width. A line wider than Rect starts left of it when centred
    // or right-aligned, and Clip cuts the overhang unless DT_NOCLIP is set.
    if (Flags & DT_CENTER) X = (Rect.Left + Rect.Right - W) / 2;
    else if (Flags & DT_RIGHT) X = Rect.Right - W;
    DrawTextLine(X, Y, L, Clip);
    Y += LineH;
  }
  return Total;
}
