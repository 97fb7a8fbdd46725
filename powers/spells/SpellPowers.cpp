/*
 * Turns a power being switched on or off into a change of the user's current spell. The five
 * powers differ only in their registry entry and in a getter that names a global spell;
 * TSpellPower does the rest. Activate clears the player's other spells, records the power and then
 * reads the getter, while DeActivate undoes this only for a user who holds the power.
 */
#include "powers/spells/SpellPowers.h"

#include "base/ErrorGuard.h"
#include "objects/Character.h"
#include "powers/PowerSeams.h"
#include "powers/spells/Spells.h"

TSuperFireBall* SuperFireBall = nullptr;
TSuperFreezeRay* SuperFreezeRay = nullptr;
TSuperFlameThrower* SuperFlameThrower = nullptr;
TSuperSonicStun* SuperSonicStun = nullptr;
TSuperElectricBolt* SuperElectricBolt = nullptr;

TSpellPower::TSpellPower(const TPowerEntry& AEntry, TSpellGetter ASpell) : TRegistryPower(AEntry), Spell(ASpell) {
  IsSpell = true;
  ActivationEffect = GenericActivate;
  SetSound("genericactivate.wav");
}

void TSpellPower::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ErrorText("Activate"), [&] {
    if (!User) return;
    // The bar switches its spells off first (this one is marked on once Activate returns).
    if (User == Player && PowerBar) PowerBar->DeActivateSpells();
    if (ShowEffect) ApplyEffect(User, "Default");
    User->ActivePowers.Add(GetName());  // appended even when the name is there already
    // Set last, because switching off another spell power clears CurrentSpell and would wipe the
    // new choice. A spell not made yet gives null.
    User->CurrentSpell = Spell ? Spell() : nullptr;
  });
}

// A user holding several spell powers is left with no spell when any of them goes off.
void TSpellPower::DeActivate(TCharacter* User) {
  Guard(ErrorText("DeActivate"), [&] {
    // A user without this power keeps the current spell, which may belong to another power.
    if (!TakeOff(User, GetName())) return;
    User->CurrentSpell = nullptr;
  });
}

// The cast makes the lambda return exactly TSpell*, which its conversion to TSpellGetter needs.
// The global is read at each call, not when the power is built.
TSuperFireBall::TSuperFireBall()
    : TSpellPower({"TSuperFireBall", "superfireball", "Fireball", 28, 1, true, true, false, 0, true},
                  [] { return static_cast<TSpell*>(FireballSpell); }) {}

TSuperFreezeRay::TSuperFreezeRay()
    : TSpellPower({"TSuperFreezeRay", "superfreezeray", "Freeze", 78, 2, true, true, false, 0, true},
                  [] { return static_cast<TSpell*>(FrostBallSpell); }) {}

TSuperFlameThrower::TSuperFlameThrower()
    : TSpellPower({"TSuperFlameThrower", "superflamethrower", "Flame Thrower", 72, 3, true, true, false, 0, true},
                  [] { return static_cast<TSpell*>(FlameThrowerSpell); }) {}

TSuperSonicStun::TSuperSonicStun()
    : TSpellPower({"TSuperSonicStun", "supersonicstun", "Sonic Stun", 90, 2, true, true, false, 0, true},
                  [] { return static_cast<TSpell*>(SonicStunSpell); }) {}

TSuperElectricBolt::TSuperElectricBolt()
    : TSpellPower({"TSuperElectricBolt", "superelectricbolt", "Electric Bolt", 48, 10, true, true, false, 0, true},
                  [] { return static_cast<TSpell*>(LightningSpell); }) {}
