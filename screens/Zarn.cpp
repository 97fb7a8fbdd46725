// The program entry. It sits at the top of the game's layers, so it can install the layers above
// the main window (their seams) before the window starts.
#include "control/ControlSeams.h"
#include "control/Program.h"
#include "platform/SysInfo.h"

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  InstallUpperLayers();
  int Result = 0;
  {
    TZarnProgram Program;
    Result = Program.Run();
  }
  RemoveUpperLayers();
  return Result;
}
