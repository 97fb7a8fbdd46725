// The character commands: speed and power points, alliances, following, damage and knocks, the
// AI, the look and translucency, timed effects, and spawning copies of template characters.
#include <memory>
#include <string>
#include <vector>

#include "base/LogFile.h"
#include "base/Random.h"
#include "control/MainGlobals.h"
#include "control/script/EngineCommands.h"
#include "control/script/EngineObjects.h"
#include "control/script/ScriptSeams.h"
#include "mapengine/EngineLists.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "platform/SysUtils.h"

namespace {
// The statement's object as a character; anything else fails with Message.
TCharacter& CharacterOr(TRSVars& V, const std::string& Message) {
  auto* Character = dynamic_cast<TCharacter*>(V.Target);
  if (!Character) ScriptFail(Message);
  return *Character;
}

// A decimal integer of 32 bits, blanks before it and a sign allowed.
bool ReadDecimal(const std::string& Text, int32_t& Value) {
  const std::string T = TrimLeft(Text);
  size_t I = (!T.empty() && (T[0] == '-' || T[0] == '+')) ? 1 : 0;
  if (I >= T.size() || T.size() - I > 10) return false;
  for (size_t J = I; J < T.size(); ++J)
    if (T[J] < '0' || T[J] > '9') return false;
  const int64_t V = StrToInt64(T[0] == '+' ? T.substr(1) : T);
  if (V < INT32_MIN || V > INT32_MAX) return false;
  Value = int32_t(V);
  return true;
}

// An effect's art under "engine\fx\": one name inside that folder, loaded once per map.
TResource* EffectResource(const std::string& Name) {
  if (Name.empty() || Name.find("..") != std::string::npos || Name.find_first_of(":/") != std::string::npos ||
      Name[0] == '\\')
    return nullptr;
  const std::string FileName = "engine\\fx\\" + Name;
  if (Figures) {
    const int I = Figures->IndexOf(FileName);
    if (I >= 0) return dynamic_cast<TResource*>(Figures->Objects(I));
  }
  std::unique_ptr<TResource> Fresh = OpenResourceEx(FileName, true);
  if (!Fresh || !Figures) return nullptr;
  TResource* R = Fresh.get();
  Figures->AddObject(FileName, Fresh.release());
  return R;
}
}  // namespace

void CmdAdjustSpeed(TScriptObject&, TRSVars& V) {
  auto* Art = dynamic_cast<TResource*>(ScriptSprite(V).Resource);
  if (!Art) ScriptFail(sInvalidObject);
  Art->Speed = StrToInt(V.ParamText);
}

void CmdAdjustHealth(TScriptObject&, TRSVars& V) {
  ScriptTarget(V);
  if (Log) Log->Log("ScriptObject.AdjustHealth is obsolete, do not use");
}

// Despite its name it changes the power points, never below 1.
void CmdAdjustMaxHitPoints(TScriptObject&, TRSVars& V) {
  TCharacter& C = ScriptCharacter(V);
  C.SetPowerPoints(StrToInt(V.ParamText) + C.PowerPoints);
  if (C.PowerPoints < 1) C.SetPowerPoints(1);
}

void CmdMakeEnemy(TScriptObject&, TRSVars& V) { ScriptCharacter(V).MakeEnemy(V.ParamText); }
void CmdMakeFriend(TScriptObject&, TRSVars& V) { ScriptCharacter(V).MakeFriend(V.ParamText); }
void CmdMakeNeutral(TScriptObject&, TRSVars& V) { ScriptCharacter(V).MakeNeutral(V.ParamText); }

void CmdAlert(TScriptObject&, TRSVars& V) {
  TCharacter& C = ScriptCharacter(V);
  const std::vector<TGameObject*> Group = ScriptGroup(V.ParamText);
  if (Group.empty()) ScriptFail(sInvalidObject + V.ParamText);
  for (TGameObject* Object : Group)
    if (auto* Follower = dynamic_cast<TCharacter*>(Object)) Follower->SetTrack(&C);
}

void CmdClearTrack(TScriptObject&, TRSVars& V) { ScriptCharacter(V).SetTrack(nullptr); }

void CmdTakeDamage(TScriptObject&, TRSVars& V) {
  int32_t Damage = 0, Knock = 0;
  if (!ReadDecimal(ScriptField(V.ParamText, ',', 0), Damage) || !ReadDecimal(ScriptField(V.ParamText, ',', 1), Knock))
    ScriptFail(sInvalidToken);
  TCharacter& C = ScriptCharacter(V);
  C.TakeDamage(&C, Damage, Knock);
}

void CmdKnockMeBack(TScriptObject&, TRSVars& V) {
  TCharacter& C = ScriptCharacter(V);
  const int32_t Speed = StrToInt(V.Params[0]), Distance = StrToInt(V.Params[1]);
  C.KnockBack(Speed, Distance, dynamic_cast<TSpriteObject*>(FindScriptObject(V.Params[2])));
}

void CmdKnockMeDown(TScriptObject&, TRSVars& V) { ScriptCharacter(V).KnockDown(StrToInt(V.ParamText)); }

void CmdReInit(TScriptObject&, TRSVars& V) {
  TCharacter& C = ScriptCharacter(V);
  if (!C.AI) ScriptFail("");
  C.AI->Init();
}

void CmdResetAI(TScriptObject&, TRSVars& V) { ScriptCharacter(V).ResetAIRequested = true; }

void CmdInvis(TScriptObject&, TRSVars& V) {
  TCharacter& C = ScriptCharacter(V);
  C.BlendAmount = StrToIntDef(V.ParamText, 50);
  C.BlendMode = 1;
}

// The character takes another object's look and keeps its own to restore.
void CmdMimicResource(TScriptObject&, TRSVars& V) {
  TCharacter& C = ScriptCharacter(V);
  auto* Other = dynamic_cast<TCharacter*>(FindScriptObject(Trim(V.ParamText)));
  if (!Other) ScriptFail(sInvalidObject);
  C.MimicResource(Other);
  C.Stand();
}

void CmdRestoreResource(TScriptObject&, TRSVars& V) { ScriptCharacter(V).RestoreResource(); }

void CmdStandAction(TScriptObject&, TRSVars& V) { ScriptCharacter(V).StandAction = V.ParamText; }

void CmdDoEffect(TScriptObject&, TRSVars& V) {
  TCharacter& C = CharacterOr(V, "");
  if (!ScriptEffects) {
    ScriptLayerMissing(V.Token, "effects");
    ScriptFail("");
  }
  TEffect* Effect = ScriptEffects->GetNameEffect(V.ParamText);
  if (!Effect) ScriptFail("");
  C.AddEffect(Effect);
}

// "resource,seconds[,true]": the art's "Default" action on the character for seconds times the
// art's frame multiplier frames; "true" disables the character when it ends. The fields are the
// parameter text's as written (the count is the split parameters'): only the art's name is
// trimmed, since blanks round a name can never name a file.
void CmdDoSpecialEffect(TScriptObject&, TRSVars& V) {
  if (V.Params.size() < 2 || V.Params.size() > 3) ScriptFail(sInvalidParamCount);
  TCharacter& C = CharacterOr(V, "");
  auto Effect = std::make_unique<TEffect>();
  TResource* Art = EffectResource(Trim(ScriptField(V.ParamText, ',', 0)));
  if (!Art) ScriptFail("");
  Effect->SetResource(Art);
  Effect->Duration = StrToInt(ScriptField(V.ParamText, ',', 1)) * Art->FrameMultiplier;
  Effect->DoAction("Default", C.FacingString());
  Effect->DisableOwner = ScriptField(V.ParamText, ',', 2) == "true";
  C.AddEffect(Effect.release());
}

// (count, spawn group, name prefix, delay, template group): copies named prefix1, prefix2, ... at
// random spawn points, each appearing delay frames after the one before.
void CmdSpawn(TScriptObject&, TRSVars& V) {
  const int32_t Count = StrToInt(V.Params[0]);
  const int32_t Delay = StrToInt(V.Params[3]);
  const std::vector<TGameObject*> Points = ScriptGroup(V.Params[1]);
  if (Points.empty()) ScriptFail(sInvalidObject + V.Params[1]);
  std::vector<TCharacter*> Templates;
  for (TGameObject* Object : ScriptGroup(V.Params[4]))
    if (auto* C = dynamic_cast<TCharacter*>(Object)) Templates.push_back(C);
  if (Templates.empty()) ScriptFail(sInvalidObject + V.Params[4]);
  for (int32_t I = 1; I <= Count; ++I) {
    TCharacter* Template = Templates[size_t(Random(int32_t(Templates.size())))];
    const std::string Guid = LowerCase(V.Params[2] + IntToStr(I));
    // A name already on the map is never taken over by a copy.
    if (FindScriptObject(Guid)) ScriptFail(sInvalidObject + Guid);
    TCharacter* Copy = nullptr;
    Template->Clone(Copy, Guid);
    if (!Copy) ScriptFail(sInvalidObject + Template->GUID);
    TGameObject* Point = Points[size_t(Random(int32_t(Points.size())))];
    Copy->SetPos(Point->X, Point->Y, Point->Z);
    Copy->SpawnDelay = (I - 1) * Delay;
    if (SpawnList) SpawnList->Add(Copy);
  }
}
