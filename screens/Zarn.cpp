// The program entry. It stands above every layer: it gives game control the layers above it (the
// seams of control/ControlSeams.h, the AI classes and the saved games' power bar) and then runs the program.
#include "control/Program.h"
#include "platform/SysInfo.h"
#include "powers/PowersLayer.h"
#include "powers/ai/AIClasses.h"
#include "screens/ScreensLayer.h"

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  InstallPowersLayer();
  InstallAIClasses();
  InstallScreensLayer();
  int Result = 0;
  {
    TZarnProgram Program;
    Result = Program.Run();
  }
  RemoveScreensLayer();
  RemoveAIClasses();
  RemovePowersLayer();
  return Result;
}
