#include "powers/AreaPowers.h"

#include "powers/PowerClasses.h"

TSuperEarthQuake* SuperEarthQuake = nullptr;
TSuperTimeStop* SuperTimeStop = nullptr;
TSuperTimeSlow* SuperTimeSlow = nullptr;
TSuperSonicBoom* SuperSonicBoom = nullptr;

TSuperEarthQuake::TSuperEarthQuake()
    : TRegistryPower({"TSuperEarthQuake", "superearthquake", "Earth Quake", 10, 4, false, false, false, 0, false}) {}
void TSuperEarthQuake::DefineRequirments() { Prerequisite = SuperStrength2; }

TSuperTimeStop::TSuperTimeStop()
    : TRegistryPower({"TSuperTimeStop", "supertimestop", "Stop Time", 18, 5, false, false, true, 0, false}) {}
void TSuperTimeStop::DefineRequirments() { Prerequisite = SuperTimeSlow; }

TSuperTimeSlow::TSuperTimeSlow()
    : TRegistryPower({"TSuperTimeSlow", "supertimeslow", "Slow Time", 16, 3, false, false, true, 0, false}) {}

TSuperSonicBoom::TSuperSonicBoom()
    : TRegistryPower({"TSuperSonicBoom", "supersonicboom", "Sonic Boom", 38, 4, false, false, false, 0, false}) {}
