// The spells: loading and freeing with their log lines, the cost rule at the cast frame, each
// spell's flight, who it hits, the lightning's bolt and the flame thrower's jet, and the sprite
// pool filled by spells.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Random.h"
#include "mapengine/resources/StaticResources.h"
#include "platform/Sound.h"
#include "tests/powers/SilentSound.h"
#include "tests/powers/SpellFixtures.h"

namespace {

using spellfixtures::SpellTest;
using S = TCharacterState;

// ---- loading and freeing ----

TEST_F(SpellTest, LoadSpellsMakesTheFiveAndTheirCastLooksAndLogsEachStep) {
  ASSERT_TRUE(LoadSpells());
  ASSERT_TRUE(SpellList);
  std::vector<std::string> Names;
  for (int I = 0; I < SpellList->Count(); ++I) Names.push_back((*SpellList)[I]);
  EXPECT_EQ(Names, (std::vector<std::string>{"FireBall", "Frost", "Flame Thrower", "Stun", "Shock"}));
  EXPECT_EQ(CastEffectList->Count(), 4);
  EXPECT_TRUE(dynamic_cast<TCastResource*>(FireBallCast));
  EXPECT_FALSE(FireBallCast->Image);  // read on demand
  EXPECT_EQ(FireballSpell->CastEffect, FireBallCast);
  EXPECT_EQ(FlameThrowerSpell->CastEffect, FireBallCast);
  EXPECT_EQ(FrostBallSpell->CastEffect, FreezeRayCast);
  EXPECT_EQ(SonicStunSpell->CastEffect, SonicStunCast);
  EXPECT_EQ(LightningSpell->CastEffect, ElectricBoltCast);
  EXPECT_EQ(FlameThrowerSpell->FlameResource, FireballSpell->ExplosionResource.get());
  // Costs and ranges as the table has them; no spell recovers after its cast.
  const std::vector<TSpell*> All = {FireballSpell, FrostBallSpell, FlameThrowerSpell, SonicStunSpell, LightningSpell};
  const int32_t Costs[] = {16, 25, 50, 20, 25}, Ranges[] = {90, 90, 90, 0, 0};
  for (size_t I = 0; I < All.size(); ++I) {
    EXPECT_EQ(All[I]->Cost(nullptr), Costs[I]) << I;
    EXPECT_EQ(All[I]->Range(nullptr), Ranges[I]) << I;
    EXPECT_EQ(All[I]->Recovery(nullptr), 0) << I;
  }
  // The AI finds them by name.
  EXPECT_EQ(FindSpell("fireball"), FireballSpell);
  EXPECT_EQ(FindSpell("Flame Thrower"), FlameThrowerSpell);
  EXPECT_EQ(FindSpell("shock"), LightningSpell);
  EXPECT_EQ(FindSpell("lightning"), nullptr);

  ASSERT_TRUE(FreeSpells());
  EXPECT_FALSE(SpellList || CastEffectList || FireballSpell || LightningSpell || FireBallCast);
  EXPECT_EQ(FindSpell("fireball"), nullptr);
  EXPECT_TRUE(FreeSpells());  // twice is harmless
  const std::string Text = Logged->Text();
  const char* InOrder[] = {"Loading FireBallCast.pox cast effect...", "Loading ElectricBoltCast.pox cast effect...",
                           "Loading FireBall resource...",           "Loading Frost resource...",
                           "Loading Flame Thrower resource...",      "Loading Stun resource...",
                           "Loading Shock resource...",              "Freeing spell resources",
                           "Freeing spell effect resources"};
  size_t At = 0;
  for (const char* Line : InOrder) {
    const size_t Found = Text.find(Line, At);
    ASSERT_NE(Found, std::string::npos) << Line;
    At = Found;
  }
  EXPECT_EQ(Text.find("could not be loaded"), std::string::npos);
}

// What a missing file does: the spell stays in its global (so its power still selects it) but is
// not listed; the sonic stun reports itself loaded all the same. Nothing leaks either way.
TEST_F(SpellTest, AMissingFileLeavesItsSpellUnlistedButStillMade) {
  struct TCase {
    const char* Hidden;
    const char* Logged;
    std::vector<std::string> Listed;
  } Cases[] = {
      {"engine/projectiles/FireBallExplode.pox", "FireBall could not be loaded", {"Frost", "Stun", "Shock"}},
      {"engine/projectiles/SmallFrostBall.pox", "Frost could not be loaded",
       {"FireBall", "Flame Thrower", "Stun", "Shock"}},
      {"engine/projectiles/sonicstun.pox", "*** Error File Not Found", {"FireBall", "Frost", "Flame Thrower", "Stun", "Shock"}},
      {"engine/fx/ShockReceive.pox", "Shock could not be loaded", {"FireBall", "Frost", "Flame Thrower", "Stun"}},
      {"engine/FX/FreezeRayCast.pox", "FreezeRayCast.pox cast effect could not be loaded",
       {"FireBall", "Frost", "Flame Thrower", "Stun", "Shock"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Hidden);
    Hide(C.Hidden);
    LoadSpells();
    std::vector<std::string> Names;
    for (int I = 0; I < SpellList->Count(); ++I) Names.push_back((*SpellList)[I]);
    EXPECT_EQ(Names, C.Listed);
    EXPECT_TRUE(FireballSpell && FrostBallSpell && FlameThrowerSpell && SonicStunSpell && LightningSpell);
    EXPECT_NE(Logged->Text().find(C.Logged), std::string::npos);
    FreeSpells();
    DeleteFile(Folder.File(C.Hidden));
  }
  // A spell that did not load still casts.
  Hide("engine/projectiles/SmallFrostBall.pox");
  LoadSpells();
  TCharacter* Caster = Place(600, 1200, "mages");
  EXPECT_TRUE(CastAt(FrostBallSpell, Caster, nullptr, 900, 1200));
  EXPECT_EQ(Live<TFreezeRay>().size(), 1u);
}

// ---- the cost at the cast frame ----

// Every caster pays, the player and anyone else: the cast goes off when the power points left
// cover the cost exactly, and with one point less nothing is launched and nothing is paid.
TEST_F(SpellTest, TheCastFramePaysWhenThePointsLeftCoverTheCostEqualityAllowed) {
  LoadSpells();
  struct TCase {
    TSpell* Spell;
    int32_t Short;  // 0: exactly enough; 1: one point too few
    bool IsPlayer;
  };
  std::vector<TCase> Cases;
  for (TSpell* Spell : {static_cast<TSpell*>(FireballSpell), static_cast<TSpell*>(FrostBallSpell),
                        static_cast<TSpell*>(FlameThrowerSpell), static_cast<TSpell*>(SonicStunSpell),
                        static_cast<TSpell*>(LightningSpell)})
    for (int32_t Short : {0, 1})
      for (bool IsPlayer : {true, false}) Cases.push_back({Spell, Short, IsPlayer});
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Spell->SpellName() + (C.Short ? " short" : " exact") + (C.IsPlayer ? " player" : " other"));
    TCharacter* Caster = Place(600, 1200, "mages", "trolls");
    TCharacter* Troll = Place(760, 1200, "trolls");
    if (C.IsPlayer) Player = Caster;
    Caster->SetPowerPointRecovery(1);  // nothing comes back while it casts
    const int32_t Cost = C.Spell->Cost(Caster);
    Caster->PowerDrain = Caster->PowerPoints - Cost + C.Short;
    const int32_t Before = Caster->PowerDrain;
    Caster->CurrentSpell = C.Spell;
    Caster->State = S::Ready;
    Caster->Cast(Troll);
    ASSERT_EQ(Caster->State, S::Casting);
    const size_t Sprites = Live().size();
    for (int I = 0; I < 20 && Caster->State == S::Casting; ++I) {
      Caster->UpDateScript();
      Caster->DoFrame();
    }
    EXPECT_EQ(Caster->PowerDrain, C.Short ? Before : Before + Cost);
    EXPECT_EQ(Live().size() > Sprites, C.Short == 0);
    for (TSpriteObject* Spr : Live()) Spr->SetEnabled(false);
    Troll->SetEnabled(false);
    Caster->SetEnabled(false);
    Player = nullptr;
  }
}

// A cast at a map point sounds as its animation starts and again at the cast frame; a cast at an
// object sounds only at the cast frame.
TEST_F(SpellTest, APointCastSoundsAtItsStartAndAtTheCastFrameACastAtAnObjectOnlyThen) {
  TSilentSound Sound(Folder, {"superfirecast.wav"}, 600, 1200);
  LoadSpells();
  const auto Sounding = TSilentSound::Sounding;
  struct TCase {
    bool AtPoint;
    int AtStart, AfterCastFrame;
  } Cases[] = {{true, 1, 2}, {false, 0, 1}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.AtPoint ? "at a point" : "at an object");
    TCharacter* Caster = Place(600, 1200, "mages", "trolls");
    TCharacter* Troll = Place(760, 1200, "trolls");
    Caster->CurrentSpell = FireballSpell;
    Caster->State = S::Ready;
    if (C.AtPoint) Caster->CastPoint(900, 1200);
    else Caster->Cast(Troll);
    ASSERT_EQ(Caster->State, S::Casting);
    EXPECT_EQ(Sounding(), C.AtStart);
    for (int I = 0; I < 20 && Caster->State == S::Casting; ++I) {
      Caster->UpDateScript();
      Caster->DoFrame();
    }
    EXPECT_EQ(Sounding(), C.AfterCastFrame);
    for (int32_t Channel = 0; Channel < snd::GetMaxChannels(); ++Channel) snd::StopSound(Channel);
    for (TSpriteObject* Spr : Live()) Spr->SetEnabled(false);
    Troll->SetEnabled(false);
    Caster->SetEnabled(false);
  }
  FreeSpells();
}

// ---- the flights ----

// Each spell's projectile as the cast sets it up, at full pace and while time runs slow.
TEST_F(SpellTest, EachProjectileSpellSetsUpItsFlight) {
  LoadSpells();
  struct TCase {
    TSpell* Spell;
    float Speed, SlowSpeed, TurnRate;
    uint32_t Lifetime;
    int32_t MinDamage, MaxDamage, Knock, Splash, Blend;
    size_t Trail, Glows;
  } Cases[] = {
      {FireballSpell, 20, 11, 1, 90, 30, 60, 2, 32, 100, 6, 2},  // the look's own blend
      {FrostBallSpell, 20, 11, 2, 90, 0, 0, 0, 0, 75, 3, 2},
      {SonicStunSpell, 20, 11, 2, 90, 0, 0, 0, 0, 75, 0, 0},
  };
  for (const TCase& C : Cases)
    for (int32_t Slow : {0, 3}) {
      SCOPED_TRACE(C.Spell->SpellName() + " slow " + std::to_string(Slow));
      TimeSlowLevel = Slow;
      TCharacter* Caster = Place(600, 1200, "mages", "trolls");
      TCharacter* Troll = Place(900, 1200, "trolls");
      ASSERT_TRUE(CastAt(C.Spell, Caster, Troll));
      std::vector<TProjectile*> Heads;
      for (TProjectile* P : Live<TProjectile>())
        if (!P->IsTrail && !dynamic_cast<TGlow*>(P)) Heads.push_back(P);
      ASSERT_EQ(Heads.size(), 1u);
      TProjectile* Head = Heads[0];
      EXPECT_FLOAT_EQ(Head->Speed, Slow ? C.SlowSpeed : C.Speed);
      EXPECT_FLOAT_EQ(Head->TurnRate, C.TurnRate);
      EXPECT_EQ(Head->Lifetime, C.Lifetime);
      EXPECT_EQ(Head->MinDamage, C.MinDamage);
      EXPECT_EQ(Head->MaxDamage, C.MaxDamage);
      EXPECT_EQ(Head->Knock, C.Knock);
      EXPECT_EQ(Head->SplashRadius, C.Splash);
      EXPECT_EQ(Head->CollisionRadius, 14);
      EXPECT_EQ(Head->BlendAmount, C.Blend);
      EXPECT_FLOAT_EQ(Head->HitChance, 1);
      EXPECT_FLOAT_EQ(Head->TargetHitChance, 1);
      EXPECT_TRUE(Head->Flying);  // over what only blocks walking
      EXPECT_EQ(Head->Z, 34);     // 100 div 2 - 16
      EXPECT_EQ(Head->Target.get(), Troll);
      size_t Trail = 0, Glows = Head->Glow ? 1 : 0;
      for (TProjectile* E = Head->NextTrail; E; E = E->NextTrail, ++Trail) {
        EXPECT_TRUE(E->IsTrail);
        Glows += E->Glow ? 1 : 0;
      }
      EXPECT_EQ(Trail, C.Trail);
      EXPECT_EQ(Glows, C.Glows);
      EXPECT_EQ(Live().size(), 1 + C.Trail + C.Glows);
      for (TSpriteObject* Spr : Live()) Spr->SetEnabled(false);
      Troll->SetEnabled(false);
      Caster->SetEnabled(false);
    }
}

TEST_F(SpellTest, TheBallsTrailsAndGlowsAreSetAsTheirSpellsDrawThem) {
  LoadSpells();
  TCharacter* Caster = Place(600, 1200, "mages");
  ASSERT_TRUE(CastAt(FireballSpell, Caster, nullptr, 900, 1200));
  auto Heads = Live<TProjectile>();
  TProjectile* Head = nullptr;
  for (TProjectile* P : Heads)
    if (!P->IsTrail && !dynamic_cast<TGlow*>(P)) Head = P;
  ASSERT_TRUE(Head);
  auto* Glow = dynamic_cast<TGlow*>(Head->Glow.get());
  ASSERT_TRUE(Glow);
  EXPECT_EQ((std::vector<int32_t>{Glow->ColorAmount1, Glow->ColorAmount2, Glow->ColorAmount3, Glow->BlendAmount}),
            (std::vector<int32_t>{100, 50, 25, 100}));
  EXPECT_EQ(Head->HitSounds, FireballSpell->Sound2);
  EXPECT_EQ(Head->WallSounds, FireballSpell->Sound1);
  int K = 1;
  for (TProjectile* E = Head->NextTrail; E; E = E->NextTrail, ++K) {
    EXPECT_EQ(E->Z, 50) << K;  // half the caster's height
    EXPECT_EQ(E->Resource, FireballSpell->TrailResources[K - 1].get());
    if (K == 2) {
      auto* G = dynamic_cast<TGlow*>(E->Glow.get());
      ASSERT_TRUE(G);
      EXPECT_EQ((std::vector<int32_t>{G->ColorAmount1, G->ColorAmount2, G->ColorAmount3, G->BlendAmount}),
                (std::vector<int32_t>{50, 25, 12, 50}));
    }
  }
  EXPECT_EQ(FireballSpell->TrailResources[0]->BlendMode, 9);
  // The trail follows the head: each piece takes the place the one before it had.
  Frames(3);
  EXPECT_EQ(Head->NextTrail->X, Head->X);
  EXPECT_NE(Head->NextTrail->NextTrail->X, Head->NextTrail->X);
}

// A point cast flies at the point lifted by the launch height; the fire ball's aim is scattered,
// the frost ball's not.
TEST_F(SpellTest, TwoFireBallsAtOnePointTakeDifferentPathsTwoFrostBallsTheSame) {
  LoadSpells();
  TCharacter* Caster = Place(600, 1200, "mages");
  auto Aim = [&](TSpell* Spell) {
    const auto Before = Live<TProjectile>();
    CastAt(Spell, Caster, nullptr, 1000, 1200);
    for (TProjectile* P : Live<TProjectile>())
      if (std::find(Before.begin(), Before.end(), P) == Before.end() && !P->IsTrail && !dynamic_cast<TGlow*>(P))
        return std::pair{P->TargetX, P->TargetY};
    return std::pair{-1, -1};
  };
  SetRandomSeed(5);
  const auto A = Aim(FireballSpell), B = Aim(FireballSpell);
  EXPECT_NE(A, B);
  const auto F = Aim(FrostBallSpell), G = Aim(FrostBallSpell);
  EXPECT_EQ(F, G);
  EXPECT_EQ(F, (std::pair{1000, 1234}));
}

// ---- who the balls hit ----

TEST_F(SpellTest, TheFireBallsBurstSparesOnlyItsCaster) {
  LoadSpells();
  TCharacter* Caster = Place(600, 1200, "mages", "trolls");
  TCharacter* Troll = Place(680, 1200, "trolls");
  TCharacter* Friend = Place(650, 1210, "mages");  // between them: in the burst
  TCharacter* Far = Place(900, 1200, "trolls");     // out of it
  SetRandomSeed(11);
  ASSERT_TRUE(CastAt(FireballSpell, Caster, Troll));
  Frames(40);
  EXPECT_GE(Troll->HitDrain, 30);
  EXPECT_LT(Troll->HitDrain, 60);
  EXPECT_EQ(Friend->HitDrain, Troll->HitDrain);  // one roll for all in the burst
  EXPECT_EQ(Caster->HitDrain, 0);
  EXPECT_EQ(Far->HitDrain, 0);
  EXPECT_TRUE(Live().empty());  // the head, its trail and glows are off after the burst
}

TEST_F(SpellTest, TheFrostBallHoldsTheFirstEnemyItMeetsThatIsNotAlreadyHeld) {
  LoadSpells();
  TCharacter* Caster = Place(600, 1200, "mages", "trolls");
  TCharacter* Friend = Place(700, 1200, "mages");  // passed through
  TCharacter* Troll = Place(800, 1200, "trolls");
  ASSERT_TRUE(CastAt(FrostBallSpell, Caster, Troll));
  Frames(30);
  EXPECT_EQ(Friend->Effects.size(), 0u);
  ASSERT_EQ(Troll->Effects.size(), 1u);
  const TEffect& Hold = *Troll->Effects[0];
  EXPECT_GT(Hold.ExtraDuration, 370);  // 400, counted down since the hit
  EXPECT_LT(Hold.ExtraDuration, 400);
  EXPECT_EQ((std::vector<int32_t>{Hold.TintR, Hold.TintG, Hold.TintB}), (std::vector<int32_t>{-100, -100, 250}));
  EXPECT_GT(Troll->FreezeCount, 0);
  EXPECT_EQ(Troll->HitDrain, 0);  // no damage
  // A second ball at the held troll is used up without effect.
  ASSERT_TRUE(CastAt(FrostBallSpell, Caster, Troll));
  Frames(30);
  EXPECT_EQ(Troll->Effects.size(), 1u);
  EXPECT_TRUE(Live().empty());
}

TEST_F(SpellTest, TheStunWaveFreezesAndShakesTheFirstEnemyWithoutHurtingIt) {
  LoadSpells();
  TCharacter* Caster = Place(600, 1200, "mages", "trolls");
  TCharacter* Troll = Place(800, 1200, "trolls");
  ASSERT_TRUE(CastAt(SonicStunSpell, Caster, Troll));
  Frames(30);
  ASSERT_EQ(Troll->Effects.size(), 2u);  // the hold with the wave's look, and the shake
  EXPECT_EQ(Troll->Effects[0]->Resource, SonicStunSpell->StunResource.get());
  EXPECT_GT(Troll->Effects[0]->ExtraDuration, 270);
  EXPECT_LT(Troll->Effects[0]->ExtraDuration, 300);
  EXPECT_EQ(World.Booms, 1);
  EXPECT_EQ(Troll->HitDrain, 0);
}

// ---- the lightning ----

TEST_F(SpellTest, TheBoltHasFourSegmentsAPointAndOneAtItsEnd) {
  LoadSpells();
  struct TCase {
    int32_t TargetX;
    bool Dead, Friend;
  } Cases[] = {{800, false, false}, {800, false, true}, {800, true, false}, {640, false, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.TargetX << (C.Dead ? " dead" : "") << (C.Friend ? " friend" : ""));
    TCharacter* Caster = Place(600, 1200, "mages", "trolls");
    TCharacter* Struck = Place(C.TargetX, 1200, C.Friend ? "mages" : "trolls");
    Struck->Dead = C.Dead;
    const int32_t N = PathLength(Caster, Struck->X, Struck->Y, 16);
    ASSERT_GT(N, 1);
    ASSERT_LE(N, 40);
    ASSERT_TRUE(CastAt(LightningSpell, Caster, Struck));
    EXPECT_EQ(int32_t(Live<TLightningProjectile>().size()), 4 * (N - 1) + 1);
    if (C.Dead) {
      EXPECT_EQ(Struck->HitDrain, 0);
      EXPECT_TRUE(Struck->Effects.empty());
    } else {  // friend or foe, struck at once
      EXPECT_GE(Struck->HitDrain, 15);
      EXPECT_LE(Struck->HitDrain, 44);
      ASSERT_EQ(Struck->Effects.size(), 1u);
      EXPECT_EQ(Struck->Effects[0]->Resource, LightningSpell->ShockResource.get());
    }
    for (TSpriteObject* Spr : Live()) Spr->SetEnabled(false);
    Struck->SetEnabled(false);
    Caster->SetEnabled(false);
  }
}

TEST_F(SpellTest, ABoltTooLongStopsShortAtFortyPointsAndHurtsNobody) {
  LoadSpells();
  TCharacter* Caster = Place(600, 1200, "mages", "trolls");
  TCharacter* Troll = Place(600, 1400, "trolls");
  ASSERT_GT(PathLength(Caster, Troll->X, Troll->Y, 16), 40);
  ASSERT_TRUE(CastAt(LightningSpell, Caster, Troll));
  EXPECT_EQ(Live<TLightningProjectile>().size(), 157u);
  EXPECT_EQ(Troll->HitDrain, 0);
  // The segments flash and fade where they stand, gone after four frames.
  TLightningProjectile* Segment = Live<TLightningProjectile>()[0];
  const int32_t X = Segment->X;
  std::vector<int32_t> Blends;
  for (int I = 0; I < 4; ++I) {
    Blends.push_back(Segment->BlendAmount);
    Frames(1);
  }
  EXPECT_EQ(Blends, (std::vector<int32_t>{20, 100, 70, 30}));
  EXPECT_EQ(Segment->X, X);
  EXPECT_TRUE(Live<TLightningProjectile>().empty());
}

// A cast at a point no path reaches shows nothing: the bolt is free and silent at its cast frame,
// the flame thrower sounds and is paid all the same.
TEST_F(SpellTest, ACastWithoutAPathShowsNothingTheBoltIsFreeTheFlamesArePaid) {
  TSilentSound Sound(Folder, {"superfirecast.wav", "superelectricbolt.wav"}, 600, 1200);
  LoadSpells();
  const auto Sounding = TSilentSound::Sounding;
  struct TCase {
    TSpell* Spell;
    int32_t Paid;
    int AfterCastFrame;  // the point cast's opening sound is one of them
  } Cases[] = {{LightningSpell, 0, 1}, {FlameThrowerSpell, 50, 2}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Spell->SpellName());
    TCharacter* Caster = Place(600, 1200, "mages");
    Caster->SetPowerPointRecovery(1);  // nothing comes back while it casts
    Caster->CurrentSpell = C.Spell;
    Caster->State = S::Ready;
    Caster->CastPoint(-500, -500);  // off the map: no path
    ASSERT_EQ(Caster->State, S::Casting);
    const int32_t Drain = Caster->PowerDrain;
    for (int I = 0; I < 20 && Caster->State == S::Casting; ++I) {
      Caster->UpDateScript();
      Caster->DoFrame();
    }
    EXPECT_EQ(Caster->PowerDrain, Drain + C.Paid);
    EXPECT_EQ(Sounding(), C.AfterCastFrame);
    EXPECT_TRUE(Live().empty());
    for (int32_t Channel = 0; Channel < snd::GetMaxChannels(); ++Channel) snd::StopSound(Channel);
    Caster->SetEnabled(false);
  }
  FreeSpells();
}

// ---- the flame thrower ----

TEST_F(SpellTest, TheFlameThrowerLaysAFlameOnEverySecondPointUpToItsCap) {
  LoadSpells();
  TCharacter* Caster = Place(600, 1200, "mages", "trolls");
  // A long path: cut to 60 points, 30 flames.
  ASSERT_GT(PathLength(Caster, 600, 1500, 1), 60);
  ASSERT_TRUE(CastAt(FlameThrowerSpell, Caster, nullptr, 600, 1500));
  auto Flames = Live<TProjectile>();
  EXPECT_EQ(Flames.size(), 30u);
  for (TProjectile* F : Flames) {
    EXPECT_EQ(F->MinDamage, 20);
    EXPECT_EQ(F->MaxDamage, 40);
    EXPECT_EQ(F->Knock, 2);
    EXPECT_FLOAT_EQ(F->Speed, 1);
    EXPECT_LE(F->Lifetime, 63u);
  }
  for (TSpriteObject* Spr : Live()) Spr->SetEnabled(false);
  // A path a little longer than the points the caster has: cut at its effective power points.
  int32_t Y = 1200, N = 0;
  while (N < 56 && Y < 1500) N = PathLength(Caster, 600, Y += 2, 1);
  ASSERT_GE(N, 56);
  ASSERT_LE(N, 60);
  Caster->BasePowerPoints = N - 3;
  Caster->CalcStats();
  Caster->PowerDrain = 40;  // the cut compares with the effective points, not with those left
  ASSERT_TRUE(CastAt(FlameThrowerSpell, Caster, nullptr, 600, Y));
  EXPECT_EQ(int32_t(Live<TProjectile>().size()), (N - 3) / 2);
  for (TSpriteObject* Spr : Live()) Spr->SetEnabled(false);
  // No path: nothing is laid, but the cast went off.
  EXPECT_TRUE(CastAt(FlameThrowerSpell, Caster, nullptr, -500, -500));
  EXPECT_TRUE(Live().empty());
}

TEST_F(SpellTest, AFlameBurnsTheEnemyItTouches) {
  LoadSpells();
  TCharacter* Caster = Place(600, 1200, "mages", "trolls");
  TCharacter* Troll = Place(600, 1300, "trolls");
  SetRandomSeed(3);
  ASSERT_TRUE(CastAt(FlameThrowerSpell, Caster, Troll));
  Frames(70);
  EXPECT_GE(Troll->HitDrain, 20);
  EXPECT_EQ(Caster->HitDrain, 0);
  EXPECT_TRUE(Live().empty());
}

// ---- the pool ----

// Casting on into a full pool: every sprite a spell gets is a free slot, no live projectile is
// taken over, and a cast the pool cannot serve launches less or nothing (under the sanitizer:
// nothing touches a freed sprite).
TEST_F(SpellTest, SpellsCastIntoAFullPoolNeverTakeOverALiveSprite) {
  LoadSpells();
  TCharacter* Caster = Place(600, 1200, "mages", "trolls");
  TCharacter* Troll = Place(600, 1400, "trolls");
  for (int I = 0; I < 60; ++I) {
    TSpell* Spell = I % 3 == 0 ? static_cast<TSpell*>(FrostBallSpell) : I % 3 == 1 ? static_cast<TSpell*>(FireballSpell)
                                                                                 : static_cast<TSpell*>(LightningSpell);
    const auto Before = Live();
    EXPECT_TRUE(CastAt(Spell, Caster, I % 2 ? Troll : nullptr, 900, 1400));
    const auto After = Live();
    for (TSpriteObject* Old : Before) EXPECT_NE(std::find(After.begin(), After.end(), Old), After.end());
    if (I % 10 == 9) Frames(1);
  }
  EXPECT_EQ(Live().size(), size_t(SpritePoolSize));
  Frames(100);
  EXPECT_TRUE(Live().empty());
}

}  // namespace
