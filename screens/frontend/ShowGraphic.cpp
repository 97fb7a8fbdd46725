/*
 * Shows one picture over the whole screen until a key or a click closes it. The opener must set
 * PictureName before Init, which loads the surface and draws it once.
 */
#include "screens/frontend/ShowGraphic.h"

#include "base/ErrorGuard.h"
#include "control/MainLog.h"
#include "platform/Graphics.h"

TShowGraphic::~TShowGraphic() {
  Guard("TShowGraphic.destroy", [&] { ReleaseIfActive(); });
}

void TShowGraphic::Init() {
  Guard("TShowGraphic.init", [&] {
    // A call while the screen is active is ignored, so a name changed meanwhile is not loaded by
    // it.
    if (Active) return;
    TFullScreenInterface::Init();
    LoadSurfaces();
    UpdateTheScreen(0, 0);
  });
}

void TShowGraphic::Release() {
  Guard("TShowGraphic.release", [&] { TFullScreenInterface::Release(); });
}

void TShowGraphic::LoadSurfaces() { PictureSurface = LoadInterfaceSurface("interface\\" + PictureName, clAqua); }

void TShowGraphic::FreeSurfaces() { PictureSurface.reset(); }

// A missing picture leaves the screen empty; a key or a click still closes it.
void TShowGraphic::UpdateTheScreen(int32_t, int32_t) {
  if (PictureSurface) DrawElement(PictureSurface.get(), 0, 0, TRect{0, 0, 800, 600}, "TShowGraphic.UpdateTheScreen ", true);
  ShowComposed("Error TShowGraphic.UpdateTheScreen - Flip : ");
}

void TShowGraphic::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                             int32_t MapX, int32_t MapY) {
  Guard("TShowGraphic.mousedown", [&] {
    TFullScreenInterface::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
    Close();
  });
}

// Which key it was does not matter, and Alt is not filtered out as on the load and options
// screens.
void TShowGraphic::KeyDown(TObject*, uint16_t&, TShiftState) {
  Guard("TShowGraphic.keydown", [&] { Close(); });
}
