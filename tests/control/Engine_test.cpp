/*
 * Pins down how the script engine turns text into commands, by running short scripts on the
 * fixture's recording commands and then reading what was recorded and what was logged. The cases
 * go from splitting and parse errors through warnings, If blocks, nesting and symbols to random
 * lines. The last test runs a range of such scripts with kept readings off and on and expects no
 * difference. Records pile up within a test, so the loops over cases clear them before each run;
 * the log is searched as a whole unless a mark taken before the run limits the search.
 */
#include <gtest/gtest.h>

#include "control/script/Engine.h"
#include "control/script/EngineCommands.h"
#include "objects/character/GameObject.h"
#include "platform/Files.h"
#include "tests/control/ScriptFixture.h"

// ---- statements and parameters ----

TEST_F(TScriptTest, ParametersAsTheScannerSplitsThem) {
  // Params is the split list and ParamText the undivided text between the parentheses. No
  // parentheses give no parameter, empty ones give a single empty parameter. Quotes shield commas,
  // semicolons, parentheses and blanks, and come off in Params but stay in ParamText.
  struct TCase {
    const char* Script;
    std::vector<std::string> Params;
    const char* ParamText;
  } Cases[] = {
      {"rec;", {}, ""},
      {"rec();", {""}, ""},
      {"rec(a, b);", {"a", "b"}, "a, b"},
      {"rec(\"x, y; (z)\");", {"x, y; (z)"}, "\"x, y; (z)\""},
      {"rec(\" a \");", {" a "}, "\" a \""},
      {"REC(Mixed Case)", {"mixed case"}, "mixed case"},
      {"  rec ( a )  ;", {"a"}, "a"},
      {"rec(\"a\" b);", {"\"a\" b"}, "\"a\" b"},  // suspicious quote: kept as it stands
  };
  for (const TCase& C : Cases) {
    Recorded().clear();
    Run(C.Script);
    ASSERT_EQ(Recorded().size(), 1u) << C.Script;
    EXPECT_EQ(Recorded()[0].Token, "rec") << C.Script;
    EXPECT_EQ(Recorded()[0].Params, C.Params) << C.Script;
    EXPECT_EQ(Recorded()[0].ParamText, C.ParamText) << C.Script;
  }
  EXPECT_TRUE(Logged("ParseToNextLineDelimiter ** Suspicious use of Double-Quote at \"a\" b in\r rec(\"a\" b);"));
  EXPECT_EQ(ScriptObject->CurrentVars, nullptr);
  EXPECT_EQ(ScriptDepth, 0);
}

TEST_F(TScriptTest, AnEmptyStatementEndsTheRun) {
  Run("rec(a);;rec(b);");
  EXPECT_EQ(Trail(), "a");
  Recorded().clear();
  Run("rec(a);   ;rec(b)");
  EXPECT_EQ(Trail(), "a");
}

TEST_F(TScriptTest, ParseErrorsEndTheRunAfterTheStatementsBefore) {
  struct TCase {
    const char* Script;
    const char* Message;
  } Cases[] = {
      {"rec(1);rec(a(b));rec(2);", "Expecting \")\" but found \"(\", parenthesis nesting not (yet) supported"},
      {"rec(1);rec(a;", "Unexpected end of line, looking for mate to ("},
      {"rec(1);rec(\"a);", "Unexpected end of line, looking for mate to \""},
      {"rec(1);rec \"a\";", "Double-Quote (\") blocks must be within Parathenses"},
      {"rec(1);rec);", "Unexpected \")\" found, parentheses are not balanced"},
  };
  for (const TCase& C : Cases) {
    Recorded().clear();
    Run(C.Script);
    EXPECT_EQ(Trail(), "1") << C.Script;
    EXPECT_TRUE(Logged(std::string(" *** ERROR: Engine.RunScript ParseToNextLineDelimiter ") + C.Message + " in " +
                       C.Script))
        << C.Script;
  }
}

TEST_F(TScriptTest, WarningsOfTheStatementLoop) {
  Run("nope(1);rec(2)");
  EXPECT_TRUE(Logged(": Engine.RunScript  ** WARNING: Unrecognized Token = nope in nope(1);rec(2);"));
  EXPECT_EQ(Trail(), "2");

  Run("fail(x);rec(3)");
  EXPECT_TRUE(Logged(": Engine.RunScript  ** WARNING fail Invalid Object  in fail(x)"));

  Run("one(a,b)");
  EXPECT_TRUE(Logged(": Engine.RunScript  ** WARNING one Invalid number of command parameters  in one(a,b)"));

  Run("rec(4) junk;rec(5) x:");
  EXPECT_TRUE(Logged("ExtractParameters: RParen missing, or illegal char(s) after RParen, in rec(4) junk"));
  EXPECT_TRUE(Logged(": Engine.RunScript Warning: possible use of COLON instead of SEMI-COLON delimiter"));
  EXPECT_EQ(Recorded().back().ParamText, "5) x:");
  // The records are not cleared in this test, so the trail covers every run so far.
  EXPECT_EQ(Trail(), "2 3 4 5");
}

// A command without the guard ends the run when it fails, and the run logs the failure as an
// error: read as it runs and from a kept reading alike. The game's one such command is the
// conversation test hook.
TEST_F(TScriptTest, AnUnguardedCommandsFailureEndsTheRunAndIsLoggedAsAnError) {
  ScriptObject->AddCommand(
      {"raw", [](TScriptObject&, TRSVars&) { throw EScriptError("no testing file"); }, AnyParamCount, true});
  for (bool Keep : {false, true}) {
    ScriptObject->KeepReadings = Keep;
    Recorded().clear();
    // The log is not emptied between passes, so the search starts at this mark; otherwise the
    // second pass could find the error line of the first.
    const size_t Mark = Capture.Text().size();
    Run("rec(1);raw;rec(2)");
    const std::string Lines = Capture.Text().substr(Mark);
    EXPECT_EQ(Trail(), "1") << (Keep ? "kept" : "as it runs");
    EXPECT_NE(Lines.find(" *** ERROR: Engine.RunScript no testing file"), std::string::npos) << Lines;
    EXPECT_EQ(Lines.find("WARNING"), std::string::npos) << Lines;
    EXPECT_EQ(ScriptObject->CurrentVars, nullptr);
    EXPECT_EQ(ScriptDepth, 0);
  }
  std::vector<std::string> Unguarded;
  for (const TScriptCommandRow& Row : ScriptCommandTable())
    if (Row.Unguarded) Unguarded.push_back(Row.Name);
  EXPECT_EQ(Unguarded, std::vector<std::string>{"cnvtesting"});
}

TEST_F(TScriptTest, AnUnregisteredObjectIsWarnedAndTheCommandStillRuns) {
  Run("ghost.rec(1)");
  ASSERT_EQ(Recorded().size(), 1u);
  EXPECT_EQ(Recorded()[0].ObjectName, "ghost");
  EXPECT_EQ(Recorded()[0].Target, nullptr);
  EXPECT_TRUE(Logged(": Engine.RunScript  ** WARNING: Invalid ObjectName = ghost in ghost.rec(1)"));
}

TEST_F(TScriptTest, TextThatHoldsFormatCharactersIsLoggedAsItStands) {
  Run("nope(%s %d %x);");
  EXPECT_TRUE(Logged("Unrecognized Token = nope in nope(%s %d %x);"));
}

// ---- If blocks ----

TEST_F(TScriptTest, IfBlocks) {
  // Skipping cuts at the first point: ifprop(a.b=1) leaves b=1), which opens no block, so the
  // first endif ends the skip, rec(2) runs and the next endif is an underrun that ends the run.
  // x.ifyes leaves ifyes, which does open one, so rec(2) is skipped and rec(3) runs.
  struct TCase {
    const char* Script;
    const char* Trail;
  } Cases[] = {
      {"ifyes;rec(1);endif;rec(2)", "1 2"},
      {"ifno;rec(1);endif;rec(2)", "2"},
      {"ifno;rec(1);else;rec(2);endif;rec(3)", "2 3"},
      {"ifyes;rec(1);else;rec(2);endif;rec(3)", "1 3"},
      {"ifno;ifyes;rec(1);else;rec(2);endif;rec(3);else;rec(4);endif;rec(5)", "4 5"},
      {"ifyes;ifno;rec(1);else;rec(2);endif;rec(3);else;rec(4);endif;rec(5)", "2 3 5"},
      {"IfNo;rec(1);EndIf;rec(2)", "2"},
      // an unknown "if" still opens a block
      {"ifwhatever;rec(1);endif;rec(2)", "1 2"},
      // inside a skipped block a statement is judged by the text after its first point
      {"ifno;ifprop(a.b=1);rec(1);endif;rec(2);endif;rec(3)", "2"},
      {"ifno;x.ifyes;rec(1);endif;rec(2);endif;rec(3)", "3"},
      // a false If with an else counts its block twice, so one stray endif is no underrun
      {"ifno;else;endif;endif;rec(1)", "1"},
      {"ifyes;else;endif;endif;rec(1)", ""},
      {"end;rec(1)", "1"},
  };
  for (const TCase& C : Cases) {
    Recorded().clear();
    Run(C.Script);
    EXPECT_EQ(Trail(), C.Trail) << C.Script;
  }
}

TEST_F(TScriptTest, UnbalancedBlocks) {
  Run("endif;rec(1)");
  EXPECT_TRUE(Logged(" ** WARNING endif underrun in endif"));
  Run("ifno;rec(1);");
  EXPECT_TRUE(Logged("SeekToNextElseEndif Premature end of Script line while seeking END in ifno;rec(1);"));
  // The first else ends the true branch and skips rec(3). The second else is met by the skip, gets
  // the warning, and the run goes on from there, which gives 2 4 5. The 1 is missing since both
  // runs before it recorded nothing.
  Run("ifyes;rec(2);else;rec(3);else;rec(4);endif;rec(5)");
  EXPECT_TRUE(Logged(" ** WARNING: found unexpected ELSE in ifyes;rec(2);else;rec(3);else;rec(4);endif;rec(5);"));
  EXPECT_EQ(Trail(), "2 4 5");
}

// ---- nesting ----

TEST_F(TScriptTest, ANestedRunFindsItsOwnRecordAgain) {
  // The nested run has a record of its own. The outer one must be current again afterwards for the
  // run to go on to rec(2).
  ScriptObject->AddCommand({"inner", [](TScriptObject& E, TRSVars&) { E.RunScript(nullptr, "rec(x)"); }, 0});
  Run("rec(1);inner;rec(2)");
  EXPECT_EQ(Trail(), "1 x 2");
  EXPECT_EQ(ScriptObject->CurrentVars, nullptr);
}

TEST_F(TScriptTest, NestingIsBoundedAtNinety) {
  // Static, so that the lambda can use them without a capture; they are set to zero by hand
  // because statics keep their values if the test is repeated in one process.
  static int32_t Runs, Deepest;
  Runs = Deepest = 0;
  ScriptObject->AddCommand({"deeper",
                            [](TScriptObject& E, TRSVars&) {
                              ++Runs;
                              Deepest = std::max(Deepest, ScriptDepth);
                              E.RunScript(nullptr, "deeper");
                            },
                            AnyParamCount});
  Run("deeper");
  EXPECT_EQ(Runs, MaxScriptDepth);
  EXPECT_EQ(Deepest, MaxScriptDepth);
  EXPECT_EQ(ScriptDepth, 0);
  EXPECT_TRUE(Logged(" *** ERROR: Engine.RunScript MaxScriptEntry count exceeded, RunScript recursion aborting in "));
}

TEST_F(TScriptTest, BlankTextDoesNothing) {
  Run(" \r\n\t ");
  EXPECT_TRUE(Recorded().empty());
  EXPECT_FALSE(Logged("Engine.RunScript"));
}

// ---- symbols ----

class TSymbolTest : public TScriptTest {
 protected:
  TSymbolTest() {
    // hop refers to another symbol and loop to itself, for the cases of repeated and endless
    // replacement. The section is in capitals while the scripts ask for npc, so the lookup ignores
    // case.
    Folder.Write("maps/symbols.ini", "[NPC]\r\nName=Bob Smith\r\nloop=#npc.loop#\r\nhop=#npc.name#\r\n");
  }
};

TEST_F(TSymbolTest, SymbolsAreReplacedAndKeepTheirCase) {
  // Bob Smith keeps its capitals though the scanner lowers a script's own text. A key that is
  // missing gives an empty parameter; a symbol without a point has no key, and the script is run
  // as it stands.
  struct TCase {
    const char* Script;
    const char* Param;
  } Cases[] = {
      {"rec(#npc.name#)", "Bob Smith"},
      {"rec(#NPC.NAME#)", "Bob Smith"},
      {"rec(#npc.hop#)", "Bob Smith"},  // a value's own symbols are replaced in turn
      {"rec(#npc.none#)", ""},
      {"rec(#npc#)", "#npc#"},           // no key: the script runs unreplaced
      {"rec(#x#)", "#x#"},
      {"rec(a\tb\r\nc)", "a b c"},
      {"rec(#npc.loop#)", "#npc.loop#"},  // a value that holds itself is stopped
  };
  for (const TCase& C : Cases) {
    Recorded().clear();
    Run(C.Script);
    ASSERT_EQ(Recorded().size(), 1u) << C.Script;
    EXPECT_EQ(Recorded()[0].Params, std::vector<std::string>{C.Param}) << C.Script;
  }
  EXPECT_TRUE(Logged(" *** ERROR: SymbolReplacement Symbol parsing error in rec(#npc#)"));
}

TEST_F(TSymbolTest, AMalformedSymbolKeepsTheLineBreaks) {
  std::string Result;
  // On a malformed symbol the result is the input untouched. A script that parses has its line
  // breaks and tabs turned into blanks, as the "a b c" case above shows.
  SymbolReplacement("a\r\n#x#", Result);
  EXPECT_EQ(Result, "a\r\n#x#");
}

// ---- random lines ----

TEST_F(TScriptTest, RandomLinesFallBackFromSay3ToSay) {
  Folder.Write("conversations/RandText.ini", "[guard.say]\r\n1=Move along.\r\n[odd.say]\r\n1=[brackets]\r\n");
  std::string Text;
  GetRandText("guard.say3", Text);
  EXPECT_EQ(Text, "Move along.");
  // Text still holds the line from the call before, so the empty result shows that it is cleared.
  GetRandText("nobody.say", Text);
  EXPECT_EQ(Text, "");
  EXPECT_TRUE(Logged("GetRandText No section, or no entries in section nobody.say"));
  GetRandText("odd.say", Text);
  EXPECT_EQ(Text, "[brackets]");
  EXPECT_TRUE(Logged("*WARNING! Suspicious \"[\" as first character in [brackets]"));
}

// ---- kept readings ----

// A text run again is run from what its first reading kept: every text, read as it runs or from
// the kept reading (the first run and a second), hands the commands the same statements and
// logs the same lines, whether the text reads cleanly, has blocks, objects, errors or warnings.
TEST_F(TScriptTest, AKeptReadingRunsAsTheTextReadAsItRuns) {
  TRegisteredObjects World;
  FigureInstances = &World.Registry;
  TGameObject* Guard = World.Add<TGameObject>("guard1");
  const char* Scripts[] = {
      "rec(1);rec( a , \"b, c\" ,);one(x);Guard1 . Rec(q);ghost.rec(2);nope(3);fail(4);one(a,b)",
      "ifno;rec(1);else;rec(2);endif;rec(3);ifyes;rec(4);else;rec(5);endif;end;rec(6)",
      "ifno;ifyes;rec(1);else;rec(2);endif;rec(3);else;rec(4);endif;rec(5)",
      "ifno;x.ifyes;rec(1);endif;rec(2);endif;rec(3);ifno;ifprop(a.b=1);rec(1);endif;rec(2);endif;rec(9)",
      "ifyes;rec(2);else;rec(3);else;rec(4);endif;rec(5);endif;endif;rec(6)",
      "ifno;rec(1);",
      "ifno;rec(1);ifyes;endif;endif;rec(2);ifno;else;rec(3);endif",
      "rec(1);;rec(2)",
      "rec(1)\r\n;\trec(2);\nREC(3)",
      "rec(4) junk;rec(5) x:;rec(6)",
      "rec(1);rec(\"open);rec(2)",
      "rec(1);rec((2));rec(3)",
      "rec(1);rec(2));rec(3)",
      "rec(1);rec(\"x);rec(2)",
      "rec(1);rec(\"a\"b);rec(2)",
      "nope(%s %d);rec(1)",
  };
  // Takes the log from the given offset and cuts each line to start at its first ": ", which drops
  // the time. Without that, two runs with the same messages could differ.
  auto Lines = [&](size_t From) {
    std::string Text = Capture.Text().substr(From), Out;
    for (size_t At = 0; At < Text.size();) {
      size_t End = Text.find('\n', At);
      if (End == std::string::npos) End = Text.size();
      const std::string Line = Text.substr(At, End - At);
      const size_t Colon = Line.find(": ");
      Out += (Colon == std::string::npos ? Line : Line.substr(Colon)) + "\n";  // without the time
      At = End + 1;
    }
    return Out;
  };
  // Folds the logged lines and then the recorded commands into one string, so a single comparison
  // covers both. Pointers are reduced to guard, ? for another object or - for null, so the text
  // does not depend on addresses.
  auto Runs = [&](const std::string& Script) {
    Recorded().clear();
    const size_t Mark = Capture.Text().size();
    Run(Script, Guard);
    std::string Seen = Lines(Mark);
    for (const TRecorded& R : Recorded()) {
      Seen += R.Token + "|" + R.ObjectName + "|" + R.ParamText + "|" + (R.Target == Guard ? "guard" : R.Target ? "?" : "-");
      for (const std::string& P : R.Params) Seen += "|" + P;
      Seen += "\n";
    }
    return Seen;
  };
  for (const char* Script : Scripts) {
    // The plain reading sets the standard. With KeepReadings on, the first run makes the kept
    // reading and the second uses it.
    ScriptObject->KeepReadings = false;
    const std::string AsItRuns = Runs(Script);
    ScriptObject->KeepReadings = true;
    EXPECT_EQ(Runs(Script), AsItRuns) << Script;
    EXPECT_EQ(Runs(Script), AsItRuns) << Script << " (run again)";
  }
  // A text changed in place is read again; a command added after a run is found.
  std::string Text = "rec(1);later(2)";
  Recorded().clear();
  Run(Text);
  // Index 4 is the 1 in rec(1). The change leaves the string's length and buffer the same, so a
  // reading recognised by address or size alone would still run rec(1).
  Text[4] = '7';
  Run(Text);
  // later was unknown in the first two runs; the third must look it up again, which adds the 2.
  ScriptObject->AddCommand({"later", Record, AnyParamCount});
  Run(Text);
  EXPECT_EQ(Trail(), "1 7 7 2");
  // World is a local, so the global must let go of its registry before the test ends.
  FigureInstances = nullptr;
}
