// Making and freeing the interpreter and the game state, for the start-up and the shut-down.
#include "control/script/Engine.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/AniView.h"

void CreateScriptGlobals() {
  if (!MasterControlObject) MasterControlObject = new TGameControlObject();
  if (!ScriptObject) ScriptObject = new TScriptObject();
  PopListSeam = MasterControlObject;
  ScriptRunner = ScriptObject;
}

void FreeScriptGlobals() {
  if (PopListSeam == MasterControlObject) PopListSeam = nullptr;
  if (ScriptRunner == ScriptObject) ScriptRunner = nullptr;
  delete ScriptObject;
  ScriptObject = nullptr;
  delete MasterControlObject;
  MasterControlObject = nullptr;
}
