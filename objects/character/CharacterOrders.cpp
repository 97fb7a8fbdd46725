// Characters: the movement orders (walk, run, approach, approach and activate), the one order kept
// while the character is busy, and its replay when the recovery ends.
#include <cmath>

#include "base/globalDeclare.h"
#include "mapengine/view/AniView.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"

namespace {
bool Busy(TCharacterState State) { return State != TCharacterState::Ready && State != TCharacterState::Moving; }

// The look's walking or running speed in pixels per frame.
int32_t LookSpeed(const TAniResource* Resource, bool Run) {
  const auto* Look = dynamic_cast<const TResource*>(Resource);
  if (!Look) return 0;
  return Run ? Look->RunSpeed : Look->Speed;
}
}  // namespace

// Moves that lie wholly beyond one edge of the visible map go straight: no path search for
// characters nobody sees.
bool TCharacter::OffScreenMove(int32_t MX, int32_t MY) const {
  if (!AntiPath || !View) return false;
  return (X < View->ViewX && MX < View->ViewX) || (Y < View->ViewY && MY < View->ViewY) ||
         (X > View->ViewRight && MX > View->ViewRight) || (Y > View->ViewBottom && MY > View->ViewBottom);
}

// One order is kept while busy; a later one replaces it.
void TCharacter::QueueOrder(uint8_t Kind, TSpriteObject* ATarget, int32_t QX, int32_t QY) {
  QueuedOrder = Kind;
  QueuedTarget = ATarget;
  QueuedX = QX;
  QueuedY = QY;
}

void TCharacter::StartMove(int32_t MX, int32_t MY, int32_t ASearchLimit, float ASpeed, const char* AMoveAction) {
  QueuedOrder = qoNone;
  SetMovement(ASpeed);
  MoveAction = AMoveAction;
  OrderSearchLimit = ASearchLimit;
  if (AvoidList) AvoidList->Clear();
  if (MX == X && MY == Y) return;
  Target = nullptr;
  StraightMove = OffScreenMove(MX, MY);
  if (StraightMove) {
    MoveTo(MX, MY, Z);
    NewDirection(this, MX, MY);
  } else {
    TAniFigure::WalkTo(MX, MY, AvoidList.get(), ASearchLimit);
  }
  State = TCharacterState::Moving;
}

void TCharacter::WalkTo(int32_t WX, int32_t WY, int32_t ASearchLimit) {
  if (!CanAct() || Frozen) return;
  if (Busy(State)) {
    QueueOrder(qoWalk, nullptr, WX, WY);
    return;
  }
  const int32_t Slowed = this == Player ? 0 : TimeSlowLevel;
  StartMove(WX, WY, ASearchLimit, float(LookSpeed(Resource, false) - Slowed), "Walk");
}

void TCharacter::RunTo(int32_t RX, int32_t RY, int32_t ASearchLimit) {
  if (!CanAct() || Frozen) return;
  if (!HasRunScript) {
    WalkTo(RX, RY, ASearchLimit);
    return;
  }
  if (Busy(State)) {
    QueueOrder(qoRun, nullptr, RX, RY);
    return;
  }
  const int32_t Slowed = this == Player ? 0 : 2 * TimeSlowLevel;
  const bool Slides = HasActivePower("supericeslide") || HasActivePower("superwindslide");
  StartMove(RX, RY, ASearchLimit, float(LookSpeed(Resource, true) - Slowed), Slides ? "Slide" : "Run");
}

void TCharacter::ApproachWith(TSpriteObject* ATarget, uint8_t Kind) {
  if (!CanAct() || Frozen || !ATarget) return;
  ActivateOnArrival = false;
  TPoint Point{ATarget->X, ATarget->Y};
  ATarget->GetApproachPoint(this, Point);
  if (State != TCharacterState::Ready) {
    QueueOrder(Kind, ATarget, Point.X, Point.Y);
    return;
  }
  QueuedOrder = qoNone;
  const double DX = ATarget->X - ExactX;
  const double DY = 2 * (ATarget->Y - ExactY);
  if (std::sqrt(DX * DX + DY * DY) <= CollisionRadius + ATarget->CollisionRadius) {
    State = TCharacterState::ActOnTarget;
    Target = ATarget;
    TargetPointX = ATarget->X;
    TargetPointY = ATarget->Y;
    return;
  }
  State = TCharacterState::Moving;
  if (Kind == qoRun) {
    RunTo(Point.X, Point.Y, 64);
  } else {
    WalkTo(Point.X, Point.Y, 64);
  }
  TargetPointX = Point.X;
  TargetPointY = Point.Y;
  Target = ATarget;
}

void TCharacter::Approach(TSpriteObject* ATarget) { ApproachWith(ATarget, qoWalk); }

void TCharacter::ApproachRun(TSpriteObject* ATarget) {
  if (!HasRunScript) {
    Approach(ATarget);
    return;
  }
  ApproachWith(ATarget, qoRun);
}

void TCharacter::ApproachActivate(TSpriteObject* ATarget) {
  Approach(ATarget);
  ActivateOnArrival = true;
}

void TCharacter::ApproachRunActivate(TSpriteObject* ATarget) {
  ApproachRun(ATarget);
  ActivateOnArrival = true;
}

// The order kept while busy runs now, as a plain order (an approach no longer activates).
void TCharacter::ReplayQueuedOrder() {
  const uint8_t Kind = QueuedOrder;
  TSpriteObject* Queued = QueuedTarget;
  QueuedOrder = qoNone;
  QueuedTarget = nullptr;
  switch (Kind) {
    case qoWalk:
      if (Queued) Approach(Queued); else WalkTo(QueuedX, QueuedY, 64);
      break;
    case qoRun:
      if (Queued) ApproachRun(Queued); else RunTo(QueuedX, QueuedY, 64);
      break;
    case qoCast:
      if (Queued) Cast(Queued); else CastPoint(QueuedX, QueuedY);
      break;
    default:
      Stand();
      break;
  }
}
