// The list pages' scrolling, and the saved-games folder they share.
#include "screens/wristlink/VScrollWLScreen.h"

#include "base/globalDeclare.h"
#include "control/saves/SavedGames.h"
#include "platform/SysUtils.h"

TVScrollWLScreen::TVScrollWLScreen() = default;
TVScrollWLScreen::~TVScrollWLScreen() = default;

void TVScrollWLScreen::Init() {
  TWristLinkInterface::Init();
  // Only the first visible row is reset; the selection and the knob are left to the page.
  Scroller.TopIndex = 0;
}

void TVScrollWLScreen::KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  if (Shift & ssAlt) return;
  TWristLinkInterface::KeyDown(Sender, Key, Shift);
}

void TVScrollWLScreen::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                                 int32_t MapX, int32_t MapY) {
  TWristLinkInterface::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
  // A press the base has already claimed keeps its code.
  if (PressedButton != 0) return;
  if (InRect(RimUpRect, X, Y))
    PressedButton = RimUp;
  else if (InRect(RimDownRect, X, Y))
    PressedButton = RimDown;
  else
    PressedButton = 0;
}

void TVScrollWLScreen::MouseWheel(TObject*, TShiftState, int32_t WheelDelta, TPoint MousePos, bool&) {
  if (!InRect(ListRect, MousePos.X, MousePos.Y) || WheelDelta == 0) return;
  if (WheelDelta < 0)
    ScrollDown();
  else
    ScrollUp();
  // ScrollUp and ScrollDown leave a rim code behind, and a page whose redraw scrolls on that code
  // would move a second row for one wheel notch.
  PressedButton = 0;
  UpdateTheScreen(0, 0);
}

void TVScrollWLScreen::ScrollUp() {
  PlayClickSound();
  PressedButton = RimUp;
  Scroller.ScrollUp();
}

void TVScrollWLScreen::ScrollDown() {
  PlayClickSound();
  PressedButton = RimDown;
  Scroller.ScrollDown();
}

void TVScrollWLScreen::SelectAbove() {
  if (!Scroller.SelectPrevious()) return;
  // Reached only when SelectPrevious reports that the list has to follow the selection.
  ScrollUp();
  PressedButton = 0;
}

void TVScrollWLScreen::SelectBelow() {
  if (!Scroller.SelectNext()) return;
  ScrollDown();
  PressedButton = 0;
}

TVScrollWLScreen::TListPress TVScrollWLScreen::ListPress(const TListControls& Controls, int32_t X, int32_t Y) {
  if (InRect(CentreButtonRect, X, Y)) {
    PlayClickSound();
    // Cancel closes the page, so a caller that gets Back must return without drawing.
    Cancel();
    return TListPress::Back;
  }
  if (InRect(Controls.ArrowUp, X, Y)) {
    ScrollUp();
  } else if (InRect(Controls.ArrowDown, X, Y)) {
    ScrollDown();
  } else if (InRect(Controls.ListArea, X, Y)) {
    if (Controls.SelectSound) PlaySelectSound();
    // The row itself is picked in the page's redraw, which has the pointer position.
    PressedButton = ListRowPressed;
  } else if (InRect(SliderRect, X, Y)) {
    SetSliderPos(Y);
    PressedButton = 0;
  } else {
    return TListPress::Elsewhere;
  }
  return TListPress::Taken;
}

void TVScrollWLScreen::DragKnob(int32_t X, int32_t Y) {
  // MouseIsDown is cleared when a child closes, so the press that dismissed a message box cannot
  // drag the knob.
  if (InRect(SliderRect, X, Y) && MouseIsDown) SetSliderPos(Y);
}
