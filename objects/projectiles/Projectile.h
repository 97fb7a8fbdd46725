// Projectiles: sprites from the pool (SpriteManager) that fly from a shooter towards a target
// character or a map point, may steer after a moving target, and on contact roll to hit, deal
// damage by kind (fire, cold, plain) to one character or to all within a splash, explode, break
// walls and switch themselves off. A projectile may drag a trail (a chain of further projectiles,
// each taking the place the one before it had in the previous frame) and carry a glow (a halo on
// the ground under it that fades as it rises).
//
// The launching code takes the projectile from the pool, sets the fields marked (L) and calls
// Launch. A projectile never frees itself: it disables its figure, and the pool hands the slot out
// again later, freeing the old object then; its links (shooter, target, glow, trail) are emptied
// when what they name is freed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/RLESprite.h"
#include "platform/Graphics.h"
#include "objects/character/SpriteObject.h"

class TProjectile : public TSpriteObject {
 public:
  TProjectile(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled);

  bool Frozen = false;              // held in place by SetFrozen
  float SavedSpeed = 0;             // Speed before SetFrozen (true)
  int32_t LaunchZ = 0;              // Z at Launch: the flying height above the target's feet
  bool Exploding = false;           // the "Explode" animation runs; disabled at its end
  TObjectLink<TSpriteObject> Source;  // the shooter; never hit by its own projectile
  TObjectLink<TSpriteObject> Target;  // steering aims at it
  int32_t MinDamage = 0, MaxDamage = 0;  // (L)
  uint8_t DamageType = 0;           // (L) 0 fire, 1 cold, anything else plain
  float TargetHitChance = 0;        // (L) 0..1: hitting Target when touching it
  int32_t Knock = 0;                // (L) the knock handed to the damage rule
  float HitChance = 0;              // (L) 0..1: hitting any other enemy touched
  float TurnRate = 0;               // (L) steering limit, degrees a frame; 0 = none
  int32_t SplashRadius = 0;         // (L) 0: one target; else all within CollisionRadius + it
  uint32_t Lifetime = 0;            // (L) frames left; 0 never runs out
  TObjectLink<TProjectile> Glow;       // (L) the halo carried along (a TGlow)
  TObjectLink<TProjectile> NextTrail;  // (L) the next element of the trail chain
  bool IsTrail = false;             // (L) an element of another one's trail
  std::string HitSounds;            // (L) comma list: one plays where a character is hit
  std::string WallSounds;           // (L) plays where the projectile hits a wall

  void DoFrame() override;  // steering, lifetime and trail

  // ---- new operations, in this order ----
  virtual void DoDamage(TSpriteObject* Victim);
  virtual void CollideFigure(TAniFigure* Sender, TAniFigure* Other, bool& StopMove);
  virtual void CollideItem(TAniFigure* Sender, bool& StopMove);
  virtual void CollideBoundary(TAniFigure* Sender);
  virtual void ExplodeEnd(TAniFigure* Sender);
  // Switches the projectile, its glow and its whole trail off (the links stay).
  virtual void Disable();
  virtual void Launch(TSpriteObject* ASource, TSpriteObject* ATarget, int32_t AX, int32_t AY);
  virtual void MoveEvent(TAniFigure* Sender);  // the glow follows

  void SetFrozen(bool Value);

 protected:
  // The damage of one hit on a character, by the damage type and the victim's immunities; one
  // draw of the shared generator when it is rolled.
  int32_t RollDamage(TCharacter* Victim) const;
  void StartExplosion(TSpriteObject* NewTarget);
  // The first steps of every launch: the events hooked, the height and the two ends kept.
  void BeginFlight(TSpriteObject* ASource, TSpriteObject* ATarget);
  // A 111 x 60 image lying on the ground that neither moves nor collides (glows, ice).
  void ShapeAsGroundDecal();
};

// The light halo under a projectile: GlowSprite drawn colourised at the glow's BlendAmount, which
// the owning projectile rewrites every frame. A glow never moves, collides or switches itself off.
class TGlow : public TProjectile {
 public:
  TGlow(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled);

  int32_t ColorAmount1 = 0, ColorAmount2 = 0, ColorAmount3 = 0;  // per colour channel

  void Render() override;
  void DoFrame() override {}
  void DoDamage(TSpriteObject*) override {}
  void CollideFigure(TAniFigure*, TAniFigure*, bool&) override {}
  void CollideItem(TAniFigure*, bool&) override {}
  void CollideBoundary(TAniFigure*) override {}
  void ExplodeEnd(TAniFigure*) override {}
  void Disable() override {}
  void MoveEvent(TAniFigure*) override {}
};

// The powers whose holders fire does not hurt, and those whose holders cold does not hurt.
bool HoldsFirePower(TCharacter* Character);
bool HoldsColdPower(TCharacter* Character);

// ---- the kinds ----

// A gun's bullet: a tiny image scattered around its target, dealing a fixed damage that a bullet
// shield absorbs.
class TBullet : public TProjectile {
 public:
  TBullet(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled);
  ~TBullet() override;

  std::unique_ptr<TRLESprite> Sprite;
  std::unique_ptr<TBitmap> Bitmap;
  int32_t Damage = 0;

  void Render() override;
  void DoDamage(TSpriteObject* Victim) override;
  void Disable() override;  // also frees the image
  void Launch(TSpriteObject* ASource, TSpriteObject* ATarget, int32_t AX, int32_t AY) override;
  // Rebuilds Sprite from Bitmap: one silver pixel in its top-left corner on black (transparent).
  void Draw();
};

// Freezes the character it hits for Duration frames, tinted blue, instead of hurting it.
class TFreezeRay : public TProjectile {
 public:
  using TProjectile::TProjectile;
  int32_t Duration = 0;
  void DoDamage(TSpriteObject* Victim) override;
};

// Stuns the character it hits for Duration frames: pain, held showing the stun's own animation,
// and a shaking echo.
class TStun : public TProjectile {
 public:
  using TProjectile::TProjectile;
  int32_t Duration = 0;
  void DoDamage(TSpriteObject* Victim) override;
};

// A motionless decal of ice on the ground; placed and switched off by its user, never launched.
class TIceTrail : public TProjectile {
 public:
  TIceTrail(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled);
  void Render() override;
};
