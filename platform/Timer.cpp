#include "platform/Timer.h"

#include <chrono>
#include <map>
#include <memory>
#include <thread>

void TEvent::SetEvent() {
  {
    std::lock_guard<std::mutex> L(M);
    Signalled = true;
  }
  if (ManualReset) C.notify_all(); else C.notify_one();
}

void TEvent::ResetEvent() {
  std::lock_guard<std::mutex> L(M);
  Signalled = false;
}

bool TEvent::WaitFor(uint32_t TimeoutMs) {
  std::unique_lock<std::mutex> L(M);
  auto IsSet = [&] { return Signalled; };
  if (TimeoutMs == INFINITE) C.wait(L, IsSet);
  else if (!C.wait_for(L, std::chrono::milliseconds(TimeoutMs), IsSet)) return false;
  if (!ManualReset) Signalled = false;
  return true;
}

namespace {

struct TPeriodicTimer {
  uint32_t Id = 0;
  uint32_t Delay = 1;
  bool Periodic = true;
  TTimeProc Proc;
  uintptr_t User = 0;
  std::mutex M;
  std::condition_variable C;
  bool Stop = false;
  std::thread Thread;

  void Run() {
    using Clock = std::chrono::steady_clock;
    const auto Period = std::chrono::milliseconds(Delay);
    auto Next = Clock::now() + Period;
    std::unique_lock<std::mutex> L(M);
    for (;;) {
      if (C.wait_until(L, Next, [&] { return Stop; })) return;
      L.unlock();
      Proc(Id, User);
      L.lock();
      if (!Periodic) return;
      // A late tick is not made up for: the next one is due one period after the due time, or
      // after now when more than a period was lost.
      Next += Period;
      auto Now = Clock::now();
      if (Next < Now) Next = Now + Period;
    }
  }
};

// Never destroyed, so a timer thread that outlives main never touches a destroyed registry.
struct TRegistry {
  std::mutex M;
  std::map<uint32_t, std::shared_ptr<TPeriodicTimer>> Timers;
  uint32_t NextId = 1;
};
TRegistry& Registry() {
  static TRegistry* R = new TRegistry;
  return *R;
}

}  // namespace

uint32_t timeSetEvent(uint32_t Delay, uint32_t /*Resolution*/, TTimeProc Proc, uintptr_t User, uint32_t Flags) {
  if (Delay == 0 || !Proc) return 0;
  auto Timer = std::make_shared<TPeriodicTimer>();
  Timer->Delay = Delay;
  Timer->Periodic = (Flags & TIME_PERIODIC) != 0;
  Timer->Proc = std::move(Proc);
  Timer->User = User;
  TRegistry& R = Registry();
  {
    std::lock_guard<std::mutex> L(R.M);
    Timer->Id = R.NextId++;
    if (R.NextId == 0) R.NextId = 1;
  }
  try {
    // The thread holds its own reference, so a timer killed from inside its callback stays alive.
    Timer->Thread = std::thread([Timer] { Timer->Run(); });
  } catch (const std::system_error&) {
    return 0;
  }
  std::lock_guard<std::mutex> L(R.M);
  R.Timers[Timer->Id] = Timer;
  return Timer->Id;
}

uint32_t timeKillEvent(uint32_t TimerId) {
  std::shared_ptr<TPeriodicTimer> Timer;
  TRegistry& R = Registry();
  {
    std::lock_guard<std::mutex> L(R.M);
    auto It = R.Timers.find(TimerId);
    if (It == R.Timers.end()) return MMSYSERR_INVALPARAM;
    Timer = It->second;
    R.Timers.erase(It);
  }
  {
    std::lock_guard<std::mutex> L(Timer->M);
    Timer->Stop = true;
  }
  Timer->C.notify_all();
  if (Timer->Thread.get_id() == std::this_thread::get_id()) Timer->Thread.detach();
  else if (Timer->Thread.joinable()) Timer->Thread.join();
  return TIMERR_NOERROR;
}
