// The perception powers: ESP, XRay Vision, Super Awareness, Infravision and Danger Sense.
// Until their own behaviour is built they switch on and off as every registry power does.
#pragma once

#include "powers/RegistryPower.h"

class TSuperESP : public TRegistryPower {
 public:
  TSuperESP();
};

class TSuperXRayVision : public TRegistryPower {
 public:
  TSuperXRayVision();
};

class TSuperSense : public TRegistryPower {
 public:
  TSuperSense();
};

class TSuperInfravision : public TRegistryPower {
 public:
  TSuperInfravision();
};

class TSuperDangerSense : public TRegistryPower {
 public:
  TSuperDangerSense();
  void DefineRequirments() override;
};

extern TSuperESP* SuperESP;
extern TSuperXRayVision* SuperXRayVision;
extern TSuperSense* SuperSense;
extern TSuperInfravision* SuperInfravision;
extern TSuperDangerSense* SuperDangerSense;
