// Flag, title, property and event commands.
#include "base/strFunctions.h"
#include "control/script/EngineCommands.h"
#include "control/state/GlobalGameControl.h"

void CmdGameAddFlag(TScriptObject&, TRSVars& V) { ScriptGameState().Addflag(V.Params[0], strToBool(V.Params[1])); }

void CmdGameChangeFlagState(TScriptObject&, TRSVars& V) {
  ScriptGameState().ChangeFlagState(V.Params[0], strToBool(V.Params[1]));
}

// Takes the name from ParamText, the undivided parameter text, while the two commands above read
// Params, already split at commas and stripped of enclosing quotes.
void CmdGameRemoveFlag(TScriptObject&, TRSVars& V) { ScriptGameState().Removeflag(V.ParamText); }
