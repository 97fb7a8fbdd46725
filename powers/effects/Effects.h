// The effects unit: what every effect class shares (the kinds that decide how a new effect meets
// one already on the character, the owner's colour and image as the after-images draw them), the
// factory of the script command DoEffect, and the effect art loaded at start-up.
//
// An effect lives in its character's effect list (TCharacter::AddEffect takes it): the character
// calls Adjust at every stat calculation, DoFrame every frame (last to first), RenderLocked
// whenever it is drawn (Dest is the plane of the character's image, the character's foot point at
// (OffsetX, OffsetY) in it) and Hit when it takes damage. The classes are in HoldEffects.h (holds
// and shields), MindEffects.h (confusion and mind control), MotionEffects.h and VisualEffects.h;
// each is attached by its maker with one AddEffect call.
//
// Files: Effects.cpp (the shared rules and the factory), EffectResources.cpp (the start-up art and
// the seams), HoldEffects.cpp, MindEffects.cpp, MotionEffects.cpp, VisualEffects.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "objects/character/Plugins.h"

class TCharacter;
class TResource;
class TRLESprite;

// ---- effect kinds: 0 adds, a positive kind replaces the held one, a negative kind merges ----
constexpr int32_t ekImmobilize = 660;
constexpr int32_t ekEntanglement = 661;
constexpr int32_t ekPsychicHold = 662;
constexpr int32_t ekStasisField = 663;
constexpr int32_t ekEntanglement2 = 1064;
constexpr int32_t ekFireShield = 901;
constexpr int32_t ekForceField = 902;
constexpr int32_t ekIceShield = 903;
constexpr int32_t ekShockField = 904;
constexpr int32_t ekBulletShield = 905;  // asked only by bullets, never by the damage filter
constexpr int32_t ekWhirl = 1061;
constexpr int32_t ekConfusionLook = 1062;
constexpr int32_t ekKnockoutGas = 1065;
constexpr int32_t ekMindControl = 1066;

// ---- the owner as the effects draw it ----

// The three colour values an after-image is drawn with: per channel (the owner's light + its tint
// offset, at least 0) x 100 div 255 when the owner is lit by the map's lighting, else 100.
struct TOwnerColor {
  int32_t C1 = 100, C2 = 100, C3 = 100;
};
TOwnerColor OwnerColor(const TCharacter& Owner);
// The owner's look is built from equipment layers (it has no image of its own).
bool HasLayeredLook(const TCharacter& Owner);
// The frames of the owner's own look; null for a layered look or a look not loaded.
TRLESprite* OwnerImage(const TCharacter& Owner);
// The same, and for a layered look the frames of its body layer.
TRLESprite* OwnerBodyImage(const TCharacter& Owner);

// ---- the factory of DoEffect ----

// "swirl", "spirit", "fadeaway" or "deathpulse" in any case: a new effect (owned by the caller);
// any other name gives null.
TEffect* GetNameEffect(const std::string& Name);

// ---- the shared effect art ("engine\Fx\" + name, read as ".pox") ----

extern TResource* MuzzleFlare;      // the scripted AI's machine-gun flash
extern TResource* TurritFire;       // the turret's flash
extern TResource* KnockoutEffect;   // stars over a knocked-down character, comic hit words on
extern TResource* KnockoutEffect2;  // the same, hit words off (a second load)

// Loads the four looks (each failure logged, its global left null), and sets the seams through
// which the characters and the scripts reach the effects.
void LoadEffects();
// Loads "engine\Fx\" + Name + ".gif" into Resource (null when it fails), additive at 100 per cent
// without shadow, owned by the effect resource list; false when it could not be loaded.
bool MakeEffects(TResource*& Resource, const std::string& Name);
// Frees every loaded look (the globals become null) and clears the seams; safe twice.
void FreeEffects();
// The ball of the halo and the swirl (image 5 of "engine\fx\haloball.pox"), opened on first use
// and kept with the effect art until FreeEffects; null when it cannot be read.
TResource* HaloBall();
