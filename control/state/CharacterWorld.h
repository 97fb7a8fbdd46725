// Game control's answers to the characters' questions (see objects/character/FrameSeams.h).
#pragma once

#include <string>

#include "objects/character/FrameSeams.h"

ICharacterWorld* GameCharacters();

// The AI classes of the layer above (the powers' AI), asked first for a character's AI by class
// name. Null, or null answered: the character has no AI.
class IAIClasses {
 public:
  virtual ~IAIClasses() = default;
  virtual TAI* AssignHumanoidAI(const std::string& ClassName) = 0;
};
extern IAIClasses* AIClasses;

// What the characters ask of the effects of the powers layer, which sets the pointer when it loads
// its effects and clears it when it frees them; null: the characters do without.
class ICharacterEffects {
 public:
  virtual ~ICharacterEffects() = default;
  // The stars shown on a knocked-down character, by the comic hit words' switch; null: none.
  virtual TResource* KnockoutEffect() = 0;
  // The shaking echo a stun leaves on its victim (owned by the caller); null: none.
  virtual TEffect* NewBoomEffect() = 0;
  // A hold that freezes its character (owned by the caller; the caller sets its durations, tint
  // and look); null: none.
  virtual TEffect* NewFrozenEffect() = 0;
};
extern ICharacterEffects* CharacterEffects;
