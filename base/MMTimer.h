// The frame timer: a periodic tick delivered on the main thread.
//
// A high-resolution periodic timer only signals an auto-reset event; a worker thread per timer
// waits for that event and hands each tick to the main thread synchronously (through the message
// queue's main-thread calls), where OnTimer runs. Because the event is auto-reset and the worker
// blocks during the hand-over, ticks that fall due while the main thread is busy collapse into one.
// Disabling or destroying the timer never lets a later OnTimer through and never waits for the
// main thread, so it is safe from inside OnTimer as well.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Classes.h"
#include "platform/Timer.h"


class EAniTimer : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

class TAniTimer;
struct TAniTimerShared;

// The worker of an enabled timer. It shares only its hand-over state with the timer, never the
// timer itself, so it may outlive the timer safely.
class TAniTimerThread {
 public:
  explicit TAniTimerThread(std::shared_ptr<TAniTimerShared> State);
  ~TAniTimerThread();  // joins, unless it was released with Release()
  TAniTimerThread(const TAniTimerThread&) = delete;
  TAniTimerThread& operator=(const TAniTimerThread&) = delete;

  void Terminate();     // asks the worker to end and wakes it; cancels a pending hand-over
  void Release();       // lets the worker end on its own (used from inside its own tick)
  void SetPriority(TThreadPriority Priority) { Priority_ = Priority; }
  TThreadPriority Priority() const { return Priority_; }

 private:
  static void Execute(std::shared_ptr<TAniTimerShared> Shared);
  static void TimerEvent(TAniTimerShared& State);
  std::shared_ptr<TAniTimerShared> State;
  struct TWorker;
  std::unique_ptr<TWorker> Worker;
  TThreadPriority Priority_ = TThreadPriority::tpNormal;
};

class TAniTimer : public TObject {
 public:
  explicit TAniTimer(TObject* Owner = nullptr);
  ~TAniTimer() override;
  TAniTimer(const TAniTimer&) = delete;
  TAniTimer& operator=(const TAniTimer&) = delete;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { UpdateTimerStatus(Value); }
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t Value) { UpdateTimerInterval(Value); }
  TThreadPriority TimerPriority() const { return FTimerPriority; }
  void SetTimerPriority(TThreadPriority Value) { UpdateTimerPriority(Value); }
  bool Paused() const;  // nothing in the program sets it
  TAniTimerThread* Thread() const { return FThread.get(); }
  uint32_t TimerID() const { return FTimerID; }
  TObject* Owner() const { return FOwner; }

  uint32_t Resolution = 10;  // milliseconds; a change takes effect at the next start of the timer
  TNotifyEvent OnTimer;      // runs on the main thread with the timer as sender

  void UpdateTimerStatus(bool Value);
  void UpdateTimerInterval(uint32_t Value);
  void UpdateTimerPriority(TThreadPriority Value);

 private:
  bool InitTimer();  // starts the periodic timer; false (logged) when it cannot
  void StopTimer();  // the disabling steps; safe to repeat
  TObject* FOwner = nullptr;
  std::unique_ptr<TAniTimerThread> FThread;
  bool FEnabled = false;
  TThreadPriority FTimerPriority = TThreadPriority::tpNormal;
  uint32_t FInterval = 100;
  uint32_t FTimerID = 0;
  std::shared_ptr<TAniTimerShared> FShared;  // the event and the hand-over state while enabled
};
