// What every power of the registry shares: its entry in the registry table (script name, display
// name, icon, minimum level, spell group, whether a map change keeps it on) and the standard way a
// power is switched on, stepped and switched off. A power class overrides the virtual operations
// of TPowers where its own behaviour differs; until then it switches on and off as below.
#pragma once

#include <cstdint>
#include <string>

#include "objects/character/Plugins.h"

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

 protected:
  // "Error " + class + "." + Operation + ": ", the power classes' log text.
  std::string ErrorText(const char* Operation) const;

 private:
  TPowerEntry FEntry;
};
