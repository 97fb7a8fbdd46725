// The shield powers: Fire Shield, Ice Shield, Force Field, Shock Field and Bullet Shield. Switched
// on, a shield puts its shield effect on the user (a shield of the same kind already there is
// replaced), which absorbs hits while the power's name stays among the user's active powers; the
// power holds the user's power points from regenerating and charges the player the standard
// drain. The names also count in the damage rules: fire and ice shields against projectiles of the
// one kind and for those of the other, Shock Field against melee strikers, Bullet Shield against
// bullets.
#pragma once

#include <cstdint>
#include <memory>

#include "powers/RegistryPower.h"

class TCharacter;
class TResource;

struct TShieldStyle {
  const char* ActivationFile;  // below "engine\fx\"
  const char* FlashFile;       // the hit's flash
  int32_t FlashBlend;          // its blend amount; 0: as loaded
  const char* Sound;
  int32_t Strength;            // per cent of an absorbed hit let through
  int32_t Kind;
  enum TGuard : uint8_t { AliveAndUp, AliveUpAndFree, AnyUser } Guard;
  bool NameBeforeHold;         // the name is added before the hold is taken
  const char* DeActivateText;  // the log text of DeActivate's failure
  const char* DestroyText;
};

class TShieldPower : public TRegistryPower {
 public:
  TShieldPower(const TPowerEntry& AEntry, const TShieldStyle& AStyle);
  ~TShieldPower() override;
  void Activate(TCharacter* User, bool ShowEffect) override;
  // Only while the name is active: one name and one hold go; the shield effect ends by itself.
  void DeActivate(TCharacter* User) override;

  std::unique_ptr<TResource> FlashEffect;
  const TShieldStyle& Style() const { return FStyle; }

 private:
  TShieldStyle FStyle;
  bool MayShield(const TCharacter& User) const;
};

class TSuperFireShield : public TShieldPower {
 public:
  TSuperFireShield();
};

class TSuperIceShield : public TShieldPower {
 public:
  TSuperIceShield();
};

class TSuperForceField : public TShieldPower {
 public:
  TSuperForceField();
};

class TSuperShockField : public TShieldPower {
 public:
  TSuperShockField();
};

class TSuperBulletShield : public TShieldPower {
 public:
  TSuperBulletShield();
};

extern TSuperFireShield* SuperFireShield;
extern TSuperIceShield* SuperIceShield;
extern TSuperForceField* SuperForceField;
extern TSuperShockField* SuperShockField;
extern TSuperBulletShield* SuperBulletShield;
