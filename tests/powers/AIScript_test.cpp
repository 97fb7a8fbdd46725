// The AI script language: splitting into lines and labels, the script step with its waits, loops,
// jumps, subroutines and tests, every command's effect, texts run at once, event labels, and
// scripts that could never go on.
#include "tests/powers/AIFixture.h"

namespace {

using ::testing::HasSubstr;

// Checks how the AI script language is split, stepped and tested, first through free functions on
// plain text and words, then through scriptable characters. Most character tests hand a character
// an idle script as a property, call Step a counted number of times and read the AI's fields, so
// the frame counts are part of what is checked. LineIndex names the line last run or jumped to,
// and a frame moves past a finished line before it runs the next. Events, texts run at once and
// resets act on that same line state between frames.
TEST(AIScriptSplit, LinesAndLabels) {
  struct Case {
    const char* Text;
    std::vector<std::string> Lines;
    std::vector<std::pair<std::string, int32_t>> Labels;
  } Cases[] = {
      {"a:;walkto(p1);goto(a)", {"nextline", "walkto(p1)", "goto(a)"}, {{"a", 0}}},
      {"x:y:z", {"y"}, {{"x", 0}}},
      {"stop;;end;", {"stop", "", "end"}, {}},
      {"", {}, {}},
      {"a:stop;a:end;b:", {"stop", "end", "nextline"}, {{"a", 0}, {"b", 2}}},
      {"x::z", {"nextline"}, {{"x", 0}}},
      {" stop ; end", {" stop ", " end"}, {}},
  };
  for (const Case& C : Cases) {
    TAIScript S = SplitAIScript(C.Text);
    EXPECT_EQ(S.Lines, C.Lines) << C.Text;
    EXPECT_EQ(S.Labels, C.Labels) << C.Text;
  }
  std::string Name, Params;
  // The name ends at the first opening bracket and the parameters at the last closing one, so the
  // brackets of the inner distance(300) stay in Params. An unclosed bracket gives empty
  // parameters.
  SplitAIStatement("iifproperty(player.distance(300),near,nextline)", Name, Params);
  EXPECT_EQ(Name, "iifproperty");
  EXPECT_EQ(Params, "player.distance(300),near,nextline");
  SplitAIStatement("stop(", Name, Params);
  EXPECT_EQ(Name, "stop");
  EXPECT_EQ(Params, "");
}

TEST(AIScriptWords, DutiesAndComboTable) {
  const std::pair<const char*, uint8_t> Words[] = {{"melee", 1}, {"pistol", 2}, {"machinegun", 3}, {"magic", 4},
                                                    {"combo", 5},  {"combo1", 5}, {"combo2", 6},     {"turret", 7},
                                                    {"suicide", 8}, {"Melee", 0}, {"", 0}};
  // An unknown or empty word gives duty 0, and case matters: melee is 1 but Melee is 0. Both combo
  // and combo1 give duty 5.
  for (const auto& [Word, Duty] : Words) EXPECT_EQ(CombatDutyOfWord(Word), Duty) << Word;
  SetRandomSeed(1);
  int32_t Counter = 0;
  std::vector<int32_t> Strengths;
  // The caller's counter carries the place in the combo from call to call. The first lap is seven
  // fixed strengths and then a random 3 or 4. The second has one more leading 1, so its random
  // blow falls at index 16 and not at 15.
  for (int I = 0; I < 18; ++I) Strengths.push_back(ComboStrength(Counter));
  const std::vector<int32_t> First = {1, 1, 2, 1, 2, 0, 1};
  const std::vector<int32_t> Then = {1, 1, 1, 2, 1, 2, 0, 1};
  EXPECT_EQ(std::vector<int32_t>(Strengths.begin(), Strengths.begin() + 7), First);
  EXPECT_TRUE(Strengths[7] == 3 || Strengths[7] == 4);
  EXPECT_EQ(std::vector<int32_t>(Strengths.begin() + 8, Strengths.begin() + 16), Then);
  EXPECT_TRUE(Strengths[16] == 3 || Strengths[16] == 4);
}

class AIScriptTest : public AITest {
 protected:
  // Runs N AI frames of the character (its frame step as the character calls it).
  void Step(TScriptableAI* AI, int N = 1) {
    for (int I = 0; I < N; ++I) {
      AI->Character->Drawn = true;  // as the view marks a character it showed
      AI->Execute();
    }
  }
};

// The ten lines take ten frames, 1 + 2 + 3 + 1 + 1 + 2 in the steps below, and the index ends on
// the last line, 9.
TEST_F(AIScriptTest, CommandsThatAdvanceRunOneLineAFrame) {
  TScriptableAI* AI = Scripted("bob", 300, 300, "setattackdelay(7);setfollowdistance(40);setallowrun(false);"
                                                "setcollideenemy(false);setcollidecharacter(true);"
                                                "setcombatduty(pistol);meander(90);standstill;resume;avoidfigure");
  EXPECT_EQ(AI->AttackDelay, 20);
  Step(AI);
  EXPECT_EQ(AI->AttackDelay, 7);
  Step(AI, 2);
  EXPECT_EQ(AI->FollowDistance, 40);
  EXPECT_FALSE(AI->AllowRun);
  Step(AI, 3);
  EXPECT_FALSE(AI->CollideEnemyResult);
  EXPECT_TRUE(AI->CollideCharacterResult);
  EXPECT_EQ(AI->CombatDuty, cdPistol);
  Step(AI);
  EXPECT_EQ(AI->IdleDuty, idMeander);
  EXPECT_EQ(AI->MeanderRange, 90);
  Step(AI);
  EXPECT_EQ(AI->IdleDuty, idNone);
  EXPECT_EQ(AI->SavedIdleDuty, idMeander);
  // Two lines run here, resume and avoidfigure, so the check sees the duty of the second and not
  // what resume did.
  Step(AI, 2);
  EXPECT_EQ(AI->IdleDuty, idKeepAway);
  EXPECT_EQ(AI->LineIndex, 9);
}

TEST_F(AIScriptTest, WaitsHoldTheWholeStepAndGoOnWhenTheyEnd) {
  TScriptableAI* AI = Scripted("bob", 300, 300, "waittime(3);setattackdelay(9)");
  Step(AI);  // the wait is set in AI frame 1; the next line runs in frame 1 + 3
  // Frames 2 and 3 are held, so the delay keeps its starting value of 20 until frame 4.
  Step(AI, 2);
  EXPECT_EQ(AI->AttackDelay, 20);
  Step(AI);
  EXPECT_EQ(AI->AttackDelay, 9);
  AI = Scripted("ann", 340, 300, "waittime(-4);setattackdelay(9)");
  Step(AI, 2);
  EXPECT_EQ(AI->AttackDelay, 9) << "a negative wait ends at once";
}

TEST_F(AIScriptTest, WaitForStatusBlocksUntilTheTestHolds) {
  TScriptableAI* AI = Scripted("bob", 300, 300, "waitforstatus(flagexists(go));setattackdelay(9)");
  Step(AI, 5);
  EXPECT_TRUE(AI->WaitFor);
  EXPECT_EQ(AI->LineIndex, 0);
  AI->Character->AddFlag("go");
  Step(AI, 2);
  EXPECT_EQ(AI->AttackDelay, 9);
}

TEST_F(AIScriptTest, IifJumpsOrGoesOnAndLoopsRepeat) {
  Person("friend", 330, 300);
  // Bob is 30 from the friend, so frame 1 runs repeat, frame 2 the test, frame 3 the line at near
  // and frame 4 end. The setattackdelay(1) between them is jumped over.
  TScriptableAI* AI = Scripted("bob", 300, 300,
                               "repeat;iifproperty(friend.distance(100),near,nextline);setattackdelay(1);endrepeat;"
                               "near:setattackdelay(2);end");
  Step(AI, 4);
  EXPECT_EQ(AI->AttackDelay, 2) << "the friend stands within 100 in sight";
  // From here the friend is 30 across and 100 down, about 104 away and just out of range. The test
  // therefore picks nextline, and the fourth frame reaches endrepeat.
  AI = Scripted("ann", 300, 400, "repeat;iifproperty(friend.distance(100),near,nextline);setattackdelay(1);endrepeat;"
                                 "near:setattackdelay(2);end");
  Step(AI, 4);
  EXPECT_EQ(AI->AttackDelay, 1);
  Step(AI);
  EXPECT_EQ(AI->LineIndex, 1) << "endrepeat goes back to the line after repeat";
}

TEST_F(AIScriptTest, PropertyAndStatusTests) {
  TCharacter* F = Person("friend", 330, 300, {"flags=brave"});
  TScriptableAI* AI = Scripted("bob", 300, 300, "");
  struct Case {
    const char* Test;
    bool Property, Holds;
  } Cases[] = {
      {"friend.distance(100)", true, true},  {"friend.distance(40)", true, true},
      {"friend.distance(20)", true, false},  {"friend.outofrange(20)", true, true},
      {"friend.dead()", true, false},        {"friend.enabled()", true, true},
      {"friend.visible()", true, true},      {"friend.offwaitlist()", true, true},
      {"friend.track()", true, false},       {"friend.flagexists(brave)", true, true},
      {"friend.notflagexists(brave)", true, false}, {"nobody.enabled()", true, false},
      {"self.enabled()", true, true},        {"friend.colour(red)", true, false},
      {"alldead(nogroup)", false, true},     {"flagexists(x)", false, false},
      {"notflagexists(x)", false, true},     {"gameflagfalse(x)", false, true},
      {"gameflagtrue(x)", false, false},     {"endconverse()", false, true},
      {"weather(fine)", false, false},
  };
  // The friend stands 30 away, which is why 40 holds, 20 fails and outofrange(20) holds. A name
  // that is not registered makes its test false, an unknown test is false and logged, and a group
  // without members counts as all dead.
  for (const Case& C : Cases) {
    bool Result;
    if (C.Property) {
      // Parsing stores the test and its object in the AI, and the check evaluates what was stored.
      // A test must be parsed before each check of something new.
      AI->ParseProperty(C.Test);
      Result = AI->CheckProperty();
    } else {
      AI->ParseStatus(C.Test);
      Result = AI->CheckStatus();
    }
    EXPECT_EQ(Result, C.Holds) << C.Test;
  }
  EXPECT_THAT(Logged(), HasSubstr("*** Warning colour was not found in check property"));
  EXPECT_THAT(Logged(), HasSubstr("*** Warning weather was not found in check status"));
  // Death comes after the table because it would change the rows that expect a living friend. The
  // test is parsed afresh since later rows have replaced it.
  F->SetDead(true);
  AI->ParseProperty("friend.dead()");
  EXPECT_TRUE(AI->CheckProperty());
}

TEST_F(AIScriptTest, GosubReturnAndEventLabels) {
  TScriptableAI* AI = Scripted("bob", 300, 300,
                               "waittime(50);setattackdelay(1);end;onstop:setattackdelay(5);return;"
                               "ongo:setfollowdistance(9);returni");
  Step(AI);
  EXPECT_EQ(AI->Wait, 50);
  AI->OnStop();  // an event during the wait: the wait is cancelled, the label's line is skipped
  EXPECT_EQ(AI->GosubStack, std::vector<int32_t>{1});
  EXPECT_EQ(AI->LineIndex, 3);
  AI->Wait = 0;
  Step(AI);  // the ended wait goes on past the label's line: its return runs
  EXPECT_EQ(AI->AttackDelay, 20);
  EXPECT_EQ(AI->LineIndex, 1);
  EXPECT_TRUE(AI->GosubStack.empty());
  Step(AI, 2);
  EXPECT_EQ(AI->AttackDelay, 1);
  EXPECT_TRUE(AI->ScriptEnded);
  // Unlike the event during the wait, this one runs the label's own line, so setfollowdistance(9)
  // takes effect in the first frame and returni follows in the second. The label is found although
  // the order is written with capitals.
  AI->GiveOrders("OnGo");  // an ended script restarts at an event's label
  EXPECT_FALSE(AI->ScriptEnded);
  Step(AI, 2);
  EXPECT_EQ(AI->FollowDistance, 9);
  EXPECT_EQ(AI->LineIndex, 2) << "returni re-runs the interrupted line";
  AI->GiveOrders("nolabel");
  EXPECT_EQ(AI->LineIndex, 2);
}

TEST_F(AIScriptTest, ModesAndAttackCommands) {
  TCharacter* P = Person("player", 360, 300, {"alliance=player"});
  Player = P;
  TScriptableAI* AI = Scripted("bob", 300, 300, "nextline;nextline;nextline;nextline;attackplayer(melee)",
                               "c0;c1;c2;c3;c4;setattackdelay(3);runidlescript", {"myenemies=player"});
  Step(AI, 5);
  EXPECT_EQ(AI->Mode, aiCombat);
  EXPECT_EQ(AI->Character->Track.get(), P);
  EXPECT_EQ(AI->CombatDuty, cdMelee);
  Step(AI);
  EXPECT_EQ(AI->AttackDelay, 3) << "attackplayer on idle line 4 goes on with combat line 5";
  Step(AI);
  EXPECT_EQ(AI->Mode, aiIdle);
  EXPECT_EQ(AI->LineIndex, 0);
}

TEST_F(AIScriptTest, UnknownCommandsAndScriptsThatCannotGoOnAreLoggedOnce) {
  // The leading space survives the splitting, so " stop" is not the command stop. An unknown
  // command is logged and passed over, and the script ends one line later, at the goto whose label
  // does not exist.
  TScriptableAI* AI = Scripted("bob", 300, 300, " stop;goto(nowhere);setattackdelay(3)");
  Step(AI, 10);
  EXPECT_THAT(Logged(), HasSubstr("*** Error Unknown AI Script Command : stop"));
  EXPECT_TRUE(AI->ScriptEnded);
  EXPECT_EQ(AI->LineIndex, 1);
  EXPECT_EQ(AI->AttackDelay, 20);
  const std::string Text = Logged();
  // The first and the last find agree unless the message is repeated, so ten frames on the dead
  // line must not log it again.
  EXPECT_EQ(Text.find("cannot go on"), Text.rfind("cannot go on")) << Text;

  AI = Scripted("ann", 340, 300, "here:goto(here)");
  Step(AI, 5);
  EXPECT_TRUE(AI->ScriptEnded) << "a jump to its own line never gets on";

  AI = Scripted("cid", 380, 300, "waittime(soon);setattackdelay(3)");
  Step(AI, 5);
  EXPECT_TRUE(AI->ScriptEnded) << "a wait that is no number would fail every frame";
  EXPECT_EQ(AI->AttackDelay, 20);
  AI = Scripted("dan", 420, 300, "meander(far);setattackdelay(3)");
  Step(AI, 3);
  EXPECT_EQ(AI->AttackDelay, 3) << "a command that goes on before reading its number still goes on";
}

// An iif that chooses its own line waits: it tests again at every step and goes on once the test
// holds. One whose label is missing cannot go on and ends the script.
TEST_F(AIScriptTest, AnIifThatChoosesItsOwnLineWaitsForItsTest) {
  struct Case {
    const char* Script;
    bool Ends;
  } Cases[] = {
      {"nextline;w:iifproperty(self.flagexists(go),nextline,w);setattackdelay(3)", false},
      {"nextline;w:iifstatus(flagexists(go),nextline,w);setattackdelay(3)", false},
      {"nextline;w:iifstatus(notflagexists(go),w,nextline);setattackdelay(3)", false},
      {"nextline;iifstatus(flagexists(go),nextline,nowhere);setattackdelay(3)", true},
  };
  int N = 0;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Script);
    ++N;
    // Each character needs a GUID and a place of its own, because those of the earlier rows stay
    // on the map and in the registry.
    TScriptableAI* AI = Scripted("w" + std::to_string(N), 300 + 40 * N, 300, C.Script);
    Step(AI, 8);
    EXPECT_EQ(AI->ScriptEnded, C.Ends);
    EXPECT_EQ(AI->LineIndex, 1);
    AI->Character->AddFlag("go");
    Step(AI, 3);
    EXPECT_EQ(AI->AttackDelay, C.Ends ? 20 : 3);
  }
}

TEST_F(AIScriptTest, DeepNestingIsCutOffAndLogged) {
  // localscript runs the text held in the character's property of that name, so a property that
  // names itself would recurse without end if the depth were not limited.
  TScriptableAI* AI = Scripted("bob", 300, 300, "localscript(again)", "", {"again=localscript(again)"});
  Step(AI);
  EXPECT_THAT(Logged(), HasSubstr("Error TScriptAI.ExecuteText: texts nested too deep"));
  // A text that runs itself twice doubles at every level: it stops at its budget of statements.
  TScriptableAI* Twice =
      Scripted("cy", 380, 300, "localscript(twice)", "", {"twice=localscript(twice);localscript(twice)"});
  // A depth limit alone would not do here: with two calls in each text, ten levels already make
  // 1024 calls.
  Step(Twice);
  EXPECT_THAT(Logged(), HasSubstr("Error TScriptAI.ExecuteText: too many statements in one text"));
  AI = Scripted("ann", 340, 300, "end;oncollideobject:nextline");
  // No frame runs between the events, so nothing is popped and each one adds a return line until
  // the stack is full. Further events must not make it grow.
  for (int I = 0; I < 300; ++I) AI->GiveOrders("oncollideobject");
  EXPECT_EQ(AI->GosubStack.size(), MaxGosubDepth);
  EXPECT_THAT(Logged(), HasSubstr("Error TScriptAI.ProcessCommand.gosub: subroutines nested too deep"));
}

TEST_F(AIScriptTest, ExecuteTextRunsAllAtOnceButSkipsWaitsAndLoops) {
  TScriptableAI* AI = Scripted("bob", 300, 300, "nextline;nextline;target:setattackdelay(4)");
  AI->ExecuteText("waittime(40);repeat;setfollowdistance(11);setcombatduty(turret);goto(target)");
  EXPECT_EQ(AI->Wait, 0);
  EXPECT_EQ(AI->FollowDistance, 11);
  EXPECT_EQ(AI->CombatDuty, cdTurret);
  EXPECT_EQ(AI->LineIndex, 2);
  EXPECT_EQ(AI->LoopStart, -1);
  AI = Scripted("ann", 340, 300, "setattackdelay(4)", "", {"onload_ai=setfollowdistance(12);meander(5)"});
  EXPECT_EQ(AI->FollowDistance, 12);
  EXPECT_FALSE(AI->AdvanceRequested) << "set-up drops OnLoad_AI's advance";
}

TEST_F(AIScriptTest, ObjectsFreedWhileHeldLeaveNoLink) {
  // The test owns this character and does not put it on the map, so it can free it while the AI
  // still refers to it.
  auto Other = std::make_unique<TCharacter>(360, 300, 0, 1, true);
  Registry.AddObject("other", Other.get());
  TScriptableAI* AI = Scripted("bob", 300, 300, "setactionfigure(other);walkfollow(other)");
  Step(AI);
  ASSERT_EQ(AI->ActionFigure.get(), Other.get());
  AI->ParseProperty("other.enabled()");
  Registry.Delete(Registry.IndexOf("other"));
  Other.reset();
  EXPECT_EQ(AI->ActionFigure.get(), nullptr);
  EXPECT_EQ(AI->TestObject.get(), nullptr);
  EXPECT_FALSE(AI->CheckProperty());
  Step(AI, 40);  // the follow duty without its figure does nothing
}

TEST_F(AIScriptTest, ResetRestartsTheIdleScriptKeepingDuties) {
  TScriptableAI* AI = Scripted("bob", 300, 300, "meander(50);attacktrack(melee);nextline;nextline");
  Step(AI, 4);
  ASSERT_EQ(AI->Mode, aiCombat);
  AI->Character->ResetAIRequested = true;
  Step(AI);
  EXPECT_FALSE(AI->Character->ResetAIRequested);
  EXPECT_EQ(AI->Mode, aiIdle);
  EXPECT_EQ(AI->LineIndex, 0);
  EXPECT_EQ(AI->AttackDelay, 0);
  EXPECT_EQ(AI->IdleDuty, idMeander);
  EXPECT_EQ(AI->CombatDuty, cdMelee);
}

}  // namespace
