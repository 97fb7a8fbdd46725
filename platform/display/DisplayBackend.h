// Where presented frames go. The display (TDirectDraw) owns one backend: an SDL2 window (full
// screen or windowed) or memory (headless). The choice is made once, from ZARN_DISPLAY and what the
// machine offers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Display.h"
#include "platform/Environment.h"

class TDisplayBackend {
 public:
  virtual ~TDisplayBackend() = default;
  virtual const std::string& Name() const = 0;
  // Makes the output ready for frames of Width x Height. False, with Error set, when it cannot
  // (the display then falls back to headless).
  virtual bool Open(int32_t Width, int32_t Height, std::string& Error) = 0;
  virtual void Close() = 0;
  // The ramp to apply to every frame presented from now on (the surfaces are not changed).
  virtual void SetGammaRamp(const TDDGammaRamp& Ramp) = 0;
  // Shows Frame (the primary surface) as it is now.
  virtual void Present(const TDDSurface& Frame) = 0;
  // Shows only Area of Frame (inside it, not empty) as it is now, the rest as shown last; a
  // backend that cannot shows the whole frame.
  virtual void PresentRect(const TDDSurface& Frame, const TRect& /*Area*/) { Present(Frame); }
};

enum class TBackendKind { Headless, Window, FullScreen };

struct TBackendChoice {
  TBackendKind Kind = TBackendKind::FullScreen;
  std::string Reason;  // why headless was chosen when the program asked for a screen ("" otherwise)
  bool Missing = false;  // a screen was wanted (headless was not asked for) but there is none
};

// ZARN_DISPLAY "window", "fullscreen" or "headless" (case-insensitive); unset or empty means
// full screen. CI=true, or neither DISPLAY nor WAYLAND_DISPLAY (unless SDL_VIDEODRIVER names a
// driver), gives headless with a reason.
TBackendChoice ChooseDisplayBackend(const TEnvLookup& Env);

// The backend for a choice; a screen backend whose video system cannot start gives headless and
// sets Reason.
std::unique_ptr<TDisplayBackend> CreateDisplayBackend(TBackendChoice& Choice);

// The line the display writes through DisplayLogHook (when set).
void DisplayLog(const std::string& Line);

// A screen was wanted and there is none: the log line, and one line on the terminal (the program
// then ends with an error unless headless was asked for).
void ReportNoDisplay(const std::string& Reason);
