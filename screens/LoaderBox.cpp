/*
 * Puts a loading picture on the display and grows a progress bar over it. Init composes the
 * picture in the back buffer, flips and copies the result back; SetBar then fills only the newly
 * gained strip on the front surface. PictureName has to be set before Init and BarMax before
 * SetBar, while LastBarX carries the drawn length from call to call.
 */
#include "screens/LoaderBox.h"

#include <algorithm>

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "mapengine/view/AniView.h"
#include "platform/Graphics.h"

namespace {
constexpr int32_t DisplayW = 800, DisplayH = 600;
}  // namespace

TLoaderBox::TLoaderBox() {
  Guard("TLoaderBox.create", [&] { SetBarColor(RGB(255, 255, 0)); });
}

// The colour is matched against the front surface; one set before that surface exists becomes 0
// and has to be set again.
void TLoaderBox::SetBarColor(TColor Color) { BarFill.FillColor = lpDDSFront ? DDColorMatch(lpDDSFront, Color) : 0; }

void TLoaderBox::Init() {
  if (Shown) return;
  Guard("TLoaderBox.init", [&] {
    LastBarX = 0;
    PictureSurface.reset();
    TBitmap Picture;
    // The transition picture may be missing: the interface folder's of the same name stands in.
    if (!LoadBitmapFromPAK(Picture, InterfacePak, ArtPath, "transition\\" + PictureName))
      LoadBitmapFromPAK(Picture, InterfacePak, ArtPath, "interface\\" + PictureName);
    if (!Picture.Empty()) DDGetImage(lpDD, &Picture, clAqua, false, PictureSurface);
    if (!lpDD || !lpDDSBack || !lpDDSFront) return;
    if (PictureSurface) {
      TRect Source{0, 0, PictureSurface->Width(), PictureSurface->Height()};
      TRect Dest = Source;
      if (ClipBlitRects(Dest, Source, TRect{0, 0, DisplayW, DisplayH}, Source))
        lpDDSBack->BltFast(Dest.Left, Dest.Top, PictureSurface.get(), &Source, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    }
    lpDD->Flip();
    const TRect Whole{0, 0, DisplayW, DisplayH};
    // Both buffers now hold the picture, but the bar drawn later goes to the front one only.
    lpDDSBack->BltFast(0, 0, lpDDSFront, &Whole, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
  });
}

void TLoaderBox::SetBar(int32_t Value) {
  Guard("TLoaderBox.setbar", [&] {
    if (Value <= 0) {
      // Nothing is erased: the next phase paints over the old bar from the left edge.
      LastBarX = 0;
      return;
    }
    if (BarMax <= 0 || !lpDDSFront) return;  // no width to measure against
    // With BarMax 200, Value 50 gives 50 * 800 / 200 - 1 = 199, and a Value beyond BarMax stops at
    // 800. The product is 64-bit because a large Value times 800 would overflow 32 bits.
    const int32_t X = int32_t(std::min<int64_t>(int64_t(Value) * DisplayW / BarMax - 1, DisplayW));
    // The bar only grows within a phase: after 199 the next strip needs an X of at least 202, and
    // a smaller Value draws nothing.
    if (X <= 1 || X <= LastBarX + 2) return;
    TRect Bar{LastBarX, LoaderBarTop, X, LoaderBarBottom};
    lpDDSFront->Blt(&Bar, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &BarFill);
    LastBarX = X;
    if (lpDD) lpDD->Present();
  });
}

void TLoaderBox::Release() {
  Guard("TLoaderBox.release", [&] { PictureSurface.reset(); });
}
