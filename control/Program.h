// The program: the log of the main window's unit, the single-instance test, the application and
// its main window, and the end in the reverse order.
#pragma once

class TZarnProgram {
 public:
  // Runs the program to its end. Its exit code: 0, or 1 when the start-up or a map load ended it
  // (logged and said on the terminal).
  int Run();

 private:
  bool RunMainWindow();  // false when the start-up or a map load ended the program
};
