/*
 * Gives the spells null-tolerant resource helpers, common flight settings, pooled glows and a path
 * search that treats the caster as flying.
 */
#include "powers/spells/SpellParts.h"

#include "mapengine/view/AniView.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/projectiles/Projectile.h"
#include "objects/projectiles/SpriteManager.h"

bool IsLoaded(const TResource* Resource) { return Resource && Resource->Loaded; }

void FreeCachedImage(TResource* Resource) {
  if (Resource) Resource->FreeResources();
}

void SetFlight(TProjectile* P, int32_t Lifetime, float TurnRate, float Speed) {
  // Clamped first because the field is unsigned: -1 would otherwise become 4294967295.
  P->Lifetime = uint32_t(std::max(Lifetime, 0));
  P->TurnRate = TurnRate;
  P->Speed = Speed;
  P->HitChance = 1.0f;
  P->TargetHitChance = 1.0f;
  P->Flying = true;
}

TGlow* NewGlow(const TCharacter* Caster, int32_t R, int32_t G, int32_t B, int32_t Amount) {
  if (!SpriteManager || !Caster) return nullptr;
  auto* Glow = SpriteManager->New<TGlow>(nullptr, Caster->X, Caster->Y - 1, 0, 0);
  if (!Glow) return nullptr;
  Glow->ColorAmount1 = R;
  Glow->ColorAmount2 = G;
  Glow->ColorAmount3 = B;
  Glow->BlendAmount = Amount;
  return Glow;
}

void GiveGlow(TProjectile* Piece, TGlow* Glow) {
  Piece->Glow = Glow;
  // The handler is stored on the piece it captures, and passes each move on to the piece's own
  // MoveEvent.
  Piece->OnMove = [Piece](TAniFigure* Sender) { Piece->MoveEvent(Sender); };
}

int32_t FlyingPath(TCharacter* Caster, int32_t X, int32_t Y, int32_t SearchLimit, std::vector<TPoint>& Path) {
  Path.clear();
  if (!Caster || !Caster->View) return 0;
  const bool WasFlying = Caster->Flying;
  // The search reads the caster itself, so its flag is changed only for the call and put back on
  // both the normal and the throwing way out.
  Caster->Flying = true;
  int32_t Count = 0;
  try {
    Count = Caster->View->FindPath(Caster, X, Y, SearchLimit, Path);
  } catch (...) {
    Caster->Flying = WasFlying;
    throw;
  }
  Caster->Flying = WasFlying;
  // The smaller of the two counts, so callers may index Path up to the result less one.
  return std::min<int32_t>(Count, int32_t(Path.size()));
}
