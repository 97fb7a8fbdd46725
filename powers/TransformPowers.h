// The transformation powers: Flaming Body (two variants) and Shape Shift I and II.
// Until their own behaviour is built they switch on and off as every registry power does.
#pragma once

#include "powers/RegistryPower.h"

class TSuperFlamingBody : public TRegistryPower {
 public:
  TSuperFlamingBody();
  void DefineRequirments() override;
};

class TSuperFlamingBodyWyld : public TRegistryPower {
 public:
  TSuperFlamingBodyWyld();
};

class TSuperShapeShift1 : public TRegistryPower {
 public:
  TSuperShapeShift1();
  void DefineRequirments() override;
};

class TSuperShapeShift2 : public TRegistryPower {
 public:
  TSuperShapeShift2();
};

extern TSuperFlamingBody* SuperFlamingBody;
extern TSuperFlamingBodyWyld* SuperFlamingBodyWyld;
extern TSuperShapeShift1* SuperShapeShift1;
extern TSuperShapeShift2* SuperShapeShift2;
