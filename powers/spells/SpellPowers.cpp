#include "powers/spells/SpellPowers.h"

TSuperFireBall* SuperFireBall = nullptr;
TSuperFreezeRay* SuperFreezeRay = nullptr;
TSuperFlameThrower* SuperFlameThrower = nullptr;
TSuperSonicStun* SuperSonicStun = nullptr;
TSuperElectricBolt* SuperElectricBolt = nullptr;

TSuperFireBall::TSuperFireBall()
    : TRegistryPower({"TSuperFireBall", "superfireball", "Fireball", 28, 1, true, true, false, 0, true}) {}

TSuperFreezeRay::TSuperFreezeRay()
    : TRegistryPower({"TSuperFreezeRay", "superfreezeray", "Freeze", 78, 2, true, true, false, 0, true}) {}

TSuperFlameThrower::TSuperFlameThrower()
    : TRegistryPower({"TSuperFlameThrower", "superflamethrower", "Flame Thrower", 72, 3, true, true, false, 0, true}) {}

TSuperSonicStun::TSuperSonicStun()
    : TRegistryPower({"TSuperSonicStun", "supersonicstun", "Sonic Stun", 90, 2, true, true, false, 0, true}) {}

TSuperElectricBolt::TSuperElectricBolt()
    : TRegistryPower({"TSuperElectricBolt", "superelectricbolt", "Electric Bolt", 48, 10, true, true, false, 0, true}) {}
