// Characters kept running: alliances as a table, the queries over the map's objects,
// regeneration over simulated frames, casting, and the round trips of cloning and of borrowing
// another character's look.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mapengine/characterart/CharacterResource.h"
#include "objects/Character.h"
#include "tests/objects/ObjectFixtures.h"

namespace {

using S = TCharacterState;

class UpkeepTest : public ObjectTest {
 protected:
  TCharacter* Make(const std::string& Guid, int32_t X = 100, int32_t Y = 100) {
    Owned.push_back(std::make_unique<TCharacter>(X, Y, 0, 1, true));
    TCharacter* C = Owned.back().get();
    C->GUID = Guid;
    Registry.AddObject(Guid, C);
    return C;
  }
  std::vector<std::unique_ptr<TCharacter>> Owned;
};

// ---- alliances ----

TEST_F(UpkeepTest, FriendsAndEnemiesAreDeclaredByEitherSide) {
  struct Side {
    const char *Alliance, *Friends, *Enemies;
  };
  struct Case {
    Side A, B;
    bool Ally, Enemy, Neutral;  // as A sees B
    bool BEnemy;                // as B sees A
  } Cases[] = {
      {{"cops", "", "gang"}, {"gang", "", ""}, false, true, false, true},
      {{"", "", "gang"}, {"gang", "", ""}, false, true, false, true},
      {{"cops", "", ""}, {"gang", "", ""}, false, false, true, false},
      {{"cops", "gang", ""}, {"gang", "", ""}, true, false, false, false},
      {{"cops", "", ""}, {"gang", "cops", ""}, true, false, false, false},
      {{"", "", ""}, {"gang", "", "cops"}, false, false, true, false},
      {{"cops", "", ""}, {"", "", "cops"}, false, true, false, true},
  };
  for (const Case& C : Cases) {
    TCharacter* A = Make("a");
    TCharacter* B = Make("b");
    A->Alliance = C.A.Alliance;
    A->SetFriends(C.A.Friends);
    A->SetEnemies(C.A.Enemies);
    B->Alliance = C.B.Alliance;
    B->SetFriends(C.B.Friends);
    B->SetEnemies(C.B.Enemies);
    const std::string Row = std::string(C.A.Alliance) + "/" + C.A.Friends + "/" + C.A.Enemies + " vs " +
                            C.B.Alliance + "/" + C.B.Friends + "/" + C.B.Enemies;
    EXPECT_EQ(A->IsAlly(B), C.Ally) << Row;
    EXPECT_EQ(A->IsEnemy(B), C.Enemy) << Row;
    EXPECT_EQ(A->IsNeutral(B), C.Neutral) << Row;
    EXPECT_EQ(B->IsEnemy(A), C.BEnemy) << Row;
  }
  EXPECT_FALSE(Make("x")->IsAlly(nullptr));
}

// A party member speaks with its leader's lists and name, when it has an alliance of its own.
TEST_F(UpkeepTest, APartyMemberJudgesWithItsLeadersSide) {
  TCharacter* Leader = Make("leader");
  Leader->Alliance = "player";
  Leader->SetEnemies("gang");
  TCharacter* Member = Make("member");
  Member->Alliance = "hero";
  Member->Leader = Leader;
  TCharacter* Thug = Make("thug");
  Thug->Alliance = "gang";
  EXPECT_TRUE(Member->IsEnemy(Thug));  // the leader's enemies
  Leader->SetEnemies("");
  Thug->SetEnemies("player");
  EXPECT_TRUE(Member->IsEnemy(Thug));  // the thug names the leader's alliance
  Member->Alliance.clear();
  EXPECT_FALSE(Member->IsEnemy(Thug));
}

TEST_F(UpkeepTest, AllianceListsStaySortedAndChangeSides) {
  TCharacter* A = Make("a");
  A->SetEnemies("b,a,a");
  std::string Text;
  A->GetEnemies(Text);
  EXPECT_EQ(Text, "a,b");
  A->SetFriends("x,,y");
  A->GetFriends(Text);
  EXPECT_EQ(Text, "x");
  A->MakeFriend("b");
  A->GetEnemies(Text);
  EXPECT_EQ(Text, "a");
  A->GetFriends(Text);
  EXPECT_EQ(Text, "b,x");
  A->MakeEnemy("x");
  A->GetEnemies(Text);
  EXPECT_EQ(Text, "a,x");
  A->MakeNeutral("x");
  A->MakeNeutral("b");
  A->MakeFriend("");
  A->GetEnemies(Text);
  EXPECT_EQ(Text, "a");
  A->GetFriends(Text);
  EXPECT_EQ(Text, "");
}

// ---- queries ----

TEST_F(UpkeepTest, GroupsAndTheirDeathAndObjectsByGuid) {
  TCharacter* Door = Make("door01");
  EXPECT_EQ(GetGUID("Door01"), Door);
  EXPECT_EQ(GetGUID("nobody"), nullptr);

  EXPECT_TRUE(AllDead(""));
  EXPECT_TRUE(AllDead("band"));  // no characters at all
  EXPECT_EQ(GetGroup(nullptr, "band"), nullptr);
  TCharacter* Dead = Make("dead");
  TCharacter* Dying = Make("dying");
  TCharacter* Off = Make("off");
  for (TCharacter* C : {Dead, Dying, Off}) C->GroupName = "Band";
  Dead->Dead = true;
  Dying->State = S::Dying;
  Off->SetEnabled(false);
  EXPECT_TRUE(AllDead("band"));  // the dying count as dead, the disabled not at all
  auto Group = GetGroup(nullptr, "BAND");
  ASSERT_NE(Group, nullptr);
  ASSERT_EQ(Group->Count(), 2);  // the dead body is left out, the dying one listed
  EXPECT_EQ((*Group)[0], "dying");
  EXPECT_EQ((*Group)[1], "off");
  Group = GetGroup(Dying, "band");
  ASSERT_EQ(Group->Count(), 1);
  Off->SetEnabled(true);
  EXPECT_FALSE(AllDead("band"));
}

TEST_F(UpkeepTest, WithinRangeATargetIsPerceivedWithoutLookingAndNoViewFindsNoEnemies) {
  TCharacter* Viewer = Make("viewer");
  TCharacter* Target = Make("target");
  Target->CollisionRadius = 10;
  Target->Distance = 310;
  EXPECT_TRUE(Perceptible(Viewer, Target, 300));
  Target->Distance = 311;
  EXPECT_FALSE(Perceptible(Viewer, Target, 300));  // no view: no line of sight
  EXPECT_EQ(GetNearbyEnemies(Viewer, 500), nullptr);
  EXPECT_EQ(GetPerceptibleEnemies(Viewer, 1.0f), nullptr);
}

// ---- upkeep ----

// One hit point back every 16 frames at recovery 120; power points wait while a drain runs.
TEST_F(UpkeepTest, RegenerationOverSimulatedFrames) {
  TCharacter* C = Make("c");
  C->FrameCounter = 0;
  C->HitDrain = 5;
  C->PowerDrain = 5;
  C->SetContDrain(true);
  C->SetContDrain(true);
  C->SetContDrain(false);  // still one drain on
  std::vector<uint32_t> HitBack;
  for (int I = 0; I < 64; ++I) {
    const int32_t Before = C->HitDrain;
    C->DoFrame();
    if (C->HitDrain < Before) HitBack.push_back(C->FrameCounter);
  }
  EXPECT_EQ(HitBack, (std::vector<uint32_t>{16, 32, 48, 64}));
  EXPECT_EQ(C->PowerDrain, 5);
  C->SetContDrain(false);
  for (int I = 0; I < 8; ++I) C->DoFrame();  // power points come back every 8 frames
  EXPECT_EQ(C->PowerDrain, 4);
}

class TCountedSpell : public TSpell {
 public:
  int Casts = 0;
  std::string SpellName() const override { return "counted"; }
  int32_t Cost(TCharacter*) override { return 50; }
  bool Cast(TCharacter*, TSpriteObject*) override {
    ++Casts;
    return true;
  }
};

TEST_F(UpkeepTest, CastingPaysWithPowerPointsAndWithoutASpellTheCasterStands) {
  auto Look = std::make_unique<TCharacterResource>();
  for (const char* Name : {"Cast", "Stand"}) {
    auto* Script = new TScript;
    for (uint16_t F : {1, 2, 3}) Script->AddFrame(F);
    Look->AddScript(Name, Script);
  }
  TCharacter* C = Make("caster");
  TCharacter* T = Make("target", 150, 100);
  C->SetResource(Look.get());
  C->SetPowerPointRecovery(1);  // no point comes back while it casts
  C->Cast(T);
  EXPECT_EQ(C->State, S::Stand);  // no spell

  TCountedSpell Spell;
  C->CurrentSpell = &Spell;
  auto CastOnce = [&] {
    C->State = S::Ready;
    C->Cast(T);
    EXPECT_EQ(C->State, S::Casting);
    for (int I = 0; I < 30 && C->State == S::Casting; ++I) {
      C->UpDateScript();
      C->DoFrame();
    }
  };
  C->PowerDrain = 60;  // 40 left of 100: too few
  CastOnce();
  EXPECT_EQ(Spell.Casts, 0);
  C->PowerDrain = 0;
  CastOnce();
  EXPECT_EQ(Spell.Casts, 1);
  EXPECT_EQ(C->PowerDrain, 50);

  C->State = S::Pain;  // busy: the cast waits for the recovery
  C->Cast(T);
  EXPECT_EQ(C->QueuedOrder, qoCast);
  EXPECT_EQ(C->QueuedTarget.get(), T);
}

TEST_F(UpkeepTest, AClonesKeepsItsSourcesSetUpButNotItsFightingValues) {
  TCharacter* C = Make("original");
  C->Alliance = "gang";
  C->SetEnemies("cops");
  C->AddFlag("preventdeath");
  C->AddTitle("Brawler");
  C->PropertyList.Add("localmood=angry");
  C->SetHitPoints(77);
  C->SetHit(33);
  C->GroupName = "band";
  TCharacter* Copy = nullptr;
  C->Clone(Copy, "copy1");
  ASSERT_NE(Copy, nullptr);
  std::unique_ptr<TCharacter> Owns(Copy);  // no view: the caller owns it
  EXPECT_TRUE(Copy->IsClone);
  EXPECT_FALSE(Copy->ShouldSave());
  EXPECT_EQ(GetGUID("copy1"), Copy);
  EXPECT_EQ(Copy->Alliance, "gang");
  EXPECT_TRUE(Copy->IsAlly(C) == C->IsAlly(Copy));
  EXPECT_TRUE(Copy->HasFlag("preventdeath"));
  EXPECT_TRUE(Copy->TitleExists("brawler"));
  EXPECT_EQ(Copy->PropertyList.Values("localmood"), "angry");
  EXPECT_EQ(Copy->GroupName, "band");
  EXPECT_EQ(Copy->HitPoints, 77);
  EXPECT_EQ(Copy->Hit, 80);  // the creation default, not the original's 33
  std::string Enemies;
  Copy->GetEnemies(Enemies);
  EXPECT_EQ(Enemies, "cops");
}

// Borrowing a look changes only the look: statistics and script variables stay.
TEST_F(UpkeepTest, MimicryAndRestoringKeepTheCharactersOwnValues) {
  auto Mine = std::make_unique<TCharacterResource>();
  auto Theirs = std::make_unique<TCharacterResource>();
  Theirs->Properties.Add("hitpoints=5");
  TCharacter* C = Make("c");
  TCharacter* Other = Make("other");
  C->SetResource(Mine.get());
  Other->SetResource(Theirs.get());
  C->PropertyList.Add("localmood=calm");
  C->MimicResource(Other);
  EXPECT_EQ(C->Resource, Theirs.get());
  EXPECT_EQ(C->KeptResource, Mine.get());
  EXPECT_EQ(C->PropertyList.Values("localmood"), "calm");
  EXPECT_EQ(C->BaseHitPoints, 100);
  C->MimicResource(Other);  // twice: the own look is still the one kept
  C->RestoreResource();
  EXPECT_EQ(C->Resource, Mine.get());
  EXPECT_EQ(C->KeptResource, nullptr);
  EXPECT_EQ(C->PropertyList.Values("localmood"), "calm");
  EXPECT_TRUE(C->Highlightable);
}

}  // namespace
