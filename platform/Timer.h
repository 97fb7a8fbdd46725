// The high-resolution periodic timer, a waitable event and thread priorities.
//
// timeSetEvent starts a thread that calls its callback every Delay milliseconds on the steady
// clock (Resolution is accepted and has no effect). timeKillEvent stops it; once it returns the
// callback is not running and will not run again (unless it was called from inside the callback,
// which only prevents further calls).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

constexpr uint32_t INFINITE = 0xFFFFFFFF;

// A waitable event: auto-reset (one wait consumes the signal) or manual-reset.
class TEvent {
 public:
  explicit TEvent(bool ManualReset = false, bool InitialState = false)
      : ManualReset(ManualReset), Signalled(InitialState) {}
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;
  void SetEvent();
  void ResetEvent();
  // True when signalled within TimeoutMs (INFINITE: no time-out).
  bool WaitFor(uint32_t TimeoutMs = INFINITE);

 private:
  std::mutex M;
  std::condition_variable C;
  bool ManualReset;
  bool Signalled;
};

constexpr uint32_t TIME_ONESHOT = 0;
constexpr uint32_t TIME_PERIODIC = 1;
constexpr uint32_t TIMERR_NOERROR = 0;
constexpr uint32_t MMSYSERR_INVALPARAM = 11;

// Runs on the timer's own thread: it must do little and must not wait for the main thread.
using TTimeProc = std::function<void(uint32_t TimerId, uintptr_t User)>;
// Gives the timer's id, or 0 when it cannot start (Delay 0, no callback, no thread).
uint32_t timeSetEvent(uint32_t Delay, uint32_t Resolution, TTimeProc Proc, uintptr_t User, uint32_t Flags);
uint32_t timeKillEvent(uint32_t TimerId);  // TIMERR_NOERROR, or MMSYSERR_INVALPARAM for an unknown id

// Thread priorities as the class library names them; stored by their users, not applied.
enum class TThreadPriority : uint8_t { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
