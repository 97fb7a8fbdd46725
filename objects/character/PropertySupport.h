// What the property code of the object classes shares.
#pragma once

#include <string>

class TGameObject;

// Inside a catch block: writes the caught error as the error line of a failed SetProperty, under
// Tag, followed by " Name:Value = " and the name and value.
void LogSetPropertyError(const std::string& Tag, const std::string& Name, const std::string& Value);
// The object is the player character.
bool IsPlayerObject(const TGameObject* Object);
// The player, or an object asked to write its whole form: every line a map file could have given it.
bool WritesWholeForm(const TGameObject* Object);
