#include "powers/MindPowers.h"

TSuperMimic* SuperMimic = nullptr;
TSuperCopyPower* SuperCopyPower = nullptr;
TSuperConfusion* SuperConfusion = nullptr;
TSuperMindControl* SuperMindControl = nullptr;

TSuperMimic::TSuperMimic()
    : TRegistryPower({"TSuperMimic", "supermimic", "Mimic", 88, 10, true, false, true, 0, true}) {}

TSuperCopyPower::TSuperCopyPower()
    : TRegistryPower({"TSuperCopyPower", "supercopypowers", "Copy Power", 86, 10, true, false, true, 0, true}) {}

TSuperConfusion::TSuperConfusion()
    : TRegistryPower({"TSuperConfusion", "superconfusion", "Confusion", 26, 10, true, true, false, 0, true}) {}

TSuperMindControl::TSuperMindControl()
    : TRegistryPower({"TSuperMindControl", "supermindcontrol", "Mind Control", 52, 10, true, true, false, 0, true}) {}
