// Script statements: a 50-statement map script of the kind triggers and conversations run, with
// nested If blocks taken and skipped, through RunScript on the game state. Goal: under 20 us a run.
#include <benchmark/benchmark.h>

#include <string>

#include "control/script/Engine.h"
#include "control/state/GlobalGameControl.h"

namespace {

// Ten blocks of five statements: a flag set, a test that holds, a nested test that does not, an
// else and the closing endif; half of the blocks are skipped whole.
std::string FiftyStatementScript() {
  std::string Script;
  for (int I = 0; I < 10; ++I) {
    const std::string N = std::to_string(I);
    Script += "gameaddflag(visited" + N + ",true);";
    Script += (I % 2 ? "ifgameflagtrue(visited" : "ifgameflagfalse(visited") + N + ");";
    Script += "  gamechangeflagstate(visited" + N + ", false);";
    Script += "else;  gameremoveflag(visited" + N + ");";
    Script += "endif;";
  }
  return Script;
}

void RunFiftyStatements(benchmark::State& State) {
  CreateScriptGlobals();
  const std::string Script = FiftyStatementScript();
  for (auto _ : State) {
    ScriptObject->RunScript(nullptr, Script);
    MasterControlObject->GameFlags.Clear();
  }
  FreeScriptGlobals();
}
BENCHMARK(RunFiftyStatements)->Unit(benchmark::kMicrosecond);

}  // namespace
