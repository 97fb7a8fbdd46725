// What the input's two halves share: the platform-neutral message side (platform/Input.cpp) and the
// SDL adapter beside the SDL display backend (platform/display/SdlInput.cpp).
#pragma once

#include <cstdint>

#include "platform/Input.h"

struct SDL_Window;

namespace input_detail {

struct TInputState {
  TWindowHandle Target = 0;
  TInputGeometry Geometry;
  TPoint Cursor;
  bool Buttons[3] = {false, false, false};
  SDL_Window* Window = nullptr;  // the SDL window while one is attached
  bool CursorShown = false;
};

TInputState& State();

// Posts to the input window, when one is set.
void Post(uint32_t Msg, uintptr_t WParam, intptr_t LParam);
intptr_t CursorLParam();
uint32_t ButtonFlags();
// The cursor from a window point, through the letterbox.
void MoveCursorTo(int32_t WindowX, int32_t WindowY);

}  // namespace input_detail
