// The item commands: items handed between characters and containers, removed and added.
#include <string>

#include "control/script/EngineCommands.h"
#include "control/script/EngineObjects.h"
#include "objects/Character.h"
#include "objects/Container.h"

// An item the giver does not have moves nowhere, and that is no failure.
void CmdGiveItem(TScriptObject&, TRSVars& V) {
  TGameObject& Giver = ScriptTarget(V);
  TransferItem(&Giver, &ScriptRegistered(V.Params[1]), V.Params[0], true);
}

void CmdTakeItem(TScriptObject&, TRSVars& V) {
  TGameObject& Taker = ScriptTarget(V);
  TransferItem(&ScriptRegistered(V.Params[1]), &Taker, V.Params[0], true);
}

void CmdRemoveItem(TScriptObject&, TRSVars& V) {
  if (auto* C = dynamic_cast<TCharacter*>(V.Target)) return C->RemoveItem(V.ParamText);
  if (auto* Box = dynamic_cast<TContainer*>(V.Target)) return Box->RemoveItem(V.ParamText);
  ScriptFail(sInvalidObject);
}

// The parts cache makes no items, so the request always fails once its parameters are checked.
void CmdAddItem(TScriptObject&, TRSVars& V) {
  if (V.Params[0].empty() || V.Params[1].empty()) ScriptFail(sMissingParams);
  if (!dynamic_cast<TCharacter*>(V.Target) && !dynamic_cast<TContainer*>(V.Target)) ScriptFail(sInvalidObject);
  ScriptFail(sInvalidObject + V.Params[0]);
}
