// The movement and action commands: walking and running to another object, jumping onto it,
// wandering, facing, playing actions, activating, casting spells and using attack powers.
#include <string>

#include "base/LogFile.h"
#include "base/Random.h"
#include "control/script/EngineCommands.h"
#include "control/script/EngineObjects.h"
#include "objects/Character.h"
#include "platform/SysUtils.h"

namespace {
constexpr int32_t ObjectSearchLimit = 64;  // walking to another object
constexpr int32_t MeanderSearchLimit = 16;

// The registered object the parameter names; null when there is none.
TGameObject* ParamObject(const TRSVars& V) { return FindScriptObject(Trim(V.ParamText)); }

void GoTo(TRSVars& V, bool Run) {
  TSpriteObject& Sprite = ScriptSprite(V);
  TGameObject* Goal = ParamObject(V);
  if (!Goal) ScriptFail(sInvalidObject);
  if (auto* C = dynamic_cast<TCharacter*>(&Sprite)) {
    if (Run) C->RunTo(Goal->X, Goal->Y, ObjectSearchLimit);
    else C->WalkTo(Goal->X, Goal->Y, ObjectSearchLimit);
    return;
  }
  Sprite.TAniFigure::WalkTo(Goal->X, Goal->Y, nullptr, ObjectSearchLimit);
}

void UseAttackPower(TRSVars& V, bool CheckAttackable) {
  auto* User = dynamic_cast<TCharacter*>(V.Target);
  if (!User) ScriptFail("");
  TCharacter& C = *User;
  if (!C.AttackPower) {
    if (Log) Log->Log("*** no current attack power");
    ScriptFail("");
  }
  auto* Victim = dynamic_cast<TCharacter*>(ParamObject(V));
  if (!Victim) ScriptFail("");
  if (CheckAttackable && !Victim->Attackable) return;
  C.AttackPower->RightClick(&C, Victim, Victim->X, Victim->Y);
}
}  // namespace

void CmdMoveTo(TScriptObject&, TRSVars& V) { GoTo(V, false); }
void CmdRunTo(TScriptObject&, TRSVars& V) { GoTo(V, true); }

void CmdSetPos(TScriptObject&, TRSVars& V) {
  TGameObject& Target = ScriptTarget(V);
  TGameObject* Goal = ParamObject(V);
  if (!Goal) ScriptFail("");
  Target.SetPos(Goal->X, Goal->Y, Target.Z);
  if (auto* C = dynamic_cast<TCharacter*>(&Target)) C->Stand();
}

// A walk to a random point at most B - 1 after and B before the character on each axis, with B
// drawn below the range and at least 5.
void CmdMeander(TScriptObject&, TRSVars& V) {
  TGameObject& Target = ScriptTarget(V);
  const int32_t Range = StrToInt(V.ParamText);
  if (Range < 6) ScriptFail("Range/Radius below 6 is illegal");
  int32_t B = Random(Range);
  if (B < 5) B = 5;
  const int32_t GX = Target.X - B + Random(2 * B);
  const int32_t GY = Target.Y - B + Random(2 * B);
  if (auto* C = dynamic_cast<TCharacter*>(&Target)) C->WalkTo(GX, GY, MeanderSearchLimit);
  else Target.TAniFigure::WalkTo(GX, GY, nullptr, MeanderSearchLimit);
}

void CmdFace(TScriptObject&, TRSVars& V) {
  TCharacter& C = ScriptCharacter(V);
  TGameObject* Goal = ParamObject(V);
  if (!Goal) ScriptFail("");
  C.Face(Goal->X, Goal->Y);
  C.Stand();
}

void CmdFacePlayer(TScriptObject&, TRSVars& V) {
  TCharacter& C = ScriptCharacter(V);
  if (!Player) ScriptFail("");
  C.Face(Player->X, Player->Y);
  C.Stand();
}

void CmdDoAction(TScriptObject&, TRSVars& V) { ScriptSprite(V).DoAction(V.ParamText); }

void CmdActivate(TScriptObject&, TRSVars& V) {
  if (!V.Target) ScriptFail("");
  ScriptSprite(V).Activate();
}

void CmdCast(TScriptObject&, TRSVars& V) {
  auto* C = dynamic_cast<TCharacter*>(V.Target);
  if (C && !C->CurrentSpell && Log) Log->Log("*** no curent spell");
  auto* Goal = dynamic_cast<TSpriteObject*>(ParamObject(V));
  if (!C || !C->CurrentSpell || !Goal) ScriptFail("Something wong");
  C->Cast(Goal);
}

void CmdCastAttackPower(TScriptObject&, TRSVars& V) { UseAttackPower(V, true); }
void CmdForceCastAttackPower(TScriptObject&, TRSVars& V) { UseAttackPower(V, false); }
