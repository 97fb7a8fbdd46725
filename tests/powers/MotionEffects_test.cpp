// The motion effects' lives: the after-image chain while its power is on, the slides' scripts by
// facing and their ice decals, the flaming body's frame windows and its sound that follows.
#include <gmock/gmock.h>

#include "mapengine/view/AniView.h"
#include "objects/projectiles/Projectile.h"
#include "objects/projectiles/SpriteManager.h"
#include "platform/Sound.h"
#include "powers/effects/MotionEffects.h"
#include "tests/powers/EffectFixtures.h"
#include "tests/powers/SilentSound.h"

namespace {

using effectfixtures::EffectPixelTest;
using effectfixtures::EffectTest;

class MotionEffectTest : public EffectTest {
 protected:
  // The effects are stepped through their owner's DoFrame, so copies can join or leave its list
  // during the call.
  void Step(TCharacter& C, int Frames) {
    for (int I = 0; I < Frames; ++I) C.DoFrame();
  }
};

TEST_F(MotionEffectTest, AfterImagesChainWhileThePowerIsOnAndFadeOutWhenItGoesOff) {
  TCharacter& C = Add();
  C.ActivePowers.Add("SuperSpeed");
  auto* First = new TSpeed;
  C.AddEffect(First);
  Step(C, 10);
  EXPECT_EQ(Count<TSpeed>(C), 1);
  // After ten steps Count is 10 and Half is 10 / 2 = 5; Fade stands at 40, the value at which the
  // following step adds the next copy.
  EXPECT_EQ(First->Fade, 40);
  EXPECT_EQ(First->Count, 10);
  EXPECT_EQ(First->Half, 5);
  Step(C, 1);
  EXPECT_EQ(Count<TSpeed>(C), 2) << "the copy at fade 40 starts the next";
  int Most = 0;
  // A copy starts about every 10 frames and lasts up to 50, so the chain levels off at 50 / 10 =
  // 5; 200 frames are enough to reach that number and show it is not passed.
  for (int I = 0; I < 200; ++I) {
    Step(C, 1);
    Most = std::max(Most, Count<TSpeed>(C));
  }
  EXPECT_EQ(Most, 5);
  C.ActivePowers.Clear();
  // With the power's name gone no copy starts another, but those present run on: 38 frames leave
  // at least one, and 38 + 12 = 50 outlast the youngest.
  Step(C, 38);
  EXPECT_GE(Count<TSpeed>(C), 1) << "the copies in flight fade out";
  Step(C, 12);
  EXPECT_EQ(Count<TSpeed>(C), 0) << "the last copy is gone within 50 frames";
  EXPECT_EQ(Count<TFrenzy>(C), 0);
}

TEST_F(MotionEffectTest, AnEchoEndsItsCopyAtTheNextStepAndTheLastOnePassesTheChainOn) {
  TCharacter& C = Add();
  C.ActivePowers.Add("superfrenzy");
  auto* Copy = new TFrenzy;
  C.AddEffect(Copy);
  Step(C, 3);
  Copy->Duration = 1;  // what an echo does to it
  Copy->Fade = 0;
  // One step ends the spent copy and adds its successor, because the power is still on. The count
  // stays 1, so the pointer tells them apart; Copy has left the list and may only be compared, not
  // read.
  Step(C, 1);
  ASSERT_EQ(Count<TFrenzy>(C), 1);
  EXPECT_NE(First<TFrenzy>(C), Copy) << "a fresh copy took over";
}

TEST(AfterImageOffset, TheCopyTrailsBehindEachFacing) {
  struct TRow {
    uint8_t Facing;
    TPoint At;
  };
  const int32_t N = 10, H = 5;
  // With N 10 and H 5, facing 0 gives (10, 5) and facing 4 gives (-10, -5): facings four apart
  // have opposite offsets.
  const TRow Rows[] = {{0, {N, N - H}}, {1, {0, N}},      {2, {-N, N - H}}, {3, {-N, 0}},
                       {4, {-N, H - N}}, {5, {0, -N}},    {6, {N, H - N}},  {7, {N, 0}}};
  // Without the cast the stream would print the uint8_t as a character.
  for (const TRow& Row : Rows) EXPECT_EQ(AfterImageOffset(Row.Facing, N, H), Row.At) << int(Row.Facing);
}

class SlideTest : public EffectPixelTest {};

TEST_F(SlideTest, IceSlideChoosesItsScriptsByFacingAndDropsADecalPerDrawnSlidingFrame) {
  // The art has to exist before the effect does, since TIceSpeed already has its Resource when its
  // constructor returns.
  WriteDemoEffectArt();
  TAniView View;  // the pool's figures live in a view of their own
  TSpriteManager Pool(8, &View);
  SpriteManager = &Pool;
  FigureCanvas = &Canvas;
  TCharacter& C = Add(300, 300);
  C.SetFacing(TFacing::NE);
  auto* Ice = new TIceSpeed;
  ASSERT_NE(Ice->Resource, nullptr);
  EXPECT_EQ(Ice->Resource->BlendMode, 9);
  EXPECT_EQ(Ice->Resource->BlendAmount, 75);
  EXPECT_FALSE(Ice->Resource->Shadow);
  C.AddEffect(Ice);
  EXPECT_EQ(Ice->Script, Ice->Resource->GetScript("slide"));
  EXPECT_EQ(Ice->LastFacing, 0) << "NW at first";
  // The first step finds the owner's NE unequal to the stored 0, picks the script anew and stores
  // the new facing.
  C.DoFrame();
  EXPECT_EQ(Ice->Script, Ice->Resource->GetScript("Default")) << "NE differs from NW";
  EXPECT_EQ(Ice->LastFacing, uint8_t(TFacing::NE));

  auto Decals = [&] {
    int N = 0;
    // Pool slots can be null, so S is tested before anything is read from it; each enabled ice
    // decal adds 1.
    for (TSpriteObject* S : Pool.Sprites) N += S && S->Enabled && dynamic_cast<TIceTrail*>(S);
    return N;
  };
  // Decals come from drawing, not stepping: frame 300 leaves none, while 417 and 456 leave one
  // each, two in all.
  C.Frame = 300;  // not a sliding frame
  Draw(C, 60, 60);
  EXPECT_EQ(Decals(), 0);
  C.Frame = 417;
  Draw(C, 60, 60);
  C.Frame = 456;
  Draw(C, 60, 60);
  EXPECT_EQ(Decals(), 2);
  for (TSpriteObject* S : Pool.Sprites)
    if (auto* Trail = dynamic_cast<TIceTrail*>(S)) {
      EXPECT_EQ(Trail->Lifetime, 10u);
      // The owner stands at (300, 300), so the decal lies 5 to the right and 7 up.
      EXPECT_EQ(Trail->X, 305);
      EXPECT_EQ(Trail->Y, 293);
      EXPECT_EQ(Trail->BlendAmount, 50);
    }
  // The effects go while the pool still exists, then the global is cleared, because Pool is a
  // local that dies with this test.
  C.Effects.clear();
  SpriteManager = nullptr;
}

TEST_F(SlideTest, WindSlideChoosesItsAttackScriptAtEveryAdjustAndNeverEnds) {
  WriteDemoEffectArt();
  TCharacter& C = Add();
  auto* Wind = new TWindSpeed;
  C.AddEffect(Wind);
  EXPECT_EQ(Wind->Script, Wind->Resource->GetScript("Attack1"));
  for (int I = 0; I < 300; ++I) C.DoFrame();
  EXPECT_EQ(C.Effects.size(), 1u);
  // Recalculating the stats makes the effect adjust again, and it must arrive at the same script.
  C.CalcStats();
  EXPECT_EQ(Wind->Script, Wind->Resource->GetScript("Attack1"));
}

TEST_F(MotionEffectTest, FlamingBodyFollowsItsOwnersFrameWindowsAndHidesWhileFrozen) {
  TCharacter& C = Add();
  // The owner faces SS, so frame 4 of standNN must not turn up in any row below.
  auto Flame = MakeResource({{"standSS", {1, 2, 3}}, {"attackstanceSS", {7, 8}}, {"standNN", {4}}}, smLoop);
  auto* Body = new TFlameBodyEffect;
  Body->SetResource(Flame.get());
  C.AddEffect(Body);
  EXPECT_EQ(Body->Script, Flame->GetScript("standSS"));
  EXPECT_EQ(Body->Delay, 0) << "the flame steps every frame";
  struct TRow {
    uint16_t OwnerFrame;
    uint16_t Flame;
  };
  // Owner frames 1073 and 1080 show standSS, 1081 and 1120 show attackstanceSS; 200, 1121 and 5
  // lie outside both windows and pass through unchanged.
  const TRow Rows[] = {{200, 200}, {1073, 1}, {1080, 2}, {1081, 7}, {1120, 8}, {1121, 1121}, {5, 5}};
  for (const TRow& Row : Rows) {
    C.Frame = Row.OwnerFrame;
    // Only the effect is stepped, so the owner keeps the frame number the row has just set.
    Body->DoFrame();
    EXPECT_EQ(Body->Frame, Row.Flame) << "owner frame " << Row.OwnerFrame;
  }
  C.SetFrozen(true);
  // 1075 lies inside the standSS window, so the 0 can only come from the freeze.
  C.Frame = 1075;
  Body->DoFrame();
  EXPECT_EQ(Body->Frame, 0) << "nothing drawn while frozen";
  C.SetFrozen(false);
  for (int I = 0; I < 300; ++I) C.DoFrame();
  EXPECT_EQ(C.Effects.size(), 1u) << "only its power takes it off";
  // Flame belongs to this test and the effect merely points at it, so the effect goes first.
  C.Effects.clear();
}

TEST_F(MotionEffectTest, TheSecondFlamingBodyHasOneWindow) {
  TCharacter& C = Add();
  auto Flame = MakeResource({{"stand", {9, 10}}}, smLoop);
  auto* Body = new TFlameBodyWyldEffect;
  Body->SetResource(Flame.get());
  C.AddEffect(Body);
  // The window holds 897 and 912 and ends before 913; 1075, which the first flaming body replaces,
  // passes through here.
  const std::pair<uint16_t, uint16_t> Rows[] = {{897, 9}, {912, 10}, {913, 913}, {1075, 1075}};
  for (auto [OwnerFrame, Shown] : Rows) {
    C.Frame = OwnerFrame;
    Body->DoFrame();
    EXPECT_EQ(Body->Frame, Shown) << OwnerFrame;
  }
}

// The flame's loop plays while the effect lives, as loud as the owner is near the one the view
// follows, silent beyond 400 pixels, and stops with the effect.
TEST_F(MotionEffectTest, TheFlameSoundFollowsItsOwnerAndStopsWithTheEffect) {
  // The sound has to be up before the effect is made, because the constructor already claims the
  // channel.
  TSilentSound Sound(Folder, {"superflamingbody.wav"}, 400, 400);

  TCharacter& C = Add(400, 400);
  auto* Body = new TFlameBodyEffect;
  ASSERT_GE(Body->SoundChannel, 0);
  // The number is copied because the effect is gone when the channel is checked for the last time.
  const int32_t Channel = Body->SoundChannel;
  C.AddEffect(Body);
  EXPECT_TRUE(snd::GetChannelInfo(Channel).Playing);
  Body->DoFrame();
  EXPECT_GT(snd::GetChannelInfo(Channel).Volume, 200) << "at the listener";
  // The listener is at x 400, so the owner is now 900 - 400 = 500 pixels away, past the limit of
  // 400.
  C.X = 900;
  Body->DoFrame();
  EXPECT_EQ(snd::GetChannelInfo(Channel).Volume, 0) << "beyond 400 pixels";
  EXPECT_EQ(snd::GetChannelInfo(Channel).Pan, 0);
  C.Effects.clear();
  EXPECT_FALSE(snd::GetChannelInfo(Channel).Playing);
}

}  // namespace
