/*
 * Makes the power objects, keeps them in SuperPowerList and answers questions about them.
 * InitSuperPowers comes first: it creates each power into its global, registers it by name and,
 * once all exist, lets them set up their requirements; ClearSupperPowers undoes this. Lookups give
 * null or an empty list while there is no registry. For an offer, BuildPowerList first clears
 * Selectable on whatever the player's powers exclude and then filters the registry through
 * CanSelectPower, so the flags on the shared power objects carry the result from one step to the
 * next.
 */
#include "powers/SuperPowers.h"

#include <algorithm>

#include "base/ErrorGuard.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include "powers/ExternalText.h"
#include "powers/PowerClasses.h"

TStringList* SuperPowerList = nullptr;

namespace {

// T is deduced from the global's own type, so an entry names only the global. The global is set
// and the same object is returned for the registry.
template <class T>
TPowers* Make(T*& Global) {
  Global = new T;
  return Global;
}

// A targeted power made from its table row.
TPowers* Make(TTargetedPower*& Global, const TStrikeKind& Kind) {
  // These powers share one class; the row passed in is what sets them apart.
  Global = new TTargetedPower(Kind);
  return Global;
}

// Each power made and stored in its global, in registry order.
std::vector<TPowers*> CreatePowers() {
  // Entries in braces are evaluated from first to last, so this is the order of creation as well
  // as of registration. A constructor can therefore find in the globals only powers listed above
  // its own. A new power needs an entry here, a line in ClearPowerGlobals and a higher
  // SuperPowerCount.
  return {
      Make(SuperSpeed),
      Make(SuperESP),
      Make(SuperStrength),
      Make(SuperStrength2),
      Make(SuperXRayVision),
      Make(SuperTeleport),
      Make(SuperTeleport2),
      Make(SuperTelekinesis),
      Make(SuperInvis),
      Make(SuperSense),
      Make(SuperInfravision),
      Make(SuperEarthQuake),
      Make(SuperFireBall),
      Make(SuperFreezeRay),
      Make(SuperForceHand, ForceHandKind),
      Make(SuperKnockBack),
      Make(SuperImmobilize),
      Make(SuperEntanglement),
      Make(SuperEntanglement2),
      Make(SuperPhychicHold),
      Make(SuperStasisField),
      Make(SuperTimeStop),
      Make(SuperTimeSlow),
      Make(SuperIceSlide),
      Make(SuperMultiply),
      Make(SuperMultiply2),
      Make(SuperMimic),
      Make(SuperFlameThrower),
      Make(SuperFireShield),
      Make(SuperIceShield),
      Make(SuperForceField),
      Make(SuperWindSlide),
      Make(SuperWhirlWind, WhirlWindKind),
      Make(SuperFrenzy),
      Make(SuperCopyPower),
      Make(SuperElectricShock, ElectricShockKind),
      Make(SuperWindBlast, WindBlastKind),
      Make(SuperKnockOutGas, KnockOutGasKind),
      Make(SuperPsychicBlast, PsychicBlastKind),
      Make(SuperSmokeScreen),
      Make(SuperIllusionDecoy),
      Make(SuperEnergyDrain, EnergyDrainKind),
      Make(SuperConfusion, ConfusionKind),
      Make(SuperMindControl, MindControlKind),
      Make(SuperShockField),
      Make(SuperBulletShield),
      Make(SuperDangerSense),
      Make(SuperRepulse, RepulseKind),
      Make(SuperSonicStun),
      Make(SuperElectricBolt),
      Make(SuperFlamingBody),
      Make(SuperFlamingBodyWyld),
      Make(SuperSonicBoom),
      Make(SuperShapeShift1),
      Make(SuperShapeShift2),
      Make(SuperShapeShift3),
  };
}

// Frees nothing, as the list owns the objects. A global forgotten here would point at a deleted
// power after ClearSupperPowers.
void ClearPowerGlobals() {
  SuperSpeed = nullptr;
  SuperESP = nullptr;
  SuperStrength = nullptr;
  SuperStrength2 = nullptr;
  SuperXRayVision = nullptr;
  SuperTeleport = nullptr;
  SuperTeleport2 = nullptr;
  SuperTelekinesis = nullptr;
  SuperInvis = nullptr;
  SuperSense = nullptr;
  SuperInfravision = nullptr;
  SuperEarthQuake = nullptr;
  SuperFireBall = nullptr;
  SuperFreezeRay = nullptr;
  SuperForceHand = nullptr;
  SuperKnockBack = nullptr;
  SuperImmobilize = nullptr;
  SuperEntanglement = nullptr;
  SuperEntanglement2 = nullptr;
  SuperPhychicHold = nullptr;
  SuperStasisField = nullptr;
  SuperTimeStop = nullptr;
  SuperTimeSlow = nullptr;
  SuperIceSlide = nullptr;
  SuperMultiply = nullptr;
  SuperMultiply2 = nullptr;
  SuperMimic = nullptr;
  SuperFlameThrower = nullptr;
  SuperFireShield = nullptr;
  SuperIceShield = nullptr;
  SuperForceField = nullptr;
  SuperWindSlide = nullptr;
  SuperWhirlWind = nullptr;
  SuperFrenzy = nullptr;
  SuperCopyPower = nullptr;
  SuperElectricShock = nullptr;
  SuperWindBlast = nullptr;
  SuperKnockOutGas = nullptr;
  SuperPsychicBlast = nullptr;
  SuperSmokeScreen = nullptr;
  SuperIllusionDecoy = nullptr;
  SuperEnergyDrain = nullptr;
  SuperConfusion = nullptr;
  SuperMindControl = nullptr;
  SuperShockField = nullptr;
  SuperBulletShield = nullptr;
  SuperDangerSense = nullptr;
  SuperRepulse = nullptr;
  SuperSonicStun = nullptr;
  SuperElectricBolt = nullptr;
  SuperFlamingBody = nullptr;
  SuperFlamingBodyWyld = nullptr;
  SuperSonicBoom = nullptr;
  SuperShapeShift1 = nullptr;
  SuperShapeShift2 = nullptr;
  SuperShapeShift3 = nullptr;
}

bool OwnedByPlayer(TPowers* Power) {
  if (!Player || !Power) return false;
  // Compared by address, which is enough because a character's powers are the registry's shared
  // objects and not copies.
  return std::find(Player->Powers.begin(), Player->Powers.end(), Power) != Player->Powers.end();
}

// Selectable set to Value on every power Power excludes.
void MarkExclusions(TPowers* Power, bool Value) {
  if (!Power) return;
  // Selectable is a plain flag and not a count, so the last call wins. If two powers exclude a
  // third, unselecting one frees it although the other still excludes it, until BuildPowerList
  // marks the owned powers' exclusions again.
  for (int I = 0; I < Power->Exclusions.Count(); ++I)
    if (auto* Excluded = static_cast<TPowers*>(Power->Exclusions[I])) Excluded->Selectable = Value;
}

}  // namespace

void MakeSuperPower(TPowers* Power) {
  Guard("Error superpowers MakeSuperPower: ", [&] {
    if (SuperPowerList && Power) SuperPowerList->AddObject(Power->GetName(), Power);
  });
}

void LoadGenericActivate() {
  // The old effect goes first, so the function can be called again. The global takes over
  // ownership from the returned pointer and is deleted in ClearSupperPowers; when the look cannot
  // be opened it stays null.
  delete GenericActivate;
  GenericActivate = OpenResource("engine\\fx\\genericactivate.pox").release();
  if (!GenericActivate) return;
  GenericActivate->BlendAmount = 100;
  GenericActivate->BlendMode = 9;
  GenericActivate->Shadow = false;
}

void InitSuperPowers() {
  if (!ExternalText) ExternalText = new TExternalText();
  ExternalText->Load();
  LoadGenericActivate();
  if (!SuperPowerList) SuperPowerList = new TStringList(true);
  // The texts and the effect above are loaded anew on a repeated call, but the powers are not: a
  // second set would replace the globals and enter each name twice.
  if (SuperPowerList->Count() > 0) return;  // made once
  for (TPowers* Power : CreatePowers()) MakeSuperPower(Power);
  // A second pass, because requirements refer to other powers through their globals. Flaming Body
  // excludes Shape Shift I, which is made after it; in a single pass that pointer would still be
  // null.
  Guard("Error SuperPowers DefineRequirments: ", [&] {
    for (int I = 0; I < SuperPowerList->Count(); ++I)
      static_cast<TPowers*>(SuperPowerList->Objects(I))->DefineRequirments();
  });
}

void ClearSupperPowers() {
  Guard("Error SuperPowers ClearSupperPowers: ", [&] {
    if (!SuperPowerList) return;
    TStringList* List = SuperPowerList;
    // The list and the globals are emptied before the objects are deleted, so that anything a
    // destructor calls finds no registry instead of half-deleted powers.
    SuperPowerList = nullptr;
    ClearPowerGlobals();
    delete List;  // owns the powers
  });
  // Outside the guarded block, whose early return leaves only the lambda: the effect and the texts
  // are freed even when there was no registry.
  delete GenericActivate;
  GenericActivate = nullptr;
  if (ExternalText) ExternalText->Unload();
  delete ExternalText;
  ExternalText = nullptr;
}

TPowers* FindSuperPower(const std::string& Name) {
  if (!SuperPowerList) return nullptr;
  const int Index = SuperPowerList->IndexOf(Name);
  return Index < 0 ? nullptr : static_cast<TPowers*>(SuperPowerList->Objects(Index));
}

std::vector<TPowers*> RegisteredPowers() {
  // The vector is the caller's own, but the powers in it still belong to the registry and are
  // valid only until ClearSupperPowers.
  std::vector<TPowers*> Powers;
  if (SuperPowerList)
    for (int I = 0; I < SuperPowerList->Count(); ++I) Powers.push_back(static_cast<TPowers*>(SuperPowerList->Objects(I)));
  return Powers;
}

void DeActivateIfActive(TCharacter* Character, TPowers* Power) {
  if (!Character || !Power) return;
  if (Character->ActivePowers.IndexOf(LowerCase(Power->GetName())) < 0) return;
  // Cleared before the call, so whatever DeActivate sets off already sees the power as inactive.
  Power->Active = false;
  Power->DeActivate(Character);
}

void SelectAPower(TPowers* Power) {
  Guard("Error superpowers SelectAPower: ", [&] { MarkExclusions(Power, false); });
}

void UnSelectAPower(TPowers* Power) {
  Guard("Error superpowers UnSelectAPower: ", [&] { MarkExclusions(Power, true); });
}

bool CanSelectPower(TPowers* Power) {
  if (!Power || !Power->Selectable || OwnedByPlayer(Power)) return false;
  return !Power->Prerequisite || OwnedByPlayer(Power->Prerequisite);
}

std::vector<TPowers*> BuildPowerList(int32_t Level) {
  std::vector<TPowers*> Offer;
  if (Player)
    for (TPowers* Owned : Player->Powers) SelectAPower(Owned);
  for (TPowers* Power : RegisteredPowers())
    if (Level >= Power->MinLevel && CanSelectPower(Power)) Offer.push_back(Power);
  return Offer;
}
