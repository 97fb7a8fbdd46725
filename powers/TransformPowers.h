// The transformation powers: Flaming Body (two variants) and Shape Shift I and II.
//
// The flame bodies set their user alight with a flame effect in the power's flame look, chosen by
// the first user's gender and kept for every later user. The shape shifts swap the user's look for
// a creature look (by gender), keeping the own look in the user to give back at the switch-off;
// their stat modifier adds hit points and damage and takes dodge away.
#pragma once

#include <memory>
#include <vector>

#include "mapengine/resources/Resource.h"
#include "powers/RegistryPower.h"

class TFlameBodyEffect;

// What the two flame bodies share.
class TFlameBodyPower : public TRegistryPower {
 public:
  // Only while the name is on: the entry deleted, the hold released, the flame the power made
  // last taken off the user when the user holds it.
  void DeActivate(TCharacter* User) override;

 protected:
  using TRegistryPower::TRegistryPower;
  // The flame look LookName ("engine\fx\" + it), half blended, loaded at the first switch-on and
  // kept; raises when it cannot be read.
  void LoadFlameLook(const std::string& LookName);
  // The name added, a new flame in the look added to the user, the hold taken.
  void SetAlight(TCharacter* User, TFlameBodyEffect* Flame);

 private:
  TFlameBodyEffect* FlameEffect = nullptr;  // the one made last; owned by its user's effects
};

class TSuperFlamingBody : public TFlameBodyPower {
 public:
  TSuperFlamingBody();
  void DefineRequirments() override;
  void Activate(TCharacter* User, bool ShowEffect) override;
};

class TSuperFlamingBodyWyld : public TFlameBodyPower {
 public:
  TSuperFlamingBodyWyld();
  void Activate(TCharacter* User, bool ShowEffect) override;
};

// What the two shape shifts share.
class TShapeShiftPower : public TRegistryPower {
 public:
  // The user takes the creature look after the other looks and movement powers are off.
  void Activate(TCharacter* User, bool ShowEffect) override;
  // Only while the name is on: the user's own look comes back.
  void DeActivate(TCharacter* User) override;
  // The creature look is dropped; the next switch-on loads it again.
  void FreeCreatureLook() { CreatureLook.reset(); }
  bool HasCreatureLook() const { return CreatureLook != nullptr; }

 protected:
  struct TShift {
    const char* MaleLook;
    const char* FemaleLook;
    bool SpellsOff;            // the player's bar spells go off first
    std::vector<TPowers*> (*Others)();  // switched off first for the player, in this order
  };
  TShapeShiftPower(const TPowerEntry& AEntry, const TShift& AShift);

 private:
  TShift Shift;
  std::unique_ptr<TResource> CreatureLook;
};

class TSuperShapeShift1 : public TShapeShiftPower {
 public:
  TSuperShapeShift1();
  void DefineRequirments() override;
};

class TSuperShapeShift2 : public TShapeShiftPower {
 public:
  TSuperShapeShift2();
};

// Drops the creature looks of both shape shifts, so that the next character (of either gender)
// gets its own.
void FreeShapeShiftResources();

extern TSuperFlamingBody* SuperFlamingBody;
extern TSuperFlamingBodyWyld* SuperFlamingBodyWyld;
extern TSuperShapeShift1* SuperShapeShift1;
extern TSuperShapeShift2* SuperShapeShift2;
