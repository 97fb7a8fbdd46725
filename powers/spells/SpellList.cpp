// The spell list and the cast looks: made once at start-up, freed at shut-down.
#include <vector>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/globalDeclare.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include "powers/spells/Spells.h"

TStringList* SpellList = nullptr;
TList* CastEffectList = nullptr;

TResource* FireBallCast = nullptr;
TResource* FreezeRayCast = nullptr;
TResource* SonicStunCast = nullptr;
TResource* ElectricBoltCast = nullptr;

TFireball* FireballSpell = nullptr;
TFrostBall* FrostBallSpell = nullptr;
TFlameThrower* FlameThrowerSpell = nullptr;
TSonicStun* SonicStunSpell = nullptr;
TLightning* LightningSpell = nullptr;

namespace {

void LogLine(const std::string& Text) {
  if (Log) Log->Log(Text);
}
void LogErrorLine(const std::string& Text) {
  if (Log) Log->LogError(Text);
}

// The spell stays in its global whether or not it loaded, so its power still selects it; only a
// spell that loaded is listed.
template <class T>
bool LoadSpell(T*& Spell) {
  const std::string Name = T::ClassSpellName();
  LogLine("Loading " + Name + " resource...");
  Spell = new T;
  if (!Spell->GetLoaded()) {
    LogErrorLine(Name + " could not be loaded");
    return false;
  }
  SpellList->AddObject(Name, Spell);
  return true;
}

std::vector<TSpell*> TheSpells() {
  return {FireballSpell, FrostBallSpell, FlameThrowerSpell, SonicStunSpell, LightningSpell};
}
std::vector<TResource**> TheCastLooks() { return {&FireBallCast, &FreezeRayCast, &SonicStunCast, &ElectricBoltCast}; }

}  // namespace

bool LoadCastEffect(TResource*& Resource, const std::string& Name) {
  LogLine("Loading " + Name + " cast effect...");
  Resource = nullptr;
  GuardTag("LoadCastEffect", [&] { Resource = OpenResourceEx("engine\\FX\\" + Name, true).release(); });
  if (Resource && Resource->Loaded) {
    CastEffectList->Add(Resource);
    return true;
  }
  LogErrorLine(Name + " cast effect could not be loaded");
  return false;
}

bool LoadSpells() {
  FreeSpells();  // a second start-up in one run makes them afresh
  CastEffectList = new TList;
  LoadCastEffect(FireBallCast, "FireBallCast.pox");
  LoadCastEffect(FreezeRayCast, "FreezeRayCast.pox");
  LoadCastEffect(SonicStunCast, "SonicStunCast.pox");
  LoadCastEffect(ElectricBoltCast, "ElectricBoltCast.pox");
  SpellList = new TStringList(true);
  // The fire ball before the flame thrower, which borrows its explosion look.
  LoadSpell(FireballSpell);
  LoadSpell(FrostBallSpell);
  LoadSpell(FlameThrowerSpell);
  LoadSpell(SonicStunSpell);
  LoadSpell(LightningSpell);
  return true;
}

// The listed spells and looks are freed through their lists; those that failed to load are
// freed here too rather than left behind.
bool FreeSpells() {
  GuardError("Spells FreeSpells: ", [&] {
    if (SpellList) {
      LogLine("Freeing spell resources");
      for (TSpell* Spell : TheSpells())
        if (Spell && SpellList->IndexOfObject(Spell) < 0) delete Spell;
      delete SpellList;  // owns the listed spells, freed first to last
      SpellList = nullptr;
    }
    FireballSpell = nullptr;
    FrostBallSpell = nullptr;
    FlameThrowerSpell = nullptr;
    SonicStunSpell = nullptr;
    LightningSpell = nullptr;
    if (CastEffectList) {
      LogLine("Freeing spell effect resources");
      for (TResource** Look : TheCastLooks())
        if (*Look && CastEffectList->IndexOf(*Look) < 0) delete *Look;
      for (int I = 0; I < CastEffectList->Count(); ++I) delete static_cast<TResource*>(CastEffectList->Get(I));
      delete CastEffectList;
      CastEffectList = nullptr;
    }
    for (TResource** Look : TheCastLooks()) *Look = nullptr;
  });
  return true;
}

TSpell* FindSpell(const std::string& Name) {
  for (TSpell* Spell : TheSpells())
    if (Spell && SameText(Spell->SpellName(), Name)) return Spell;
  return nullptr;
}

// ---- shared by the projectile spells ----

int32_t LaunchHeight(const TCharacter* Caster) { return Caster ? Caster->ImageHeight / 2 - 16 : 0; }

int32_t AimOffset(const TCharacter* Caster, const TSpriteObject* Target) { return Target ? 0 : LaunchHeight(Caster); }

float SpellSpeed() { return float(20 - 3 * TimeSlowLevel); }
