// Projectiles: sprites from the pool whose launchers set their fields before they fly. The line
// of fire and the collision rules tell them apart from other figures.
#pragma once

#include "objects/character/SpriteObject.h"

class TProjectile : public TSpriteObject {
 public:
  using TSpriteObject::TSpriteObject;
};
