// The shield powers: Fire Shield, Ice Shield, Force Field, Shock Field and Bullet Shield.
// Until their own behaviour is built they switch on and off as every registry power does.
#pragma once

#include "powers/RegistryPower.h"

class TSuperFireShield : public TRegistryPower {
 public:
  TSuperFireShield();
};

class TSuperIceShield : public TRegistryPower {
 public:
  TSuperIceShield();
};

class TSuperForceField : public TRegistryPower {
 public:
  TSuperForceField();
};

class TSuperShockField : public TRegistryPower {
 public:
  TSuperShockField();
};

class TSuperBulletShield : public TRegistryPower {
 public:
  TSuperBulletShield();
};

extern TSuperFireShield* SuperFireShield;
extern TSuperIceShield* SuperIceShield;
extern TSuperForceField* SuperForceField;
extern TSuperShockField* SuperShockField;
extern TSuperBulletShield* SuperBulletShield;
