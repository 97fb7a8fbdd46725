// The life of each visual effect as a table: frames to its end, what it sets and restores on its
// owner, and its draws of the generator in order.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "objects/character/Item.h"
#include "powers/effects/VisualEffects.h"
#include "tests/powers/EffectFixtures.h"

namespace {

using effectfixtures::EffectTest;

// Effects run through their owner's DoFrame, so a test sees the effect's work and also its removal
// at the end. The raw pointers kept by the tests are read through only while the effect still
// runs.
class VisualEffectTest : public EffectTest {
 protected:
  void Step(TCharacter& C, int Frames) {
    for (int I = 0; I < Frames; ++I) C.DoFrame();
  }
  // A receive look of 8 frames a facing at one frame each, as the powers give their effects.
  TResource* ReceiveLook() {
    if (Receive) return Receive.get();
    Receive = MakeResource({{"Default", {1, 2, 3, 4, 5, 6, 7, 8}}});
    Receive->FramesPerFacing = 8;
    Receive->FrameMultiplier = 1;
    return Receive.get();
  }
  std::unique_ptr<TResource> Receive;
};

TEST_F(VisualEffectTest, SwirlDrawsItsBallsInOrderFadesItsOwnerIn200FramesAndDisablesItAt800) {
  TCharacter& C = Add();
  SetRandomSeed(77);
  auto* Swirl = new TSwirl;
  // The constructor has used up draws from seed 77, so the same seed is set again and the loop
  // replays them. The order of the four draws matters: swapping two would break the match. A draw
  // of 0.5 gives radius 5, angle pi, speed 0.5 and offset 0.
  SetRandomSeed(77);
  for (const TEffectBall& Ball : Swirl->Balls) {  // radius, angle, speed, offset for each ball
    EXPECT_EQ(Ball.Radius, float(Random() * 10));
    EXPECT_EQ(Ball.Angle, float(Random() * 2 * std::numbers::pi));
    EXPECT_EQ(Ball.Speed, float(Random() / 2 + 0.25));
    EXPECT_EQ(Ball.Offset, float(Random() * 30 - 15));
  }
  EXPECT_EQ(Swirl->Balls.size(), 80u);
  C.AddEffect(Swirl);
  EXPECT_EQ(C.BlendMode, 9) << "an unblended character becomes additive";
  EXPECT_EQ(C.BlendAmount, 100);
  const float Radius0 = Swirl->Balls[0].Radius, Speed0 = Swirl->Balls[0].Speed;
  Step(C, 1);
  // The checks fit a loss of one on every second frame, beginning with the first: 99 after 1
  // frame, 50 after 100, 0 after 200. The effect then runs on for 600 frames more.
  EXPECT_EQ(C.BlendAmount, 99);
  EXPECT_FLOAT_EQ(Swirl->Balls[0].Radius, Radius0 + Speed0);
  Step(C, 99);
  EXPECT_EQ(C.BlendAmount, 50);
  Step(C, 100);
  EXPECT_EQ(C.BlendAmount, 0);
  Step(C, 599);
  EXPECT_TRUE(C.Enabled);
  Step(C, 1);
  EXPECT_FALSE(C.Enabled) << "the 800th frame";
  EXPECT_TRUE(C.Effects.empty());
}

TEST_F(VisualEffectTest, SpiritRisesAndFadesFor64Frames) {
  TCharacter& C = Add();
  auto* Spirit = new TSpirit;
  C.AddEffect(Spirit);
  // One frame short of the end. A start of 64 less one a frame leaves the alpha at 1 here.
  Step(C, 63);
  EXPECT_EQ(Spirit->Rise, 63);
  EXPECT_EQ(Spirit->Alpha, 1);
  Step(C, 1);
  EXPECT_TRUE(C.Effects.empty());
  EXPECT_TRUE(C.Enabled);
}

TEST_F(VisualEffectTest, FadeAwayTakesTwoAFrameAndDisablesItsOwnerAfter50) {
  TCharacter& C = Add();
  C.BlendMode = 1;
  C.BlendAmount = 60;
  C.AddEffect(new TFadeAway);
  EXPECT_EQ(C.BlendMode, 1) << "a blended character keeps its blending";
  // 29 frames take 58 from 60 and the 30th takes the rest. The end goes by frames and not by the
  // blend: the amount rests at 0 through frame 49 and the owner is disabled at frame 50.
  Step(C, 29);
  EXPECT_EQ(C.BlendAmount, 2);
  Step(C, 1);
  EXPECT_EQ(C.BlendAmount, 0);
  Step(C, 19);
  EXPECT_EQ(C.BlendAmount, 0) << "never below";
  EXPECT_TRUE(C.Enabled);
  Step(C, 1);
  EXPECT_FALSE(C.Enabled);
}

TEST_F(VisualEffectTest, DeathPulseEndsAtOnceWithoutTheStone) {
  TCharacter& C = Add();
  C.AddEffect(new TDeathPulse);
  Step(C, 1);
  EXPECT_TRUE(C.Effects.empty());
  EXPECT_EQ(C.TintR, 0) << "the tint goes with the effect";
  EXPECT_EQ(C.TintB, 0);
}

TEST_F(VisualEffectTest, DeathPulseRunsRedAndBlueWhileTheStoneIsCarriedAndDiesAtTheNextLowPoint) {
  TCharacter& C = Add();
  TItem Stone(0, 0, 0, 1, false);
  Stone.ItemName = "earthstone";  // any case
  C.Inventory.Add(&Stone);
  auto* Pulse = new TDeathPulse;
  C.AddEffect(Pulse);
  struct TRow {
    int Frame;
    int32_t Red, Blue;
  };
  // Red gains 15 a frame to 405 at frame 27, then swings between 90 and 405 in 42 frames. Blue
  // gains 10 a frame to 400 at frame 40, then swings between 100 and 400 in 60. So frame 130 has
  // red at 405 - 19 * 15 = 120 and blue at a low point.
  const TRow Rows[] = {{1, 15, 10}, {26, 390, 260}, {27, 405, 270}, {28, 390, 280}, {40, 210, 400},
                       {41, 195, 390}, {70, 390, 100}, {71, 375, 110}, {130, 120, 100}};
  int Frame = 0;
  for (const TRow& Row : Rows) {
    Step(C, Row.Frame - Frame);
    Frame = Row.Frame;
    ASSERT_EQ(C.Effects.size(), 1u) << "frame " << Frame;
    EXPECT_EQ(C.TintR, Row.Red) << "frame " << Frame;
    EXPECT_EQ(C.TintB, Row.Blue) << "frame " << Frame;
  }
  // Frame 130 passed its low point with the stone in place, so the pulse runs one more blue swing,
  // to 190. The stone is a local of this test and must leave the inventory before the test
  // returns.
  C.Inventory.Remove(&Stone);
  Step(C, 59);
  EXPECT_EQ(C.Effects.size(), 1u);
  Step(C, 1);
  EXPECT_TRUE(C.Effects.empty()) << "frame 190, a low point of the blue";
}

TEST_F(VisualEffectTest, HaloCirclesUntilTheHaloCountDropsBelowOne) {
  TCharacter& C = Add();
  C.HaloCount = 1;
  auto* Halo = new THaloEffect;
  C.AddEffect(Halo);
  Step(C, 1);
  ASSERT_EQ(Halo->Balls.size(), 6u);
  EXPECT_FLOAT_EQ(Halo->Balls[0].Angle, float(1 - 1.0 / 6));
  EXPECT_FLOAT_EQ(Halo->Balls[0].X, float(std::cos(Halo->Balls[0].Angle) * 25 / 4));
  Step(C, 300);
  EXPECT_EQ(C.Effects.size(), 1u);
  C.HaloCount = 0;
  Step(C, 1);
  EXPECT_TRUE(C.Effects.empty());
}

TEST_F(VisualEffectTest, HandStrikesAtItsFifthFrameFacingItsSource) {
  struct TCase {
    int32_t Distance, Strength, Kind;
    bool Pushed;
  };
  // A look with a script for each way the blow may go.
  auto Look = MakeResource({{"Default", {1, 2, 3, 4, 5, 6, 7, 8}}, {"DefaultWW", {1, 2, 3, 4, 5, 6, 7, 8}},
                            {"DefaultNN", {1, 2, 3, 4, 5, 6, 7, 8}}});
  Look->FramesPerFacing = 8;
  Look->FrameMultiplier = 1;
  // The first case pushes, the second knocks down on the spot. The least recovery accepted is
  // max(80, 128) - 1 = 127 for strength 2 and max(80, 384) - 1 = 383 for strength 6.
  for (const TCase Case : {TCase{75, 2, 0, true}, TCase{0, 6, ekKnockoutGas, false}}) {
    TCharacter& Victim = Add(400, 400);
    TCharacter& Caster = Add(500, 400);
    // The victim starts at NN, so the EE checked below comes from adding the effect. The caster
    // stands at the greater X, hence the push of 75 goes down to 325.
    Victim.SetFacing(TFacing::NN);
    Caster.SetFacing(TFacing::WW);  // turned to the victim to strike
    THandEffect* Hand = NewHandEffect(Look.get(), &Caster, Case.Distance, Case.Strength, Case.Kind);
    EXPECT_EQ(Hand->Duration, 8);
    EXPECT_EQ(Hand->Kind, Case.Kind);
    EXPECT_EQ(Hand->Script, Look->GetScript("DefaultWW")) << "played the way the striker faces";
    Victim.AddEffect(Hand);
    EXPECT_EQ(Victim.Facing, TFacing::EE) << "faces the one who struck";
    Step(Victim, 4);
    EXPECT_EQ(Victim.State, TCharacterState::Ready);
    Step(Victim, 1);
    EXPECT_GE(Victim.Recovery, std::max(80, 64 * Case.Strength) - 1) << "knocked down";
    EXPECT_TRUE(Victim.IsFalling() || Victim.State == TCharacterState::KnockedBackFalling);
    EXPECT_EQ(Victim.State == TCharacterState::KnockedBackFalling, Case.Pushed);
    if (Case.Pushed) {
      EXPECT_EQ(Victim.TargetX, 400 - 75) << "slides away from the source";
    }
    Step(Victim, 2);
    EXPECT_EQ(Hand->Counter, 7);
    Step(Victim, 1);
    EXPECT_FALSE(Victim.HoldsEffect(Hand)) << "the look's eight frames are over";
  }
}

TEST_F(VisualEffectTest, RepeatAuraChoosesItsScriptOnceAndNeverEnds) {
  TCharacter& C = Add();
  C.SetFacing(TFacing::NE);
  auto Aura = MakeResource({{"DefaultNE", {4, 5, 6}}, {"DefaultWW", {7}}});
  auto* Repeat = new TRepeatEffect;
  Repeat->SetResource(Aura.get());
  C.AddEffect(Repeat);
  Step(C, 1);
  EXPECT_EQ(Repeat->Script, Aura->GetScript("DefaultNE"));
  EXPECT_EQ(Repeat->Frame, 4);
  C.SetFacing(TFacing::WW);
  Step(C, 5);
  EXPECT_EQ(Repeat->Script, Aura->GetScript("DefaultNE")) << "the aura does not turn";
  EXPECT_EQ(Repeat->AnimMode, 1) << "it loops";
  Step(C, 500);
  EXPECT_EQ(C.Effects.size(), 1u);
  // The aura has no end of its own and the look it points to is a local here, so it is removed
  // while that look still exists.
  C.Effects.clear();
}

TEST_F(VisualEffectTest, BoomShakesByOneDrawAFrameFor25Frames) {
  TCharacter& C = Add();
  auto* Boom = new TBoom;
  C.AddEffect(Boom);
  // Taken after the effect is made and added, so the replay below covers the frames' draws alone.
  // A draw of 7 gives a shake of 3.
  const uint32_t Seed = GetRandomSeed();
  std::vector<int32_t> Shakes;
  for (int I = 0; I < 24; ++I) {
    const uint32_t Before = GetRandomSeed();
    Step(C, 1);
    Shakes.push_back(Boom->Shake);
    EXPECT_NE(GetRandomSeed(), Before);
  }
  SetRandomSeed(Seed);
  for (int32_t Shake : Shakes) {
    const int32_t Expected = Random(10) - 4;
    EXPECT_EQ(Shake, Expected);
  }
  ASSERT_EQ(C.Effects.size(), 1u);
  Step(C, 1);
  EXPECT_TRUE(C.Effects.empty()) << "the 25th frame";
}

TEST_F(VisualEffectTest, WhirlTurnsClockwiseFromARandomStartAndHoldsItsOwnerFrozenUntilItEnds) {
  TCharacter& C = Add();
  TWhirl* Whirl = NewWhirlEffect(ReceiveLook(), &C);
  EXPECT_EQ(Whirl->Duration, 98);
  EXPECT_EQ(Whirl->Kind, ekWhirl);
  C.AddEffect(Whirl);
  // The start is drawn in the first frame and not in the making, so the seed is noted between the
  // two.
  const uint32_t Seed = GetRandomSeed();
  Step(C, 1);
  SetRandomSeed(Seed);
  const int32_t Start = 1 + Random(8);
  EXPECT_TRUE(C.Frozen);
  std::vector<int> Facings{int(C.Facing)};
  for (int I = 0; I < 9; ++I) {
    Step(C, 1);
    Facings.push_back(int(C.Facing));
  }
  int32_t Next = Start, Shown = Facings[0];
  for (size_t I = 0; I < Facings.size(); ++I) {  // one step clockwise a frame, NW after WW
    const int32_t S = Next++;
    if (Next > 7) Next = 0;
    // A start of 8 shows no new facing in its frame: the owner keeps the one it had, and the next
    // frame shows 1. A start of 6 gives 7, 0, 1.
    if (S <= 7) Shown = (S + 1) % 8;
    EXPECT_EQ(Facings[I], Shown) << "frame " << I + 1 << " from " << Start;
  }
  C.SetFrozen(true);  // a hold of its own besides the whirl
  Step(C, 87);
  EXPECT_TRUE(C.Frozen);
  ASSERT_EQ(C.Effects.size(), 1u);
  Step(C, 1);
  EXPECT_TRUE(C.Effects.empty()) << "animation + 90 frames";
  EXPECT_TRUE(C.Frozen) << "the hold keeps it";
  EXPECT_EQ(C.FreezeCount, 1);
}

TEST_F(VisualEffectTest, AWhirlReplacedBeforeItsFirstFrameReleasesNoFreeze) {
  TCharacter& C = Add();
  // The count stands at 1 through this hold. A whirl takes its own hold in its first frame, so an
  // unstarted one that released on removal would bring the count to 0 and free the character.
  C.SetFrozen(true);
  C.AddEffect(NewWhirlEffect(ReceiveLook(), &C));
  C.AddEffect(NewWhirlEffect(ReceiveLook(), &C));  // the same kind: the first goes unstarted
  EXPECT_EQ(C.FreezeCount, 1);
  C.Effects.clear();
  EXPECT_EQ(C.FreezeCount, 1);
  EXPECT_TRUE(C.Frozen);
}

}  // namespace
