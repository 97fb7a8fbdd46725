// The program entry. It stands above every layer: it gives game control the layers above it (the
// seams of control/ControlSeams.h and the saved games' power bar) and then runs the program.
#include "control/Program.h"
#include "platform/SysInfo.h"
#include "powers/PowersLayer.h"

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  InstallPowersLayer();
  TZarnProgram Program;
  const int ExitCode = Program.Run();
  RemovePowersLayer();
  return ExitCode;
}
