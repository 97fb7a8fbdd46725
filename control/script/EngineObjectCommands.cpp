// The flag, title, property and event commands on map objects and characters.
#include <memory>
#include <string>
#include <vector>

#include "base/LogFile.h"
#include "control/script/EngineCommands.h"
#include "control/script/EngineObjects.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "platform/SysUtils.h"

void CmdAddFlag(TScriptObject&, TRSVars& V) { ScriptCharacter(V).AddFlag(V.ParamText); }
void CmdRemoveFlag(TScriptObject&, TRSVars& V) { ScriptCharacter(V).RemoveFlag(V.ParamText); }
void CmdRemoveAllFlags(TScriptObject&, TRSVars& V) { ScriptCharacter(V).Flags.Clear(); }
void CmdAddTitle(TScriptObject&, TRSVars& V) { ScriptCharacter(V).AddTitle(V.ParamText); }
void CmdRemoveTitle(TScriptObject&, TRSVars& V) { ScriptCharacter(V).RemoveTitle(V.ParamText); }

// "name=value", both lower-cased (a value from the symbols file too); a second "=" ends the value.
void CmdSetProperty(TScriptObject&, TRSVars& V) {
  TGameObject& Target = ScriptTarget(V);
  const std::string Name = LowerCase(ScriptField(V.ParamText, '=', 0));
  if (Name.empty()) ScriptFail(sMissingParams);
  Target.SetProperty(Name, LowerCase(ScriptField(V.ParamText, '=', 1)));
}

// "group,name=value" on every object of the group, the name and value as they stand.
void CmdSetGroupProperty(TScriptObject&, TRSVars& V) {
  const std::string Group = ScriptField(V.ParamText, ',', 0);
  const std::string Rest = ScriptField(V.ParamText, ',', 1);
  const std::vector<TGameObject*> Members = ScriptGroup(Group);
  if (Members.empty()) ScriptFail(sInvalidObject + Group);
  for (TGameObject* Member : Members) Member->SetProperty(ScriptField(Rest, '=', 0), ScriptField(Rest, '=', 1));
}

namespace {
// A decimal number with a point as the separator, whatever the locale.
bool TryReadNumber(const std::string& Text, double& Value) { return TryStrToFloat(Text, Value); }
}  // namespace

// "name,delta": a numeric property moved by delta, written in the shortest form ("12", "7.5").
void CmdAdjustPropValue(TScriptObject&, TRSVars& V) {
  TGameObject& Target = ScriptTarget(V);
  const std::string Name = LowerCase(ScriptField(V.ParamText, ',', 0));
  const std::string DeltaText = ScriptField(V.ParamText, ',', 1);
  if (Name.empty() || DeltaText.empty()) ScriptFail(sMissingParams);
  double Delta = 0, Old = 0;
  if (!TryReadNumber(DeltaText, Delta))
    ScriptFail("TScriptObject.AdjustPropValue new value not a number: " + DeltaText);
  const std::string OldText = Target.Property(Name);
  if (!TryReadNumber(OldText, Old)) ScriptFail("TScriptObject.AdjustPropValue old value was not a number: " + OldText);
  Target.SetProperty(Name, FloatToStr(Old + Delta));
}

// Runs the script an object holds in the property named by the parameter: on the statement's
// object, or on every registered object that has one. The registry is read first, and each object
// is looked for again before its script runs, since scripts may add and free objects.
void CmdCauseEvent(TScriptObject& Engine, TRSVars& V) {
  const std::string Event = Trim(V.ParamText);
  bool Ran = false;
  auto RunOn = [&](TGameObject* Object) {
    auto* Sprite = dynamic_cast<TSpriteObject*>(Object);
    if (!Sprite) return;
    const std::string Script = Sprite->Property(Event);
    if (Trim(Script).empty()) return;
    Ran = true;
    Engine.RunScript(Sprite, Script);
  };
  if (!V.ObjectName.empty()) {
    RunOn(V.Target);
  } else {
    for (TGameObject* Object : ScriptRegisteredObjects()) {
      if (!ScriptStillRegistered(Object)) continue;
      V.Target = Object;
      RunOn(Object);
    }
  }
  if (!Ran && Log) Log->LogFmt(V.Token, "Invalid Object or no object had matching Event for %s", {Event});
}
