// The kinds of projectile: bullets, freeze rays, stun shots and the ice trail's decal.
#include "base/ErrorGuard.h"
#include "base/Random.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/character/FrameSeams.h"
#include "objects/character/Helpers.h"
#include "objects/projectiles/Projectile.h"

namespace {
constexpr int32_t BulletShieldKind = 905;  // the bullet shield's effect
constexpr TColor BulletColour = 0xC0C0C0;
constexpr int32_t BulletScatter = 100;     // pixels: 50 either way of the target
}  // namespace

// ---- bullets ----

TBullet::TBullet(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled) : TProjectile(X, Y, Z, Frame, Enabled) {}

TBullet::~TBullet() = default;

// Differs from the base launch in that a target is not aimed at exactly: the bullet flies to a
// random point around it, and so may miss even with a hit chance of 1.
void TBullet::Launch(TSpriteObject* ASource, TSpriteObject* ATarget, int32_t AX, int32_t AY) {
  GuardTag("TProjectile.Launch", [&] {
    BeginFlight(ASource, ATarget);
    if (Target) {
      // Each offset runs from -50 to 49. Swapping the two draws would give other shots for the
      // same state of the random generator.
      const int32_t DY = Random(BulletScatter) - BulletScatter / 2;  // the vertical offset is drawn first
      const int32_t DX = Random(BulletScatter) - BulletScatter / 2;
      Move(Target->X + DX, Target->Y + DY, Target->Z + LaunchZ);
    } else {
      Move(AX, AY, LaunchZ);
    }
    // The facing follows the point handed in, not the scattered one.
    SetFacing(GetFacing(X, Y, AX, AY));
    DoAction("Default");
  });
}

// Whatever the bitmap held is painted over. ImageWidth and ImageHeight must be set before the
// call, as the sprite is cut to them.
void TBullet::Draw() {
  if (!Bitmap) return;
  for (int32_t Y = 0; Y < Bitmap->Height(); ++Y)
    for (int32_t X = 0; X < Bitmap->Width(); ++X) Bitmap->SetPixel(X, Y, 0);
  // An empty bitmap has no corner pixel to set.
  if (Bitmap->Width() > 0 && Bitmap->Height() > 0) Bitmap->SetPixel(0, 0, BulletColour);
  if (!Sprite) Sprite = std::make_unique<TRLESprite>();
  Sprite->LoadFromBitmap(*Bitmap, ImageWidth, ImageHeight, 0);
}

void TBullet::Render() {
  // Disable frees the sprite, so a bullet that is switched off draws nothing.
  if (!Visible || !Sprite) return;
  TResource::DrawOnBackBuffer(TResource::DrawPosition(this),
                              [&](const TBitPlaneDesc& Dest) { Sprite->Draw(0, 0, 0, Dest); });
}

// A shielded character is hit all the same, but only its shield feels it.
void TBullet::DoDamage(TSpriteObject* Victim) {
  // Replaces the base rule entirely: no roll between minimum and maximum, no fire or cold
  // immunity, no splash and no knock.
  GuardTag("TProjectile.DoDamage", [&] {
    auto* Hit = dynamic_cast<TCharacter*>(Victim);
    if (!Hit) return;
    auto* Shooter = dynamic_cast<TCharacter*>(Source.get());
    if (!Hit->HasActivePower("superbulletshield")) {
      Hit->TakeDamage(Shooter, Hit->AffectDamage(Shooter, Damage), 0);
      return;
    }
    // The shield takes 1 for each bullet, whatever Damage is, so a bullet of 5 and one of 50 wear
    // it equally.
    Hit->WalkEffects([&](TEffect* Effect) {
      if (Effect->Kind == BulletShieldKind) Effect->Hit(Shooter, 1);
    });
  });
}

void TBullet::Disable() {
  // The base switches off the figure, glow and trail first; the image goes last. Draw does nothing
  // afterwards until a new Bitmap is given.
  TProjectile::Disable();
  Sprite.reset();
  Bitmap.reset();
}

// ---- freeze rays and stuns ----

void TFreezeRay::DoDamage(TSpriteObject* Victim) {
  GuardTag("TProjectile.DoDamage", [&] {
    auto* Hit = dynamic_cast<TCharacter*>(Victim);
    // A character already frozen, dead, or down, falling or getting up is left alone, so freezes
    // don't pile up. The ray is used up all the same, since CollideFigure ends it after this call.
    if (!Hit || Hit->FreezeCount > 0 || Hit->Dead || Hit->IsDown() || Hit->IsFalling() || Hit->IsGettingUp()) return;
    Hit->SetFrame(Hit->Frame);  // held on the frame it shows
    TEffect* Frozen = CharacterWorld ? CharacterWorld->NewFrozenEffect() : nullptr;
    if (!Frozen) return;
    Frozen->ExtraDuration = Duration;
    Frozen->TintR = -100;
    Frozen->TintG = -100;
    Frozen->TintB = 250;
    Frozen->TintOn = true;
    Hit->AddEffect(Frozen);
  });
}

void TStun::DoDamage(TSpriteObject* Victim) {
  GuardError("TStun.DoDamage: ", [&] {
    auto* Hit = dynamic_cast<TCharacter*>(Victim);
    if (!Hit) return;
    // The pain action comes first and needs no world, so it plays even when no effect can be made.
    Hit->DoAction("pain");
    if (!CharacterWorld) return;
    if (TEffect* Frozen = CharacterWorld->NewFrozenEffect()) {
      Frozen->ExtraDuration = Duration;
      // The projectile's own resource supplies the look of the stun. If it is of another kind,
      // Look is null and the effect keeps the Duration it was made with.
      auto* Look = dynamic_cast<TResource*>(Resource);
      Frozen->SetResource(Look);
      // One run of the animation: 8 frames per facing with a multiplier of 3 give 24. The length
      // of the stun itself goes into ExtraDuration.
      if (Look) Frozen->Duration = Look->FramesPerFacing * Look->FrameMultiplier;
      Hit->AddEffect(Frozen);
    }
    // The echo doesn't depend on the frozen effect; either is added when the other could not be
    // made.
    if (TEffect* Boom = CharacterWorld->NewBoomEffect()) Hit->AddEffect(Boom);
  });
}

// ---- the ice trail ----

TIceTrail::TIceTrail(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled)
    : TProjectile(X, Y, Z, Frame, Enabled) {
  // Speed and collision radius become 0 here, so the decal stays put; offsets 55 and 30 centre the
  // 111 x 60 image on its position.
  ShapeAsGroundDecal();
}

void TIceTrail::Render() {
  // The decals share one sprite that they don't own; until it is loaded they draw nothing.
  if (!IceTrailSprite) return;
  TResource::DrawOnBackBuffer(TResource::DrawPosition(this),
                              [&](const TBitPlaneDesc& Dest) { IceTrailSprite->DrawBlend(0, 0, 0, Dest, 80, 100); });
}
