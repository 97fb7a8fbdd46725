// The hold powers: Immobilize, Entanglement I and II, Psychic Hold and Stasis Field.
// Until their own behaviour is built they switch on and off as every registry power does.
#pragma once

#include "powers/RegistryPower.h"

class TSuperImmobilize : public TRegistryPower {
 public:
  TSuperImmobilize();
};

class TSuperEntanglement : public TRegistryPower {
 public:
  TSuperEntanglement();
};

class TSuperEntanglement2 : public TRegistryPower {
 public:
  TSuperEntanglement2();
};

class TSuperPhychicHold : public TRegistryPower {
 public:
  TSuperPhychicHold();
  void DefineRequirments() override;
};

class TSuperStasisField : public TRegistryPower {
 public:
  TSuperStasisField();
};

extern TSuperImmobilize* SuperImmobilize;
extern TSuperEntanglement* SuperEntanglement;
extern TSuperEntanglement2* SuperEntanglement2;
extern TSuperPhychicHold* SuperPhychicHold;
extern TSuperStasisField* SuperStasisField;
