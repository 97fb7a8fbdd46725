/*
 * Turns composed bitmaps into keyed surfaces and fills them with one colour.
 */
#include "screens/widgets/Pictures.h"

#include "base/DXUtil.h"
#include "mapengine/view/AniView.h"
#include "platform/Graphics.h"

std::unique_ptr<TDDSurface> KeyedSurface(const TBitmap& Bitmap, TColor Key) {
  std::unique_ptr<TDDSurface> Surface;
  if (!Bitmap.Empty() && lpDD) DDGetImage(lpDD, &Bitmap, Key, false, Surface);
  return Surface;
}

void FillBitmap(TBitmap& Bitmap, TColor Color) {
  TCanvas& C = *Bitmap.Canvas();
  // A brush bitmap would take the place of the solid colour, so it is removed first.
  C.Brush.Bitmap = nullptr;
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = Color;
  C.FillRect(TRect{0, 0, Bitmap.Width(), Bitmap.Height()});
}
