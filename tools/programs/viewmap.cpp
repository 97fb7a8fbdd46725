// Opens the demo scene in the game's view: a walker that walks where the left button clicks, a few
// others strolling between the sights, lamps, a flickering torch and the x-ray window around the
// walker. Esc or closing the window ends it.
//
//   viewmap [--frames N] [--every K] [--start X,Y] [folder]
//
// Headless (ZARN_DISPLAY=headless; without a display it ends with an error) the walker is sent to the scene's sights in turn,
// a little while after it stops (by a click posted like the player's when the sight is on the
// screen), and every K-th frame (default 20) and the last one are written
// to the folder as "frame_NNNN.bmp". N (default: endless in a window, 400 headless) ends the run.
// X,Y (map pixels) is where the walker starts instead of the scene's start.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/LogFile.h"
#include "base/ProgramSeam.h"
#include "mapengine/AniView.h"
#include "mapengine/Resource.h"
#include "mapengine/XRayMask.h"
#include "objects/Character.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/SysInfo.h"
#include "platform/display/HeadlessBackend.h"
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

// The strollers walk from sight to sight on their own, a little while after each stop.
class TStroller : public TWalkerFigure {
 public:
  TStroller(TResource* R, TPoint At, const std::vector<TPoint>& ASights, size_t First)
      : TWalkerFigure(R, At.X, At.Y), Sights(ASights), Next(First) {}
  void DoFrame() override {
    if (Moving || PathWanted || ++Idle < 40) return;
    Idle = 0;
    const TPoint P = Sights[Next++ % Sights.size()];
    WalkTo(P.X, P.Y, nullptr, 64);
  }

 private:
  std::vector<TPoint> Sights;
  size_t Next;
  int32_t Idle = 0;
};

}  // namespace

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  TOptions Options;
  if (!ParseOptions(argc, argv, Options)) {
    std::fprintf(stderr, "usage: viewmap [--frames N] [--every K] [--start X,Y] [folder]\n");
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

  TMapWriter Writer(*GameMap);
  const TSceneLayout Scene = BuildDemoScene(Writer);
  std::unique_ptr<TResource> Hero = MakeWalkerResource(RGB(60, 90, 170), RGB(90, 60, 30));
  std::unique_ptr<TResource> Folk = MakeWalkerResource(RGB(150, 60, 50), RGB(200, 190, 120));
  const TPoint Start = Options.HasStart ? Options.Start : Scene.Start;
  TAniFigure* Walker = Game->AddFigure(std::make_unique<TWalkerFigure>(Hero.get(), Start.X, Start.Y));
  for (size_t i = 0; i < 3; ++i) {
    const TPoint At = Scene.Sights[(i * 2 + 1) % Scene.Sights.size()];
    Game->AddFigure(std::make_unique<TStroller>(Folk.get(), At, Scene.Sights, i + 2));
  }
  Walker->AutoTransparent = true;
  Game->KeyFigure = Walker;
  Game->CameraX = Walker->X;
  Game->CameraY = Walker->Y;
  GameSeam = CharacterGameSeam();
  CameraFollows = true;
  std::unique_ptr<TBitmap> Mask = MakeXRayMask(SoftXRayRim);
  Game->SetXRayMask(Mask.get());
  Game->SetMap(GameMap);
  Game->SetFilterID(0);
  Game->RedrawPending = true;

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
      const TPoint P = Scene.Sights[NextSight++ % Scene.Sights.size()];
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

  SetInputWindow(0);
  DeallocateWindow(Window);
  Game->FreeResource();
  ProgramSeam = nullptr;
  Application = nullptr;
  return 0;
}
