#include "powers/MovementPowers.h"

TSuperTeleport* SuperTeleport = nullptr;
TSuperTeleport2* SuperTeleport2 = nullptr;
TSuperIceSlide* SuperIceSlide = nullptr;
TSuperWindSlide* SuperWindSlide = nullptr;

TSuperTeleport::TSuperTeleport()
    : TRegistryPower({"TSuperTeleport", "superteleport", "Teleport", 34, 10, false, true, false, 0, false}) {}

TSuperTeleport2::TSuperTeleport2()
    : TSuperTeleport({"TSuperTeleport2", "superteleport2", "Teleport", 34, 10, false, true, false, 0, false}) {}

TSuperIceSlide::TSuperIceSlide()
    : TRegistryPower({"TSuperIceSlide", "supericeslide", "Ice Slide", 84, 2, false, true, true, 256, false}) {}

TSuperWindSlide::TSuperWindSlide()
    : TRegistryPower({"TSuperWindSlide", "superwindslide", "Wind Slide", 6, 10, false, true, false, 0, false}) {}
