#include "powers/AttackPowers.h"

#include "powers/PowerClasses.h"

TSuperTelekinesis* SuperTelekinesis = nullptr;
TSuperForceHand* SuperForceHand = nullptr;
TSuperWhirlWind* SuperWhirlWind = nullptr;
TSuperElectricShock* SuperElectricShock = nullptr;
TSuperWindBlast* SuperWindBlast = nullptr;
TSuperKnockOutGas* SuperKnockOutGas = nullptr;
TSuperPsychicBlast* SuperPsychicBlast = nullptr;
TSuperEnergyDrain* SuperEnergyDrain = nullptr;
TSuperRepulse* SuperRepulse = nullptr;

TSuperTelekinesis::TSuperTelekinesis()
    : TRegistryPower({"TSuperTelekinesis", "supertelekinesis", "Telekinesis", 80, 1, false, true, false, 0, false}) {}

TSuperForceHand::TSuperForceHand()
    : TRegistryPower({"TSuperForceHand", "superforcehand", "Force Hand", 68, 3, true, true, false, 0, true}) {}
void TSuperForceHand::DefineRequirments() { Prerequisite = SuperTelekinesis; }

TSuperWhirlWind::TSuperWhirlWind()
    : TRegistryPower({"TSuperWhirlWind", "superwhirlwind", "Whirl Wind", 30, 1, true, true, false, 0, true}) {}

TSuperElectricShock::TSuperElectricShock()
    : TRegistryPower({"TSuperElectricShock", "superelectricshock", "Electric Shock", 64, 1, true, true, false, 0, true}) {}

TSuperWindBlast::TSuperWindBlast()
    : TRegistryPower({"TSuperWindBlast", "superwindblast", "Wind Blast", 32, 4, true, true, false, 0, true}) {}

TSuperKnockOutGas::TSuperKnockOutGas()
    : TRegistryPower({"TSuperKnockOutGas", "superknockoutgas", "Knockout Gas", 66, 3, true, true, false, 0, true}) {}

TSuperPsychicBlast::TSuperPsychicBlast()
    : TRegistryPower({"TSuperPsychicBlast", "superpsychicblast", "Psychic Blast", 56, 3, true, true, false, 0, true}) {}

TSuperEnergyDrain::TSuperEnergyDrain()
    : TRegistryPower({"TSuperEnergyDrain", "superenergydrain", "Energy Drain", 74, 4, true, false, false, 0, true}) {}

TSuperRepulse::TSuperRepulse()
    : TRegistryPower({"TSuperRepulse", "superrepulse", "Repulse", 46, 2, true, true, false, 0, true}) {}
void TSuperRepulse::DefineRequirments() { Prerequisite = SuperTelekinesis; }
