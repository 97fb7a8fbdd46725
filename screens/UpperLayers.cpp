// The seams of the layers above game control, set by the program entry before the main window
// starts and cleared after it ends (the powers' AI classes; the powers and the screens themselves
// join here as they come).
#include "control/ControlSeams.h"
#include "screens/ScreensLayer.h"
#include "powers/ai/AIClasses.h"

void InstallUpperLayers() {
  InstallAIClasses();
  InstallScreensLayer();
}

void RemoveUpperLayers() {
  RemoveScreensLayer();
  RemoveAIClasses();
}
