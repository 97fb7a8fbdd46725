// The flame thrower and the lightning, which follow a path to their end point, and the sonic stun's
// single homing wave.
#include <algorithm>
#include <vector>

#include "base/ErrorGuard.h"
#include "base/Random.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/projectiles/SpriteManager.h"
#include "powers/spells/SpellParts.h"
#include "powers/spells/Spells.h"

namespace {

// How far FlyingPath may search for each spell. The flame thrower and the lightning hand these to
// it as SearchLimit, which goes straight on to the view's FindPath.
constexpr int32_t FlameSearchLimit = 1, BoltSearchLimit = 16;
constexpr uint8_t AdditiveBlend = 9;

// Up to Spread pixels either way: Random(Spread) - Spread / 2.
int32_t Jitter(int32_t Spread) { return Random(Spread) - Spread / 2; }

}  // namespace

// ---- the flame thrower ----

TFlameThrower::TFlameThrower() {
  GuardTag("TFlameThrower.Create", [&] {
    CastEffect = FireBallCast;
    // Borrowed from the fire ball, which must therefore be made first and outlive this spell.
    // Without a fire ball the pointer stays null and GetLoaded answers false.
    FlameResource = FireballSpell ? FireballSpell->ExplosionResource.get() : nullptr;
    SetCastSound("superfirecast");  // no further sounds: flames hit silently
  });
}

TFlameThrower::~TFlameThrower() = default;

bool TFlameThrower::GetLoaded() { return IsLoaded(FlameResource); }
int32_t TFlameThrower::Range(TCharacter*) { return 90; }
int32_t TFlameThrower::Cost(TCharacter*) { return 50; }
void TFlameThrower::BeginCast(TCharacter*) {}

// A flame on every second path point; the flames nearer the caster go out first. The cast sounds
// and is paid before the path is looked for: without a path it is paid for nothing.
bool TFlameThrower::Cast(TCharacter* Caster, TSpriteObject* Target) {
  bool Result = false;
  GuardTag("TFlameThrower.Cast", [&] {
    // Tested before the base Cast because the path search and the power test below both read the
    // caster.
    if (!Caster) return;
    Result = TSpell::Cast(Caster, Target);
    if (!Result) return;
    std::vector<TPoint> Path;
    int32_t N = FlyingPath(Caster, Caster->TargetPointX, Caster->TargetPointY, FlameSearchLimit, Path);
    if (N <= 0 || !SpriteManager) return;
    // N now becomes the last path point that may hold a flame. With a path of 30 points and 12
    // power points left, N drops to 12 and six flames are tried, on points 2, 4, 6, 8, 10 and 12.
    // With no power left the loop does not run, yet Result stays true.
    if (N > MaxPathPoints) N = MaxPathPoints;
    else if (Caster->PowerPoints < N) N = std::max(Caster->PowerPoints, 0);
    const int32_t H = LaunchHeight(Caster);
    // This is the same resource object the fire ball owns, so the setting reaches its explosion
    // look as well.
    if (FlameResource) FlameResource->Shadow = false;
    for (int32_t I = 2; I <= N; I += 2) {
      const TPoint P = Path[size_t(I - 1)];
      const int32_t FX = P.X + Jitter(4);
      const int32_t FY = P.Y + Jitter(4);
      const int32_t FZ = H + Jitter(4);
      auto* Flame = SpriteManager->New<TProjectile>(FlameResource, FX, FY, FZ, 1);
      if (!Flame) continue;  // the pool is full: this point stays dark
      // The point number is part of the lifetime: point 2 gets 2 plus the random share, point 60
      // gets 60 plus it. A turn rate of 0 keeps the flame from homing.
      SetFlight(Flame, Random(4) + I, 0.0f, 1.0f);
      Flame->CollisionRadius = 14;
      Flame->MinDamage = 20;
      Flame->MaxDamage = 40;
      Flame->Knock = 2;
      Flame->DamageType = 0;  // fire
      // The aim is scattered round the flame's own path point, not the cast point, so neighbouring
      // flames drift apart instead of all heading for the end of the path.
      const int32_t AimX = P.X + Jitter(20);
      const int32_t AimY = P.Y + Jitter(20);
      Flame->Launch(Caster, Target, AimX, AimY);
    }
  });
  return Result;
}

// ---- the sonic stun ----

TSonicStun::TSonicStun() {
  GuardTag("TSonicStun.Create", [&] {
    CastEffect = SonicStunCast;
    SetCastSound("supersonicstun");
    StunResource = OpenResourceEx("engine\\projectiles\\sonicstun.pox", false);
    if (StunResource) StunResource->Shadow = false;
  });
}

TSonicStun::~TSonicStun() = default;

int32_t TSonicStun::Cost(TCharacter*) { return 20; }

void TSonicStun::Clear() {
  // Only the cached image goes; the resource object stays with the spell, so the pointer Cast uses
  // remains valid.
  GuardError("TSonicStun.Clear: ", [&] { FreeCachedImage(StunResource.get()); });
}

bool TSonicStun::Cast(TCharacter* Caster, TSpriteObject* Target) {
  bool Result = false;
  GuardTag("TSonicStun.Cast", [&] {
    Result = TSpell::Cast(Caster, Target);
    // Result is the base spell's answer, not proof of a wave: it stays true when there is no
    // sprite manager or the pool gives nothing.
    if (!Result || !Caster || !SpriteManager) return;
    const int32_t H = LaunchHeight(Caster);
    // StunResource can be null here, because GetLoaded reports this spell ready even when its look
    // did not open.
    auto* Wave = SpriteManager->New<TStun>(StunResource.get(), Caster->X, Caster->Y, H, 1);
    if (!Wave) return;
    Wave->CollisionRadius = 14;
    SetFlight(Wave, 90, 2.0f, SpellSpeed());
    Wave->Duration = 300;
    Wave->BlendAmount = 75;
    // For a cast at a point, the aim is moved by the launch height. An image 80 high gives 80 / 2
    // - 16 = 24, so a cast point at Y 500 is aimed at as 524; with a target object nothing is
    // added.
    Wave->Launch(Caster, Target, Caster->TargetPointX, Caster->TargetPointY + AimOffset(Caster, Target));
  });
  return Result;
}

// ---- the lightning ----

TLightning::TLightning() {
  GuardTag("TLightning.Create", [&] {
    CastEffect = ElectricBoltCast;
    BoltResource = OpenResourceEx("engine\\projectiles\\smalllightning.pox", false);
    ShockResource = OpenResourceEx("engine\\fx\\ShockReceive.pox", false);
    if (BoltResource) BoltResource->Shadow = false;
    if (ShockResource) ShockResource->Shadow = false;
    SetCastSound("superelectricbolt");
    SetSounds("fireballBurn.wav", "fireballBurn.wav");  // never played
  });
}

TLightning::~TLightning() {
  GuardTag("TLightning.Destroy", [&] {
    BoltResource.reset();
    ShockResource.reset();
  });
}

// Both looks must be there for the spell to be listed. An unlisted spell can still be chosen
// through its power, so Cast has to cope with either look being null.
bool TLightning::GetLoaded() { return IsLoaded(BoltResource.get()) && IsLoaded(ShockResource.get()); }
int32_t TLightning::Cost(TCharacter*) { return 25; }

void TLightning::Clear() {
  GuardError("TLightning.Clear: ", [&] {
    FreeCachedImage(BoltResource.get());
    FreeCachedImage(ShockResource.get());
  });
}

namespace {

// The shock look on the character struck, played once.
void ShowShock(TCharacter* Struck, TResource* Look) {
  if (!Look) return;
  auto Effect = std::make_unique<TEffect>();
  Effect->SetResource(Look);
  // Long enough for one pass through the frames of one facing: 8 frames with a multiplier of 3
  // give 24.
  Effect->Duration = Look->FramesPerFacing * Look->FrameMultiplier;
  Effect->DoAction("Default", Struck->FacingString());
  // The effect is held by the unique_ptr until this point, so an exception during its set-up frees
  // it; from here the pointer is handed to the character.
  Struck->AddEffect(Effect.release());
}

}  // namespace

// A living character at the end of a path of at most 40 points is struck before anything else,
// friend or foe. Without a path the cast is free and shows nothing.
bool TLightning::Cast(TCharacter* Caster, TSpriteObject* Target) {
  bool Result = false;
  GuardTag("TLightning.Cast", [&] {
    if (!Caster) return;
    auto* Struck = dynamic_cast<TCharacter*>(Target);
    const bool Live = Struck && !Struck->Dead;
    // A living character is aimed at where it stands now. A dead one, or a target that is no
    // character, falls back to the caster's cast point.
    const int32_t EndX = Live ? Struck->X : Caster->TargetPointX;
    const int32_t EndY = Live ? Struck->Y : Caster->TargetPointY;
    std::vector<TPoint> Path;
    int32_t N = FlyingPath(Caster, EndX, EndY, BoltSearchLimit, Path);
    if (N <= 0) return;
    // Must be read before N is cut down. A path of 45 points gives Reached false and N 40, so the
    // bolt is drawn for 40 points but strikes nobody; a path of exactly 40 still strikes.
    const bool Reached = N <= MaxPathPoints;
    N = std::min(N, MaxPathPoints);
    if (Reached && Live) {
      ShowShock(Struck, ShockResource.get());
      Struck->TakeDamage(Caster, Random(30) + 15, 2);
    }
    Result = TSpell::Cast(Caster, Target);
    if (!Result || !SpriteManager) return;
    const int32_t H = LaunchHeight(Caster);
    if (BoltResource) BoltResource->Shadow = false;
    for (int32_t I = 1; I <= N; ++I) {
      const TPoint P = Path[size_t(I - 1)];
      // The step leads to the next point, and the last point has none. Testing I < N also keeps
      // Path[I] in range, since FlyingPath never returns more than the vector holds.
      const TPoint Step = I < N ? TPoint{Path[size_t(I)].X - P.X, Path[size_t(I)].Y - P.Y} : TPoint{0, 0};
      // A path of 3 points is drawn with 4 + 4 + 1 = 9 segments, the full 40 points with 39 * 4 +
      // 1 = 157.
      const int32_t Segments = I < N ? SegmentsPerPoint : 1;
      for (int32_t K = 0; K < Segments; ++K) {
        // Multiplied before dividing, or short steps would round away: a step of 3 gives offsets
        // 0, 0, 1 and 2 for K from 0 to 3. The 4 is SegmentsPerPoint, so the two must change
        // together.
        const int32_t SX = P.X + Jitter(4) + (K * Step.X) / 4;
        const int32_t SY = P.Y + Jitter(4) + (K * Step.Y) / 4;
        const int32_t SZ = H + Jitter(4);
        // Segments are placed but not launched here, and get no damage values; the harm was done
        // by TakeDamage above.
        auto* Segment = SpriteManager->New<TLightningProjectile>(BoltResource.get(), SX, SY, SZ, 1);
        if (!Segment) continue;
        Segment->BlendMode = AdditiveBlend;
        Segment->SetFrame(uint16_t(Random(6) + 1));
        SetFlight(Segment, 4, 0.0f, 0.75f);
        // The value DoFrame's sequence starts from. A start outside that sequence would leave the
        // segment at one brightness.
        Segment->BlendAmount = 20;
      }
    }
  });
  return Result;
}

// ---- the bolt's segments ----

void TLightningProjectile::DoFrame() {
  GuardTag("TLightningProjectile.DoFrame", [&] {
    // Each call moves one step, 20 to 100 to 70 to 30, using the current amount as the only state.
    // From 30 on it stays put until the segment's lifetime ends.
    switch (BlendAmount) {
      case 20: BlendAmount = 100; break;
      case 100: BlendAmount = 70; break;
      case 70: BlendAmount = 30; break;
      default: break;
    }
    TProjectile::DoFrame();
  });
}

void TLightningProjectile::Launch(TSpriteObject* ASource, TSpriteObject* ATarget, int32_t AX, int32_t AY) {
  GuardTag("TProjectile.Launch", [&] {
    BeginFlight(ASource, ATarget);
    // The segment is put straight at the aim point instead of travelling there.
    Move(AX, AY, LaunchZ);
    SetFrame(uint16_t(Random() <= 0.65 ? 6 : Random(6) + 1));
  });
}
