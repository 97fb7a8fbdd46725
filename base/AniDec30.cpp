// Image-and-mask pairs, strip heights of masks, vector angles and span clipping.
#include "base/AniDec30.h"

#include <cmath>

#include "base/ErrorGuard.h"
#include "platform/Graphics.h"

void CreateMask(std::unique_ptr<TBitmap>& Image, std::unique_ptr<TBitmap>& Mask, const TBitmap* Bitmap,
                TColor TransparentColor) {
  Guard("*** Error: AniDec30.CreateMask ", [&] {
    Image.reset();
    Mask.reset();
    if (!Bitmap) throw EPlatformError("Invalid bitmap (nil)");
    const TRect All = Bounds(0, 0, Bitmap->Width(), Bitmap->Height());
    auto NewMask = std::make_unique<TBitmap>();
    NewMask->Assign(*Bitmap);
    NewMask->Mask(TransparentColor);
    auto NewImage = std::make_unique<TBitmap>(Bitmap->Width(), Bitmap->Height());
    TCanvas* MaskDC = NewMask->Canvas();
    TCanvas* ImageDC = NewImage->Canvas();
    ImageDC->Draw(0, 0, *Bitmap);
    // Black out the transparent pixels: AND the picture with the inverted mask, then restore the mask.
    MaskDC->CopyMode = cmDstInvert;
    MaskDC->CopyRect(All, *MaskDC, All);
    ImageDC->CopyMode = cmSrcAnd;
    ImageDC->CopyRect(All, *MaskDC, All);
    MaskDC->CopyRect(All, *MaskDC, All);
    MaskDC->CopyMode = ImageDC->CopyMode = cmSrcCopy;
    Mask = std::move(NewMask);
    Image = std::move(NewImage);
  });
}

void GetStripHeights(std::vector<uint16_t>& Heights, const TBitmap* Mask, uint16_t Width, uint16_t Height,
                     uint16_t StripWidth) {
  Heights.clear();
  if (StripWidth == 0) return;  // no strip can be formed
  const size_t Strips = (size_t(Width) + StripWidth - 1) / StripWidth;
  Heights.assign(Strips, 0);
  if (!Mask) return;
  // A pixel is opaque when it reads as black in the mask's one-bit form (the nearer of black and white).
  auto Opaque = [&](int32_t X, int32_t Y) {
    const TColor C = Mask->Pixel(X, Y);
    return C != CLR_INVALID && int(GetRValue(C)) + GetGValue(C) + GetBValue(C) < 383;
  };
  for (size_t S = 0; S < Strips; ++S) {
    const int32_t X0 = int32_t(S * StripWidth), X1 = std::min<int32_t>(X0 + StripWidth, Width);
    for (int32_t Y = int32_t(Height) - 1; Y >= 0 && Heights[S] == 0; --Y)
      for (int32_t X = X0; X < X1; ++X)
        if (Opaque(X, Y)) {
          Heights[S] = uint16_t(Y + 1);
          break;
        }
  }
}

float VectorAngle(float X, float Y) {
  constexpr double Pi = 3.14159265358979323846;
  if (X == 0) return float(Y >= 0 ? Pi / 2 : 3 * Pi / 2);
  double A = std::atan(double(Y) / double(X));
  if (X < 0) A += Pi;
  else if (Y < 0) A += 2 * Pi;
  float R = float(A);
  // A tiny negative angle rounds up to 2 pi in single precision; the range stays [0, 2 pi).
  if (R >= float(2 * Pi) || R == 0) R = 0;
  return R;
}

void ClipRange(int32_t Min, int32_t Max, int32_t& DestStart, int32_t& DestEnd, int32_t& SrcStart, int32_t& SrcEnd) {
  if (DestStart < Min) {
    SrcStart += Min - DestStart;
    DestStart = Min;
  }
  if (DestEnd > Max) {
    SrcEnd -= DestEnd - Max;
    DestEnd = Max;
  }
}

void ClipRangeBySource(int32_t Min, int32_t Max, int32_t& DestStart, int32_t& SrcStart, int32_t& SrcEnd) {
  if (DestStart < Min) {
    SrcStart += Min - DestStart;
    DestStart = Min;
  }
  if (DestStart + (SrcEnd - SrcStart) > Max) SrcEnd = Max + SrcStart - DestStart;
}
