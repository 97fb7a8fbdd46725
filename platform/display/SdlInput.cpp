// The SDL side of input: SDL key codes to the platform's virtual keys, SDL events to window
// messages, and the SDL window's cursor.
#include "platform/display/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/display/InputState.h"

using namespace input_detail;

namespace {

// ---- the key table ----------------------------------------------------------------------------

struct TKeyEntry {
  // SDL's layout-dependent keycode, compared for equality in VirtualKeyFromSdl; the first matching
  // entry wins.
  SDL_Keycode Key;
  uint16_t VK;
};

// Keys named by their keycode. Letters, digits and the keypad are handled before this table.
constexpr TKeyEntry KeyTable[] = {
    {SDLK_BACKSPACE, VK_BACK},     {SDLK_TAB, VK_TAB},          {SDLK_CLEAR, VK_CLEAR},
    {SDLK_RETURN, VK_RETURN},      {SDLK_RETURN2, VK_RETURN},   {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},       {SDLK_RSHIFT, VK_SHIFT},     {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},      {SDLK_LALT, VK_MENU},        {SDLK_RALT, VK_MENU},
    {SDLK_MODE, VK_MENU},          {SDLK_PAUSE, VK_PAUSE},      {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},      {SDLK_SPACE, VK_SPACE},      {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},      {SDLK_END, VK_END},          {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},          {SDLK_UP, VK_UP},            {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},          {SDLK_PRINTSCREEN, VK_SNAPSHOT}, {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},      {SDLK_LGUI, VK_LWIN},        {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},   {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},  {SDLK_KP_DIVIDE, VK_DIVIDE}, {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},  {SDLK_F1, VK_F1},            {SDLK_F2, VK_F2},
    {SDLK_F3, VK_F3},              {SDLK_F4, VK_F4},            {SDLK_F5, VK_F5},
    {SDLK_F6, VK_F6},              {SDLK_F7, VK_F7},            {SDLK_F8, VK_F8},
    {SDLK_F9, VK_F9},              {SDLK_F10, VK_F10},          {SDLK_F11, VK_F11},
    {SDLK_F12, VK_F12},            {SDLK_F13, 124},             {SDLK_F14, 125},
    {SDLK_F15, 126},               {SDLK_F16, 127},             {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},    {SDLK_PLUS, VK_OEM_PLUS},    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},    {SDLK_PERIOD, VK_OEM_PERIOD}, {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},    {SDLK_LEFTBRACKET, VK_OEM_4}, {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_QUOTE, VK_OEM_7},
};

// The keypad: with num lock on its digits and point; off, the navigation keys printed on them.
struct TKeypadEntry {
  SDL_Keycode Key;
  uint16_t NumLockOn, NumLockOff;
};
// Searched before KeyTable. The keypad's operators and enter are in KeyTable instead, because num
// lock does not change them.
constexpr TKeypadEntry KeypadTable[] = {
    {SDLK_KP_0, VK_NUMPAD0, VK_INSERT}, {SDLK_KP_1, VK_NUMPAD1, VK_END},    {SDLK_KP_2, VK_NUMPAD2, VK_DOWN},
    {SDLK_KP_3, VK_NUMPAD3, VK_NEXT},   {SDLK_KP_4, VK_NUMPAD4, VK_LEFT},   {SDLK_KP_5, VK_NUMPAD5, VK_CLEAR},
    {SDLK_KP_6, VK_NUMPAD6, VK_RIGHT},  {SDLK_KP_7, VK_NUMPAD7, VK_HOME},   {SDLK_KP_8, VK_NUMPAD8, VK_UP},
    {SDLK_KP_9, VK_NUMPAD9, VK_PRIOR},  {SDLK_KP_PERIOD, VK_DECIMAL, VK_DELETE},
};

// Keys whose keycode is not in the tables (a symbol of another layout, e.g. "&" or a letter with
// an accent): the key at that place on a US keyboard.
uint16_t VirtualKeyFromPlace(int32_t Scancode) {
  // SDL numbers the letter places consecutively, as ASCII does the letters, so the distance from A
  // carries over: the place of D is 3 further on and gives 'A' + 3 = 'D'.
  if (Scancode >= SDL_SCANCODE_A && Scancode <= SDL_SCANCODE_Z) return uint16_t('A' + (Scancode - SDL_SCANCODE_A));
  // The digits 1 to 9 are consecutive as well, but SDL puts 0 after 9, so the arithmetic cannot
  // cover it and the switch below does.
  if (Scancode >= SDL_SCANCODE_1 && Scancode <= SDL_SCANCODE_9) return uint16_t('1' + (Scancode - SDL_SCANCODE_1));
  switch (Scancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0xE2;  // the extra key beside left shift
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    // Zero means that the key has no virtual key; InputKey then drops the event.
    default: return 0;
  }
}

// Gives only shift and control, either side of the keyboard. Alt has no MK_ flag, and callers add
// the mouse buttons from ButtonFlags.
uint32_t ModKeyFlags(uint16_t Mod) {
  uint32_t F = 0;
  if (Mod & KMOD_SHIFT) F |= MK_SHIFT;
  if (Mod & KMOD_CTRL) F |= MK_CONTROL;
  return F;
}


// Shift, control and alt as the key state: either key of a pair holds the common one down.
void UpdateModifierKeys(uint16_t VK, int32_t Keycode, bool Down) {
  // One of the two is set below, according to the side of the key; zero marks the side not
  // concerned.
  uint16_t Left = 0, Right = 0;
  switch (Keycode) {
    case SDLK_LSHIFT: Left = VK_LSHIFT; break;
    case SDLK_RSHIFT: Right = VK_RSHIFT; break;
    case SDLK_LCTRL: Left = VK_LCONTROL; break;
    case SDLK_RCTRL: Right = VK_RCONTROL; break;
    case SDLK_LALT: Left = VK_LMENU; break;
    case SDLK_RALT: Right = VK_RMENU; break;
    // Any other key has a single state. SDLK_MODE also ends here and sets VK_MENU directly,
    // without a left or right key.
    default: SetKeyPressed(VK, Down); return;
  }
  // The key's own side must be stored before the pair is read below, or the common key would
  // follow the state before this event.
  SetKeyPressed(Left ? Left : Right, Down);
  const uint16_t Pair[3][2] = {{VK_LSHIFT, VK_RSHIFT}, {VK_LCONTROL, VK_RCONTROL}, {VK_LMENU, VK_RMENU}};
  // The keycodes that get past the switch are mapped by KeyTable to VK_SHIFT, VK_CONTROL or
  // VK_MENU, so the last index stands for alt.
  const int I = VK == VK_SHIFT ? 0 : VK == VK_CONTROL ? 1 : 2;
  // With both shifts held, releasing the left one clears VK_LSHIFT but leaves VK_SHIFT down, since
  // VK_RSHIFT is still pressed; releasing the right one then clears it.
  SetKeyPressed(VK, IsKeyPressed(Pair[I][0]) || IsKeyPressed(Pair[I][1]));
}

}  // namespace

// The keycode is tried before the scancode, so the user's layout decides where it can and the
// place on the keyboard only fills the gaps. Returns 0 when neither is known.
uint16_t VirtualKeyFromSdl(int32_t Keycode, int32_t Scancode, uint16_t Mod) {
  // SDL names letter keys by their lower-case character, virtual keys by the upper-case one: 'q'
  // (113) becomes 113 - 97 + 65 = 81, 'Q', whether or not shift is held.
  if (Keycode >= 'a' && Keycode <= 'z') return uint16_t(Keycode - 'a' + 'A');
  if (Keycode >= '0' && Keycode <= '9') return uint16_t(Keycode);
  for (const TKeypadEntry& E : KeypadTable)
    if (E.Key == Keycode) return (Mod & KMOD_NUM) ? E.NumLockOn : E.NumLockOff;
  for (const TKeyEntry& E : KeyTable)
    if (E.Key == Keycode) return E.VK;
  return VirtualKeyFromPlace(Scancode);
}

// SDL answers an unknown name with SDLK_UNKNOWN, and the scancode lookup below with
// SDL_SCANCODE_UNKNOWN; both are 0, and together they translate to no virtual key.
int32_t SdlKeycodeFromName(const std::string& Name) { return SDL_GetKeyFromName(Name.c_str()); }
int32_t SdlScancodeFromName(const std::string& Name) { return SDL_GetScancodeFromName(Name.c_str()); }
uint16_t SdlModNumLock() { return KMOD_NUM; }
// The left key's bit is enough for shift, control and alt here, because the tests in this code use
// masks that cover both sides.
uint16_t SdlModShift() { return KMOD_LSHIFT; }
uint16_t SdlModCtrl() { return KMOD_LCTRL; }
uint16_t SdlModAlt() { return KMOD_LALT; }

void SetCursorPos(int32_t X, int32_t Y) {
  TInputState& S = State();
  const TInputGeometry& G = S.Geometry;
  // The inner max keeps the upper bound at 0 or more while the display has no size, as std::clamp
  // needs a range that is not reversed. With a width of 640, X = 700 becomes 639 and X = -5
  // becomes 0.
  const TPoint New{std::clamp(X, 0, std::max(G.DisplayW - 1, 0)), std::clamp(Y, 0, std::max(G.DisplayH - 1, 0))};
  const bool Moved = !(New == S.Cursor);
  // Stored at once, so the new position does not wait for the window system's event.
  S.Cursor = New;
  if (S.Window) {
    // The window system reports the move as a motion event, which posts the WM_MOUSEMOVE.
    const TPoint W = DisplayToWindow(New, G.WindowW, G.WindowH, G.DisplayW, G.DisplayH);
    SDL_WarpMouseInWindow(S.Window, W.X, W.Y);
  } else if (Moved) {
    // Without a window no motion event will come, so the message is posted here, and only for a
    // real change of position.
    Post(WM_MOUSEMOVE, MouseKeyFlags(), CursorLParam());
  }
}

void ShowSystemCursor(bool Show) {
  // Remembered even without a window; AttachSdlInputWindow applies it to the next one.
  State().CursorShown = Show;
  if (State().Window) SDL_ShowCursor(Show ? SDL_ENABLE : SDL_DISABLE);
}

void InputKey(int32_t Keycode, int32_t Scancode, uint16_t Mod, bool Down, bool Repeat) {
  const uint16_t VK = VirtualKeyFromSdl(Keycode, Scancode, Mod);
  if (VK == 0) return;
  // The key state is updated before the message is posted, so it already includes this key.
  UpdateModifierKeys(VK, Keycode, Down);
  // Alt's own key counts as alt even when Mod lacks the bit, as on its release, so its key-up is
  // still a system message.
  const bool AltDown = (Mod & KMOD_ALT) != 0 || VK == VK_MENU;
  // Control together with alt gives ordinary messages, F10 a system one with or without alt: alt+Q
  // posts WM_SYSKEYDOWN, control+alt+Q WM_KEYDOWN.
  const bool System = (AltDown && (Mod & KMOD_CTRL) == 0) || VK == VK_F10;
  // lParam as the platform packs it: repeat count 1, bit 29 alt held, bit 30 the key was down
  // before, bit 31 the key is being released.
  intptr_t LParam = 1;
  if (AltDown) LParam |= intptr_t(1) << 29;
  // A release always follows a pressed state, so it sets this bit too. Without alt, a first press
  // gives 1, a repeat 0x40000001 and a release 0xC0000001 in the low 32 bits.
  if (Repeat || !Down) LParam |= intptr_t(1) << 30;
  if (!Down) LParam |= intptr_t(1) << 31;
  Post(Down ? (System ? WM_SYSKEYDOWN : WM_KEYDOWN) : (System ? WM_SYSKEYUP : WM_KEYUP), VK, LParam);
  // SDL sends no text event for these four keys, so their character is posted here, on repeats
  // too. Their virtual key codes equal the control characters 8, 9, 13 and 27.
  if (Down && (VK == VK_BACK || VK == VK_TAB || VK == VK_RETURN || VK == VK_ESCAPE)) Post(WM_CHAR, VK, LParam);
}

void InputMouseButton(TRawButton Button, bool Down, int Clicks, int32_t WindowX, int32_t WindowY, uint16_t Mod) {
  // Indexed by the number of the TRawButton, then by down, up and repeated click; the rows, and
  // Keys below, must keep the enumeration's order.
  static constexpr uint32_t Messages[3][3] = {
      {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
      {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
      {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDOWN},
  };
  static constexpr uint16_t Keys[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  const int B = int(Button);
  // The cursor and button state are brought up to date first, because the message's parameters are
  // built from them.
  MoveCursorTo(WindowX, WindowY);
  State().Buttons[B] = Down;
  SetKeyPressed(Keys[B], Down);
  // SDL keeps counting quick clicks, so every second one takes the third column: presses with
  // counts 1, 2, 3, 4 alternate between the first and the third.
  const uint32_t Msg = !Down ? Messages[B][1] : (Clicks >= 2 && Clicks % 2 == 0) ? Messages[B][2] : Messages[B][0];
  Post(Msg, ButtonFlags() | ModKeyFlags(Mod), CursorLParam());
}

void InputMouseMotion(int32_t WindowX, int32_t WindowY, uint16_t Mod) {
  MoveCursorTo(WindowX, WindowY);
  Post(WM_MOUSEMOVE, ButtonFlags() | ModKeyFlags(Mod), CursorLParam());
}

void InputMouseWheel(int32_t Notches, uint16_t Mod) {
  // Purely horizontal scrolling arrives with zero vertical notches and posts nothing.
  if (Notches == 0) return;
  // WHEEL_DELTA is 120, so 273 notches give 32760, which fits below 32767, while 274 would give
  // 32880 and change sign in 16 bits.
  const int32_t Delta = std::clamp(Notches, -273, 273) * WHEEL_DELTA;  // stays a 16-bit delta
  Post(WM_MOUSEWHEEL, MAKEWPARAM(int32_t(ButtonFlags() | ModKeyFlags(Mod)), Delta), CursorLParam());
}

// ---- SDL events -------------------------------------------------------------------------------

void AttachSdlInputWindow(SDL_Window* Window, int32_t DisplayW, int32_t DisplayH) {
  // A null Window detaches: the window size becomes 0 by 0, and SetCursorPos posts its own
  // messages again. The size is the one at the time of the call.
  TInputState& S = State();
  S.Window = Window;
  int W = 0, H = 0;
  if (Window) SDL_GetWindowSize(Window, &W, &H);
  S.Geometry = TInputGeometry{W, H, DisplayW, DisplayH};
  if (Window) SDL_ShowCursor(S.CursorShown ? SDL_ENABLE : SDL_DISABLE);
}

void HandleSdlInputEvent(const SDL_Event& E) {
  switch (E.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      InputKey(E.key.keysym.sym, E.key.keysym.scancode, E.key.keysym.mod, E.type == SDL_KEYDOWN, E.key.repeat != 0);
      break;
    case SDL_TEXTINPUT:
      InputText(E.text.text);
      break;
    case SDL_MOUSEMOTION:
      // SDL's motion, button and wheel events carry no key modifiers, so the current ones are read
      // when the event is handled.
      InputMouseMotion(E.motion.x, E.motion.y, uint16_t(SDL_GetModState()));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      TRawButton B;
      if (E.button.button == SDL_BUTTON_LEFT)
        B = TRawButton::Left;
      else if (E.button.button == SDL_BUTTON_RIGHT)
        B = TRawButton::Right;
      else if (E.button.button == SDL_BUTTON_MIDDLE)
        B = TRawButton::Middle;
      else
        break;  // side buttons have no message
      // Reached only with B set, since the break for other buttons leaves the whole switch.
      InputMouseButton(B, E.type == SDL_MOUSEBUTTONDOWN, E.button.clicks, E.button.x, E.button.y,
                       uint16_t(SDL_GetModState()));
      break;
    }
    case SDL_MOUSEWHEEL: {
      int32_t Y = E.wheel.y;
      // With flipped (natural) scrolling SDL reports the opposite sign; negating it makes positive
      // mean away from the user again.
      if (E.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) Y = -Y;
      InputMouseWheel(Y, uint16_t(SDL_GetModState()));
      break;
    }
    case SDL_WINDOWEVENT:
      if (E.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) InputFocus(true);
      if (E.window.event == SDL_WINDOWEVENT_FOCUS_LOST) InputFocus(false);
      break;
    case SDL_QUIT:
      InputQuit();
      break;
    default:
      break;
  }
}
