// Acting on objects: lifting and throwing, attacking or activating characters, picking items up,
// opening containers and doors (with their keys), and following a target that moves.
#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/globalDeclare.h"
#include "mapengine/view/AniView.h"
#include "mapengine/characterart/CharacterResource.h"
#include "objects/Character.h"
#include "objects/Container.h"
#include "objects/Door.h"
#include "objects/character/FrameSeams.h"
#include "objects/character/Helpers.h"

namespace {
constexpr TColor Red = 0xFF0000, White = 0xFFFFFF;

bool Active(const TCharacter& C, const char* Power) { return C.ActivePowers.IndexOf(Power) >= 0; }

// The weight class of a throwable object against the strength powers active on the lifter.
bool StrongEnough(const TCharacter& C, int32_t StrRequired) {
  // Class 1 accepts either power and class 2 only the second; other values, 0 for example, can be
  // lifted by anyone.
  if (StrRequired == 1) return Active(C, "superstrength1") || Active(C, "superstrength2");
  if (StrRequired == 2) return Active(C, "superstrength2");
  return true;
}
}  // namespace

// Only records the order; DoActOnTarget carries it out. Target and State are set after the stop,
// so nothing the stop does to them can undo the order.
void TCharacter::ActOn(TSpriteObject* ATarget) {
  TAniFigure::Stop();
  Target = ATarget;
  State = TCharacterState::ActOnTarget;
}

bool TCharacter::CarriesKey(const std::string& KeyName) { return InInventory(KeyName); }

void TCharacter::DoActOnTarget() {
  // Ready is set first because the branches below may replace it, as LiftTarget does with Lifting.
  State = TCharacterState::Ready;
  if (!Target) return;
  // Tested before the class of the target, so a throwable character is lifted and not attacked or
  // activated.
  if (HasAction("Throw") && Target->Throwable) {
    LiftTarget();
    return;
  }
  if (auto* Other = dynamic_cast<TCharacter*>(Target.get())) {
    // Enmity is judged against Current, not against this character. An enemy stays the Target,
    // though only Current strikes here; anyone else just turns to face it.
    if (Current && Other->IsEnemy(Current)) {
      Face(Other->X, Other->Y);
      if (!Other->Dead && this == Current) Attack(Other, 1);
    } else {
      Target = nullptr;
      Other->Activate();
    }
    return;
  }
  // Target is cleared before the object is used, since activating it or running its script may set
  // a new target that a later clearing would wipe out.
  TSpriteObject* Object = Target;
  Target = nullptr;
  if (auto* Item = dynamic_cast<TItem*>(Object)) {
    // A place is sought first, so with a full inventory neither PickUp nor Carry runs.
    if (FindFreeInventoryXY(Item)) {
      Item->PickUp();
      Carry(Item);
    } else {
      Say("Im Full", White);
    }
  } else if (auto* Box = dynamic_cast<TContainer*>(Object)) {
    // An open container is activated or shown as an inventory, depending on ActivateOnArrival. A
    // closed one needs its key only while locked; without it, the container's own attempt script
    // runs.
    if (!Box->Closed) {
      if (ActivateOnArrival) Box->Activate();
      else if (Box->FixMissigItem() && ObjectInventory) ObjectInventory->BeginObjInventory(Current, Box);
    } else if (!Box->Locked || CarriesKey(Box->KeyName)) {
      Box->Activate();
    } else {
      RunScript(Box, Box->OnOpenAttempt);
    }
  } else if (auto* Door = dynamic_cast<TDoor*>(Object)) {
    // The lock counts only while the door is closed: an open door is activated even if Locked is
    // still set.
    if (Door->Closed && Door->Locked && !CarriesKey(Door->KeyName)) {
      Think("It's locked!", Red);
      RunScript(Door, Door->OnOpenAttempt);
    } else {
      Door->Activate();
    }
  } else {
    Object->Activate();
  }
}

void TCharacter::LiftTarget() {
  // This comes before the strength test, so even a lift that fails ends the invisibility. For the
  // player, the power's own Active flag is cleared too.
  if (Active(*this, "superinvis") && CharacterWorld) {
    if (TPowers* Invisibility = CharacterWorld->FindPower("superinvis")) {
      Invisibility->DeActivate(this);
      if (this == Player) Invisibility->Active = false;
    }
  }
  if (!StrongEnough(*this, Target->StrRequired)) {
    Think("I can't lift this.", Red);
    return;
  }
  State = TCharacterState::Lifting;
  // -1 tells DoLiftingStep that the lift has not started, so its next step begins both animations.
  LastActedPos = -1;
  SetFacing(GetFacing(X, Y, Target->X, Target->Y));
  Target->Thrower = this;
  Target->Facing = Facing;
  // From here on the object is reached through HeldObject; Target is freed for the next order.
  HeldObject = Target;
  Target = nullptr;
}

// Acts once per new position of the lifting animation: the object rides just in front. The
// animation starts at the lift's first step only; started again at every position it would never end.
void TCharacter::DoLiftingStep() {
  if (!CanAct() || Frozen || ScriptPos == LastActedPos) return;
  const bool First = LastActedPos == -1;
  LastActedPos = ScriptPos;
  if (First) DoAction("overhead");
  if (!HeldObject) return;
  if (First) HeldObject->DoAction("OverHead");
  HeldObject->SetPos(X, Y + 1, Z);
}

void TCharacter::DoAimingStep() {
  // Aiming follows the mouse, so it applies to the player alone; without a highlighted figure the
  // facing stays as it was.
  if (this != Player || !View || !View->HighlightUnderMouse) return;
  Face(View->HighlightUnderMouse->X, View->HighlightUnderMouse->Y);
  if (HeldObject) HeldObject->Facing = Facing;
}

void TCharacter::ThrowAt(int32_t TX, int32_t TY) {
  if (!HeldObject) {
    State = TCharacterState::Ready;
    return;
  }
  // The point is only stored here; DoReleaseStep lets go of the object once the throw animation
  // reaches its release frame.
  ThrowX = TX;
  ThrowY = TY;
  DoAction("Throw");
  State = TCharacterState::ThrowRelease;
}

void TCharacter::DoReleaseStep() {
  if (!HeldObject) {
    State = TCharacterState::Ready;
    return;
  }
  HeldObject->DoAction("overhead");
  auto* Look = dynamic_cast<TCharacterResource*>(Resource);
  // A look that is not a character resource releases at position 2. The throw also waits for
  // Countdown to reach 0, so it does not leave early within that position.
  const int32_t Release = Look ? Look->ThrowTriggerFrame : 2;
  if (ScriptPos != Release || Countdown != 0) return;
  // Slow motion weakens the throw: level 0 gives a speed of 30, level 3 gives 30 - 12 = 18. With
  // HeldObject then null, the next step returns the character to Ready.
  HeldObject->Throw(ThrowX, ThrowY, float(30 - 4 * TimeSlowLevel));
  HeldObject = nullptr;
}

// ---- following a target ----

void TCharacter::DealWithMyTarget() {
  GuardError("TCharacter.DealWithMyTarget: ", [&] {
    // A new route is planned only when the target has left the point last aimed at, which is
    // stored below after each order. Target must be set, as it is read without a test.
    if (Target->Throwable || (Target->X == TargetPointX && Target->Y == TargetPointY)) return;
    RePath = false;
    Speed = Movement;
    StraightMove = OffScreenMove(Target->X, Target->Y);
    if (StraightMove) {
      // A straight move uses no search, but CollideItem needs this limit when a wall forces it to
      // switch to a path.
      OrderSearchLimit = int32_t(SearchLimit);
      MoveTo(Target->X, Target->Y, Z);
      NewDirection(this, Target->X, Target->Y);
    } else {
      TAniFigure::WalkTo(Target->X, Target->Y, AvoidList.get(), int32_t(SearchLimit));
    }
    TargetPointX = Target->X;
    TargetPointY = Target->Y;
  });
}

void TCharacter::DoRePathStep() {
  // Cleared before the search because NoPath ignores its call while RePath is set, and a failed
  // search would then leave the order standing.
  RePath = false;
  Speed = Movement;
  TAniFigure::WalkTo(GoalX, GoalY, AvoidList.get(), int32_t(SearchLimit));
}
