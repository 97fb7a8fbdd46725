// The platform-neutral side of input: the window messages posted from raw input, the cursor and
// the letterbox between the window and the display. The SDL adapter is platform/display/SdlInput.cpp.
#include "platform/Input.h"

#include <algorithm>

#include "platform/display/FrameConvert.h"
#include "platform/display/InputState.h"

namespace input_detail {

TInputState& State() {
  static TInputState S;  // trivially constructed: no work before main
  return S;
}

// With no input window set the message is dropped, while callers' changes to the shared state
// still stand.
void Post(uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  TWindowHandle W = State().Target;
  if (W) PostMessage(W, Msg, WParam, LParam);
}

intptr_t CursorLParam() { return MAKELPARAM(State().Cursor.X, State().Cursor.Y); }

uint32_t ButtonFlags() {
  const TInputState& S = State();
  return (S.Buttons[0] ? MK_LBUTTON : 0) | (S.Buttons[1] ? MK_RBUTTON : 0) | (S.Buttons[2] ? MK_MBUTTON : 0);
}

void MoveCursorTo(int32_t WindowX, int32_t WindowY) {
  const TInputGeometry& G = State().Geometry;
  State().Cursor = WindowToDisplay(TPoint{WindowX, WindowY}, G.WindowW, G.WindowH, G.DisplayW, G.DisplayH);
}

}  // namespace input_detail

using namespace input_detail;

void SetInputWindow(TWindowHandle Window) { State().Target = Window; }
TWindowHandle InputWindow() { return State().Target; }

TRect LetterboxRect(int32_t WindowW, int32_t WindowH, int32_t DisplayW, int32_t DisplayH) {
  if (WindowW <= 0 || WindowH <= 0 || DisplayW <= 0 || DisplayH <= 0) return TRect{};
  // The products are taken in 64 bits so large sizes cannot overflow. A 1920x1080 window showing
  // 800x600 is limited by its height: W = 1080 * 800 / 600 = 1440, leaving a 240-pixel bar on each
  // side. The floor of 1 keeps the rectangle from becoming empty.
  int64_t W = WindowW, H = WindowH;
  // The side that limits the scale fills the window; the other keeps the display's aspect.
  if (int64_t(WindowW) * DisplayH <= int64_t(WindowH) * DisplayW)
    H = std::max<int64_t>(1, int64_t(WindowW) * DisplayH / DisplayW);
  else
    W = std::max<int64_t>(1, int64_t(WindowH) * DisplayW / DisplayH);
  const int32_t L = int32_t((WindowW - W) / 2), T = int32_t((WindowH - H) / 2);
  return Bounds(L, T, int32_t(W), int32_t(H));
}

TPoint WindowToDisplay(TPoint P, int32_t WindowW, int32_t WindowH, int32_t DisplayW, int32_t DisplayH) {
  TPoint D = P;
  const TRect R = LetterboxRect(WindowW, WindowH, DisplayW, DisplayH);
  if (!R.IsEmpty()) {
    // Points over the bars are pulled to the nearest picture edge before scaling.
    const int32_t X = std::clamp(P.X - R.Left, 0, R.Width() - 1);
    const int32_t Y = std::clamp(P.Y - R.Top, 0, R.Height() - 1);
    D = TPoint{NearestSource(X, R.Width(), DisplayW), NearestSource(Y, R.Height(), DisplayH)};
  }
  // An empty rectangle leaves P unscaled, so this clamp is what bounds it. The inner max keeps the
  // upper limit from falling below 0, which std::clamp requires.
  return TPoint{std::clamp(D.X, 0, std::max(DisplayW - 1, 0)), std::clamp(D.Y, 0, std::max(DisplayH - 1, 0))};
}

TPoint DisplayToWindow(TPoint P, int32_t WindowW, int32_t WindowH, int32_t DisplayW, int32_t DisplayH) {
  const TRect R = LetterboxRect(WindowW, WindowH, DisplayW, DisplayH);
  if (R.IsEmpty()) return P;
  // The middle of the window pixels that show display pixel P.
  auto Centre = [](int32_t V, int32_t Len, int32_t Out) {
    // First and Next are rounded up: the first window pixel of V and of V + 1. With Len 800, Out
    // 1440 and V = 1 they are 2 and 4, so pixels 2 and 3 show V and the result is 2. In a shrunken
    // picture both can be equal, and the max then falls back to First.
    const int64_t First = (int64_t(V) * Out + Len - 1) / Len, Next = (int64_t(V + 1) * Out + Len - 1) / Len;
    return int32_t((First + std::max(First, Next - 1)) / 2);
  };
  const int32_t X = std::clamp(P.X, 0, DisplayW - 1), Y = std::clamp(P.Y, 0, DisplayH - 1);
  return TPoint{R.Left + Centre(X, DisplayW, R.Width()), R.Top + Centre(Y, DisplayH, R.Height())};
}

TPoint GetCursorPos() { return State().Cursor; }

uint32_t MouseKeyFlags() {
  TShiftState Shift = KeyboardShiftState();
  return ButtonFlags() | ((Shift & ssShift) ? MK_SHIFT : 0) | ((Shift & ssCtrl) ? MK_CONTROL : 0);
}

// The stored cursor is in display coordinates and is not recomputed here.
void SetInputGeometry(const TInputGeometry& Geometry) { State().Geometry = Geometry; }
TInputGeometry InputGeometry() { return State().Geometry; }

void InputText(const std::string& Utf8) {
  // Decodes UTF-8; characters beyond Latin-1 have no 8-bit code and are dropped.
  size_t I = 0;
  while (I < Utf8.size()) {
    const uint8_t B = uint8_t(Utf8[I]);
    // Continuation bytes the lead byte calls for; -1 marks a byte that cannot start a character.
    int Extra = B < 0x80 ? 0 : (B >> 5) == 6 ? 1 : (B >> 4) == 14 ? 2 : (B >> 3) == 30 ? 3 : -1;
    if (Extra < 0 || I + size_t(Extra) >= Utf8.size()) {
      ++I;
      continue;
    }
    // Keeps the lead byte's payload bits. For C3 A9 that is 3, and the loop makes (3 << 6) | 0x29
    // = 0xE9.
    uint32_t C = Extra == 0 ? B : B & (0x3F >> Extra);
    bool Ok = true;
    for (int K = 1; K <= Extra; ++K) {
      const uint8_t Next = uint8_t(Utf8[I + size_t(K)]);
      if ((Next & 0xC0) != 0x80) Ok = false;
      C = (C << 6) | (Next & 0x3F);
    }
    // A broken sequence advances one byte only, so a valid character right after the bad lead byte
    // is still decoded.
    I += Ok ? size_t(Extra) + 1 : 1;
    if (Ok && C >= 32 && C < 256 && C != 127) Post(WM_CHAR, C, 1);
  }
}

void InputFocus(bool Gained) {
  if (!Gained) {
    // Releases that happen while another window has the focus may not arrive, so held keys and
    // buttons are dropped before the message is posted.
    ClearKeyboardState();
    for (bool& B : State().Buttons) B = false;
  }
  Post(WM_ACTIVATEAPP, Gained ? 1 : 0, 0);
}

void InputQuit() {
  // Post would discard the request without a window, so the quit message is used instead.
  if (State().Target)
    PostMessage(State().Target, WM_CLOSE);
  else
    PostQuitMessage();
}

void ResetInputState() {
  // The target window and the geometry are kept.
  TInputState& S = State();
  S.Cursor = TPoint{};
  for (bool& B : S.Buttons) B = false;
  ClearKeyboardState();
}

