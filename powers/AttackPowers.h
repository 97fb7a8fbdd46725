// The targeted attack powers: Telekinesis, Force Hand, Whirl Wind, Electric Shock, Wind Blast,
// Knockout Gas, Psychic Blast, Energy Drain and Repulse.
//
// All but Telekinesis act on an enemy the user right-clicks while the power is on (the power bar
// for the player; CastAttackPower and the AI's combat for anyone holding it as the current attack
// power). A right click runs the same steps for each, every step ending the click silently when
// its test fails: the target, the user, the line of sight and the cost (in an order of the power's
// own), then the user's cast looks and sound, then the power's own blow on the target.
// Telekinesis works on doors, containers, people and other objects with both buttons.
#pragma once

#include <memory>

#include "mapengine/Resource.h"
#include "powers/RegistryPower.h"

// How a targeted power's right click tests, and what switching it on makes of the user.
struct TStrikeRules {
  bool FriendOrFoe = false;     // any upright character will do, not only an enemy
  bool SteadyTarget = true;     // the target must be neither falling nor getting up
  bool UserNotThrowing = true;  // the user must not be aiming a lifted object
  bool StopFirst = false;       // the user stops and stands before the sight test
  bool CostBeforeSight = false; // the cost is paid even when the target is out of sight
  int32_t Cost = 10;
  bool EveryUserPays = false;   // not only the player pays (and is refused when it cannot)
  enum TArming : uint8_t { KeepsAttackPower, SetsAttackPower, SetsAttackPowerClearsSpell };
  TArming Arming = KeepsAttackPower;
  const char* ActivateText = nullptr;    // the switch-on log text; null: the class's own
  const char* RightClickText = nullptr;  // the right click's log text; null: the class's own
};

class TTargetedPower : public TRegistryPower {
 public:
  TTargetedPower(const TPowerEntry& AEntry, const TStrikeRules& ARules);
  ~TTargetedPower() override;
  // Nothing without a user; the player's bar spells off; the activation look when asked; the
  // name added; the current attack power (and spell) as the power's arming says.
  void Activate(TCharacter* User, bool ShowEffect) override;
  // While the name is on: the entry deleted, then the current spell cleared.
  void DeActivate(TCharacter* User) override;
  void RightClick(TCharacter* User, TAniFigure* Target, int32_t X, int32_t Y) override;
  bool DoFrame(TCharacter*) override { return true; }

 protected:
  std::unique_ptr<TResource> CastLook, ReceiveLook;  // the power's own looks, when it has them
  // The target passes the power's further tests (Repulse: it can be moved).
  virtual bool MayStrike(TCharacter*) { return true; }
  // The user's looks and sounds before the blow: by default it faces the target and plays
  // "Cast", shows the activation look's "Cast" with Sound, and plays CastSound.
  virtual void ShowCast(TCharacter* User, TCharacter* Target);
  // The blow on the target.
  virtual void Strike(TCharacter* User, TCharacter* Target) = 0;
  // The cast look on the user, playing "Default" + the user's facing.
  void ShowCastLook(TCharacter* User);
  void PlayCastSound(const TCharacter& User) const;
  // Random(20) + 10 points of damage from the user, knock 2.
  static void Hurt(TCharacter* User, TCharacter* Target);

 private:
  TStrikeRules Rules;
  bool PayFor(TCharacter* User);
};

class TSuperTelekinesis : public TRegistryPower {
 public:
  TSuperTelekinesis();
  // The user stands frozen with a halo while it is on; the pointer shows cell 2.
  void Activate(TCharacter* User, bool ShowEffect) override;
  void DeActivate(TCharacter* User) override;
  // A door or a container opens or closes, a character is shoved 150 pixels back, anything else
  // is activated (5 points for the player).
  void LeftClick(TCharacter* User, TAniFigure* Target, int32_t X, int32_t Y) override;
  // A character turns one facing clockwise (2 points for the player).
  void RightClick(TCharacter* User, TAniFigure* Target, int32_t X, int32_t Y) override;

 private:
  // User and Target are set, the user is upright, and a character target is upright.
  static bool CanMove(TCharacter* User, TAniFigure* Target);
};

class TSuperForceHand : public TTargetedPower {
 public:
  TSuperForceHand();
  void DefineRequirments() override;
  void DeActivate(TCharacter* User) override;  // clears the current attack power instead

 protected:
  void ShowCast(TCharacter* User, TCharacter* Target) override;
  void Strike(TCharacter* User, TCharacter* Target) override;
};

class TSuperWhirlWind : public TTargetedPower {
 public:
  TSuperWhirlWind();

 protected:
  void ShowCast(TCharacter* User, TCharacter* Target) override;
  void Strike(TCharacter* User, TCharacter* Target) override;
};

class TSuperElectricShock : public TTargetedPower {
 public:
  TSuperElectricShock();

 protected:
  void ShowCast(TCharacter* User, TCharacter* Target) override;
  void Strike(TCharacter* User, TCharacter* Target) override;
};

class TSuperWindBlast : public TTargetedPower {
 public:
  TSuperWindBlast();

 protected:
  void Strike(TCharacter* User, TCharacter* Target) override;
};

class TSuperKnockOutGas : public TTargetedPower {
 public:
  TSuperKnockOutGas();

 protected:
  void Strike(TCharacter* User, TCharacter* Target) override;
};

class TSuperPsychicBlast : public TTargetedPower {
 public:
  TSuperPsychicBlast();

 protected:
  void Strike(TCharacter* User, TCharacter* Target) override;
};

class TSuperEnergyDrain : public TTargetedPower {
 public:
  TSuperEnergyDrain();
  void DeActivate(TCharacter* User) override;  // the pointer's cell back to 0 first

 protected:
  void ShowCast(TCharacter* User, TCharacter* Target) override;
  void Strike(TCharacter* User, TCharacter* Target) override;
};

class TSuperRepulse : public TTargetedPower {
 public:
  TSuperRepulse();
  void DefineRequirments() override;

 protected:
  bool MayStrike(TCharacter* Target) override;
  void Strike(TCharacter* User, TCharacter* Target) override;
};

extern TSuperTelekinesis* SuperTelekinesis;
extern TSuperForceHand* SuperForceHand;
extern TSuperWhirlWind* SuperWhirlWind;
extern TSuperElectricShock* SuperElectricShock;
extern TSuperWindBlast* SuperWindBlast;
extern TSuperKnockOutGas* SuperKnockOutGas;
extern TSuperPsychicBlast* SuperPsychicBlast;
extern TSuperEnergyDrain* SuperEnergyDrain;
extern TSuperRepulse* SuperRepulse;
