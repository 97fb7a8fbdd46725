/*
 * Exercises the message queue, timers, calls handed to the main thread, message hooks and keyboard
 * state. The fixture makes the test's thread the main thread, installs a clock that moves only
 * when told to, and records what its window receives. Tests queue work, advance the clock, run a
 * pass and compare the record, so timer checks need no real waiting. Worker tests instead use real
 * threads and keep pumping until the worker reports back. The clock, the hooks and the call queue
 * outlive a single test, so setup and teardown restore them.
 */
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Waits (bounded) until Done() holds, pumping nothing; for hand-overs between threads.
template <class F>
bool EventuallyTrue(F Done) {
  // Up to 5000 sleeps of 1 ms, so a hand-over that never happens fails after roughly five seconds
  // instead of hanging. The condition may run many times, and some callers pump inside it.
  for (int i = 0; i < 5000 && !Done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return Done();
}

struct TRecorded {
  uint32_t Msg;
  uintptr_t WParam;
  intptr_t LParam;
};

class MessagesTest : public ::testing::Test {
 protected:
  // Calls are restarted because an earlier test may have shut them down, either directly or by
  // destroying a TApplication.
  void SetUp() override {
    SetMainThread();
    RestartMainThreadCalls();
    SetMessageClock(&Clock);
    Window = AllocateWindow([this](TMessage& M) { Seen.push_back({M.Msg, M.WParam, M.LParam}); });
  }
  // The clock is a member and the hooks capture locals of the test, so they must be unset before
  // those objects go.
  void TearDown() override {
    DeallocateWindow(Window);
    SetMessageClock(nullptr);
    ShowMessageLogHook = nullptr;
    ShowMessageBoxHook = nullptr;
    ClearKeyboardState();
  }
  TTestClock Clock;
  TWindowHandle Window = 0;
  std::vector<TRecorded> Seen;
};

TEST_F(MessagesTest, PostedMessagesArriveInOrderOnlyWhenPumped) {
  ASSERT_TRUE(PostMessage(Window, WM_USER + 1, 7, -3));
  ASSERT_TRUE(PostMessage(Window, WM_KEYDOWN, VK_ESCAPE, 0));
  EXPECT_TRUE(Seen.empty());
  // The return value counts what the pass delivered, here both posted messages.
  EXPECT_EQ(ProcessMessages(), 2);
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_EQ(Seen[0].Msg, WM_USER + 1);
  EXPECT_EQ(Seen[0].WParam, 7u);
  EXPECT_EQ(Seen[0].LParam, -3);
  EXPECT_EQ(Seen[1].Msg, WM_KEYDOWN);
  EXPECT_EQ(Seen[1].WParam, VK_ESCAPE);
  EXPECT_EQ(ProcessMessages(), 0);
}

TEST_F(MessagesTest, UnknownAndFreedWindowsGetNothing) {
  EXPECT_FALSE(PostMessage(999999, WM_USER));
  TWindowHandle Other = AllocateWindow([this](TMessage&) { Seen.push_back({0, 0, 0}); });
  // A message and a timer are both outstanding when the window is freed. Neither may reach the
  // handler, even after the clock passes the timer's 10 ms.
  PostMessage(Other, WM_USER);
  SetTimer(Other, 1, 10);
  DeallocateWindow(Other);
  EXPECT_FALSE(IsWindow(Other));
  EXPECT_FALSE(TimerExists(Other, 1));
  Clock.Advance(100);
  ProcessMessages();
  EXPECT_TRUE(Seen.empty());
}

TEST_F(MessagesTest, MessagesPostedByAHandlerWaitForTheNextPass) {
  TWindowHandle Echo = 0;
  int Count = 0;
  // Echo is captured by reference because the handle is known only once AllocateWindow has
  // returned.
  Echo = AllocateWindow([&](TMessage&) {
    ++Count;
    PostMessage(Echo, WM_USER);  // a handler that re-posts itself cannot hold the pump
  });
  PostMessage(Echo, WM_USER);
  ProcessMessages();
  EXPECT_EQ(Count, 1);
  ProcessMessages();
  EXPECT_EQ(Count, 2);
  DeallocateWindow(Echo);
}

TEST_F(MessagesTest, SendMessageDeliversAtOnceAndReturnsTheResult) {
  // SendMessage returns what the handler leaves in Result, here 21 * 2 = 42. An unknown window
  // gives 0.
  TWindowHandle Answer = AllocateWindow([](TMessage& M) { M.Result = static_cast<intptr_t>(M.WParam) * 2; });
  EXPECT_EQ(SendMessage(Answer, WM_USER, 21), 42);
  EXPECT_EQ(SendMessage(999999, WM_USER, 21), 0);
  DeallocateWindow(Answer);
}

TEST_F(MessagesTest, QuitTerminatesTheApplication) {
  TApplication App;
  ASSERT_EQ(Application, &App);
  PostQuitMessage();
  // Posting only queues the quit. The flag changes when the pass reaches it.
  EXPECT_FALSE(App.Terminated);
  App.ProcessMessages();
  EXPECT_TRUE(App.Terminated);
}

TEST_F(MessagesTest, AHandlerThatRaisesIsReportedAndThePumpGoesOn) {
  std::vector<std::string> Shown;
  ShowMessageLogHook = [&](const std::string& Text) { Shown.push_back(Text); };
  // The exception stays inside the pass: its text goes to the log hook, and the message queued
  // behind it is still delivered.
  TWindowHandle Bad = AllocateWindow([](TMessage&) { throw std::runtime_error("broken handler"); });
  PostMessage(Bad, WM_USER);
  PostMessage(Window, WM_USER + 2);
  ProcessMessages();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], "broken handler");
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Msg, WM_USER + 2);
  DeallocateWindow(Bad);
}

TEST_F(MessagesTest, EventSourcesRunFirstSoTheirMessagesArriveInTheSamePass) {
  int Id = AddEventSource([this] { PostMessage(Window, WM_MOUSEMOVE, 0, MAKELPARAM(10, 20)); });
  ProcessMessages();
  RemoveEventSource(Id);
  // The source is gone by now, so this pass adds nothing and the record stays at one message.
  ProcessMessages();
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(Seen[0].LParam), 10);
  EXPECT_EQ(GET_Y_LPARAM(Seen[0].LParam), 20);
}

TEST_F(MessagesTest, TimerFiresAtMostOncePerPassAndRestartsFromTheFiring) {
  ASSERT_TRUE(SetTimer(Window, 5, 100));
  Clock.Advance(99);
  ProcessMessages();
  EXPECT_TRUE(Seen.empty());
  Clock.Advance(1);
  ProcessMessages();
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Msg, WM_TIMER);
  EXPECT_EQ(Seen[0].WParam, 5u);
  Clock.Advance(1000);  // ten intervals late: still one tick
  // The second pass shows that the missed intervals are not made up later.
  ProcessMessages();
  ProcessMessages();
  EXPECT_EQ(Seen.size(), 2u);
  EXPECT_EQ(NextTimerDueIn(), 100);  // one interval after the late firing
  Clock.Advance(100);
  ProcessMessages();
  EXPECT_EQ(Seen.size(), 3u);
}

TEST_F(MessagesTest, ResettingATimerChangesItsIntervalAndKillStopsIt) {
  SetTimer(Window, 1, 100);
  Clock.Advance(50);
  // The timer was due at 100. Set again at 50 with interval 20, it is due at 70.
  SetTimer(Window, 1, 20);  // same id: new interval, counted from now
  Clock.Advance(20);
  ProcessMessages();
  EXPECT_EQ(Seen.size(), 1u);
  EXPECT_TRUE(KillTimer(Window, 1));
  // A second kill finds no timer and returns false.
  EXPECT_FALSE(KillTimer(Window, 1));
  Clock.Advance(500);
  ProcessMessages();
  EXPECT_EQ(Seen.size(), 1u);
  // -1 means that no timer is set at all.
  EXPECT_EQ(NextTimerDueIn(), -1);
  EXPECT_FALSE(SetTimer(999999, 1, 10));
}

TEST_F(MessagesTest, TimerCallbacksRunInsteadOfMessagesAndMayKillOtherDueTimers) {
  std::vector<uint32_t> Fired;
  // The timers are due at 10 and 20 and the clock stands at 30. The first callback removes timer 2
  // while it is already due, so the pass must check that a timer still exists before firing it.
  SetTimer(Window, 1, 10, [&](TWindowHandle W, uint32_t Id) {
    EXPECT_EQ(W, Window);
    Fired.push_back(Id);
    KillTimer(Window, 2);
  });
  SetTimer(Window, 2, 20, [&](TWindowHandle, uint32_t Id) { Fired.push_back(Id); });
  Clock.Advance(30);  // both due; the earlier-due one runs first and kills the other
  ProcessMessages();
  EXPECT_EQ(Fired, std::vector<uint32_t>{1});
  EXPECT_TRUE(Seen.empty());
  KillTimer(Window, 1);
}

// A pass with nothing to do looks at copies of the queues' sizes and of the earliest due time; a
// pass after a change elsewhere must see it.
TEST_F(MessagesTest, APassSeesWhatWasQueuedRemovedOrRetimedSinceTheLastOne) {
  // Posting from another thread must be noticed too. The join makes sure the message is queued
  // before the pass starts.
  std::thread Poster([this] { PostMessage(Window, WM_USER + 1); });
  Poster.join();
  EXPECT_EQ(ProcessMessages(), 1);
  PostMessage(Window, WM_USER + 2);
  PostMessage(Window, WM_USER + 3);
  RemovePendingMessages(Window, WM_USER + 2);
  EXPECT_EQ(ProcessMessages(), 1);
  TWindowHandle Other = AllocateWindow([this](TMessage&) { Seen.push_back({0, 0, 0}); });
  PostMessage(Other, WM_USER);
  SetTimer(Other, 1, 5);
  SetTimer(Window, 2, 10);
  // Freeing the window takes its message and its timer due at 5 with it, so the pass at 5 finds
  // nothing. Timer 2 is due at 10.
  DeallocateWindow(Other);
  Clock.Advance(5);
  EXPECT_EQ(ProcessMessages(), 0);
  Clock.Advance(5);
  EXPECT_EQ(ProcessMessages(), 1);  // timer 2, next due 10 ms on
  SetTimer(Window, 3, 5);
  // Timer 2 fired at 10 and is due again at 20. Timer 3 would have been due at 15, so the earliest
  // due time has to move back to 20 when it is killed.
  KillTimer(Window, 3);  // the earliest timer gone, the later one still fires in its time
  Clock.Advance(9);
  EXPECT_EQ(ProcessMessages(), 0);
  Clock.Advance(1);
  EXPECT_EQ(ProcessMessages(), 1);
  // Set at 20, so now due at 70: nothing at 69, one tick at 70.
  SetTimer(Window, 2, 50);  // re-set to later
  Clock.Advance(49);
  EXPECT_EQ(ProcessMessages(), 0);
  Clock.Advance(1);
  EXPECT_EQ(ProcessMessages(), 1);
  KillTimer(Window, 2);
  std::vector<uint32_t> Msgs;
  for (const TRecorded& R : Seen) Msgs.push_back(R.Msg);
  // WM_USER + 2 was removed before a pass. The three ticks are those of timer 2 at 10, 20 and 70.
  EXPECT_EQ(Msgs, (std::vector<uint32_t>{WM_USER + 1, WM_USER + 3, WM_TIMER, WM_TIMER, WM_TIMER}));
}

// On the steady clock a pass first asks the kernel's coarse clock whether a timer can be due.
TEST_F(MessagesTest, TimersOnTheSteadyClockFireOnceTheirIntervalHasPassed) {
  // Null switches from the test clock to the steady clock, so this test really waits.
  SetMessageClock(nullptr);
  const auto Start = std::chrono::steady_clock::now();
  SetTimer(Window, 7, 20);
  // Ten minutes away, so it stays pending and must not fire along with timer 7.
  SetTimer(Window, 8, 600000);
  ASSERT_TRUE(EventuallyTrue([&] {
    ProcessMessages();
    return !Seen.empty();
  }));
  const auto Waited = std::chrono::steady_clock::now() - Start;
  EXPECT_GE(Waited, std::chrono::milliseconds(19));  // the tick count is whole milliseconds
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].WParam, 7u);
  KillTimer(Window, 7);
  KillTimer(Window, 8);
}

TEST_F(MessagesTest, AWorkerCallRunsOnTheMainThreadInsideTheNextPass) {
  std::atomic<bool> Started{false}, Returned{false}, Ran{false};
  // Not atomic, as it is written during the call and read only after the worker has been joined.
  std::thread::id RanOn;
  std::thread Worker([&] {
    Started = true;
    Ran = CallOnMainThread([&] { RanOn = std::this_thread::get_id(); });
    Returned = true;
  });
  ASSERT_TRUE(EventuallyTrue([&] { return Started.load(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(Returned);  // it waits for the main thread
  // Pumps repeatedly, since a single pass could run before the worker has queued its call.
  ASSERT_TRUE(EventuallyTrue([&] {
    ProcessMessages();
    return Returned.load();
  }));
  Worker.join();
  EXPECT_TRUE(Ran);
  EXPECT_EQ(RanOn, std::this_thread::get_id());
}

TEST_F(MessagesTest, CancelledAndRefusedCallsReleaseTheirWorkers) {
  int Owner = 0;
  std::atomic<int> Result{-1};
  bool Executed = false;
  std::thread Worker([&] { Result = CallOnMainThread([&] { Executed = true; }, &Owner) ? 1 : 0; });
  // The call is pending once the main thread would be woken for it.
  ASSERT_TRUE(EventuallyTrue([&] { return WaitMessage(0); }));
  // Cancelling by owner makes the waiting call return false without a pass. Otherwise the join
  // below would wait forever, because the main thread is not pumping.
  CancelMainThreadCalls(&Owner);
  Worker.join();
  EXPECT_EQ(Result, 0);
  // This pass shows that the cancelled function did not stay in the queue.
  ProcessMessages();
  EXPECT_FALSE(Executed);

  std::atomic<bool> Abandoned{true};
  // The abandon flag is already set, so the call is refused at once and the join needs no pumping.
  std::thread Refused([&] { Result = CallOnMainThread([&] { Executed = true; }, &Owner, &Abandoned) ? 1 : 0; });
  Refused.join();
  EXPECT_EQ(Result, 0);

  ShutdownMainThreadCalls();
  std::thread AfterShutdown([&] { Result = CallOnMainThread([&] { Executed = true; }) ? 1 : 0; });
  AfterShutdown.join();
  EXPECT_EQ(Result, 0);
  // After a shutdown even the main thread itself is refused, though it would not have to wait.
  EXPECT_FALSE(CallOnMainThread([&] { Executed = true; }));
  EXPECT_FALSE(Executed);
  RestartMainThreadCalls();
  EXPECT_TRUE(CallOnMainThread([&] { Executed = true; }));  // on the main thread: at once
  EXPECT_TRUE(Executed);
}

TEST_F(MessagesTest, AnErrorOfAMainThreadCallIsRaisedInTheWorker) {
  std::string Caught;
  std::atomic<bool> Done{false};
  std::thread Worker([&] {
    try {
      // The function throws on the main thread inside a pass. The error is carried over and thrown
      // again from the waiting call, so the pumping loop below does not see it.
      CallOnMainThread([] { throw std::runtime_error("tick failed"); });
    } catch (const std::exception& E) {
      Caught = E.what();
    }
    Done = true;
  });
  ASSERT_TRUE(EventuallyTrue([&] {
    ProcessMessages();
    return Done.load();
  }));
  Worker.join();
  EXPECT_EQ(Caught, "tick failed");
}

TEST_F(MessagesTest, WaitMessageWakesForWorkAndForDueTimers) {
  EXPECT_FALSE(WaitMessage(1));
  std::thread Poster([this] { PostMessage(Window, WM_USER); });
  Poster.join();
  // The post came before the wait and still ends it, so a wake-up is not lost when nobody is
  // waiting yet.
  EXPECT_TRUE(WaitMessage(5000));
  ProcessMessages();
  SetTimer(Window, 3, 50);
  EXPECT_FALSE(WaitMessage(0));
  // The due time is measured on the test clock, so advancing it makes the wait return true without
  // 50 ms passing.
  Clock.Advance(50);
  EXPECT_TRUE(WaitMessage(5000));
  KillTimer(Window, 3);
  // A bare wake also counts, with no message or timer behind it.
  std::thread Waker([] { WakeMainThread(); });
  Waker.join();
  EXPECT_TRUE(WaitMessage(5000));
}

TEST_F(MessagesTest, GetTickCountFollowsTheMessageClock) {
  // The value is 2^32 + 5, and keeping the low 32 bits leaves 5.
  Clock.Set(0x100000005ull);
  EXPECT_EQ(GetTickCount(), 5u);  // wraps at 2^32
}

TEST_F(MessagesTest, ShowMessageLogsAndShowsABoxOnlyWhenOneIsHooked) {
  std::vector<std::string> Logged, Boxed;
  ShowMessageLogHook = [&](const std::string& Text) { Logged.push_back(Text); };
  ShowMessage("EnsureLoaded :3");
  // Hooked only after the first message, so Boxed holds just the second while the log holds both.
  ShowMessageBoxHook = [&](const std::string& Text) { Boxed.push_back(Text); };
  ShowMessage("second");
  EXPECT_EQ(Logged, (std::vector<std::string>{"EnsureLoaded :3", "second"}));
  EXPECT_EQ(Boxed, std::vector<std::string>{"second"});
}

TEST_F(MessagesTest, ShiftStatesFromKeysAndMouseFlags) {
  EXPECT_EQ(KeyboardShiftState(), 0);
  SetKeyPressed(VK_SHIFT, true);
  SetKeyPressed(VK_RCONTROL, true);
  EXPECT_EQ(KeyboardShiftState(), ssShift | ssCtrl);
  SetKeyPressed(VK_MENU, true);
  // Mouse flags carry no Alt bit, so Alt is taken from the keyboard state. Shift and Ctrl come
  // from the flags alone: both keys are held here, yet neither appears in the result.
  EXPECT_EQ(MouseKeysToShiftState(MK_LBUTTON | MK_MBUTTON), ssLeft | ssMiddle | ssAlt);
  EXPECT_EQ(MouseKeysToShiftState(MK_SHIFT | MK_CONTROL | MK_RBUTTON) & ~ssAlt, ssShift | ssCtrl | ssRight);
  // 300 is beyond the 256 virtual keys and reads as not pressed.
  EXPECT_FALSE(IsKeyPressed(300));
}

TEST(MessagePacking, SignedCoordinatesAndWheelDelta) {
  // Each coordinate is stored in 16 bits. -5 becomes 0xFFFB in the low word and must be
  // sign-extended when read back, or it would come out as 65531.
  intptr_t L = MAKELPARAM(-5, 599);
  EXPECT_EQ(GET_X_LPARAM(L), -5);
  EXPECT_EQ(GET_Y_LPARAM(L), 599);
  // The wheel delta sits in the high word, where -240 is stored as 0xFF10, and must not disturb
  // the flags in the low word.
  uintptr_t W = MAKEWPARAM(MK_SHIFT, -240);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(W), -240);
  EXPECT_EQ(LOWORD(W), MK_SHIFT);
  EXPECT_EQ(VK_PRIOR, 33);
  EXPECT_EQ(VK_F12, 123);
  EXPECT_EQ(WM_USER + 9, 0x0409u);
}

}  // namespace
