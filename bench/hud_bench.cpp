// The overlays over the map during play: one frame's balloons, hit words, health bar and icons on
// the 800 x 600 back buffer, with ten characters speaking in the demo's word and thought balloons
// and twenty hit words on the screen, as the before-display hook draws them. Reported as
// microseconds a frame and as the share of a 1 ms frame; beside it, the cost of making a balloon
// when a character starts to speak.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/globalDeclare.h"
#include "mapengine/view/AniView.h"
#include "mapengine/EngineLists.h"
#include "mapengine/EngineSeams.h"
#include "objects/Character.h"
#include "objects/character/SpriteObject.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"
#include "platform/display/HeadlessBackend.h"
#include "screens/hud/Hud.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/DemoHud.h"

namespace {

const char* const Lines[] = {
    "Halt! Who goes there?", "Keep moving.", "Bandits on the north road, friend. Nobody passes without the key.",
    "Is it lunch yet?", "My feet hurt.", "The gate is open. Safe travels!", "Move along.",
    "Take my spare key, and tell nobody where you got it.", "Who has the key?", "Thank you!"};

class TBackCanvas : public IFigureCanvas {
 public:
  TDDSurface* BackBuffer() const override { return lpDDSBack; }
  int32_t ScreenWidth() const override { return 800; }
  int32_t ScreenHeight() const override { return 600; }
  TPoint ViewOrigin() const override { return TPoint{0, 0}; }
};

// A game folder with the demo's heads-up pictures, a display, and the heads-up parts made from them.
struct THudScene {
  std::string Folder = CreateUniqueFolder("/tmp", "zarn-hud-bench");
  std::unique_ptr<TDirectDraw> Display;
  TDDSurface *Front = nullptr, *Back = nullptr;
  TBackCanvas Canvas;
  TList Speech;
  TCharacter Hero{0, 0, 0, 1, true};
  std::vector<std::unique_ptr<TSpriteObject>> Speakers;

  THudScene() {
    GamePath = ArtPath = Folder + "/";
    for (const std::string& Name : DemoHudPictureNames())
      WriteBmpFile(Folder + "/interface/" + Name, *MakeHudPicture(Name));
    Display = std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::make_unique<THeadlessBackend>(1));
    Display->SetDisplayMode(800, 600, 16);
    Display->CreatePrimary(Front, Back);
    lpDD = Display.get();
    lpDDSBack = Back;
    ScreenWidth = 800;
    ScreenHeight = 600;
    FigureCanvas = &Canvas;
    SayList = &Speech;
    Player = &Hero;
    Hero.HitPoints = Hero.PowerPoints = 100;
    Hero.HitDrain = 37;
    Hero.PowerDrain = 12;
    CreateHealthBar();
    CreateIcons(nullptr);
    ShowInterface(true);
    WatchIcon->SetFlashing(true);
    CreateCheese();
    CreateBalloonSets();
    for (int32_t I = 0; I < 10; ++I) {
      auto S = std::make_unique<TSpriteObject>(0, 0, 0, 1, true);
      S->ScreenX = 40 + 70 * I;
      S->ScreenY = 200 + 30 * (I % 4);
      S->Drawn = true;
      if (I % 3 == 2) S->Think(Lines[I], clBlack);
      else S->Say(Lines[I], RGB(120, 0, 0));
      Speakers.push_back(std::move(S));
    }
  }
  ~THudScene() {
    Speakers.clear();
    FreeHud();
    Player = nullptr;
    SayList = nullptr;
    FigureCanvas = nullptr;
    lpDD = nullptr;
    lpDDSBack = nullptr;
    DeleteTree(Folder, "/tmp");
  }
  // Twenty words on the screen, ten speakers whose time never runs out.
  void Refill() {
    for (auto& S : Speakers) S->BalloonTime = 1000;
    while (Cheese->Words.size() < 20) {
      const int32_t N = int32_t(Cheese->Words.size());
      Cheese->AddPow(2 + N % 5, 60 + 36 * N, 420 + 20 * (N % 3));
    }
  }
  // The heads-up part of the before-display hook.
  void DrawOverlays() {
    UpdateBalloons();
    Cheese->Display(Back);
    HealthBar->Display(Back);
    WatchIcon->Display(Back);
    MapIcon->Display(Back);
  }
};

void OverlaysOfAFrame(benchmark::State& State) {
  THudScene Scene;
  for (auto _ : State) {
    State.PauseTiming();
    Scene.Refill();
    State.ResumeTiming();
    Scene.DrawOverlays();
    benchmark::ClobberMemory();
  }
  State.counters["balloons"] = double(Scene.Speech.Count());
  State.counters["hit_words"] = 20;
  // The share of a 1 ms frame each frame's overlays take (the time per iteration over 1 ms).
  State.counters["share_of_1ms_frame"] =
      benchmark::Counter(1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(OverlaysOfAFrame)->Unit(benchmark::kMicrosecond);

void MakingABalloon(benchmark::State& State) {
  THudScene Scene;
  size_t Line = 0;
  for (auto _ : State) {
    TWordBalloon Balloon(Lines[Line++ % 10], clBlack);
    benchmark::DoNotOptimize(Balloon.Surface.get());
  }
}
BENCHMARK(MakingABalloon)->Unit(benchmark::kMicrosecond);

}  // namespace
