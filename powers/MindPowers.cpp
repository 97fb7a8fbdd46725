/*
 * Runs four right-click powers that act on another character. Confusion and Mind Control are plain
 * table rows: the targeted-power class does the targeting and paying, and each row's Strike adds
 * the effect and its look. Mimic uses the same class but adds its own switch-on and switch-off,
 * which must stay paired because the user's look and the drain hold are given back there. Copy
 * Power hangs on one shared pointer, Copied: the first right click on an enemy fills it, later
 * clicks are passed through it, and switching off clears it.
 */
#include "powers/MindPowers.h"

#include <stdexcept>

#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "objects/Character.h"
#include "platform/SysUtils.h"
#include "powers/ExternalText.h"
#include "powers/PowerSeams.h"
#include "powers/SuperPowers.h"
#include "powers/effects/Effects.h"
#include "powers/effects/MindEffects.h"

TSuperMimic* SuperMimic = nullptr;
TSuperCopyPower* SuperCopyPower = nullptr;
TTargetedPower* SuperConfusion = nullptr;
TTargetedPower* SuperMindControl = nullptr;

namespace {

// Spelled out for the ActivePowers entry because GetName answers with the held power's name while
// Copied is set; adding or taking off by GetName would then touch the wrong entry.
constexpr const char* CopyPowerName = "supercopypowers";

void StopStand(TCharacter* C) {
  C->TAniFigure::Stop();
  C->Stand();
}

}  // namespace

// ---- Confusion and Mind Control ----

const TStrikeKind ConfusionKind = {
    .Entry = {"TSuperConfusion", "superconfusion", "Confusion", 26, 10, true, true, false, 0, true},
    .Rules = {.SteadyTarget = false},
    .ActivationLook = "confusioncast.pox",
    .Sound = "superconfusion.wav",
    .ReceiveLook = "engine\\fx\\confusionreceive.pox",
    .Strike =
        [](TTargetedPower& P, TCharacter* User, TCharacter* Target) {
          // Two effects go on the target: this one changes its behaviour for the extra 250, the
          // look effect below only shows it. The look is turned by the user's facing, not the
          // target's.
          auto* Confusion = new TConfusionEffect;
          Confusion->ExtraDuration = 250;
          Target->AddEffect(Confusion);
          P.AddLookEffect(Target, P.ReceiveLook(), User->FacingString(), ekConfusionLook);
        },
};

const TStrikeKind MindControlKind = {
    .Entry = {"TSuperMindControl", "supermindcontrol", "Mind Control", 52, 10, true, true, false, 0, true},
    .Rules = {},
    .ActivationLook = "mindcontrolactivate.pox",
    .Sound = "supermindcontrol.wav",
    .ReceiveLook = "engine\\fx\\mindcontrol.pox",
    .Strike =
        [](TTargetedPower& P, TCharacter* User, TCharacter* Target) {
          auto* Control = new TMindControlEffect;
          Control->ExtraDuration = 600;
          // The kind is set before AddEffect, so the effect is already marked as mind control when
          // the target receives it.
          Control->Kind = ekMindControl;
          Target->AddEffect(Control);
          P.AddLookEffect(Target, P.ReceiveLook(), User->FacingString());
        },
};

// ---- Mimic: friend or foe ----

namespace {
const TStrikeKind MimicKind = {
    .Entry = {"TSuperMimic", "supermimic", "Mimic", 88, 10, true, false, true, 0, true},
    .Rules = {.FriendOrFoe = true,
              .SteadyTarget = false,
              .UserNotThrowing = false,
              .StopFirst = true,
              .Cost = 2,
              .RightClickText = "Error SuperMimic.RightClick: "},
    .ActivationLook = "mimicactivate.pox",
    .Sound = "supercopypower.wav",
    .Show = TStrikeKind::ActivationLookOnly,
    .Strike =
        [](TTargetedPower& P, TCharacter* User, TCharacter* Target) {
          P.AddLookEffect(Target, P.ActivationEffect, Target->FacingString());
          // The look is taken first and Stand called after it, so the standing pose is asked for
          // with the new look in place.
          User->MimicResource(Target);
          User->Stand();
        },
};
}  // namespace

TSuperMimic::TSuperMimic() : TTargetedPower(MimicKind) {}

// The base switch-on runs first, so a spell it leaves current is cleared here as well. A null User
// still reaches the base; only the additions below are skipped.
void TSuperMimic::Activate(TCharacter* User, bool ShowEffect) {
  TTargetedPower::Activate(User, ShowEffect);
  Guard(ErrorText("Activate"), [&] {
    if (!User) return;
    User->CurrentSpell = nullptr;
    User->SetContDrain(true);
  });
}

void TSuperMimic::DeActivate(TCharacter* User) {
  Guard(ErrorText("DeActivate"), [&] {
    // Everything below undoes one switch-on, so it runs only when the power was really on;
    // otherwise a second call would release a drain hold that was not taken.
    if (!TakeOff(User, GetName())) return;
    DefaultCursorFrame = 0;
    User->CurrentSpell = nullptr;
    User->RestoreResource();
    User->Stand();
    User->SetContDrain(false);
  });
}

// ---- Copy Power ----

TSuperCopyPower::TSuperCopyPower()
    : TRegistryPower({"TSuperCopyPowers", CopyPowerName, "Copy Power", 86, 10, true, false, true, 0, true}) {
  ReceiveLook = OpenPowerLook("engine\\fx\\copypowerreceive.pox");
  LoadEffect("copypowercast.pox");
  SetSound("supercopypower.wav");
}

void TSuperCopyPower::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ErrorText("Activate"), [&] {
    if (!User) return;
    // The bar's spells go off before the name is added, so that sweep cannot meet Copy Power as
    // already switched on.
    if (User == Player && PowerBar) PowerBar->DeActivateSpells();
    if (ShowEffect) ApplyEffect(User, "Default");
    User->ActivePowers.Add(CopyPowerName);
    User->CurrentSpell = nullptr;
    User->SetContDrain(true);
  });
}

// The held power may be the one that switched Copy Power off while it was being switched on (a
// spell's switch-on turns the bar's spells off): it is let go here before it is asked again.
void TSuperCopyPower::DeActivate(TCharacter* User) {
  Guard(ErrorText("DeActivate"), [&] {
    if (!User) return;
    const int Index = User->ActivePowers.IndexOf(CopyPowerName);
    if (Index < 0) return;
    DefaultCursorFrame = 0;
    // Copied is emptied before the held power is switched off. From then on GetName and
    // GetIconIndex speak for Copy Power itself, and a call coming back in here finds nothing to
    // switch off twice.
    TPowers* Held = Copied;
    Copied = nullptr;
    if (Held) Held->DeActivate(User);
    TakeOff(User, CopyPowerName);
    User->CurrentSpell = nullptr;
    User->SetContDrain(false);
    if (PowerBar) PowerBar->UpdatePowers();  // its own icon again
  });
}

// Takes list order, not strength: for a target with supercopypowers and then superesp active,
// superesp is returned. The comparison ignores case.
std::string TSuperCopyPower::FirstCopyable(const TCharacter& Target) {
  for (int I = 0; I < Target.ActivePowers.Count(); ++I)
    if (!SameText(Target.ActivePowers[I], CopyPowerName)) return Target.ActivePowers[I];
  return "";
}

void TSuperCopyPower::RightClick(TCharacter* User, TAniFigure* Target, int32_t X, int32_t Y) {
  Guard(ErrorText("RightClick"), [&] {
    // These checks also stand before the forwarding below, so a held power gets right clicks only
    // for an enemy target and while the user can act.
    TCharacter* Victim = EnemyTarget(User, Target, false);
    if (!Victim || !CanUse(*User, false)) return;
    if (Copied) {
      Copied->RightClick(User, Target, X, Y);
      return;
    }
    StopStand(User);
    // Paid before the enemy's powers are looked at, so a click that ends in the "No active powers
    // to copy" thought has cost its 2 points too.
    if (!PayOneOffCost(User, 2)) return;
    const std::string Name = FirstCopyable(*Victim);
    if (Name.empty()) {
      User->Think("No active powers to copy", 0);
      return;
    }
    PlayCast(User, Victim, "Cast");
    AddLookEffect(Victim, ReceiveLook.get(), Victim->FacingString());
    TPowers* Power = FindSuperPower(Name);
    // Leaves the guarded block before Copied is set, so a name without a registered power never
    // becomes the held one.
    if (!Power) throw std::runtime_error("no power " + Name);
    // Must be set before Activate: if that call switches Copy Power off, DeActivate finds the
    // power here and lets it go. Set afterwards, it would stay held with Copy Power off.
    Copied = Power;
    Power->Activate(User, true);  // may switch Copy Power off again at once (a spell)
    if (PowerBar) PowerBar->UpdatePowers();
  });
}

void TSuperCopyPower::LeftClick(TCharacter* User, TAniFigure* Target, int32_t X, int32_t Y) {
  Guard(ErrorText("LeftClick"), [&] {
    // Asks only for a character, not an enemy, so whether the target suits is left to the held
    // power's own right click.
    if (User && dynamic_cast<TCharacter*>(Target) && Copied) Copied->RightClick(User, Target, X, Y);
  });
}

int32_t TSuperCopyPower::GetIconIndex() { return Copied ? Copied->GetIconIndex() : TRegistryPower::GetIconIndex(); }
std::string TSuperCopyPower::GetName() { return Copied ? Copied->GetName() : CopyPowerName; }
std::string TSuperCopyPower::GetDisplayName() { return Copied ? Copied->GetDisplayName() : TRegistryPower::GetDisplayName(); }

std::string TSuperCopyPower::GetDescription() {
  std::string Text;
  if (ExternalText) ExternalText->ReadText("powers", Copied ? Copied->GetName() : CopyPowerName, Text);
  return Text;
}
