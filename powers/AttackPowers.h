// The targeted attack powers: Telekinesis, Force Hand, Whirl Wind, Electric Shock, Wind Blast,
// Knockout Gas, Psychic Blast, Energy Drain and Repulse.
// Until their own behaviour is built they switch on and off as every registry power does.
#pragma once

#include "powers/RegistryPower.h"

class TSuperTelekinesis : public TRegistryPower {
 public:
  TSuperTelekinesis();
};

class TSuperForceHand : public TRegistryPower {
 public:
  TSuperForceHand();
  void DefineRequirments() override;
};

class TSuperWhirlWind : public TRegistryPower {
 public:
  TSuperWhirlWind();
};

class TSuperElectricShock : public TRegistryPower {
 public:
  TSuperElectricShock();
};

class TSuperWindBlast : public TRegistryPower {
 public:
  TSuperWindBlast();
};

class TSuperKnockOutGas : public TRegistryPower {
 public:
  TSuperKnockOutGas();
};

class TSuperPsychicBlast : public TRegistryPower {
 public:
  TSuperPsychicBlast();
};

class TSuperEnergyDrain : public TRegistryPower {
 public:
  TSuperEnergyDrain();
};

class TSuperRepulse : public TRegistryPower {
 public:
  TSuperRepulse();
  void DefineRequirments() override;
};

extern TSuperTelekinesis* SuperTelekinesis;
extern TSuperForceHand* SuperForceHand;
extern TSuperWhirlWind* SuperWhirlWind;
extern TSuperElectricShock* SuperElectricShock;
extern TSuperWindBlast* SuperWindBlast;
extern TSuperKnockOutGas* SuperKnockOutGas;
extern TSuperPsychicBlast* SuperPsychicBlast;
extern TSuperEnergyDrain* SuperEnergyDrain;
extern TSuperRepulse* SuperRepulse;
