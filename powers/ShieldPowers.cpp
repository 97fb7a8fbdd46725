/*
 * Turns table rows into shield powers. The constructor loads the looks and the sound, Activate
 * puts a TShieldEffect on the user, adds the power's name and takes the hold, and DeActivate gives
 * back the name and the hold. The effect knows its power by PowerName, and the power keeps no
 * pointer to the effect. Draining is left to the inherited DoFrame, but the entry's Hold and
 * SwitchesSpellsOff are not read here, as both switching methods replace the shared ones.
 */
#include "powers/ShieldPowers.h"

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "powers/effects/HoldEffects.h"

TSuperFireShield* SuperFireShield = nullptr;
TSuperIceShield* SuperIceShield = nullptr;
TSuperForceField* SuperForceField = nullptr;
TSuperShockField* SuperShockField = nullptr;
TSuperBulletShield* SuperBulletShield = nullptr;

TShieldPower::TShieldPower(const TPowerEntry& AEntry, const TShieldStyle& AStyle)
    : TRegistryPower(AEntry), FStyle(AStyle) {
  Guard(ErrorText("Create"), [&] {
    LoadEffect(FStyle.ActivationFile);
    FlashEffect = OpenResourceEx(FStyle.FlashFile, true);
    // The settings apply only to a flash that was loaded. A FlashBlend of 0 keeps its blend amount
    // as loaded, while Ice Shield sets 75.
    if (FlashEffect) {
      FlashEffect->BlendMode = 9;
      FlashEffect->Shadow = false;
      if (FStyle.FlashBlend > 0) FlashEffect->BlendAmount = FStyle.FlashBlend;
    }
    SetSound(FStyle.Sound);
  });
}

TShieldPower::~TShieldPower() {
  Guard(FStyle.DestroyText, [&] { FlashEffect.reset(); });
}

// Fire Shield accepts a frozen user and Bullet Shield even a dead one; the final return refuses a
// value outside the enum.
bool TShieldPower::MayShield(const TCharacter& User) const {
  switch (FStyle.Guard) {
    case TShieldStyle::AliveAndUp: return !User.Dead && !User.IsDown();
    case TShieldStyle::AliveUpAndFree: return !User.Dead && !User.IsDown() && !User.Frozen;
    case TShieldStyle::AnyUser: return true;
  }
  return false;
}

// A refused user gets neither effect, name nor hold, so a later DeActivate finds no name and
// leaves the hold alone.
void TShieldPower::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ErrorText("Activate"), [&] {
    if (!User || !MayShield(*User)) return;
    auto* Shield = new TShieldEffect;
    Shield->Strength = FStyle.Strength;
    Shield->SetResource(ActivationEffect);
    if (ShowEffect) {
      PlaySoundAt(Sound, User->X, User->Y);
      // Only a switch-on with its effect shown takes the length of the activation look, for
      // example 10 frames times 2 giving 20.
      if (ActivationEffect) Shield->Duration = ActivationEffect->FramesPerFacing * ActivationEffect->FrameMultiplier;
    }
    // A borrowed pointer: the power goes on owning the flash, so it must outlive the shields that
    // use it.
    Shield->FlashResource = FlashEffect.get();
    Shield->PowerName = GetName();
    Shield->Kind = FStyle.Kind;
    Shield->DoAction("Default", User->FacingString());
    User->AddEffect(Shield);
    // The name is added exactly once, before or after the hold as the row says: before for fire,
    // shock and bullet, after for ice and force.
    if (FStyle.NameBeforeHold) User->ActivePowers.Add(GetName());
    User->SetContDrain(true);
    if (!FStyle.NameBeforeHold) User->ActivePowers.Add(GetName());
  });
}

void TShieldPower::DeActivate(TCharacter* User) {
  Guard(FStyle.DeActivateText, [&] {
    if (!TakeOff(User, GetName())) return;
    User->SetContDrain(false);
  });
}

TSuperFireShield::TSuperFireShield()
    : TShieldPower({"TSuperFireShield", "superfireshield", "Fire Shield", 76, 1, false, true, true, 256, false},
                   {"flameshieldactivate.pox", "engine\\fx\\flameshield.pox", 0, "superfireshield.wav", 50, 901,
                    TShieldStyle::AliveAndUp, true, "Error TSuperFireShield.Detivate: ",
                    "Error TSuperFireShield.Destory: "}) {}

TSuperIceShield::TSuperIceShield()
    : TShieldPower({"TSuperIceShield", "supericeshield", "Ice Shield", 8, 1, false, true, true, 256, false},
                   {"iceshieldactivate.pox", "engine\\FX\\iceshield.pox", 75, "supericeshield.wav", 50, 903,
                    TShieldStyle::AliveUpAndFree, false, "Error TSuperIceShield.Detivate: ",
                    "Error TSuperIceShield.Destory: "}) {}

TSuperForceField::TSuperForceField()
    : TShieldPower({"TSuperForceField", "superforcefield", "Force Field", 60, 3, false, true, true, 256, false},
                   {"forcefieldactivate.pox", "engine\\fx\\forcefield.pox", 0, "superforcefield.wav", 50, 902,
                    TShieldStyle::AliveUpAndFree, false, "Error TSuperForceField.Detivate: ",
                    "Error TSuperForceField.Destory: "}) {}

TSuperShockField::TSuperShockField()
    : TShieldPower({"TSuperShockField", "supershockfield", "Shock Field", 42, 2, false, true, true, 256, false},
                   {"shockfieldactivate.pox", "engine\\fx\\shockfield.pox", 0, "supershockfield.wav", 50, 904,
                    TShieldStyle::AliveUpAndFree, true, "Error TSuperShockField.DeAtivate: ",
                    "Error TSuperShockField.Destory: "}) {}

// The one row with Strength 100, where the others have 50, and the one that takes a user in
// whatever state.
TSuperBulletShield::TSuperBulletShield()
    : TShieldPower({"TSuperBulletShield", "superbulletshield", "Bullet Shield", 20, 1, false, true, true, 256, false},
                   {"BulletShieldActivate.pox", "engine\\fx\\BulletShieldReceive.pox", 0, "superbulletshield.wav", 100,
                    905, TShieldStyle::AnyUser, true, "Error TSuperBulletShield.Detivate: ",
                    "Error TSuperBulletShield.Destory: "}) {}
