/*
 * Shows two full-screen credit pages that the player turns by mouse or keyboard. CreditPage holds
 * the current page: the handlers change it and UpdateTheScreen picks the matching surface, so a
 * change shows up with the next redraw. Init loads both surfaces before the first drawing. After
 * Close a handler returns at once, so a closed screen is not redrawn.
 */
#include "screens/frontend/CreditsScreen.h"

#include "base/ErrorGuard.h"
#include "platform/Graphics.h"
#include "platform/Messages.h"

using namespace credits;

namespace {
// The right and bottom edges do not belong to the rectangle: one from 10 to 20 holds 10 and 19 but
// not 20.
bool Inside(const TRect& R, int32_t X, int32_t Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }
}  // namespace

TCreditsScreen::~TCreditsScreen() { ReleaseIfActive(); }

void TCreditsScreen::Init() {
  TFullScreenInterface::Init();
  LoadSurfaces();
  CreditPage = FirstPageShown;
  UpdateTheScreen(0, 0);
}

void TCreditsScreen::LoadSurfaces() {
  DXCreditPage1 = LoadInterfaceSurface("interface\\CreditsPage1.bmp", clFuchsia);
  DXCreditPage2 = LoadInterfaceSurface("interface\\CreditsPage2.bmp", clFuchsia);
}

void TCreditsScreen::FreeSurfaces() {
  DXCreditPage1.reset();
  DXCreditPage2.reset();
}

void TCreditsScreen::UpdateTheScreen(int32_t, int32_t) {
  Guard("TCreditsScreen.UpdateTheScreen :", [&] {
    TDDSurface* Page = CreditPage == FirstPageShown ? DXCreditPage1.get() : DXCreditPage2.get();
    DrawElement(Page, 0, 0, TRect{0, 0, 800, 600}, "Error TCreditsScreen.UpdateTheScreen - DXCreditScreen1 : ");
    ShowComposed("Error TCreditsScreen.UpdateTheScreen - Flip : ");
  });
}

void TCreditsScreen::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                               int32_t MapX, int32_t MapY) {
  TFullScreenInterface::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
  if (Inside(LeftButton, X, Y)) {
    Close();
    return;
  }
  if (Inside(RightButton, X, Y)) {
    // The right button turns from the first page to the second and closes from there, while the
    // left one closes from both.
    if (CreditPage == SecondPageShown) {
      Close();
      return;
    }
    CreditPage = SecondPageShown;
  }
  UpdateTheScreen(X, Y);
}

void TCreditsScreen::KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  if (Shift & ssAlt) return;
  TFullScreenInterface::KeyDown(Sender, Key, Shift);
  if (Key == VK_ESCAPE) {
    Close();
    return;
  }
  // The two tests ask for different keys, so one key press cannot turn the page forth and back
  // again.
  if (Key == VK_PRIOR && CreditPage == SecondPageShown) CreditPage = FirstPageShown;
  if (Key == VK_NEXT && CreditPage == FirstPageShown) CreditPage = SecondPageShown;
  UpdateTheScreen(0, 0);
}
