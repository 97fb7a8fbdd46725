// The multiply powers: the cost and the refusal while copies live, the copies' places, hit points,
// names and party, the dismissal of the whole party walked while it changes, and the hostile
// copies that share one name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/ObjectSeams.h"
#include "platform/SysUtils.h"
#include "tests/powers/PowerPlayFixture.h"

namespace {

using powerplay::PowerPlayTest;

// Records who ran which script; a fade-away may take another member out of the party first.
class TRecordingRunner : public IScriptRunner {
 public:
  std::vector<std::pair<TGameObject*, std::string>> Runs;
  TCharacter* Leaves = nullptr;  // leaves the party when the first fade-away runs
  void RunScript(TGameObject* Sender, const std::string& Script) override {
    Runs.push_back({Sender, Script});
    if (Leaves && PartyList) PartyList->Remove(Leaves);
    Leaves = nullptr;
  }
};

class MultiplyPowerTest : public PowerPlayTest {
 protected:
  void SetUp() override {
    PowerPlayTest::SetUp();
    PartyList = &Party;
    Party.Add(Hero);
    ScriptRunner = &Runner;
    Hero->CharacterName = "Zarn";
    Hero->FrameCounter = 77;
  }
  void TearDown() override {
    ScriptRunner = nullptr;
    PartyList = nullptr;
    PowerPlayTest::TearDown();
  }
  // The registered characters under Guid.
  std::vector<TCharacter*> Registered(const std::string& Guid) {
    std::vector<TCharacter*> Found;
    for (int I = 0; I < Registry.Count(); ++I)
      if (SameText(Registry[I], Guid)) Found.push_back(static_cast<TCharacter*>(Registry.Objects(I)));
    return Found;
  }
  TList Party;
  TRecordingRunner Runner;
};

TEST_F(MultiplyPowerTest, ThePlayerPaysTwentyForThreeCompanionCopies) {
  PlayerSpent(81);
  SuperMultiply->Activate(Hero, true);
  EXPECT_EQ(Party.Count(), 1) << "81 + 20 is not below 100";
  EXPECT_EQ(Hero->PowerDrain, 81);
  PlayerSpent(79);
  SuperMultiply->Activate(Hero, true);
  EXPECT_EQ(Hero->PowerDrain, 99);
  EXPECT_EQ(Hero->ContDrainCount, 1);
  ASSERT_EQ(Party.Count(), 4);
  const struct {
    int32_t DX, DY;
  } Places[] = {{0, 50}, {50, 0}, {-50, 0}};
  for (int N = 0; N < 3; ++N) {
    SCOPED_TRACE(N);
    auto* Copy = static_cast<TCharacter*>(Party[N + 1]);
    EXPECT_EQ(Registered("PMI77" + IntToStr(N)), std::vector<TCharacter*>{Copy});
    EXPECT_EQ(Copy->X, HeroX + Places[N].DX);
    EXPECT_EQ(Copy->Y, HeroY + Places[N].DY);
    EXPECT_EQ(Copy->HitPoints, Hero->HitPoints / 3);
    EXPECT_EQ(Copy->CharacterName, IntToStr(N + 1) + ".Zarn");
    EXPECT_EQ(Copy->GroupName, "pmirror");
    EXPECT_EQ(Copy->OnDie, "Doeffect(fadeaway)");
    EXPECT_EQ(Copy->RequestedAIMode, TAIMode::Party);
    EXPECT_EQ(Copy->PartyAI, "Companion");
    EXPECT_TRUE(Copy->Summoned);
    EXPECT_TRUE(Copy->IgnoreSave);
    EXPECT_FALSE(Copy->IsClone);
    EXPECT_FALSE(Copy->IsEnemy(Hero));
  }
}

TEST_F(MultiplyPowerTest, ASecondMultiplyWaitsUntilEveryCopyIsDead) {
  SuperMultiply->Activate(Hero, false);
  ASSERT_EQ(Party.Count(), 4);
  std::vector<TCharacter*> Copies;
  for (int I = 1; I < Party.Count(); ++I) Copies.push_back(static_cast<TCharacter*>(Party[I]));
  for (int I = 0; I < 2; ++I) Copies[I]->Dead = true;
  SuperMultiply->Activate(Hero, false);
  EXPECT_EQ(Party.Count(), 4) << "one copy still lives";
  Copies[2]->State = TCharacterState::Dying;
  SuperMultiply->Activate(Hero, false);
  EXPECT_EQ(Party.Count(), 7);
}

// Two companions and three copies: all five fade and leave, the player stays alone, even when the
// first fade-away takes another member out of the party before the walk reaches it.
TEST_F(MultiplyPowerTest, SwitchingOffDismissesTheWholePartyWhileItChanges) {
  TCharacter* Tam = Place(HeroX - 100, HeroY, "heroes");
  TCharacter* Mira = Place(HeroX + 100, HeroY, "heroes");
  Party.Add(Tam);
  Party.Add(Mira);
  SuperMultiply->Activate(Hero, false);
  ASSERT_EQ(Party.Count(), 6);
  Mira->SetEnabled(false);  // a disabled member leaves without its fade
  Runner.Leaves = static_cast<TCharacter*>(Party[4]);
  SuperMultiply->DeActivate(Hero);
  EXPECT_EQ(Party.Count(), 1);
  EXPECT_EQ(Party[0], Hero);
  EXPECT_EQ(Runner.Runs.size(), 3u) << "Tam and two copies: the one that left first is not dismissed twice";
  for (const auto& [Sender, Script] : Runner.Runs) {
    EXPECT_NE(Sender, Mira);
    EXPECT_EQ(Script, "Doeffect(fadeaway)");
  }
  EXPECT_EQ(Hero->ContDrainCount, 0);
  EXPECT_LT(Hero->ActivePowers.IndexOf("supermultiply"), 0);
}

TEST_F(MultiplyPowerTest, TheHostileCopiesShareOneNameAndEachCountsForItself) {
  Thug->FrameCounter = 5;
  SuperMultiply2->Activate(Thug, true);
  const std::vector<TCharacter*> Copies = Registered("CMI5");
  ASSERT_EQ(Copies.size(), 2u) << "both under one name";
  EXPECT_NE(Copies[0], Copies[1]);
  EXPECT_EQ(Party.Count(), 1);
  EXPECT_EQ(Thug->PowerDrain, 0);
  for (TCharacter* C : Copies) {
    EXPECT_EQ(C->IdleScript, "runcombatscript;end;");
    EXPECT_EQ(C->CombatScript, "attackplayer(melee);end;");
    EXPECT_EQ(C->RequestedAIMode, TAIMode::Idle);
    EXPECT_EQ(C->Flags.Count(), 0);
    EXPECT_TRUE(C->IsEnemy(Hero));
  }
  SuperMultiply2->Activate(Thug, false);
  EXPECT_EQ(Registry.Count(), 5) << "refused while they live";
  Copies[0]->Dead = true;
  EXPECT_FALSE(AllDead("cmirror")) << "the second copy of the name still counts";
  Copies[1]->Dead = true;
  EXPECT_TRUE(AllDead("cmirror"));
  // Its switch-off looks for the other power's name: "supermultiply2" stays on.
  SuperMultiply2->DeActivate(Thug);
  EXPECT_GE(Thug->ActivePowers.IndexOf("supermultiply2"), 0);
}

}  // namespace
