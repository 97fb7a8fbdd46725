#include "platform/Messages.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <time.h>

TApplication* Application = nullptr;
TShowMessageHook ShowMessageLogHook;
TShowMessageHook ShowMessageBoxHook;

namespace {

struct TWindowTimer {
  TWindowHandle Window = 0;
  uint32_t Id = 0;
  uint32_t Interval = 1;
  uint64_t Due = 0;
  uint64_t Serial = 0;  // changes at every SetTimer, so a tick taken before a re-set is dropped
  TTimerProc Proc;
};

enum class TCallState { Pending, Done, Cancelled };
struct TMainThreadCall {
  std::function<void()> Fn;
  const void* Owner = nullptr;
  TCallState State = TCallState::Pending;
  std::exception_ptr Error;
};

constexpr uint64_t NoTimerDue = UINT64_MAX;
using TSourceList = std::vector<std::shared_ptr<TEventSource>>;

// The queue lives for the whole process and is never destroyed, so a thread still finishing
// while the process exits never touches a destroyed object.
// A pass of the pump with nothing to do takes no lock: the sizes of the queues, the earliest due
// time of the timers and the main thread are mirrored in atomics, written under the lock whenever
// what they mirror changes. A pass that reads a count of 0 just as another thread queues something
// sees it in the next pass, as if it had been queued just after this one.
struct TQueue {
  std::mutex M;
  std::condition_variable Wake;      // WaitMessage sleeps here
  std::condition_variable CallDone;  // workers in CallOnMainThread sleep here
  std::deque<TMessage> Messages;
  std::map<TWindowHandle, std::shared_ptr<TMessageHandler>> Windows;
  TWindowHandle NextHandle = 1;
  std::vector<TWindowTimer> Timers;
  uint64_t NextSerial = 1;
  std::vector<std::pair<int, std::shared_ptr<TEventSource>>> Sources;
  std::shared_ptr<const TSourceList> SourceRun;  // the sources in order, rebuilt when they change
  int NextSourceId = 1;
  std::deque<std::shared_ptr<TMainThreadCall>> Calls;
  bool CallsShutdown = false;
  bool WakePending = false;
  std::atomic<std::thread::id> MainThread{std::this_thread::get_id()};
  std::atomic<TClock*> Clock{nullptr};
  TSteadyClock Steady;
  std::array<bool, 256> Keys{};
  // The mirrors (see above).
  std::atomic<size_t> MessageCount{0};
  std::atomic<size_t> CallCount{0};
  std::atomic<size_t> SourceCount{0};
  std::atomic<uint64_t> FirstDue{NoTimerDue};

  TClock& CurrentClock() {
    TClock* C = Clock.load(std::memory_order_acquire);
    return C ? *C : Steady;
  }
  // Under the lock, after the queue they mirror changed.
  void MessagesChanged() { MessageCount.store(Messages.size(), std::memory_order_release); }
  void CallsChanged() { CallCount.store(Calls.size(), std::memory_order_release); }
  void TimersChanged() {
    uint64_t First = NoTimerDue;
    for (const TWindowTimer& T : Timers) First = std::min(First, T.Due);
    FirstDue.store(First, std::memory_order_release);
  }
  void SourcesChanged() {
    auto Run = std::make_shared<TSourceList>();
    Run->reserve(Sources.size());
    for (auto& Entry : Sources) Run->push_back(Entry.second);
    SourceRun = std::move(Run);
    SourceCount.store(Sources.size(), std::memory_order_release);
  }
};

[[gnu::noinline]] TQueue* MakeQueue() { return new TQueue; }

inline TQueue& Q() {
  static TQueue* const Queue = MakeQueue();
  return *Queue;
}

// A handler that raises is reported the way the class library's application object does it:
// the message text shown (here: logged) and the pump goes on.
void ReportHandlerError() {
  try {
    throw;
  } catch (const std::exception& E) {
    ShowMessage(E.what());
  } catch (...) {
    ShowMessage("Unknown exception");
  }
}

std::shared_ptr<TMessageHandler> HandlerOf(TWindowHandle Window) {
  TQueue& S = Q();
  std::lock_guard<std::mutex> L(S.M);
  auto It = S.Windows.find(Window);
  return It == S.Windows.end() ? nullptr : It->second;
}

void Deliver(TMessage& Message) {
  if (Message.Msg == WM_QUIT) {
    if (Application) Application->Terminate();
    if (Message.Window == 0) return;
  }
  std::shared_ptr<TMessageHandler> Handler = HandlerOf(Message.Window);
  if (!Handler || !*Handler) return;
  try {
    (*Handler)(Message);
  } catch (...) {
    ReportHandlerError();
  }
}

void RunEventSources() {
  TQueue& S = Q();
  if (S.SourceCount.load(std::memory_order_acquire) == 0) return;
  std::shared_ptr<const TSourceList> Sources;  // the list of this pass, whatever a source changes
  {
    std::lock_guard<std::mutex> L(S.M);
    Sources = S.SourceRun;
  }
  if (!Sources) return;
  for (auto& Source : *Sources) {
    try {
      (*Source)();
    } catch (...) {
      ReportHandlerError();
    }
  }
}

// Handles the items that were queued when the pass began, taking one at a time so that a nested
// pass (a handler that pumps) shares the queue. Items queued meanwhile wait for the next pass: a
// handler that posts to itself, or a worker that hands over its next call at once, cannot hold
// the pump, and one pass runs at most one call of each worker.
template <class T, class F>
int HandlePending(std::deque<T>& Items, std::atomic<size_t>& Mirror, F Handle) {
  TQueue& S = Q();
  if (Mirror.load(std::memory_order_acquire) == 0) return 0;
  size_t Budget;
  {
    std::lock_guard<std::mutex> L(S.M);
    Budget = Items.size();
  }
  int Count = 0;
  while (Budget-- > 0) {
    T Item;
    {
      std::lock_guard<std::mutex> L(S.M);
      if (Items.empty()) break;
      Item = std::move(Items.front());
      Items.pop_front();
      Mirror.store(Items.size(), std::memory_order_release);
    }
    Handle(Item);
    ++Count;
  }
  return Count;
}

int RunMainThreadCalls() {
  TQueue& S = Q();
  return HandlePending(S.Calls, S.CallCount, [&S](std::shared_ptr<TMainThreadCall>& Call) {
    try {
      Call->Fn();
    } catch (...) {
      Call->Error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> L(S.M);
      Call->State = TCallState::Done;
      Call->Fn = nullptr;  // free what the function holds on the main thread
    }
    S.CallDone.notify_all();
  });
}

int DeliverMessages() { return HandlePending(Q().Messages, Q().MessageCount, Deliver); }

struct TDueTick {
  TWindowHandle Window;
  uint32_t Id;
  uint64_t Serial;
  uint64_t Due;
};

// False when no timer can be due yet: the earliest due time is later than the message clock. The
// steady clock is first asked coarsely: the kernel's monotonic clock as of its last tick costs a
// fraction of a precise reading and is behind it by less than one tick, so with a tick and a
// quarter added it cannot be behind the precise clock's due time. Only when that leaves the
// question open does the caller read the precise clock.
bool TimerMayBeDue(TQueue& S) {
  const uint64_t First = S.FirstDue.load(std::memory_order_acquire);
  if (First == NoTimerDue) return false;
  if (TClock* C = S.Clock.load(std::memory_order_acquire)) return C->NowMs() >= First;
  static const uint64_t SlackNs = [] {
    timespec Res{};
    if (clock_getres(CLOCK_MONOTONIC_COARSE, &Res) != 0) return uint64_t(0);
    const uint64_t Tick = uint64_t(Res.tv_sec) * 1000000000u + uint64_t(Res.tv_nsec);
    return Tick > 50000000u ? uint64_t(0) : Tick + Tick / 4;  // a coarse clock that coarse is not used
  }();
  if (SlackNs == 0) return true;
  timespec Coarse{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &Coarse) != 0) return true;
  const uint64_t LatestNs = uint64_t(Coarse.tv_sec) * 1000000000u + uint64_t(Coarse.tv_nsec) + SlackNs;
  return LatestNs / 1000000u >= First;
}

// Each due timer fires once; its next tick is one interval after now, however late this pass is.
int FireTimers() {
  TQueue& S = Q();
  if (!TimerMayBeDue(S)) return 0;
  std::vector<TDueTick> DueTicks;
  {
    std::lock_guard<std::mutex> L(S.M);
    uint64_t Now = S.CurrentClock().NowMs();
    for (const TWindowTimer& T : S.Timers)
      if (T.Due <= Now) DueTicks.push_back({T.Window, T.Id, T.Serial, T.Due});
  }
  std::stable_sort(DueTicks.begin(), DueTicks.end(),
                   [](const TDueTick& A, const TDueTick& B) { return A.Due < B.Due; });
  int Count = 0;
  for (const TDueTick& Tick : DueTicks) {
    TTimerProc Proc;
    {
      std::lock_guard<std::mutex> L(S.M);
      auto It = std::find_if(S.Timers.begin(), S.Timers.end(), [&](const TWindowTimer& T) {
        return T.Window == Tick.Window && T.Id == Tick.Id && T.Serial == Tick.Serial;
      });
      if (It == S.Timers.end()) continue;  // killed or re-set by an earlier tick of this pass
      It->Due = S.CurrentClock().NowMs() + It->Interval;
      S.TimersChanged();
      Proc = It->Proc;
    }
    ++Count;
    if (Proc) {
      try {
        Proc(Tick.Window, Tick.Id);
      } catch (...) {
        ReportHandlerError();
      }
    } else {
      TMessage Message{Tick.Window, WM_TIMER, Tick.Id, 0, 0};
      Deliver(Message);
    }
  }
  return Count;
}

bool WorkPendingLocked(TQueue& S) {
  return !S.Messages.empty() || !S.Calls.empty() || S.WakePending;
}

int64_t NextTimerDueInLocked(TQueue& S) {
  if (S.Timers.empty()) return -1;
  uint64_t Now = S.CurrentClock().NowMs();
  uint64_t First = S.Timers.front().Due;
  for (const TWindowTimer& T : S.Timers) First = std::min(First, T.Due);
  return First <= Now ? 0 : static_cast<int64_t>(First - Now);
}

}  // namespace

// ---- keyboard state ----------------------------------------------------------------------------

void SetKeyPressed(uint16_t Key, bool Down) {
  if (Key < 256) Q().Keys[Key] = Down;
}
bool IsKeyPressed(uint16_t Key) { return Key < 256 && Q().Keys[Key]; }
void ClearKeyboardState() { Q().Keys.fill(false); }

TShiftState KeyboardShiftState() {
  TShiftState State = 0;
  if (IsKeyPressed(VK_SHIFT) || IsKeyPressed(VK_LSHIFT) || IsKeyPressed(VK_RSHIFT)) State |= ssShift;
  if (IsKeyPressed(VK_CONTROL) || IsKeyPressed(VK_LCONTROL) || IsKeyPressed(VK_RCONTROL)) State |= ssCtrl;
  if (IsKeyPressed(VK_MENU) || IsKeyPressed(VK_LMENU) || IsKeyPressed(VK_RMENU)) State |= ssAlt;
  return State;
}

TShiftState MouseKeysToShiftState(uint32_t MkFlags) {
  TShiftState State = 0;
  if (MkFlags & MK_SHIFT) State |= ssShift;
  if (MkFlags & MK_CONTROL) State |= ssCtrl;
  if (MkFlags & MK_LBUTTON) State |= ssLeft;
  if (MkFlags & MK_RBUTTON) State |= ssRight;
  if (MkFlags & MK_MBUTTON) State |= ssMiddle;
  return State | (KeyboardShiftState() & ssAlt);
}

// ---- windows and messages ----------------------------------------------------------------------

TWindowHandle AllocateWindow(TMessageHandler Handler) {
  TQueue& S = Q();
  std::lock_guard<std::mutex> L(S.M);
  TWindowHandle Window = S.NextHandle++;
  S.Windows[Window] = std::make_shared<TMessageHandler>(std::move(Handler));
  return Window;
}

void SetWindowHandler(TWindowHandle Window, TMessageHandler Handler) {
  TQueue& S = Q();
  std::lock_guard<std::mutex> L(S.M);
  auto It = S.Windows.find(Window);
  // A fresh holder: a handler that is running keeps its own copy alive.
  if (It != S.Windows.end()) It->second = std::make_shared<TMessageHandler>(std::move(Handler));
}

void DeallocateWindow(TWindowHandle Window) {
  TQueue& S = Q();
  std::shared_ptr<TMessageHandler> Old;  // freed outside the lock
  std::vector<TWindowTimer> OldTimers;
  {
    std::lock_guard<std::mutex> L(S.M);
    auto It = S.Windows.find(Window);
    if (It == S.Windows.end()) return;
    Old = It->second;
    S.Windows.erase(It);
    std::erase_if(S.Messages, [&](const TMessage& M) { return M.Window == Window; });
    S.MessagesChanged();
    for (auto T = S.Timers.begin(); T != S.Timers.end();) {
      if (T->Window == Window) {
        OldTimers.push_back(std::move(*T));
        T = S.Timers.erase(T);
      } else {
        ++T;
      }
    }
    S.TimersChanged();
  }
}

bool IsWindow(TWindowHandle Window) {
  TQueue& S = Q();
  std::lock_guard<std::mutex> L(S.M);
  return S.Windows.count(Window) != 0;
}

bool PostMessage(TWindowHandle Window, uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  TQueue& S = Q();
  {
    std::lock_guard<std::mutex> L(S.M);
    if (Window != 0 && S.Windows.count(Window) == 0) return false;
    S.Messages.push_back(TMessage{Window, Msg, WParam, LParam, 0});
    S.MessagesChanged();
  }
  S.Wake.notify_all();
  return true;
}

intptr_t SendMessage(TWindowHandle Window, uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
  TMessage Message{Window, Msg, WParam, LParam, 0};
  Deliver(Message);
  return Message.Result;
}

void PostQuitMessage() { PostMessage(0, WM_QUIT); }

void RemovePendingMessages(TWindowHandle Window, uint32_t Msg) {
  TQueue& S = Q();
  std::lock_guard<std::mutex> L(S.M);
  std::erase_if(S.Messages, [&](const TMessage& M) {
    return M.Window == Window && (Msg == 0 || M.Msg == Msg);
  });
  S.MessagesChanged();
}

size_t PendingMessageCount() {
  TQueue& S = Q();
  std::lock_guard<std::mutex> L(S.M);
  return S.Messages.size();
}

int ProcessMessages() {
  TQueue& S = Q();
  // The common pass between two statements of a script: nothing queued and no timer due yet.
  if (S.SourceCount.load(std::memory_order_acquire) == 0 && S.CallCount.load(std::memory_order_acquire) == 0 &&
      S.MessageCount.load(std::memory_order_acquire) == 0 && !TimerMayBeDue(S))
    return 0;
  RunEventSources();
  int Count = 0;
  if (IsMainThread()) Count += RunMainThreadCalls();  // they are promised the main thread
  Count += DeliverMessages();
  Count += FireTimers();
  return Count;
}

int AddEventSource(TEventSource Source) {
  TQueue& S = Q();
  std::lock_guard<std::mutex> L(S.M);
  int Id = S.NextSourceId++;
  S.Sources.emplace_back(Id, std::make_shared<TEventSource>(std::move(Source)));
  S.SourcesChanged();
  return Id;
}

void RemoveEventSource(int Id) {
  TQueue& S = Q();
  std::shared_ptr<TEventSource> Old;
  std::lock_guard<std::mutex> L(S.M);
  auto It = std::find_if(S.Sources.begin(), S.Sources.end(), [&](auto& P) { return P.first == Id; });
  if (It == S.Sources.end()) return;
  Old = It->second;
  S.Sources.erase(It);
  S.SourcesChanged();
}

// ---- clock and timers --------------------------------------------------------------------------

// The monotonic clock (what the coarse look at the timers compares with).
uint64_t TSteadyClock::NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SetMessageClock(TClock* Clock) {
  TQueue& S = Q();
  {
    std::lock_guard<std::mutex> L(S.M);
    S.Clock.store(Clock, std::memory_order_release);
  }
  S.Wake.notify_all();
}

TClock& MessageClock() { return Q().CurrentClock(); }

uint32_t GetTickCount() { return static_cast<uint32_t>(MessageClock().NowMs()); }

bool SetTimer(TWindowHandle Window, uint32_t IdEvent, uint32_t IntervalMs, TTimerProc Callback) {
  TQueue& S = Q();
  TTimerProc Old;  // a replaced callback is freed outside the lock
  {
    std::lock_guard<std::mutex> L(S.M);
    if (S.Windows.count(Window) == 0) return false;
    uint32_t Interval = std::max<uint32_t>(IntervalMs, 1);
    uint64_t Due = S.CurrentClock().NowMs() + Interval;
    auto It = std::find_if(S.Timers.begin(), S.Timers.end(),
                           [&](const TWindowTimer& T) { return T.Window == Window && T.Id == IdEvent; });
    if (It == S.Timers.end()) {
      S.Timers.push_back(TWindowTimer{Window, IdEvent, Interval, Due, S.NextSerial++, std::move(Callback)});
    } else {
      Old = std::move(It->Proc);
      It->Interval = Interval;
      It->Due = Due;
      It->Serial = S.NextSerial++;
      It->Proc = std::move(Callback);
    }
    S.TimersChanged();
  }
  S.Wake.notify_all();
  return true;
}

bool KillTimer(TWindowHandle Window, uint32_t IdEvent) {
  TQueue& S = Q();
  TTimerProc Old;
  std::lock_guard<std::mutex> L(S.M);
  auto It = std::find_if(S.Timers.begin(), S.Timers.end(),
                         [&](const TWindowTimer& T) { return T.Window == Window && T.Id == IdEvent; });
  if (It == S.Timers.end()) return false;
  Old = std::move(It->Proc);
  S.Timers.erase(It);
  S.TimersChanged();
  return true;
}

bool TimerExists(TWindowHandle Window, uint32_t IdEvent) {
  TQueue& S = Q();
  std::lock_guard<std::mutex> L(S.M);
  return std::any_of(S.Timers.begin(), S.Timers.end(),
                     [&](const TWindowTimer& T) { return T.Window == Window && T.Id == IdEvent; });
}

int64_t NextTimerDueIn() {
  TQueue& S = Q();
  std::lock_guard<std::mutex> L(S.M);
  return NextTimerDueInLocked(S);
}

// ---- main thread calls -------------------------------------------------------------------------

void SetMainThread() {
  TQueue& S = Q();
  std::lock_guard<std::mutex> L(S.M);
  S.MainThread.store(std::this_thread::get_id(), std::memory_order_release);
}

bool IsMainThread() { return Q().MainThread.load(std::memory_order_acquire) == std::this_thread::get_id(); }

bool CallOnMainThread(std::function<void()> Fn, const void* Owner, const std::atomic<bool>* Abandoned) {
  TQueue& S = Q();
  if (IsMainThread()) {
    {
      std::lock_guard<std::mutex> L(S.M);
      if (S.CallsShutdown || (Abandoned && *Abandoned)) return false;
    }
    Fn();
    return true;
  }
  auto Call = std::make_shared<TMainThreadCall>();
  Call->Fn = std::move(Fn);
  Call->Owner = Owner;
  std::unique_lock<std::mutex> L(S.M);
  if (S.CallsShutdown || (Abandoned && *Abandoned)) return false;
  S.Calls.push_back(Call);
  S.CallsChanged();
  S.Wake.notify_all();
  S.CallDone.wait(L, [&] { return Call->State == TCallState::Done || Call->State == TCallState::Cancelled; });
  bool Ran = Call->State == TCallState::Done;
  std::exception_ptr Error = Call->Error;
  L.unlock();
  if (Error) std::rethrow_exception(Error);
  return Ran;
}

void CancelMainThreadCalls(const void* Owner) {
  TQueue& S = Q();
  std::vector<std::shared_ptr<TMainThreadCall>> Dropped;  // their functions are freed outside the lock
  {
    std::lock_guard<std::mutex> L(S.M);
    for (auto It = S.Calls.begin(); It != S.Calls.end();) {
      if (Owner == nullptr || (*It)->Owner == Owner) {
        (*It)->State = TCallState::Cancelled;
        Dropped.push_back(*It);
        It = S.Calls.erase(It);
      } else {
        ++It;
      }
    }
    S.CallsChanged();
  }
  S.CallDone.notify_all();
}

void ShutdownMainThreadCalls() {
  {
    TQueue& S = Q();
    std::lock_guard<std::mutex> L(S.M);
    S.CallsShutdown = true;
  }
  CancelMainThreadCalls(nullptr);
}

void RestartMainThreadCalls() {
  TQueue& S = Q();
  std::lock_guard<std::mutex> L(S.M);
  S.CallsShutdown = false;
}

bool WaitMessage(uint32_t TimeoutMs) {
  TQueue& S = Q();
  std::unique_lock<std::mutex> L(S.M);
  auto Ready = [&] { return WorkPendingLocked(S) || NextTimerDueInLocked(S) == 0; };
  if (!Ready()) {
    int64_t DueIn = NextTimerDueInLocked(S);
    uint64_t Wait = TimeoutMs;
    if (DueIn > 0) Wait = std::min<uint64_t>(Wait, static_cast<uint64_t>(DueIn));
    S.Wake.wait_for(L, std::chrono::milliseconds(Wait), Ready);
  }
  bool Result = Ready();
  S.WakePending = false;
  return Result;
}

void WakeMainThread() {
  TQueue& S = Q();
  {
    std::lock_guard<std::mutex> L(S.M);
    S.WakePending = true;
  }
  S.Wake.notify_all();
}

// ---- application -------------------------------------------------------------------------------

TApplication::TApplication() {
  SetMainThread();
  RestartMainThreadCalls();
  if (!Application) Application = this;
}

TApplication::~TApplication() {
  ShutdownMainThreadCalls();
  if (Application == this) Application = nullptr;
}

void TApplication::HandleMessage(uint32_t TimeoutMs) {
  ::WaitMessage(TimeoutMs);
  ::ProcessMessages();
}

void TApplication::Run() {
  while (!Terminated) HandleMessage();
}

// ---- modal message -----------------------------------------------------------------------------

void ShowMessage(const std::string& Text) {
  TShowMessageHook LogHook = ShowMessageLogHook;  // copies: a hook may rebind itself
  TShowMessageHook BoxHook = ShowMessageBoxHook;
  if (LogHook) LogHook(Text);
  if (BoxHook) BoxHook(Text);
}
