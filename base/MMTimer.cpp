#include "base/MMTimer.h"

#include <atomic>
#include <thread>

#include "base/ErrorGuard.h"
#include "platform/Messages.h"

// What the timer, its worker and the periodic timer's callback share. The worker and the callback
// hold it by shared pointer, so it outlives a timer freed while a tick is under way.
struct TAniTimerShared {
  TEvent Event;                          // auto-reset, not signalled: set by the periodic timer
  std::atomic<bool> Terminated{false};   // set on the main thread when the timer stops
  std::atomic<bool> Paused{false};
  TAniTimer* Timer = nullptr;            // main thread only; nullptr once the timer stopped
  bool InTick = false;                   // main thread only: this timer's OnTimer is running
};

struct TAniTimerThread::TWorker {
  std::thread Thread;
};

TAniTimerThread::TAniTimerThread(std::shared_ptr<TAniTimerShared> Shared)
    : State(std::move(Shared)), Worker(std::make_unique<TWorker>()) {
  Worker->Thread = std::thread([Shared = State] { Execute(Shared); });
}

TAniTimerThread::~TAniTimerThread() {
  Terminate();
  if (Worker->Thread.joinable()) Worker->Thread.join();
}

void TAniTimerThread::Terminate() {
  State->Terminated = true;
  State->Event.SetEvent();
  // A hand-over that is waiting is dropped; one handed over from now on is refused.
  CancelMainThreadCalls(State.get());
}

void TAniTimerThread::Release() {
  Terminate();
  if (Worker->Thread.joinable()) Worker->Thread.detach();
}

// The worker: wait for the periodic timer's signal, then hand the tick to the main thread and wait
// until it has run there. It touches only the shared state, never the timer object.
void TAniTimerThread::Execute(std::shared_ptr<TAniTimerShared> Shared) {
  try {
    while (!Shared->Terminated) {
      Shared->Event.WaitFor(INFINITE);
      if (Shared->Terminated) break;
      CallOnMainThread([Shared] { TimerEvent(*Shared); }, Shared.get(), &Shared->Terminated);
    }
  } catch (const std::exception& E) {
    std::string Line = std::string("*** Error TAniTimerThread.Execure ") + E.what();
    CallOnMainThread([Line] { if (Log) Log->Log(Line); }, Shared.get(), &Shared->Terminated);
  }
}

void TAniTimerThread::TimerEvent(TAniTimerShared& Shared) {
  if (Shared.Terminated || !Shared.Timer) return;  // stopped after the tick was handed over
  TAniTimer* Timer = Shared.Timer;
  TNotifyEvent Handler = Timer->OnTimer;  // a copy: the handler may rebind or free the timer
  if (!Handler) return;
  Shared.InTick = true;
  Guard("*** Error TAniTimerThread.TimerEvent ", [&] { Handler(Timer); });
  Shared.InTick = false;
}

TAniTimer::TAniTimer(TObject* Owner) : FOwner(Owner) {}

TAniTimer::~TAniTimer() {
  Guard("*** Error TAniTimer.Destroy ", [&] { UpdateTimerStatus(false); });
  Guard("*** Error TAniTimer.Destroy ", [&] { StopTimer(); });  // whatever the first step left
}

bool TAniTimer::Paused() const { return FShared && FShared->Paused; }

void TAniTimer::UpdateTimerStatus(bool Value) {
  Guard("*** Error TAniTimer.UpdateTimerStatus ", [&] {
    if (Value == FEnabled) return;
    if (!Value) {
      StopTimer();
      return;
    }
    IsMainThread();  // the queue learns its main thread here at the latest, never from the worker
    FShared = std::make_shared<TAniTimerShared>();
    FShared->Timer = this;
    FThread = std::make_unique<TAniTimerThread>(FShared);
    FThread->SetPriority(FTimerPriority);
    if (InitTimer()) FEnabled = true;
  });
}

void TAniTimer::UpdateTimerInterval(uint32_t Value) {
  Guard("*** Error TAniTimer.UpdateTimerInterval ", [&] {
    if (Value == FInterval) return;
    FInterval = Value;
    if (!FEnabled) return;
    timeKillEvent(FTimerID);
    FTimerID = 0;
    InitTimer();
  });
}

void TAniTimer::UpdateTimerPriority(TThreadPriority Value) {
  Guard("*** Error TAniTimer.UpdateTimerPriority ", [&] {
    if (Value == FTimerPriority) return;
    if (FThread) FThread->SetPriority(Value);
    FTimerPriority = Value;
  });
}

bool TAniTimer::InitTimer() {
  return Guard("*** Error TAniTimer.InitTimer ", [&] {
    std::shared_ptr<TAniTimerShared> Shared = FShared;
    TTimeProc Signal = [Shared](uint32_t, uintptr_t) {
      if (!Shared->Paused) Shared->Event.SetEvent();
    };
    FTimerID = timeSetEvent(FInterval, Resolution, std::move(Signal), reinterpret_cast<uintptr_t>(this),
                            TIME_PERIODIC);
    if (FTimerID == 0) {
      StopTimer();
      throw EAniTimer("AniTimer creation error.");
    }
  });
}

// Kills the periodic timer (after which it signals no more), tells the worker to end and cancels
// its hand-over. The worker is joined unless this runs inside the timer's own tick, where the worker
// is waiting for this very call: it is then left to end on its own once the tick returns.
void TAniTimer::StopTimer() {
  if (FTimerID != 0) timeKillEvent(FTimerID);
  FTimerID = 0;
  if (FShared) FShared->Timer = nullptr;
  if (FThread) {
    if (FShared && FShared->InTick) FThread->Release();
    FThread.reset();
  }
  FShared.reset();
  FEnabled = false;
}
