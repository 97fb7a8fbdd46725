// The movement powers: Teleport's arming, its jump to the point under the pointer and the jumps it
// refuses; Teleport II's vanishing; the slides' run speeds, overlays, holds and exclusions.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "powers/effects/MotionEffects.h"
#include "tests/powers/PowerUseFixture.h"

namespace {

class MovementPowerTest : public PowerUseTest {
 protected:
  // A plain map with a wall across it from x 512, rows 600..631 (it blocks the line of sight).
  void WalledMap() {
    PlainMap(40, 60);
    // The item covers x 512..767, and its lowest 32 rows block sight: 632 - 32 = 600 is the first
    // of them.
    Writer->PlaceItem(SolidItem(256, 64, RGB(200, 30, 30), 32), 512, 632);
    Writer->Finish();
    Bind();
    LookAt(640, 480);
    Frames(1);
  }
  // The pointer over the map point (X, Y), as the view has seen it in a frame.
  void Point(int32_t X, int32_t Y) {
    // The pointer is set in screen coordinates, so the view's origin is subtracted: with ViewX at
    // 320, map x 700 becomes 380.
    SetCursorPos(X - View->ViewX, Y - View->ViewY);
    Frames(1);
    SetCursorPos(X - View->ViewX, Y - View->ViewY);  // the camera may have moved
    Frames(1);
  }
};

TEST_F(MovementPowerTest, TeleportArmsThenJumpsOnceToOpenGroundInSight) {
  WalledMap();
  TCharacter* P = Hero(640, 500);
  View->KeyFigure = P;
  SuperTeleport->Activate(P, true);
  // Activate leaves this flag to its caller, normally the bar, so the test sets it to be able to
  // see the jump clear it.
  SuperTeleport->Active = true;
  EXPECT_EQ(DefaultCursorFrame, 1);
  EXPECT_TRUE(P->Frozen);
  EXPECT_EQ(P->BlendMode, 1);
  EXPECT_EQ(P->BlendAmount, 25);
  EXPECT_EQ(P->ContDrainCount, 0);
  // A jump costs 10 points: 89 + 10 = 99 stays below 100 and is allowed, whereas the refusal test
  // below starts at 90, would reach 100 and is turned down.
  P->PowerDrain = 89;
  Point(700, 450);
  // Counted after arming, so the one effect added later belongs to the jump alone.
  const size_t Effects = P->Effects.size();
  SuperTeleport->LeftClick(P, nullptr, 0, 0);
  EXPECT_EQ(P->X, 700);
  EXPECT_EQ(P->Y, 450);
  EXPECT_EQ(P->PowerDrain, 99);
  EXPECT_EQ(P->Effects.size(), Effects + 1) << "the arrival flash";
  // The jump switches the power off by itself and undoes what arming did: name, flag, pointer,
  // freeze and blending.
  EXPECT_LT(P->ActivePowers.IndexOf("superteleport"), 0);
  EXPECT_FALSE(SuperTeleport->Active);
  EXPECT_EQ(DefaultCursorFrame, 0);
  EXPECT_FALSE(P->Frozen);
  EXPECT_EQ(P->BlendMode, 0);
  EXPECT_EQ(P->BlendAmount, 100);
}

TEST_F(MovementPowerTest, TeleportRefusesAndStaysArmed) {
  WalledMap();
  TCharacter* P = Hero(640, 500);
  View->KeyFigure = P;
  TCharacter* Other = Friend("other", 600, 480);
  struct Case {
    const char* Name;
    int32_t X, Y;      // the point under the pointer
    bool OnObject;
    int32_t Drain;
  };
  // The wall's rows 600..631 lie between the hero at y 500 and the point at y 700, both at x 640;
  // (700, 450) is in open sight, so the other two rows fail for their own reason only.
  const Case Cases[] = {
      {"a click on a character", 700, 450, true, 0},
      {"behind the wall", 640, 700, false, 0},
      {"too few points left", 700, 450, false, 90},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    SuperTeleport->Activate(P, false);
    // The drain is set after Activate, so the later comparison measures the click and not the
    // arming.
    P->PowerDrain = C.Drain;
    Point(C.X, C.Y);
    SuperTeleport->LeftClick(P, C.OnObject ? Other : nullptr, 0, 0);
    EXPECT_EQ(P->X, 640);
    EXPECT_EQ(P->Y, 500);
    EXPECT_EQ(P->PowerDrain, C.Drain) << "nothing charged";
    EXPECT_GE(P->ActivePowers.IndexOf("superteleport"), 0) << "still armed";
    EXPECT_TRUE(P->Frozen);
    // Each case ends disarmed, so the next Activate starts from the same state.
    SuperTeleport->DeActivate(P);
  }
  P->SetDead(true);
  P->Dead = true;
  SuperTeleport->Activate(P, false);
  Point(700, 450);
  SuperTeleport->LeftClick(P, nullptr, 0, 0);
  EXPECT_EQ(P->X, 640) << "the dead do not jump";
}

TEST_F(MovementPowerTest, TeleportTwoCastsAndVanishesInTheFlash) {
  TCharacter* C = Foe("caster", 300, 300);
  SuperTeleport2->Activate(C, true);
  EXPECT_EQ(C->ActivePowers.Count(), 0) << "its name is never added";
  ASSERT_FALSE(C->Effects.empty());
  // The flash is the effect added last, and through this flag its end takes the caster off the
  // map.
  EXPECT_TRUE(C->Effects.back()->DisableOwner);
  Frames(3);
  EXPECT_FALSE(C->Enabled) << "gone from the map when the flash ends";
}

TEST_F(MovementPowerTest, IceSlideTakesOverFromSuperSpeedAndSlidesFast) {
  TCharacter* P = Hero();
  P->PowerDrain = 0;
  SuperSpeed->Activate(P, false);
  SuperSpeed->Active = true;
  // Super Speed has to be switched off before the slide sets its own run speed, since that
  // switch-off puts RunSpeed back to 10 and would wipe out the 30.
  SuperIceSlide->Activate(P, false);
  EXPECT_FALSE(SuperSpeed->Active);
  EXPECT_LT(P->ActivePowers.IndexOf("superspeed"), 0);
  EXPECT_EQ(Look->RunSpeed, 30) << "set after Super Speed left it at 10";
  EXPECT_EQ(P->StandAction, "AttackStance");
  EXPECT_EQ(P->ContDrainCount, 1);
  // A second Activate adds no second overlay, but it does add the name and the hold again. One
  // DeActivate then removes one of the two names, which is why the name is still found at index 0.
  SuperIceSlide->Activate(P, false);
  EXPECT_EQ(CountEffects<TIceSpeed>(*P), 1) << "one overlay";
  EXPECT_EQ(P->ActivePowers.Count(), 2);
  EXPECT_EQ(P->ContDrainCount, 2);
  SuperIceSlide->DeActivate(P);
  EXPECT_EQ(P->ActivePowers.IndexOf("supericeslide"), 0) << "the name stays once";
  EXPECT_EQ(CountEffects<TIceSpeed>(*P), 0);
  EXPECT_EQ(Look->RunSpeed, 10);
  EXPECT_EQ(P->StandAction, "AttackStance") << "the stand action is not restored";
}

TEST_F(MovementPowerTest, WindSlideHoldsNothingAndChargesOnePointEvery256thFrame) {
  TCharacter* P = Hero();
  SuperWindSlide->Activate(P, false);
  EXPECT_EQ(P->ContDrainCount, 0);
  EXPECT_EQ(Look->RunSpeed, 30);
  EXPECT_EQ(CountEffects<TWindSpeed>(*P), 1);
  struct Case {
    uint32_t Count;
    int32_t Before, After;
  };
  // The charge needs a counter divisible by 256 and a drain below 100: 255 adds nothing, 256 adds
  // 1, 512 brings 99 to 100, and 768 finds 100 and adds nothing.
  for (const Case& C : {Case{255, 0, 0}, Case{256, 0, 1}, Case{512, 99, 100}, Case{768, 100, 100}}) {
    // The counter is set by hand and the power stepped directly, which saves running hundreds of
    // frames.
    P->FrameCounter = C.Count;
    P->PowerDrain = C.Before;
    SuperWindSlide->DoFrame(P);
    EXPECT_EQ(P->PowerDrain, C.After) << C.Count;
  }
  // The slides exclude each other too: switching on the ice slide removes the wind slide's name
  // together with its overlay.
  SuperIceSlide->Activate(P, false);
  EXPECT_LT(P->ActivePowers.IndexOf("superwindslide"), 0);
  EXPECT_EQ(CountEffects<TWindSpeed>(*P), 0) << "the overlay goes with the power";
}

}  // namespace
