// The scriptable AI's duties and frame step on a small plain map, frame by frame as the view runs
// them: time slicing, meander, a patrol over path corners, keep away, melee by the combo table,
// machine-gun bursts and pistol shots, and the reactions to being attacked.
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "tests/powers/AIFixture.h"

namespace {

// Adds a frame loop to the AI fixture. Several tests pass it a Done that also records what it
// sees, so the calls to Done are part of the measurement.
class AIDutyTest : public AITest {
 protected:
  // Frames until Done or the limit; true when Done came.
  template <class F> bool FramesUntil(F Done, int Limit) {
    // Done is asked before each frame and once more after the last, so a recording Done sees every
    // state in turn, including the one before the first frame. It is not asked again once it has
    // returned true.
    for (int I = 0; I < Limit; ++I) {
      if (Done()) return true;
      View->DrawFrame();
    }
    return Done();
  }
};

TEST_F(AIDutyTest, AnIdleAIWithAPriorityRunsOneFrameInFiveInItsPhase) {
  // The frames listed are those where the frame counter plus the priority divides by five:
  // priority 4 runs at 1, 6 and 11, priority 2 at 3 and 8. A priority of 7 is not brought back
  // into range and never runs. Without a priority, or with timecritical, every frame runs.
  struct Case {
    const char* Priority;
    const char* Flags;
    std::vector<uint32_t> Runs;
  } Cases[] = {
      {"4", "", {1, 6, 11}}, {"0", "", {5, 10}}, {"2", "", {3, 8}}, {"7", "", {}},
      {"", "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, {"2", "timecritical", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  int N = 0;
  for (const Case& C : Cases) {
    TScriptableAI* AI =
        Scripted("p" + std::to_string(++N), 600, 480,
                 "nextline;nextline;nextline;nextline;nextline;nextline;nextline;nextline;nextline;nextline;nextline;"
                 "nextline;nextline",
                 "", {std::string("aipriorty=") + C.Priority, std::string("flags=") + C.Flags});
    std::vector<uint32_t> Runs;
    int32_t Line = AI->LineIndex;
    bool First = true;
    for (int F = 0; F < 12; ++F) {
      // Execute is called directly here, not through the view, so the character has to be marked
      // as drawn by hand before each step.
      AI->Character->Drawn = true;
      AI->Execute();
      // The first line runs without moving the index; every later run moves it on.
      if (AI->LineIndex != Line || (First && AI->AdvanceRequested)) Runs.push_back(AI->FrameCounter);
      // Cleared only once the first line has run. Until then AdvanceRequested is the only sign of
      // a run; afterwards the moving index tells, and the flag must not count a frame twice.
      if (AI->AdvanceRequested) First = false;
      Line = AI->LineIndex;
    }
    EXPECT_EQ(Runs, C.Runs) << "priority " << C.Priority << " " << C.Flags;
  }
  // Off screen without WorkOffScreen: no frame is counted.
  TScriptableAI* Hidden = Scripted("hidden", 600, 480, "nextline;nextline");
  Hidden->Character->Drawn = false;
  Hidden->Execute();
  EXPECT_EQ(Hidden->FrameCounter, 0u);
  EXPECT_EQ(Hidden->LineIndex, 0);
}

TEST_F(AIDutyTest, AMeanderStaysInItsBoxAboutHome) {
  TScriptableAI* AI = Scripted("stroller", 640, 480, "meander(40)");
  TCharacter* C = AI->Character;
  int32_t Far = 0, Moves = 0;
  bool WasMoving = false;
  for (int F = 0; F < 2500; ++F) {
    View->DrawFrame();
    Far = std::max({Far, std::abs(C->X - 640), std::abs(C->Y - 480)});
    // Counts the starts of strolls, not the frames spent walking: only a change from standing to
    // moving adds one.
    if (C->IsMoving() && !WasMoving) ++Moves;
    WasMoving = C->IsMoving();
  }
  EXPECT_GE(Moves, 4) << "it strolls again and again";
  EXPECT_LE(Far, 89 + 8) << "home +- (50 + Random(40)), give or take the path grid";
  // A lower bound too, since a character that hardly left home would also pass the upper one.
  EXPECT_GE(Far, 30);
}

TEST_F(AIDutyTest, APatrolVisitsItsCornersInOrder) {
  const std::pair<int32_t, int32_t> At[] = {{520, 380}, {760, 380}, {760, 560}, {520, 560}};
  // The corners form a ring: round1 leads to round2 and so on, and for I = 3 the test 3 + 2 > 4
  // sends round4 back to round1. Each arrival runs a script carrying the corner's number, and only
  // round2 holds the guard for a delay.
  for (int I = 0; I < 4; ++I)
    Corner("round" + std::to_string(I + 1), At[I].first, At[I].second, "round",
           {"nextdestination=round" + std::to_string(I % 4 + 2 > 4 ? 1 : I + 2),
            "onarrival=arrived(" + std::to_string(I + 1) + ")", I == 1 ? "delay=30" : "delay=0"});
  TScriptableAI* AI = Scripted("guard", 640, 470, "followpath(round);end", "", {"pathstart=round1"});
  EXPECT_EQ(AI->PathCorners.size(), 0u) << "the guard is not of the corners' group";
  // Five arrivals make four steps, enough to go through every link of the ring, the one from 4
  // back to 1 included, wherever the guard began.
  ASSERT_TRUE(FramesUntil([&] { return Scripts.Runs.size() >= 5; }, 4000)) << Ran();
  // Set up without its own group, the first corner is a random one; from there the chain holds.
  std::vector<int> Order;
  // "arrived(" is eight characters long, so index 8 holds the corner's digit. This works for
  // single-digit corners only.
  for (const auto& R : Scripts.Runs) Order.push_back(R.second[8] - '0');
  // The expected follower is the last corner % 4 + 1: 2 gives 3, and 4 gives 1.
  for (size_t I = 1; I < Order.size(); ++I) EXPECT_EQ(Order[I], Order[I - 1] % 4 + 1) << Ran();
}

TEST_F(AIDutyTest, APathWithoutANextCornerGoesOnAtRandomCorners) {
  Corner("a1", 520, 400, "patrol", {"nextdestination=a2", "onarrival=arrived(1)"});
  Corner("a2", 760, 400, "patrol", {"onarrival=arrived(2)"});
  TScriptableAI* AI = Scripted("guard", 640, 480, "nextline", "", {"groupname=patrol", "pathstart=a1", "pathend=a2",
                                                                     "pathendscr=pathend()"});
  ASSERT_EQ(AI->PathCorners.size(), 2u);
  EXPECT_EQ(AI->CurrentCorner.get(), GetGUID("a1"));
  // Given by hand after the checks above, so that the corner chosen at set-up is read before the
  // patrol can change it.
  AI->ProcessCommand("followpath", "patrol");
  ASSERT_TRUE(FramesUntil([&] { return Scripts.Runs.size() >= 6; }, 5000)) << Ran();
  EXPECT_EQ(Scripts.Runs[0].second, "arrived(1)");
  // At the end corner the path's own script runs before the corner's arrival script, so pathend()
  // comes ahead of arrived(2). Waiting for six runs shows that the patrol does not stop there.
  EXPECT_EQ(Scripts.Runs[1].second, "pathend()");
  EXPECT_EQ(Scripts.Runs[2].second, "arrived(2)");
}

TEST_F(AIDutyTest, AKeepAwayRunsToFarPointsAboutHome) {
  TScriptableAI* AI = Scripted("shy", 640, 480, "avoidfigure");
  TCharacter* C = AI->Character;
  int Stops = 0;
  bool WasMoving = false;
  for (int F = 0; F < 2000; ++F) {
    View->DrawFrame();
    if (C->IsMoving()) {
      EXPECT_EQ(C->MoveAction, "Run");
    }
    if (WasMoving && !C->IsMoving()) {
      ++Stops;
      // Looked at only in the frame where the run ends, as the way to a far point may pass close
      // to home. Both axes must be at least 50 away, less 8 for the path grid.
      EXPECT_GE(std::abs(C->X - 640), 50 - 8);
      EXPECT_GE(std::abs(C->Y - 480), 50 - 8);
    }
    WasMoving = C->IsMoving();
  }
  EXPECT_GE(Stops, 3);
}

// The meander and the keep-away test their timer at every step with a period drawn there and
// then, armed or not: one draw of the shared generator a step while the timer runs.
TEST_F(AIDutyTest, AMeanderAndAKeepAwayDrawTheirPeriodAtEveryStep) {
  struct Case {
    const char* Script;
    int32_t Range;
  } Cases[] = {{"meander(40)", 200}, {"avoidfigure", 100}};
  int N = 0;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Script);
    ++N;
    TScriptableAI* AI = Scripted("d" + std::to_string(N), 560 + 80 * N, 480, C.Script);
    AI->Character->Drawn = true;
    AI->Execute();  // the duty is set
    // The timer must be running for the steps to test it, yet must not fire within the five steps,
    // because a new move could draw further numbers and spoil the count.
    AI->DutyTimer = int32_t(AI->FrameCounter) + 1000;  // armed, far from firing
    const uint32_t Before = GetRandomSeed();
    for (int I = 0; I < 5; ++I) {
      AI->Character->Drawn = true;
      AI->Execute();
    }
    const uint32_t After = GetRandomSeed();
    // Goes back to the seed from before the steps and makes five draws by hand. Equal seeds at the
    // end mean that the five steps drew exactly five times, so an extra or a missing draw anywhere
    // in the step fails here.
    SetRandomSeed(Before);
    for (int I = 0; I < 5; ++I) Random(C.Range);
    EXPECT_EQ(After, GetRandomSeed());
  }
}

TEST_F(AIDutyTest, AMeleeFighterStrikesByTheComboTable) {
  // Twenty pixels from the fighter, and with enough hit points to outlast the whole series of
  // strikes.
  TCharacter* Victim = Person("victim", 660, 480, {"hitpoints=100000", "alliance=sheep"});
  TScriptableAI* AI = Scripted("brute", 640, 480, "setcombatduty(melee);attackcharacter(victim)", "",
                               {"myenemies=sheep", "hit=0"});
  TCharacter* C = AI->Character;
  std::vector<int32_t> Strikes;
  bool WasAttacking = false;
  FramesUntil([&] {
    const bool Attacking = C->State == TCharacterState::Attacking;
    // The strength is noted once per strike, in the first frame of the attacking state; the later
    // frames of the same strike add nothing.
    if (Attacking && !WasAttacking) Strikes.push_back(C->AttackStrength);
    WasAttacking = Attacking;
    return Strikes.size() >= 9;
  }, 3000);
  // The result of the wait is not looked at, so this check keeps a short series from being read
  // past its end below.
  ASSERT_GE(Strikes.size(), 7u);
  EXPECT_EQ(std::vector<int32_t>(Strikes.begin(), Strikes.begin() + 6), (std::vector<int32_t>{1, 1, 2, 1, 2, 1}))
      << "the sixth step of the table makes no strike";
  EXPECT_GE(Strikes[6], 3);
  EXPECT_EQ(C->Track.get(), Victim);
}

TEST_F(AIDutyTest, AMachineGunnerFiresBurstsOfNineAndAPistolFiresAtAnyRange) {
  TCharacter* Victim = Person("victim", 900, 480, {"hitpoints=100000", "alliance=sheep"});
  TScriptableAI* AI = Scripted("gunner", 400, 480, "loadagun;setcombatduty(machinegun);attackcharacter(victim)", "",
                               {"myenemies=sheep"});
  std::vector<uint32_t> Shots;
  int32_t Burst = 0;
  FramesUntil([&] {
    // A growing Burst means a shot was fired; its fall back at the end of a burst is not counted.
    // Eighteen shots are two full bursts, so index 8 is the last of the first and index 9 opens
    // the second.
    if (AI->Burst > Burst) Shots.push_back(AI->FrameCounter);
    Burst = AI->Burst;
    return Shots.size() >= 18;
  }, 3000);
  ASSERT_EQ(Shots.size(), 18u);
  for (size_t I = 1; I < 9; ++I) EXPECT_EQ(Shots[I], Shots[I - 1] + 1) << "a burst fires on consecutive AI frames";
  EXPECT_GE(Shots[9] - Shots[8], 20u) << "the next burst waits the attack delay";
  for (size_t I = 10; I < 18; ++I) EXPECT_EQ(Shots[I], Shots[I - 1] + 1);
  EXPECT_NE(Victim, nullptr);

  TScriptableAI* Pistol = Scripted("shooter", 400, 560, "loadagun;setcombatduty(pistol);attackcharacter(victim)", "",
                                   {"myenemies=sheep"});
  int Fired = 0;
  bool WasReady = false;
  FramesUntil([&] {
    // Counts the change from ready to not ready, so a pistol that stays unready for many frames
    // adds a single shot.
    if (WasReady && !Pistol->Ready) ++Fired;  // the shot clears Ready
    WasReady = Pistol->Ready;
    return Fired >= 3;
  }, 1000);
  EXPECT_EQ(Fired, 3) << "500 pixels away, in sight";
}

TEST_F(AIDutyTest, AttacksEnterTheirLabelsAndNearDeathReleasesTheCharacter) {
  TCharacter* Enemy = Person("enemy", 700, 480, {"alliance=bandits"});
  TCharacter* Friend = Person("friend", 580, 480, {"alliance=town"});
  // Lines are counted from 0 between the semicolons, and a label shares the line of its first
  // command: end is 0, onattacked 1, onneardeath 3 and onfirstattack 5. The LineIndex checks below
  // rest on this layout.
  TScriptableAI* AI = Scripted("victim", 640, 480,
                               "end;onattacked:runscript(hit());return;onneardeath:runscript(flee());return;"
                               "onfirstattack:runscript(first());return",
                               "", {"myenemies=bandits", "myfriends=town", "alliance=town"});
  AI->Character->StandAction = "Guard";
  // A pending wait and a stand action are set up so that the enemy's hit can be seen to clear
  // both; otherwise the script would reach its label but stay held.
  AI->Wait = 30;
  AI->WasAttacked(Friend, 3);
  EXPECT_EQ(AI->LineIndex, 0) << "a friend's hit enters no label";
  AI->WasAttacked(Enemy, 3);
  EXPECT_EQ(AI->LineIndex, 1);
  EXPECT_EQ(AI->Wait, 0);
  EXPECT_EQ(AI->Character->StandAction, "");
  // Emptied, so the two entries counted after the next hit come from that hit alone.
  AI->GosubStack.clear();
  AI->Character->HitDrain = 75;  // of 100
  // Set so that the near-death reaction can be seen to clear it.
  AI->Ready = true;
  AI->WasAttacked(Enemy, 3);
  EXPECT_EQ(AI->LineIndex, 3);
  EXPECT_FALSE(AI->Ready);
  EXPECT_EQ(AI->GosubStack.size(), 2u);
  AI->WasFirstAttacked(Friend, 1);
  EXPECT_EQ(AI->LineIndex, 3) << "an ally's first hit enters no label";
  AI->WasFirstAttacked(Enemy, 1);
  EXPECT_EQ(AI->LineIndex, 5);
  // A hit from no one: the character walks off a little.
  AI->WasAttacked(nullptr, 1);
  EXPECT_TRUE(AI->Character->IsMoving());
  AI->Character->HitPoints = 0;
  AI->WasAttacked(Enemy, 1);  // no hit points: near death, without a division by zero
  EXPECT_EQ(AI->LineIndex, 3);
}

// Both hit reactions log a failure under the one text of the later hits.
TEST_F(AIDutyTest, AFirstHitThatFailsIsLoggedAsAHit) {
  // Throws from inside the hit reaction, which must catch and log it instead of passing it on to
  // the caller.
  struct TFailingWords : IHitWords {
    void AddPow(int32_t, int32_t, int32_t) override { throw std::runtime_error("no words"); }
  } Words;
  IHitWords* const Shown = HitWords;
  HitWords = &Words;
  TCharacter* Enemy = Person("enemy", 700, 480, {"alliance=bandits"});
  TScriptableAI* AI = Scripted("victim", 640, 480, "end", "", {"myenemies=bandits"});
  // A hit word comes up with one hit in two: a few hits make one.
  for (int I = 0; I < 64 && Logged().find("no words") == std::string::npos; ++I) AI->WasFirstAttacked(Enemy, 1);
  // HitWords is shared and points at a local object, so it must be put back before the test ends
  // or later hits would use a dead one.
  HitWords = Shown;
  EXPECT_THAT(Logged(), ::testing::HasSubstr("Error TScriptableAI.WasAttacked: no words"));
  EXPECT_EQ(Logged().find("WasFirstAttacked"), std::string::npos) << Logged();
}

TEST_F(AIDutyTest, WatchingSpotsTheWatchedCharacterInRangeAndSight) {
  TCharacter* P = Person("player", 900, 480, {"alliance=player"});
  Player = Current = P;
  TScriptableAI* AI = Scripted("watcher", 640, 480, "watchforcharacter(player);setattackdelay(2)", "",
                               {"detection=200"});
  for (int F = 0; F < 100; ++F) View->DrawFrame();
  EXPECT_EQ(AI->Character->Track.get(), nullptr) << "260 away: out of 200";
  // Now 140 away and so within the 200. The attack delay of 2 is set by the script line after the
  // watch, so its arrival shows that spotting the character let the script go on.
  P->SetPos(780, 480, 0);
  ASSERT_TRUE(FramesUntil([&] { return AI->AttackDelay == 2; }, 200));
  EXPECT_EQ(AI->Character->Track.get(), P);
}

}  // namespace
