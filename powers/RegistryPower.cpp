#include "powers/RegistryPower.h"

#include "base/ErrorGuard.h"
#include "objects/Character.h"
#include "powers/ExternalText.h"
#include "powers/PowerSeams.h"

TRegistryPower::TRegistryPower(const TPowerEntry& AEntry) : FEntry(AEntry) {
  MinLevel = FEntry.MinLevel;
  IsSpell = FEntry.IsSpell;
  SaveActive = FEntry.SaveActive;
}

std::string TRegistryPower::ErrorText(const char* Operation) const {
  return std::string("Error ") + FEntry.ClassName + "." + Operation + ": ";
}

bool TRegistryPower::ChangesStats() const {
  for (int32_t Value : StatModifier)
    if (Value != 0) return true;
  return false;
}

void TRegistryPower::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ErrorText("Activate"), [&] {
    if (!User) return;
    if (ShowEffect) ApplyEffect(User, "Default");
    if (FEntry.SwitchesSpellsOff && User == Player && PowerBar) PowerBar->DeActivateSpells();
    User->ActivePowers.Add(FEntry.Name);
    if (ChangesStats()) User->CalcStats();
    if (FEntry.Hold) User->SetContDrain(true);
  });
}

void TRegistryPower::DeActivate(TCharacter* User) {
  Guard(ErrorText("DeActivate"), [&] {
    if (!User) return;
    const int Index = User->ActivePowers.IndexOf(FEntry.Name);
    if (Index < 0) return;
    User->ActivePowers.Delete(Index);
    if (FEntry.Hold) User->SetContDrain(false);
    if (ChangesStats()) User->CalcStats();
  });
}

bool TRegistryPower::DoFrame(TCharacter* User) {
  Guard(ErrorText("DoFrame"), [&] {
    if (FEntry.DrainPeriod > 0) StandardDrain(User, FEntry.DrainPeriod);
  });
  return true;
}

int32_t TRegistryPower::GetIconIndex() { return FEntry.Icon; }
std::string TRegistryPower::GetName() { return FEntry.Name; }
std::string TRegistryPower::GetDisplayName() { return FEntry.DisplayName; }

std::string TRegistryPower::GetDescription() {
  std::string Text;
  if (ExternalText) ExternalText->ReadText("powers", GetName(), Text);
  return Text;
}
