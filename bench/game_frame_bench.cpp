// The game's own frame: the whole program playing the demo's town (written by the demo builder)
// with 100 of its own characters (the town's guards and townsfolk, copied by the game's spawn as a
// script's "spawn" copies them: their blob shadows, their minds and paths, the lamps, the fire and
// the hero's powers), the heads-up display, the pointer, and every frame presented to an 800 x 600
// SDL window surface (SDL's "offscreen" video driver: no screen is needed, and where OpenGL is
// drawn by the processor the game converts into the window surface, as it does here).
//
// The game reads everything from the folder its program lies in, so the benchmark writes the demo
// game folder afresh, copies itself into it and runs the game there in a child process; the child
// times each game frame (from one frame's end to the next: the message pump, the pointer's timer,
// the characters' minds, the drawing, the flip and the presentation) and hands the times back.
// Reported as milliseconds a frame and as plain 800 x 600 16-bit frame copies ("copies"), measured
// in the parent just before and just after (the faster of the two: a copy slowed by a moment's
// load elsewhere would flatter the frame).
//
// Back to back (the frame timer off, each frame started as the last one ends) the frame's buffers
// stay in the caches. At the game's own pace (the frame timer on, 30 ms a frame) the game sleeps
// between frames, and the frame's time is the processor time of the game's thread from one frame's
// end to the next (the sleep costs none of it); its buffers come back from memory after each sleep.
//
// What the machine itself adds after such a sleep is shown apart, in this process: the same walk
// over the frame's own buffers that the game makes every frame, with nothing drawn (the view's part
// of the map buffer copied to the back buffer, the flip and the presentation into the window's
// surface, through the same display, window and conversion), and a walk of the processor alone
// (arithmetic in registers, no memory), each back to back and after a sleep of one frame interval.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Random.h"
#include "base/globalDeclare.h"
#include "control/MainGlobals.h"
#include "control/mainwindow/AniDemo.h"
#include "mapengine/view/AniView.h"
#include "mapengine/EngineLists.h"
#include "objects/Character.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/SysInfo.h"
#include "platform/display/SdlBackend.h"
#include "powers/PowersLayer.h"
#include "powers/ai/AIClasses.h"
#include "screens/ScreensLayer.h"

#include "bench/FrameCopy.h"

namespace {

using framecopy::PlainCopyNs;

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

const char* const ChildVariable = "ZARN_GAME_FRAME_BENCH";
// The frames before the crowd is there, the frames it needs to spread out, and the timed frames.
constexpr int SpawnFrame = 5, SettleFrames = 60, TimedFrames = 400;
// The town's own people the crowd is copied from.
const char* const Templates[] = {"townsman", "townswoman", "doorguard", "gateguard"};

// ---- the child: the game itself ----

struct TChildRun {
  int Crowd = 100;
  bool PointerMoves = false;
  bool Paced = false;  // the frame timer paces the frames (else each starts as the last one ends)
  std::string Results;
};

double ThreadCpuMs() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return double(T.tv_sec) * 1e3 + double(T.tv_nsec) * 1e-6;
}

TCharacter* FindCharacter(const std::string& Guid) {
  if (!FigureInstances) return nullptr;
  for (int I = 0; I < FigureInstances->Count(); ++I)
    if ((*FigureInstances)[I] == Guid)
      if (auto* C = dynamic_cast<TCharacter*>(FigureInstances->Objects(I))) return C;
  return nullptr;
}

// Copies the town's people until the map holds Crowd characters, on free points of the square
// around the player, as the game's spawn does (the copies appear through the spawn list).
void SpawnCrowd(int Crowd) {
  std::vector<TCharacter*> From;
  for (const char* Guid : Templates)
    if (TCharacter* C = FindCharacter(Guid)) From.push_back(C);
  TCharacter* Hero = FindCharacter("player");
  if (From.empty() || !Hero || !SpawnList) return;
  int Have = 0;
  for (int I = 0; I < FigureInstances->Count(); ++I) Have += dynamic_cast<TCharacter*>(FigureInstances->Objects(I)) != nullptr;
  SetRandomSeed(5);
  for (int I = 1; Have < Crowd && I < 4 * Crowd; ++I) {
    TCharacter* Copy = nullptr;
    From[size_t(I) % From.size()]->Clone(Copy, "crowd" + std::to_string(I));
    if (!Copy) continue;
    Copy->SetPos(Hero->X - 360 + Random(720), Hero->Y - 240 + Random(480), 0);
    Copy->SpawnDelay = 0;
    SpawnList->Add(Copy);
    ++Have;
  }
}

int RunChild(const TChildRun& Run) {
  const std::string Exe = ExeName();
  const std::string Frames = "frames=" + std::to_string(SpawnFrame + SettleFrames + TimedFrames + 2);
  // ZARN_GAME_FRAME_SHOT=FILE keeps the last frame shown as a picture (to look at the scene).
  const char* Shot = std::getenv("ZARN_GAME_FRAME_SHOT");
  const std::string ShotArg = std::string("shot=") + (Shot ? Shot : "");
  const char* Args[] = {Exe.c_str(), "seed=1", Frames.c_str(), ShotArg.c_str()};
  SetCommandLine(Shot ? 4 : 3, Args);
  InstallPowersLayer();
  InstallAIClasses();
  InstallScreensLayer();
  GamePath = ExeFolder();
  if (!CreateMainLog()) return 3;
  std::vector<double> Ms, CpuMs;
  {
    TApplication App;
    Application = &App;
    App.Title = "Zarnik";
    TfrmMain Form;
    Form.FormShow();
    if (!Game) return 4;
    const TNotifyEvent Original = Game->OnAfterDisplay;
    int Frame = 0;
    TClock::time_point Last;
    double LastCpu = 0;
    SetCursorPos(400, 300);
    Game->OnAfterDisplay = [&](TObject* Sender) {
      ++Frame;
      if (Frame == SpawnFrame) SpawnCrowd(Run.Crowd);
      // The pointer moves across the square a few pixels each frame, or rests in its middle.
      if (Run.PointerMoves) SetCursorPos(200 + (Frame * 7) % 400, 200 + (Frame * 3) % 200);
      if (Original) Original(Sender);
      const auto Now = TClock::now();
      const double Cpu = ThreadCpuMs();
      if (Frame > SpawnFrame + SettleFrames) {
        Ms.push_back(std::chrono::duration<double, std::milli>(Now - Last).count());
        CpuMs.push_back(Cpu - LastCpu);
      }
      Last = Now;
      LastCpu = Cpu;
      // Back to back the next frame starts at once: the loop's wait for the frame interval ends
      // straight away.
      if (!Run.Paced) Game->FrameStart = GetTickCount() - 100000;
    };
    if (!Form.Closing) App.Run();
    Form.FreeAll();
    Application = nullptr;
  }
  FreeMainLog();
  std::ofstream Out(Run.Results);
  for (size_t I = 0; I < Ms.size(); ++I) Out << Ms[I] << " " << CpuMs[I] << "\n";
  return Out ? 0 : 5;
}

// ---- the parent: the demo folder, the child, the figures ----

struct TGameFolder {
  fs::path Folder;
  std::string Ini;  // the game's settings as the demo builder wrote them (the frame timer on)
  bool Ready = false;
  TGameFolder() {
    char Pattern[] = "/tmp/zarn-game-frame-XXXXXX";
    if (!mkdtemp(Pattern)) return;
    Folder = Pattern;
    const fs::path Build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    const std::string Demo = (Build / "zarn_demo").string() + " " + Folder.string() + " > /dev/null";
    if (std::system(Demo.c_str()) != 0) return;
    {
      std::ifstream In(Folder / "zarn.ini", std::ios::binary);
      Ini.assign(std::istreambuf_iterator<char>(In), {});
    }
    if (Ini.find(TimerOn) == std::string::npos) return;
    std::error_code E;
    fs::copy_file("/proc/self/exe", Folder / "zarn_frame", E);
    Ready = !E;
  }
  ~TGameFolder() {
    std::error_code E;
    if (!Folder.empty()) fs::remove_all(Folder, E);
  }
  // Without the frame timer the game loop draws the frames one after another (the timer would
  // hold each to its 30 ms); the loop's wait is then cut short by the child after every frame.
  bool UseTimer(bool On) const {
    std::string Text = Ini;
    if (!On) Text.replace(Text.find(TimerOn), std::strlen(TimerOn), "UseTimer=false");
    std::ofstream Out(Folder / "zarn.ini", std::ios::binary);
    Out << Text;
    return bool(Out);
  }
  static constexpr const char* TimerOn = "UseTimer=true";
};

TGameFolder& Folder() {
  static TGameFolder F;
  return F;
}

// The frames' times from the child, as milliseconds of the clock and of the game's thread.
struct TFrameTimes {
  std::vector<double> Ms, CpuMs;
};

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

double Mean(const std::vector<double>& V) {
  double Sum = 0;
  for (double X : V) Sum += X;
  return Sum / double(V.size());
}

void GameFrame(benchmark::State& State, int Crowd, bool PointerMoves, bool Paced) {
  TGameFolder& G = Folder();
  if (!G.Ready || !G.UseTimer(Paced)) {
    State.SkipWithError("the demo game folder could not be written");
    return;
  }
  const std::string Results = (G.Folder / "frames.txt").string();
  TFrameTimes Times;
  double Copy = 0;
  for (auto _ : State) {
    Copy = PlainCopyNs();
    const pid_t Child = fork();
    if (Child == 0) {
      const std::string Asked = std::to_string(Crowd) + (PointerMoves ? ",moving" : ",rest") +
                                (Paced ? ",paced," : ",backtoback,") + Results;
      setenv(ChildVariable, Asked.c_str(), 1);
      setenv("ZARN_DISPLAY", "window", 1);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("ZARN_SOUND", "silent", 1);
      unsetenv("CI");
      const std::string Exe = (G.Folder / "zarn_frame").string();
      execl(Exe.c_str(), Exe.c_str(), "--benchmark_filter=^GameFrameChild/", static_cast<char*>(nullptr));
      _exit(127);
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
    Copy = std::min(Copy, PlainCopyNs());
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
      State.SkipWithError(("the game ended with " + std::to_string(Status)).c_str());
      return;
    }
    std::ifstream In(Results);
    for (double M, C; In >> M >> C;) {
      Times.Ms.push_back(M);
      Times.CpuMs.push_back(C);
    }
  }
  if (Times.Ms.empty()) {
    State.SkipWithError("no frames were timed");
    return;
  }
  // Back to back a frame takes the clock's time from one frame's end to the next; at the game's
  // pace that is the frame interval, and the frame costs the processor time of the game's thread.
  const std::vector<double>& Cost = Paced ? Times.CpuMs : Times.Ms;
  State.counters["ms_per_frame"] = Mean(Times.Ms);
  State.counters["median_ms"] = Median(Times.Ms);
  if (Paced) {
    State.counters["cpu_ms_per_frame"] = Mean(Times.CpuMs);
    State.counters["median_cpu_ms"] = Median(Times.CpuMs);
  }
  State.counters["copies"] = Mean(Cost) * 1e6 / Copy;
  State.counters["median_copies"] = Median(Cost) * 1e6 / Copy;
  State.counters["copy_us"] = Copy / 1e3;
  State.counters["frames"] = double(Times.Ms.size());
}

// ---- the frame's buffers alone and the processor alone, after the game's sleep ----

constexpr int ProbeFrames = 200;
constexpr auto FrameInterval = std::chrono::milliseconds(30);

// The display as the game has it in the child (an 800 x 600 window on SDL's offscreen driver) and
// a map buffer of the size the view makes (896 x 640) holding a picture.
struct TFrameBuffers {
  std::unique_ptr<TDirectDraw> DD;
  std::unique_ptr<TDDSurface> MapBuffer;
  TDDSurface *Front = nullptr, *Back = nullptr;
  bool Ready = false;
  TFrameBuffers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    TSdlOptions O;
    O.FullScreen = false;
    auto Sdl = std::make_unique<TSdlBackend>(O);
    std::string Error;
    if (!Sdl->InitVideo(Error)) return;
    DD = std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::move(Sdl));
    if (DD->SetDisplayMode(800, 600, 16) != DD_OK || DD->CreatePrimary(Front, Back) != DD_OK) return;
    MapBuffer = DD->CreateSurface(896, 640, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    if (!MapBuffer) return;
    for (int32_t Y = 0; Y < MapBuffer->Height(); ++Y)
      for (int32_t X = 0; X < MapBuffer->Width(); ++X) MapBuffer->Row(Y)[X] = uint16_t(X * 37 + Y * 91);
    Ready = true;
  }
  // One frame's walk: the view's part of the map buffer (at a view offset inside its first tile),
  // the flip and the presentation.
  void Walk() {
    const TRect View = Bounds(23, 11, 800, 600);
    Back->BltFast(0, 0, MapBuffer.get(), &View, DDBLTFAST_WAIT);
    DD->Flip();
  }
};

// Arithmetic in registers only, about as long as a frame copy on a quiet machine.
uint64_t ProcessorWalk() {
  uint64_t X = 1;
  for (int I = 0; I < 40000; ++I) X = X * 6364136223846793005ull + 1442695040888963407ull;
  return X;
}

// Each frame's processor time (ms) of Walk, back to back or each after a sleep that starts a new
// frame interval as the frame timer would.
template <class TWalk>
std::vector<double> TimedWalks(bool Paced, TWalk&& Walk) {
  std::vector<double> Ms;
  auto Tick = TClock::now();
  for (int I = 0; I < ProbeFrames; ++I) {
    if (Paced) {
      Tick += FrameInterval;
      std::this_thread::sleep_until(Tick);
    }
    const double Before = ThreadCpuMs();
    Walk();
    Ms.push_back(ThreadCpuMs() - Before);
  }
  return Ms;
}

void ReportWalks(benchmark::State& State, const std::vector<double>& Ms, double Copy) {
  State.counters["median_us"] = Median(Ms) * 1e3;
  State.counters["copies"] = Mean(Ms) * 1e6 / Copy;
  State.counters["median_copies"] = Median(Ms) * 1e6 / Copy;
  State.counters["copy_us"] = Copy / 1e3;
}

void FrameBuffersWalk(benchmark::State& State, bool Paced) {
  static TFrameBuffers Buffers;
  if (!Buffers.Ready) {
    State.SkipWithError("the window could not be opened");
    return;
  }
  std::vector<double> Ms;
  double Copy = 0;
  for (auto _ : State) {
    Copy = PlainCopyNs();
    Ms = TimedWalks(Paced, [] { Buffers.Walk(); });
    Copy = std::min(Copy, PlainCopyNs());
  }
  ReportWalks(State, Ms, Copy);
}

void ProcessorAlone(benchmark::State& State, bool Paced) {
  std::vector<double> Ms;
  double Copy = 0;
  for (auto _ : State) {
    Copy = PlainCopyNs();
    Ms = TimedWalks(Paced, [] { benchmark::DoNotOptimize(ProcessorWalk()); });
    Copy = std::min(Copy, PlainCopyNs());
  }
  ReportWalks(State, Ms, Copy);
}

void GameFrameBuffersBackToBack(benchmark::State& State) { FrameBuffersWalk(State, false); }
BENCHMARK(GameFrameBuffersBackToBack)->Unit(benchmark::kMillisecond)->Iterations(1);
void GameFrameBuffersPaced(benchmark::State& State) { FrameBuffersWalk(State, true); }
BENCHMARK(GameFrameBuffersPaced)->Unit(benchmark::kMillisecond)->Iterations(1);
void ProcessorAloneBackToBack(benchmark::State& State) { ProcessorAlone(State, false); }
BENCHMARK(ProcessorAloneBackToBack)->Unit(benchmark::kMillisecond)->Iterations(1);
void ProcessorAlonePaced(benchmark::State& State) { ProcessorAlone(State, true); }
BENCHMARK(ProcessorAlonePaced)->Unit(benchmark::kMillisecond)->Iterations(1);

// The child's entry: runs the game when the parent asked for it, else nothing.
void GameFrameChild(benchmark::State& State) {
  for (auto _ : State) {
  }
  const char* Asked = std::getenv(ChildVariable);
  if (!Asked) return;
  const std::string A = Asked;
  const size_t C1 = A.find(','), C2 = A.find(',', C1 + 1), C3 = A.find(',', C2 + 1);
  TChildRun Run;
  Run.Crowd = std::atoi(A.substr(0, C1).c_str());
  Run.PointerMoves = A.substr(C1 + 1, C2 - C1 - 1) == "moving";
  Run.Paced = A.substr(C2 + 1, C3 - C2 - 1) == "paced";
  Run.Results = A.substr(C3 + 1);
  std::fflush(nullptr);
  _exit(RunChild(Run));
}
BENCHMARK(GameFrameChild)->Iterations(1);

// The town with 100 characters, the pointer resting in the middle of the screen, back to back.
void GameFrameTown100(benchmark::State& State) { GameFrame(State, 100, false, false); }
BENCHMARK(GameFrameTown100)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same while the pointer moves every frame.
void GameFrameTown100PointerMoving(benchmark::State& State) { GameFrame(State, 100, true, false); }
BENCHMARK(GameFrameTown100PointerMoving)->Unit(benchmark::kMillisecond)->Iterations(1);

// The town with 100 characters at the game's own pace, as it is played.
void GameFrameTown100Paced(benchmark::State& State) { GameFrame(State, 100, false, true); }
BENCHMARK(GameFrameTown100Paced)->Unit(benchmark::kMillisecond)->Iterations(1);
// The pointer moving, at the game's pace: every frame a new highlight and cursor, after the sleep.
void GameFrameTown100PointerMovingPaced(benchmark::State& State) { GameFrame(State, 100, true, true); }
BENCHMARK(GameFrameTown100PointerMovingPaced)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
