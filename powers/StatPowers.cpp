/*
 * Switches on and off the powers that work by changing the user's stats. The constructors fill
 * StatModifier; Activate adds the name, recalculates, takes the hold and then switches off the
 * rivals listed by Excluded. DeActivate undoes this for the power itself but does not bring the
 * rivals back. Within this family the exclusions are mutual, so the power switched on last wins,
 * but they bind the player only.
 */
#include "powers/StatPowers.h"

#include "base/ErrorGuard.h"
#include "objects/Character.h"
#include "powers/PowerClasses.h"
#include "powers/effects/MotionEffects.h"

TSuperSpeed* SuperSpeed = nullptr;
TSuperStrength* SuperStrength = nullptr;
TSuperStrength2* SuperStrength2 = nullptr;
TSuperKnockBack* SuperKnockBack = nullptr;
TSuperFrenzy* SuperFrenzy = nullptr;

namespace {
// A character trails at most this many after-images of one kind.
constexpr int MaxAfterImages = 5;
}  // namespace

// Without a CreateText the load runs outside this guard, so an exception from it would leave the
// constructor.
TStatPower::TStatPower(const TPowerEntry& AEntry, const TStatLook& Look) : TRegistryPower(AEntry) {
  const auto Load = [&] {
    LoadEffect(Look.Effect);
    SetSound(Look.Sound);
  };
  if (Look.CreateText) Guard(Look.CreateText, Load);
  else Load();
}

void TStatPower::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ActivateText, [&] {
    if (!User) return;
    if (ShowEffect) ApplyEffect(User, "Default");
    AddMotionEffect(User);
    User->ActivePowers.Add(GetName());
    User->CalcStats();
    User->SetContDrain(true);
    SwitchOffForPlayer(User, Excluded());
    // Comes last because a rival just switched off may write the run speed: Super Speed's
    // DeActivate puts the player's back to 10.
    SetSpeedOn(User);
  });
}

void TStatPower::DeActivate(TCharacter* User) {
  Guard(DeActivateText, [&] {
    if (!TakeOff(User, GetName())) return;
    SetSpeedOff(User);
    User->CalcStats();
    User->SetContDrain(false);
  });
}

// ---- Super Speed ----

TSuperSpeed::TSuperSpeed()
    : TStatPower({"TSuperSpeed", "superspeed", "Super Speed", 2, 1, false, true, true, 256, false},
                 {"superspeed.pox", "superspeed.wav", nullptr}) {
  StatModifier[smDodge] = 10;
  StatModifier[smAttackSpeed] = -11;
  StatModifier[smHitRecovery] = -4;
  StatModifier[smAttackRecovery] = -8;
  SetErrorTexts("", "Error TSuperSpeed.Detivate: ", "");
}

// With four TSpeed effects on the user a fifth is added; with five the switch-on goes ahead
// without another.
void TSuperSpeed::AddMotionEffect(TCharacter* User) {
  if (CountEffects<TSpeed>(*User) < MaxAfterImages) User->AddEffect(new TSpeed);
}

// Built on each call because these pointers start null; a list made in a constructor could hold
// nulls.
std::vector<TPowers*> TSuperSpeed::Excluded() const {
  return {SuperFrenzy, SuperIceSlide, SuperWindSlide, SuperShapeShift2, SuperShapeShift1};
}

void TSuperSpeed::SetSpeedOn(TCharacter* User) { SetRunSpeed(User, 20); }
// The earlier speed is not remembered: 10 for the player and 15 for others are fixed values.
void TSuperSpeed::SetSpeedOff(TCharacter* User) { SetRunSpeed(User, User == Player ? 10 : 15); }

// ---- Super Strength I and II, Knock Back ----

TSuperStrength::TSuperStrength()
    : TStatPower({"TSuperStrength", "superstrength1", "Super Strength", 0, 1, false, true, true, 256, false},
                 {"strengthreceive.pox", "superstrength.wav", "Error TSuperStrenght.Create: "}) {
  StatModifier[smMinDamage] = 5;
  StatModifier[smMaxDamage] = 10;
  SetErrorTexts("", "Error TSuperStrenght.DeActivate: ", "");
}

std::vector<TPowers*> TSuperStrength::Excluded() const { return {SuperStrength2, SuperFrenzy}; }

TSuperStrength2::TSuperStrength2()
    : TStatPower({"TSuperStrength2", "superstrength2", "Super Strength II", 0, 3, false, true, true, 256, false},
                 {"StrengthReceive.pox", "superstrength.wav", "Error TSuperStrength2.Create: "}) {
  StatModifier[smMinDamage] = 10;
  StatModifier[smMaxDamage] = 20;
}
// Kept out of the constructor, which could run before SuperStrength is set and would then store
// null.
void TSuperStrength2::DefineRequirments() { Prerequisite = SuperStrength; }

std::vector<TPowers*> TSuperStrength2::Excluded() const { return {SuperStrength, SuperFrenzy}; }

TSuperKnockBack::TSuperKnockBack()
    : TStatPower({"TSuperKnockBack", "superknockback", "Knock Back", 50, 2, false, true, true, 256, false},
                 {"knockback.pox", "superstrength.wav", "Error TSuperKnockBack.Create: "}) {
  StatModifier[smMinDamage] = 3;
  StatModifier[smMaxDamage] = 6;
}
void TSuperKnockBack::DefineRequirments() { Prerequisite = SuperStrength; }

// Neither strength power is listed, so Knock Back can run beside one of them. With the first, the
// damage modifiers add up to 5 + 3 = 8 and 10 + 6 = 16, the same as Frenzy's.
std::vector<TPowers*> TSuperKnockBack::Excluded() const { return {SuperFrenzy}; }

// ---- Frenzy ----

TSuperFrenzy::TSuperFrenzy()
    : TStatPower({"TSuperFrenzy", "superfrenzy", "Frenzy", 62, 1, false, true, true, 256, false},
                 {"frenzy.pox", "superstrength.wav", nullptr}) {
  StatModifier[smHit] = -10;
  StatModifier[smDodge] = -5;
  // This and the two recovery values match Super Speed's, which Excluded switches off for the
  // player, so the two sets do not pile up.
  StatModifier[smAttackSpeed] = -11;
  StatModifier[smHitRecovery] = -4;
  StatModifier[smAttackRecovery] = -8;
  StatModifier[smMinDamage] = 8;
  StatModifier[smMaxDamage] = 16;
  SetErrorTexts("", "Error TSuperFrenzy.Detivate: ", "");
}

void TSuperFrenzy::AddMotionEffect(TCharacter* User) {
  if (CountEffects<TFrenzy>(*User) < MaxAfterImages) User->AddEffect(new TFrenzy);
}

std::vector<TPowers*> TSuperFrenzy::Excluded() const {
  return {SuperSpeed, SuperStrength, SuperStrength2, SuperKnockBack};
}
