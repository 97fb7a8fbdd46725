/*
 * Freezes a character in place or takes hits for it, driven by the owner's calls. Adjust must come
 * first, since it learns the owner; until then the hold only runs its base frame. In the shield,
 * DoFrame and Hit share FlashCount: frames raise it and an absorbed hit sets it to 0.
 */
#include "powers/effects/HoldEffects.h"

#include <memory>

#include "base/ErrorGuard.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "platform/SysUtils.h"

// ---- the hold ----

TFrozenEffect::~TFrozenEffect() {
  Guard("Error TFrozenEffect.Destroy ", [&] { Unfreeze(); });
}

void TFrozenEffect::Unfreeze() {
  // The flag goes down before the call, so DoFrame and the destructor can both come here and the
  // level is given back once.
  if (!HoldsFreeze) return;
  HoldsFreeze = false;
  if (Owner) Owner->SetFrozen(false);
}

void TFrozenEffect::Adjust(TCharacter* Character) {
  Guard("Error TFrozenEffect.Adjust ", [&] {
    TEffect::Adjust(Character);
    Owner = Character;
  });
}

bool TFrozenEffect::DoFrame() {
  return GuardValue("Error TFrozenEffect.DoFrame ", false, [&] {
    if (!Owner) return TEffect::DoFrame();
    if (FirstFrame) {
      Owner->Stop();
      Owner->SetFrozen(true);
      HoldsFreeze = true;
      HeldFrame = Owner->Frame;
      FirstFrame = false;
    }
    bool Done = TEffect::DoFrame();
    Owner->SetFrame(uint16_t(HeldFrame));
    if (Owner->Dead) {
      Unfreeze();
      Owner->DoAction("death");
      Done = true;
    }
    if (Release) {
      Unfreeze();
      Done = true;
    }
    return Done;
  });
}

// ---- the shield ----

int32_t TShieldEffect::FlashLength() const {
  return Resource ? int32_t(Resource->FramesPerFacing) * int32_t(Resource->FrameMultiplier) : 0;
}

void TShieldEffect::Adjust(TCharacter* Character) {
  Guard("Error TShieldEffect.Adjust ", [&] {
    TEffect::Adjust(Character);
    Owner = Character;
  });
}

bool TShieldEffect::DoFrame() {
  return GuardValue("Error TShieldEffect.DoFrame: ", false, [&] {
    // The base result is dropped: a finished duration does not end the shield, only the lost power
    // does.
    TEffect::DoFrame();
    ++FlashCount;
    return Owner && !Owner->HasActivePower(LowerCase(PowerName));
  });
}

int32_t TShieldEffect::Hit(TCharacter* Source, int32_t Damage) {
  int32_t Result = Damage;  // a failure lets the hit through as it came
  Guard("Error TShieldEffect.Hit: ", [&] {
    // With 5 frames per facing and a multiplier of 2 the period is 10, so hits at counts 0 to 9
    // pass in full. Without a resource it is 0 and no hit has to wait.
    if (FlashCount < FlashLength()) return;
    FlashCount = 0;
    Result = Damage * (Strength / 100);
    if (!Owner || !Source) return;
    const TFacing Towards = GetFacing(Owner->X, Owner->Y, Source->X, Source->Y);
    auto Flash = std::make_unique<TEffect>();
    Flash->SetResource(FlashResource);
    Flash->Duration = FlashLength();
    Flash->TintR = TintR;
    Flash->TintG = TintG;
    Flash->TintB = TintB;
    Flash->DoAction("Default", FacingNames[uint8_t(Towards) % FacingCount]);
    Owner->AddEffect(Flash.release());
  });
  return Result;
}
