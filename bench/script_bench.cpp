// Script statements: a 50-statement map script of the kind triggers and conversations run, with
// If blocks taken and skipped, through RunScript on the game state and on registered characters
// (the player and a guard). Goal: under 20 us a run.
#include <benchmark/benchmark.h>

#include <string>

#include "control/script/Engine.h"
#include "control/state/GlobalGameControl.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"

namespace {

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

void RunFiftyStatements(benchmark::State& State) {
  CreateScriptGlobals();
  TStringList Registry;
  FigureInstances = &Registry;
  TCharacter Hero(100, 100, 0, 0, true), Guard(300, 200, 0, 0, true);
  Registry.AddObject("hero", &Hero);
  Registry.AddObject("guard1", &Guard);
  Player = &Hero;
  Guard.SetProperty("patrol", "0");
  const std::string Script = FiftyStatementScript();
  for (auto _ : State) {
    ScriptObject->RunScript(&Guard, Script);
    MasterControlObject->GameFlags.Clear();
    Hero.Flags.Clear();
  }
  Player = nullptr;
  FigureInstances = nullptr;
  FreeScriptGlobals();
}
BENCHMARK(RunFiftyStatements)->Unit(benchmark::kMicrosecond);

}  // namespace
