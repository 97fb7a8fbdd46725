// The spell powers: each makes its spell the user's current spell; the player's bar keeps at most
// one of them on; switching off clears the spell only while the power is on.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "objects/projectiles/Projectile.h"
#include "powers/PowerSeams.h"
#include "powers/ai/BasicHumanoidAI.h"
#include "powers/spells/SpellPowers.h"
#include "tests/powers/SpellFixtures.h"

namespace {

// The bar's part: DeActivateSpells switches off the powers on it that are on and of the spell group.
class TSpellBar : public IPowerBar {
 public:
  std::vector<TPowers*> Powers;
  TCharacter* User = nullptr;
  int SpellsOff = 0;
  void DeActivateSpells() override {
    ++SpellsOff;
    for (TPowers* P : Powers)
      if (P->Active && P->IsSpell) {
        P->DeActivate(User);
        P->Active = false;
      }
  }
  void DeActivateAllPowers() override {}
  void Clear() override {}
  void AddPower(TPowers*) override {}
  void UpdatePowers() override {}
  std::vector<TPowers*> BarPowers() const override { return Powers; }
  // The bar's toggle: Activate, then Active.
  void SwitchOn(TPowers* P) {
    P->Activate(User, true);
    P->Active = true;
  }
};

class SpellPowerTest : public spellfixtures::SpellTest {
 protected:
  void SetUp() override {
    SpellTest::SetUp();
    LoadSpells();
    Bar.Powers = {&FireBall, &Freeze, &Flames, &Stun, &Bolt};
    PowerBar = &Bar;
  }
  void TearDown() override {
    PowerBar = nullptr;
    SpellTest::TearDown();
  }
  TSpellBar Bar;
  TSuperFireBall FireBall;
  TSuperFreezeRay Freeze;
  TSuperFlameThrower Flames;
  TSuperSonicStun Stun;
  TSuperElectricBolt Bolt;
};

TEST_F(SpellPowerTest, EachPowerMakesItsSpellCurrentAndTheBarKeepsOneOn) {
  TCharacter* Hero = Place(600, 1200, "player");
  Player = Hero;
  Bar.User = Hero;
  const std::vector<std::pair<TPowers*, TSpell*>> Table = {{&FireBall, FireballSpell},  {&Freeze, FrostBallSpell},
                                                           {&Flames, FlameThrowerSpell}, {&Stun, SonicStunSpell},
                                                           {&Bolt, LightningSpell}};
  for (const auto& [Power, Spell] : Table) {
    SCOPED_TRACE(Power->GetName());
    EXPECT_TRUE(Power->IsSpell);
    Bar.SwitchOn(Power);
    EXPECT_EQ(Hero->CurrentSpell, Spell);
    EXPECT_EQ(Hero->ActivePowers.Count(), 1);  // the one switched on before it went off first
    EXPECT_EQ(Hero->ActivePowers[0], Power->GetName());
  }
  EXPECT_EQ(Bar.SpellsOff, 5);
  // Fireball while Freeze is on: Freeze's entry and spell go, then Fireball's come.
  Bar.SwitchOn(&Freeze);
  Bar.SwitchOn(&FireBall);
  EXPECT_FALSE(Freeze.Active);
  EXPECT_EQ(Hero->ActivePowers.IndexOf("superfreezeray"), -1);
  EXPECT_EQ(Hero->CurrentSpell, FireballSpell);
  // Switching off a power that is not on changes nothing; switching off the one on clears the spell.
  Stun.DeActivate(Hero);
  EXPECT_EQ(Hero->CurrentSpell, FireballSpell);
  FireBall.DeActivate(Hero);
  EXPECT_EQ(Hero->CurrentSpell, nullptr);
  EXPECT_EQ(Hero->ActivePowers.Count(), 0);
  FireBall.Activate(nullptr, true);  // no user: nothing
}

TEST_F(SpellPowerTest, OthersMayHoldSeveralAndDoNotTouchTheBar) {
  TCharacter* Mage = Place(600, 1200, "mages");
  FireBall.Activate(Mage, false);  // as a script or the AI switches it on: no look
  Bolt.Activate(Mage, false);
  EXPECT_EQ(Bar.SpellsOff, 0);
  EXPECT_TRUE(Mage->Effects.empty());
  EXPECT_EQ(Mage->CurrentSpell, LightningSpell);  // the last one switched on
  EXPECT_EQ(Mage->ActivePowers.Count(), 2);
  FireBall.DeActivate(Mage);  // any of them off: no spell at all
  EXPECT_EQ(Mage->CurrentSpell, nullptr);
  EXPECT_EQ(Mage->ActivePowers.Count(), 1);
  FireBall.Activate(Mage, false);
  FireBall.Activate(Mage, false);  // appended twice
  EXPECT_EQ(Mage->ActivePowers.Count(), 3);
}

// A spell that failed to load is still chosen by its power, and still casts.
TEST_F(SpellPowerTest, AnUnloadedSpellIsStillChosenAndCast) {
  FreeSpells();
  Hide("engine/projectiles/FrostBall.pox");
  LoadSpells();
  TCharacter* Mage = Place(600, 1200, "mages");
  Freeze.Activate(Mage, false);
  ASSERT_EQ(Mage->CurrentSpell, FrostBallSpell);
  EXPECT_FALSE(FrostBallSpell->GetLoaded());
  EXPECT_TRUE(CastAt(Mage->CurrentSpell, Mage, nullptr, 900, 1200));
}

// A computer character fighting by the combo duties casts the spell its power made current at a
// track in the middle band (200 to 360 away), paying the spell's cost as every caster does, and
// waits before the next; closer in it fights hand to hand.
TEST_F(SpellPowerTest, AComboFighterCastsItsSpellAtATrackInTheMiddleBand) {
  struct TCase {
    const char* Duty;
    TPowers* Power;
    TSpell* Spell;
  } Cases[] = {{"combo", &FireBall, FireballSpell}, {"combo2", &Freeze, FrostBallSpell}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Duty);
    TCharacter* Troll = Place(880, 1200, "trolls");
    TCharacter* Mage = Place(600, 1200, "mages", "trolls");
    TStringList Props;
    Props.Add(std::string("idlescript=setcombatduty(") + C.Duty + ");attackcharacter(" + Troll->GUID + ")");
    Mage->LoadProperties(Props);
    Mage->SetAI(AssignHumanoidAI("ScriptAI"));
    C.Power->Activate(Mage, false);
    ASSERT_EQ(Mage->CurrentSpell, C.Spell);
    int Frame = 0;
    while (Frame < 200 && Mage->PowerDrain == 0) {
      Frames(1);
      ++Frame;
    }
    EXPECT_EQ(Mage->PowerDrain, C.Spell->Cost(Mage)) << "one cast, paid at its cast frame";
    EXPECT_EQ(Live<TProjectile>().size() > 0, true) << "the spell flies";
    Frames(40);
    EXPECT_LE(Mage->PowerDrain, C.Spell->Cost(Mage)) << "the duty waits before it casts again (the points heal)";
    EXPECT_EQ(Mage->X, 600) << "it stood to cast";
    for (TSpriteObject* Spr : Live()) Spr->SetEnabled(false);
    Mage->SetAI(nullptr);
    Mage->SetEnabled(false);
    Troll->SetEnabled(false);
  }
}

}  // namespace
