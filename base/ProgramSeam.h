// What the engine base asks of the program above it: the view's frame counter for the log's
// stamps, whether the application is shutting down, a pump of pending window messages during long
// work, and where the listener of positional sound stands. The program implements it and sets
// ProgramSeam at start-up; while it is null the base runs without it (frame 0, the application's
// own state and pump, no positional sound).
#pragma once

#include <cstdint>

class IProgramSeam {
 public:
  virtual ~IProgramSeam() = default;
  virtual uint32_t FrameCounter() const = 0;  // 0 before the view exists
  virtual bool Terminating() const = 0;
  virtual void ProcessMessages() = 0;
  // The map position of the figure the view follows; false when nothing is followed.
  virtual bool ListenerPosition(int32_t& X, int32_t& Y) const = 0;
};
extern IProgramSeam* ProgramSeam;
