// The stat offsets that titles and powers contribute to a character's effective statistics.
#pragma once

#include <cstdint>

#include "platform/Classes.h"

// Slot numbers of a TStatModifier and what each adds to.
constexpr int32_t smHitPoints = 0, smHitPointRecovery = 1, smMinDamage = 2, smMaxDamage = 3,
                  smCarried4 = 4,  // carried only
                  smHit = 5, smDodge = 6, smPowerPointRecovery = 7, smAttackSpeed = 8, smHitRecovery = 9,
                  smAttackRecovery = 10,
                  smCarried11 = 11, smCarried12 = 12;  // carried only
constexpr int32_t StatModifierSlots = 13;
// A power carries slots 0..10 only.
constexpr int32_t PowerModifierSlots = 11;

// Titles keep theirs as the objects of a string list, which owns them.
struct TStatModifier : public TObject {
  int32_t Slot[StatModifierSlots] = {};
};
