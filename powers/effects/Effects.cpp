// The rules every effect class shares, and the factory of the script command DoEffect.
#include "powers/effects/Effects.h"

#include <algorithm>

#include "base/ErrorGuard.h"
#include "mapengine/characterart/CharacterResource.h"
#include "objects/Character.h"
#include "platform/SysUtils.h"
#include "powers/effects/VisualEffects.h"

namespace {
// Multiplies before the integer division, so light 128 with tint -28 gives 10000 / 255 = 39. Only
// the low side is clamped: light 255 with tint 51 gives 120, above the unlit 100.
int32_t ChannelColor(int32_t Light, int32_t Tint) { return std::max(0, Light + Tint) * 100 / 255; }
}  // namespace

TOwnerColor OwnerColor(const TCharacter& Owner) {
  if (!Owner.UseLighting) return TOwnerColor{};
  return TOwnerColor{ChannelColor(Owner.LightR, Owner.TintR), ChannelColor(Owner.LightG, Owner.TintG),
                     ChannelColor(Owner.LightB, Owner.TintB)};
}

bool HasLayeredLook(const TCharacter& Owner) {
  // The cast gives null both for no look at all and for a look of another class, so either counts
  // as not layered.
  auto* Look = dynamic_cast<TCharacterResource*>(Owner.Resource);
  return Look && Look->Layered;
}

TRLESprite* OwnerImage(const TCharacter& Owner) {
  if (HasLayeredLook(Owner)) return nullptr;
  auto* Look = dynamic_cast<TResource*>(Owner.Resource);
  return Look ? Look->Image.get() : nullptr;
}

TRLESprite* OwnerBodyImage(const TCharacter& Owner) {
  auto* Look = dynamic_cast<TCharacterResource*>(Owner.Resource);
  // A layered look without a body layer ends here with null; OwnerImage would refuse it as well,
  // so callers must test the result.
  if (Look && Look->Layered) return Look->NakedLayer ? Look->NakedLayer->LoadedImage() : nullptr;
  return OwnerImage(Owner);
}

TEffect* GetNameEffect(const std::string& Name) {
  return GuardValue<TEffect*>("Error Effects.GetNameEffect ", nullptr, [&]() -> TEffect* {
    const std::string N = LowerCase(Name);
    if (N == "swirl") return new TSwirl;
    if (N == "spirit") return new TSpirit;
    if (N == "fadeaway") return new TFadeAway;
    if (N == "deathpulse") return new TDeathPulse;
    return nullptr;
  });
}
