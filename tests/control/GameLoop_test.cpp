// The game loop on the test clock: frames paced by the interval, messages handled while a frame is
// due, and the start message that comes too late or twice.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "control/GameLoop.h"
#include "tests/mapengine/view/AniViewFixtures.h"

namespace {

constexpr uint32_t WM_PROBE = WM_USER + 77;

class GameLoopTest : public viewfixtures::TViewTest {
 protected:
  void SetUp() override {
    TViewTest::SetUp();
    SetMessageClock(&Clock);
    PlainMap(30, 40);
    Bind();
    Window = AllocateWindow([this](TMessage& M) {
      if (M.Msg == WM_STARTTIMER) {
        ++StartMessages;
        Loop->StartTimer();
      } else if (M.Msg == WM_PROBE) {
        Probes.push_back(View->FrameCounter);
      }
    });
    Loop = std::make_unique<TGameLoop>(View.get(), Window);
    View->SetInterval(30);
    // Waiting for the next frame moves the test clock instead of the real one.
    View->OnWaitForTimer = [this](TObject*) {
      Clock.Advance(1);
      ProcessMessages();
    };
    View->OnAfterDisplay = [this](TObject*) {
      FrameTimes.push_back(GetTickCount());
      if (OnFrame) OnFrame(View->FrameCounter + 1);
    };
  }
  void TearDown() override {
    View->SetActive(false);
    Loop.reset();
    DeallocateWindow(Window);
    SetMessageClock(nullptr);
    TViewTest::TearDown();
  }
  // Runs the loop (it is started by the posted message) until it stops by itself.
  void RunUntilStopped() {
    Loop->SetGameRunning(true);
    for (int I = 0; I < 10 && (Loop->GameRunning() || PendingMessageCount() > 0); ++I) ProcessMessages();
  }
  void StopAfter(uint32_t Frames) {
    OnFrame = [this, Frames](uint32_t Shown) {
      if (Shown >= Frames) Loop->SetGameRunning(false);
    };
  }

  TTestClock Clock{5000};
  TWindowHandle Window = 0;
  std::unique_ptr<TGameLoop> Loop;
  std::function<void(uint32_t)> OnFrame;
  std::vector<uint32_t> FrameTimes;
  std::vector<uint32_t> Probes;
  int StartMessages = 0;
};

TEST_F(GameLoopTest, FramesComeOneIntervalApart) {
  StopAfter(5);
  RunUntilStopped();
  ASSERT_EQ(FrameTimes.size(), 5u);
  EXPECT_EQ(Loop->LoopFrames(), 5u);
  for (size_t I = 1; I < FrameTimes.size(); ++I) EXPECT_EQ(FrameTimes[I] - FrameTimes[I - 1], 30u) << I;
  EXPECT_FALSE(Loop->LoopActive());
}

TEST_F(GameLoopTest, MessagesPostedDuringAFrameAreHandledBeforeTheNext) {
  OnFrame = [this](uint32_t Shown) {
    if (Shown == 2) PostMessage(Window, WM_PROBE);
    if (Shown >= 4) Loop->SetGameRunning(false);
  };
  RunUntilStopped();
  ASSERT_EQ(Probes.size(), 1u);
  EXPECT_EQ(Probes[0], 2u);  // after frame 2 was counted, before frame 3 was drawn
}

TEST_F(GameLoopTest, AStartMessageForAStoppedGameDrawsNothing) {
  for (bool Timer : {false, true}) {
    SCOPED_TRACE(Timer ? "timer mode" : "loop mode");
    Loop->UseTimer = Timer;
    Loop->SetGameRunning(true);
    Loop->SetGameRunning(false);  // before the message is handled
    ProcessMessages();
    EXPECT_TRUE(FrameTimes.empty());
    EXPECT_FALSE(View->Active);
  }
}

TEST_F(GameLoopTest, RestartingInsideAFrameKeepsOneLoop) {
  int Depth = 0, Deepest = 0;
  OnFrame = [&](uint32_t Shown) {
    ++Depth;
    Deepest = std::max(Deepest, Depth);
    if (Shown == 2) {
      Loop->SetGameRunning(false);
      Loop->SetGameRunning(true);  // posts no second start: the loop still runs
    }
    if (Shown >= 6) Loop->SetGameRunning(false);
    --Depth;
  };
  RunUntilStopped();
  EXPECT_EQ(StartMessages, 1);
  EXPECT_EQ(FrameTimes.size(), 6u);
  EXPECT_EQ(Deepest, 1);
}

TEST_F(GameLoopTest, TheApplicationEndingEndsTheLoop) {
  TApplication App;
  Application = &App;
  OnFrame = [&](uint32_t Shown) {
    if (Shown == 3) App.Terminate();
  };
  RunUntilStopped();
  Application = nullptr;
  EXPECT_EQ(FrameTimes.size(), 3u);
  EXPECT_TRUE(Loop->GameRunning());  // the game was not stopped; the program ends under it
  EXPECT_FALSE(Loop->LoopActive());
}

TEST_F(GameLoopTest, TimerModeSwitchesTheViewsTimerOnAndOff) {
  Loop->UseTimer = true;
  Loop->SetGameRunning(true);
  EXPECT_FALSE(View->Active);  // only once the start message is handled
  ProcessMessages();
  EXPECT_TRUE(View->Active);
  EXPECT_EQ(Loop->LoopFrames(), 0u);
  Loop->SetGameRunning(false);
  EXPECT_FALSE(View->Active);
}

}  // namespace
