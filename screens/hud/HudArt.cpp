#include "screens/hud/HudArt.h"

#include <algorithm>
#include <vector>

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
  TRect Src = SourceRect;
  TRect Dest = Rect(X, Y, X + Src.Width(), Y + Src.Height());
  if (Src.IsEmpty() ||
      !ClipBlitRects(Dest, Src, Rect(0, 0, Target->Width(), Target->Height()),
                     Rect(0, 0, Source->Width(), Source->Height())))
    return DDERR_INVALIDRECT;
  return Target->BltFast(Dest.Left, Dest.Top, Source, &Src, (Keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY) | DDBLTFAST_WAIT);
}

namespace {
// What is left of Piece once Hole is taken out of it: up to four rectangles (above, below, and
// left and right of the hole's band).
std::vector<TRect> Without(const TRect& Piece, const TRect& Hole) {
  if (Hole.Right <= Piece.Left || Hole.Left >= Piece.Right || Hole.Bottom <= Piece.Top || Hole.Top >= Piece.Bottom)
    return {Piece};
  std::vector<TRect> Left;
  const int32_t BandTop = std::max(Piece.Top, Hole.Top), BandBottom = std::min(Piece.Bottom, Hole.Bottom);
  if (Hole.Top > Piece.Top) Left.push_back(Rect(Piece.Left, Piece.Top, Piece.Right, Hole.Top));
  if (Hole.Bottom < Piece.Bottom) Left.push_back(Rect(Piece.Left, Hole.Bottom, Piece.Right, Piece.Bottom));
  if (Hole.Left > Piece.Left) Left.push_back(Rect(Piece.Left, BandTop, Hole.Left, BandBottom));
  if (Hole.Right < Piece.Right) Left.push_back(Rect(Hole.Right, BandTop, Piece.Right, BandBottom));
  return Left;
}
}  // namespace

void BlitKeyedAround(TDDSurface* Target, int32_t X, int32_t Y, TDDSurface* Source, const TRect& SourceRect,
                     std::span<const TRect> Covered) {
  constexpr int32_t Far = 1 << 24;  // as BlitClipped: no corner formed from such a place
  if (X < -Far || X > Far || Y < -Far || Y > Far || SourceRect.IsEmpty()) return;
  std::vector<TRect> Pieces = {Rect(X, Y, X + SourceRect.Width(), Y + SourceRect.Height())};
  for (const TRect& Hole : Covered) {
    std::vector<TRect> Rest;
    for (const TRect& Piece : Pieces)
      for (const TRect& Part : Without(Piece, Hole)) Rest.push_back(Part);
    Pieces = std::move(Rest);
  }
  for (const TRect& P : Pieces)
    BlitKeyedClipped(Target, P.Left, P.Top, Source,
                     Rect(SourceRect.Left + P.Left - X, SourceRect.Top + P.Top - Y, SourceRect.Left + P.Right - X,
                          SourceRect.Top + P.Bottom - Y));
}

TCanvas& TextBoxCanvas(TBitmap& Bitmap, TColor Fill, const std::string& Face, int32_t Size, bool Bold, TColor Colour) {
  TCanvas& Canvas = *Bitmap.Canvas();
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  Canvas.Brush.Color = Fill;
  Canvas.FillRect(TRect{0, 0, Bitmap.Width(), Bitmap.Height()});
  Canvas.Font.Name = Face;
  Canvas.Font.Size = Size;
  Canvas.Font.Bold = Bold;
  Canvas.Font.Color = Colour;
  return Canvas;
}
