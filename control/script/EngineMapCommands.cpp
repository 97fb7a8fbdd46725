// The map and world commands: map changes, the pop lists, the street-map labels, the map icon,
// the earthquake and the camera's snapping.
#include <string>

#include "base/LogFile.h"
#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/script/EngineCommands.h"
#include "control/script/ScriptSeams.h"
#include "control/state/GlobalGameControl.h"
#include "platform/SysUtils.h"

IScriptScreens* ScriptScreens = nullptr;
IScriptEffects* ScriptEffects = nullptr;

void ScriptLayerMissing(const std::string& Token, const std::string& Layer) {
  ScriptWarning(Token + ": no " + Layer + " to carry it out");
}

// A change is allowed after the player walked onto a map exit, or always for "forceloadmap". The
// exit's click is used up before the parameters are checked.
void CmdLoadMaps(TScriptObject&, TRSVars& V) {
  const bool Forced = V.Token == "forceloadmap";
  if (!MapExitClicked && !Forced) return;
  MapExitClicked = false;
  const std::string Map = Trim(ScriptField(V.ParamText, ',', 0));
  const std::string Scene = Trim(ScriptField(V.ParamText, ',', 1));
  const std::string Start = Trim(ScriptField(V.ParamText, ',', 2));
  if (Map.empty() || Scene.empty() || Start.empty()) ScriptFail(sMissingParams);
  const std::string Transition = Trim(ScriptField(V.ParamText, ',', 3));
  const std::string Facing = Trim(ScriptField(V.ParamText, ',', 4));
  if (!frmMain) {
    ScriptLayerMissing(V.Token, "main window");
    return;
  }
  frmMain->LoadNewMap(Map, Scene, Start, Transition, Facing);
}

void CmdRefreshMap(TScriptObject&, TRSVars&) { ScriptGameState().RefreshMap(); }
void CmdPopOff(TScriptObject&, TRSVars& V) { ScriptGameState().AddPopOffList(V.ParamText); }
void CmdPopOn(TScriptObject&, TRSVars& V) { ScriptGameState().AddPopOnList(V.ParamText); }
void CmdRemovePopOff(TScriptObject&, TRSVars& V) { ScriptGameState().RemovePopOffList(V.ParamText); }
void CmdRemovePopOn(TScriptObject&, TRSVars& V) { ScriptGameState().RemovePopOnList(V.ParamText); }

void CmdAddMapLabel(TScriptObject&, TRSVars& V) {
  if (V.Params.size() < 3) ScriptFail("List index out of bounds (" + IntToStr(int32_t(V.Params.size())) + ")");
  ScriptGameState().AddLabel(V.Params[0], StrToInt(V.Params[1]), StrToInt(V.Params[2]));
}
void CmdRemoveMapLabel(TScriptObject&, TRSVars& V) { ScriptGameState().RemoveLabel(V.ParamText); }

// "name=value", read as written: blanks beside the "=" belong to the name or the value.
void CmdSetMapProp(TScriptObject&, TRSVars& V) {
  const std::string Name = LowerCase(ScriptField(V.ParamText, '=', 0));
  const bool On = LowerCase(ScriptField(V.ParamText, '=', 1)) == "true";
  void (IScriptScreens::*Set)(bool) = nullptr;
  if (Name == "enabled") Set = &IScriptScreens::SetMapIconEnabled;
  else if (Name == "visible") Set = &IScriptScreens::SetMapIconVisible;
  else if (Name == "available") Set = &IScriptScreens::SetMapIconAvailable;
  else ScriptFail(sInvalidToken);
  if (!ScriptScreens) {
    ScriptLayerMissing(V.Token, "map icon");
    return;
  }
  (ScriptScreens->*Set)(On);
}

void CmdStartEarthQuake(TScriptObject&, TRSVars&) { EarthQuakeActive = true; }
void CmdStopEarthQuake(TScriptObject&, TRSVars&) { EarthQuakeActive = false; }
void CmdForceScreenSnap(TScriptObject&, TRSVars&) { ScreenSnapForced = true; }
void CmdFreeScreenSnap(TScriptObject&, TRSVars&) { ScreenSnapForced = false; }
