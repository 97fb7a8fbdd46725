#include "control/script/EngineObjects.h"

TGameObject* FindScriptObject(const std::string&) { return nullptr; }

TGameObject* ScriptPlayer() { return nullptr; }
