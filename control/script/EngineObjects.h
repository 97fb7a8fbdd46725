// The map objects the interpreter reaches: the player, the current character and the registered
// objects by GUID. The one place the interpreter looks objects up.
#pragma once

#include <string>

class TGameObject;

// "player", "current" or a registered GUID (any case); nullptr when there is no such object.
TGameObject* FindScriptObject(const std::string& Name);
// The player character as a script sender; nullptr without one.
TGameObject* ScriptPlayer();
