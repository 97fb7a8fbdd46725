#include "powers/TransformPowers.h"

#include "powers/PowerClasses.h"

TSuperFlamingBody* SuperFlamingBody = nullptr;
TSuperFlamingBodyWyld* SuperFlamingBodyWyld = nullptr;
TSuperShapeShift1* SuperShapeShift1 = nullptr;
TSuperShapeShift2* SuperShapeShift2 = nullptr;

TSuperFlamingBody::TSuperFlamingBody()
    : TRegistryPower({"TSuperFlamingBody", "superflamingbody", "Flaming Body", 96, 2, false, false, true, 128, false}) {}
void TSuperFlamingBody::DefineRequirments() { Exclusions.Add(SuperShapeShift1); }

TSuperFlamingBodyWyld::TSuperFlamingBodyWyld()
    : TRegistryPower({"TSuperFlamingBodyWyld", "superflamingbodywyld", "Flaming Body", 96, 10, false, true, true, 0, false}) {}

TSuperShapeShift1::TSuperShapeShift1()
    : TRegistryPower({"TSuperShapeShift1", "supershapeshift1", "Shape Shift I", 44, 1, false, false, true, 128, true}) {}
void TSuperShapeShift1::DefineRequirments() { Exclusions.Add(SuperFlamingBody); }

TSuperShapeShift2::TSuperShapeShift2()
    : TRegistryPower({"TSuperShapeShift2", "supershapeshift2", "Shape Shift II", 44, 10, false, false, true, 128, false}) {}
