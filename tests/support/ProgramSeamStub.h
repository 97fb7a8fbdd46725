// A program seam for tests: fields to set, counters to read; it binds itself while it lives.
#pragma once

#include <functional>

#include "base/ProgramSeam.h"

class TProgramSeamStub : public IProgramSeam {
 public:
  TProgramSeamStub() { ProgramSeam = this; }
  ~TProgramSeamStub() override {
    if (ProgramSeam == this) ProgramSeam = nullptr;
  }
  TProgramSeamStub(const TProgramSeamStub&) = delete;
  TProgramSeamStub& operator=(const TProgramSeamStub&) = delete;

  uint32_t FrameCounter() const override { return Frame; }
  bool Terminating() const override { return Quitting; }
  void ProcessMessages() override {
    ++Pumps;
    if (OnPump) OnPump();
  }
  bool ListenerPosition(int32_t& X, int32_t& Y) const override {
    X = ListenerX;
    Y = ListenerY;
    return Following;
  }

  uint32_t Frame = 0;
  bool Quitting = false;
  int Pumps = 0;
  std::function<void()> OnPump;
  int32_t ListenerX = 0, ListenerY = 0;
  bool Following = false;
};
