/*
 * Carries out the default life of a power from its table entry: Activate adds the script name to
 * the user's active powers and takes the hold, DoFrame drains, and DeActivate removes the name and
 * releases the hold. The name in that list records that the character has the power on, while the
 * power object's own Active mark is set apart from it. Subclasses use the static helpers to check
 * users and targets, switch other powers off and build one-shot effects.
 */
#include "powers/RegistryPower.h"

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "mapengine/view/AniView.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "powers/ExternalText.h"
#include "powers/PowerSeams.h"
#include "powers/SuperPowers.h"

// FEntry is filled first because the three standard texts are built from its ClassName.
TRegistryPower::TRegistryPower(const TPowerEntry& AEntry) : FEntry(AEntry) {
  MinLevel = FEntry.MinLevel;
  IsSpell = FEntry.IsSpell;
  SaveActive = FEntry.SaveActive;
  SetErrorTexts("", "", "");
}

// Each call sets all three texts, so an empty argument also puts an earlier special text back to
// the standard form.
void TRegistryPower::SetErrorTexts(const std::string& Activate, const std::string& DeActivate,
                                   const std::string& DoFrame) {
  ActivateText = Activate.empty() ? ErrorText("Activate") : Activate;
  DeActivateText = DeActivate.empty() ? ErrorText("DeActivate") : DeActivate;
  DoFrameText = DoFrame.empty() ? ErrorText("DoFrame") : DoFrame;
}

void TRegistryPower::SwitchOff(TPowers* Power, TCharacter* User) {
  Power->DeActivate(User);
  Power->Active = false;
}

void TRegistryPower::SwitchOffForPlayer(TCharacter* User, const std::vector<TPowers*>& Powers) {
  if (!User || User != Player) return;
  for (TPowers* Power : Powers) DeActivateIfActive(User, Power);
}

void TRegistryPower::SetRunSpeed(TCharacter* User, int32_t Speed) {
  if (auto* Look = User ? dynamic_cast<TResource*>(User->Resource) : nullptr) Look->RunSpeed = Speed;
}

bool TRegistryPower::CanBeCloaked(const TCharacter* User) { return User && CanUse(*User, true); }

void TRegistryPower::SetTranslucent(TCharacter* User, int32_t Amount) {
  User->BlendMode = 1;
  User->BlendAmount = Amount;
}

void TRegistryPower::SetOpaque(TCharacter* User) {
  User->BlendMode = 0;
  User->BlendAmount = 100;
}

// Target gives only the facing; the effect is not attached to it, and the caller must take over
// the returned object. With 8 frames per facing and a multiplier of 3, Duration is 24; without a
// resource it is not set here.
TEffect* TRegistryPower::PlainEffect(TResource* Resource, TSpriteObject* Target) {
  auto* Effect = new TEffect;
  Effect->SetResource(Resource);
  if (Resource) Effect->Duration = Resource->FramesPerFacing * Resource->FrameMultiplier;
  Effect->DoAction("Default", Target ? Target->FacingString() : std::string());
  return Effect;
}

std::string TRegistryPower::ErrorText(const char* Operation) const {
  return std::string("Error ") + FEntry.ClassName + "." + Operation + ": ";
}

bool TRegistryPower::ChangesStats() const {
  for (int32_t Value : StatModifier)
    if (Value != 0) return true;
  return false;
}

// The bar's spells go off before this power's name is added, and the stats are recalculated after
// it, once the list is up to date.
void TRegistryPower::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ActivateText, [&] {
    if (!User) return;
    if (ShowEffect) ApplyEffect(User, "Default");
    if (FEntry.SwitchesSpellsOff && User == Player && PowerBar) PowerBar->DeActivateSpells();
    User->ActivePowers.Add(FEntry.Name);
    if (ChangesStats()) User->CalcStats();
    if (FEntry.Hold) User->SetContDrain(true);
  });
}

// The early return keeps the hold balanced: a second call finds no name and so releases nothing.
void TRegistryPower::DeActivate(TCharacter* User) {
  Guard(DeActivateText, [&] {
    if (!TakeOff(User, FEntry.Name)) return;
    if (FEntry.Hold) User->SetContDrain(false);
    if (ChangesStats()) User->CalcStats();
  });
}

bool TRegistryPower::DoFrame(TCharacter* User) {
  Guard(DoFrameText, [&] {
    if (FEntry.DrainPeriod > 0) StandardDrain(User, FEntry.DrainPeriod);
  });
  return true;
}

int32_t TRegistryPower::GetIconIndex() { return FEntry.Icon; }
std::string TRegistryPower::GetName() { return FEntry.Name; }
std::string TRegistryPower::GetDisplayName() { return FEntry.DisplayName; }

// Without an external text source the description is empty.
std::string TRegistryPower::GetDescription() {
  std::string Text;
  if (ExternalText) ExternalText->ReadText("powers", GetName(), Text);
  return Text;
}

// Index -1 covers both a null user and a name that is not on. One occurrence goes per call, so a
// name listed twice needs two calls.
bool TRegistryPower::TakeOff(TCharacter* User, const std::string& Name) {
  const int Index = User ? User->ActivePowers.IndexOf(Name) : -1;
  if (Index < 0) return false;
  User->ActivePowers.Delete(Index);
  return true;
}

// ---- helpers of the targeted powers ----

bool TRegistryPower::Upright(const TCharacter& C) { return !C.IsDead() && !C.IsDown(); }

bool TRegistryPower::CanUse(const TCharacter& User, bool NotThrowing) {
  return Upright(User) && !User.Frozen && !(NotThrowing && User.IsThrowing());
}

// A null Target or one that is no character fails the cast, and the null tests come first because
// the later ones read the victim.
TCharacter* TRegistryPower::EnemyTarget(TCharacter* User, TAniFigure* Target, bool Steady) {
  auto* Victim = dynamic_cast<TCharacter*>(Target);
  if (!User || !Victim || !User->IsEnemy(Victim) || !Upright(*Victim)) return nullptr;
  if (Steady && (Victim->IsFalling() || Victim->IsGettingUp())) return nullptr;
  return Victim;
}

TCharacter* TRegistryPower::UprightTarget(TCharacter* User, TAniFigure* Target) {
  auto* Other = dynamic_cast<TCharacter*>(Target);
  return User && Other && Upright(*Other) ? Other : nullptr;
}

bool TRegistryPower::InSight(const TCharacter& User, const TCharacter& Target) {
  return Game && Game->LineOfSight(User.X, User.Y, Target.X, Target.Y);
}

void TRegistryPower::SetCastSound(const std::string& Name) {
  CastSound = Name;
  if (SoundControl) SoundControl->LoadPowerSFX(CastSound);
}

std::unique_ptr<TResource> TRegistryPower::OpenPowerLook(const std::string& FileName) {
  std::unique_ptr<TResource> Look = OpenResourceEx(FileName, false);
  if (!Look) return nullptr;
  Look->Shadow = false;
  Look->BlendMode = 9;
  return Look;
}

// The unique_ptr owns the effect until it is handed to AddEffect, so an exception on the way does
// not leak it.
void TRegistryPower::AddLookEffect(TCharacter* On, TResource* Look, const std::string& FacingText, int32_t Kind) {
  if (!On || !Look) return;
  auto Effect = std::make_unique<TEffect>();
  Effect->SetResource(Look);
  Effect->Duration = Look->FramesPerFacing * Look->FrameMultiplier;
  Effect->Kind = Kind;
  Effect->DoAction("Default", FacingText);
  On->AddEffect(Effect.release());
}
