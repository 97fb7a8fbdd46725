// Small pieces the spells share: resource tests, the settings of a spell projectile's flight, its
// glows, and the path a bolt or a jet of flame follows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Types.h"

class TCharacter;
class TGlow;
class TProjectile;
class TResource;

// The resource exists and reports itself loaded.
bool IsLoaded(const TResource* Resource);
// Frees the resource's cached image (nothing without a resource).
void FreeCachedImage(TResource* Resource);
// Lifetime, turn rate and speed; sure to hit its target and anyone else it meets; flies over what
// only blocks walking.
void SetFlight(TProjectile* P, int32_t Lifetime, float TurnRate, float Speed);
// A glow from the pool under the caster, of colour (R, G, B) per cent at Amount; null when the
// pool is full.
TGlow* NewGlow(const TCharacter* Caster, int32_t R, int32_t G, int32_t B, int32_t Amount);
// Piece carries Glow, which follows it as it moves (a trail piece moves without being launched).
void GiveGlow(TProjectile* Piece, TGlow* Glow);
// The caster's path to (X, Y) in map pixels, searched as a flying figure (through what only blocks
// walking); the number of points, 0 when there is none.
int32_t FlyingPath(TCharacter* Caster, int32_t X, int32_t Y, int32_t SearchLimit, std::vector<TPoint>& Path);
