// Game control's answers to the characters' questions (see objects/character/FrameSeams.h).
#pragma once

#include "objects/character/FrameSeams.h"

ICharacterWorld* GameCharacters();
