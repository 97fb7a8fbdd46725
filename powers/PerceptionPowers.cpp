#include "powers/PerceptionPowers.h"

#include "powers/PowerClasses.h"

TSuperESP* SuperESP = nullptr;
TSuperXRayVision* SuperXRayVision = nullptr;
TSuperSense* SuperSense = nullptr;
TSuperInfravision* SuperInfravision = nullptr;
TSuperDangerSense* SuperDangerSense = nullptr;

TSuperESP::TSuperESP()
    : TRegistryPower({"TSuperESP", "superesp", "ESP", 4, 2, false, true, true, 256, false}) {}

TSuperXRayVision::TSuperXRayVision()
    : TRegistryPower({"TSuperXRayVision", "superxrayvision", "XRay Vision", 12, 1, false, false, true, 256, false}) {}

TSuperSense::TSuperSense()
    : TRegistryPower({"TSuperSense", "supersense", "Super Awareness", 24, 1, false, true, true, 256, false}) {}

TSuperInfravision::TSuperInfravision()
    : TRegistryPower({"TSuperInfravision", "superinfravision", "Infravision", 70, 1, false, true, true, 256, false}) {}

TSuperDangerSense::TSuperDangerSense()
    : TRegistryPower({"TSuperDangerSense", "superdangersense", "Danger Sense", 22, 2, false, true, true, 0, false}) {}
void TSuperDangerSense::DefineRequirments() { Prerequisite = SuperSense; }
