// The perception powers: the halo and the freeze ESP and XRay Vision share, XRay Vision's eye as
// the view's camera with its see-through window, the auras of Super Awareness and Danger Sense,
// Danger Sense's colour bands and drain, Infravision's hold.
#include <gtest/gtest.h>

#include "mapengine/view/XRayMask.h"
#include "platform/Graphics.h"
#include "powers/effects/VisualEffects.h"
#include "tests/powers/PowerUseFixture.h"

namespace {

using PerceptionPowerTest = PowerUseTest;

TEST_F(PerceptionPowerTest, EspAndXRayShareTheHaloAndTheFreeze) {
  TCharacter* P = Hero();
  SuperESP->Activate(P, true);
  SuperXRayVision->Activate(P, true);
  // HaloCount and FreezeCount count holders, not effects: two powers make 2, yet there is a single
  // halo, and the user comes free only when the last holder lets go.
  EXPECT_EQ(P->HaloCount, 2);
  EXPECT_EQ(CountEffects<THaloEffect>(*P), 1) << "one halo for both";
  EXPECT_EQ(P->FreezeCount, 2);
  EXPECT_EQ(P->ContDrainCount, 2);
  // The title is put on by hand; switching ESP off removes it even though XRay Vision still holds
  // the halo.
  P->AddTitle("halome");
  SuperESP->DeActivate(P);
  EXPECT_FALSE(P->TitleExists("halome"));
  EXPECT_EQ(P->HaloCount, 1);
  EXPECT_TRUE(P->Frozen) << "XRay Vision still holds the user";
  SuperXRayVision->DeActivate(P);
  EXPECT_EQ(P->HaloCount, 0);
  EXPECT_FALSE(P->Frozen);
  EXPECT_EQ(P->ContDrainCount, 0);
  SuperESP->DeActivate(P);
  EXPECT_EQ(P->HaloCount, 0) << "never below 0";
  // DeActivate only lowers the count; the halo itself notices and leaves during a later frame, so
  // frames must run before it is looked for.
  Frames(2);
  EXPECT_EQ(CountEffects<THaloEffect>(*P), 0) << "the halo ends once the count falls below 1";
}

TEST_F(PerceptionPowerTest, XRayVisionLooksThroughTheEyeThatFollowsThePointer) {
  TCharacter* P = Hero(400, 400);
  // A height other than 0 shows that the eye takes its Z from the user.
  P->Z = 7;
  View->KeyFigure = P;
  CameraFollows = true;
  // The eye exists before the power is first switched on, disabled and outside the registry.
  TCharacter* Eye = SuperXRayVision->Eye();
  ASSERT_NE(Eye, nullptr);
  EXPECT_FALSE(Eye->Enabled);
  EXPECT_LT(Registry.IndexOfObject(Eye), 0) << "the power owns its eye; a map's clearing never frees it";
  PlaceXRayEye(500, 300);
  EXPECT_EQ(Eye->X, 0) << "not while the power is off";

  SuperXRayVision->Activate(P, false);
  EXPECT_EQ(View->KeyFigure, Eye);
  EXPECT_TRUE(Eye->AutoTransparent);
  EXPECT_FALSE(CameraFollows);
  EXPECT_EQ(DefaultCursorFrame, 1);
  // The eye is placed 50 above the given point: 300 - 50 = 250.
  PlaceXRayEye(500, 300);
  EXPECT_EQ(Eye->X, 500);
  EXPECT_EQ(Eye->Y, 250);
  EXPECT_EQ(Eye->Z, 7);

  // Switching off hands the camera back to the user, turns scrolling on again and returns the eye
  // to (0, 0).
  SuperXRayVision->DeActivate(P);
  EXPECT_EQ(View->KeyFigure, P);
  EXPECT_TRUE(CameraFollows);
  EXPECT_EQ(DefaultCursorFrame, 0);
  EXPECT_FALSE(Eye->AutoTransparent);
  EXPECT_EQ(Eye->X, 0);
  EXPECT_EQ(Eye->Y, 0);

  // Off when it is not on: camera, scrolling and pointer stay as they are.
  View->KeyFigure = nullptr;
  // These values differ from what a real switch-off writes (the user, true and 0), so a stray
  // write would show.
  CameraFollows = false;
  DefaultCursorFrame = 2;
  SuperXRayVision->DeActivate(P);
  EXPECT_EQ(View->KeyFigure, nullptr);
  EXPECT_FALSE(CameraFollows);
  EXPECT_EQ(DefaultCursorFrame, 2);
}

// A wall that may be seen through stands between the camera and the eye: while XRay Vision is on,
// the window round the eye shows the floor behind the wall; off, the wall.
TEST_F(PerceptionPowerTest, XRayVisionCutsTheWallOpenRoundTheEye) {
  constexpr TColor Wall = RGB(200, 30, 30);
  Writer->Begin(40, 60, 4);
  {
    // One tile in a single colour covers the whole floor, so finding FloorColor at a wall pixel
    // means the wall was cut open there.
    auto Floor = Writer->NewPicture(Map->TileWidth, Map->TileHeight);
    for (int32_t y = 0; y < Map->TileHeight; ++y)
      for (int32_t x = 0; x < Map->TileWidth; ++x) Floor->Row(y)[x] = Writer->Pixel(FloorColor);
    Writer->FillFloor(Writer->DefineTile(*Floor));
  }
  Writer->PlaceItem(SolidItem(256, 128, Wall, 0, true), 512, 640);  // rows 512..639, depth row 640
  Writer->Finish();
  Bind();
  auto Mask = MakeXRayMask();
  // The view gets a bare pointer, so Mask has to stay alive while frames are drawn.
  View->SetXRayMask(Mask.get());
  TCharacter* P = Hero(640, 900);
  View->KeyFigure = P;
  // The camera must stand still, because SX and SY are worked out once from the view's origin and
  // used for all three looks.
  CameraFollows = false;
  LookAt(640, 580);
  Frames(2);
  const int32_t SX = 640 - View->ViewX, SY = 600 - View->ViewY;  // inside the wall, above its depth row
  EXPECT_EQ(Shown(SX, SY), As16(Wall));
  SuperXRayVision->Activate(P, false);
  PlaceXRayEye(640, 620);  // the eye stands at (640, 570), behind the wall's depth row
  Frames(2);
  EXPECT_EQ(Shown(SX, SY), As16(FloorColor)) << "seen through";
  // The eye is at y 570: row 600, 30 below it, falls inside the window, while row 520, 50 above
  // it, falls outside.
  EXPECT_EQ(Shown(SX, 520 - View->ViewY), As16(Wall)) << "outside the window the wall stands";
  SuperXRayVision->DeActivate(P);
  // Switching off turned the scrolling on again; it is stopped once more so that SX and SY still
  // meet the same map point.
  CameraFollows = false;
  Frames(2);
  EXPECT_EQ(Shown(SX, SY), As16(Wall));
}

TEST_F(PerceptionPowerTest, AwarenessGivesItsHoldBackEvenWhenItWasNotOn) {
  TCharacter* P = Hero();
  SuperSpeed->Activate(P, false);
  SuperSense->Activate(P, false);
  // One hold comes from Super Speed and one from Awareness. The second switch-off of Awareness
  // therefore takes the count from 1 to 0 although Super Speed is still on.
  EXPECT_EQ(P->ContDrainCount, 2);
  ASSERT_NE(SuperSense->Aura(), nullptr);
  EXPECT_TRUE(P->HoldsEffect(SuperSense->Aura()));
  SuperSense->DeActivate(P);
  EXPECT_EQ(CountEffects<TRepeatEffect>(*P), 0);
  EXPECT_EQ(P->ContDrainCount, 1);
  SuperSense->DeActivate(P);
  EXPECT_EQ(P->ContDrainCount, 0) << "given back though it was off";
  SuperSense->DeActivate(P);
  EXPECT_EQ(P->ContDrainCount, 0) << "never below 0";
  SuperInfravision->Activate(P, false);
  SuperInfravision->DeActivate(P);
  SuperInfravision->Activate(P, false);
  EXPECT_EQ(P->ContDrainCount, 1);
  // One more hold goes in by hand; Infravision's two switch-offs bring the count to 0, the second
  // while the power is already off.
  P->SetContDrain(true);
  SuperInfravision->DeActivate(P);
  SuperInfravision->DeActivate(P);
  EXPECT_EQ(P->ContDrainCount, 0);
}

TEST_F(PerceptionPowerTest, DangerSenseColoursItsAuraByTheNearestEnemy) {
  TCharacter* P = Hero(400, 400);
  SuperDangerSense->Activate(P, false);
  TRepeatEffect* Aura = SuperDangerSense->Aura();
  ASSERT_NE(Aura, nullptr);
  EXPECT_TRUE(Aura->Colorize);
  struct Case {
    int32_t Distance;  // of the one enemy; 0: none
    int32_t R, G, B;
  };
  // Without an enemy the aura is light blue; one at 2000 makes it dark blue, at 1000 light red and
  // at 500 dark red.
  const Case Cases[] = {{0, 100, 100, 250}, {2000, 25, 25, 150}, {1000, 250, 100, 100}, {500, 150, 25, 25}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Distance);
    TCharacter* Enemy = C.Distance ? Foe("enemy" + std::to_string(C.Distance), 400 + C.Distance, 400) : nullptr;
    // The colour is chosen in the power's own step, so the enemy has to stand in place before this
    // call.
    SuperDangerSense->DoFrame(P);
    EXPECT_EQ(Aura->Color1, C.R);
    EXPECT_EQ(Aura->Color2, C.G);
    EXPECT_EQ(Aura->Color3, C.B);
    // The enemy is disabled so that the next row has only its own.
    if (Enemy) Enemy->SetEnabled(false);
  }
}

TEST_F(PerceptionPowerTest, DangerSenseCharges25OnEvery495thFrameWhilePointsAreLeft) {
  TCharacter* P = Hero();
  P->SetPowerPoints(100);
  struct Case {
    uint32_t Count;
    int32_t Before, After;
  };
  // The charge falls on multiples of 495 and asks only whether the drain is below 100 beforehand:
  // 99 becomes 124, past the 100 points, while 100 stays as it is.
  const Case Cases[] = {{494, 0, 0}, {495, 0, 25}, {990, 99, 124}, {1485, 100, 100}, {1980, 10, 35}};
  for (const Case& C : Cases) {
    P->FrameCounter = C.Count;
    P->PowerDrain = C.Before;
    SuperDangerSense->DoFrame(P);
    EXPECT_EQ(P->PowerDrain, C.After) << C.Count;
  }
  // Player is still the hero, so another character pays nothing even with its counter on 495.
  TCharacter* Other = Foe("other", 100, 100);
  Other->FrameCounter = 495;
  SuperDangerSense->DoFrame(Other);
  EXPECT_EQ(Other->PowerDrain, 0);
}

}  // namespace
