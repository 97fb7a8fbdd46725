#include "platform/display/SdlBackend.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <cstring>
#include <string>

#include <time.h>

#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/SysUtils.h"
#include "platform/display/SdlInput.h"

namespace {

SDL_Rect ToSdl(const TRect& R) { return SDL_Rect{R.Left, R.Top, R.Width(), R.Height()}; }

// Black bars around the picture rectangle R of a W x H surface.
void ClearBars(SDL_Surface* S, const TRect& R) {
  const Uint32 Black = SDL_MapRGB(S->format, 0, 0, 0);
  const SDL_Rect Bars[4] = {
      {0, 0, S->w, R.Top},
      {0, R.Bottom, S->w, S->h - R.Bottom},
      {0, R.Top, R.Left, R.Height()},
      {R.Right, R.Top, S->w - R.Right, R.Height()},
  };
  for (const SDL_Rect& B : Bars)
    if (B.w > 0 && B.h > 0) SDL_FillRect(S, &B, Black);
}

// What draws for an OpenGL renderer, lower-cased ("llvmpipe (llvm 15.0.6, 256 bits)"); empty for
// another renderer.
std::string GlRasteriser(SDL_Renderer* Renderer) {
  SDL_RendererInfo Info;
  if (SDL_GetRendererInfo(Renderer, &Info) != 0) return "";
  if (!Info.name || std::strncmp(Info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return "";
  using TGetString = const unsigned char* (*)(unsigned int);
  auto GetString = reinterpret_cast<TGetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* Name = GetString ? GetString(0x1F01) : nullptr;  // GL_RENDERER
  if (!Name) return "";
  std::string Text = reinterpret_cast<const char*>(Name);
  for (char& C : Text) C = char(std::tolower(static_cast<unsigned char>(C)));
  return Text;
}

// True for a renderer whose drawing the processor does: SDL's own software renderer, or OpenGL
// through Mesa's software rasterisers. Scaling a texture that way costs several times our
// conversion straight into the window surface.
bool DrawnByProcessor(SDL_Renderer* Renderer) {
  SDL_RendererInfo Info;
  if (SDL_GetRendererInfo(Renderer, &Info) != 0) return false;
  if (Info.flags & SDL_RENDERER_SOFTWARE) return true;
  const std::string Text = GlRasteriser(Renderer);
  for (const char* Soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (Text.find(Soft) != std::string::npos) return true;
  return false;
}

}  // namespace

TSdlBackend::TSdlBackend(const TSdlOptions& Options)
    : Opt(Options), BackendName(Options.FullScreen ? "fullscreen" : "window") {}

TSdlBackend::~TSdlBackend() {
  Close();
  if (VideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool TSdlBackend::InitVideo(std::string& Error) {
  if (VideoStarted) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Error = std::string("SDL video could not start: ") + SDL_GetError();
    return false;
  }
  VideoStarted = true;
  return true;
}

bool TSdlBackend::Open(int32_t Width, int32_t Height, std::string& Error) {
  if (Window && Width == DisplayW && Height == DisplayH) return true;
  Close();
  if (!InitVideo(Error)) return false;
  DisplayW = Width;
  DisplayH = Height;
  Uint32 Flags = Opt.FullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : (Opt.Resizable ? SDL_WINDOW_RESIZABLE : 0);
  const int WW = Opt.WindowW > 0 ? Opt.WindowW : Width, WH = Opt.WindowH > 0 ? Opt.WindowH : Height;
  const std::string Title = Application && !Application->Title.empty() ? Application->Title : "Zarn";
  Window = SDL_CreateWindow(Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WW, WH, Flags);
  if (!Window) {
    Error = std::string("SDL window could not open: ") + SDL_GetError();
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  Renderer = SDL_CreateRenderer(Window, -1, Opt.KeepAnyRenderer ? 0 : SDL_RENDERER_ACCELERATED);
  if (Renderer && !Opt.KeepAnyRenderer && DrawnByProcessor(Renderer)) {
    SDL_DestroyRenderer(Renderer);
    Renderer = nullptr;
    // SDL would otherwise back the window surface with a texture of that same renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  AttachSdlInputWindow(Window, DisplayW, DisplayH);
  EventQueued = true;
  LastReadTick = -1;
  SDL_AddEventWatch(&TSdlBackend::NoteQueuedEvent, this);
  EventSource = AddEventSource([this] { PumpEvents(); });
  // Messages shown while the window is up appear as boxes over it.
  SDL_Window* Owner = Window;
  ShowMessageBoxHook = [Owner, Title](const std::string& Text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, Title.c_str(), Text.c_str(), Owner);
  };
  int32_t OW, OH;
  OutputSize(OW, OH);
  DisplayLog("Display: " + BackendName + " " + IntToStr(OW) + " x " + IntToStr(OH) + ", " +
             (Renderer ? "scaled by the renderer" : "scaled in software"));
  return true;
}

void TSdlBackend::Close() {
  if (EventSource) RemoveEventSource(EventSource);
  if (EventSource) SDL_DelEventWatch(&TSdlBackend::NoteQueuedEvent, this);
  EventSource = 0;
  if (Window) ShowMessageBoxHook = nullptr;
  if (Window) AttachSdlInputWindow(nullptr, DisplayW, DisplayH);
  if (Texture) SDL_DestroyTexture(Texture);
  if (Renderer) SDL_DestroyRenderer(Renderer);
  if (Staging) SDL_FreeSurface(Staging);
  if (Window) SDL_DestroyWindow(Window);
  Texture = nullptr;
  Renderer = nullptr;
  Staging = nullptr;
  Window = nullptr;
  WindowShowsKept = false;
  TextureW = TextureH = 0;
  BarsSurface = nullptr;
}

void TSdlBackend::SetGammaRamp(const TDDGammaRamp& Ramp) {
  Gamma.SetRamp(Ramp);
  // The window's kept pixels were converted through the old ramp: none of them may stand for the
  // next frame unless the whole frame is shown again through the new one.
  WindowShowsKept = false;
  // A new ramp shows at once, as a hardware ramp would.
  if (Window && LastW > 0) Show();
}

bool TSdlBackend::KeptLike(const TDDSurface& Frame) const {
  return LastW == Frame.Width() && LastH == Frame.Height() && LastFormat == Frame.Format() &&
         Last.size() == size_t(LastW) * size_t(LastH);
}

// A frame of the kept one's shape that goes to the window's surface shows by what differs from the
// kept frame; any other is kept while it is converted whole (its rows are read then anyway), or
// copied when nothing was drawn.
void TSdlBackend::Present(const TDDSurface& Frame) {
  if (!Window) return;
  if (!Renderer && WindowShowsKept && KeptLike(Frame) && ShowChangesInWindowSurface(ViewOf(Frame))) return;
  WindowShowsKept = false;
  LastW = Frame.Width();
  LastH = Frame.Height();
  LastFormat = Frame.Format();
  Last.resize(size_t(LastW) * size_t(LastH));
  const TFrameView View = ViewOf(Frame);
  if (LastW > 0 && LastH > 0 && Show(View, Last.data())) return;
  for (int32_t Y = 0; Y < LastH; ++Y)
    std::memcpy(Last.data() + size_t(Y) * size_t(LastW), Frame.Row(Y), size_t(LastW) * 2);
}

void TSdlBackend::PresentRect(const TDDSurface& Frame, const TRect& Area) {
  if (!Window) return;
  if (!KeptLike(Frame)) {
    Present(Frame);
    return;
  }
  const bool ShowedKept = WindowShowsKept;
  WindowShowsKept = false;
  for (int32_t Y = Area.Top; Y < Area.Bottom; ++Y)
    std::memcpy(Last.data() + size_t(Y) * size_t(LastW) + size_t(Area.Left), Frame.Row(Y) + Area.Left,
                size_t(Area.Width()) * 2);
  const TFrameView View = ViewOf(Frame);
  if (Renderer ? ShowPartThroughTexture(View, Area) : ShowPartInWindowSurface(View, Area))
    WindowShowsKept = ShowedKept;
  else
    Show();
}

bool TSdlBackend::ShowPartThroughTexture(const TFrameView& Frame, const TRect& Area) {
  if (!Texture || TextureW != Frame.Width || TextureH != Frame.Height) return false;
  const SDL_Rect Part = ToSdl(Area);
  void* Pixels = nullptr;
  int Pitch = 0;
  if (SDL_LockTexture(Texture, &Part, &Pixels, &Pitch) != 0) return false;
  const TPixelConversion& Conversion = Gamma.Conversion(LastFormat, XrgbLayout);
  for (int32_t Y = Area.Top; Y < Area.Bottom; ++Y)
    ConvertRow(Frame.Row(Y) + Area.Left, Area.Width(), Conversion,
               reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Pixels) + size_t(Y - Area.Top) * size_t(Pitch)));
  SDL_UnlockTexture(Texture);
  RenderTexture();
  return true;
}

bool TSdlBackend::DrawnWindow(const TFrameView& Frame, TDrawnWindow& Drawn) {
  Drawn.Screen = SDL_GetWindowSurface(Window);
  if (!Drawn.Screen) return false;
  Drawn.Target = Drawn.Screen->format->BytesPerPixel != 4 ? Staging : Drawn.Screen;
  SDL_Surface* Target = Drawn.Target;
  if (!Target || Target->w != Drawn.Screen->w || Target->h != Drawn.Screen->h) return false;
  Drawn.Picture = LetterboxRect(Target->w, Target->h, Frame.Width, Frame.Height);
  if (Target != BarsSurface || Drawn.Picture != BarsRect || Target->w != BarsW || Target->h != BarsH) return false;
  Drawn.Layout = LayoutFromMasks(Target->format->Rmask, Target->format->Gmask, Target->format->Bmask);
  return !SDL_MUSTLOCK(Target) || SDL_LockSurface(Target) == 0;
}

bool TSdlBackend::ShowPartInWindowSurface(const TFrameView& Frame, const TRect& Area) {
  TDrawnWindow W;
  if (!DrawnWindow(Frame, W)) return false;
  const TRect Written = ConvertFramePart(Frame, Gamma.Conversion(LastFormat, W.Layout),
                                         static_cast<uint8_t*>(W.Target->pixels), W.Target->pitch, W.Picture, Area);
  if (SDL_MUSTLOCK(W.Target)) SDL_UnlockSurface(W.Target);
  if (Written.IsEmpty()) return true;
  SDL_Rect Part = ToSdl(Written);
  if (W.Target != W.Screen) {
    SDL_Rect To = Part;
    SDL_BlitSurface(W.Target, &Part, W.Screen, &To);
  }
  SDL_UpdateWindowSurfaceRects(Window, &Part, 1);
  return true;
}

// The window shows the kept frame through the same ramp, so each row's span that differs from it is
// converted and kept, and the rest is left as it is: a frame seldom changes everywhere, and the
// window's pixels, twice the frame's bytes, are then neither read in nor written back.
bool TSdlBackend::ShowChangesInWindowSurface(const TFrameView& Frame) {
  TDrawnWindow W;
  if (!DrawnWindow(Frame, W)) return false;
  const TPixelConversion& Conversion = Gamma.Conversion(LastFormat, W.Layout);
  for (int32_t Y = 0; Y < Frame.Height; ++Y) {
    uint16_t* Kept = Last.data() + size_t(Y) * size_t(Frame.Width);
    int32_t From = 0, To = 0;
    if (!ChangedSpan(Frame.Row(Y), Kept, Frame.Width, From, To)) continue;
    std::memcpy(Kept + From, Frame.Row(Y) + From, size_t(To - From) * 2);
    ConvertFramePart(Frame, Conversion, static_cast<uint8_t*>(W.Target->pixels), W.Target->pitch, W.Picture,
                     Rect(From, Y, To, Y + 1));
  }
  if (SDL_MUSTLOCK(W.Target)) SDL_UnlockSurface(W.Target);
  if (W.Target != W.Screen) SDL_BlitSurface(W.Target, nullptr, W.Screen, nullptr);
  SDL_UpdateWindowSurface(Window);
  return true;
}

void TSdlBackend::Show() {
  if (!Window || LastW <= 0 || LastH <= 0) return;
  Show(TFrameView{reinterpret_cast<const uint8_t*>(Last.data()), LastW, LastH, LastW * 2}, nullptr);
}

bool TSdlBackend::Show(const TFrameView& Frame, uint16_t* Keep) {
  return Renderer ? ShowThroughTexture(Frame, Keep) : ShowInWindowSurface(Frame, Keep);
}

void TSdlBackend::RenderTexture() {
  const SDL_Rect Into = ToSdl(PictureRect());
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Renderer);
  SDL_RenderCopy(Renderer, Texture, nullptr, &Into);
  SDL_RenderPresent(Renderer);
}

bool TSdlBackend::ShowThroughTexture(const TFrameView& Frame, uint16_t* Keep) {
  if (!Texture || TextureW != Frame.Width || TextureH != Frame.Height) {
    if (Texture) SDL_DestroyTexture(Texture);
    Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, Frame.Width,
                                Frame.Height);
    if (!Texture) return false;
    TextureW = Frame.Width;
    TextureH = Frame.Height;
  }
  void* Pixels = nullptr;
  int Pitch = 0;
  if (SDL_LockTexture(Texture, nullptr, &Pixels, &Pitch) != 0) return false;
  ConvertFrame(Frame, Gamma.Conversion(LastFormat, XrgbLayout), static_cast<uint8_t*>(Pixels), Pitch,
               Rect(0, 0, Frame.Width, Frame.Height), Keep);
  SDL_UnlockTexture(Texture);
  RenderTexture();
  return true;
}

bool TSdlBackend::ShowInWindowSurface(const TFrameView& Frame, uint16_t* Keep) {
  SDL_Surface* Screen = SDL_GetWindowSurface(Window);
  if (!Screen) return false;
  SDL_Surface* Target = Screen;
  if (Screen->format->BytesPerPixel != 4) {
    if (!Staging || Staging->w != Screen->w || Staging->h != Screen->h) {
      if (Staging) SDL_FreeSurface(Staging);
      Staging = SDL_CreateRGBSurfaceWithFormat(0, Screen->w, Screen->h, 32, SDL_PIXELFORMAT_RGB888);
      if (!Staging) return false;
    }
    Target = Staging;
  }
  const TRect R = LetterboxRect(Target->w, Target->h, Frame.Width, Frame.Height);
  // The bars stay black until the surface or the picture's place changes.
  if (Target != BarsSurface || R != BarsRect || Target->w != BarsW || Target->h != BarsH) {
    ClearBars(Target, R);
    BarsSurface = Target;
    BarsRect = R;
    BarsW = Target->w;
    BarsH = Target->h;
  }
  const TChannelLayout Layout =
      LayoutFromMasks(Target->format->Rmask, Target->format->Gmask, Target->format->Bmask);
  if (SDL_MUSTLOCK(Target) && SDL_LockSurface(Target) != 0) return false;
  ConvertFrame(Frame, Gamma.Conversion(LastFormat, Layout), static_cast<uint8_t*>(Target->pixels), Target->pitch, R,
               Keep);
  if (SDL_MUSTLOCK(Target)) SDL_UnlockSurface(Target);
  if (Target != Screen) SDL_BlitSurface(Target, nullptr, Screen, nullptr);
  SDL_UpdateWindowSurface(Window);
  WindowShowsKept = true;
  return true;
}

std::string TSdlBackend::RendererName() const {
  if (!Renderer) return "";
  SDL_RendererInfo Info;
  if (SDL_GetRendererInfo(Renderer, &Info) != 0 || !Info.name) return "";
  const std::string Rasteriser = GlRasteriser(Renderer);
  return Rasteriser.empty() ? std::string(Info.name) : std::string(Info.name) + " (" + Rasteriser + ")";
}

void TSdlBackend::OutputSize(int32_t& W, int32_t& H) const {
  W = H = 0;
  if (!Window) return;
  if (Renderer)
    SDL_GetRendererOutputSize(Renderer, &W, &H);
  else
    SDL_GetWindowSize(Window, &W, &H);
}

TRect TSdlBackend::PictureRect() const {
  int32_t W, H;
  OutputSize(W, H);
  return LetterboxRect(W, H, LastW > 0 ? LastW : DisplayW, LastH > 0 ? LastH : DisplayH);
}

void TSdlBackend::SetWindowSize(int32_t W, int32_t H) {
  if (!Window) return;
  SDL_SetWindowSize(Window, W, H);
  UpdateInputGeometry();
  BarsSurface = nullptr;
  Show();
}

void TSdlBackend::UpdateInputGeometry() {
  TInputGeometry G = InputGeometry();
  SDL_GetWindowSize(Window, &G.WindowW, &G.WindowH);
  G.DisplayW = DisplayW;
  G.DisplayH = DisplayH;
  SetInputGeometry(G);
}

bool TSdlBackend::ReadBack(std::vector<uint32_t>& Pixels, int32_t& W, int32_t& H) const {
  if (!Window) return false;
  if (Renderer) {
    // The renderer's buffer is undefined after a present: draw the picture again and read it.
    OutputSize(W, H);
    Pixels.assign(size_t(W) * size_t(H), 0);
    const SDL_Rect Into = ToSdl(PictureRect());
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    if (Texture) SDL_RenderCopy(Renderer, Texture, nullptr, &Into);
    return SDL_RenderReadPixels(Renderer, nullptr, SDL_PIXELFORMAT_RGB888, Pixels.data(), W * 4) == 0;
  }
  SDL_Surface* Screen = SDL_GetWindowSurface(Window);
  if (!Screen) return false;
  SDL_Surface* Copy = SDL_ConvertSurfaceFormat(Screen, SDL_PIXELFORMAT_RGB888, 0);
  if (!Copy) return false;
  W = Copy->w;
  H = Copy->h;
  Pixels.resize(size_t(W) * size_t(H));
  for (int32_t Y = 0; Y < H; ++Y)
    std::memcpy(Pixels.data() + size_t(Y) * size_t(W), static_cast<uint8_t*>(Copy->pixels) + size_t(Y) * Copy->pitch,
                size_t(W) * 4);
  SDL_FreeSurface(Copy);
  return true;
}

int TSdlBackend::NoteQueuedEvent(void* Self, SDL_Event* Event) {
#if SDL_VERSION_ATLEAST(2, 0, 22)
  if (Event->type == SDL_POLLSENTINEL) return 0;  // the mark SDL puts behind every reading
#endif
  static_cast<TSdlBackend*>(Self)->EventQueued.store(true, std::memory_order_release);
  return 0;
}

void TSdlBackend::PumpEvents() {
  if (!Window) return;
  // Asking the window system costs more than a script statement: it is asked once a clock tick,
  // and at once for what SDL itself queued meanwhile (a pointer warp, a resize, a pushed event).
  timespec Now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &Now);
  const int64_t Tick = int64_t(Now.tv_sec) * 1000000000 + Now.tv_nsec;
  if (Tick == LastReadTick && !EventQueued.load(std::memory_order_acquire)) return;
  LastReadTick = Tick;
  EventQueued.store(false, std::memory_order_release);  // what is queued while reading is read again
  // Runs of pointer motion collapse into their last event, so a burst costs one WM_MOUSEMOVE.
  SDL_Event E, Motion;
  bool MotionPending = false;
  while (Window && SDL_PollEvent(&E)) {
    if (E.type == SDL_MOUSEMOTION) {
      Motion = E;
      MotionPending = true;
      continue;
    }
    if (MotionPending) HandleSdlInputEvent(Motion);
    MotionPending = false;
    if (E.type == SDL_WINDOWEVENT &&
        (E.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || E.window.event == SDL_WINDOWEVENT_EXPOSED)) {
      UpdateInputGeometry();
      BarsSurface = nullptr;  // a new or uncovered surface gets its bars again
      Show();
    }
    HandleSdlInputEvent(E);
  }
  if (MotionPending) HandleSdlInputEvent(Motion);
}
