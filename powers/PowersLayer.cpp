/*
 * Forwards game control's calls to the power registry, the spells and the effects, and gives the
 * saved games their view of the power bar. One static object with no data of its own serves both
 * seams. A rebuild goes from the titles the player holds to Player.Powers and from there to the
 * bar; without a bar the player's list is still refreshed.
 */
#include "powers/PowersLayer.h"

#include "base/ErrorGuard.h"
#include "objects/Character.h"
#include "platform/Classes.h"
#include "powers/PowerSeams.h"
#include "powers/effects/Effects.h"
#include "powers/spells/Spells.h"
#include "powers/SuperPowers.h"

namespace {
TPowersLayer TheLayer;
}

// The leading :: reaches the free function of the same name; without it the member would call
// itself without end.
void TPowersLayer::InitSuperPowers() { ::InitSuperPowers(); }

bool TPowersLayer::LoadSpells() { return ::LoadSpells(); }

void TPowersLayer::LoadEffects() { ::LoadEffects(); }

void TPowersLayer::FreePowers() {
  FreeSpells();
  FreeEffects();
  Guard("Error Free All2: ", [] { ClearSupperPowers(); });
}

TPowers* TPowersLayer::FindPower(const std::string& ScriptName) { return FindSuperPower(ScriptName); }

std::vector<TPowers*> TPowersLayer::SuperPowers() { return RegisteredPowers(); }

void TPowersLayer::DeActivateAllPowers() {
  if (PowerBar) PowerBar->DeActivateAllPowers();
}

std::vector<TPowers*> TPowersLayer::BuildPowerList(int32_t Level) { return ::BuildPowerList(Level); }

namespace {
// The player's owned powers are the registry powers it holds as titles, in registry order.
void TakeOwnedPowers(TCharacter& Player) {
  Player.Powers.clear();
  const auto Owned = Player.PowerList();
  for (int I = 0; I < Owned->Count(); ++I) Player.Powers.push_back(static_cast<TPowers*>(Owned->Get(I)));
}
}  // namespace

void TPowersLayer::RebuildPowerBar(TCharacter& Player) {
  TakeOwnedPowers(Player);
  if (!PowerBar) return;
  PowerBar->Clear();
  for (TPowers* Power : Player.Powers) PowerBar->AddPower(Power);
  PowerBar->UpdatePowers();
}

std::vector<TBarPowerState> TPowersLayer::BarPowers() const {
  std::vector<TBarPowerState> States;
  if (!PowerBar) return States;
  for (TPowers* Power : PowerBar->BarPowers())
    if (Power) States.push_back({Power->GetName(), Power->Active, Power->Enabled, Power->SaveActive});
  return States;
}

void TPowersLayer::RebuildBar(TCharacter& Player) {
  TakeOwnedPowers(Player);
  Player.CalcStats();
  RebuildPowerBar(Player);
}

// An unknown name is ignored. Enabled is forced on around the switch and takes the wanted value
// last, so a power can end both on and disabled. Switching off only clears the mark and does not
// run DeActivate.
void TPowersLayer::SetPowerState(TCharacter& Player, const std::string& Name, bool On, bool Enabled) {
  TPowers* Power = FindSuperPower(Name);
  if (!Power) return;
  Power->Enabled = true;
  if (On) {
    Power->Activate(&Player, false);
    Power->Active = true;
  } else {
    Power->Active = false;
  }
  Power->Enabled = Enabled;
}

void TPowersLayer::ReportSeams(TSeamStates& States) const { AddSeam(States, "PowerBar", PowerBar); }

void InstallPowersLayer() {
  PowersLayer = &TheLayer;
  SavedPowerBar = &TheLayer;
}

// Clears a seam only while it still points at this layer, so another implementation set since then
// stays in place.
void RemovePowersLayer() {
  if (PowersLayer == &TheLayer) PowersLayer = nullptr;
  if (SavedPowerBar == &TheLayer) SavedPowerBar = nullptr;
}
