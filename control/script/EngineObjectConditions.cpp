// The If commands that test map objects, characters and the party. "Preset" commands set
// SkipBlock before their object checks, so a failed check skips the block; the others leave it
// clear and a failure lets the block run.
#include "control/script/EngineCommands.h"
#include "control/script/EngineObjects.h"
#include "objects/Character.h"
#include "objects/Container.h"
#include "objects/ObjectSeams.h"
#include "platform/SysUtils.h"

namespace {
void RunBlockWhen(TRSVars& V, bool Holds) { V.SkipBlock = !Holds; }

int32_t PartyCount() { return PartyList ? PartyList->Count() : 0; }

// The property comparison of IfProp and IfNotProp: "=" (text, ignoring case), then ">", then "<"
// (numbers); field 1 ends at a second occurrence of the operator.
bool PropertyTestHolds(TRSVars& V) {
  const std::string& PT = V.ParamText;
  if (!ScriptField(PT, '=', 1).empty()) {
    const std::string Name = ScriptField(PT, '=', 0);
    if (Name.empty()) ScriptFail("");
    return LowerCase(V.Target->Property(Name)) == LowerCase(ScriptField(PT, '=', 1));
  }
  for (const char Op : {'>', '<'}) {
    const std::string Limit = ScriptField(PT, Op, 1);
    if (Limit.empty()) continue;
    const double Value = StrToFloat(V.Target->Property(ScriptField(PT, Op, 0)));
    const double Bound = StrToFloat(Limit);
    return Op == '>' ? Value > Bound : Value < Bound;
  }
  ScriptFail("Illegal Operator");
}

bool InPartyAfterTheFirst(TGameObject* Object) {
  auto* Character = dynamic_cast<TCharacter*>(Object);
  return PartyList && Character && PartyList->IndexOf(Character) >= 1;
}
}  // namespace

void CmdIfFlag(TScriptObject&, TRSVars& V) {
  V.SkipBlock = true;
  RunBlockWhen(V, ScriptCharacter(V).HasFlag(V.ParamText));
}
void CmdIfNotFlag(TScriptObject&, TRSVars& V) { RunBlockWhen(V, !ScriptCharacter(V).HasFlag(V.ParamText)); }

void CmdIfTitle(TScriptObject&, TRSVars& V) {
  V.SkipBlock = true;
  RunBlockWhen(V, ScriptCharacter(V).TitleExists(V.ParamText));
}
void CmdIfNotTitle(TScriptObject&, TRSVars& V) { RunBlockWhen(V, !ScriptCharacter(V).TitleExists(V.ParamText)); }

void CmdIfProp(TScriptObject&, TRSVars& V) {
  V.SkipBlock = true;
  ScriptTarget(V);
  RunBlockWhen(V, PropertyTestHolds(V));
}
void CmdIfNotProp(TScriptObject&, TRSVars& V) {
  ScriptTarget(V);
  RunBlockWhen(V, !PropertyTestHolds(V));
}

void CmdIfPropExists(TScriptObject&, TRSVars& V) {
  V.SkipBlock = true;
  RunBlockWhen(V, ScriptTarget(V).PropertyExists(V.ParamText));
}
void CmdIfNotPropExists(TScriptObject&, TRSVars& V) {
  V.SkipBlock = true;
  RunBlockWhen(V, !ScriptTarget(V).PropertyExists(V.ParamText));
}

namespace {
// A character's items, carried or worn, or a container's; anything else fails the statement.
bool HoldsItem(TGameObject* T, const std::string& ItemName) {
  if (auto* C = dynamic_cast<TCharacter*>(T)) return C->HasItem(ItemName);
  if (auto* Box = dynamic_cast<TContainer*>(T)) return Box->HasItem(ItemName);
  ScriptFail("");
}
// The item reached the receiver. A giver without the item, an object on either side that holds
// no items and a full receiver all leave it where it was, and then the test does not hold.
bool ItemHandedOver(TGameObject& From, TGameObject& To, const std::string& ItemName) {
  bool Moved = false;
  TransferItem(&From, &To, ItemName, false, &Moved);
  return Moved;
}
}  // namespace

void CmdIfHasItem(TScriptObject&, TRSVars& V) {
  V.SkipBlock = true;
  RunBlockWhen(V, HoldsItem(&ScriptTarget(V), V.ParamText));
}
void CmdIfNotHasItem(TScriptObject&, TRSVars& V) { RunBlockWhen(V, !HoldsItem(V.Target, V.ParamText)); }
// Tests with an effect: when they hold, the item has moved (never dropped for want of room).
void CmdIfGiveItem(TScriptObject&, TRSVars& V) {
  V.SkipBlock = true;
  TGameObject& Giver = ScriptTarget(V);
  RunBlockWhen(V, ItemHandedOver(Giver, ScriptRegistered(V.Params[1]), V.Params[0]));
}
void CmdIfTakeItem(TScriptObject&, TRSVars& V) {
  V.SkipBlock = true;
  TGameObject& Taker = ScriptTarget(V);
  RunBlockWhen(V, ItemHandedOver(ScriptRegistered(V.Params[1]), Taker, V.Params[0]));
}

void CmdIfPlayer(TScriptObject&, TRSVars& V) { RunBlockWhen(V, V.Target && V.Target == Player); }
void CmdIfNotPlayer(TScriptObject&, TRSVars& V) { RunBlockWhen(V, !(V.Target && V.Target == Player)); }
void CmdIfCurrent(TScriptObject&, TRSVars& V) { RunBlockWhen(V, V.Target && V.Target == Current); }
void CmdIfNotCurrent(TScriptObject&, TRSVars& V) { RunBlockWhen(V, !(V.Target && V.Target == Current)); }

void CmdIfParty(TScriptObject&, TRSVars& V) { RunBlockWhen(V, PartyCount() >= 2); }
void CmdIfNoParty(TScriptObject&, TRSVars& V) { RunBlockWhen(V, PartyCount() <= 1); }
void CmdIfInParty(TScriptObject&, TRSVars& V) { RunBlockWhen(V, InPartyAfterTheFirst(V.Target)); }
void CmdIfNotInParty(TScriptObject&, TRSVars& V) { RunBlockWhen(V, !InPartyAfterTheFirst(V.Target)); }

void CmdIfPartyMember(TScriptObject&, TRSVars& V) {
  V.SkipBlock = true;
  RunBlockWhen(V, ScriptCharacter(V).PartyMember);
}
void CmdIfNotPartyMember(TScriptObject&, TRSVars& V) { RunBlockWhen(V, !ScriptCharacter(V).PartyMember); }

void CmdIfPartyCount(TScriptObject&, TRSVars& V) { RunBlockWhen(V, PartyCount() == StrToInt(V.ParamText)); }

// Only characters have active powers: any other target is a failure, and the block runs.
void CmdIfActivePower(TScriptObject&, TRSVars& V) {
  RunBlockWhen(V, ScriptCharacter(V).ActivePowers.IndexOf(V.ParamText) >= 0);
}

void CmdIfAllDead(TScriptObject&, TRSVars& V) { RunBlockWhen(V, ScriptAllDead(V.ParamText)); }
void CmdIfNotAllDead(TScriptObject&, TRSVars& V) { RunBlockWhen(V, !ScriptAllDead(V.ParamText)); }
