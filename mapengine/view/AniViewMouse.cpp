// Mouse input: presses, releases and moves reported with screen and map coordinates (map = screen
// + the view's top-left map position of the last frame), the held-button flags, and the wheel
// with its accumulator of partial notches.
#include <cstdlib>

#include "mapengine/view/AniView.h"

namespace {
constexpr int32_t WheelNotch = WHEEL_DELTA;
}

void TAniView::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  LMouseButton = Button == TMouseButton::mbLeft;
  RMouseButton = Button == TMouseButton::mbRight;
  if (!OnMouseDown) return;
  TExtMouseEvent Handler = OnMouseDown;
  Handler(this, Button, Shift, X, Y, X + ViewX, Y + ViewY);
}

void TAniView::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == TMouseButton::mbLeft) LMouseButton = false;
  if (Button == TMouseButton::mbRight) RMouseButton = false;
  if (!OnMouseUp) return;
  TExtMouseEvent Handler = OnMouseUp;
  Handler(this, Button, Shift, X, Y, X + ViewX, Y + ViewY);
}

void TAniView::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (!OnMouseMove) return;
  TExtMouseMoveEvent Handler = OnMouseMove;
  Handler(this, Shift, X, Y, X + ViewX, Y + ViewY);
}

// Rotation that is not handled as a whole gathers until it makes full notches, each reported as
// one wheel-up or wheel-down event; the remainder keeps its sign.
bool TAniView::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint AMousePos) {
  bool Handled = false;
  if (OnMouseWheel) {
    TMouseWheelEvent Handler = OnMouseWheel;
    Handler(this, Shift, WheelDelta, AMousePos, Handled);
  }
  if (Handled) return true;
  WheelAccumulator += WheelDelta;
  while (std::abs(WheelAccumulator) >= WheelNotch) {
    const bool Negative = WheelAccumulator < 0;
    WheelAccumulator = std::abs(WheelAccumulator) - WheelNotch;
    if (Negative && WheelAccumulator != 0) WheelAccumulator = -WheelAccumulator;
    Handled = false;
    const TMouseWheelUpDownEvent& Event = Negative ? OnMouseWheelDown : OnMouseWheelUp;
    if (Event) {
      TMouseWheelUpDownEvent Handler = Event;
      Handler(this, Shift, AMousePos, Handled);
    }
  }
  return Handled;
}

bool TAniView::HandleMessage(TMessage& Message) {
  const int32_t X = GET_X_LPARAM(Message.LParam) - Left, Y = GET_Y_LPARAM(Message.LParam) - Top;
  const TShiftState Shift = MouseKeysToShiftState(uint32_t(LOWORD(Message.WParam)));
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: MouseDown(TMouseButton::mbLeft, Shift, X, Y); return true;
    case WM_LBUTTONDBLCLK: MouseDown(TMouseButton::mbLeft, Shift | ssDouble, X, Y); return true;
    case WM_RBUTTONDOWN: MouseDown(TMouseButton::mbRight, Shift, X, Y); return true;
    case WM_RBUTTONDBLCLK: MouseDown(TMouseButton::mbRight, Shift | ssDouble, X, Y); return true;
    case WM_MBUTTONDOWN: MouseDown(TMouseButton::mbMiddle, Shift, X, Y); return true;
    case WM_LBUTTONUP: MouseUp(TMouseButton::mbLeft, Shift, X, Y); return true;
    case WM_RBUTTONUP: MouseUp(TMouseButton::mbRight, Shift, X, Y); return true;
    case WM_MBUTTONUP: MouseUp(TMouseButton::mbMiddle, Shift, X, Y); return true;
    case WM_MOUSEMOVE: MouseMove(Shift, X, Y); return true;
    case WM_MOUSEWHEEL:
      // The parent form gets the wheel first; without one the view dispatches it itself.
      Message.Result = 0;
      if (ParentWheelHandler) {
        TParentWheelHandler Handler = ParentWheelHandler;
        Message.Result = Handler(Message);
      } else {
        const TPoint At{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        Message.Result = DoMouseWheel(Shift, GET_WHEEL_DELTA_WPARAM(Message.WParam), At) ? 1 : 0;
      }
      return true;
    default: return false;
  }
}
