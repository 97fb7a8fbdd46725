/*
 * Keeps a character wandering around the spot where Init found it. Execute runs the base step
 * first, which counts the frame, because Meander's timer compares against that counter.
 */
#include "powers/ai/ConfusionAI.h"

#include "base/ErrorGuard.h"
#include "base/Random.h"
#include "objects/Character.h"

void TConfusionAI::Init() {
  TBaseAI::Init();
  HomeX = Character ? Character->X : 0;
  HomeY = Character ? Character->Y : 0;
  NextMove = 0;
}

void TConfusionAI::Execute() {
  TBaseAI::Execute();
  Meander();
}

namespace {
// One axis of the wander point: below or above home by 50 to 249.
int32_t WanderCoordinate(int32_t Home) {
  if (Random(2) == 1) return Home - 50 - Random(200);
  return Home + 50 + Random(200);
}
}  // namespace

void TConfusionAI::Meander() {
  Guard("Error TConfusionAI.Meander: ", [&] {
    if (!Character) return;
    if (NextMove == 0) NextMove = int32_t(FrameCounter) + Random(100);
    // The comparison is strict: a draw of 0 moves on the next frame, 99 after a hundred.
    if (int64_t(FrameCounter) <= NextMove) return;
    NextMove = 0;
    const int32_t X = WanderCoordinate(HomeX);
    const int32_t Y = WanderCoordinate(HomeY);
    Character->WalkTo(X, Y, 16);
  });
}
