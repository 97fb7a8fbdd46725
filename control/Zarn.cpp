// The program entry.
#include "control/ControlSeams.h"
#include "control/Program.h"
#include "platform/SysInfo.h"

// Runs the program inside its own block, so it is destroyed before the upper layers are removed.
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
