// The program entry. It sits at the top of the game's layers, so it can install the layers above
// the main window (their seams) before the window starts.
#include "control/Program.h"
#include "platform/SysInfo.h"
#include "screens/ScreensLayer.h"

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  InstallScreensLayer();
  int Result = 0;
  {
    TZarnProgram Program;
    Result = Program.Run();
  }
  RemoveScreensLayer();
  return Result;
}
