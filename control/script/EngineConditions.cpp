// The If commands. Each sets SkipBlock when its block is not to run; a command that fails before
// it has set SkipBlock lets the block run.
#include "control/script/EngineCommands.h"
#include "control/state/GlobalGameControl.h"

namespace {
void RunBlockWhen(TRSVars& V, bool Holds) { V.SkipBlock = !Holds; }
}  // namespace

void CmdIfGameFlagTrue(TScriptObject&, TRSVars& V) {
  RunBlockWhen(V, ScriptGameState().CheckflagState(V.ParamText));
}
void CmdIfGameFlagFalse(TScriptObject&, TRSVars& V) {
  RunBlockWhen(V, !ScriptGameState().CheckflagState(V.ParamText));
}
void CmdIfGameFlagExists(TScriptObject&, TRSVars& V) {
  RunBlockWhen(V, ScriptGameState().DoesflagExist(V.ParamText));
}
void CmdIfNotGameFlagExists(TScriptObject&, TRSVars& V) {
  RunBlockWhen(V, !ScriptGameState().DoesflagExist(V.ParamText));
}

// Combat mode is not tested: both forms always run their blocks.
void CmdIfCombatMode(TScriptObject&, TRSVars&) {}
