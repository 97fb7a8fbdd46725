// A scripted run repeats alike: every run is seeded the same unless it names a seed, and a run with
// a frame limit keeps the game's clock by its frames, so the town's event timers and the blows'
// rolls come out the same on a busy machine as on an idle one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "tests/e2e/GameProgram.h"

namespace {

class PacingTest : public gameprogram::GameProgramTest {
 protected:
  // The run; when Busy, once its play has begun (the picture of frame 2 is written) its process is
  // held stopped 50 ms of every 55, as on a machine too loaded to keep up with the frame rate:
  // every frame comes late while the wall clock runs on.
  void RunThrough(std::vector<std::string> Args, bool Busy) {
    const std::string Playing = Game + "playing.bmp";
    gameprogram::fs::remove(Playing);
    Args.push_back("at=2,shot," + Playing);
    // A sanitized build's leak check at exit stops every thread under a tracer, which a process
    // stopped and resumed from outside can crash; the other runs check the same game for leaks.
    ExtraEnv = {"ASAN_OPTIONS=detect_leaks=0"};
    const pid_t Child = Start(Game + "zarn", Args);
    std::function<void()> Starve = [&] {
      if (!gameprogram::fs::exists(Playing)) return;
      ::kill(Child, SIGSTOP);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ::kill(Child, SIGCONT);
    };
    ASSERT_EQ(Wait(Child, "zarn", Busy ? Starve : nullptr), 0);
  }
  // The logged inputs' lines and the run's end, without their time stamps.
  std::vector<std::string> InputLines() {
    std::vector<std::string> Lines;
    for (const std::string& L : BodyLines())
      for (const char* Mark : {"Input: ", "Run ended"})
        if (const size_t At = L.find(Mark); At != std::string::npos) Lines.push_back(L.substr(At));
    return Lines;
  }
};

// The thug fought and the town's news timer (3 s of game time, its script run once) looked at
// along the way: the second run, starved of time, logs the same lines as the first. The timer
// counts the frames' game time, 30 ms each: 18 ticks of its 30 are gone after frame 60, and after
// frame 100 it has fired and stopped.
TEST_F(PacingTest, TwoRunsWithTheSameInputsLogAlikeHoweverBusyTheMachine) {
  std::vector<std::string> Args = {"frames=130", "at=5,where", "at=60,where,watchnews", "at=120,where,watchnews"};
  for (int Frame : {10, 40, 70, 100}) Args.push_back("at=" + std::to_string(Frame) + ",clickon,thug");
  Args.push_back("at=125,where,thug");
  RunThrough(Args, false);
  const std::vector<std::string> Idle = InputLines();
  RunThrough(Args, true);
  const std::vector<std::string> Busy = InputLines();
  EXPECT_EQ(Idle, Busy);
  using ::testing::Contains;
  using ::testing::ContainsRegex;
  EXPECT_THAT(Idle, Contains(ContainsRegex("frame 60, .*watchnews at -?[0-9]+,-?[0-9]+, ticks left 12$")));
  EXPECT_THAT(Idle, Contains(ContainsRegex("frame 120, .*watchnews at -?[0-9]+,-?[0-9]+, ticks left 30, stopped$")));
  EXPECT_THAT(Idle, Contains(ContainsRegex("thug at [0-9]+,[0-9]+, damage [1-9]")));
}

}  // namespace
