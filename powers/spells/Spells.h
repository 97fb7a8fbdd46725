// The five spells: the shared spell objects every character casts, the cast looks drawn over a
// casting character, and their loading and freeing at start-up and shut-down.
//
// A character casts its current spell (set by the spell powers): at the cast frame of its "Cast"
// animation it pays the spell's cost when its power points cover it (equality allowed) and calls
// Cast, which launches the projectiles from the sprite pool. A spell keeps nothing of a cast: all
// a cast needs lives in the caster and the projectiles, so many characters cast the same spell.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "objects/character/Plugins.h"
#include "objects/projectiles/Projectile.h"

class TList;
class TResource;
class TStringList;

// ---- the spells ----

// A homing ball of fire that bursts on contact and burns everyone near the point of impact but its
// caster; six trail pieces follow it, two of them lit by glows.
class TFireball : public TSpell {
 public:
  static constexpr int32_t TrailLength = 6;
  TFireball();
  ~TFireball() override;

  std::unique_ptr<TResource> ExplosionResource;  // the head: flies, then "Explode"
  std::unique_ptr<TResource> TrailResources[TrailLength];

  bool GetLoaded() override;
  static std::string ClassSpellName() { return "FireBall"; }
  std::string SpellName() const override { return ClassSpellName(); }
  int32_t Range(TCharacter* Caster) override;
  int32_t Cost(TCharacter* Caster) override;
  bool Cast(TCharacter* Caster, TSpriteObject* Target) override;
  void BeginCast(TCharacter* Caster) override;
  void Clear() override;
};

// A homing frost ball that holds the first enemy it meets (not already held) for 400 frames,
// tinted blue, without hurting it.
class TFrostBall : public TSpell {
 public:
  TFrostBall();
  ~TFrostBall() override;

  std::unique_ptr<TResource> BallResource;
  std::unique_ptr<TResource> SmallBallResource;  // loaded and counted, never drawn

  bool GetLoaded() override;
  static std::string ClassSpellName() { return "Frost"; }
  std::string SpellName() const override { return ClassSpellName(); }
  int32_t Range(TCharacter* Caster) override;
  int32_t Recovery(TCharacter* Caster) override;
  int32_t Cost(TCharacter* Caster) override;
  bool Cast(TCharacter* Caster, TSpriteObject* Target) override;
  void BeginCast(TCharacter* Caster) override;
  void Clear() override;
};

// A line of short-lived flames along the path to the cast point, each creeping on and burning the
// first enemy it touches.
class TFlameThrower : public TSpell {
 public:
  static constexpr int32_t MaxPathPoints = 60;
  TFlameThrower();
  ~TFlameThrower() override;

  TResource* FlameResource = nullptr;  // the fire ball's explosion look; not owned

  bool GetLoaded() override;
  static std::string ClassSpellName() { return "Flame Thrower"; }
  std::string SpellName() const override { return ClassSpellName(); }
  int32_t Range(TCharacter* Caster) override;
  int32_t Cost(TCharacter* Caster) override;
  bool Cast(TCharacter* Caster, TSpriteObject* Target) override;
  void BeginCast(TCharacter* Caster) override;
};

// One homing stun wave: the enemy it hits winces, is held 300 frames and shakes.
class TSonicStun : public TSpell {
 public:
  TSonicStun();
  ~TSonicStun() override;

  std::unique_ptr<TResource> StunResource;

  bool GetLoaded() override { return true; }  // whether or not its look loaded
  static std::string ClassSpellName() { return "Stun"; }
  std::string SpellName() const override { return ClassSpellName(); }
  int32_t Cost(TCharacter* Caster) override;
  bool Cast(TCharacter* Caster, TSpriteObject* Target) override;
  void Clear() override;
};

// A jagged bolt along the path to the target, shocking a living character at its end at once;
// the bolt is drawn with short-lived segments that flash and fade where they stand.
class TLightning : public TSpell {
 public:
  static constexpr int32_t MaxPathPoints = 40;
  static constexpr int32_t SegmentsPerPoint = 4;
  TLightning();
  ~TLightning() override;

  std::unique_ptr<TResource> BoltResource;
  std::unique_ptr<TResource> ShockResource;  // the look put on the character struck

  bool GetLoaded() override;
  static std::string ClassSpellName() { return "Shock"; }
  std::string SpellName() const override { return ClassSpellName(); }
  int32_t Cost(TCharacter* Caster) override;
  bool Cast(TCharacter* Caster, TSpriteObject* Target) override;
  void Clear() override;
};

// A piece of a lightning bolt: flashes bright, then fades over its short life.
class TLightningProjectile : public TProjectile {
 public:
  using TProjectile::TProjectile;
  void DoFrame() override;
  void Launch(TSpriteObject* ASource, TSpriteObject* ATarget, int32_t AX, int32_t AY) override;
};

// ---- the spell list ----

extern TStringList* SpellList;   // spell name to spell: the spells that loaded; owns them
extern TList* CastEffectList;    // the cast looks that loaded (TResource*)

extern TResource* FireBallCast;
extern TResource* FreezeRayCast;
extern TResource* SonicStunCast;
extern TResource* ElectricBoltCast;

extern TFireball* FireballSpell;
extern TFrostBall* FrostBallSpell;
extern TFlameThrower* FlameThrowerSpell;
extern TSonicStun* SonicStunSpell;
extern TLightning* LightningSpell;

// Makes the cast looks and the five spells, logging what could not be loaded; always true.
bool LoadSpells();
// Frees the spells and the cast looks (also those that failed to load) and empties the globals;
// always true. Safe without LoadSpells and twice.
bool FreeSpells();
// One cast look from "engine\FX\" + Name, read on demand; false (logged) when it did not load.
bool LoadCastEffect(TResource*& Resource, const std::string& Name);

// The spell of that name (SpellName, case ignored) among the five, loaded or not; null when there
// is none or the spells are not made.
TSpell* FindSpell(const std::string& Name);

// ---- shared by the projectile spells ----

// The height projectiles start at: half the caster's image height less 16.
int32_t LaunchHeight(const TCharacter* Caster);
// What the aim point is lifted by: nothing for a cast at an object, the launch height for a point.
int32_t AimOffset(const TCharacter* Caster, const TSpriteObject* Target);
// A spell projectile's full pace: 20 pixels a frame, 11 while time runs slow.
float SpellSpeed();
