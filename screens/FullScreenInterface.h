// The base of every screen that covers the whole display (splash, menus, dialogs, the wrist-link
// pages, the journal, the street map, the message box ...), the protocol by which a screen opens,
// takes the input, redraws itself, reports a result and closes, and the helpers all screens share.
//
// Opening: the opener sets OnClose (and the screen's own input fields) and calls Init, which binds
// the view's three mouse events and the window's key and wheel events to the screen and pauses the
// sound effects (not the music). The screen ends itself by storing its result (ExitCode and its own
// fields) and calling Close, which calls OnClose; the callback releases the screen, binds the input
// back and acts on the result. A screen draws only from its own handlers and Init; each redraw
// composes the whole screen into the back buffer and flips.
//
// Handlers may release, rebind or free their own screen while they run: every event is called
// through a copy of its handler, and a screen touches nothing of itself after Close.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/Display.h"
#include "platform/Messages.h"
#include "platform/Types.h"

class TBitmap;

// One clickable picture: its rectangle on the display, the picture keyed fuchsia, and whether it
// takes part.
struct TMainMenuRect {
  TRect Rect{0, 0, 0, 0};
  std::unique_ptr<TDDSurface> Surface;
  bool Enabled = false;
};

class TFullScreenInterface : public TObject {
 public:
  TFullScreenInterface();
  // Releases the screen when it is still open. A subclass whose Release does more calls
  // ReleaseIfActive in its own destructor.
  ~TFullScreenInterface() override;
  TFullScreenInterface(const TFullScreenInterface&) = delete;
  TFullScreenInterface& operator=(const TFullScreenInterface&) = delete;

  TNotifyEvent OnClose;  // called by Close with the screen as the sender
  uint8_t ExitCode = 0;
  bool MouseIsDown = false;
  bool Active = false;

  virtual void FreeSurfaces() = 0;
  virtual void LoadSurfaces() = 0;
  // Composes the whole screen for the mouse point (X, Y) and shows it.
  virtual void UpdateTheScreen(int32_t X, int32_t Y) = 0;
  virtual void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                         int32_t MapX, int32_t MapY);
  virtual void MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY);
  virtual void MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                       int32_t MapX, int32_t MapY);
  virtual void MouseWheel(TObject* Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos, bool& Handled);
  virtual void MouseWheelDown(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled);
  virtual void MouseWheelUp(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled);
  // The letters 'A'..'Z' become their lower-case codes unless Shift or Alt is held.
  virtual void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  virtual void Close();
  virtual void Init();
  virtual void Release();
  virtual void RestoreSurfaces();

  // Binds the view's mouse events and the window's key and wheel events to this screen (a parent
  // screen's close callback of a child calls it to take the input back).
  void BindInput();

 protected:
  void ReleaseIfActive();
  // Flips the composed screen, restores lost surfaces, logs any other failure as FlipErrorText +
  // the description, and has the pointer drawn on the new picture.
  void ShowComposed(const std::string& FlipErrorText);
  // Blits Surface's Source to (X, Y) of the back buffer (keyed unless Opaque); a failure (an empty
  // surface too) is logged as ErrorText + the description, and drawing goes on.
  static void DrawElement(TDDSurface* Surface, int32_t X, int32_t Y, const TRect& Source,
                          const std::string& ErrorText, bool Opaque = false);

 private:
  int RestoreDepth = 0;
};

// Item.Rect := the picture's rectangle at (X, Y); Item.Surface := the picture keyed fuchsia.
// Enabled stays as it is.
void MakeRect(TMainMenuRect& Item, int32_t X, int32_t Y, const TBitmap& Bitmap);
// The interface picture Name ("interface\...") from the art folder or the interface archive, as a
// surface keyed Key; null when it is missing.
std::unique_ptr<TDDSurface> LoadInterfaceSurface(const std::string& Name, TColor Key);
// The picture itself; false (and an empty bitmap) when it is missing.
bool LoadInterfaceBitmap(TBitmap& Bitmap, const std::string& Name);

// A display-sized picture filled with "interface\smMask.bmp" as a brush pattern (all fuchsia, the
// key, without it): laid over the display, it dims what is there.
std::unique_ptr<TBitmap> MakeDimmingPattern();

void PlayClickSound();
void PlaySelectSound();
void PlayWatchSound();

// Screens open at a time (their sound pause is taken back only when the last one closes).
int OpenScreenCount();
