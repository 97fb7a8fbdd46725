// The program entry.
#include "control/Program.h"
#include "platform/SysInfo.h"

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  TZarnProgram Program;
  return Program.Run();
}
