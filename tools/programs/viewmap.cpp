// Opens the demo's first map ("town.lvl" of the game folder beside this program, written by
// zarn_demo) in the game's view: the player walks where the left button clicks, with the x-ray
// window around him. Esc or closing the window ends it.
//
//   viewmap [--frames N] [--every K] [--start X,Y] [--map NAME] [--effects] [folder]
//
// Headless (ZARN_DISPLAY=headless; without a display it ends with an error) the walker is sent to the scene's sights in turn,
// a little while after it stops (by a click posted like the player's when the sight is on the
// screen), and every K-th frame (default 20) and the last one are written
// to the folder as "frame_NNNN.bmp". N (default: endless in a window, 400 headless) ends the run.
// X,Y (map pixels) is where the player starts instead of the map's start; NAME is another map of
// the game folder ("house.lvl"). On a map without a player the view looks at the map's middle.
// --effects puts the demo's effects on the player and the characters nearest him (DemoEffectShow.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/LogFile.h"
#include "base/ProgramSeam.h"
#include "mapengine/view/AniView.h"
#include "mapengine/resources/Resource.h"
#include "mapengine/view/XRayMask.h"
#include "objects/Character.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/SysInfo.h"
#include "platform/display/HeadlessBackend.h"
#include "control/MapLoading.h"
#include "objects/Character.h"
#include "tools/writers/DemoEffectShow.h"
#include "tools/writers/DemoMaps.h"
#include "tools/writers/DemoSession.h"
#include "tools/writers/MapWriter.h"

namespace {

// The log's stamps show the view's frames; the rest is the application's own.
class TViewerSeam : public IProgramSeam {
 public:
  uint32_t FrameCounter() const override { return Game ? Game->FrameCounter : 0u; }
  bool Terminating() const override { return Application && Application->Terminated; }
  void ProcessMessages() override {
    if (Application) Application->ProcessMessages();
  }
  bool ListenerPosition(int32_t&, int32_t&) const override { return false; }
};

struct TOptions {
  int64_t Frames = -1;
  bool HasStart = false;
  TPoint Start;
  int32_t Every = 20;
  std::string Folder;
  std::string Map = DemoTownMap;
  bool Effects = false;
};

bool ParseOptions(int argc, char** argv, TOptions& Options) {
  for (int i = 1; i < argc; ++i) {
    const std::string A = argv[i];
    if ((A == "--frames" || A == "--every") && i + 1 < argc) {
      const long V = std::strtol(argv[++i], nullptr, 10);
      if (V <= 0) return false;
      if (A == "--frames")
        Options.Frames = V;
      else
        Options.Every = int32_t(V);
    } else if (A == "--start" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%d,%d", &Options.Start.X, &Options.Start.Y) != 2) return false;
      Options.HasStart = true;
    } else if (A == "--effects") {
      Options.Effects = true;
    } else if (A == "--map" && i + 1 < argc) {
      Options.Map = argv[++i];
    } else if (!A.empty() && A[0] != '-' && Options.Folder.empty()) {
      Options.Folder = A;
    } else {
      return false;
    }
  }
  return true;
}

std::string InFolder(const std::string& Folder, const std::string& Name) {
  return Folder.empty() || Folder.back() == '/' ? Folder + Name : Folder + "/" + Name;
}

std::string FrameName(const std::string& Folder, uint32_t Frame) {
  char Name[32];
  std::snprintf(Name, sizeof Name, "frame_%04u.bmp", Frame);
  return InFolder(Folder, Name);
}

}  // namespace

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  TOptions Options;
  if (!ParseOptions(argc, argv, Options)) {
    std::fprintf(stderr, "usage: viewmap [--frames N] [--every K] [--start X,Y] [--map NAME] [--effects] [folder]\n");
    return 2;
  }
  if (!Options.Folder.empty()) ForceDirectories(Options.Folder);
  struct TLogScope {
    explicit TLogScope(const std::string& Path) {
      try {
        Log = new TLog(Path, {}, "");
      } catch (...) {
        Log = nullptr;
      }
    }
    ~TLogScope() {
      delete Log;
      Log = nullptr;
    }
  } LogScope(ExeFolder() + "viewmap.log");  // beside the program, as the game keeps its log
  TApplication App;
  Application = &App;

  TViewStage Stage(ExeFolder() + "game/");
  TViewerSeam Seam;
  ProgramSeam = &Seam;
  if (!DXReady) {
    std::fprintf(stderr, "viewmap: the display could not be set up\n");
    return 1;
  }
  if (lpDD->DisplayMissing()) return 1;  // the display has said so on the terminal
  if (!Stage.DriverReady) std::fprintf(stderr, "viewmap: no effects driver; figures stay unseen\n");
  const bool Headless = lpDD->BackendName() == "headless";
  if (Headless && Options.Frames < 0) Options.Frames = 400;
  Game->SetInterval(Headless ? 0 : 30);

  // The demo's first map from the game folder (written by zarn_demo), with the game's objects.
  const TDemoSession Demo(ExeFolder() + "game/");
  GameMap->UseLighting = true;  // as the game makes its map
  TMapFileRequest Request;
  Request.FileName = Options.Map;
  if (!LoadMapFile(*Game, *GameMap, Request)) {
    std::fprintf(stderr, "viewmap: the demo's map could not be loaded (run zarn_demo build/game first)\n");
    return 1;
  }
  TAniFigure* Walker = RegisteredFigure("player");
  if (!Walker) Walker = RegisteredFigure("keeper");
  if (!Walker) {
    std::fprintf(stderr, "viewmap: the map has no one to follow\n");
    return 1;
  }
  if (auto* Hero = dynamic_cast<TCharacter*>(Walker); Hero && Hero->Movement <= 0)
    if (auto* Art = dynamic_cast<TResource*>(Hero->Resource)) Hero->SetMovement(float(Art->Speed));
  if (Options.HasStart) Walker->SetPos(Options.Start.X, Options.Start.Y, Walker->Z);
  // Points worth walking to: round the square the player starts in.
  const TPoint Start{Walker->X, Walker->Y};
  const std::vector<TPoint> Sights = {{Start.X - 300, Start.Y - 120}, {Start.X + 100, Start.Y - 260},
                                      {Start.X + 320, Start.Y - 40},  {Start.X - 60, Start.Y + 120},
                                      {Start.X, Start.Y}};
  Walker->AutoTransparent = true;
  Game->KeyFigure = Walker;
  Game->CameraX = Walker->X;
  Game->CameraY = Walker->Y;
  Player = Current = dynamic_cast<TCharacter*>(Walker);
  GameSeam = CharacterGameSeam();
  CameraFollows = true;
  std::unique_ptr<TBitmap> Mask = MakeXRayMask(SoftXRayRim);
  Game->SetXRayMask(Mask.get());
  Game->RedrawPending = true;
  std::unique_ptr<TDemoEffectShow> Show;
  if (Options.Effects) Show = std::make_unique<TDemoEffectShow>(*Game, Player);

  Game->OnMouseDown = [Walker](TAniView*, TMouseButton Button, TShiftState, int32_t, int32_t, int32_t MapX, int32_t MapY) {
    if (Button == TMouseButton::mbLeft) Walker->WalkTo(MapX, MapY, nullptr, 64);
  };
  const TWindowHandle Window = AllocateWindow([&App](TMessage& M) {
    if (Game && Game->HandleMessage(M)) return;
    if ((M.Msg == WM_KEYDOWN && M.WParam == VK_ESCAPE) || M.Msg == WM_CLOSE) App.Terminate();
  });
  SetInputWindow(Window);

  auto* Screen = dynamic_cast<THeadlessBackend*>(lpDD->Backend());
  size_t NextSight = 0;
  int32_t IdleFrames = 0;
  while (!App.Terminated && (Options.Frames < 0 || int64_t(Game->FrameCounter) < Options.Frames)) {
    const bool Idle = !Walker->Moving && !Walker->PathWanted;
    IdleFrames = Idle ? IdleFrames + 1 : 0;
    if (Headless && IdleFrames == 10) {
      // A click at the next sight, as the player would give it; a sight off the screen is walked
      // to directly.
      const TPoint P = Sights[NextSight++ % Sights.size()];
      const int32_t X = P.X - Game->ViewX, Y = P.Y - Game->ViewY;
      if (X >= 0 && X < Game->Width && Y >= 0 && Y < Game->Height) {
        PostMessage(Window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
        PostMessage(Window, WM_LBUTTONUP, 0, MAKELPARAM(X, Y));
      } else {
        Walker->WalkTo(P.X, P.Y, nullptr, 64);
      }
    }
    Game->WaitForTimer();
    ProcessMessages();
    Game->DrawFrame();
    ProcessMessages();
    const uint32_t Shown = Game->FrameCounter;
    const bool Last = Options.Frames >= 0 && int64_t(Shown) >= Options.Frames;
    if (Screen && !Options.Folder.empty() && (Shown % uint32_t(Options.Every) == 0 || Last))
      Screen->SaveLastFrame(FrameName(Options.Folder, Shown));
  }

  Show.reset();
  SetInputWindow(0);
  DeallocateWindow(Window);
  GameSeam = nullptr;
  Player = Current = nullptr;
  ProgramSeam = nullptr;
  Application = nullptr;
  return 0;
}
