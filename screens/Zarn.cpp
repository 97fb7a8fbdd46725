// The program entry. It stands above every layer: it gives game control the layers above it (the
// seams of control/ControlSeams.h and the saved games' power bar) and then runs the program.
#include "control/Program.h"
#include "platform/SysInfo.h"
#include "powers/PowersLayer.h"
#include "screens/ScreensLayer.h"

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  InstallPowersLayer();
  InstallScreensLayer();
  int Result = 0;
  {
    TZarnProgram Program;
    Result = Program.Run();
  }
  RemoveScreensLayer();
  RemovePowersLayer();
  return Result;
}
