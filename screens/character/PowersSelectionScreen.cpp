/*
 * Lists the offered powers in a dialog and turns the player's choice into an index into Offered.
 * Init builds Items from Offered and drops null entries, so both lists run parallel and
 * SelectedIndex serves both. Mouse presses are stored as a code in PressedButton, and
 * UpdateTheScreen acts on that code as well as drawing: 3 resolves a list click and 4 closes the
 * screen. Coordinates hang on the corner X, Y, which LoadSurfaces sets, so it must run before the
 * list is reset or drawn. After closing, GetSelectedPowerName looks the choice up in Offered.
 */
#include "screens/character/PowersSelectionScreen.h"

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "control/MainLog.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/view/AniView.h"
#include "objects/character/Plugins.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "screens/MousePtr.h"
#include "screens/character/CharacterMenu.h"

namespace {

constexpr TColor SelectedRowColor = TColor(0x0057D1FF);
constexpr int32_t DisplayW = 800, DisplayH = 600;

}  // namespace

// Rows are 47 pixels high and 50 apart: row 1 spans y 254 to 301. A click in the gap between two
// rows therefore selects nothing.
TRect PowerSelectionRow(int32_t R) { return TRect{163, 204 + 50 * R, 609, 251 + 50 * R}; }

TPowersSelectionScreen::TPowersSelectionScreen() = default;

TPowersSelectionScreen::~TPowersSelectionScreen() { ReleaseIfActive(); }

void TPowersSelectionScreen::SetCorner(int32_t AX, int32_t AY) {
  X = AX;
  Y = AY;
  // The knob's top may run from Y + 96 to Y + 254: the track ends at Y + 261 and the knob is 7
  // pixels high. These are screen positions, so the layout has to be set again whenever the corner
  // moves.
  List.Layout = TListScrollLayout{PowerSelectionRows, Y + 96, Y + 254, 165, Y + 95};
}

void TPowersSelectionScreen::Init() {
  Guard("TPowersSelectionScreen.Init", [&] {
    TFullScreenInterface::Init();
    PressedButton = 0;
    // Without a control object, Offered keeps what was put there before Init.
    if (MasterControlObject) Offered = MasterControlObject->OfferedPowers;
    Items.clear();
    for (TPowers* P : Offered) {
      if (!P) continue;
      const int32_t Icon = P->GetIconIndex();
      // The values follow the field order of TSuperPower, with the selected icon cell before the
      // plain one.
      Items.push_back({P->GetDisplayName(), P->GetDescription(), PowerIconCell(Icon, true), PowerIconCell(Icon, false)});
    }
    // Items skipped the null entries, so they must go from Offered as well. From {A, null, B} both
    // lists end up with two entries, and index 1 means B in each.
    std::erase(Offered, nullptr);
    ListBitmap = std::make_unique<TBitmap>(452, 208);
    // Has to come before List.Reset, because it gives the list its layout through SetCorner.
    LoadSurfaces();
    SelectedIndex = 0;
    List.Reset(int32_t(Items.size()));
    UpdateTheScreen(0, 0);
  });
}

void TPowersSelectionScreen::Release() {
  ListBitmap.reset();
  TFullScreenInterface::Release();
}

void TPowersSelectionScreen::LoadSurfaces() {
  std::unique_ptr<TBitmap> Overlay = MakeDimmingPattern();
  TBitmap Dialog;
  if (LoadInterfaceBitmap(Dialog, "interface\\PwrSelect.bmp") && !Dialog.Empty()) {
    // Centres the dialog by its own size: one of 500 by 400 gets the corner (150, 100).
    SetCorner((DisplayW - Dialog.Width()) / 2, (DisplayH - Dialog.Height()) / 2);
    // The dialog is painted into the full-size pattern, so a single surface drawn at (0, 0) brings
    // both to the screen.
    Overlay->Canvas()->Draw(X, Y, Dialog);
  } else {
    // Without the dialog picture the corner is still set, as the list layout and the click areas
    // depend on it.
    SetCorner(DisplayW / 2, DisplayH / 2);
  }
  DXPowersSelection.reset();
  DDGetImage(lpDD, Overlay.get(), clFuchsia, true, DXPowersSelection);
  DXPowerIcons = LoadInterfaceSurface("interface\\SuperPowerIcons.bmp", clFuchsia);
  DXScrollArrows[0] = LoadInterfaceSurface("interface\\PwrSelectScrlUp_D.bmp", clFuchsia);
  DXScrollArrows[1] = LoadInterfaceSurface("interface\\PwrSelectScrlDwn_D.bmp", clFuchsia);
  DXListSlider = LoadInterfaceSurface("interface\\PwrSelectSlider.bmp", clFuchsia);
}

void TPowersSelectionScreen::FreeSurfaces() {
  DXPowersSelection.reset();
  DXPowerIcons.reset();
  for (auto& A : DXScrollArrows) A.reset();
  DXListSlider.reset();
}

// ---- composing ----

void TPowersSelectionScreen::UpdateTheScreen(int32_t PX, int32_t PY) {
  Guard("TPowersSelectionScreen.UpdateTheScreen :", [&] {
    DrawElement(DXPowersSelection.get(), 0, 0, TRect{0, 0, DisplayW, DisplayH},
                "Error TPowersSelectionScreen.UpdateTheScreen - DXPowersSelection : ");
    switch (PressedButton) {
      case 1:
        DrawElement(DXScrollArrows[0].get(), X + 482, Y + 74, TRect{0, 0, 22, 22},
                    "Error TPowersSelectionScreen.UpdateTheScreen - DXScrollArrows[1] : ");
        break;
      case 2:
        DrawElement(DXScrollArrows[1].get(), X + 482, Y + 261, TRect{0, 0, 22, 22},
                    "Error TPowersSelectionScreen.UpdateTheScreen - DXScrollArrows[2] : ");
        break;
      // Resolved before the list is drawn, so the newly selected row is highlighted in this same
      // picture.
      case 3: SetSelectedPowerIndex(PX, PY); break;
      // Returns at once, because the screen has been closed and must not be drawn or presented any
      // more.
      case 4: ChoosePower(); return;
      default: break;
    }
    DrawPowersList(SelectedIndex);
    DrawElement(DXListSlider.get(), X + 482, List.SliderY, TRect{0, 0, 22, 7},
                "Error TPowersSelectionScreen.UpdateTheScreen - DXListSlider : ");
    ShowComposed("Error TPowersSelectionScreen.UpdateTheScreen - Flip : ");
  });
}

void TPowersSelectionScreen::DrawPowersList(int32_t Selected) {
  Guard("Error TPowersSelectionScreen.DrawPowersList :", [&] {
    if (!ListBitmap) return;
    TCanvas& C = ClearForText(*ListBitmap);
    const int32_t Count = int32_t(Items.size());
    for (int32_t I = List.TopIndex, K = 0; I < List.TopIndex + PowerSelectionRows && I < Count; ++I, ++K) {
      C.Font.Color = I == Selected ? SelectedRowColor : clWhite;
      TRect Row{60, 8 + 53 * K, 450, 58 + 53 * K};
      C.DrawText(Items[size_t(I)].DisplayName + " : " + Items[size_t(I)].Description, Row, DT_WORDBREAK | DT_NOPREFIX);
    }
    std::unique_ptr<TDDSurface> Text;
    DDGetImage(lpDD, ListBitmap.get(), clFuchsia, false, Text);
    // The icons are copied onto this surface, so without it there is nothing left to do. They come
    // after the text because the text is written to the bitmap from which the surface is made.
    if (!Text) return;
    for (int32_t I = List.TopIndex, K = 0; I < List.TopIndex + PowerSelectionRows && I < Count; ++I, ++K) {
      const TSuperPower& P = Items[size_t(I)];
      const TRect& Cell = I == Selected ? P.SelectedIconRect : P.IconRect;
      // A missing icon surface is turned into an error code, so it is logged like a failed copy
      // and the names still appear.
      const HRESULT R = DXPowerIcons ? Text->BltFast(5, 5 + 51 * K, DXPowerIcons.get(), &Cell,
                                                     DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT)
                                     : DDERR_INVALIDPARAMS;
      if (Failed(R)) LogLine("Error TPowersSelectionScreen.DrawPowersList - DXPowerIcons : " + DDErrorString(R));
    }
    DrawElement(Text.get(), X + 28, Y + 74, TRect{0, 0, 452, 208}, "Error TPowersSelectionScreen.DrawPowersList - DXTxt : ");
  });
}

// ---- choosing ----

void TPowersSelectionScreen::ScrollUp() {
  PlayClickSound();
  // Makes UpdateTheScreen show the arrow pressed until a mouse release, or the key or wheel
  // handler, sets it back to 0.
  PressedButton = 1;
  List.ScrollUp();
}

void TPowersSelectionScreen::ScrollDown() {
  PlayClickSound();
  PressedButton = 2;
  List.ScrollDown();
}

void TPowersSelectionScreen::SetSliderPos(int32_t PY) { List.SetSliderPosition(PY); }

void TPowersSelectionScreen::SetSelectedPowerIndex(int32_t PX, int32_t PY) {
  Guard("Error TPowersSelectionScreen.SetSelectedPowerIndex :", [&] {
    // The second condition keeps a click below the last entry of a short list from selecting a row
    // that does not exist.
    for (int32_t R = 0; R < PowerSelectionRows && List.TopIndex + R < int32_t(Items.size()); ++R)
      if (InRect(PowerSelectionRow(R), PX, PY) && List.TopIndex + R != SelectedIndex) {
        SelectedIndex = List.TopIndex + R;
        return;
      }
  });
}

void TPowersSelectionScreen::ChoosePower() {
  // Set before Close, so that code run by the closing already finds the result.
  ExitCode = ExitCodePowerChosen;
  Close();
}

bool TPowersSelectionScreen::GetSelectedPowerName(std::string& Name) const {
  Name.clear();
  // Also covers an empty offer, where SelectedIndex is 0 and the size is 0. The entries are not
  // owned, so the powers must still exist when this is called.
  if (SelectedIndex < 0 || SelectedIndex >= int32_t(Offered.size())) return false;
  Name = Offered[size_t(SelectedIndex)]->GetName();
  return true;
}

// ---- input ----

void TPowersSelectionScreen::KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  if (Shift & ssAlt) return;
  TFullScreenInterface::KeyDown(Sender, Key, Shift);
  if (Key == VK_RETURN || Key == VK_ESCAPE) {
    ChoosePower();
  } else if (Key == VK_UP) {
    if (SelectedIndex > 0) --SelectedIndex;
    // Tested even if the selection did not move, so at the first entry the key can still scroll
    // the list back towards it.
    if (SelectedIndex < List.TopIndex) {
      ScrollUp();
      PressedButton = 0;
    }
    UpdateTheScreen(0, 0);
  } else if (Key == VK_DOWN) {
    if (SelectedIndex < int32_t(Items.size()) - 1) ++SelectedIndex;
    // With TopIndex 1 the rows show entries 1 to 4, so selecting entry 5 scrolls one row.
    if (SelectedIndex > List.TopIndex + PowerSelectionRows - 1) {
      ScrollDown();
      PressedButton = 0;
    }
    UpdateTheScreen(0, 0);
  }
}

void TPowersSelectionScreen::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t PX,
                                       int32_t PY, int32_t MapX, int32_t MapY) {
  TFullScreenInterface::MouseDown(Sender, Button, Shift, PX, PY, MapX, MapY);
  // Clears the code of an earlier press; a press on the slider track sets none and leaves it at 0.
  PressedButton = 0;
  if (InRect(UpArrow(), PX, PY)) {
    ScrollUp();
  } else if (InRect(DownArrow(), PX, PY)) {
    ScrollDown();
  } else if (InRect(ListClickArea(), PX, PY)) {
    PlaySelectSound();
    // The row is not looked up here: UpdateTheScreen receives the point and does it.
    PressedButton = 3;
  } else if (InRect(OKButton(), PX, PY)) {
    PlayClickSound();
    PressedButton = 4;
  } else if (InRect(SliderTrack(), PX, PY)) {
    SetSliderPos(PY);
  } else {
    return;
  }
  UpdateTheScreen(PX, PY);
}

void TPowersSelectionScreen::MouseMove(TObject*, TShiftState, int32_t PX, int32_t PY, int32_t, int32_t) {
  if (!MouseIsDown || !InRect(SliderTrack(), PX, PY)) return;
  SetSliderPos(PY);
  UpdateTheScreen(PX, PY);
}

void TPowersSelectionScreen::MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t PX, int32_t PY,
                                     int32_t MapX, int32_t MapY) {
  TFullScreenInterface::MouseUp(Sender, Button, Shift, PX, PY, MapX, MapY);
  // The release that follows a press on OK can arrive after the screen has closed, and nothing may
  // be drawn then.
  if (!Active) return;
  PressedButton = 0;
  UpdateTheScreen(PX, PY);
}

void TPowersSelectionScreen::MouseWheel(TObject*, TShiftState, int32_t WheelDelta, TPoint At, bool&) {
  if (WheelDelta == 0 || !InRect(WheelArea(), At.X, At.Y)) return;
  if (WheelDelta < 0)
    ScrollDown();
  else
    ScrollUp();
  // A wheel turn has no button release, so the arrow marked by the scroll method is cleared before
  // the redraw.
  PressedButton = 0;
  UpdateTheScreen(0, 0);
}
