// Game control's answers to the characters' questions (see objects/character/FrameSeams.h).
#pragma once

#include <string>

#include "objects/character/FrameSeams.h"

ICharacterWorld* GameCharacters();

// The AI classes of the layer above (the powers' AI), asked first for a character's AI by class
// name. Null, or null answered: a companion gets game control's follower, anyone else no AI.
class IAIClasses {
 public:
  virtual ~IAIClasses() = default;
  virtual TAI* AssignHumanoidAI(const std::string& ClassName) = 0;
};
extern IAIClasses* AIClasses;
