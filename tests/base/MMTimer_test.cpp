#include "base/MMTimer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/LogFile.h"
#include "platform/Messages.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Pumps the main thread until Done() holds, for at most about ten seconds.
template <class F>
bool PumpUntil(F Done) {
  for (int i = 0; i < 10000 && !Done(); ++i) {
    ProcessMessages();
    if (!Done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return Done();
}

// Pumps for a while and reports nothing: the ticks a stopped timer must not deliver would show.
void PumpFor(int Ms) {
  for (int i = 0; i < Ms; ++i) {
    ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

class AniTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMainThread();
    RestartMainThreadCalls();
  }
  void TearDown() override {
    Timer.reset();
    ProcessMessages();
  }
  std::string LogText() { return TheLog.Text(); }
  // A fast timer that counts its ticks and the threads they ran on.
  void StartCounting(uint32_t Interval = 2) {
    Timer = std::make_unique<TAniTimer>();
    Timer->SetInterval(Interval);
    Timer->OnTimer = [this](TObject* Sender) {
      EXPECT_EQ(Sender, Timer.get());
      ++Ticks;
      if (std::this_thread::get_id() != MainThread) ++TicksOffMain;
    };
    Timer->SetEnabled(true);
    ASSERT_TRUE(Timer->Enabled());
  }
  // True once the worker has handed a tick over that nobody has run yet.
  static bool TickPending() {
    for (int i = 0; i < 10000; ++i)
      if (WaitMessage(1)) return true;
    return false;
  }

  TTempFolder Temp{"zarn_timer_"};
  TLogCapture TheLog{Temp};
  std::unique_ptr<TAniTimer> Timer;
  std::thread::id MainThread = std::this_thread::get_id();
  int Ticks = 0;
  int TicksOffMain = 0;
};

TEST_F(AniTimerTest, StartsDisabledWithItsDefaults) {
  TAniTimer T;
  EXPECT_FALSE(T.Enabled());
  EXPECT_EQ(T.Interval(), 100u);
  EXPECT_EQ(T.Resolution, 10u);
  EXPECT_FALSE(T.Paused());
  EXPECT_EQ(T.TimerPriority(), TThreadPriority::tpNormal);
  EXPECT_EQ(T.Thread(), nullptr);
  EXPECT_EQ(T.TimerID(), 0u);
}

TEST_F(AniTimerTest, TicksRunOnTheMainThreadOnlyWhileItPumps) {
  StartCounting();
  ASSERT_TRUE(TickPending());
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Ticks, 0);  // handed over, but nothing runs until the main thread pumps
  ASSERT_TRUE(PumpUntil([&] { return Ticks >= 3; }));
  EXPECT_EQ(TicksOffMain, 0);
}

TEST_F(AniTimerTest, TicksThatFallDueWhileTheMainThreadIsBusyCollapseIntoOne) {
  StartCounting(1);
  for (int Round = 0; Round < 3; ++Round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a slow frame: many periods pass
    int Before = Ticks;
    ProcessMessages();
    EXPECT_LE(Ticks - Before, 1) << "round " << Round;
  }
}

TEST_F(AniTimerTest, EnablingTwiceOrDisablingADisabledTimerChangesNothing) {
  StartCounting();
  TAniTimerThread* Thread = Timer->Thread();
  uint32_t Id = Timer->TimerID();
  Timer->SetEnabled(true);
  EXPECT_EQ(Timer->Thread(), Thread);
  EXPECT_EQ(Timer->TimerID(), Id);
  Timer->SetEnabled(false);
  Timer->SetEnabled(false);
  EXPECT_FALSE(Timer->Enabled());
  EXPECT_EQ(Timer->Thread(), nullptr);
  EXPECT_EQ(Timer->TimerID(), 0u);
}

TEST_F(AniTimerTest, DisablingWithATickPendingDeliversNoLateTick) {
  StartCounting();
  ASSERT_TRUE(PumpUntil([&] { return Ticks >= 1; }));
  ASSERT_TRUE(TickPending());
  int Before = Ticks;
  Timer->SetEnabled(false);
  PumpFor(30);
  EXPECT_EQ(Ticks, Before);
  Timer->SetEnabled(true);  // and it starts again
  ASSERT_TRUE(PumpUntil([&] { return Ticks > Before; }));
}

TEST_F(AniTimerTest, DestroyingWithATickPendingIsSafe) {
  StartCounting();
  ASSERT_TRUE(TickPending());
  Timer.reset();
  PumpFor(30);
  EXPECT_EQ(Ticks, 0);
}

TEST_F(AniTimerTest, OnTimerMayStopOrFreeItsOwnTimer) {
  StartCounting();
  Timer->OnTimer = [this](TObject*) {
    ++Ticks;
    Timer->SetEnabled(false);  // the worker waits for this very tick: must not be joined here
  };
  ASSERT_TRUE(PumpUntil([&] { return Ticks == 1; }));
  EXPECT_FALSE(Timer->Enabled());
  PumpFor(20);
  EXPECT_EQ(Ticks, 1);

  Timer->OnTimer = [this](TObject*) {
    ++Ticks;
    Timer.reset();
  };
  Timer->SetEnabled(true);
  ASSERT_TRUE(PumpUntil([&] { return Ticks == 2; }));
  EXPECT_EQ(Timer, nullptr);
  PumpFor(20);
  EXPECT_EQ(Ticks, 2);
}

TEST_F(AniTimerTest, AnErrorInOnTimerIsLoggedAndTheTimerKeepsRunning) {
  StartCounting();
  Timer->OnTimer = [this](TObject*) {
    if (++Ticks == 1) throw std::runtime_error("frame failed");
  };
  ASSERT_TRUE(PumpUntil([&] { return Ticks >= 2; }));
  EXPECT_THAT(LogText(), HasSubstr(": *** Error TAniTimerThread.TimerEvent frame failed\r\n"));
}

TEST_F(AniTimerTest, ATimerThatCannotStartIsLoggedAndStaysDisabled) {
  TAniTimer T;
  T.SetInterval(0);  // the periodic timer refuses a zero period
  T.SetEnabled(true);
  EXPECT_FALSE(T.Enabled());
  EXPECT_EQ(T.Thread(), nullptr);
  EXPECT_EQ(T.TimerID(), 0u);
  EXPECT_THAT(LogText(), HasSubstr(": *** Error TAniTimer.InitTimer AniTimer creation error.\r\n"));
}

TEST_F(AniTimerTest, IntervalAndPriorityChanges) {
  TAniTimer T;
  T.SetInterval(30);
  EXPECT_EQ(T.Interval(), 30u);
  EXPECT_FALSE(T.Enabled());  // stored only
  T.SetTimerPriority(TThreadPriority::tpHigher);
  T.SetEnabled(true);
  ASSERT_NE(T.Thread(), nullptr);
  EXPECT_EQ(T.Thread()->Priority(), TThreadPriority::tpHigher);  // applied to the new thread
  uint32_t Id = T.TimerID();
  T.SetInterval(5);  // restarts the period at once
  EXPECT_TRUE(T.Enabled());
  EXPECT_NE(T.TimerID(), Id);
  T.SetTimerPriority(TThreadPriority::tpLowest);
  EXPECT_EQ(T.Thread()->Priority(), TThreadPriority::tpLowest);
  T.SetInterval(0);  // a restart that fails leaves the timer cleaned up
  EXPECT_FALSE(T.Enabled());
  EXPECT_EQ(T.Thread(), nullptr);
  EXPECT_THAT(LogText(), Not(HasSubstr("UpdateTimer")));
}

}  // namespace
