// The SDL side of input (platform only): the window whose events are read, and one event.
#pragma once

#include <cstdint>

struct SDL_Window;
union SDL_Event;

// The window the mouse is mapped from and warped in (nullptr when it closes).
void AttachSdlInputWindow(SDL_Window* Window, int32_t DisplayW, int32_t DisplayH);
// Turns one SDL event into window messages (keys, text, mouse, focus, quit).
void HandleSdlInputEvent(const SDL_Event& Event);
