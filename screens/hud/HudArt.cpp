/*
 * Loads the interface pictures, copies cut-to-fit parts of them onto a surface, and prepares
 * bitmaps for text. A picture that failed to load is a null surface, which BlitClipped refuses, so
 * callers can pass it on unchecked and that part simply stays undrawn.
 */
#include "screens/hud/HudArt.h"

#include "base/DXUtil.h"
#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "mapengine/view/AniView.h"
#include "platform/Graphics.h"

std::unique_ptr<TDDSurface> LoadInterfacePicture(const std::string& Name) {
  std::unique_ptr<TDDSurface> Surface;
  TBitmap Bitmap;
  if (lpDD && LoadBitmapFromPAK(Bitmap, InterfacePak, ArtPath, "interface\\" + Name))
    DDGetImage(lpDD, &Bitmap, clFuchsia, true, Surface);
  return Surface;
}

HRESULT BlitClipped(TDDSurface* Target, int32_t X, int32_t Y, TDDSurface* Source, const TRect& SourceRect, bool Keyed) {
  if (!Target || !Source) return DDERR_INVALIDPARAMS;
  // Far beyond any surface: refused before the corners are formed, so they cannot overflow.
  constexpr int32_t Far = 1 << 24;
  if (X < -Far || X > Far || Y < -Far || Y > Far) return DDERR_INVALIDRECT;
  // A copy, because the clipping trims both rectangles together. With X at -10 and a cell 48 wide,
  // the cell's column 10 lands at 0 and 38 columns remain.
  TRect Src = SourceRect;
  TRect Dest = Rect(X, Y, X + Src.Width(), Y + Src.Height());
  if (Src.IsEmpty() ||
      !ClipBlitRects(Dest, Src, Rect(0, 0, Target->Width(), Target->Height()),
                     Rect(0, 0, Source->Width(), Source->Height())))
    return DDERR_INVALIDRECT;
  return Target->BltFast(Dest.Left, Dest.Top, Source, &Src, (Keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY) | DDBLTFAST_WAIT);
}

TCanvas& TextBoxCanvas(TBitmap& Bitmap, TColor Fill, const std::string& Face, int32_t Size, bool Bold, TColor Colour) {
  TCanvas& Canvas = *Bitmap.Canvas();
  // The brush has to be set before FillRect, which is given no colour of its own.
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  Canvas.Brush.Color = Fill;
  Canvas.FillRect(TRect{0, 0, Bitmap.Width(), Bitmap.Height()});
  Canvas.Font.Name = Face;
  Canvas.Font.Size = Size;
  Canvas.Font.Bold = Bold;
  Canvas.Font.Color = Colour;
  return Canvas;
}
