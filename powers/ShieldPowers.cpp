#include "powers/ShieldPowers.h"

TSuperFireShield* SuperFireShield = nullptr;
TSuperIceShield* SuperIceShield = nullptr;
TSuperForceField* SuperForceField = nullptr;
TSuperShockField* SuperShockField = nullptr;
TSuperBulletShield* SuperBulletShield = nullptr;

TSuperFireShield::TSuperFireShield()
    : TRegistryPower({"TSuperFireShield", "superfireshield", "Fire Shield", 76, 1, false, true, true, 256, false}) {}

TSuperIceShield::TSuperIceShield()
    : TRegistryPower({"TSuperIceShield", "supericeshield", "Ice Shield", 8, 1, false, true, true, 256, false}) {}

TSuperForceField::TSuperForceField()
    : TRegistryPower({"TSuperForceField", "superforcefield", "Force Field", 60, 3, false, true, true, 256, false}) {}

TSuperShockField::TSuperShockField()
    : TRegistryPower({"TSuperShockField", "supershockfield", "Shock Field", 42, 2, false, true, true, 256, false}) {}

TSuperBulletShield::TSuperBulletShield()
    : TRegistryPower({"TSuperBulletShield", "superbulletshield", "Bullet Shield", 20, 1, false, true, true, 256, false}) {}
