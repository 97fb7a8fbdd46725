// The SDL2 window backend: a window (desktop full screen, or a resizable window of the display's
// size) showing the presented frame scaled with its aspect kept, nearest pixel, black bars around.
//
// With an accelerated renderer the frame is converted (gamma included) into one streaming texture
// that the renderer scales. Where SDL offers only a renderer the processor draws (its software
// renderer, or OpenGL through a software rasteriser), the frame is converted and scaled by us
// straight into the window surface, which costs a fraction of such scaling of a texture. The window's events are read by ProcessMessages (an event source) and become
// window messages (platform/Input.h): at once when SDL has queued an event since the last reading,
// and otherwise once a tick of the system clock (a few milliseconds), so that the passes between
// two statements of a script do not each ask the window system for nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/DisplayBackend.h"
#include "platform/display/FrameConvert.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

struct TSdlOptions {
  bool FullScreen = true;
  // Window size; 0 takes the display mode's size (a full-screen window takes the desktop's).
  int32_t WindowW = 0, WindowH = 0;
  // Keep whatever renderer SDL offers and its texture scaling, even one the processor draws (SDL's
  // software renderer, OpenGL through a software rasteriser), instead of our conversion (benchmarks).
  bool KeepAnyRenderer = false;
  bool Resizable = true;
};

class TSdlBackend : public TDisplayBackend {
 public:
  explicit TSdlBackend(const TSdlOptions& Options);
  ~TSdlBackend() override;

  // Starts SDL's video system (once per backend); false with Error when it cannot.
  bool InitVideo(std::string& Error);

  const std::string& Name() const override { return BackendName; }
  bool Open(int32_t Width, int32_t Height, std::string& Error) override;
  void Close() override;
  void SetGammaRamp(const TDDGammaRamp& Ramp) override;
  void Present(const TDDSurface& Frame) override;
  // Converts only Area and puts only its rectangle of the window on the screen (a window whose size
  // or surface changed since the last frame is drawn whole).
  void PresentRect(const TDDSurface& Frame, const TRect& Area) override;

  bool Opened() const { return Window != nullptr; }
  // True when frames go through our conversion into the window surface (no texture).
  bool UsesWindowSurface() const { return Renderer == nullptr; }
  // The renderer's name, with what draws for OpenGL ("opengl (llvmpipe ...)"); empty without one.
  std::string RendererName() const;
  // The size of the window's drawing area in pixels and where the picture lies in it.
  void OutputSize(int32_t& W, int32_t& H) const;
  TRect PictureRect() const;
  void SetWindowSize(int32_t W, int32_t H);
  // What the window shows now, 0x00RRGGBB per pixel, top row first. False without a window.
  bool ReadBack(std::vector<uint32_t>& Pixels, int32_t& W, int32_t& H) const;
  // Reads the window's events and turns them into messages (the event source does this): at once
  // when SDL queued an event since the last reading, otherwise at most once a clock tick.
  void PumpEvents();

 private:
  TSdlOptions Opt;
  std::string BackendName;
  bool VideoStarted = false;
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  SDL_Surface* Staging = nullptr;  // for window surfaces that are not 32 bits per pixel
  int32_t DisplayW = 0, DisplayH = 0;
  int32_t TextureW = 0, TextureH = 0;
  int EventSource = 0;
  // Set by SDL's event watch (any thread) when an event is queued; the tick of the last reading.
  std::atomic<bool> EventQueued{true};
  int64_t LastReadTick = -1;
  TGammaTable Gamma;
  // The last frame, kept so that a resized or uncovered window can be drawn again.
  std::vector<uint16_t> Last;
  int32_t LastW = 0, LastH = 0;
  TPixelFormat LastFormat = TPixelFormat::pf565;
  // The window's surface shows the kept frame, all of it, through the present ramp (so that only
  // what differs from it needs drawing).
  bool WindowShowsKept = false;
  // Where the black bars were last drawn (they are drawn again only when this changes).
  const SDL_Surface* BarsSurface = nullptr;
  TRect BarsRect{};
  int32_t BarsW = 0, BarsH = 0;

  // Draws the kept frame again.
  void Show();
  // Draws Frame, copying its rows into Keep on the way when Keep is given; false when nothing
  // could be drawn (nothing is kept then).
  bool Show(const TFrameView& Frame, uint16_t* Keep);
  bool ShowThroughTexture(const TFrameView& Frame, uint16_t* Keep);
  bool ShowInWindowSurface(const TFrameView& Frame, uint16_t* Keep);
  // The texture scaled into the picture's place, the bars black, on the screen.
  void RenderTexture();
  bool ShowPartThroughTexture(const TFrameView& Frame, const TRect& Area);
  bool ShowPartInWindowSurface(const TFrameView& Frame, const TRect& Area);
  // Draws only what differs from the kept frame, and keeps it; false when it cannot (nothing is
  // drawn or kept then).
  bool ShowChangesInWindowSurface(const TFrameView& Frame);
  // The frame has the kept frame's size and format.
  bool KeptLike(const TDDSurface& Frame) const;
  // The window's surface as it was last drawn whole, locked for drawing Frame into it again; false
  // when it has changed since (a new surface, size or place of the picture) or cannot be locked.
  struct TDrawnWindow {
    SDL_Surface* Screen = nullptr;
    SDL_Surface* Target = nullptr;  // the screen, or the staging surface blitted to it
    TRect Picture{};
    TChannelLayout Layout{};
  };
  bool DrawnWindow(const TFrameView& Frame, TDrawnWindow& Drawn);
  void UpdateInputGeometry();
  static int NoteQueuedEvent(void* Self, union SDL_Event* Event);
};
