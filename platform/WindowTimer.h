// The class library's timer component: an interval, an enabled switch and a tick handler. It owns
// a hidden window, so its ticks come from the message loop on the main thread, between frames or
// between two statements of a running script, never from another thread.
#pragma once

#include <cstdint>

#include "platform/Classes.h"
#include "platform/Messages.h"

class TTimer : public TObject {
 public:
  TTimer();  // interval 1000 ms, enabled, as the component starts
  ~TTimer() override;
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t Ms);  // restarts the count when enabled
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);    // switching on starts a fresh interval

  TNotifyEvent OnTimer;

 protected:
  // One tick; the default calls OnTimer. Subclasses that are their own handler override it.
  virtual void Timer();

 private:
  TWindowHandle Window = 0;
  uint32_t FInterval = 1000;
  bool FEnabled = true;
  void Update();
};
