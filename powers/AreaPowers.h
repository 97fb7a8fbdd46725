// The area and time powers: Earth Quake, Stop Time, Slow Time and Sonic Boom.
// Until their own behaviour is built they switch on and off as every registry power does.
#pragma once

#include "powers/RegistryPower.h"

class TSuperEarthQuake : public TRegistryPower {
 public:
  TSuperEarthQuake();
  void DefineRequirments() override;
};

class TSuperTimeStop : public TRegistryPower {
 public:
  TSuperTimeStop();
  void DefineRequirments() override;
};

class TSuperTimeSlow : public TRegistryPower {
 public:
  TSuperTimeSlow();
};

class TSuperSonicBoom : public TRegistryPower {
 public:
  TSuperSonicBoom();
};

extern TSuperEarthQuake* SuperEarthQuake;
extern TSuperTimeStop* SuperTimeStop;
extern TSuperTimeSlow* SuperTimeSlow;
extern TSuperSonicBoom* SuperSonicBoom;
