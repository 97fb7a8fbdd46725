// The hold and the shield: what a hold does to its character frame by frame and how holds nest;
// when a shield absorbs a hit, its flash, and its end with its power.
#include "powers/effects/HoldEffects.h"
#include "tests/powers/EffectFixtures.h"

namespace {

using effectfixtures::EffectTest;

class HoldEffectTest : public EffectTest {
 protected:
  void Step(TCharacter& C, int Frames) {
    for (int I = 0; I < Frames; ++I) C.DoFrame();
  }
  // A look of Frames frames a facing at one frame each, with a script of its own towards the east.
  TResource* Look(int32_t Frames) {
    std::vector<uint16_t> All;
    for (uint16_t F = 1; F <= Frames; ++F) All.push_back(F);
    Resources.push_back(MakeResource({{"Default", All}, {"DefaultEE", All}}));
    Resources.back()->FramesPerFacing = Frames;
    Resources.back()->FrameMultiplier = 1;
    return Resources.back().get();
  }
  TFrozenEffect* Hold(int32_t Secondary, int32_t Duration, int32_t Kind = 0) {
    auto* Hold = new TFrozenEffect;
    Hold->ExtraDuration = Secondary;
    Hold->Duration = Duration;
    Hold->Kind = Kind;
    return Hold;
  }
  TShieldEffect* Shield(int32_t Strength, int32_t FlashFrames, const std::string& Power) {
    auto* Shield = new TShieldEffect;
    Shield->Strength = Strength;
    Shield->SetResource(Look(FlashFrames));
    Shield->FlashResource = Look(4);
    Shield->PowerName = Power;
    Shield->Kind = 902;
    return Shield;
  }
  std::vector<std::unique_ptr<TResource>> Resources;
};

TEST_F(HoldEffectTest, AHeldCharacterKeepsItsFrameUntilBothDurationsHaveRunOut) {
  TCharacter& C = Add();
  C.SetFrame(3);
  C.AddEffect(Hold(300, 8));
  EXPECT_FALSE(C.Frozen) << "the hold begins at its first frame";
  Step(C, 1);
  EXPECT_TRUE(C.Frozen);
  EXPECT_EQ(C.State, TCharacterState::Frozen);
  EXPECT_EQ(First<TFrozenEffect>(C)->HeldFrame, 3);
  C.Frame = 1;  // anything that moves the animation on
  Step(C, 298);
  EXPECT_EQ(C.Frame, 3) << "held on its frame";
  EXPECT_TRUE(C.Frozen);
  Step(C, 1);
  EXPECT_EQ(Count<TFrozenEffect>(C), 0) << "300 frames";
  EXPECT_FALSE(C.Frozen);
  EXPECT_EQ(C.State, TCharacterState::Ready);
  EXPECT_EQ(C.FreezeCount, 0);
}

TEST_F(HoldEffectTest, AHoldEndsAtOnceWhenItsCharacterDiesOrIsReleased) {
  TCharacter& Dying = Add();
  Dying.AddEffect(Hold(300, 300));
  Step(Dying, 5);
  Dying.Dead = true;
  Step(Dying, 1);
  EXPECT_EQ(Count<TFrozenEffect>(Dying), 0);
  EXPECT_EQ(Dying.FreezeCount, 0);

  TCharacter& Released = Add(500, 400);
  Released.AddEffect(Hold(300, 300));
  Step(Released, 5);
  First<TFrozenEffect>(Released)->Release = true;
  Step(Released, 1);
  EXPECT_EQ(Count<TFrozenEffect>(Released), 0);
  EXPECT_FALSE(Released.Frozen);
  EXPECT_EQ(Released.State, TCharacterState::Ready);
}

TEST_F(HoldEffectTest, HoldsNestAndEachGivesBackOnlyTheFreezeItTook) {
  TCharacter& C = Add();
  C.AddEffect(Hold(100, 0, 660));
  C.AddEffect(Hold(300, 0, 662));
  Step(C, 1);
  EXPECT_EQ(C.FreezeCount, 2);
  Step(C, 100);
  EXPECT_EQ(Count<TFrozenEffect>(C), 1) << "the shorter hold has ended";
  EXPECT_TRUE(C.Frozen) << "the other still holds";
  Step(C, 200);
  EXPECT_FALSE(C.Frozen);

  // A hold replaced by one of its kind before its first frame took no freeze and gives none back:
  // another holder's freeze stays.
  TCharacter& Other = Add(500, 400);
  Other.SetFrozen(true);
  Other.AddEffect(Hold(300, 0, 660));
  Other.AddEffect(Hold(300, 0, 660));
  EXPECT_EQ(Count<TFrozenEffect>(Other), 1);
  EXPECT_EQ(Other.FreezeCount, 1);
  Step(Other, 1);
  EXPECT_EQ(Other.FreezeCount, 2);
  Other.AddEffect(Hold(300, 0, 660));  // a new hold of the kind restarts: one level given back
  EXPECT_EQ(Other.FreezeCount, 1);
  Characters.clear();  // freed with their holds: nothing is given back twice
}

TEST_F(HoldEffectTest, AShieldAbsorbsOneHitAFlashPeriodAndFlashesTowardsTheAttacker) {
  TCharacter& C = Add(400, 400);
  TCharacter& East = Add(500, 400);
  C.ActivePowers.Add("superforcefield");
  C.AddEffect(Shield(50, 16, "superForceField"));
  Step(C, 10);
  EXPECT_EQ(C.AffectDamage(&East, 30), 30) << "still coming up";
  Step(C, 10);
  EXPECT_EQ(C.AffectDamage(&East, 30), 0) << "strength 50 absorbs the whole hit";
  ASSERT_EQ(C.Effects.size(), 2u) << "and a flash";
  const TEffect& Flash = *C.Effects.back();
  EXPECT_EQ(Flash.Kind, 0);
  EXPECT_EQ(Flash.Duration, 16);
  EXPECT_EQ(Flash.Script, Flash.Resource->GetScript("DefaultEE")) << "on the attacker's side";
  Step(C, 5);
  EXPECT_EQ(C.AffectDamage(&East, 30), 30) << "within a period of the last absorbed hit";

  TCharacter& Bullet = Add(600, 600);
  Bullet.ActivePowers.Add("superbulletshield");
  auto* Full = Shield(100, 16, "superbulletshield");
  Full->Kind = 0;  // asked like any other effect here, to show the strength rule
  Bullet.AddEffect(Full);
  Step(Bullet, 16);
  EXPECT_EQ(Bullet.AffectDamage(&East, 30), 30) << "strength 100 lets the hit through";
  EXPECT_EQ(Full->FlashCount, 0) << "but it counts as the shield's hit";
}

TEST_F(HoldEffectTest, AShieldEndsTheFrameAfterItsPowerIsSwitchedOff) {
  TCharacter& C = Add();
  C.ActivePowers.Add("superfireshield");
  C.AddEffect(Shield(50, 16, "superfireshield"));
  Step(C, 500);
  EXPECT_EQ(Count<TShieldEffect>(C), 1) << "no time limit of its own";
  C.ActivePowers.Delete(0);
  Step(C, 1);
  EXPECT_EQ(Count<TShieldEffect>(C), 0);
}

}  // namespace
