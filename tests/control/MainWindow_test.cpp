// The main window before its start-up: the keys and messages that end the program, a left click
// that sends the player walking, and the test-run options of the command line.
#include <gtest/gtest.h>

#include <memory>

#include "control/AniDemo.h"
#include "mapengine/AniMap.h"
#include "mapengine/AniView.h"
#include "platform/Input.h"

namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application = &App;
    ResetInputState();
    Form = std::make_unique<TfrmMain>();
  }
  void TearDown() override {
    Form.reset();
    Application = nullptr;
    ResetInputState();
  }
  void Send(uint32_t Msg, uintptr_t WParam = 0, intptr_t LParam = 0) {
    PostMessage(Form->Handle(), Msg, WParam, LParam);
    ProcessMessages();
  }

  TApplication App;
  std::unique_ptr<TfrmMain> Form;
};

TEST_F(MainWindowTest, CreatingTheWindowMakesTheViewAndTheMap) {
  ASSERT_NE(Game, nullptr);
  ASSERT_NE(GameMap, nullptr);
  EXPECT_EQ(GameMap->Width, 200);
  EXPECT_EQ(GameMap->Height, 400);
  EXPECT_EQ(GameMap->TileSize, 4);
  EXPECT_EQ(GameMap->AmbientIntensity, 100);
  EXPECT_EQ(GameMap->AmbientColor, RGB(128, 158, 255));
  EXPECT_TRUE(GameMap->UseLighting);
  EXPECT_EQ(GameMap->TransparentColor, clFuchsia);
  EXPECT_EQ(InputWindow(), Form->Handle());
  EXPECT_TRUE(TimerExists(Form->Handle(), 1));  // the sound tick runs from the start
  Form.reset();
  EXPECT_EQ(Game, nullptr);
  EXPECT_EQ(GameMap, nullptr);
  EXPECT_EQ(InputWindow(), 0u);
}

TEST_F(MainWindowTest, EscapeAndClosingEndTheProgram) {
  struct TCase {
    const char* Name;
    uint32_t Msg;
    uintptr_t WParam;
    bool Ends;
  };
  const TCase Cases[] = {
      {"Esc", WM_KEYDOWN, VK_ESCAPE, true},
      {"the close box", WM_CLOSE, 0, true},
      {"another key", WM_KEYDOWN, 'A', false},
      {"Alt released", WM_SYSKEYUP, VK_MENU, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    App.Terminated = false;
    Form.reset();
    Form = std::make_unique<TfrmMain>();
    Form->Loop.UseTimer = true;  // nothing may loop inside the test's pump
    Form->SetGameRunning(true);
    Send(C.Msg, C.WParam);
    EXPECT_EQ(App.Terminated, C.Ends);
    EXPECT_EQ(Form->Closing, C.Ends);
    EXPECT_EQ(Form->GameRunning(), !C.Ends);
    Form->SetGameRunning(false);
  }
}

TEST_F(MainWindowTest, ALeftClickSendsThePlayerThereWhileTheGameRuns) {
  auto Figure = std::make_unique<TAniFigure>(100, 100, 0, 1, true);
  Form->Player = Figure.get();
  Game->ViewX = 40;
  Game->ViewY = 20;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 200));
  EXPECT_FALSE(Figure->PathWanted) << "no walking before the game runs";
  Form->Loop.UseTimer = true;
  Form->SetGameRunning(true);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 200));
  EXPECT_TRUE(Figure->PathWanted);
  EXPECT_EQ(Figure->GoalX, 340);
  EXPECT_EQ(Figure->GoalY, 220);
  Figure->PathWanted = false;
  Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
  EXPECT_FALSE(Figure->PathWanted);
  Form->SetGameRunning(false);
  Form->Player = nullptr;
}

TEST_F(MainWindowTest, AStopRequestClosesTheWindowAtTheNextSoundTick) {
  RequestStop();
  EXPECT_TRUE(StopRequested());
  Form->SFXTimerTimer();
  EXPECT_TRUE(Form->Closing);
  EXPECT_TRUE(App.Terminated);
  EXPECT_FALSE(StopRequested());
}

TEST(RunOptions, FramesAndShotComeFromTheCommandLine) {
  struct TCase {
    std::vector<std::string> Args;
    int64_t Frames;
    std::string Shot;
    bool Click;
    TPoint At;
  };
  const TCase Cases[] = {
      {{}, -1, "", false, {}},
      {{"frames=200", "shot=/tmp/a.bmp", "click=560,260"}, 200, "/tmp/a.bmp", true, {560, 260}},
      {{"FRAMES = 5", "Click = 1, 2"}, 5, "", true, {1, 2}},
      {{"frames=0"}, -1, "", false, {}},
      {{"frames=-3"}, -1, "", false, {}},
      {{"frames=ten", "click=5", "click=a,b"}, -1, "", false, {}},
      {{"DEBUG=3", "frames", "shot="}, -1, "", false, {}},
  };
  for (const TCase& C : Cases) {
    const TRunOptions O = ParseRunOptions(C.Args);
    SCOPED_TRACE(::testing::PrintToString(C.Args));
    EXPECT_EQ(O.FrameLimit, C.Frames);
    EXPECT_EQ(O.ShotFile, C.Shot);
    EXPECT_EQ(O.Click, C.Click);
    if (C.Click) {
      EXPECT_EQ(O.ClickAt, C.At);
    }
  }
}

}  // namespace
