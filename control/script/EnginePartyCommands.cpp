// The party commands: companions join and leave, the party's size limit, placing the party on a
// group of path corners, and freezing the companions.
#include <string>
#include <vector>

#include "control/mainwindow/AniDemo.h"
#include "control/Party.h"
#include "control/script/EngineCommands.h"
#include "control/script/EngineObjects.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "platform/SysUtils.h"

namespace {
int32_t PartyCount() { return PartyList ? PartyList->Count() : 0; }
TCharacter* Member(int32_t K) { return static_cast<TCharacter*>(PartyList->Get(K)); }

TfrmMain& MainWindow() {
  if (!frmMain) ScriptFail(sInvalidObject);
  return *frmMain;
}

// With companions in the party, control goes back to the player first.
bool FocusBackOnThePlayer() {
  if (PartyCount() < 2) return false;
  MainWindow().ChangeFocus(Player);
  return true;
}

// The party's members on the path corners of the group, in registry order. Every object of the
// group takes a place in the walk, so the walk ends after as many objects as the party has
// members; a non-corner's place is lost. The player keeps its own place unless it moves too.
void PlaceOnCorners(TRSVars& V, bool MovePlayer) {
  const std::vector<TGameObject*> Group = ScriptGroup(V.ParamText);
  if (Group.empty()) ScriptFail(sInvalidObject + V.ParamText);
  const int32_t Members = PartyCount();
  int32_t K = 0;
  for (int32_t I = 0; I < int32_t(Group.size()) && I < Members && K < Members; ++I) {
    TGameObject* Corner = Group[size_t(I)];
    if (!IsPathCorner(Corner)) continue;
    TCharacter* C = Member(K++);
    if (!C || (!MovePlayer && C == Player)) continue;
    C->SetPos(Corner->X, Corner->Y, Corner->Z);
    C->Stand();
  }
}
}  // namespace

void CmdAddToParty(TScriptObject&, TRSVars& V) { MainWindow().AddToParty(V.Target); }

void CmdRemoveFromParty(TScriptObject&, TRSVars& V) {
  if (!FocusBackOnThePlayer()) return;
  MainWindow().RemoveFromParty(dynamic_cast<TCharacter*>(V.Target));
}

// Member 1 goes first, or member 0 when member 1 is the player. Bounded by the party's size at the
// start: a member that will not leave cannot hold the loop.
void CmdRemoveAllPartyMembers(TScriptObject&, TRSVars&) {
  if (!FocusBackOnThePlayer()) return;
  for (int32_t Tries = PartyCount(); Tries > 0 && PartyCount() > 1; --Tries) {
    TCharacter* C = Member(1) == Player ? Member(0) : Member(1);
    if (C) C->Alliance.clear();
    MainWindow().RemoveFromParty(C);
  }
}

void CmdSetMaxParty(TScriptObject&, TRSVars& V) { MaxPartySize = StrToInt(V.ParamText); }

void CmdMoveParty(TScriptObject&, TRSVars& V) { PlaceOnCorners(V, false); }
void CmdTeleport(TScriptObject&, TRSVars& V) { PlaceOnCorners(V, true); }

void CmdFreezeParty(TScriptObject&, TRSVars&) {
  if (!FocusBackOnThePlayer()) ScriptFail("");
  for (int32_t K = 0; K < PartyCount(); ++K)
    if (TCharacter* C = Member(K); C && C != Player) C->SetFrozen(true);
}

void CmdUnFreezeParty(TScriptObject&, TRSVars&) {
  for (int32_t K = 0; K < PartyCount(); ++K)
    if (TCharacter* C = Member(K); C && C != Player) C->SetFrozen(false);
}
