// Game control's answers to the characters' questions (see objects/character/FrameSeams.h).
#pragma once

#include "objects/character/FrameSeams.h"

ICharacterWorld* GameCharacters();

// What the characters ask of the effects of the powers layer, which sets the pointer when it loads
// its effects and clears it when it frees them; null: the characters do without.
class ICharacterEffects {
 public:
  virtual ~ICharacterEffects() = default;
  // The stars shown on a knocked-down character, by the comic hit words' switch; null: none.
  virtual TResource* KnockoutEffect() = 0;
  // The shaking echo a stun leaves on its victim (owned by the caller); null: none.
  virtual TEffect* NewBoomEffect() = 0;
};
extern ICharacterEffects* CharacterEffects;
