// Projectiles: the flight with its steering, lifetime and trail; contacts with characters, doors,
// walls and the map's margin; damage with its immunities and splash; and the glow under them.
#include "objects/projectiles/Projectile.h"

#include <cmath>
#include <numbers>

#include "base/AniDec30.h"
#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/RLESprite.h"
#include "base/Random.h"
#include "mapengine/view/AniView.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/character/FrameSeams.h"
#include "objects/character/Helpers.h"

namespace {

constexpr float TwoPi = 2 * std::numbers::pi_v<float>;
// How far ahead of a steering projectile its new aim point lies.
constexpr float AimAhead = 128;
// Trails are short; a longer chain can only be a loop made by mistake.
constexpr int32_t MaxTrailLength = 1024;
// The height above which a glow goes out, while flying and while exploding.
constexpr int32_t GlowLimit = 100, ExplodingGlowLimit = 150;

bool HoldsAny(TCharacter* C, std::initializer_list<const char*> Powers) {
  for (const char* P : Powers)
    if (C->HasActivePower(P)) return true;
  return false;
}

}  // namespace

bool HoldsFirePower(TCharacter* C) {
  return HoldsAny(C, {"superflamingbody", "superfireball", "superfireshield", "superflamethrower"});
}
bool HoldsColdPower(TCharacter* C) {
  return HoldsAny(C, {"superimmobilize", "superfreezeray", "supericeshield", "supericeslide"});
}

TProjectile::TProjectile(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled)
    : TSpriteObject(X, Y, Z, Frame, Enabled) {}

void TProjectile::BeginFlight(TSpriteObject* ASource, TSpriteObject* ATarget) {
  OnCollideFigure = [this](TAniFigure* Sender, TAniFigure* Other, bool& StopMove) {
    CollideFigure(Sender, Other, StopMove);
  };
  OnCollideItem = [this](TAniFigure* Sender, bool& StopMove) { CollideItem(Sender, StopMove); };
  OnCollideBoundary = [this](TAniFigure* Sender) { CollideBoundary(Sender); };
  OnMove = [this](TAniFigure* Sender) { MoveEvent(Sender); };
  OnScriptEnd = nullptr;
  Exploding = false;
  LaunchZ = Z;
  Source = ASource;
  Target = ATarget;
}

void TProjectile::ShapeAsGroundDecal() {
  ImageWidth = 111;
  ImageHeight = 60;
  OffsetX = 55;
  OffsetY = 30;
  Speed = 0;
  CollisionRadius = 0;
  UseLighting = false;
}

// ---- the flight ----

void TProjectile::Launch(TSpriteObject* ASource, TSpriteObject* ATarget, int32_t AX, int32_t AY) {
  GuardTag("TProjectile.Launch", [&] {
    BeginFlight(ASource, ATarget);
    if (Target) Move(Target->X, Target->Y, Target->Z + LaunchZ);
    else Move(AX, AY, LaunchZ);
    SetFacing(GetFacing(X, Y, AX, AY));  // towards the given point, also with a target
    DoAction(HasAction("Cast") ? "Cast" : "Default");
  });
}

void TProjectile::DoFrame() {
  GuardTag("TProjectile.DoFrame", [&] {
    if (IsTrail) return;
    if (!Exploding) {
      if (Target && TurnRate != 0) {
        auto* Aimed = dynamic_cast<TCharacter*>(Target.get());
        if (Aimed && Aimed->Dead) {
          TurnRate = 0;  // steering ends for good
        } else {
          float Heading = VectorAngle(float(DirX), float(DirY));
          float Bearing = VectorAngle(float(Target->X - ExactX), float(Target->Y - ExactY));
          float Diff = Bearing - Heading;
          // The shorter way about the circle.
          if (Diff > 0) {
            const float Alt = Heading + TwoPi;
            if (std::fabs(Bearing - Alt) < std::fabs(Diff)) {
              Diff = Bearing - Alt;
              Heading = Alt;
            }
          } else {
            const float Alt = Bearing + TwoPi;
            if (std::fabs(Alt - Heading) < std::fabs(Diff)) {
              Diff = Alt - Heading;
              Bearing = Alt;
            }
          }
          const float MaxTurn = std::numbers::pi_v<float> * TurnRate / 180;
          Diff = Bearing >= Heading ? std::min(Diff, MaxTurn) : std::max(Diff, -MaxTurn);
          Heading += Diff;
          const int32_t AimX = int32_t(std::nearbyint(double(std::cos(Heading) * AimAhead) + ExactX));
          const int32_t AimY = int32_t(std::nearbyint(double(std::sin(Heading) * AimAhead) + ExactY));
          Move(AimX, AimY, Target->Z + LaunchZ);
        }
      }
      if (--Lifetime == 0) Disable();
    }
    // Each trail element takes the place the one before it had.
    int32_t PX = X, PY = Y, PZ = Z, Steps = 0;
    for (TProjectile* E = NextTrail; E && Steps < MaxTrailLength; E = E->NextTrail, ++Steps) {
      const int32_t RX = E->X, RY = E->Y, RZ = E->Z;
      E->SetPos(PX, PY, PZ);
      PX = RX, PY = RY, PZ = RZ;
    }
  });
}

void TProjectile::SetFrozen(bool Value) {
  GuardError("TPorjectile.SetFrozen: ", [&] {
    Frozen = Value;
    if (Value) {
      SavedSpeed = Speed;
      Speed = 0;
    } else {
      Speed = SavedSpeed;
    }
  });
}

// ---- contacts ----

// The burst stays where it struck: flying on, it would burst again on whoever it met next.
void TProjectile::StartExplosion(TSpriteObject* NewTarget) {
  Target = NewTarget;
  Exploding = true;
  Stop();
  OnScriptEnd = [this](TAniFigure* Sender) { ExplodeEnd(Sender); };
  DoAction("Explode");
}

void TProjectile::CollideFigure(TAniFigure*, TAniFigure* Other, bool& StopMove) {
  GuardTag("TProjectile.CollideFigure", [&] {
    if (Other == Source || Exploding) return;  // a burst hurts once
    if (auto* Victim = dynamic_cast<TCharacter*>(Other)) {
      auto* Shooter = dynamic_cast<TCharacter*>(Source.get());
      if (!Shooter || !Shooter->IsEnemy(Victim) || Victim->IsDown() || Victim->Dead) return;  // passes through
      bool Hit;
      if (Other == Target) {
        Hit = Random() < TurnRate / 15 + TargetHitChance;  // steering projectiles are surer
        TurnRate = 0;
      } else {
        Hit = Random() < HitChance;
      }
      if (!Hit) return;
      PlayRandomSoundAt(HitSounds, X, Y);
      const bool Explodes = HasAction("Explode");
      DoDamage(Victim);
      if (Explodes) StartExplosion(Victim);
      else Disable();
      return;  // further figures in the way are tested in the same step
    }
    auto* Door = dynamic_cast<IDoorObject*>(Other);
    if (!Door || !Door->IsClosed()) return;
    StopMove = true;
    if (HasAction("Explode")) {
      StartExplosion(nullptr);
    } else {
      DoDamage(nullptr);
      Disable();
    }
  });
}

void TProjectile::CollideItem(TAniFigure*, bool& StopMove) {
  StopMove = true;
  PlaySoundAt(WallSounds, X, Y);
  if (!HasAction("Explode")) {
    Disable();
    return;
  }
  StartExplosion(nullptr);
  BreakWallsOfCell(Cell);
}

void TProjectile::CollideBoundary(TAniFigure*) {
  GuardTag("TProjectile.CollideBoundary", [&] { Disable(); });
}

void TProjectile::ExplodeEnd(TAniFigure*) {
  GuardTag("TProjectile.ExplodeEnd", [&] { Disable(); });
}

void TProjectile::Disable() {
  GuardTag("TProjectile.Disable", [&] {
    if (Glow) {
      Glow->SetEnabled(false);
      Glow = nullptr;
    }
    // Each element disables the rest of the chain; a chain looping back ends at an element
    // already off.
    if (NextTrail && NextTrail->Enabled) NextTrail->Disable();
    SetEnabled(false);
  });
}

void TProjectile::MoveEvent(TAniFigure*) {
  GuardTag("TProjectile.MoveEvent", [&] {
    if (!Glow) return;
    const int32_t Limit = Exploding ? ExplodingGlowLimit : GlowLimit;
    const bool On = Z < Limit;
    Glow->SetEnabled(On);
    if (!On) return;
    Glow->SetPos(X, Y - 1, 0);  // on the ground, drawn just behind the projectile
    Glow->BlendAmount = Limit - Z;
    if (View) View->UpdateFigureCell(Glow);
  });
}

// ---- damage ----

int32_t TProjectile::RollDamage(TCharacter* Victim) const {
  // Ranges from map or power data may come the wrong way round: no random part then.
  auto Rolled = [&] { return Random(std::max(MaxDamage - MinDamage, 0)) + MinDamage; };
  switch (DamageType) {
    case 0: return HoldsFirePower(Victim) ? 0 : HoldsColdPower(Victim) ? MaxDamage : Rolled();
    case 1: return HoldsFirePower(Victim) ? MaxDamage : HoldsColdPower(Victim) ? 0 : Rolled();
    default: return Rolled();
  }
}

void TProjectile::DoDamage(TSpriteObject* Victim) {
  GuardTag("TProjectile.DoDamage", [&] {
    auto* Hit = dynamic_cast<TCharacter*>(Victim);
    auto* Shooter = dynamic_cast<TCharacter*>(Source.get());
    if (!Hit || !Shooter || !Shooter->IsEnemy(Hit)) return;
    const int32_t Damage = Hit->AffectDamage(Shooter, RollDamage(Hit));
    if (SplashRadius <= 0) {
      Hit->TakeDamage(Shooter, Damage, Knock);
      return;
    }
    // Everybody in the splash, friends of the shooter too, but never the shooter.
    std::unique_ptr<TList> Near =
        View ? View->FindFiguresInRadius(X, Y, float(CollisionRadius + SplashRadius)) : nullptr;
    for (int I = 0; Near && I < Near->Count(); ++I) {
      auto* C = dynamic_cast<TCharacter*>(static_cast<TAniFigure*>(Near->Get(I)));
      if (C && C != Shooter) C->TakeDamage(Shooter, Damage, Knock);
    }
  });
}

// ---- glows ----

TGlow::TGlow(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled) : TProjectile(X, Y, Z, Frame, Enabled) {
  ShapeAsGroundDecal();
}

void TGlow::Render() {
  if (!GlowSprite) return;
  TResource::DrawOnBackBuffer(TResource::DrawPosition(this), [&](const TBitPlaneDesc& Dest) {
    GlowSprite->DrawColorized(0, 0, 0, Dest, ColorAmount1, ColorAmount2, ColorAmount3, BlendAmount, 100);
  });
}
