// What the demo's maps need to be played through: the map exits' scripts with the start point of
// the map they lead to, the path corner where a party arriving from another map stands, and a
// thug in the town who is the player's enemy.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"
#include "tools/writers/DemoMapsMachinery.h"

class TLvlWriter;

// "loadmap(TO,default,fromFROM);": the exit of map From leads to map To, where the party stands on
// the path corners of the group "from" + From's name without extension.
std::string DemoExitScript(const std::string& To, const std::string& From);
// The path corner (an editor object at list position EditorObject) where the party arrives on
// map Here coming from map From.
void WriteDemoArrival(TLvlWriter& W, int32_t EditorObject, TPoint At, const std::string& From);
// The town's thug, an enemy of the player, standing with its feet at Foot.
void WriteTownThug(TPoint Foot, const TPlaceGuard& Place);
