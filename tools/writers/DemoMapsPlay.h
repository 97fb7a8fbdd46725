// A thug in the demo's town who is the player's enemy.
#pragma once

#include "platform/Types.h"
#include "tools/writers/DemoMapsMachinery.h"

// The town's thug, an enemy of the player, standing with its feet at Foot.
void WriteTownThug(TPoint Foot, const TPlaceGuard& Place);
