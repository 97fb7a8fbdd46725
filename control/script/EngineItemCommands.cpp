// The item commands: items handed between characters and containers, removed and added.
#include <string>

#include "control/script/EngineCommands.h"
#include "control/script/EngineObjects.h"
#include "objects/Character.h"

// The parts cache makes no items, so the request always fails once its parameters are checked.
void CmdAddItem(TScriptObject&, TRSVars& V) {
  if (V.Params[0].empty() || V.Params[1].empty()) ScriptFail(sMissingParams);
  ScriptCharacter(V);
  ScriptFail(sInvalidObject + V.Params[0]);
}
