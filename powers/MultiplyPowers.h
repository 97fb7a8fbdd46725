// The multiply powers: Multiply (the player's) and the variant scripts and others use.
// Until their own behaviour is built they switch on and off as every registry power does.
#pragma once

#include "powers/RegistryPower.h"

class TSuperMultiply : public TRegistryPower {
 public:
  TSuperMultiply();

 protected:
  explicit TSuperMultiply(const TPowerEntry& AEntry) : TRegistryPower(AEntry) {}
};

class TSuperMultiply2 : public TSuperMultiply {
 public:
  TSuperMultiply2();
};

extern TSuperMultiply* SuperMultiply;
extern TSuperMultiply2* SuperMultiply2;
