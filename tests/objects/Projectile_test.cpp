// The sprite pool and projectiles on a small map: slots handed out and recycled, steering, lifetime,
// trails and glows, hit rolls on the seeded generator, damage with immunities and splash, walls.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "base/Random.h"
#include "objects/Character.h"
#include "objects/character/FrameSeams.h"
#include "base/globalDeclare.h"
#include "objects/projectiles/Guns.h"
#include "objects/projectiles/Projectile.h"
#include "objects/projectiles/SpriteManager.h"
#include "tests/mapengine/view/AniViewFixtures.h"
#include "tests/objects/ObjectFixtures.h"
#include "tests/support/CharacterFigure.h"

namespace {

// Game control's pop lists, as the characters' world hands them on.
class TWallWorld : public ICharacterWorld {
 public:
  std::vector<std::string> Calls;
  TPowers* FindPower(const std::string&) override { return nullptr; }
  void DeActivateAllPowers() override {}
  void AddPopOffList(const std::string& Id) override { Calls.push_back("off " + Id); }
  void AddPopOnList(const std::string& Id) override { Calls.push_back("on " + Id); }
  bool PopListsChanged() override { return !Calls.empty(); }
  void RefreshMap() override { Calls.push_back("refresh"); }
  TAI* AssignHumanoidAI(const std::string&, TCharacter*) override { return nullptr; }
  TEffect* NewFrozenEffect() override { return new TEffect; }
};

// The bullet shield's effect, counting what reaches it.
class TShieldEffect : public TEffect {
 public:
  explicit TShieldEffect(std::vector<int32_t>* AHits) : Hits(AHits) { Kind = 905; }
  int32_t Hit(TCharacter*, int32_t Damage) override {
    Hits->push_back(Damage);
    return Damage;
  }
  std::vector<int32_t>* Hits;
};

float Radians(float Degrees) { return Degrees * std::numbers::pi_v<float> / 180; }

class ProjectileTest : public viewfixtures::TViewTest {
 protected:
  void SetUp() override {
    TViewTest::SetUp();
    FigureInstances = &Registry;
    PlainMap(40, 80);
    Writer->Finish();
    Bind();
    LookAt(640, 1280);
    Pool = std::make_unique<TSpriteManager>(Slots, View.get());
    SpriteManager = Pool.get();
    Explodes = MakeResource({{"Default", {1}}, {"Explode", {1, 2, 3}}});
    Shooter = Place(600, 1200, "shooters");
    Shooter->SetEnemies("targets");
  }
  void TearDown() override {
    SpriteManager = nullptr;
    CharacterWorld = nullptr;
    FigureInstances = nullptr;
    TViewTest::TearDown();
    Pool.reset();
  }
  TCharacter* Place(int32_t X, int32_t Y, const std::string& Alliance) {
    auto C = NewFigure(X, Y, WalkerFigure);
    C->BaseHitPoints = 1000;
    C->Alliance = Alliance;
    C->CalcStats();
    return static_cast<TCharacter*>(Add(std::move(C)));
  }
  TProjectile* Shot(int32_t X, int32_t Y, int32_t Z = 20, TResource* Look = nullptr) {
    TProjectile* P = Pool->New<TProjectile>(Look, X, Y, Z, 1);
    P->Speed = 10;
    P->CollisionRadius = 4;
    P->MinDamage = 10;
    P->MaxDamage = 20;
    P->TargetHitChance = P->HitChance = 1;
    return P;
  }
  // Heading (degrees) as the direction of the current move.
  static void Head(TProjectile* P, float Degrees) {
    P->DirX = std::cos(Radians(Degrees));
    P->DirY = std::sin(Radians(Degrees));
  }
  std::vector<TSpriteObject*> Enabled() const {
    std::vector<TSpriteObject*> On;
    for (TSpriteObject* S : Pool->Sprites)
      if (S->Enabled) On.push_back(S);
    return On;
  }

  static constexpr int32_t Slots = 12;
  std::unique_ptr<TSpriteManager> Pool;
  std::unique_ptr<TResource> Explodes;
  TStringList Registry;
  TCharacter* Shooter = nullptr;
};

// ---- the pool ----

TEST_F(ProjectileTest, ThePoolsSlotsAreTheViewsFiguresAndTheCursorWraps) {
  EXPECT_EQ(View->FigureList.size(), size_t(Slots) + 1);  // the shooter was added after the pool
  for (int32_t I = 0; I < Slots; ++I) EXPECT_EQ(View->FigureList[size_t(I)].get(), Pool->Sprites[size_t(I)]);
  Pool->Cursor = Slots - 1;
  TSpriteObject* Last = Pool->New<TProjectile>(nullptr, 1, 2, 3, 1);
  EXPECT_EQ(View->FigureList[Slots - 1].get(), Last);
  EXPECT_EQ(Pool->Cursor, 0);
  for (int32_t I = 0; I < Slots - 1; ++I) Pool->New<TProjectile>(nullptr, 0, 0, 0, 1);
  EXPECT_EQ(Pool->Cursor, Slots - 1);
  // Every slot busy: no live sprite is taken over; nothing is made and the cursor stays.
  const std::vector<TSpriteObject*> Before = Pool->Sprites;
  EXPECT_EQ(Pool->New<TGlow>(nullptr, 5, 5, 0, 0), nullptr);
  EXPECT_EQ(Pool->Sprites, Before);
  EXPECT_EQ(Pool->Cursor, Slots - 1);
  EXPECT_EQ(Enabled().size(), size_t(Slots));
  // A freed slot is the next one taken, wherever the cursor stands.
  Pool->Sprites[5]->SetEnabled(false);
  Pool->New<TProjectile>(nullptr, 0, 0, 0, 1);
  EXPECT_EQ(Pool->Cursor, 6);
}

TEST_F(ProjectileTest, ReAllocMakesFreshPlaceholdersAndKeepsTheCursor) {
  Pool->Cursor = 7;
  View->FreeResource();
  Bind();
  Pool->ReAlloc();
  EXPECT_EQ(Pool->Cursor, 7);
  ASSERT_EQ(View->FigureList.size(), size_t(Slots));
  EXPECT_TRUE(Enabled().empty());
  EXPECT_NE(Pool->New<TProjectile>(nullptr, 0, 0, 0, 1), nullptr);
}

// A head switched off on its own (not through Disable) still has its trail lit: the slot's next
// sprite puts the trail and the glows out, so they free their slots too.
TEST_F(ProjectileTest, AReplacedProjectileSwitchesItsTrailAndGlowsOff) {
  TProjectile* Head = Shot(100, 100);
  TProjectile* Glow = Pool->New<TGlow>(nullptr, 100, 100, 0, 0);
  Head->Glow = Glow;
  TProjectile* A = Shot(100, 100);
  TProjectile* B = Shot(100, 100);
  A->IsTrail = B->IsTrail = true;
  A->Glow = Pool->New<TGlow>(nullptr, 100, 100, 0, 0);
  Head->NextTrail = A;
  A->NextTrail = B;
  for (int32_t I = 0; I < Slots - 5; ++I) Shot(0, 0);
  Head->SetEnabled(false);
  Pool->Cursor = 0;  // the head's slot is the only free one
  EXPECT_EQ(Pool->New<TProjectile>(nullptr, 0, 0, 0, 1), Pool->Sprites[0]);
  for (TProjectile* P : {Glow, A, B}) EXPECT_FALSE(P->Enabled);
  EXPECT_FALSE(A->Glow->Enabled);
  EXPECT_EQ(A->NextTrail.get(), nullptr);
  // The freed slots are handed out next.
  TSpriteObject* Next = Pool->New<TProjectile>(nullptr, 0, 0, 0, 1);
  EXPECT_EQ(Next, Pool->Sprites[1]);
}

TEST_F(ProjectileTest, AGlowWhoseSlotIsReusedLeavesNoLinkBehind) {
  TProjectile* P = Shot(300, 300, 120);  // flying high: its glow is out and its slot free
  P->Glow = Pool->New<TGlow>(nullptr, 300, 300, 0, 0);
  P->Launch(Shooter, nullptr, 900, 300);
  Frames(1);
  ASSERT_TRUE(P->Glow);
  EXPECT_FALSE(P->Glow->Enabled);
  for (int32_t I = 0; I < Slots; ++I) Pool->New<TProjectile>(nullptr, 0, 0, 0, 1)->SetEnabled(I % 2 == 0);
  Frames(1);  // the glow is gone: the projectile's link with it
  EXPECT_EQ(P->Glow.get(), nullptr);
  P->Disable();
}

// Many launches, each with a glow and a trail, through a pool that is full most of the time: every
// sprite made takes a free slot (the live ones only ever grow by one), a launch the pool cannot
// serve is left out, and under the sanitizer no freed sprite is ever touched.
TEST_F(ProjectileTest, AThousandLaunchesThroughAFullPoolNeverTakeOverALiveSprite) {
  Pool = std::make_unique<TSpriteManager>(SpritePoolSize, View.get());
  SpriteManager = Pool.get();
  SetRandomSeed(99);
  int Launches = 0, Refused = 0;
  size_t Live = 0;
  auto Made = [&](TSpriteObject* S) {
    const size_t Now = Enabled().size();
    if (S) {
      EXPECT_EQ(Now, Live + 1);
    } else {
      ++Refused;
      EXPECT_EQ(Now, size_t(SpritePoolSize));
    }
    Live = Now;
    return S;
  };
  while (Launches < 1000) {
    Live = Enabled().size();
    for (int K = 0; K < 8 && Launches < 1000; ++K, ++Launches) {
      const int32_t Height = Random(2) == 0 ? 20 : 130;  // half of them too high for their glow
      TResource* Look = Random(3) == 0 ? Explodes.get() : nullptr;
      auto* P = static_cast<TProjectile*>(Made(Pool->New<TProjectile>(Look, 600, 1200, Height, 1)));
      if (!P) continue;
      P->Speed = 10;
      P->Lifetime = uint32_t(5 + Random(40));
      P->Glow = static_cast<TProjectile*>(Made(Pool->New<TGlow>(nullptr, 600, 1200, 0, 0)));
      TProjectile* Tail = P;
      for (int T = 0; T < 2; ++T) {
        auto* E = static_cast<TProjectile*>(Made(Pool->New<TProjectile>(nullptr, 600, 1200, Height, 1)));
        if (!E) break;
        E->IsTrail = true;
        E->Glow = static_cast<TProjectile*>(Made(Pool->New<TGlow>(nullptr, 600, 1200, 0, 0)));
        Tail->NextTrail = E;
        Tail = E;
      }
      P->Launch(Shooter, nullptr, Random(1200), Random(2400));
    }
    Frames(1);
  }
  EXPECT_GT(Refused, 0);  // the pool was full at times
  Frames(60);
  for (TSpriteObject* S : Pool->Sprites) {
    auto* P = dynamic_cast<TProjectile*>(S);
    if (!P) continue;
    for (TProjectile* Linked : {P->Glow.get(), P->NextTrail.get()})
      if (Linked) {
        EXPECT_TRUE(Pool->Holds(Linked));
      }
  }
}

// ---- flight ----

TEST_F(ProjectileTest, SteeringTurnsTheShortWayWithinTheTurnRate) {
  struct TCase {
    float Heading, Bearing, Rate, Expected;
  };
  const TCase Cases[] = {
      {350, 10, 1, 351},  // through 0, one degree a frame
      {10, 350, 1, 9},
      {90, 100, 5, 95},
      {350, 10, 30, 10},  // within the rate: straight at the target
      {180, 200, 2, 182},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Heading << " towards " << C.Bearing << " at " << C.Rate);
    TCharacter* Aim = Place(int32_t(std::lround(1000 + 4000 * std::cos(Radians(C.Bearing)))),
                            int32_t(std::lround(1000 + 4000 * std::sin(Radians(C.Bearing)))), "targets");
    TProjectile* P = Shot(1000, 1000, 0);
    P->Target = Aim;
    P->TurnRate = C.Rate;
    Head(P, C.Heading);
    P->DoFrame();
    EXPECT_NEAR(P->TargetX, 1000 + 128 * std::cos(Radians(C.Expected)), 1.0);
    EXPECT_NEAR(P->TargetY, 1000 + 128 * std::sin(Radians(C.Expected)), 1.0);
    EXPECT_TRUE(P->Moving);
  }
}

TEST_F(ProjectileTest, ADeadTargetEndsTheSteeringForGood) {
  TCharacter* Aim = Place(900, 1000, "targets");
  TProjectile* P = Shot(1000, 1000, 0);
  P->Launch(Shooter, Aim, 900, 1000);
  P->TurnRate = 2;
  Aim->Dead = true;
  const int32_t TX = P->TargetX, TY = P->TargetY;
  P->DoFrame();
  EXPECT_EQ(P->TurnRate, 0);
  EXPECT_EQ(P->TargetX, TX);
  EXPECT_EQ(P->TargetY, TY);
}

TEST_F(ProjectileTest, LifetimeAndTheTrailsSteps) {
  TProjectile* Once = Shot(500, 500);
  Once->Lifetime = 1;
  TProjectile* Ever = Shot(500, 500);
  TProjectile* A = Shot(0, 0);
  TProjectile* B = Shot(0, 0);
  Ever->NextTrail = A;
  A->NextTrail = B;
  A->IsTrail = B->IsTrail = true;
  Once->DoFrame();
  EXPECT_FALSE(Once->Enabled);  // Lifetime 1 ends in the first step
  Ever->SetPos(510, 505, 20);
  Ever->DoFrame();
  Ever->SetPos(520, 510, 20);
  Ever->DoFrame();
  for (int I = 0; I < 100; ++I) Ever->DoFrame();
  EXPECT_TRUE(Ever->Enabled);  // Lifetime 0 never runs out
  EXPECT_EQ(A->X, 520);
  EXPECT_EQ(B->X, 520);
  Ever->SetPos(530, 515, 20);
  Ever->DoFrame();
  EXPECT_EQ(A->X, 530);
  EXPECT_EQ(B->X, 520);  // each element takes the place the one before it had
  Ever->Disable();
  EXPECT_FALSE(A->Enabled);
  EXPECT_FALSE(B->Enabled);
  EXPECT_EQ(Ever->NextTrail.get(), A);  // the links stay
}

TEST_F(ProjectileTest, TheGlowFollowsLowAndGoesOutHigh) {
  struct TCase {
    int32_t Z;
    bool Exploding, On;
    int32_t Amount;
  };
  const TCase Cases[] = {{0, false, true, 100}, {60, false, true, 40}, {99, false, true, 1}, {100, false, false, 0},
                         {149, true, true, 1},  {150, true, false, 0}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "Z " << C.Z << (C.Exploding ? " exploding" : ""));
    TProjectile* P = Shot(400, 400, C.Z);
    auto* Glow = static_cast<TGlow*>(Pool->New<TGlow>(nullptr, 0, 0, 0, 0));
    P->Glow = Glow;
    P->Exploding = C.Exploding;
    P->MoveEvent(P);
    EXPECT_EQ(Glow->Enabled, C.On);
    if (!C.On) continue;
    EXPECT_EQ(Glow->X, 400);
    EXPECT_EQ(Glow->Y, 399);
    EXPECT_EQ(Glow->Z, 0);
    EXPECT_EQ(Glow->BlendAmount, C.Amount);
  }
}

// ---- contacts and damage ----

TEST_F(ProjectileTest, TheHitRollOnTheSeededGenerator) {
  struct TCase {
    bool AtTarget;
    float TurnRate, TargetChance, OtherChance;
  };
  const TCase Cases[] = {{true, 0, 0.5f, 0}, {true, 1, 0.2f, 0}, {true, 0, 1, 0},
                         {false, 2, 0, 0.3f}, {false, 0, 0, 1},   {true, 1.5f, 0, 0}};
  for (uint32_t Seed = 1; Seed <= 40; ++Seed)
    for (const TCase& C : Cases) {
      SCOPED_TRACE(testing::Message() << "seed " << Seed << " at target " << C.AtTarget << " rate " << C.TurnRate);
      TCharacter* Victim = Place(700, 1200, "targets");
      TProjectile* P = Shot(690, 1200);
      P->Launch(Shooter, C.AtTarget ? Victim : nullptr, 700, 1200);
      P->TurnRate = C.TurnRate;
      P->TargetHitChance = C.TargetChance;
      P->HitChance = C.OtherChance;
      SetRandomSeed(Seed);
      const double Roll = Random();
      const bool Expected = C.AtTarget ? Roll < C.TurnRate / 15 + C.TargetChance : Roll < C.OtherChance;
      SetRandomSeed(Seed);
      bool Stop = false;  // the view clears it before each contact
      P->CollideFigure(P, Victim, Stop);
      EXPECT_EQ(Victim->HitDrain > 0, Expected);
      EXPECT_EQ(P->Enabled, !Expected);
      EXPECT_FALSE(Stop);  // further figures in the way are tested in the same step
      if (C.AtTarget) {
        EXPECT_EQ(P->TurnRate, 0);  // touching the target ends the steering either way
      }
      Victim->SetEnabled(false);
      View->DisableFigure(Victim);
      P->Disable();  // its slot is free for the next case
    }
}

TEST_F(ProjectileTest, ProjectilesPassThroughTheShooterFriendsAndTheFallen) {
  TCharacter* Friend = Place(700, 1200, "shooters");
  TCharacter* Down = Place(700, 1210, "targets");
  Down->State = TCharacterState::Down;
  TCharacter* Dead = Place(700, 1220, "targets");
  Dead->Dead = true;
  for (TCharacter* Other : {Shooter, Friend, Down, Dead}) {
    TProjectile* P = Shot(690, 1200);
    P->Launch(Shooter, nullptr, 800, 1200);
    bool Stop = false;
    P->CollideFigure(P, Other, Stop);
    EXPECT_TRUE(P->Enabled);
    EXPECT_EQ(Other->HitDrain, 0);
  }
}

TEST_F(ProjectileTest, FireAndColdDamageByTheVictimsPowers) {
  struct TCase {
    uint8_t Type;
    const char* Power;
    int32_t Damage;  // -1: rolled
  };
  const TCase Cases[] = {{0, "supericeshield", 20}, {0, "superfireball", 0}, {0, "", -1},
                         {1, "superflamingbody", 20}, {1, "supericeslide", 0}, {1, "", -1},
                         {7, "superfireball", -1}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(C.Type) << " against " << C.Power);
    TCharacter* Victim = Place(700, 1200, "targets");
    if (*C.Power) Victim->ActivePowers.Add(C.Power);
    TProjectile* P = Shot(690, 1200);
    P->DamageType = C.Type;
    P->Launch(Shooter, Victim, 700, 1200);
    SetRandomSeed(5);
    Random();  // the hit roll
    const int32_t Rolled = Random(10) + 10;
    SetRandomSeed(5);
    bool Stop = false;
    P->CollideFigure(P, Victim, Stop);
    EXPECT_EQ(Victim->HitDrain, C.Damage < 0 ? Rolled : C.Damage);
    EXPECT_FALSE(P->Enabled);  // hit, also when it did no harm
    Victim->SetEnabled(false);
    View->DisableFigure(Victim);
  }
}

TEST_F(ProjectileTest, ASplashHitsEveryoneNearButTheShooter) {
  TCharacter* Victim = Place(700, 1200, "targets");
  TCharacter* Ally = Place(720, 1200, "shooters");
  TCharacter* Far = Place(900, 1200, "targets");
  Shooter->SetPos(705, 1205, 0);
  TProjectile* P = Shot(700, 1200, 0, Explodes.get());
  P->SplashRadius = 32;
  P->MinDamage = P->MaxDamage = 25;
  P->Launch(Shooter, Victim, 700, 1200);
  bool Stop = false;
  P->CollideFigure(P, Victim, Stop);
  EXPECT_EQ(Victim->HitDrain, 25);
  EXPECT_EQ(Ally->HitDrain, 25);
  EXPECT_EQ(Far->HitDrain, 0);
  EXPECT_EQ(Shooter->HitDrain, 0);
  // It explodes on the victim and flies on meanwhile; its lifetime does not run.
  EXPECT_TRUE(P->Exploding);
  EXPECT_TRUE(P->Enabled);
  EXPECT_EQ(P->Target.get(), Victim);
  P->Lifetime = 1;
  P->DoFrame();
  EXPECT_TRUE(P->Enabled);
  EXPECT_EQ(P->Lifetime, 1u);
  P->ExplodeEnd(P);
  EXPECT_FALSE(P->Enabled);
}

TEST_F(ProjectileTest, AnExplodingShotBreaksTheWallItHits) {
  TWallWorld World;
  CharacterWorld = &World;
  TProjectile* P = Shot(640, 1280, 20, Explodes.get());
  P->Launch(Shooter, nullptr, 800, 1280);
  Frames(1);
  ASSERT_NE(P->Cell, nullptr);
  P->Cell->PopOffList[0] = 12;
  P->Cell->PopOffList[2] = 13;
  P->Cell->PopOnList[1] = 14;
  bool Stop = false;
  P->CollideItem(P, Stop);
  EXPECT_TRUE(Stop);
  EXPECT_TRUE(P->Exploding);
  EXPECT_EQ(World.Calls, (std::vector<std::string>{"off 12", "off 13", "on 14", "refresh"}));
  // Without an explosion it only stops there.
  World.Calls.clear();
  TProjectile* Plain = Shot(640, 1280);
  Plain->Launch(Shooter, nullptr, 800, 1280);
  Plain->CollideItem(Plain, Stop);
  EXPECT_FALSE(Plain->Enabled);
  EXPECT_TRUE(World.Calls.empty());
}

TEST_F(ProjectileTest, AShotFliesThroughTheViewUntilItHitsItsTarget) {
  TCharacter* Victim = Place(800, 1200, "targets");
  TProjectile* P = Shot(600, 1180, 20, Explodes.get());
  P->Lifetime = 90;
  P->TurnRate = 2;
  P->Launch(Shooter, Victim, 800, 1200);
  Victim->WalkTo(820, 1260, 64);
  int FramesFlown = 0;
  while (P->Enabled && !P->Exploding && FramesFlown < 60) {
    Frames(1);
    ++FramesFlown;
  }
  EXPECT_TRUE(P->Exploding);
  EXPECT_GT(Victim->HitDrain, 0);
  EXPECT_LT(FramesFlown, 40);
}

// ---- kinds and guns ----

TEST_F(ProjectileTest, AGunFiresScatteredBulletsThatLiveTenFrames) {
  TCharacter* Victim = Place(800, 1200, "targets");
  TGun Gun(0, 0, 0, 0, false);
  Gun.Damage = 15;
  Shooter->TargetPointX = Victim->X;
  Shooter->TargetPointY = Victim->Y;
  SetRandomSeed(3);
  std::vector<TBullet*> Shots;
  for (int32_t Slow : {0, 3}) {
    TimeSlowLevel = Slow;
    Gun.DoDamage(Shooter, Victim);
    auto* B = dynamic_cast<TBullet*>(Pool->Sprites[size_t((Pool->Cursor + Slots - 1) % Slots)]);
    ASSERT_NE(B, nullptr);
    EXPECT_FLOAT_EQ(B->Speed, Slow ? 13 : 25);
    EXPECT_EQ(B->Damage, 15);
    EXPECT_EQ(B->Lifetime, 10u);
    EXPECT_EQ(B->Z, 8);  // half the shooter's height less 16
    EXPECT_NEAR(B->X, Shooter->X, 5);
    EXPECT_NEAR(B->TargetX, Victim->X, 50);
    EXPECT_NEAR(B->TargetY, Victim->Y, 50);
    ASSERT_NE(B->Sprite, nullptr);
    Shots.push_back(B);
  }
  TimeSlowLevel = 0;
  EXPECT_NE(std::make_pair(Shots[0]->TargetX, Shots[0]->TargetY), std::make_pair(Shots[1]->TargetX, Shots[1]->TargetY));
  Victim->SetPos(800, 1400, 0);  // out of the way: the bullets run out of life
  Frames(10);
  for (TBullet* B : Shots) {
    EXPECT_FALSE(B->Enabled);
    EXPECT_EQ(B->Sprite, nullptr);  // its image goes with it
  }
  // Standing on its aim point, the gun fires nothing.
  const uint16_t Cursor = Pool->Cursor;
  Shooter->TargetPointX = Shooter->X;
  Shooter->TargetPointY = Shooter->Y;
  Gun.DoDamage(Shooter, Victim);
  EXPECT_EQ(Pool->Cursor, Cursor);
}

TEST_F(ProjectileTest, ABulletShieldTakesTheBulletInsteadOfItsBearer) {
  TCharacter* Victim = Place(700, 1200, "targets");
  std::vector<int32_t> Hits;
  Victim->AddEffect(new TShieldEffect(&Hits));
  Victim->ActivePowers.Add("superbulletshield");
  auto* B = Pool->New<TBullet>(nullptr, 690, 1200, 8, 0);
  B->Damage = 15;
  B->TargetHitChance = B->HitChance = 1;
  B->Launch(Shooter, Victim, 700, 1200);
  bool Stop = false;
  B->CollideFigure(B, Victim, Stop);
  EXPECT_FALSE(B->Enabled);  // the shot is not wasted
  EXPECT_EQ(Victim->HitDrain, 0);
  EXPECT_EQ(Hits, std::vector<int32_t>{1});
  Victim->ActivePowers.Clear();
  B->DoDamage(Victim);
  EXPECT_EQ(Victim->HitDrain, 15);
}

TEST_F(ProjectileTest, AFreezeRayFreezesOnceAndHurtsNobody) {
  TWallWorld World;
  CharacterWorld = &World;
  TCharacter* Victim = Place(700, 1200, "targets");
  auto* Ray = Pool->New<TFreezeRay>(nullptr, 690, 1200, 8, 0);
  Ray->Duration = 400;
  Ray->MaxDamage = 50;
  Ray->DoDamage(Victim);
  ASSERT_EQ(Victim->Effects.size(), 1u);
  const TEffect& Frozen = *Victim->Effects[0];
  EXPECT_EQ(Frozen.ExtraDuration, 400);
  EXPECT_TRUE(Frozen.TintOn);
  EXPECT_EQ(Frozen.TintB, 250);
  EXPECT_EQ(Victim->HitDrain, 0);
  Victim->FreezeCount = 1;  // already frozen: nothing changes
  Ray->DoDamage(Victim);
  EXPECT_EQ(Victim->Effects.size(), 1u);
}

}  // namespace
