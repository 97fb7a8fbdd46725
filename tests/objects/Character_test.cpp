// Characters: the defaults, CalcStats with titles, effects and powers, the clamps and periods, the
// setters and the nested switches.
#include "objects/Character.h"

#include <gtest/gtest.h>

#include "base/Random.h"
#include "tests/objects/ObjectFixtures.h"

namespace {

// Counts the recalculations.
class TCountingCharacter : public TCharacter {
 public:
  using TCharacter::TCharacter;
  // Counts only the calls that reach this override. A call made while the TCharacter part is still
  // being constructed goes to the base version and is not seen here.
  int Calcs = 0;
  void CalcStats() override {
    ++Calcs;
    TCharacter::CalcStats();
  }
};

// An effect that adds to the hit and tints.
class TBoostEffect : public TEffect {
 public:
  // A Red of 0 leaves the tint switched off, so such an effect changes the hit alone.
  explicit TBoostEffect(int32_t AHit, int32_t Red = 0) : Add(AHit) {
    TintOn = Red != 0;
    TintR = Red;
  }
  // Only the hit is added here. The tint that the tests read back from the character comes from
  // the base call, so leaving that call out would lose it.
  void Adjust(TCharacter* Character) override {
    TEffect::Adjust(Character);
    Character->Hit += Add;
  }
  int32_t Add;
};

// A power whose name is chosen by the test, so that it can be matched, or not, against a
// character's ActivePowers.
class TNamedPower : public TPowers {
 public:
  explicit TNamedPower(std::string AName) : PowerName(std::move(AName)) {}
  std::string GetName() override { return PowerName; }
  std::string PowerName;
};

class CharacterTest : public ObjectTest {};

TEST_F(CharacterTest, ANewCharacterHasTheDefaults) {
  TCharacter C(0, 0, 0, 1, true);
  EXPECT_EQ(C.HitPoints, 100);
  EXPECT_EQ(C.PowerPoints, 100);
  EXPECT_EQ(C.HitPointRecovery, 120);
  EXPECT_EQ(C.HitRegenPeriod, 16);
  EXPECT_EQ(C.PowerPointRecovery, 240);
  EXPECT_EQ(C.PowerRegenPeriod, 8);
  EXPECT_EQ(C.MinDamage, 1);
  EXPECT_EQ(C.MaxDamage, 5);
  EXPECT_EQ(C.Hit, 80);
  EXPECT_EQ(C.Dodge, 25);
  EXPECT_EQ(C.AttackSpeed, 0);
  EXPECT_EQ(C.Reach, 16);
  EXPECT_EQ(C.PainThreshold, 10);
  EXPECT_EQ(C.State, TCharacterState::Ready);
  EXPECT_EQ(C.Gender, "male");
  EXPECT_EQ(C.Detection, 300);
  EXPECT_TRUE(C.Attackable);
  EXPECT_LT(C.FrameCounter, 10u);
}

TEST_F(CharacterTest, TheFrameCounterStartsAtOneDrawOfTen) {
  // Seeding twice with the same value repeats the sequence, so the constructor's first draw must
  // equal First. Another draw before it in the constructor would break the comparison.
  SetRandomSeed(0);
  const int32_t First = Random(10);
  SetRandomSeed(0);
  TCharacter C(0, 0, 0, 1, true);
  EXPECT_EQ(C.FrameCounter, uint32_t(First));
}

TEST_F(CharacterTest, TitlesEffectsAndActivePowersAddInOrder) {
  // Each number is added to a default: hit points 100 + 20 = 120, maximum damage 5 + 2 = 7, power
  // recovery 240 + 10 = 250, hit 80 + 3 = 83 and dodge 25 + 4 = 29.
  TTitlesDB Titles(Folder.Write("titles.db", "Veteran|5|20|1|2|1|10|3|4|1|2|7|8\n"));
  TitlesDatabase = &Titles;
  TCharacter C(0, 0, 0, 1, true);
  C.AddTitle("Veteran");
  C.AddTitle("Unknown");  // no record: changes nothing
  EXPECT_EQ(C.HitPoints, 120);
  EXPECT_EQ(C.HitPointRecovery, 121);
  EXPECT_EQ(C.MinDamage, 2);
  EXPECT_EQ(C.MaxDamage, 7);
  EXPECT_EQ(C.PowerPointRecovery, 250);
  EXPECT_EQ(C.Hit, 83);
  EXPECT_EQ(C.Dodge, 29);
  EXPECT_EQ(C.AttackSpeed, 1);
  EXPECT_EQ(C.HitRecovery, 2);
  EXPECT_EQ(C.PowerPoints, 100) << "no slot adds to the power points";

  // Both effects stay and their additions pile up on the title's: 83 + 5 + 1 = 89. The tint is
  // overwritten instead of summed, which is why 70 remains and not 110.
  C.AddEffect(new TBoostEffect(5, 40));
  C.AddEffect(new TBoostEffect(1, 70));
  EXPECT_EQ(C.Hit, 89);
  EXPECT_EQ(C.TintR, 70) << "the last tinting effect wins";

  // Only the power named in ActivePowers counts, and letter case does not matter in the match: 7 +
  // 10 = 17, without the 100 of the other power.
  TNamedPower On("superstrength1"), Off("superspeed");
  On.StatModifier[smMaxDamage] = 10;
  Off.StatModifier[smMaxDamage] = 100;
  C.Powers = {&On, &Off};
  C.ActivePowers.Add("SuperStrength1");
  C.CalcStats();
  EXPECT_EQ(C.MaxDamage, 17);
  // The two powers are locals declared after C and are destroyed before it, so the list must not
  // keep pointers to them.
  C.Powers.clear();

  C.RemoveTitle("Veteran");
  // Clearing the list directly recalculates nothing, hence the explicit CalcStats. The results are
  // built afresh from the base values, so nothing of the old additions or of the tint remains.
  C.Effects.clear();
  C.CalcStats();
  EXPECT_EQ(C.HitPoints, 100);
  EXPECT_EQ(C.TintR, 0);
}

TEST_F(CharacterTest, ClampsAndPeriods) {
  struct {
    int32_t Slot, Add;
    // A pointer to member lets one loop check a different stat in each row.
    int32_t TCharacter::*Field;
    int32_t Expected;
  } Cases[] = {
      {smAttackSpeed, 70, &TCharacter::AttackSpeed, 63},
      {smAttackSpeed, -5, &TCharacter::AttackSpeed, 0},
      {smHitPointRecovery, -125, &TCharacter::HitPointRecovery, 1},
      {smPowerPointRecovery, -300, &TCharacter::PowerPointRecovery, 1},
      {smMaxDamage, -10, &TCharacter::MaxDamage, 1},
      {smMinDamage, -10, &TCharacter::MinDamage, 0},
      {smHit, -100, &TCharacter::Hit, 0},
      {smDodge, -100, &TCharacter::Dodge, 0},
      {smHitRecovery, -1, &TCharacter::HitRecovery, 0},
      {smAttackRecovery, -1, &TCharacter::AttackRecovery, 0},
      {smHitPoints, -150, &TCharacter::HitPoints, -50},
  };
  // Every row gets a new character, so the additions do not mix. For example, hit point recovery
  // 120 - 125 = -5 is raised to 1, and maximum damage 5 - 10 = -5 also to 1, while minimum damage
  // stops at 0. Hit points have no lower clamp here: 100 - 150 stays -50.
  for (const auto& Case : Cases) {
    TCharacter C(0, 0, 0, 1, true);
    auto* Record = new TStatModifier;
    Record->Slot[Case.Slot] = Case.Add;
    // The record goes straight into the title list without a titles database, so CalcStats has to
    // be called by hand.
    C.Titles.AddObject("t", Record);
    C.CalcStats();
    EXPECT_EQ(C.*(Case.Field), Case.Expected) << Case.Slot;
  }
  TCharacter C(0, 0, 0, 1, true);
  // The periods checked here and in the defaults fit 1980 divided by the recovery, with the
  // fraction dropped: 1980 / 120 gives 16, 1980 / 240 gives 8 and 1980 / 500 gives 3. A recovery
  // of -5 counts as 1, which gives the longest period, 1980.
  C.SetHitPointRecovery(-5);
  EXPECT_EQ(C.HitRegenPeriod, 1980);
  C.SetPowerPointRecovery(500);
  EXPECT_EQ(C.PowerRegenPeriod, 3);
  C.SetHitPointRecovery(1000);
  EXPECT_EQ(C.BaseHitPointRecovery, 500);
  EXPECT_EQ(C.HitRegenPeriod, 3);
}

TEST_F(CharacterTest, SettersStoreChangesOnlyAndCapTheRecoveries) {
  TCountingCharacter C(0, 0, 0, 1, true);
  C.Calcs = 0;
  // 80 is already the default hit, so this call must not reach CalcStats.
  C.SetHit(80);
  EXPECT_EQ(C.Calcs, 0) << "the same value does not recalculate";
  C.SetHit(90);
  EXPECT_EQ(C.Calcs, 1);
  EXPECT_EQ(C.Hit, 90);
  C.SetPowerPointRecovery(1000);
  EXPECT_EQ(C.BasePowerPointRecovery, 500);
  C.SetPowerPointRecovery(500);
  EXPECT_EQ(C.BasePowerPointRecovery, 500);
  C.SetMovement(3.5f);
  EXPECT_FLOAT_EQ(C.Speed, 3.5f) << "every recalculation sets the figure's speed";
}

TEST_F(CharacterTest, CalcStatsWhileLoadingChangesNothing) {
  TCharacter C(0, 0, 0, 1, true);
  C.Loading = true;
  // Written directly, because the test needs a base value that has changed without a
  // recalculation. The value is not lost while Loading is set; the first CalcStats afterwards
  // picks it up.
  C.BaseHit = 10;
  C.CalcStats();
  EXPECT_EQ(C.Hit, 80);
  C.Loading = false;
  C.CalcStats();
  EXPECT_EQ(C.Hit, 10);
}

TEST_F(CharacterTest, SwitchesNestAndUnfreezingLeavesTheDeadDead) {
  TCharacter C(0, 0, 0, 1, true);
  C.SetFrozen(true);
  C.SetFrozen(true);
  // Freezing is counted: two calls with true need two with false before the state returns to
  // Ready.
  C.SetFrozen(false);
  EXPECT_TRUE(C.Frozen);
  EXPECT_EQ(C.State, TCharacterState::Frozen);
  C.SetFrozen(false);
  EXPECT_FALSE(C.Frozen);
  EXPECT_EQ(C.State, TCharacterState::Ready);

  C.SetFrozen(true);
  // The state changes while the character is still frozen. Unfreezing may restore Ready only if
  // the state is still Frozen; otherwise a dying character would come back to life.
  C.State = TCharacterState::Dying;
  C.SetFrozen(false);
  EXPECT_EQ(C.State, TCharacterState::Dying);

  C.SetAttackable(false);
  C.SetAttackable(false);
  C.SetAttackable(true);
  EXPECT_FALSE(C.Attackable);
  C.SetAttackable(true);
  // One call more than needed. The count stops at 0; at -1, the next SetAttackable(false) would
  // only bring it back to 0 and have no effect.
  C.SetAttackable(true);
  EXPECT_TRUE(C.Attackable);
  EXPECT_EQ(C.UnattackableCount, 0);
}

TEST_F(CharacterTest, EffectKindsReplaceMergeOrAppend) {
  struct TKindEffect : TEffect {
    // Only the effect already held is given a counter, so a count of 1 proves that Merge was
    // called on it and not on the newcomer.
    explicit TKindEffect(int32_t AKind, int* AMerges = nullptr) : Merges(AMerges) { Kind = AKind; }
    void Merge(TEffect*) override {
      if (Merges) ++*Merges;
    }
    int* Merges;
  };
  TCharacter C(0, 0, 0, 1, true);
  int Merges = 0;
  auto* Held = new TKindEffect(-7, &Merges);
  C.AddEffect(Held);
  // A negative kind merges into the held effect of the same kind and adds no entry. A positive
  // kind replaces the held one, and kind 0 is always appended, so the list grows from 1 to 2 to 4.
  C.AddEffect(new TKindEffect(-7));
  EXPECT_EQ(C.Effects.size(), 1u);
  EXPECT_EQ(Merges, 1);
  // Created before the effect it replaces but added after it: the order of adding decides which
  // one stays.
  auto* Newer = new TKindEffect(7);
  C.AddEffect(new TKindEffect(7));
  C.AddEffect(Newer);
  ASSERT_EQ(C.Effects.size(), 2u);
  EXPECT_EQ(C.Effects[1].get(), Newer);
  C.AddEffect(new TKindEffect(0));
  C.AddEffect(new TKindEffect(0));
  EXPECT_EQ(C.Effects.size(), 4u);
}

TEST_F(CharacterTest, DifficultyAboveThePlayersTakesTheCharacterOff) {
  TCharacter Hero(0, 0, 0, 1, true), Thug(0, 0, 0, 1, true);
  Thug.SetDifficultyLvl(5);
  EXPECT_TRUE(Thug.Enabled) << "without a player nothing is compared";
  // The comparison is made when a level is set, so Thug's earlier 5 had no effect and only the
  // later 3 against 2 switches it off. Player may point to a local here, because a freed character
  // removes itself from that global.
  Player = &Hero;
  Hero.SetDifficultyLvl(2);
  Thug.SetDifficultyLvl(3);
  EXPECT_FALSE(Thug.Enabled);
  EXPECT_TRUE(Hero.Enabled);
}

TEST_F(CharacterTest, AlliancesAreDeclaredByEitherSide) {
  TCharacter Cop(0, 0, 0, 1, true), Thug(0, 0, 0, 1, true), Nobody(0, 0, 0, 1, true);
  Cop.Alliance = "cops";
  // Only Cop names an enemy, yet the relation holds from both sides. Nobody has no alliance and no
  // lists, so it is neutral to everyone here.
  Cop.SetEnemies("gang");
  Thug.Alliance = "gang";
  EXPECT_TRUE(Cop.IsEnemy(&Thug));
  EXPECT_TRUE(Thug.IsEnemy(&Cop));
  EXPECT_FALSE(Cop.IsAlly(&Thug));
  EXPECT_FALSE(Thug.IsNeutral(&Cop));
  EXPECT_TRUE(Nobody.IsNeutral(&Cop));
  EXPECT_FALSE(Nobody.IsEnemy(&Thug));
  EXPECT_FALSE(Cop.IsEnemy(nullptr));
  // A party member speaks with its leader's lists.
  TCharacter Sidekick(0, 0, 0, 1, true);
  Sidekick.Alliance = "heroes";
  Sidekick.Leader = &Cop;
  EXPECT_TRUE(Sidekick.IsEnemy(&Thug));
  // The names come back sorted and the repeated one appears once. Neither the empty entry nor the
  // name after it is kept.
  Cop.SetEnemies("b,a,a,,c");
  std::string Text;
  Cop.GetEnemies(Text);
  EXPECT_EQ(Text, "a,b");
}

TEST_F(CharacterTest, AFreedCharacterLeavesTheGlobalsAndTheLists) {
  // Held by a pointer so that it can be freed in the middle of the test, while the globals and
  // lists still refer to it.
  auto C = std::make_unique<TCharacter>(0, 0, 0, 1, true);
  Player = Current = C.get();
  Party.Add(C.get());
  Registry.AddObject("hero", C.get());
  C.reset();
  EXPECT_EQ(Player, nullptr);
  EXPECT_EQ(Current, nullptr);
  EXPECT_EQ(Party.Count(), 0);
  // Unlike the party, the registry keeps the entry and only empties its object, so code walking
  // the registry must expect null there.
  ASSERT_EQ(Registry.Count(), 1);
  EXPECT_EQ(Registry.Objects(0), nullptr);
}

TEST_F(CharacterTest, TheDrawingFindsTheCharacterAndItsLook) {
  TCharacter C(0, 0, 0, 1, true);
  C.TintG = 30;
  C.BlendMode = 9;
  C.BlendAmount = 60;
  C.ActivePowers.Add("SuperInvis");
  ICharacterState* State = CharacterOf(&C);
  // The cast gives both sides the same interface type, since the interface part may lie at another
  // address than the character itself.
  ASSERT_EQ(State, static_cast<ICharacterState*>(&C));
  EXPECT_TRUE(State->HasActivePower("superinvis"));
  EXPECT_EQ(State->EquipmentLayer(slWeapon), nullptr);
  const TFigureLook Look = LookOf(&C);
  EXPECT_EQ(Look.TintG, 30);
  EXPECT_EQ(Look.BlendMode, 9);
  EXPECT_EQ(Look.BlendAmount, 60);
  TSpriteObject Crate(0, 0, 0, 1, true);
  EXPECT_EQ(CharacterOf(&Crate), nullptr);
}

TEST_F(CharacterTest, InitShowsTheLastStandFrameAndAppliesTheTitles) {
  // The last frames differ, 6 for standing and 8 for death, so Frame alone shows which script Init
  // chose. The resource is declared before the characters and so outlives them.
  auto R = MakeResource({{"StandSS", {4, 5, 6}}, {"DeathSS", {7, 8}}});
  TCharacter C(0, 0, 0, 1, true);
  C.SetResource(R.get());
  C.SetProperty("titles", "noantipath");
  C.Init();
  EXPECT_EQ(C.Frame, 6);
  EXPECT_EQ(C.State, TCharacterState::Stand);
  EXPECT_FALSE(C.AntiPath);
  TCharacter Body(0, 0, 0, 1, true);
  Body.SetResource(R.get());
  Body.SetProperty("dead", "true");
  Body.SetProperty("willbedisabled", "true");
  Body.Init();
  EXPECT_EQ(Body.Frame, 8);
  EXPECT_TRUE(Body.AntiPath);
  EXPECT_FALSE(Body.Enabled);
}

}  // namespace
