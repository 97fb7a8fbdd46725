/*
 * Picks where frames go and builds that backend. ChooseDisplayBackend turns the environment into a
 * TBackendChoice; CreateDisplayBackend acts on it and, when SDL video cannot start, rewrites the
 * same object to headless, so callers must read the choice again afterwards.
 */
#include "platform/display/DisplayBackend.h"

#include <cstdio>

#include "platform/SysUtils.h"
#include "platform/display/HeadlessBackend.h"
#include "platform/display/SdlBackend.h"

namespace {

// A variable set to an empty string counts as unset.
bool Set(const TEnvLookup& Env, const char* Name) {
  const char* V = Env(Name);
  return V && *V;
}

}  // namespace

TBackendChoice ChooseDisplayBackend(const TEnvLookup& Env) {
  TBackendChoice C;
  const char* Asked = Env("ZARN_DISPLAY");
  const std::string Value = Asked ? Trim(std::string(Asked)) : "";
  // An explicit request returns before the other checks, leaving Reason empty and Missing false,
  // so nothing is reported.
  if (SameText(Value, "headless")) {
    C.Kind = TBackendKind::Headless;
    return C;
  }
  C.Kind = SameText(Value, "window") ? TBackendKind::Window : TBackendKind::FullScreen;
  std::string Note;
  if (!Value.empty() && !SameText(Value, "window") && !SameText(Value, "fullscreen"))
    Note = "ZARN_DISPLAY \"" + Value + "\" is not window, fullscreen or headless; ";
  // CI wins even over an explicit "window"; Missing stays false, so this is logged without the
  // terminal message.
  if (RunsUnderCI(Env)) {
    C.Kind = TBackendKind::Headless;
    C.Reason = Note + "CI=true";
  } else if (!Set(Env, "DISPLAY") && !Set(Env, "WAYLAND_DISPLAY") && !Set(Env, "SDL_VIDEODRIVER")) {
    C.Kind = TBackendKind::Headless;
    C.Reason = Note + "no DISPLAY or WAYLAND_DISPLAY";
    C.Missing = true;
  } else if (!Note.empty()) {
    // With a screen available, "full" ends here: FullScreen, with the note as Reason.
    C.Reason = Note + "using fullscreen";
  }
  return C;
}

std::unique_ptr<TDisplayBackend> CreateDisplayBackend(TBackendChoice& Choice) {
  if (Choice.Kind != TBackendKind::Headless) {
    TSdlOptions Options;
    Options.FullScreen = Choice.Kind == TBackendKind::FullScreen;
    auto Sdl = std::make_unique<TSdlBackend>(Options);
    std::string Error;
    if (Sdl->InitVideo(Error)) {
      if (!Choice.Reason.empty()) DisplayLog("Display: " + Choice.Reason);
      return Sdl;
    }
    Choice.Kind = TBackendKind::Headless;
    // SDL's error replaces any earlier note about the setting.
    Choice.Reason = Error;
    Choice.Missing = true;
  }
  if (Choice.Missing)
    ReportNoDisplay(Choice.Reason);
  else if (!Choice.Reason.empty())
    DisplayLog("Display: running headless (" + Choice.Reason + ")");
  return std::make_unique<THeadlessBackend>();
}

void ReportNoDisplay(const std::string& Reason) {
  DisplayLog("Display: running headless (" + Reason + ")");
  std::fprintf(stderr, "No display (%s): set ZARN_DISPLAY=headless to run without one.\n", Reason.c_str());
}
