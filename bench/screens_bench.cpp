// The screens' costs: one redraw of the main menu and of the message box (the whole screen composed
// from the demo's pictures, flipped and shown, the pointer drawn on it), and one tick of the game's
// pointer moving (the square put back, saved afresh and drawn, the display shown) and resting. Each
// reports its share of a 30 ms frame of play ("frame_share").
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "base/globalDeclare.h"
#include "mapengine/view/AniView.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/display/HeadlessBackend.h"
#include "screens/MainMenu.h"
#include "screens/MousePtr.h"
#include "screens/ScreensLayer.h"
#include "screens/YesNoOKScreen.h"
#include "tools/writers/DemoFrontEnd.h"

namespace {

constexpr double FrameSeconds = 0.030;

// The demo's front-door pictures in a fresh art folder, a headless 800 x 600 display and the
// pointer, as the game has them when its front end is up.
class TFrontDoor {
 public:
  TFrontDoor() : Folder(CreateUniqueFolder("/tmp", "zarn-bench")) {
    ArtPath = Folder + "/";
    WriteDemoFrontEnd(Folder);
    View.InitDX(0, 800, 600, 16, std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::make_unique<THeadlessBackend>()));
    Game = &View;
    SetCursorPos(400, 300);
    Pointer = std::make_unique<TMousePtr>();
    MousePointer = Pointer.get();
    Pointer->SetEnabled(true);
  }
  ~TFrontDoor() {
    MousePointer = nullptr;
    Pointer.reset();
    Game = nullptr;
    View.CloseDX();
    DeleteTree(Folder, "/tmp");
  }
  std::string Folder;
  TAniView View;
  std::unique_ptr<TMousePtr> Pointer;
};

template <class TBody>
void Timed(benchmark::State& State, TBody&& Body) {
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) {
    Body();
    benchmark::ClobberMemory();
  }
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  const double Each = Seconds / double(State.iterations());
  State.counters["us_per_op"] = Each * 1e6;
  State.counters["frame_share"] = Each / FrameSeconds;
}

void BM_MainMenuRedraw(benchmark::State& State) {
  TFrontDoor Door;
  TMainMenu Menu;
  for (TMainMenuRect& C : Menu.Captions) C.Enabled = true;
  Menu.Init();
  int32_t I = 0;
  Timed(State, [&] {
    Menu.HoverIndex = 1 + (I++ % 5);  // a different caption lit each time, as the pointer moves
    Menu.UpdateTheScreen(400, 420);
  });
  Menu.Release();
}
BENCHMARK(BM_MainMenuRedraw)->Unit(benchmark::kMicrosecond);

void BM_MessageBoxRedraw(benchmark::State& State) {
  TFrontDoor Door;
  TYesNoOKScreen Box;
  Box.Kind = 1;
  Box.Message = "\r\nAre you sure you wish exit to the main menu?";
  Box.Init();
  Timed(State, [&] { Box.UpdateTheScreen(0, 0); });
  Box.Release();
}
BENCHMARK(BM_MessageBoxRedraw)->Unit(benchmark::kMicrosecond);

void BM_PointerTickMoving(benchmark::State& State) {
  TFrontDoor Door;
  int32_t I = 0;
  Timed(State, [&] {
    ++I;
    SetCursorPos(100 + (I % 2) * 300, 100 + (I % 3) * 100);
    Door.Pointer->MouseTimerEvent(Door.Pointer->Timer.get());
  });
}
BENCHMARK(BM_PointerTickMoving)->Unit(benchmark::kMicrosecond);

void BM_PointerTickResting(benchmark::State& State) {
  TFrontDoor Door;
  Timed(State, [&] { Door.Pointer->MouseTimerEvent(Door.Pointer->Timer.get()); });
}
BENCHMARK(BM_PointerTickResting)->Unit(benchmark::kMicrosecond);

}  // namespace
