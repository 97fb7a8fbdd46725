// The effects that change the rules for their character, not only its look.
//
// TFrozenEffect holds a character in place: at its first frame the character stops and is frozen
// (one level of the nested freeze), and it keeps showing the frame it had until the hold ends,
// when both durations have run out, when the character dies (it plays "death" at once) or when
// its scripted AI releases it near death. Each hold gives back exactly the one freeze level it
// took, so a character held twice stays frozen until both holds have ended; a hold freed before
// its first frame (replaced at once, or freed with its owner) gives back nothing.
//
// TShieldEffect lives while its power's name is among the owner's active powers and may absorb a
// hit: at most one per flash period (the length of its own animation), counting from its making
// and from the last hit it took; the damage then becomes Damage x (Strength div 100), so 50 per
// cent absorbs the whole hit and 100 lets it through, and a flash shows on the attacker's side.
#pragma once

#include <cstdint>
#include <string>

#include "objects/character/Plugins.h"

class TCharacter;

class TFrozenEffect : public TEffect {
 public:
  TFrozenEffect() = default;
  ~TFrozenEffect() override;

  TCharacter* Owner = nullptr;  // learned at every Adjust; the owner holds the effect
  int32_t HeldFrame = 0;        // the owner's frame when the hold began
  bool FirstFrame = true;       // until the first DoFrame
  bool Release = false;         // set to end the hold at the next frame

  void Adjust(TCharacter* Character) override;
  bool DoFrame() override;

 private:
  bool HoldsFreeze = false;  // the freeze level this hold took and has not given back
  void Unfreeze();
};

class TShieldEffect : public TEffect {
 public:
  int32_t FlashCount = 0;           // frames since the last absorbed hit, or since the making
  TCharacter* Owner = nullptr;      // learned at every Adjust
  int32_t Strength = 50;            // per cent of a hit let through when the shield acts
  std::string PowerName;            // the shield lives while this is an active power of the owner
  TResource* FlashResource = nullptr;  // the flash look; not owned

  void Adjust(TCharacter* Character) override;
  bool DoFrame() override;  // plays the raising animation; done once the power is off
  int32_t Hit(TCharacter* Source, int32_t Damage) override;
  // The flash period: the own animation's frames per facing x its frame multiplier (0 without).
  int32_t FlashLength() const;
};
