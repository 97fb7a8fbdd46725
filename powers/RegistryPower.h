// What every power of the registry shares: its entry in the registry table (script name, display
// name, icon, minimum level, spell group, whether a map change keeps it on) and the standard way a
// power is switched on, stepped and switched off. A power class overrides the virtual operations
// of TPowers where its own behaviour differs; until then it switches on and off as below.
#pragma once

#include <cstdint>
#include <vector>
#include <memory>
#include <string>

#include "objects/Character.h"

struct TPowerEntry {
  const char* ClassName;    // the class as the log lines name it ("TSuperSpeed")
  const char* Name;         // script name: registry key, active-power entry, description key, title
  const char* DisplayName;  // the bar's tool tip and the screens
  int32_t Icon;             // cell of the icon sheet (even; the next cell is the lit icon)
  int32_t MinLevel;         // lowest level at which the power is offered
  bool IsSpell;             // of the spell group
  bool SaveActive;          // a map change keeps it on
  // ---- the shared switching ----
  bool Hold;                 // takes a continuous-drain hold while on (no power-point regeneration)
  int32_t DrainPeriod;       // the standard drain's period: 256, the fast 128, or 0 for none
  bool SwitchesSpellsOff;    // switching it on for the player first switches the bar's spells off
};

class TRegistryPower : public TPowers {
 public:
  explicit TRegistryPower(const TPowerEntry& AEntry);

  // The shared steps: nothing without a user; the activation effect when asked for; the bar's
  // spells off (the player only, when the entry says so); the name added to the user's active
  // powers; the stats recalculated when the power changes them; the hold.
  void Activate(TCharacter* User, bool ShowEffect) override;
  // Only while the name is active: its first occurrence removed, the hold released, the stats
  // recalculated.
  void DeActivate(TCharacter* User) override;
  // The standard drain of the entry's period (the player only).
  bool DoFrame(TCharacter* User) override;
  int32_t GetIconIndex() override;
  std::string GetName() override;
  std::string GetDisplayName() override;
  // The power's line of "interface\powers.dat", section "powers", key GetName.
  std::string GetDescription() override;

  const TPowerEntry& Entry() const { return FEntry; }
  bool ChangesStats() const;

  // Power switched off for User as the bar does it: DeActivate, and no longer marked on.
  static void SwitchOff(TPowers* Power, TCharacter* User);
  // When User is the player: each of Powers switched off in this order where it is on.
  static void SwitchOffForPlayer(TCharacter* User, const std::vector<TPowers*>& Powers);
  // The run speed of User's look (shared by every character wearing it).
  static void SetRunSpeed(TCharacter* User, int32_t Speed);
  // User is there and may take a power on: alive, not down, not frozen, not aiming a throw.
  static bool CanBeCloaked(const TCharacter* User);
  // Drawn at Amount per cent over the background (blend mode alpha), or plainly again.
  static void SetTranslucent(TCharacter* User, int32_t Amount);
  static void SetOpaque(TCharacter* User);
  // A one-shot look of Resource on Target for the resource's frames, playing "Default" + facing.
  static TEffect* PlainEffect(TResource* Resource, TSpriteObject* Target);

 protected:
  // "Error " + class + "." + Operation + ": ", the power classes' log text.
  std::string ErrorText(const char* Operation) const;
  // The log texts of the shared Activate, DeActivate and DoFrame where a power's own differ from
  // ErrorText's form (an empty text keeps the form).
  void SetErrorTexts(const std::string& Activate, const std::string& DeActivate, const std::string& DoFrame);
  std::string ActivateText, DeActivateText, DoFrameText;

  // The first occurrence of Name removed from User's active powers; false (nothing done) when User
  // is null or does not have it on.
  static bool TakeOff(TCharacter* User, const std::string& Name);

  // ---- helpers of the powers that act on a clicked character ----
  // Neither dead nor down.
  static bool Upright(const TCharacter& C);
  // Upright and not frozen (and, when asked, not aiming a lifted object): able to use a power.
  static bool CanUse(const TCharacter& User, bool NotThrowing);
  // Target as a character User counts as an enemy, upright (and, when asked, neither falling nor
  // getting up); null otherwise.
  static TCharacter* EnemyTarget(TCharacter* User, TAniFigure* Target, bool Steady);
  // Target as an upright character, friend or foe, when there is a user; null otherwise.
  static TCharacter* UprightTarget(TCharacter* User, TAniFigure* Target);
  // The view sees a line between the two (false without a view).
  static bool InSight(const TCharacter& User, const TCharacter& Target);
  // CastSound := Name, preloaded as a power sound.
  void SetCastSound(const std::string& Name);
  // A look of the power's own ("engine\fx\..."), read whole, drawn additively without shadow; null
  // when it cannot be read.
  static std::unique_ptr<TResource> OpenPowerLook(const std::string& FileName);
  // A plain effect of Look on On for the look's frames, playing "Default" + FacingText; nothing
  // without a look.
  static void AddLookEffect(TCharacter* On, TResource* Look, const std::string& FacingText, int32_t Kind = 0);

 private:
  TPowerEntry FEntry;
};

// Effects of class E that Character carries.
template <class E>
int CountEffects(const TCharacter& Character) {
  int N = 0;
  for (const auto& Effect : Character.Effects) N += dynamic_cast<const E*>(Effect.get()) != nullptr;
  return N;
}
