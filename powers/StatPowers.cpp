#include "powers/StatPowers.h"

#include "powers/PowerClasses.h"

TSuperSpeed* SuperSpeed = nullptr;
TSuperStrength* SuperStrength = nullptr;
TSuperStrength2* SuperStrength2 = nullptr;
TSuperKnockBack* SuperKnockBack = nullptr;
TSuperFrenzy* SuperFrenzy = nullptr;

TSuperSpeed::TSuperSpeed()
    : TRegistryPower({"TSuperSpeed", "superspeed", "Super Speed", 2, 1, false, true, true, 256, false}) {}

TSuperStrength::TSuperStrength()
    : TRegistryPower({"TSuperStrength", "superstrength1", "Super Strength", 0, 1, false, true, true, 256, false}) {}

TSuperStrength2::TSuperStrength2()
    : TRegistryPower({"TSuperStrength2", "superstrength2", "Super Strength II", 0, 3, false, true, true, 256, false}) {}
void TSuperStrength2::DefineRequirments() { Prerequisite = SuperStrength; }

TSuperKnockBack::TSuperKnockBack()
    : TRegistryPower({"TSuperKnockBack", "superknockback", "Knock Back", 50, 2, false, true, true, 256, false}) {}
void TSuperKnockBack::DefineRequirments() { Prerequisite = SuperStrength; }

TSuperFrenzy::TSuperFrenzy()
    : TRegistryPower({"TSuperFrenzy", "superfrenzy", "Frenzy", 62, 1, false, true, true, 256, false}) {}
