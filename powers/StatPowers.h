// The stat powers: Super Speed, Super Strength I and II, Knock Back and Frenzy.
// Until their own behaviour is built they switch on and off as every registry power does.
#pragma once

#include "powers/RegistryPower.h"

class TSuperSpeed : public TRegistryPower {
 public:
  TSuperSpeed();
};

class TSuperStrength : public TRegistryPower {
 public:
  TSuperStrength();
};

class TSuperStrength2 : public TRegistryPower {
 public:
  TSuperStrength2();
  void DefineRequirments() override;
};

class TSuperKnockBack : public TRegistryPower {
 public:
  TSuperKnockBack();
  void DefineRequirments() override;
};

class TSuperFrenzy : public TRegistryPower {
 public:
  TSuperFrenzy();
};

extern TSuperSpeed* SuperSpeed;
extern TSuperStrength* SuperStrength;
extern TSuperStrength2* SuperStrength2;
extern TSuperKnockBack* SuperKnockBack;
extern TSuperFrenzy* SuperFrenzy;
