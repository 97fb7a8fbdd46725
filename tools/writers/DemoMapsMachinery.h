// The town's machinery in the demo: a trigger stone, a watch bell on a timer, the square's ambient
// hum and a dog that barks now and then, and a guard of the watch armed with a gun.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Types.h"

class TLvlWriter;

using TDemoProps = std::vector<std::pair<std::string, std::string>>;
// Places a guard with its feet at Foot.
using TPlaceGuard = std::function<void(TPoint Foot, const std::string& Guid, TDemoProps Props)>;

// Adds the objects to the town's object block: EditorObject is the list position of an editor
// object (art-less), Square the middle of the town square, Lantern where the gun guard stands.
void WriteTownMachinery(TLvlWriter& W, int32_t EditorObject, TPoint Square, TPoint Lantern, const TPlaceGuard& Guard);

// The watch's relief, waiting out on the north road while the gate is shut: a guard kept out of
// play as their pattern (the group "watchrelief") and the road's two path corners ("northroad")
// where they come in when the gate opens (DemoWatchReliefCall).
void WriteWatchRelief(TLvlWriter& W, int32_t PathCornerKind, TPoint Road, TPoint Pattern, const TPlaceGuard& Guard);
