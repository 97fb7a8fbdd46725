#include "powers/StealthPowers.h"

TSuperInvis* SuperInvis = nullptr;
TSuperSmokeScreen* SuperSmokeScreen = nullptr;
TSuperIllusionDecoy* SuperIllusionDecoy = nullptr;
TSuperShapeShift3* SuperShapeShift3 = nullptr;

TSuperInvis::TSuperInvis()
    : TRegistryPower({"TSuperInvis", "superinvis", "Invisibility", 14, 2, false, false, true, 256, false}) {}

TSuperSmokeScreen::TSuperSmokeScreen()
    : TRegistryPower({"TSuperSmokeScreen", "supersmokescreen", "Smoke Screen", 40, 1, false, false, false, 0, false}) {}

TSuperIllusionDecoy::TSuperIllusionDecoy()
    : TRegistryPower({"TSuperIllusionDecoy", "superillusiondecoy", "Illusion Decoy", 82, 2, false, false, false, 256, false}) {}

TSuperShapeShift3::TSuperShapeShift3()
    : TRegistryPower({"TSuperShapeShift3", "supershapeshift3", "Shape Shift III", 44, 10, false, false, true, 128, false}) {}
