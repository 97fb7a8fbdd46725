// Making and freeing the interpreter and the game state, for the start-up and the shut-down.
#include "control/script/Engine.h"
#include "control/state/CharacterWorld.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/view/AniView.h"
#include "objects/ObjectSeams.h"

// Creates and frees the game state and the interpreter, and points the shared seam pointers at
// them. Creation keeps an object that already exists; freeing clears a seam only while it still
// holds the value set here, so a pointer put there by another layer survives.
void CreateGameState() {
  if (!MasterControlObject) MasterControlObject = new TGameControlObject();
  PopListSeam = MasterControlObject;
  CharacterWorld = GameCharacters();
}

void FreeGameState() {
  if (PopListSeam == MasterControlObject) PopListSeam = nullptr;
  if (CharacterWorld == GameCharacters()) CharacterWorld = nullptr;
  delete MasterControlObject;
  MasterControlObject = nullptr;
}

void CreateScriptInterpreter() {
  if (!ScriptObject) ScriptObject = new TScriptObject();
  ScriptRunner = ScriptObject;
}

void FreeScriptInterpreter() {
  if (ScriptRunner == ScriptObject) ScriptRunner = nullptr;
  delete ScriptObject;
  ScriptObject = nullptr;
}

void CreateScriptGlobals() {
  CreateGameState();
  CreateScriptInterpreter();
}

// Frees in the reverse order of creation, so the game state outlives the interpreter.
void FreeScriptGlobals() {
  FreeScriptInterpreter();
  FreeGameState();
}
