// The mind powers: Mimic, Copy Power, Confusion and Mind Control.
// Until their own behaviour is built they switch on and off as every registry power does.
#pragma once

#include "powers/RegistryPower.h"

class TSuperMimic : public TRegistryPower {
 public:
  TSuperMimic();
};

class TSuperCopyPower : public TRegistryPower {
 public:
  TSuperCopyPower();
};

class TSuperConfusion : public TRegistryPower {
 public:
  TSuperConfusion();
};

class TSuperMindControl : public TRegistryPower {
 public:
  TSuperMindControl();
};

extern TSuperMimic* SuperMimic;
extern TSuperCopyPower* SuperCopyPower;
extern TSuperConfusion* SuperConfusion;
extern TSuperMindControl* SuperMindControl;
