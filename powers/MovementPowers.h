// The movement powers. Teleport is armed from the power bar (the user stands frozen and
// translucent, the pointer shows its waiting cell) and carries the player to the next left click on
// open ground in its line of sight; Teleport II, for scripts and other characters, makes its user
// vanish in the teleport flash. Ice Slide and Wind Slide raise the run speed of the user's look and
// make it slide instead of run, each with its own overlay.
#pragma once

#include <memory>

#include "powers/RegistryPower.h"

class TSuperTeleport : public TRegistryPower {
 public:
  TSuperTeleport();
  ~TSuperTeleport() override;
  void Activate(TCharacter* User, bool ShowEffect) override;
  void DeActivate(TCharacter* User) override;
  // A left click on the map: a jump to the point under the pointer when it was on no object, the
  // user can see it and (the player) 10 points are left; one jump per arming.
  void LeftClick(TCharacter* User, TAniFigure* Target, int32_t A, int32_t B) override;
  TResource* ArrivalEffect() const { return FArrival.get(); }

 protected:
  explicit TSuperTeleport(const TPowerEntry& AEntry);
  // The arrival flash on User; when Disables, the user is disabled as it ends.
  void Flash(TCharacter* User, bool Disables);

 private:
  std::unique_ptr<TResource> FArrival;
};

class TSuperTeleport2 : public TSuperTeleport {
 public:
  TSuperTeleport2();
  // The user casts and vanishes in the flash; the name is never added.
  void Activate(TCharacter* User, bool ShowEffect) override;
};

class TSuperIceSlide : public TRegistryPower {
 public:
  TSuperIceSlide();
  void Activate(TCharacter* User, bool ShowEffect) override;
  void DeActivate(TCharacter* User) override;
};

class TSuperWindSlide : public TRegistryPower {
 public:
  TSuperWindSlide();
  void Activate(TCharacter* User, bool ShowEffect) override;
  void DeActivate(TCharacter* User) override;
  // One point from the player on every 256th of its frames while points are left.
  bool DoFrame(TCharacter* User) override;
};

extern TSuperTeleport* SuperTeleport;
extern TSuperTeleport2* SuperTeleport2;
extern TSuperIceSlide* SuperIceSlide;
extern TSuperWindSlide* SuperWindSlide;
