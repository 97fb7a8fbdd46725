// Script statements: a 50-statement map script of the kind triggers and conversations run, with
// If blocks taken and skipped, through RunScript on the game state and on registered characters
// (the player and a guard). The text is the one an object keeps (the same string every run), or
// built afresh for every run (the same words in a new string, as a conversation or a clock hands
// its script over), or run with the program's message pump between statements, as in the game:
// the pump then has what it has while the game is played, the main window with its 100 ms sound
// tick and the pointer's 10 ms timer (their ticks do nothing here: what they draw or play is the
// frame's work, not the script's). In a window the pump also reads the window's events (SDL's
// event queue) at every pass: the last run does that on SDL's "dummy" video driver, which has no
// display to read, so it is the least a window costs. Reported beside a plain 800 x 600 16-bit
// frame copy ("copies").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "control/mainwindow/AniDemo.h"
#include "control/script/Engine.h"
#include "control/state/GlobalGameControl.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "platform/Messages.h"
#include "platform/WindowTimer.h"
#include "platform/display/SdlBackend.h"
#include "screens/MousePtr.h"

#include "bench/FrameCopy.h"

namespace {

using framecopy::PlainCopyNs;
using framecopy::PlainFrameCopy;


BENCHMARK(PlainFrameCopy)->Unit(benchmark::kMicrosecond);

// Ten blocks of five statements: a game flag, a test on it that holds in every other block, a
// property or flag change on a character, an else and the closing endif.
std::string FiftyStatementScript() {
  std::string Script;
  for (int I = 0; I < 10; ++I) {
    const std::string N = std::to_string(I);
    Script += "gameaddflag(visited" + N + ",true);";
    Script += (I % 2 ? "ifgameflagtrue(visited" : "ifgameflagfalse(visited") + N + ");";
    Script += I % 4 == 1 ? "  guard1.setproperty(alert=" + N + ");" : "  player.addflag(seen" + N + ");";
    Script += "else;  guard1.adjustpropvalue(patrol,1);";
    Script += "endif;";
  }
  return Script;
}

enum class TText { Kept, Built, Pumped, PumpedInWindow };

void RunFiftyStatements(benchmark::State& State, TText Text) {
  std::unique_ptr<TApplication> App;
  TWindowHandle MainWindow = 0;
  std::unique_ptr<TTimer> PointerTimer;
  std::unique_ptr<TSdlBackend> Window;
  if (Text == TText::PumpedInWindow) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    TSdlOptions Options;
    Options.FullScreen = false;
    Window = std::make_unique<TSdlBackend>(Options);
    std::string Error;
    if (!Window->InitVideo(Error) || !Window->Open(800, 600, Error)) {
      State.SkipWithError(Error.c_str());
      return;
    }
  }
  if (Text == TText::Pumped || Text == TText::PumpedInWindow) {
    App = std::make_unique<TApplication>();
    Application = App.get();
    MainWindow = AllocateWindow([](TMessage&) {});
    SetTimer(MainWindow, SFXTimerId, SFXTimerInterval, [](TWindowHandle, uint32_t) {});
    PointerTimer = std::make_unique<TTimer>();
    PointerTimer->SetInterval(MouseTimerInterval);
    PointerTimer->OnTimer = [](TObject*) {};
  }
  CreateScriptGlobals();
  TStringList Registry;
  FigureInstances = &Registry;
  TCharacter Hero(100, 100, 0, 0, true), Guard(300, 200, 0, 0, true);
  Registry.AddObject("hero", &Hero);
  Registry.AddObject("guard1", &Guard);
  Player = &Hero;
  Guard.SetProperty("patrol", "0");
  const std::string Script = FiftyStatementScript();
  const double Copy = PlainCopyNs();
  int64_t Runs = 0;
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) {
    if (Text == TText::Built) {
      std::string Fresh(Script.begin(), Script.end());
      ScriptObject->RunScript(&Guard, Fresh);
    } else {
      ScriptObject->RunScript(&Guard, Script);
    }
    MasterControlObject->GameFlags.Clear();
    Hero.Flags.Clear();
    ++Runs;
  }
  const double Ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - Start).count() /
                    double(std::max<int64_t>(Runs, 1));
  State.counters["copies"] = Ns / Copy;
  State.counters["ns_per_statement"] = Ns / 50;
  Player = nullptr;
  FigureInstances = nullptr;
  FreeScriptGlobals();
  PointerTimer.reset();
  if (MainWindow) DeallocateWindow(MainWindow);
  Window.reset();
  Application = nullptr;
}
void RunFiftyStatementsKeptText(benchmark::State& State) { RunFiftyStatements(State, TText::Kept); }
BENCHMARK(RunFiftyStatementsKeptText)->Unit(benchmark::kMicrosecond);
void RunFiftyStatementsBuiltText(benchmark::State& State) { RunFiftyStatements(State, TText::Built); }
BENCHMARK(RunFiftyStatementsBuiltText)->Unit(benchmark::kMicrosecond);
void RunFiftyStatementsWithMessagePump(benchmark::State& State) { RunFiftyStatements(State, TText::Pumped); }
BENCHMARK(RunFiftyStatementsWithMessagePump)->Unit(benchmark::kMicrosecond);
void RunFiftyStatementsWithWindowPump(benchmark::State& State) { RunFiftyStatements(State, TText::PumpedInWindow); }
BENCHMARK(RunFiftyStatementsWithWindowPump)->Unit(benchmark::kMicrosecond);

}  // namespace
