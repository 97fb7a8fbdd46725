// The clock and super-power commands: the visible and the invisible count-down, and the powers the
// player gains, switches on and is offered. The power registry and the power bar are reached
// through the powers layer's seam.
#include <string>

#include "control/ControlSeams.h"
#include "control/script/EngineCommands.h"
#include "control/script/EngineObjects.h"
#include "control/script/ScriptSeams.h"
#include "control/state/GlobalGameControl.h"
#include "objects/Character.h"
#include "objects/character/Plugins.h"
#include "platform/SysUtils.h"

namespace {
bool IsDecimalInteger(const std::string& Text) {
  size_t I = (!Text.empty() && (Text[0] == '-' || Text[0] == '+')) ? 1 : 0;
  if (I >= Text.size() || Text.size() - I > 9) return false;  // at most nine digits: no overflow
  for (; I < Text.size(); ++I)
    if (Text[I] < '0' || Text[I] > '9') return false;
  return true;
}

TCharacter& ScriptPlayerCharacter() {
  if (!Player) ScriptFail(sInvalidObject);
  return *Player;
}
}  // namespace

// setvisibleclock(minutes, seconds, script, warnseconds): the script is one parameter, in double
// quotes when it holds commas or semicolons (the quotes are not kept).
void CmdSetVisibleClock(TScriptObject&, TRSVars& V) {
  const int32_t Minutes = StrToInt(V.Params[0]), Seconds = StrToInt(V.Params[1]);
  const int32_t Warn = StrToInt(V.Params[3]);
  ScriptGameState().StartCountDown(Minutes, Seconds, V.Params[2], Warn);
}

void CmdStopVisibleClock(TScriptObject&, TRSVars&) { ScriptGameState().StopCountDown(); }

// setinvisvisibleclock(script, minutes, seconds): the script comes first here. A negative time
// would wrap round the clock's unsigned counters, so it is refused.
void CmdSetInvisVisibleClock(TScriptObject&, TRSVars& V) {
  const int32_t Minutes = StrToInt(V.Params[1]), Seconds = StrToInt(V.Params[2]);
  if (Minutes < 0 || Seconds < 0) ScriptFail(sInvalidToken);
  ScriptGameState().StartNVClock(V.Params[0], Minutes, Seconds);
}

void CmdStopInVisibleClock(TScriptObject&, TRSVars&) { ScriptGameState().ResetNVClock(); }

// Owned powers are titles of the player; the bar is built again from them (also when the title
// was held already).
void CmdAddSuperPower(TScriptObject&, TRSVars& V) {
  TCharacter& Hero = ScriptPlayerCharacter();
  Hero.AddTitle(V.ParamText);
  if (PowersLayer) PowersLayer->RebuildPowerBar(Hero);
}

void CmdActivateSuperPower(TScriptObject&, TRSVars& V) {
  TCharacter& User = ScriptCharacter(V);
  TPowers* Power = PowersLayer ? PowersLayer->FindPower(Trim(V.ParamText)) : nullptr;
  if (!Power) ScriptFail("List index out of bounds (-1)");
  Power->Activate(&User, false);
}

// buildpowerlist[(level)]: the level is 1 unless the text is a decimal integer.
void CmdBuildPowerList(TScriptObject&, TRSVars& V) {
  TGameControlObject& State = ScriptGameState();
  State.OfferedPowers.clear();
  const std::string Text = Trim(V.ParamText);
  const int32_t Level = IsDecimalInteger(Text) ? StrToInt(Text) : 1;
  if (PowersLayer) State.OfferedPowers = PowersLayer->BuildPowerList(Level);
}

void CmdOpenPowerSelector(TScriptObject&, TRSVars& V) {
  if (!PlayOverlays) {
    ScriptLayerMissing(V.Token, "power selection");
    return;
  }
  PlayOverlays->BeginPowersSelector();
}
