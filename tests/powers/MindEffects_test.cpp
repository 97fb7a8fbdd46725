// Confusion and mind control on characters the view runs frame by frame: what each saves, stands
// in with and gives back, overlapping confusions, confusion over mind control, and owners freed
// while their minds are taken (run these under the address sanitizer too).
#include "powers/ai/Companion.h"
#include "powers/ai/ConfusionAI.h"
#include "powers/effects/MindEffects.h"
#include "tests/powers/AIFixture.h"

namespace {

// The characters' AI classes by name, as game control gives them.
class TFactoryWorld : public ICharacterWorld {
 public:
  // This and the other stubs report nothing found and nothing changed; creating AIs is the one
  // service these tests need from the world.
  TPowers* FindPower(const std::string&) override { return nullptr; }
  void DeActivateAllPowers() override {}
  void AddPopOffList(const std::string&) override {}
  void AddPopOnList(const std::string&) override {}
  bool PopListsChanged() override { return false; }
  void RefreshMap() override {}
  // The leading :: is needed: without it the name would find this member and not the free function
  // that makes the AI.
  TAI* AssignHumanoidAI(const std::string& ClassName, TCharacter*) override { return ::AssignHumanoidAI(ClassName); }
};

// Puts a hero of the party on the view and makes the enemies and effects the tests combine. The
// world it installs is its own member, so the global pointer is cleared again in TearDown.
class MindEffectTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    CharacterWorld = &World;
    Hero = Person("hero", 400, 400, {"alliance=party"});
    Player = Current = Hero;
  }
  void TearDown() override {
    CharacterWorld = nullptr;
    AITest::TearDown();
  }
  // A scripted enemy of the party, idle, its AI installed by the first frame.
  TCharacter* Enemy(const std::string& Guid, int32_t X = 700, int32_t Y = 500) {
    // The script holds nothing but a wait, so wandering seen later comes from the confusion and
    // not from the idle AI.
    TCharacter* C = Person(Guid, X, Y, {"idleai=scriptai", "aimode=idle", "idlescript=waittime(5000)",
                                        "alliance=thugs", "myenemies=party"});
    Frames(1);
    return C;
  }
  // The effect is handed to AddEffect and belongs to the character from then on, so the tests
  // never delete it.
  static TConfusionEffect* Confusion(int32_t Frames = 250) {
    auto* E = new TConfusionEffect;
    E->ExtraDuration = Frames;
    return E;
  }
  static TMindControlEffect* Control(int32_t Frames = 600) {
    auto* E = new TMindControlEffect;
    E->ExtraDuration = Frames;
    // Controls share one kind, which is why a second one replaces the first instead of running
    // beside it.
    E->Kind = 1066;
    return E;
  }
  static bool Confused(TCharacter* C) { return dynamic_cast<TConfusionAI*>(C->AI.get()) != nullptr; }

  TFactoryWorld World;
  TCharacter* Hero = nullptr;
};

TEST_F(MindEffectTest, AConfusedCharacterWandersAndGetsItsOwnAIObjectBackInItsMode) {
  TCharacter* C = Enemy("thug");
  TAI* Own = C->AI.get();
  ASSERT_NE(dynamic_cast<TScriptableAI*>(Own), nullptr);
  const int32_t Line = dynamic_cast<TScriptableAI*>(Own)->LineIndex;
  auto* E = Confusion();
  C->AddEffect(E);
  EXPECT_EQ(E->SavedAI.get(), Own) << "kept, not freed";
  EXPECT_EQ(E->SavedMode, TAIMode::Idle);
  ASSERT_TRUE(Confused(C));
  EXPECT_EQ(C->AI->Character, C);
  const int32_t HomeX = C->X, HomeY = C->Y;
  bool Wandered = false;
  for (int F = 0; F < 249; ++F) {
    Frames(1);
    // The flag stays set once raised, because the walk may lead back near home before the
    // confusion ends.
    Wandered = Wandered || std::abs(C->X - HomeX) > 20 || std::abs(C->Y - HomeY) > 20;
  }
  EXPECT_TRUE(Wandered);
  EXPECT_TRUE(Confused(C)) << "250 frames";
  Frames(1);
  EXPECT_EQ(C->AI.get(), Own);
  EXPECT_EQ(C->AIMode, TAIMode::Idle);
  EXPECT_EQ(dynamic_cast<TScriptableAI*>(Own)->LineIndex, Line) << "where it left off";
  EXPECT_EQ(C->Effects.size(), 0u) << "the effect ends in the same frame";
}

TEST_F(MindEffectTest, TheConfusionWalkDrawsItsTimerThenEachAxisSideAndDistance) {
  auto* C = PersonOf<TMoveRecorder>("dizzy", 600, 500);
  auto* AI = new TConfusionAI;
  C->SetAI(AI);
  // The same seed is used twice: first the test draws the numbers itself, then the walk must draw
  // the same ones. A change in the order or range of the walk's draws breaks the match.
  SetRandomSeed(99);
  const int32_t Wait = Random(100);
  const bool West = Random(2) == 1;
  const int32_t DX = Random(200);
  const bool North = Random(2) == 1;
  const int32_t DY = Random(200);
  SetRandomSeed(99);
  for (int F = 0; F <= Wait + 2 && C->Moves.empty(); ++F) AI->Execute();
  ASSERT_EQ(C->Moves.size(), 1u);
  // With a Wait of 10 the timer is armed at frame 1 for frame 11 and fires at 12, when the counter
  // has passed it.
  EXPECT_EQ(AI->FrameCounter, uint32_t(Wait + 2)) << "armed at frame 1, it fires once the counter passes it";
  // Each axis moves at least 50: a DX of 30 to the west gives 600 - 50 - 30 = 520.
  EXPECT_EQ(C->Moves[0].X, West ? 600 - 50 - DX : 600 + 50 + DX);
  EXPECT_EQ(C->Moves[0].Y, North ? 500 - 50 - DY : 500 + 50 + DY);
  EXPECT_EQ(C->Moves[0].Limit, 16);
}

TEST_F(MindEffectTest, ConfusingACharacterWithoutAIFinishesInModeNone) {
  TCharacter* C = Person("statue", 700, 500);
  C->AIMode = C->RequestedAIMode = TAIMode::Idle;  // a mode without a class
  C->AddEffect(Confusion());
  EXPECT_EQ(C->AI, nullptr);
  for (int F = 0; F < 250; ++F) C->DoFrame();
  EXPECT_EQ(C->AI, nullptr);
  EXPECT_EQ(C->AIMode, TAIMode::None);
}

TEST_F(MindEffectTest, OverlappingConfusionsGiveBackTheAIFromBeforeTheFirst) {
  // The second confusion comes in the same frame as the first, midway, and one frame before the
  // first ends.
  for (int SecondAt : {0, 100, 249}) {
    TCharacter* C = Enemy("thug" + std::to_string(SecondAt));
    TAI* Own = C->AI.get();
    C->AddEffect(Confusion());
    Frames(SecondAt);
    C->AddEffect(Confusion());
    // With the second at 100, the first ends at frame 250 and the second at 350. The checks fall
    // at 349, still confused, and at 450, so the end of the first must not give the AI back early.
    Frames(249);
    EXPECT_TRUE(Confused(C)) << "confused until the later one ends, second at " << SecondAt;
    Frames(SecondAt + 1);
    EXPECT_EQ(C->AI.get(), Own) << SecondAt;
    EXPECT_EQ(C->AIMode, TAIMode::Idle);
    Frames(2);
    EXPECT_EQ(C->AI.get(), Own) << "and keeps it";
    EXPECT_EQ(C->Effects.size(), 0u);
  }
}

TEST_F(MindEffectTest, MindControlMakesACompanionOfThePartyAndThenAnEnemy) {
  TCharacter* C = Enemy("thug");
  // Set to false first, so that the true found below is the work of the control.
  C->IgnoreSave = false;
  C->AddEffect(Control());
  EXPECT_GE(C->Friends.IndexOf("party"), 0);
  EXPECT_EQ(C->Alliance, "party");
  EXPECT_EQ(C->Enemies.Count(), 0);
  EXPECT_TRUE(C->IgnoreSave) << "left out of saved games";
  EXPECT_EQ(C->PartyAI, "Companion");
  EXPECT_FALSE(C->IsEnemy(Hero));
  Frames(1);
  EXPECT_EQ(C->AIMode, TAIMode::Party);
  EXPECT_NE(dynamic_cast<TCompanion*>(C->AI.get()), nullptr);
  // Together with the frame above this makes 600. The end of control only requests the idle mode;
  // the AI itself changes a frame later.
  Frames(599);
  EXPECT_EQ(C->RequestedAIMode, TAIMode::Idle) << "600 frames";
  Frames(1);
  EXPECT_EQ(C->AIMode, TAIMode::Idle);
  EXPECT_NE(dynamic_cast<TScriptableAI*>(C->AI.get()), nullptr) << "a fresh idle AI";
  // The old alliance does not come back: it is left empty, and the party is the one enemy.
  EXPECT_EQ(C->Alliance, "");
  ASSERT_EQ(C->Enemies.Count(), 1);
  EXPECT_EQ(C->Enemies[0], "party");
  EXPECT_TRUE(C->IsEnemy(Hero));
  EXPECT_FALSE(C->IgnoreSave);
  EXPECT_EQ(C->Effects.size(), 0u);

  // A second control replaces the first, which undoes itself; the new one applies again.
  TCharacter* D = Enemy("thug2");
  D->AddEffect(Control());
  Frames(10);
  D->AddEffect(Control());
  EXPECT_EQ(D->Alliance, "party");
  // The first control asks for idle as it undoes itself, so the new one must apply after that for
  // the party request to stand.
  EXPECT_EQ(D->RequestedAIMode, TAIMode::Party);
  EXPECT_EQ(D->Effects.size(), 1u);
}

TEST_F(MindEffectTest, AConfusionOverMindControlGivesBackTheCompanionOrLetsTheEndOfControlStand) {
  // The confusion ends first: the companion AI comes back in party mode.
  TCharacter* C = Enemy("thug");
  C->AddEffect(Control());
  Frames(1);
  TAI* Companion = C->AI.get();
  C->AddEffect(Confusion());
  Frames(250);
  EXPECT_EQ(C->AI.get(), Companion);
  EXPECT_EQ(C->AIMode, TAIMode::Party);

  // The control ends during the confusion: the idle AI that replaced the confusion stays.
  TCharacter* D = Enemy("thug2");
  D->AddEffect(Control(100));
  Frames(1);
  D->AddEffect(Confusion());
  // The control ends at frame 100 and the confusion, added at frame 1, at 251. This check falls at
  // 121, between the two, and the next at 261, after both.
  Frames(120);
  EXPECT_EQ(D->AIMode, TAIMode::Idle);
  TAI* Idle = D->AI.get();
  EXPECT_NE(dynamic_cast<TScriptableAI*>(Idle), nullptr);
  Frames(140);
  EXPECT_EQ(D->AI.get(), Idle) << "not the companion of the control that ended";
  EXPECT_EQ(D->AIMode, TAIMode::Idle);
  EXPECT_TRUE(D->IsEnemy(Hero));
}

TEST_F(MindEffectTest, FreeingCharactersOrEffectsWhileMindsAreTakenLeavesNoLinkBehind) {
  // Off the view, freed by their owner.
  auto Loose = [&](const std::string& Guid) {
    auto C = std::make_unique<TCharacter>(700, 500, 0, 1, true);
    C->SetResource(Look.get());
    TStringList L;
    for (const char* Line : {"hitpoints=100", "idleai=scriptai", "aimode=idle", "idlescript=waittime(5000)",
                             "alliance=thugs", "myenemies=party"})
      L.Add(Line);
    L.Add("guid=" + Guid);
    C->LoadProperties(L);
    C->CalcStats();
    C->DoFrame();
    return C;
  };
  auto Confused1 = Loose("a");
  Confused1->AddEffect(Confusion());
  Confused1->AddEffect(Confusion());
  auto Controlled = Loose("b");
  Controlled->AddEffect(Control());
  Controlled->DoFrame();
  Controlled->AddEffect(Confusion());
  for (int F = 0; F < 5; ++F) Confused1->DoFrame(), Controlled->DoFrame();
  // The characters go with their effects still running and the saved AIs inside them. Nothing is
  // asserted here: a double free or a stale link shows as a crash or a sanitizer report.
  Confused1.reset();
  Controlled.reset();

  // An effect taken off early gives the own AI back; its confusion AI does not outlive it.
  auto Cured = Loose("c");
  TAI* Own = Cured->AI.get();
  auto* E = Confusion();
  Cured->AddEffect(E);
  Cured->DoFrame();
  Cured->RemoveEffect(E);
  EXPECT_EQ(Cured->AI.get(), Own);
  EXPECT_EQ(Cured->AIMode, TAIMode::Idle);
  // Runs on after the removal, so that a link left to the confusion AI would be followed here.
  for (int F = 0; F < 5; ++F) Cured->DoFrame();
}

}  // namespace
