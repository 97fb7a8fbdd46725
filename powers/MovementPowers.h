// The movement powers: Teleport (and the variant scripts use), Ice Slide and Wind Slide.
// Until their own behaviour is built they switch on and off as every registry power does.
#pragma once

#include "powers/RegistryPower.h"

class TSuperTeleport : public TRegistryPower {
 public:
  TSuperTeleport();

 protected:
  explicit TSuperTeleport(const TPowerEntry& AEntry) : TRegistryPower(AEntry) {}
};

class TSuperTeleport2 : public TSuperTeleport {
 public:
  TSuperTeleport2();
};

class TSuperIceSlide : public TRegistryPower {
 public:
  TSuperIceSlide();
};

class TSuperWindSlide : public TRegistryPower {
 public:
  TSuperWindSlide();
};

extern TSuperTeleport* SuperTeleport;
extern TSuperTeleport2* SuperTeleport2;
extern TSuperIceSlide* SuperIceSlide;
extern TSuperWindSlide* SuperWindSlide;
