// Ranged weapons: a launcher's attack sends a plain projectile from the sprite pool; a gun's
// fires a bullet, scattered about the line of fire.
#pragma once

#include <cstdint>

#include "objects/character/Item.h"

class TLauncher : public TWeapon {
 public:
  using TWeapon::TWeapon;
  // A projectile without art at the attacker: it has no image and no speed, so it stays where it
  // was made until the pool hands its slot out again.
  void DoDamage(TCharacter* Attacker, TCharacter* Target) override;
};

class TGun : public TLauncher {
 public:
  using TLauncher::TLauncher;
  int32_t Damage = 0;  // of each bullet; set by its user

  void DoDamage(TCharacter* Attacker, TCharacter* Target) override;
  void GetDamage() override {}
};
