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

#include "mapengine/resources/Resource.h"
#include "powers/RegistryPower.h"

// How a targeted power's right click tests, and what switching it on and off makes of the user.
struct TStrikeRules {
  bool FriendOrFoe = false;     // any upright character will do, not only an enemy
  bool SteadyTarget = true;     // the target must be neither falling nor getting up
  bool MovableTarget = false;   // the target must be neither unmoveable nor being knocked back
  bool UserNotThrowing = true;  // the user must not be aiming a lifted object
  bool StopFirst = false;       // the user stops and stands before the sight test
  bool CostBeforeSight = false; // the cost is paid even when the target is out of sight
  int32_t Cost = 10;
  bool EveryUserPays = false;   // not only the player pays (and is refused when it cannot)
  enum TArming : uint8_t { KeepsAttackPower, SetsAttackPower, SetsAttackPowerClearsSpell };
  TArming Arming = KeepsAttackPower;
  enum TDisarming : uint8_t { ClearsSpell, ClearsAttackPower, ResetsPointerClearsSpell };
  TDisarming Disarming = ClearsSpell;
  const char* ActivateText = nullptr;    // the switch-on log text; null: the class's own
  const char* RightClickText = nullptr;  // the right click's log text; null: the class's own
};

class TTargetedPower;

// A targeted power as its table row: its entry and rules, its looks and sounds, how its user shows
// the cast and what the blow does to the target.
struct TStrikeKind {
  // The user's looks and sounds before the blow.
  enum TShow : uint8_t {
    CastAndActivationLook,  // faces the target playing "Cast", the activation look's "Cast" with Sound, CastSound
    CastAndCastLook,        // faces the target playing "Cast", the cast look on the user, CastSound
    CastLookTowardsTarget,  // CastSound, faces the target playing "Cast", the cast look in the target's facing
    CastLookAndSound,       // faces the target playing "Cast", the cast look on the user, Sound
    ActivationLookOnly,     // the activation look's "Cast" with Sound, where the user stands
  };
  TPowerEntry Entry;
  TStrikeRules Rules;
  const char* ActivationLook;  // under "engine\fx\"; null: the shared generic look
  const char* Sound;
  const char* CastSound = nullptr;
  const char* CastLook = nullptr;     // the power's own looks, full paths; null: none
  const char* ReceiveLook = nullptr;
  TShow Show = CastAndActivationLook;
  void (*Strike)(TTargetedPower& Power, TCharacter* User, TCharacter* Target) = nullptr;
  TPowers* (*Prerequisite)() = nullptr;  // the power that must be selected first, once all exist
};

class TTargetedPower : public TRegistryPower {
 public:
  explicit TTargetedPower(const TStrikeKind& AKind);
  ~TTargetedPower() override;
  void DefineRequirments() override;
  // Nothing without a user; the player's bar spells off; the activation look when asked; the
  // name added; the current attack power (and spell) as the power's arming says.
  void Activate(TCharacter* User, bool ShowEffect) override;
  // While the name is on: the entry deleted, then the current spell (or attack power) cleared.
  void DeActivate(TCharacter* User) override;
  void RightClick(TCharacter* User, TAniFigure* Target, int32_t X, int32_t Y) override;
  bool DoFrame(TCharacter*) override { return true; }

  TResource* CastLook() const { return FCastLook.get(); }
  TResource* ReceiveLook() const { return FReceiveLook.get(); }
  // A plain effect of Look on On for the look's frames, playing "Default" + FacingText.
  using TRegistryPower::AddLookEffect;
  // Random(20) + 10 points of damage from the user, knock 2.
  static void Hurt(TCharacter* User, TCharacter* Target);

 private:
  const TStrikeKind& Kind;
  std::unique_ptr<TResource> FCastLook, FReceiveLook;
  bool PayFor(TCharacter* User);
  void ShowCast(TCharacter* User, TCharacter* Target);
  void PlayCastSound(const TCharacter& User) const;
};

// The table rows of the attack powers but Telekinesis.
extern const TStrikeKind ForceHandKind, WhirlWindKind, ElectricShockKind, WindBlastKind, KnockOutGasKind,
    PsychicBlastKind, EnergyDrainKind, RepulseKind;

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

extern TSuperTelekinesis* SuperTelekinesis;
extern TTargetedPower* SuperForceHand;
extern TTargetedPower* SuperWhirlWind;
extern TTargetedPower* SuperElectricShock;
extern TTargetedPower* SuperWindBlast;
extern TTargetedPower* SuperKnockOutGas;
extern TTargetedPower* SuperPsychicBlast;
extern TTargetedPower* SuperEnergyDrain;
extern TTargetedPower* SuperRepulse;
