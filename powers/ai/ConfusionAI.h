// The mind of a confused character: it forgets its scripts and its target and wanders about the
// place where the confusion struck. The confusion effect (powers/effects/MindEffects.h) makes one,
// puts it in place of the character's own AI for the confusion's time and takes it out again.
#pragma once

#include <cstdint>

#include "powers/ai/BasicHumanoidAI.h"

class TEffect;

class TConfusionAI : public TBaseAI {
 public:
  int32_t NextMove = 0;       // frame of the next wander step; 0 = not armed
  int32_t HomeX = 0, HomeY = 0;  // where the character stood when the confusion struck
  // The effect that put this AI in; the effect takes it out again only while it is still this one.
  const TEffect* Installer = nullptr;

  void Init() override;     // home := the character's position
  void Execute() override;  // counts the frame, then the wander step

  // Every 1 to 100 frames: towards a point 50..249 pixels off home on each axis (per axis Random(2)
  // chooses the side, then Random(200) the distance), walking with search limit 16.
  void Meander();
};
