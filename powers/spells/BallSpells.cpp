// The two ball spells: the fire ball with its trail of flames and the frost ball.
#include "base/ErrorGuard.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/character/Helpers.h"
#include "objects/projectiles/SpriteManager.h"
#include "powers/spells/SpellParts.h"
#include "powers/spells/Spells.h"

namespace {

// The range, lifetime and collision radius are shared by both balls, so a change here alters the
// two spells together; the scatter belongs to the fire ball alone.
constexpr int32_t BallRange = 90;
constexpr int32_t BallLifetime = 90;
constexpr int32_t BallCollisionRadius = 14;
constexpr float FireBallScatter = 17.5f;  // degrees either way

}  // namespace

// ---- the fire ball ----

TFireball::TFireball() {
  GuardTag("TFireball.Create", [&] {
    CastEffect = FireBallCast;
    ExplosionResource = OpenResourceEx("engine\\projectiles\\FireBallExplode.pox", false);
    // Slot K holds the file numbered K + 1, so slot 0 is FireBall1.pox. Cast makes trail piece K
    // from the same slot.
    for (int32_t K = 0; K < TrailLength; ++K)
      TrailResources[K] = OpenResourceEx("engine\\projectiles\\FireBall" + std::to_string(K + 1) + ".pox", false);
    // Mode 9 is additive blending. A resource that could not be opened is null and is passed over.
    for (auto& Trail : TrailResources)
      if (Trail) Trail->BlendMode = 9;
    if (ExplosionResource) ExplosionResource->Shadow = false;
    SetCastSound("superfirecast");
    SetSounds("fireballBurn.wav", "fireballBurn.wav");
  });
}

TFireball::~TFireball() = default;

bool TFireball::GetLoaded() {
  // The explosion and every trail look must be loaded; a single one that is not makes the answer
  // false.
  if (!IsLoaded(ExplosionResource.get())) return false;
  for (auto& Trail : TrailResources)
    if (!IsLoaded(Trail.get())) return false;
  return true;
}

int32_t TFireball::Range(TCharacter*) { return BallRange; }
int32_t TFireball::Cost(TCharacter*) { return 16; }
void TFireball::BeginCast(TCharacter*) {}

void TFireball::Clear() {
  GuardError("TFireBall.Clear: ", [&] {
    // Only the cached images are let go; the spell goes on holding the resources themselves.
    FreeCachedImage(ExplosionResource.get());
    for (auto& Trail : TrailResources) FreeCachedImage(Trail.get());
  });
}

bool TFireball::Cast(TCharacter* Caster, TSpriteObject* Target) {
  bool Result = false;
  GuardTag("TFireball.Cast", [&] {
    // The base cast decides first, and a refusal makes no projectile. Its answer is also the
    // result when the ball itself cannot be made.
    Result = TSpell::Cast(Caster, Target);
    if (!Result || !Caster || !SpriteManager) return;
    // The head starts at launch height, the trail at half the caster's image height: 60 for an
    // image of 120.
    const int32_t H = LaunchHeight(Caster), T = Caster->ImageHeight / 2;
    // The head flies with the explosion resource; the numbered looks are for the trail.
    auto* Head = SpriteManager->New<TProjectile>(ExplosionResource.get(), Caster->X, Caster->Y, H, 1);
    if (!Head) return;
    SetFlight(Head, BallLifetime, 1.0f, SpellSpeed());
    Head->SplashRadius = 32;
    Head->CollisionRadius = BallCollisionRadius;
    Head->HitSounds = Sound2;
    Head->WallSounds = Sound1;
    Head->MinDamage = 30;
    Head->MaxDamage = 60;
    Head->Knock = 2;
    Head->Glow = NewGlow(Caster, 100, 50, 25, 100);
    Head->DamageType = 0;  // fire
    TProjectile* Last = Head;
    for (int32_t K = 0; K < TrailLength; ++K) {
      auto* Piece = SpriteManager->New<TProjectile>(TrailResources[K].get(), Caster->X, Caster->Y, T, 1);
      if (!Piece) continue;  // the pool is full: the trail is shorter
      Piece->IsTrail = true;
      // Only the second piece glows, at about half the head's values.
      if (K == 1) GiveGlow(Piece, NewGlow(Caster, 50, 25, 12, 50));
      // Last moves on only when a piece was made, so the chain from the head has no gap where one
      // is missing.
      Last->NextTrail = Piece;
      Last = Piece;
      Piece->DoAction("Default");
    }
    // Copies, so the scatter bends this shot and leaves the caster's target point as it is. The
    // aim offset is added after the scatter.
    int32_t AimX = Caster->TargetPointX, AimY = Caster->TargetPointY;
    ComputeTrajectory(Caster, AimX, AimY, FireBallScatter);
    Head->Launch(Caster, Target, AimX, AimY + AimOffset(Caster, Target));
  });
  return Result;
}

// ---- the frost ball ----

TFrostBall::TFrostBall() {
  GuardTag("TFrostball.Create", [&] {
    CastEffect = FreezeRayCast;
    SetCastSound("freezespell.wav");
    BallResource = OpenResourceEx("engine\\projectiles\\FrostBall.pox", false);
    SmallBallResource = OpenResourceEx("engine\\projectiles\\SmallFrostBall.pox", false);
    if (BallResource) BallResource->Shadow = false;
    if (SmallBallResource) SmallBallResource->Shadow = false;
  });
}

TFrostBall::~TFrostBall() = default;

// Both looks have to be loaded before the spell counts as loaded.
bool TFrostBall::GetLoaded() { return IsLoaded(BallResource.get()) && IsLoaded(SmallBallResource.get()); }
int32_t TFrostBall::Range(TCharacter*) { return BallRange; }
int32_t TFrostBall::Recovery(TCharacter*) { return 0; }
int32_t TFrostBall::Cost(TCharacter*) { return 25; }
void TFrostBall::BeginCast(TCharacter*) {}

void TFrostBall::Clear() {
  GuardError("TFrostBall.Clear: ", [&] {
    FreeCachedImage(BallResource.get());
    FreeCachedImage(SmallBallResource.get());
  });
}

bool TFrostBall::Cast(TCharacter* Caster, TSpriteObject* Target) {
  bool Result = false;
  GuardTag("TFrostball.Cast", [&] {
    Result = TSpell::Cast(Caster, Target);
    if (!Result || !Caster || !SpriteManager) return;
    const int32_t H = LaunchHeight(Caster);
    // The ball alone is a freeze ray; the pieces behind it are plain projectiles marked as trail.
    auto* Ball = SpriteManager->New<TFreezeRay>(BallResource.get(), Caster->X, Caster->Y, H, 1);
    if (!Ball) return;
    SetFlight(Ball, BallLifetime, 2.0f, SpellSpeed());
    Ball->CollisionRadius = BallCollisionRadius;
    Ball->Duration = 400;
    Ball->BlendAmount = 75;
    Ball->Glow = NewGlow(Caster, 0, 25, 100, 50);
    // Continues the ball's 75 in steps of 20, so the trail thins out towards its end.
    static constexpr int32_t TrailBlends[] = {55, 35, 15};
    TProjectile* Last = Ball;
    for (int32_t K = 0; K < 3; ++K) {
      // Unlike the flames of the fire ball, these pieces share the ball's own look and launch
      // height, and differ from it by their blend amount.
      auto* Piece = SpriteManager->New<TProjectile>(BallResource.get(), Caster->X, Caster->Y, H, 1);
      // The blend amount goes by K, not by the pieces made: if the first is missing, the next
      // still gets 35. A missing second piece leaves the trail without its glow.
      if (!Piece) continue;
      Piece->IsTrail = true;
      Last->NextTrail = Piece;
      Last = Piece;
      Piece->BlendAmount = TrailBlends[K];
      if (K == 1) GiveGlow(Piece, NewGlow(Caster, 0, 25, 100, 45));
      Piece->DoAction("Default");
    }
    // Straight at the cast point: no scatter.
    Ball->Launch(Caster, Target, Caster->TargetPointX, Caster->TargetPointY + AimOffset(Caster, Target));
  });
  return Result;
}
