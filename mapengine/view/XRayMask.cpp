/*
 * Builds a two-colour bitmap by testing each pixel's centre against the ellipse inscribed in it.
 */
#include "mapengine/view/XRayMask.h"

#include <cmath>

#include "platform/Graphics.h"

std::unique_ptr<TBitmap> MakeXRayMask(double SolidReach, int32_t Width, int32_t Height) {
  auto Mask = std::make_unique<TBitmap>(Width, Height);
  const double Rx = Width / 2.0, Ry = Height / 2.0;
  for (int32_t Y = 0; Y < Height; ++Y)
    for (int32_t X = 0; X < Width; ++X) {
      // Sampling at pixel centres keeps the ellipse symmetric: at width 192, columns 0 and 191
      // give -95.5/96 and 95.5/96.
      const double Dx = (X + 0.5 - Rx) / Rx, Dy = (Y + 0.5 - Ry) / Ry;
      const double D2 = Dx * Dx + Dy * Dy;
      const bool Open = D2 <= 1.0 && (std::sqrt(D2) < SolidReach || (X + Y) % 2 == 0);
      Mask->SetPixel(X, Y, Open ? clFuchsia : clBlack);
    }
  return Mask;
}
