// The stealth powers: Invisibility, Smoke Screen, Illusion Decoy and Shape Shift III.
// Until their own behaviour is built they switch on and off as every registry power does.
#pragma once

#include "powers/RegistryPower.h"

class TSuperInvis : public TRegistryPower {
 public:
  TSuperInvis();
};

class TSuperSmokeScreen : public TRegistryPower {
 public:
  TSuperSmokeScreen();
};

class TSuperIllusionDecoy : public TRegistryPower {
 public:
  TSuperIllusionDecoy();
};

class TSuperShapeShift3 : public TRegistryPower {
 public:
  TSuperShapeShift3();
};

extern TSuperInvis* SuperInvis;
extern TSuperSmokeScreen* SuperSmokeScreen;
extern TSuperIllusionDecoy* SuperIllusionDecoy;
extern TSuperShapeShift3* SuperShapeShift3;
