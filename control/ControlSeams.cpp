#include "control/ControlSeams.h"

IPowersLayer* PowersLayer = nullptr;
IScreensLayer* ScreensLayer = nullptr;
