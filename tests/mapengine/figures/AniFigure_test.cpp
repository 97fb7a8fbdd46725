// Animated figures: script stepping in every end mode, restarts, delays, positions outside a
// script, movement requests and their events.
#include "mapengine/figures/AniFigure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "base/Random.h"
#include "mapengine/EngineSeams.h"
#include "mapengine/resources/Resource.h"
#include "tests/mapengine/MapFixtures.h"

namespace {

using testing::ElementsAreArray;
using testing::HasSubstr;

// Scripts are played on a figure and stepped by hand, and the frames shown are compared with lists
// worked out beforehand. The fixture's resource holds three scripts, Steps() calls UpDateScript
// once for each expected frame, and a handler counts script ends. A script must be added to the
// resource before it is played by name. Movement requests and events are then checked on the same
// figure without stepping it. This seam tells the engine which figure is the player, which matters
// for the added delay.
class TestPlayer : public IGameSeam {
 public:
  TAniFigure* Figure = nullptr;
  TAniFigure* PlayerFigure() const override { return Figure; }
};

// The resource is declared before the figure that points to it, so it is destroyed after it. The
// figure starts at (10, 20, 0) with frame 1, and later tests calculate from those numbers.
class AniFigureTest : public testing::Test {
 protected:
  AniFigureTest() : Figure(10, 20, 0, 1, true) {
    // The last argument is the number of updates each frame lasts: "walk" changes on each update
    // and "slow" on each third. "none" has no frames at all, for the case where there is nothing
    // to show.
    AddScript("walk", {5, 6, 7}, 1);
    AddScript("slow", {5, 6, 7}, 3);
    AddScript("none", {}, 1);
    Figure.SetResource(&Art);
    Figure.OnScriptEnd = [this](TAniFigure* Sender) {
      EXPECT_EQ(Sender, &Figure);
      ++Ends;
    };
  }
  ~AniFigureTest() override {
    // Both are globals. The seam belongs to a test's own stack, so leaving the pointer set would
    // let the next test reach a destroyed object.
    FigureDelay = 0;
    GameSeam = nullptr;
  }
  void AddScript(const std::string& Name, std::initializer_list<uint16_t> Frames, uint16_t Multiplier) {
    auto S = std::make_unique<TScript>();
    for (uint16_t F : Frames) S->AddFrame(F);
    S->FrameMultiplier = Multiplier;
    // release() gives the script to the resource, so it must not be deleted here.
    Art.AddScript(Name, S.release());
  }
  // Records the frame after each update, so the first entry is what the first update after a play
  // shows.
  std::vector<uint16_t> Steps(int Count) {
    std::vector<uint16_t> Shown;
    for (int I = 0; I < Count; ++I) {
      Figure.UpDateScript();
      Shown.push_back(Figure.Frame);
    }
    return Shown;
  }

  TResource Art;
  TAniFigure Figure;
  int Ends = 0;
};

TEST_F(AniFigureTest, CreationState) {
  // A figure created disabled starts outside the cell lists. Enabling it puts it in, but disabling
  // does not take it out again.
  TAniFigure F(3, 4, 5, 2, false);
  EXPECT_EQ(F.X, 3);
  EXPECT_EQ(F.ExactY, 4);
  EXPECT_EQ(F.PrevZ, 5);
  EXPECT_EQ(F.Frame, 2);
  EXPECT_FALSE(F.Enabled);
  EXPECT_FALSE(F.InCellLists);
  EXPECT_TRUE(F.Visible);
  EXPECT_TRUE(F.NeedCellUpdate);
  EXPECT_EQ(F.CellIndex, -1);
  EXPECT_EQ(F.ScriptIndex, -1);
  EXPECT_EQ(F.Resource, nullptr);
  F.SetEnabled(true);
  EXPECT_TRUE(F.InCellLists);
  F.SetEnabled(false);
  EXPECT_TRUE(F.InCellLists) << "the view unlinks a disabled figure itself";
}

struct TModeCase {
  const char* Name;
  const char* Script;
  uint8_t EndMode;
  std::vector<uint16_t> Frames;
  int Ends;
};

TEST_F(AniFigureTest, StepsEachEndMode) {
  // "walk" shows 5, 6, 7 and the fourth update finds the end, fires the event once and holds 7. A
  // loop wraps to 5 instead and never fires. With delay 3 the end comes at the tenth update, after
  // three for each frame.
  const TModeCase Cases[] = {
      {"stop", "walk", emStop, {5, 6, 7, 7, 7, 7}, 1},
      {"stop, any other value", "walk", 9, {5, 6, 7, 7, 7, 7}, 1},
      {"loop", "walk", emLoop, {5, 6, 7, 5, 6, 7}, 0},
      {"stop with delay 3", "slow", emStop, {5, 5, 5, 6, 6, 6, 7, 7, 7, 7, 7}, 1},
  };
  for (const TModeCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Figure.SetFrame(1);  // no script runs: each case starts afresh
    Ends = 0;
    Figure.PlayScript1(C.Script, 1, C.EndMode);
    EXPECT_THAT(Steps(int(C.Frames.size())), ElementsAreArray(C.Frames));
    EXPECT_EQ(Ends, C.Ends);
    EXPECT_EQ(Figure.ScriptEnded, C.Ends > 0);
  }
}

TEST_F(AniFigureTest, RandomModeDrawsPositionsFromTheSharedGenerator) {
  const uint32_t Seed = 1234;
  std::vector<uint16_t> Want;
  SetRandomSeed(Seed);
  // The frames of "walk" are consecutive, so a drawn offset of 0 to 2 maps straight to 5, 6 or 7.
  // The start frame takes no draw, which is why it is stepped separately before the 20 values are
  // compared.
  for (int I = 0; I < 20; ++I) Want.push_back(uint16_t(5 + Random(3)));
  SetRandomSeed(Seed);
  Figure.PlayScript1("walk", 1, emRandom);
  Figure.UpDateScript();  // the start frame
  EXPECT_EQ(Figure.Frame, 5);
  EXPECT_THAT(Steps(20), ElementsAreArray(Want));
  EXPECT_EQ(Ends, 0);
}

TEST_F(AniFigureTest, EndedScriptHoldsItsLastFrameUntilTheNextPlay) {
  Figure.PlayScript1("walk", 1, emStop);
  Steps(10);
  EXPECT_EQ(Ends, 1);
  EXPECT_EQ(Figure.Frame, 7);
  // The same script with the same delay: its countdown runs on, so the next call already steps
  // past the start position.
  Figure.PlayScript1("walk", 2, emStop);
  EXPECT_FALSE(Figure.ScriptEnded);
  // Position 2 holds frame 6, but the running countdown moves on to position 3 at once and shows
  // 7. The next update ends the script a second time.
  EXPECT_THAT(Steps(3), ElementsAreArray({7, 7, 7}));
  EXPECT_EQ(Ends, 2);
  Figure.PlayScript1("slow", 2, emStop);
  EXPECT_THAT(Steps(1), ElementsAreArray({6})) << "another script shows its start frame first";
}

TEST_F(AniFigureTest, ReplayingTheRunningScriptKeepsTheCountdown) {
  Figure.PlayScript1("slow", 1, emLoop);
  Steps(3);  // shown at -1 -> 0, then counts 1 and 2
  EXPECT_EQ(Figure.Countdown, 2);
  Figure.PlayScript1("slow", 1, emLoop);
  EXPECT_EQ(Figure.Countdown, 2);
  EXPECT_EQ(Figure.ScriptPos, 1);
  // The countdown goes from 2 to 3, which is the delay of "slow", so the position moves from 1 to
  // 2 and frame 6 appears.
  EXPECT_THAT(Steps(1), ElementsAreArray({6})) << "the frame after the start index, without a restart";
  Figure.PlayScript1("walk", 1, emLoop);
  EXPECT_EQ(Figure.Countdown, -1) << "another script restarts the countdown";
  EXPECT_THAT(Steps(1), ElementsAreArray({5}));
}

TEST_F(AniFigureTest, FigureDelayIsAddedForEveryFigureButThePlayer) {
  TestPlayer Seam;
  GameSeam = &Seam;
  FigureDelay = 3;
  Figure.PlayScript1("walk", 1, emLoop);
  // The script's own delay of 1 plus the global 3 gives 4. The seam names no player yet, so this
  // figure counts as an ordinary one.
  EXPECT_EQ(Figure.Delay, 4);
  TAniFigure Player(0, 0, 0, 1, true);
  Player.SetResource(&Art);
  // The player has to be known before the play call, because the delay is worked out there and not
  // at each update.
  Seam.Figure = &Player;
  Player.PlayScript1("walk", 1, emLoop);
  EXPECT_EQ(Player.Delay, 1);
}

TEST_F(AniFigureTest, PlayScript2TakesItsOwnDelayAndSteps) {
  Figure.PlayScript2("walk", 1, emStop, 2, 3, 4);
  EXPECT_EQ(Figure.Delay, 2);
  EXPECT_EQ(Figure.StepFrame, 3);
  EXPECT_EQ(Figure.DelayStep, 4);
  // 5 twice, 6 twice, then 7: the delay grows by 4 when position 3 is reached.
  EXPECT_THAT(Steps(5), ElementsAreArray({5, 5, 6, 6, 7}));
  EXPECT_EQ(Figure.Delay, 6);
  // The delay passed in replaces the script's multiplier of 3, so starting on the step position
  // gives 2 + 4 = 6. A later PlayScript1 clears both step values, or they would carry over into
  // the next script.
  Figure.PlayScript2("slow", 3, emStop, 2, 3, 4);
  EXPECT_EQ(Figure.Delay, 6) << "a start at the step frame adds the step at once";
  Figure.PlayScript1("walk", 1, emStop);
  EXPECT_EQ(Figure.StepFrame, 0);
  EXPECT_EQ(Figure.DelayStep, 0);
}

TEST_F(AniFigureTest, AbsentOrEmptyNameHoldsTheFrame) {
  Figure.SetFrame(9);
  for (const char* Name : {"", "nosuch"}) {
    // A name that is not found is treated like an empty one: no script is selected, and updates
    // leave the frame at 9.
    Figure.PlayScript1(Name, 1, emLoop);
    EXPECT_EQ(Figure.ScriptIndex, -1);
    Steps(3);
    EXPECT_EQ(Figure.Frame, 9);
  }
}

TEST_F(AniFigureTest, PlayWithoutResourceIsLoggedAndChangesNothing) {
  mapfixtures::TLogCapture Capture;
  TAniFigure Bare(0, 0, 0, 3, true);
  Bare.PlayScript1("walk", 1, emLoop);
  Bare.PlayScript2("walk", 1, emLoop, 1, 0, 0);
  // A failed play must leave the end mode as it was too, and not just the script index.
  EXPECT_EQ(Bare.ScriptIndex, -1);
  EXPECT_EQ(Bare.EndMode, emStop);
  EXPECT_THAT(Capture.Text(), HasSubstr("TAniFigure.PlayScript1 "));
  EXPECT_THAT(Capture.Text(), HasSubstr("TAniFigure.PlayScript2 "));
  Bare.PlayScript1("", 1, emLoop);
  EXPECT_EQ(Bare.EndMode, emLoop) << "an empty name needs no resource";
}

TEST_F(AniFigureTest, PositionsOutsideTheScriptStayInsideIt) {
  // A start beyond the end, or a negative one, begins on the last frame. Position 0 shows the
  // first frame and then moves to position 1, so 5 appears twice. A script without frames keeps
  // the old frame and ends once, even in loop mode, as there is no position to return to.
  struct TCase {
    const char* Name;
    const char* Script;
    int16_t Start;
    uint8_t EndMode;
    std::vector<uint16_t> Frames;
    int Ends;
  } Cases[] = {
      {"past the end, stop", "walk", 10, emStop, {7, 7, 7}, 1},
      {"past the end, loop", "walk", 10, emLoop, {7, 5, 6}, 0},
      {"negative", "walk", -2, emStop, {7, 7}, 1},
      {"position 0", "walk", 0, emStop, {5, 5, 6, 7, 7}, 1},
      {"no frames, loop", "none", 1, emLoop, {1, 1, 1}, 1},
      {"no frames, random", "none", 1, emRandom, {1, 1}, 1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Figure.SetFrame(1);
    Ends = 0;
    Figure.PlayScript1(C.Script, C.Start, C.EndMode);
    EXPECT_THAT(Steps(int(C.Frames.size())), ElementsAreArray(C.Frames));
    EXPECT_EQ(Ends, C.Ends);
  }
}

TEST_F(AniFigureTest, SetFrameStopsTheAnimation) {
  Figure.PlayScript1("walk", 1, emLoop);
  Steps(2);
  Figure.SetFrame(4);
  // Setting a frame by hand clears the script, its position and the end mode together, so later
  // updates have nothing to advance.
  EXPECT_EQ(Figure.ScriptIndex, -1);
  EXPECT_EQ(Figure.ScriptPos, 0);
  EXPECT_EQ(Figure.EndMode, emStop);
  EXPECT_THAT(Steps(2), ElementsAreArray({4, 4}));
}

TEST_F(AniFigureTest, MoveDirectionCountsTheVerticalTwice) {
  // The length is the root of 3 * 3 + 4 * 4, which is 5. The vertical is doubled for the length
  // only, so DirY is 2 / 5 = 0.4 and not 0.8.
  Figure.Move(13, 22, 0);  // dx 3, doubled dy 4
  EXPECT_TRUE(Figure.Moving);
  EXPECT_FALSE(Figure.StopAtTarget);
  EXPECT_DOUBLE_EQ(Figure.DirX, 0.6);
  EXPECT_DOUBLE_EQ(Figure.DirY, 0.4);
  EXPECT_DOUBLE_EQ(Figure.DirZ, 0.0);
  EXPECT_EQ(Figure.TargetY, 22);
  // The distance here is zero and offers nothing to divide by, so the old direction is kept.
  // MoveTo differs from Move in setting StopAtTarget.
  Figure.MoveTo(10, 20, 0);  // its own position: the direction stays
  EXPECT_TRUE(Figure.StopAtTarget);
  EXPECT_DOUBLE_EQ(Figure.DirX, 0.6);
  EXPECT_DOUBLE_EQ(Figure.DirY, 0.4);
}

TEST_F(AniFigureTest, RequestsEndThePreviousMovement) {
  Figure.Path = {{1, 1}, {2, 2}};
  Figure.PathCount = 2;
  // A walk request stores the goal and waits for a path, so the old path is dropped and the figure
  // is not moving yet. A direct Move then cancels the waiting request.
  Figure.WalkTo(50, 60, nullptr, 7);
  EXPECT_TRUE(Figure.PathWanted);
  EXPECT_FALSE(Figure.Moving);
  EXPECT_TRUE(Figure.Path.empty());
  EXPECT_EQ(Figure.PathCount, 0);
  EXPECT_EQ(Figure.GoalX, 50);
  EXPECT_EQ(Figure.SearchLimit, 7u);
  Figure.Move(30, 30, 0);
  EXPECT_FALSE(Figure.PathWanted);
  // Cleared by hand so that the true found below must come from SetPos, which also ends the
  // movement and keeps the old X of 10 as PrevX.
  Figure.NeedCellUpdate = false;
  Figure.SetPos(100, 200, 3);
  EXPECT_EQ(Figure.PrevX, 10);
  EXPECT_EQ(Figure.MoveStartY, 20);
  EXPECT_EQ(Figure.ExactX, 100);
  EXPECT_EQ(Figure.Z, 3);
  EXPECT_FALSE(Figure.Moving);
  EXPECT_TRUE(Figure.NeedCellUpdate);
}

TEST_F(AniFigureTest, StopFiresOnlyWhenMovingAndSurvivesAHandlerThatUnbindsItself) {
  int Stops = 0;
  // The counter is raised after the member has been emptied, so Stop has to call a handler that
  // does not depend on the member for its lifetime.
  Figure.OnStop = [&](TAniFigure* Sender) {
    EXPECT_TRUE(Sender->Moving) << "fired before the state is cleared";
    Sender->OnStop = nullptr;  // the handler's own closure is freed here
    ++Stops;
  };
  // A walk request alone does not count as moving, so this Stop fires no event.
  Figure.WalkTo(1, 1, nullptr, 0);
  Figure.Stop();
  EXPECT_EQ(Stops, 0);
  EXPECT_FALSE(Figure.PathWanted) << "a pending walk request is cleared too";
  Figure.MoveTo(40, 40, 0);
  Figure.Stop();
  EXPECT_EQ(Stops, 1);
  EXPECT_FALSE(Figure.Moving);
  EXPECT_FALSE(Figure.OnStop);
}

TEST_F(AniFigureTest, EventsPassTheirArgumentsAfterTheSender) {
  TAniFigure Other(0, 0, 0, 1, true);
  Figure.OnCollideFigure = [&](TAniFigure* Sender, TAniFigure* With, bool& Stop) {
    EXPECT_EQ(Sender, &Figure);
    EXPECT_EQ(With, &Other);
    EXPECT_FALSE(Stop);
    Stop = true;
  };
  // Starts as true although the handler expects false, which shows that the call resets the flag
  // first. The true seen afterwards is the handler's own answer.
  bool Stop = true;
  Figure.FireCollideFigure(&Other, Stop);
  EXPECT_TRUE(Stop);
  std::vector<int> Ids;
  Figure.OnTrigger = [&](TAniFigure*, uint16_t New, uint16_t Old) { Ids = {New, Old}; };
  Figure.FireTrigger(Figure.OnTrigger, 4, 2);
  EXPECT_THAT(Ids, ElementsAreArray({4, 2}));
  bool StopItem = true;
  Figure.FireCollideItem(StopItem);  // unassigned: no call, Stop false
  EXPECT_FALSE(StopItem);
}

}  // namespace
