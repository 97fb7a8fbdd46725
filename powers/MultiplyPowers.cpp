#include "powers/MultiplyPowers.h"

TSuperMultiply* SuperMultiply = nullptr;
TSuperMultiply2* SuperMultiply2 = nullptr;

TSuperMultiply::TSuperMultiply()
    : TRegistryPower({"TSuperMultiply", "supermultiply", "Multiply", 54, 4, true, false, true, 128, false}) {}

TSuperMultiply2::TSuperMultiply2()
    : TSuperMultiply({"TSuperMultiply2", "supermultiply2", "Multiply", 54, 10, true, false, false, 0, false}) {}
