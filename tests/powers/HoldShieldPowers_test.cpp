// The hold and shield powers on the view's plain map with the registry made afresh: what a hold
// refuses, what it costs, the hold each power leaves; a shield's guards, its switching, what it
// absorbs and the damage rules its names take part in.
#include "objects/machinery/Machinery.h"
#include "powers/HoldPowers.h"
#include "powers/PowerSeams.h"
#include "powers/PowersLayer.h"
#include "powers/ShieldPowers.h"
#include "powers/SuperPowers.h"
#include "powers/effects/HoldEffects.h"
#include "tests/powers/AIFixture.h"
#include "tests/powers/PowersFixture.h"

namespace {

// Casts the hold and shield powers on fixture characters and reads the outcome off the characters:
// their effects, points spent, freeze and drain counts, active names and attack power. A right
// click puts a hold on its target at once, but the freeze is taken only when a frame runs, so
// tests of the freeze step a frame first. Shields go on and off with their user's active name. The
// powers are built for each test, and the look lent to them must be taken back before they are
// cleared.
class HoldShieldTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    GamePath = ArtPath = Folder.Path + "/";
    InstallPowersLayer();
    InitSuperPowers();
    PowerBar = &Bar;
    Hero = Person("hero", 600, 480, {"alliance=player", "myenemies=thugs", "powerpoints=100"});
    Player = Current = Hero;
    // The looks the powers would read from the art folder.
    HoldLook = MakeResource({{"Default", {1, 2, 3, 4}}, {"Cast", {1, 2}}});
    // Four frames at a multiplier of 3 make one round of the look 12 frames, as the entanglement
    // cases expect; eight steps at that multiplier give Immobilize 24.
    HoldLook->FramesPerFacing = 4;
    HoldLook->FrameMultiplier = 3;
    // Drops the looks the powers hold, so a test has a hold look only if it lends one. The comma
    // keeps both resets in the loop body.
    for (THoldPower* P : Holds()) P->HoldEffect.reset(), P->CastEffect.reset();
  }
  void TearDown() override {
    // HoldLook belongs to the fixture. A failed ASSERT can leave a test before it takes the look
    // back, and without this release two owners would free it.
    for (THoldPower* P : Holds()) P->HoldEffect.release();
    ClearSupperPowers();
    RemovePowersLayer();
    PowerBar = nullptr;
    GamePath.clear();
    ArtPath.clear();
    AITest::TearDown();
  }
  static std::vector<THoldPower*> Holds() {
    return {SuperImmobilize, SuperEntanglement, SuperEntanglement2, SuperPhychicHold, SuperStasisField};
  }
  // The counter gives each thug of a test its own name, and the default alliance is the one Hero
  // lists as an enemy.
  TCharacter* Thug(int32_t X = 700, int32_t Y = 480, const std::string& Alliance = "thugs") {
    return Person("thug" + std::to_string(++Made), X, Y, {"alliance=" + Alliance});
  }
  // Finds holds by class, whatever their kind. The pointers are borrowed from the character and go
  // stale when a hold ends or is replaced, so ask again after a new cast.
  static std::vector<TFrozenEffect*> HoldsOn(const TCharacter& C) {
    std::vector<TFrozenEffect*> Found;
    for (const auto& E : C.Effects)
      if (auto* F = dynamic_cast<TFrozenEffect*>(E.get())) Found.push_back(F);
    return Found;
  }

  TRecordingBar Bar;
  TCharacter* Hero = nullptr;
  std::unique_ptr<TResource> HoldLook;
  int Made = 0;
};

TEST_F(HoldShieldTest, EachHoldPowerLeavesAHoldOfItsKindLengthAndTint) {
  struct Case {
    THoldPower* Power;
    // Held is the expected ExtraDuration, Duration the effect's own. A hold lasts until both have
    // run out, so Immobilize with 300 and 24 holds for 300 frames.
    int32_t Kind, Held, Duration;
    bool Tinted, Keep;
  } Cases[] = {
      {SuperImmobilize, 660, 300, 8 * 3, true, true},   // 8 steps of the look's multiplier
      {SuperEntanglement, 661, 300, 4 * 3, false, true},  // once round the look
      {SuperEntanglement2, 1064, 200, 4 * 3, false, true},
      {SuperPhychicHold, 662, 300, 300, false, true},
      {SuperStasisField, 663, 300, 300, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Power->GetName());
    C.Power->HoldEffect.reset(HoldLook.get());
    TCharacter* Target = Thug();
    // Spending adds up, so without this the second pass would read 20 instead of 10.
    Hero->PowerDrain = 0;
    C.Power->RightClick(Hero, Target, 0, 0);
    const std::vector<TFrozenEffect*> Found = HoldsOn(*Target);
    ASSERT_EQ(Found.size(), 1u);
    EXPECT_EQ(Found[0]->Kind, C.Kind);
    EXPECT_EQ(Found[0]->ExtraDuration, C.Held);
    EXPECT_EQ(Found[0]->Duration, C.Duration);
    EXPECT_EQ(Found[0]->TintOn, C.Tinted);
    if (C.Tinted) {
      EXPECT_EQ((std::vector<int32_t>{Found[0]->TintR, Found[0]->TintG, Found[0]->TintB}),
                (std::vector<int32_t>{-100, -100, 250}));
    }
    EXPECT_EQ(Found[0]->KeepDrawing, C.Keep);
    EXPECT_EQ(Found[0]->Resource, HoldLook.get());
    EXPECT_EQ(Hero->PowerDrain, 10) << "the player pays 10";
    Frames(1);
    EXPECT_TRUE(Target->Frozen);
    C.Power->HoldEffect.release();
  }
}

TEST_F(HoldShieldTest, AHoldRefusesWhatIsNoEnemyInSightAndCostsNothingThen) {
  TCharacter* Friend = Thug(700, 480, "player");
  TCharacter* Bystander = Thug(700, 500, "townsfolk");
  TCharacter* Dead = Thug(720, 480);
  Dead->Dead = true;
  TCharacter* Down = Thug(740, 480);
  Down->State = TCharacterState::Down;
  TCharacter* Falling = Thug(760, 480);
  Falling->State = TCharacterState::Falling;
  TAniFigure Thing(700, 520, 0, 1, true);
  for (TAniFigure* Target : std::vector<TAniFigure*>{Friend, Bystander, Dead, Down, &Thing, nullptr}) {
    SuperImmobilize->RightClick(Hero, Target, 0, 0);
    if (auto* C = dynamic_cast<TCharacter*>(Target)) {
      EXPECT_TRUE(HoldsOn(*C).empty()) << C->GUID;
    }
  }
  // One check covers all six clicks, since a charge for one of them would still stand here.
  EXPECT_EQ(Hero->PowerDrain, 0);
  SuperEntanglement->RightClick(Hero, Falling, 0, 0);
  EXPECT_TRUE(HoldsOn(*Falling).empty()) << "Entanglement refuses a falling target";
  SuperImmobilize->RightClick(Hero, Falling, 0, 0);
  EXPECT_EQ(HoldsOn(*Falling).size(), 1u) << "Immobilize does not";

  // A frozen user cannot hold.
  TCharacter* Target = Thug(640, 520);
  // The target is an ordinary enemy, so the refusal can only come from the user's own freeze.
  Hero->SetFrozen(true);
  SuperImmobilize->RightClick(Hero, Target, 0, 0);
  EXPECT_TRUE(HoldsOn(*Target).empty());
  Hero->SetFrozen(false);
}

TEST_F(HoldShieldTest, TheCostIsRefusedAtTheLimitAndOnlyThePlayerPays) {
  TCharacter* Target = Thug();
  Hero->SetPowerPoints(100);
  Hero->PowerDrain = 91;
  SuperImmobilize->RightClick(Hero, Target, 0, 0);
  EXPECT_TRUE(HoldsOn(*Target).empty()) << "91 + 10 is not below 100";
  EXPECT_EQ(Hero->PowerDrain, 91);
  Hero->PowerDrain = 89;
  SuperImmobilize->RightClick(Hero, Target, 0, 0);
  EXPECT_EQ(HoldsOn(*Target).size(), 1u);
  EXPECT_EQ(Hero->PowerDrain, 99);

  // Five points would not cover a price of 10, so a hold that succeeds shows that the limit is not
  // applied to a computer character either.
  TCharacter* Caster = Person("caster", 800, 480, {"alliance=thugs", "myenemies=player", "powerpoints=5"});
  SuperPhychicHold->RightClick(Caster, Hero, 0, 0);
  EXPECT_EQ(HoldsOn(*Hero).size(), 1u);
  EXPECT_EQ(Caster->PowerDrain, 0) << "a computer character pays nothing";
}

TEST_F(HoldShieldTest, AHoldOfTheSameKindRestartsAndAnotherKindNests) {
  TCharacter* Target = Thug();
  SuperImmobilize->RightClick(Hero, Target, 0, 0);
  Frames(50);
  EXPECT_EQ(HoldsOn(*Target)[0]->ExtraDuration, 250);
  SuperImmobilize->RightClick(Hero, Target, 0, 0);
  ASSERT_EQ(HoldsOn(*Target).size(), 1u);
  EXPECT_EQ(HoldsOn(*Target)[0]->ExtraDuration, 300) << "restarted";
  SuperPhychicHold->RightClick(Hero, Target, 0, 0);
  EXPECT_EQ(HoldsOn(*Target).size(), 2u);
  // The restarted hold and the new one both take their freeze in this frame, one level each.
  Frames(1);
  EXPECT_EQ(Target->FreezeCount, 2);
}

TEST_F(HoldShieldTest, ArmingSetsTheAttackPowerWhichOutlastsTheSwitchingOff) {
  struct Case {
    THoldPower* Power;
    bool SetsAttack, ClearsSpell;
  } Cases[] = {
      {SuperImmobilize, true, false}, {SuperEntanglement, true, true}, {SuperEntanglement2, true, true},
      {SuperPhychicHold, false, false}, {SuperStasisField, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Power->GetName());
    // The attack power outlasts switching off, so the previous pass's value must go, or the
    // Phychic Hold case, which sets none, would find it.
    Hero->AttackPower = nullptr;
    auto* Spell = reinterpret_cast<TSpell*>(&Bar);  // any mark: it is only compared
    Hero->CurrentSpell = Spell;
    const int Off = Bar.SpellsOff;
    C.Power->Activate(Hero, false);
    EXPECT_EQ(Bar.SpellsOff, Off + 1) << "the bar's spells go off for the player";
    EXPECT_TRUE(Hero->HasActivePower(C.Power->GetName()));
    EXPECT_EQ(Hero->AttackPower, C.SetsAttack ? C.Power : nullptr);
    EXPECT_EQ(Hero->CurrentSpell, C.ClearsSpell ? nullptr : Spell);
    C.Power->DeActivate(Hero);
    EXPECT_FALSE(Hero->HasActivePower(C.Power->GetName()));
    EXPECT_EQ(Hero->AttackPower, C.SetsAttack ? C.Power : nullptr) << "kept";
    Hero->CurrentSpell = nullptr;
  }
}

TEST_F(HoldShieldTest, AShieldGoesOnByItsGuardAndComesOffWithItsName) {
  struct Case {
    TShieldPower* Power;
    int32_t Kind, Strength;
    bool OnDown, OnFrozen;
  } Cases[] = {
      {SuperFireShield, 901, 50, false, true},   {SuperIceShield, 903, 50, false, false},
      {SuperForceField, 902, 50, false, false},  {SuperShockField, 904, 50, false, false},
      {SuperBulletShield, 905, 100, true, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Power->GetName());
    TCharacter* Down = Thug(700, 480);
    Down->State = TCharacterState::Down;
    C.Power->Activate(Down, false);
    EXPECT_EQ(Down->HasActivePower(C.Power->GetName()), C.OnDown);
    TCharacter* Held = Thug(700, 520);
    Held->SetFrozen(true);
    C.Power->Activate(Held, false);
    EXPECT_EQ(Held->HasActivePower(C.Power->GetName()), C.OnFrozen);

    TCharacter* User = Thug(700, 560);
    C.Power->Activate(User, false);
    ASSERT_EQ(User->Effects.size(), 1u);
    auto* Shield = dynamic_cast<TShieldEffect*>(User->Effects[0].get());
    ASSERT_NE(Shield, nullptr);
    EXPECT_EQ(Shield->Kind, C.Kind);
    EXPECT_EQ(Shield->Strength, C.Strength);
    EXPECT_EQ(Shield->PowerName, C.Power->GetName());
    EXPECT_EQ(Shield->Duration, 0) << "no activation shown";
    EXPECT_EQ(User->ContDrainCount, 1);
    C.Power->Activate(User, false);  // a second time: the effect replaced, name and hold twice
    EXPECT_EQ(User->Effects.size(), 1u);
    EXPECT_EQ(User->ContDrainCount, 2);
    C.Power->DeActivate(User);
    // One of two equal names was removed. The shield still finds the other when it looks, so these
    // frames must not end it.
    Frames(2);
    EXPECT_EQ(User->Effects.size(), 1u) << "one name is left";
    C.Power->DeActivate(User);
    EXPECT_EQ(User->ContDrainCount, 0);
    Frames(2);
    EXPECT_TRUE(User->Effects.empty()) << "ends the frame after its name went";
  }
}

TEST_F(HoldShieldTest, AShieldAddsItsNameAndTakesItsHoldInItsOwnOrder) {
  // The hold stops a moving user; whether the name is already listed then shows the order.
  struct Case {
    TShieldPower* Power;
    bool NameFirst;
  } Cases[] = {
      {SuperFireShield, true},   {SuperIceShield, false},   {SuperForceField, false},
      {SuperShockField, true},   {SuperBulletShield, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Power->GetName());
    TCharacter* User = Thug(700, 560);
    int Stops = 0;
    bool NameListed = false;
    // Runs inside Activate at the moment the hold is taken, so it sees the list halfway through: a
    // shield that adds its name first already shows it here.
    User->OnStop = [&](TAniFigure*) {
      ++Stops;
      NameListed = User->HasActivePower(C.Power->GetName());
    };
    User->Moving = true;
    C.Power->Activate(User, false);
    // Without a stop, NameListed would keep its initial false and the cases that take the hold
    // first would pass unproved.
    ASSERT_EQ(Stops, 1) << "the hold stops the user";
    EXPECT_EQ(NameListed, C.NameFirst);
    EXPECT_TRUE(User->HasActivePower(C.Power->GetName()));
    C.Power->DeActivate(User);
  }
}

TEST_F(HoldShieldTest, AShieldTakesOneHitAFlashPeriodWhileItsPowerIsOn) {
  auto Look = MakeResource({{"Default", {1, 2, 3, 4}}});
  Look->FramesPerFacing = 4;
  Look->FrameMultiplier = 4;  // a flash period of 16 frames
  // The test's look is local while the power lives on, so the power's own look is kept here and
  // put back at the end.
  TResource* Own = SuperForceField->ActivationEffect;
  SuperForceField->ActivationEffect = Look.get();
  TCharacter* Attacker = Thug(700, 480);
  SuperForceField->Activate(Hero, true);
  for (int F = 0; F < 10; ++F) Hero->DoFrame();
  // AffectDamage returns what is left of the hit. Ten frames are fewer than the 16 of a flash
  // period, so all 40 get through.
  EXPECT_EQ(Hero->AffectDamage(Attacker, 40), 40) << "10 frames after it came up";
  for (int F = 0; F < 10; ++F) Hero->DoFrame();
  // Twenty frames are past the 16, so the hit is swallowed and a new period starts; the next hit,
  // 5 frames on, falls within it.
  EXPECT_EQ(Hero->AffectDamage(Attacker, 40), 0) << "absorbed at frame 20";
  for (int F = 0; F < 5; ++F) Hero->DoFrame();
  EXPECT_EQ(Hero->AffectDamage(Attacker, 40), 40) << "5 frames later";
  SuperForceField->DeActivate(Hero);
  SuperForceField->ActivationEffect = Own;
}

}  // namespace
