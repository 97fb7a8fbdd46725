// Keyboard and mouse input: the window backend's events become the window messages of
// platform/Messages.h, posted to the input window.
//
// Keys are Windows virtual-key codes (one table; letters and digits follow the key layout, other
// keys their place on the keyboard), with the shift, control and alt state. Mouse positions are
// display coordinates (0..Width-1, 0..Height-1 of the display mode) whatever the window's size:
// the letterbox the picture is shown in is undone, and points outside it are clamped to its edge.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Messages.h"
#include "platform/Types.h"

// The window that receives the input messages (0: none; key and mouse state is still tracked).
void SetInputWindow(TWindowHandle Window);
TWindowHandle InputWindow();

// The virtual key of a key event: Keycode and Scancode are the window system's (SDL) values, Mod
// its modifier bits (num lock decides the keypad's meaning). 0 for keys without a virtual key.
uint16_t VirtualKeyFromSdl(int32_t Keycode, int32_t Scancode, uint16_t Mod);
// The window system's keycode and scancode of a key name ("Escape", "Keypad 1", "A"); 0 when
// unknown. For tests and for reading key names.
int32_t SdlKeycodeFromName(const std::string& Name);
int32_t SdlScancodeFromName(const std::string& Name);
// The modifier bits of num lock, shift, control and alt, so callers need no window-system header.
uint16_t SdlModNumLock();
uint16_t SdlModShift();
uint16_t SdlModCtrl();
uint16_t SdlModAlt();

// The rectangle of a window of WindowW x WindowH that shows a DisplayW x DisplayH picture scaled
// with its aspect kept, centred, with black bars on the two sides that are left over.
TRect LetterboxRect(int32_t WindowW, int32_t WindowH, int32_t DisplayW, int32_t DisplayH);
// A window point to display coordinates (clamped into the display) and back (the centre of the
// display pixel's area in the window).
TPoint WindowToDisplay(TPoint P, int32_t WindowW, int32_t WindowH, int32_t DisplayW, int32_t DisplayH);
TPoint DisplayToWindow(TPoint P, int32_t WindowW, int32_t WindowH, int32_t DisplayW, int32_t DisplayH);

// The pointer in display coordinates, as the last mouse event left it.
TPoint GetCursorPos();
// Moves the pointer (the window's pointer too, when there is a window). When the position
// changes, a WM_MOUSEMOVE follows, as the platform does.
void SetCursorPos(int32_t X, int32_t Y);
// Shows or hides the system pointer over the window (hidden while a window is open: the game
// draws its own).
void ShowSystemCursor(bool Show);

// The MK_* flags of the buttons now held and of shift and control.
uint32_t MouseKeyFlags();

// ---- the window backend's side (tests call it too): events in window coordinates --------------
// The window's size and the display's, for the mouse mapping. Without a window (0 x 0) window
// points are taken as display points.
struct TInputGeometry {
  int32_t WindowW = 0, WindowH = 0;
  int32_t DisplayW = 800, DisplayH = 600;
};
void SetInputGeometry(const TInputGeometry& Geometry);
TInputGeometry InputGeometry();

// A key went down (Repeat: held down and repeated) or up. Posts WM_KEYDOWN / WM_KEYUP, or
// WM_SYSKEYDOWN / WM_SYSKEYUP with Alt (without Ctrl) and for F10; Backspace, Tab, Enter and Esc
// also give their WM_CHAR, as the platform's message translation does.
void InputKey(int32_t Keycode, int32_t Scancode, uint16_t Mod, bool Down, bool Repeat);
// Typed text (UTF-8): one WM_CHAR per character that has an 8-bit code (Latin-1).
void InputText(const std::string& Utf8);
enum class TRawButton { Left, Right, Middle };
// Clicks: 1 for a single press, 2 for a double click (an even count posts the DBLCLK message).
void InputMouseButton(TRawButton Button, bool Down, int Clicks, int32_t WindowX, int32_t WindowY, uint16_t Mod);
void InputMouseMotion(int32_t WindowX, int32_t WindowY, uint16_t Mod);
// Notches of the wheel, positive away from the user (WHEEL_DELTA each), at the pointer.
void InputMouseWheel(int32_t Notches, uint16_t Mod);
// WM_ACTIVATEAPP (1 gained, 0 lost); losing the focus also forgets the keys and buttons held.
void InputFocus(bool Gained);
// The window's close box or the session's end: WM_CLOSE to the input window, or WM_QUIT without one.
void InputQuit();
// Forgets buttons, keys and the pointer position (tests; a new window).
void ResetInputState();
