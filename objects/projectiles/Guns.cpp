/*
 * Turns a ranged weapon's attack into a projectile taken from the shared sprite pool. Both attacks
 * ask SpriteManager for a slot, fill in the fields and call Launch last, because Launch keeps the
 * current height and starts the movement. When the pool has no free slot the attack ends without a
 * shot. The launcher leaves art and speed unset, while the gun scatters its bullet's start and
 * builds its small image before launching.
 */
#include "objects/projectiles/Guns.h"

#include <algorithm>
#include <cmath>

#include "base/ErrorGuard.h"
#include "base/PAKControl.h"
#include "base/Random.h"
#include "base/globalDeclare.h"
#include "objects/Character.h"
#include "objects/character/Helpers.h"
#include "objects/projectiles/Projectile.h"
#include "objects/projectiles/SpriteManager.h"

namespace {
constexpr int32_t BulletSpeed = 25, SlowTimeSpeedLoss = 4;
constexpr uint32_t BulletLifetime = 10;
constexpr float AimSpread = 10;  // degrees either way
constexpr int32_t StartScatter = 10;  // pixels: 5 either way of the shooter

// The height a shot leaves the attacker at.
int32_t ShotHeight(const TCharacter& Attacker) { return Attacker.ImageHeight / 2 - 16; }
}  // namespace

void TLauncher::DoDamage(TCharacter* Attacker, TCharacter* Target) {
  GuardTag("TLauncher.DoDamage", [&] {
    if (!Attacker || !SpriteManager) return;
    TProjectile* P = SpriteManager->New<TProjectile>(nullptr, Attacker->X, Attacker->Y, ShotHeight(*Attacker), 1);
    if (!P) return;
    P->MaxDamage = Attacker->MaxDamage;
    // Enemies in the way are passed through; only the chosen target can be hit.
    P->HitChance = 0;
    P->TargetHitChance = 1;
    P->Launch(Attacker, Target, Attacker->TargetPointX, Attacker->TargetPointY);
  });
}

void TGun::DoDamage(TCharacter* Attacker, TCharacter* Target) {
  GuardTag("TGun.DoDamage", [&] {
    if (!Attacker || !SpriteManager) return;
    const int32_t H = ShotHeight(*Attacker);
    // Without a target the shot's height is added to the aim point's Y: an ImageHeight of 80 gives
    // H 24, so Y 200 becomes 224.
    int32_t AimX = Attacker->TargetPointX, AimY = Attacker->TargetPointY + (Target ? 0 : H);
    const float Dx = float(AimX - Attacker->X), Dy = float(AimY - Attacker->Y);
    if (std::sqrt(Dx * Dx + 4 * Dy * Dy) == 0) return;  // standing on the aim point: no shot
    // Random(10) yields 0 to 9, so the start lies between 5 pixels less and 4 more on each axis.
    const int32_t SX = Attacker->X + Random(StartScatter) - StartScatter / 2;
    const int32_t SY = Attacker->Y + Random(StartScatter) - StartScatter / 2;
    TBullet* B = SpriteManager->New<TBullet>(nullptr, SX, SY, H, 0);
    if (!B) return;
    ComputeTrajectory(Attacker, AimX, AimY, AimSpread);
    B->ImageWidth = B->ImageHeight = 2;
    B->OffsetX = B->OffsetY = 1;
    B->UseLighting = B->Flying = true;
    B->CollisionRadius = 1;
    // Slowed time slows bullets too: level 2 gives 25 - 8 = 17. From level 6 on the speed stays at
    // 1, so it never reaches zero or turns negative.
    B->Speed = float(std::max(BulletSpeed - SlowTimeSpeedLoss * TimeSlowLevel, 1));
    B->Damage = Damage;
    B->TargetHitChance = B->HitChance = 1;
    // DoFrame counts this down and disables the bullet in its tenth frame.
    B->Lifetime = BulletLifetime;
    B->TurnRate = 0;
    B->Bitmap = std::make_unique<TBitmap>();
    LoadBitmapFromPAK(*B->Bitmap, InterfacePak, ArtPath, "interface\\bullet.bmp");
    B->Bitmap->SetSize(2, 2);
    B->Sprite = std::make_unique<TRLESprite>();
    // Draw needs the bitmap and the image size set above; it builds the sprite that Render shows.
    B->Draw();
    B->Launch(Attacker, Target, AimX, AimY);
  });
}
