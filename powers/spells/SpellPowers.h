// The spell powers: Fireball, Freeze, Flame Thrower, Sonic Stun and Electric Bolt. Each does
// nothing by itself but choose the spell its user casts: while it is on, the user's current spell
// is its spell. They are of the spell group, so the player has at most one of them on.
#pragma once

#include "powers/RegistryPower.h"

class TSpell;

// What the five share: switched on, the spell becomes the user's current spell (the player's bar
// switches the other spells off first); switched off while on, the user has no spell any more.
class TSpellPower : public TRegistryPower {
 public:
  // The spell, read when the power goes on (the spells are loaded after the powers are made).
  using TSpellGetter = TSpell* (*)();
  TSpellPower(const TPowerEntry& AEntry, TSpellGetter ASpell);
  void Activate(TCharacter* User, bool ShowEffect) override;
  void DeActivate(TCharacter* User) override;

 private:
  TSpellGetter Spell;
};

class TSuperFireBall : public TSpellPower {
 public:
  TSuperFireBall();
};

class TSuperFreezeRay : public TSpellPower {
 public:
  TSuperFreezeRay();
};

class TSuperFlameThrower : public TSpellPower {
 public:
  TSuperFlameThrower();
  void RightClick(TCharacter*, TAniFigure*, int32_t, int32_t) override {}
};

class TSuperSonicStun : public TSpellPower {
 public:
  TSuperSonicStun();
};

class TSuperElectricBolt : public TSpellPower {
 public:
  TSuperElectricBolt();
};

extern TSuperFireBall* SuperFireBall;
extern TSuperFreezeRay* SuperFreezeRay;
extern TSuperFlameThrower* SuperFlameThrower;
extern TSuperSonicStun* SuperSonicStun;
extern TSuperElectricBolt* SuperElectricBolt;
