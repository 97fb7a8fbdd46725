// Characters: melee combat and damage. The attack, the damage rule and death come with combat;
// until then a blow changes nothing.
#include "objects/Character.h"

void TCharacter::Attack(TSpriteObject*, int32_t) {}
void TCharacter::AttackPoint(int32_t, int32_t) {}
void TCharacter::Die() {}
int32_t TCharacter::TakeDamage(TCharacter*, int32_t, int32_t) { return 0; }
bool TCharacter::KnockDown(int32_t) { return false; }
