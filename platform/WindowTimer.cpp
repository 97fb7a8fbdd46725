#include "platform/WindowTimer.h"

namespace {
constexpr uint32_t TimerId = 1;
}

TTimer::TTimer() { Update(); }

TTimer::~TTimer() {
  if (Window != 0) DeallocateWindow(Window);
}

void TTimer::SetInterval(uint32_t Ms) {
  if (Ms == FInterval) return;
  FInterval = Ms;
  Update();
}

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Update();
}

void TTimer::Timer() {
  TNotifyEvent Handler = OnTimer;  // the handler may rebind or free its owner
  if (Handler) Handler(this);
}

// The window is made at the first start, so a timer that never runs costs no window.
void TTimer::Update() {
  if (!FEnabled || FInterval == 0) {
    if (Window != 0) KillTimer(Window, TimerId);
    return;
  }
  if (Window == 0) Window = AllocateWindow([](TMessage&) {});
  SetTimer(Window, TimerId, FInterval, [this](TWindowHandle, uint32_t) { Timer(); });
}
