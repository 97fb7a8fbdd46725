// What every power shares: switching on and off, the spell group, the hold, the standard drain
// with its period and charge, and the one-off cost against the spells' own rule.
#include <gtest/gtest.h>

#include "mapengine/characterart/CharacterResource.h"
#include "mapengine/EngineLists.h"
#include "powers/PowerClasses.h"
#include "tests/powers/PowersFixture.h"

namespace {

// The powers' map is only a registry: the copies that Multiply and Multiply II make are taken in
// there and freed with it, as the game frees the objects of a map that no view took.
class SharedPowerTest : public PowersTest {
 protected:
  // The registry is put in place before the powers are made, so a copy made by a power has
  // somewhere to be listed from the start.
  void SetUp() override {
    PowersTest::SetUp();
    FigureInstances = &Registry;
    Init();
    MakePlayer();
    PowerBar = &Bar;
  }
  // The list does not free what it holds, so the copies are deleted by hand and their entries
  // cleared before the base fixture goes down.
  void TearDown() override {
    for (int I = 0; I < Registry.Count(); ++I) delete Registry.Objects(I);
    Registry.Clear();
    FigureInstances = nullptr;
    PowersTest::TearDown();
  }
  TStringList Registry;
  // Frames of Power's drain step for User.
  static void Step(TPowers* Power, TCharacter& User, int Frames) {
    // The power is stepped directly instead of through the character's own frame, so nothing but
    // this power's step touches the drain.
    for (int I = 0; I < Frames; ++I) Power->DoFrame(&User);
  }
};

// Name and hold go in pairs: two uses give two entries and a count of 2, and each switch-off takes
// back one of both. The third switch-off finds no entry and must leave the count at 0, not -1.
TEST_F(SharedPowerTest, SwitchingOnAddsTheNameAndTheHoldAndOffTakesThemAway) {
  TCharacter& Hero = *Player;
  SuperSpeed->Activate(&Hero, true);  // no activation art here: no effect, no failure
  EXPECT_EQ(Hero.ActivePowers.IndexOf("superspeed"), 0);
  EXPECT_EQ(Hero.ContDrainCount, 1);
  SuperSpeed->Activate(&Hero, false);  // a second use is not refused
  EXPECT_EQ(Hero.ActivePowers.Count(), 2);
  EXPECT_EQ(Hero.ContDrainCount, 2);
  SuperSpeed->DeActivate(&Hero);
  EXPECT_EQ(Hero.ActivePowers.Count(), 1);
  EXPECT_EQ(Hero.ContDrainCount, 1);
  SuperSpeed->DeActivate(&Hero);
  SuperSpeed->DeActivate(&Hero);  // not on: nothing to undo
  EXPECT_EQ(Hero.ActivePowers.Count(), 0);
  EXPECT_EQ(Hero.ContDrainCount, 0);
  EXPECT_FALSE(SuperSpeed->Active) << "the callers set the flag";
  SuperTeleport->Activate(&Hero, false);
  EXPECT_EQ(Hero.ContDrainCount, 0) << "a jump costs per use and holds nothing";
  // A null user must be accepted by both calls; coming back from them is the whole check.
  SuperSpeed->Activate(nullptr, true);
  SuperSpeed->DeActivate(nullptr);
}

TEST_F(SharedPowerTest, TheSpellGroupIsSwitchedOffForThePlayerOnly) {
  TCharacter Other(0, 0, 0, 1, true);
  struct Case {
    TPowers* Power;
    TCharacter* User;
    int SpellsOff;
  };
  // SpellsOff is how often the bar was told to drop its spells. The last row repeats the first
  // power with another user, which shows that the user decides as well as the power.
  const Case Cases[] = {
      {SuperFireBall, Player, 1},   {SuperImmobilize, Player, 1}, {SuperWhirlWind, Player, 1},
      {SuperShapeShift1, Player, 1}, {SuperMultiply, Player, 0},  {SuperMultiply2, Player, 0},
      {SuperSpeed, Player, 0},      {SuperFireBall, &Other, 0},
  };
  for (const Case& C : Cases) {
    Bar.SpellsOff = 0;
    C.Power->Activate(C.User, true);
    EXPECT_EQ(Bar.SpellsOff, C.SpellsOff) << C.Power->GetName();
    // The rows are not switched off again, so the player's list grows and a name may stand at any
    // index; only -1 would mean it is absent.
    EXPECT_GE(C.User->ActivePowers.IndexOf(C.Power->GetName()), 0);
  }
}

TEST_F(SharedPowerTest, TheStandardDrainChargesTheDifficultyEvery257thFrame) {
  for (int32_t Level = 1; Level <= 3; ++Level) {
    // The counters belong to the power, not to the user, so without new powers level 2 would start
    // on the 771 frames run for level 1.
    ClearSupperPowers();
    Init();  // fresh counters
    Player->SetDifficultyLvl(Level);
    Player->PowerDrain = 0;
    SuperSpeed->Activate(Player, false);
    struct Mark {
      int Frames;
      int32_t Drain;
    };
    int Done = 0;
    for (const Mark& M : {Mark{256, 0}, Mark{257, Level}, Mark{513, Level}, Mark{514, 2 * Level}, Mark{771, 3 * Level}}) {
      // The marks are totals since switching on, so only the difference is stepped: 256, 1, 256, 1
      // and 257 frames. At level 3 the drain then reads 0, 3, 3, 6 and 9.
      Step(SuperSpeed, *Player, M.Frames - Done);
      Done = M.Frames;
      EXPECT_EQ(Player->PowerDrain, M.Drain) << "level " << Level << " after " << M.Frames << " frames";
    }
    SuperSpeed->DeActivate(Player);
  }
}

TEST_F(SharedPowerTest, EachPowerChargesOnItsOwnPeriodAndTheFastOnesEvery129thFrame) {
  Player->SetDifficultyLvl(2);
  Step(SuperSpeed, *Player, 100);
  EXPECT_EQ(Player->PowerDrain, 0);
  // Speed reaches 100 + 157 = 257 frames and charges 2, while the shield still lacks 100 of its
  // own, which the next step supplies.
  for (int I = 0; I < 157; ++I) {
    SuperSpeed->DoFrame(Player);
    SuperFireShield->DoFrame(Player);
  }
  EXPECT_EQ(Player->PowerDrain, 2) << "speed's 257th frame, the shield's 157th";
  Step(SuperFireShield, *Player, 100);
  EXPECT_EQ(Player->PowerDrain, 4);

  Player->PowerDrain = 0;
  Step(SuperShapeShift3, *Player, 128);
  EXPECT_EQ(Player->PowerDrain, 0);
  Step(SuperShapeShift3, *Player, 1);
  EXPECT_EQ(Player->PowerDrain, 2);
  Step(SuperShapeShift3, *Player, 129);
  EXPECT_EQ(Player->PowerDrain, 4);
  // 600 frames span two standard periods (514), so a drain on this power would have shown.
  Step(SuperFireBall, *Player, 600);
  EXPECT_EQ(Player->PowerDrain, 4) << "a spell power has no drain";
}

TEST_F(SharedPowerTest, OnlyThePlayerIsChargedAndOthersLeaveTheCountersAlone) {
  TCharacter Other(0, 0, 0, 1, true);
  Other.SetDifficultyLvl(3);
  SuperSpeed->Activate(&Other, false);
  Step(SuperSpeed, Other, 600);
  EXPECT_EQ(Other.PowerDrain, 0);
  // Frames of other users must not count here, or they would bring the player's next charge
  // forward.
  EXPECT_EQ(SuperSpeed->FrameCounter, 0);
  EXPECT_EQ(SuperSpeed->DrainDeadline, 0);
}

TEST_F(SharedPowerTest, SwitchingOffAndOnResumesTheRunningPeriod) {
  SuperSpeed->Activate(Player, false);
  Step(SuperSpeed, *Player, 100);
  SuperSpeed->DeActivate(Player);
  SuperSpeed->Activate(Player, false);
  EXPECT_EQ(SuperSpeed->FrameCounter, 100);
  // The deadline is still the one set when the period began at 0; a period begun anew at frame 100
  // would end later.
  EXPECT_EQ(SuperSpeed->DrainDeadline, 256);
  Step(SuperSpeed, *Player, 156);
  EXPECT_EQ(Player->PowerDrain, 0);
  Step(SuperSpeed, *Player, 1);
  EXPECT_EQ(Player->PowerDrain, 1) << "the 257th frame counted across the switch";
}

TEST_F(SharedPowerTest, UsingUpThePowerPointsSwitchesTheBarOffInThatFrame) {
  CharacterWorld = nullptr;
  // Only the lookup by name and the switching off of all powers are passed on to the real powers
  // layer; the other calls do nothing.
  struct TWorld : ICharacterWorld {
    TPowers* FindPower(const std::string& Name) override { return PowersLayer->FindPower(Name); }
    void DeActivateAllPowers() override { PowersLayer->DeActivateAllPowers(); }
    void AddPopOffList(const std::string&) override {}
    void AddPopOnList(const std::string&) override {}
    bool PopListsChanged() override { return false; }
    void RefreshMap() override {}
    TAI* AssignHumanoidAI(const std::string&, TCharacter*) override { return nullptr; }
  } World;
  CharacterWorld = &World;
  Player->SetDifficultyLvl(3);
  SuperSpeed->Activate(Player, false);
  SuperSpeed->FrameCounter = 256;
  SuperSpeed->DrainDeadline = 256;  // the next step charges
  // With 2 points left, a charge of 3 would overshoot by one, which makes the cut visible.
  Player->PowerDrain = Player->PowerPoints - 2;
  Player->DoFrame();
  EXPECT_EQ(Bar.AllOff, 1);
  EXPECT_EQ(Player->PowerDrain, Player->PowerPoints) << "a drain past the points is cut back to them";
  // World lives on this test's stack, so the global must let go of it before the test returns.
  CharacterWorld = nullptr;
}

// The one-off cost needs strictly less than the points left; a spell's cast may use them all.
TEST_F(SharedPowerTest, TheOneOffCostNeedsPointsToSpareWhereASpellMayUseThemAll) {
  struct TCostSpell : TSpell {
    int32_t Price = 0;
    int Casts = 0;
    std::string SpellName() const override { return "priced"; }
    int32_t Cost(TCharacter*) override { return Price; }
    // Counts the call and reports success, so Casts tells whether the cast frame let the spell
    // through.
    bool Cast(TCharacter*, TSpriteObject*) override { return ++Casts > 0; }
  } Spell;
  auto Look = std::make_unique<TCharacterResource>();
  for (const char* Name : {"Cast", "Stand"}) {
    auto* Script = new TScript;
    for (uint16_t F : {1, 2, 3}) Script->AddFrame(F);
    Look->AddScript(Name, Script);
  }
  TCharacter Target(150, 100, 0, 1, true);
  Player->SetResource(Look.get());
  Player->SetPowerPointRecovery(1);
  struct Case {
    int32_t Drain, Cost;
    bool OneOff, Spell;
  };
  // The player has 100 points. 89 + 10 = 99 passes both rules, 90 + 10 = 100 only the spell's, and
  // 91 + 10 = 101 neither.
  const Case Cases[] = {{89, 10, true, true}, {90, 10, false, true}, {91, 10, false, false}, {0, 100, false, true}, {0, 0, true, true}};
  for (const Case& C : Cases) {
    Player->PowerDrain = C.Drain;
    EXPECT_EQ(TPowers::PayOneOffCost(Player, C.Cost), C.OneOff) << C.Drain << "+" << C.Cost;
    EXPECT_EQ(Player->PowerDrain, C.OneOff ? C.Drain + C.Cost : C.Drain);

    // The one-off cost may just have been paid, so the drain is set back to give the spell the
    // same start.
    Player->PowerDrain = C.Drain;
    Spell.Price = C.Cost;
    Spell.Casts = 0;
    Player->CurrentSpell = &Spell;
    Player->State = TCharacterState::Ready;
    Player->Cast(&Target);
    // The cast ends by leaving the Casting state; the limit of 30 keeps a stuck animation from
    // hanging the test.
    for (int I = 0; I < 30 && Player->State == TCharacterState::Casting; ++I) {
      Player->UpDateScript();
      Player->DoFrame();
    }
    EXPECT_EQ(Spell.Casts, C.Spell ? 1 : 0) << C.Drain << "+" << C.Cost;
  }
  TCharacter Other(0, 0, 0, 1, true);
  Other.PowerDrain = 100;
  EXPECT_TRUE(TPowers::PayOneOffCost(&Other, 50)) << "others use powers for nothing";
  EXPECT_EQ(Other.PowerDrain, 100);
  // Spell and Look are locals, so the player drops both pointers before they are destroyed.
  Player->CurrentSpell = nullptr;
  Player->SetResource(nullptr);
}

}  // namespace
