// The map objects the interpreter reaches: the player, the current character, the registered
// objects by GUID and by group. The one place the interpreter and its commands look objects up.
#pragma once

#include <string>
#include <vector>

struct TRSVars;
class TCharacter;
class TGameObject;
class TSpriteObject;

// "player", "current" or a registered GUID (any case); nullptr when there is no such object.
TGameObject* FindScriptObject(const std::string& Name);
// The player character as a script sender; nullptr without one.
TGameObject* ScriptPlayer();

// The statement's object; fails with "Invalid Object " when there is none.
TGameObject& ScriptTarget(TRSVars& V);
// The statement's object as a character; fails with "Invalid Object " for anything else.
TCharacter& ScriptCharacter(TRSVars& V);
// The statement's object as a drawn object; fails with "Invalid Object " for anything else.
TSpriteObject& ScriptSprite(TRSVars& V);
// The object a command names by GUID (Guid as FindScriptObject takes it); fails with
// "Invalid Object " + Guid when there is none.
TGameObject& ScriptRegistered(const std::string& Guid);

// The registered objects in registry order (a copy: scripts run for them may change the registry).
std::vector<TGameObject*> ScriptRegisteredObjects();
// Object is still in the registry (it may have been freed by a script since the copy was taken).
bool ScriptStillRegistered(const TGameObject* Object);
// The registered objects of group Name (ignoring case) in registry order: living characters and
// every other kind.
std::vector<TGameObject*> ScriptGroup(const std::string& Name);
// No enabled character of group Name is alive and not dying; true for an empty name.
bool ScriptAllDead(const std::string& Name);
// Object is a path corner (a way point of the map).
bool IsPathCorner(const TGameObject* Object);
