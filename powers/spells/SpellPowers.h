// The spell powers: Fireball, Freeze, Flame Thrower, Sonic Stun and Electric Bolt; each makes
// one of the spells the user's current spell.
// Until their own behaviour is built they switch on and off as every registry power does.
#pragma once

#include "powers/RegistryPower.h"

class TSuperFireBall : public TRegistryPower {
 public:
  TSuperFireBall();
};

class TSuperFreezeRay : public TRegistryPower {
 public:
  TSuperFreezeRay();
};

class TSuperFlameThrower : public TRegistryPower {
 public:
  TSuperFlameThrower();
};

class TSuperSonicStun : public TRegistryPower {
 public:
  TSuperSonicStun();
};

class TSuperElectricBolt : public TRegistryPower {
 public:
  TSuperElectricBolt();
};

extern TSuperFireBall* SuperFireBall;
extern TSuperFreezeRay* SuperFreezeRay;
extern TSuperFlameThrower* SuperFlameThrower;
extern TSuperSonicStun* SuperSonicStun;
extern TSuperElectricBolt* SuperElectricBolt;
