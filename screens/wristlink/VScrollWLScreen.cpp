// The list pages' scrolling, and the saved-games folder they share.
#include "screens/wristlink/VScrollWLScreen.h"

#include <algorithm>

#include "base/globalDeclare.h"
#include "control/saves/SavedGames.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

std::string WristLinkSaveFolder() { return GamePath + SaveGamesFolder; }

bool IsListedSave(const std::string& Name, bool HideAutoSave) {
  if (!IsValidSaveName(Name)) return false;  // the writer's scratch folders, and names no save has
  return !(HideAutoSave && SameText(Name, "AutoSave"));
}

TRect ListRowRect(int32_t Row) { return TRect{110, 138 + 24 * Row, 377, 162 + 24 * Row}; }

TVScrollWLScreen::TVScrollWLScreen() = default;
TVScrollWLScreen::~TVScrollWLScreen() = default;

void TVScrollWLScreen::Init() {
  TWristLinkInterface::Init();
  TopIndex = 0;
}

void TVScrollWLScreen::KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  if (Shift & ssAlt) return;
  TWristLinkInterface::KeyDown(Sender, Key, Shift);
}

void TVScrollWLScreen::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                                 int32_t MapX, int32_t MapY) {
  TWristLinkInterface::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
  if (PressedButton != 0) return;
  if (InRect(RimUpRect, X, Y))
    PressedButton = RimUp;
  else if (InRect(RimDownRect, X, Y))
    PressedButton = RimDown;
  else
    PressedButton = 0;
}

void TVScrollWLScreen::MouseWheel(TObject*, TShiftState, int32_t WheelDelta, TPoint MousePos, bool&) {
  if (!InRect(ListRect, MousePos.X, MousePos.Y)) return;
  if (WheelDelta < 0)
    ScrollDown();
  else if (WheelDelta > 0)
    ScrollUp();
  if (WheelDelta == 0) return;
  PressedButton = 0;
  UpdateTheScreen(0, 0);
}

void TVScrollWLScreen::ScrollUp() {
  PlayClickSound();
  PressedButton = RimUp;
  if (TopIndex > 0) --TopIndex;
  SliderY = std::max(SliderY - SliderStep, SliderTop);
}

// The knob moves by a step even when the list is already at its end (it stops at the track's end).
void TVScrollWLScreen::ScrollDown() {
  PlayClickSound();
  PressedButton = RimDown;
  const int32_t Count = Items.Count();
  if (Count > VisibleRows && Count - TopIndex > VisibleRows) ++TopIndex;
  SliderY = std::min(SliderY + SliderStep, SliderBottom - 9);
}

void TVScrollWLScreen::SetSliderPos(int32_t Y) {
  SliderY = std::clamp(Y, SliderTop, std::max(SliderTop, SliderBottom - 9));
  if (SliderStep > 0) TopIndex = (SliderY - SliderTop - 1) / SliderStep;
  TopIndex = std::clamp(TopIndex, 0, std::max(0, Items.Count() - VisibleRows));
}

int32_t TVScrollWLScreen::StepFor(int32_t Top, int32_t Bottom) const {
  const int32_t Beyond = Items.Count() - VisibleRows;
  return Beyond >= 1 ? (Bottom - Top) / Beyond : 0;
}

void TVScrollWLScreen::SelectAbove(int32_t& Selected) {
  if (Selected > 0) --Selected;
  if (Selected < TopIndex) {
    ScrollUp();
    PressedButton = 0;
  }
}

void TVScrollWLScreen::SelectBelow(int32_t& Selected) {
  if (Selected < Items.Count() - 1) ++Selected;
  if (Selected > TopIndex + VisibleRows - 1) {
    ScrollDown();
    PressedButton = 0;
  }
}

void TVScrollWLScreen::DrawRows(TBitmap& List, int32_t Selected, const std::string& Mark,
                                const std::function<std::string(int32_t)>& Stamp) const {
  TCanvas& C = *List.Canvas();
  C.Font.Name = "Tahoma";
  C.Font.Size = 10;
  C.Font.Bold = true;
  C.Font.Quality = TFontQuality::fqNonAntialiased;  // the list lies on its key colour
  C.Brush.Style = TBrushStyle::bsClear;
  for (int32_t I = TopIndex; I < TopIndex + VisibleRows && I < Items.Count(); ++I) {
    const int32_t R = I - TopIndex;
    C.Font.Color = I == Selected ? SelectedRowColour : clWhite;
    TRect Text{10, 15 + 24 * R, 267, 35 + 24 * R};
    C.DrawText(I == Selected ? Items[I] + Mark : Items[I], Text, DT_WORDBREAK | DT_NOPREFIX);
    if (!Stamp) continue;
    const std::string Second = Stamp(I);
    if (Second.empty()) continue;
    TRect Column{275, 15 + 24 * R, 580, 35 + 24 * R};
    C.DrawText(Second.substr(0, 15), Column, DT_WORDBREAK | DT_NOPREFIX);
  }
}
