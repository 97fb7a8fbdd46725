// The view end to end: the demo scene at dusk on a headless display, the drawn walker sent across
// it by a click, 200 frames through the effects driver. Where the walker ends and what the last
// frame shows (the walker where it stands, lamp light on the grass) are checked.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mapengine/view/AniView.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "platform/Input.h"
#include "platform/display/HeadlessBackend.h"
#include "tools/writers/MapWriter.h"

namespace {

class ViewWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInputState();
    SetCursorPos(0, 0);
    auto Backend = std::make_unique<THeadlessBackend>();
    Screen = Backend.get();
    Stage = std::make_unique<TViewStage>(std::string(ZARN_GAME_DIR) + "/",
                                         std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::move(Backend)));
    ASSERT_TRUE(Stage->DriverReady);
    Game->SetInterval(0);
    Writer = std::make_unique<TMapWriter>(*GameMap);
    Scene = BuildDemoScene(*Writer);
    Look = MakeWalkerResource(RGB(60, 90, 170), RGB(90, 60, 30));
    GameSeam = CharacterGameSeam();
    CameraFollows = true;
  }
  void TearDown() override {
    Game->FreeResource();
    Look.reset();
    Writer.reset();
    Stage.reset();
    CameraFollows = false;
    GameSeam = nullptr;
    ResetInputState();
  }
  // The mean of one channel (0 red, 1 green, 2 blue) over a square of the last frame.
  double Mean(int32_t X, int32_t Y, int32_t Half, int Channel) const {
    double Sum = 0;
    int N = 0;
    for (int32_t y = Y - Half; y <= Y + Half; ++y)
      for (int32_t x = X - Half; x <= X + Half; ++x, ++N) Sum += (Screen->LastFrame().Shown(x, y) >> (8 * Channel)) & 0xFF;
    return Sum / N;
  }

  std::unique_ptr<TViewStage> Stage;
  THeadlessBackend* Screen = nullptr;
  std::unique_ptr<TMapWriter> Writer;
  TSceneLayout Scene;
  std::unique_ptr<TResource> Look;
};

TEST_F(ViewWalk, AWalkerClickedAcrossTheLitSceneArrivesAndIsShownThere) {
  auto* Walker = static_cast<TWalkerFigure*>(
      Game->AddFigure(std::make_unique<TWalkerFigure>(Look.get(), Scene.Start.X, Scene.Start.Y)));
  Game->KeyFigure = Walker;
  Game->CameraX = Walker->X;
  Game->CameraY = Walker->Y;
  Game->SetMap(GameMap);
  Game->RedrawPending = true;
  Game->OnMouseDown = [&](TAniView*, TMouseButton, TShiftState, int32_t, int32_t, int32_t MapX, int32_t MapY) {
    Walker->WalkTo(MapX, MapY, nullptr, 64);
  };
  Game->DrawFrame();
  // The click: 256 pixels left of the walker and 256 rows down, where the grass meets a lamp.
  const TPoint Goal{Scene.Start.X - 256, Scene.Start.Y + 256};
  TMessage Click{0, WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(Goal.X - Game->ViewX, Goal.Y - Game->ViewY)};
  ASSERT_GE(Click.LParam, 0);
  Game->HandleMessage(Click);
  while (Game->FrameCounter < 200) Game->DrawFrame();

  EXPECT_EQ(Screen->PresentCount(), 201u) << "the set-up's flip and one per frame";
  EXPECT_FALSE(Walker->Moving);
  EXPECT_NEAR(Walker->X, Goal.X, 8);
  EXPECT_NEAR(Walker->Y, Goal.Y, 4);
  EXPECT_EQ(Walker->Resource->ScriptAt(Walker->ScriptIndex),
            Walker->Resource->GetScript(std::string("Stand") + FacingNames[Walker->Facing]));
  EXPECT_EQ(Walker->Facing, FacingSW);

  // The walker is drawn where it stands: the picture differs from the same frame without it
  // inside its image, and nowhere else.
  const TPresentedFrame With = Screen->LastFrame();
  const int32_t Sx = Walker->X - Walker->OffsetX - Game->ViewX, Sy = Walker->Y - Walker->OffsetY - Game->ViewY;
  Walker->SetEnabled(false);
  Game->DrawFrame();
  const TPresentedFrame& Without = Screen->LastFrame();
  int Inside = 0, Outside = 0;
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) {
      if (With.Pixel16(x, y) == Without.Pixel16(x, y)) continue;
      const bool In = x >= Sx && x < Sx + WalkerWidth && y >= Sy && y < Sy + WalkerHeight;
      (In ? Inside : Outside) += 1;
    }
  EXPECT_GT(Inside, 600) << "the walker's body";
  EXPECT_EQ(Outside, 0);

  // Lamp light: the grass by the lamp west of the path is brighter than grass no light reaches.
  const double Lit = Mean(560 - Game->ViewX, 1140 - Game->ViewY, 6, 1);
  const double Dark = Mean(1000 - Game->ViewX, 1400 - Game->ViewY, 6, 1);
  EXPECT_GT(Lit, Dark * 1.5) << Lit << " against " << Dark;
}

}  // namespace
