// A layered character of the demo that keeps walking, for the view's benchmark. Kept apart from
// the benchmark's own file because the demo scene of control/ and the map writer's scene of tools/
// share a name.
#pragma once

#include <cstdint>

#include "platform/Types.h"

class TAniFigure;
class TAniView;
class TResource;

// Adds to View a character of resource R at (X, Y) (taking its default equipment) that walks to a
// random point of Area whenever it has arrived; contacts are tested, nobody stops.
TAniFigure* AddRestlessCharacter(TAniView& View, TResource* R, int32_t X, int32_t Y, TRect Area);
