/*
 * Sets characters alight or gives them a creature's look. The flame bodies load one look into the
 * power on first use, then hand the user a new flame effect that wears it; the shape shifts put
 * the user's own resource aside, give it the look cached in CreatureLook and restore its own at
 * the switch-off. Both hold the continuous drain while on, and their DeActivate does nothing
 * unless TakeOff succeeds for the power's name. The cached looks belong to the power and not to a
 * user, so they serve whoever comes next; FreeShapeShiftResources drops those of the creatures.
 */
#include "powers/TransformPowers.h"

#include <stdexcept>
#include <vector>

#include "base/ErrorGuard.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "platform/SysUtils.h"
#include "powers/PowerClasses.h"
#include "powers/PowerSeams.h"
#include "powers/SuperPowers.h"
#include "powers/effects/MotionEffects.h"

TSuperFlamingBody* SuperFlamingBody = nullptr;
TSuperFlamingBodyWyld* SuperFlamingBodyWyld = nullptr;
TSuperShapeShift1* SuperShapeShift1 = nullptr;
TSuperShapeShift2* SuperShapeShift2 = nullptr;

// ---- the flame bodies ----

void TFlameBodyPower::LoadFlameLook(const std::string& LookName) {
  if (ActivationEffect) return;  // the first user's look stays for every later one
  LoadEffect(LookName);
  // Raised before SetAlight is reached, so a missing look leaves the user without name, flame or
  // drain. The look stays null and the next switch-on tries again.
  if (!ActivationEffect) throw std::runtime_error("the flame look " + LookName + " cannot be read");
  ActivationEffect->BlendAmount = 50;
}

void TFlameBodyPower::SetAlight(TCharacter* User, TFlameBodyEffect* Flame) {
  User->ActivePowers.Add(GetName());
  Flame->SetResource(ActivationEffect);
  FlameEffect = Flame;
  User->AddEffect(Flame);
  User->SetContDrain(true);
}

// Only the flame made last is known: a second user's flames outlive its switch-off.
void TFlameBodyPower::DeActivate(TCharacter* User) {
  Guard(ErrorText("DeActivate"), [&] {
    if (!TakeOff(User, GetName())) return;
    User->SetContDrain(false);
    // The user's effects own the flame, so it is removed only if this user still holds it.
    // Otherwise the pointer is kept: with A and then B alight it is B's flame, and A's switch-off
    // leaves it for B's.
    if (FlameEffect && User->HoldsEffect(FlameEffect)) {
      User->RemoveEffect(FlameEffect);
      FlameEffect = nullptr;
    }
  });
}

TSuperFlamingBody::TSuperFlamingBody()
    : TFlameBodyPower({"TSuperFlamingBody", "superflamingbody", "Flaming Body", 96, 2, false, false, true, 128, false}) {}

void TSuperFlamingBody::DefineRequirments() { Exclusions.Add(SuperShapeShift1); }

void TSuperFlamingBody::Activate(TCharacter* User, bool) {
  Guard(ErrorText("Activate"), [&] {
    if (!User || !CanUse(*User, false)) return;
    // The gender text is compared as it stands: "Male" burns with the female look.
    LoadFlameLook(User->Gender == "male" ? "MaleFlameBody.pox" : "FeMaleFlameBody.pox");
    SetAlight(User, new TFlameBodyEffect);
  });
}

TSuperFlamingBodyWyld::TSuperFlamingBodyWyld()
    : TFlameBodyPower({"TSuperFlamingBodyWyld", "superflamingbodywyld", "Flaming Body", 96, 10, false, true, true, 0, false}) {}

void TSuperFlamingBodyWyld::Activate(TCharacter* User, bool) {
  Guard(ErrorText("Activate"), [&] {
    if (!User) return;
    LoadFlameLook("WyldFlameBody.pox");
    SetAlight(User, new TFlameBodyWyldEffect);
  });
}

// ---- the shape shifts ----

TShapeShiftPower::TShapeShiftPower(const TPowerEntry& AEntry, const TShift& AShift)
    : TRegistryPower(AEntry), Shift(AShift) {
  LoadEffect("Shapeshift.pox");
  SetSound("supercopypower.wav");
}

void TShapeShiftPower::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ErrorText("Activate"), [&] {
    if (!User || !CanUse(*User, false)) return;
    // SpellsOff also decides when the effect is shown: before the other powers go off when it is
    // false (Shape Shift II), after them when it is true (Shape Shift I). Only one of the two
    // calls can run.
    if (!Shift.SpellsOff && ShowEffect) ApplyEffect(User, "Default");
    if (User == Player) {
      if (Shift.SpellsOff && PowerBar) PowerBar->DeActivateSpells();
      for (TPowers* Other : Shift.Others()) DeActivateIfActive(User, Other);
    }
    if (Shift.SpellsOff && ShowEffect) ApplyEffect(User, "Default");
    // Must follow the switch-offs and precede SetResource. If the other shape were still on, its
    // creature look would be kept as the user's own and given back later.
    User->KeepResource();
    // The gender is compared in lower case here: "Male" takes the male creature.
    if (!CreatureLook)
      CreatureLook = OpenResourceEx(LowerCase(User->Gender) == "male" ? Shift.MaleLook : Shift.FemaleLook, false);
    // The user gets a plain pointer; CreatureLook goes on owning the look.
    User->SetResource(CreatureLook.get());  // without the look the user has none
    User->Stand();
    User->SetContDrain(true);
    User->ActivePowers.Add(GetName());
  });
}

void TShapeShiftPower::DeActivate(TCharacter* User) {
  Guard(ErrorText("DeActivate"), [&] {
    // Also keeps RestoreResource from running for a user whose look this power never put aside.
    if (!TakeOff(User, GetName())) return;
    ApplyEffect(User, "Default");
    User->RestoreResource();
    User->Stand();
    User->SetContDrain(false);
  });
}

namespace {

// Writes slots 0, 2, 3 and 6 and leaves the others alone. Shape Shift II's 75, 7, 15, -75 means 75
// more hit points, 7 more minimum and 15 more maximum damage, and 75 less dodge.
void SetShiftStats(TPowers& Power, int32_t HitPoints, int32_t MinDamage, int32_t MaxDamage, int32_t Dodge) {
  Power.StatModifier[0] = HitPoints;
  Power.StatModifier[2] = MinDamage;
  Power.StatModifier[3] = MaxDamage;
  Power.StatModifier[6] = Dodge;
}

}  // namespace

TSuperShapeShift1::TSuperShapeShift1()
    : TShapeShiftPower({"TSuperShapeShift1", "supershapeshift1", "Shape Shift I", 44, 1, false, false, true, 128, true},
                       {"engine\\fx\\maleshapeshift1.pox", "engine\\fx\\femaleshapeshift1.pox", true, [] {
                          // A function and not a ready list: when this constructor runs, Shape
                          // Shift II and III are not made yet and their globals are null. Called
                          // at the switch-on, it reads them as they are then.
                          return std::vector<TPowers*>{SuperSpeed, SuperIceSlide, SuperWindSlide, SuperShapeShift2,
                                                       SuperShapeShift3};
                        }}) {
  SetShiftStats(*this, 50, 5, 12, -50);
}

// Flaming Body names this power in turn. Exclusions work in one direction only, from a power to
// those on its own list, so both entries are needed.
void TSuperShapeShift1::DefineRequirments() { Exclusions.Add(SuperFlamingBody); }

TSuperShapeShift2::TSuperShapeShift2()
    : TShapeShiftPower({"TSuperShapeShift2", "supershapeshift2", "Shape Shift II", 44, 10, false, false, true, 128, false},
                       {"engine\\fx\\maleshapeshift2.pox", "engine\\fx\\femaleshapeshift2.pox", false, [] {
                          return std::vector<TPowers*>{SuperSpeed, SuperIceSlide, SuperWindSlide, SuperShapeShift1,
                                                       SuperShapeShift3};
                        }}) {
  SetShiftStats(*this, 75, 7, 15, -75);
}

void FreeShapeShiftResources() {
  // The null tests let this be called before the powers are made or after they are cleared.
  if (SuperShapeShift1) SuperShapeShift1->FreeCreatureLook();
  if (SuperShapeShift2) SuperShapeShift2->FreeCreatureLook();
}
