#include "powers/HoldPowers.h"

#include "powers/PowerClasses.h"

TSuperImmobilize* SuperImmobilize = nullptr;
TSuperEntanglement* SuperEntanglement = nullptr;
TSuperEntanglement2* SuperEntanglement2 = nullptr;
TSuperPhychicHold* SuperPhychicHold = nullptr;
TSuperStasisField* SuperStasisField = nullptr;

TSuperImmobilize::TSuperImmobilize()
    : TRegistryPower({"TSuperImmobilize", "superimmobilize", "Immobilize", 94, 4, true, true, false, 0, true}) {}

TSuperEntanglement::TSuperEntanglement()
    : TRegistryPower({"TSuperEntanglement", "superentanglement", "Entanglement", 92, 2, true, true, false, 0, true}) {}

TSuperEntanglement2::TSuperEntanglement2()
    : TRegistryPower({"TSuperEntanglement2", "superentanglement2", "Entanglement2", 92, 10, true, true, false, 0, true}) {}

TSuperPhychicHold::TSuperPhychicHold()
    : TRegistryPower({"TSuperPhychicHold", "superpsychichold", "Phychic Hold", 58, 2, true, true, false, 0, true}) {}
void TSuperPhychicHold::DefineRequirments() { Prerequisite = SuperTelekinesis; }

TSuperStasisField::TSuperStasisField()
    : TRegistryPower({"TSuperStasisField", "superstasisfield", "Stasis Field", 36, 10, true, true, false, 0, true}) {}
