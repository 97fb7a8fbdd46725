// The response-condition language, the text substitutions and the say-text lookup.
#include <gtest/gtest.h>

#include "control/conversation/Conversation.h"
#include "platform/Graphics.h"
#include "tests/control/TalkFixture.h"

// Puts one flag in each place a condition can look: a on the player, b on the speaker, c and off
// in the game state. The off flag exists but is not set, which separates it from a name that does
// not exist at all.
class TConditionTest : public TTalkTest {
 protected:
  TConditionTest() {
    Hero->AddFlag("a");
    Guard->AddFlag("b");
    GameFlag("c", true);
    GameFlag("off", false);
  }
};

TEST_F(TConditionTest, ConditionTable) {
  struct TCase {
    const char* Condition;
    bool Holds;
  };
  // "!" negates a name, while "^" needs the flag to exist and be unset, so ^off holds but ^x does
  // not. With no names to test, all is true and one is false.
  const TCase Cases[] = {
      {"", true},
      {"   ", true},
      {"all(flg(a,b):ggo(c))", true},    // a on the player, b on the speaker
      {"all(flg(a,b):ggo(off))", false},
      {"all(flg(a,zz))", false},
      {"one(flg(zz,b))", true},
      {"one(flg(yy,zz))", false},
      {"all(flg(!zz))", true},
      {"all(flg(!a))", false},
      {"all(ggo(!x))", true},            // x does not exist
      {"all(ggo(!c))", false},
      {"all(ggo(^off))", true},          // exists, not "1"
      {"all(ggo(^c))", false},
      {"all(ggo(^x))", false},
      {"one(ggo(x,off,c))", true},
      {"all(flg(a)); one(ggo(off,c))", true},
      {"all(flg(a)); one(ggo(off,x))", false},
      {"all(flg(a));", true},
      {"all(flg(a));;all(flg(zz))", true},  // an empty section ends the list
      {"ALL(FLG(A))", true},
      {" all( flg( a , b ) : ggo( c ) ) ", true},
      {"all()", true},
      {"one(flg())", false},
      {"all(flg())", true},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(IsRspCndTrue(Guard, Case.Condition), Case.Holds) << Case.Condition;
}

TEST_F(TConditionTest, MalformedConditionsAreLoggedAndFalse) {
  EXPECT_FALSE(IsRspCndTrue(Guard, "any(flg(a))"));
  EXPECT_TRUE(Logged("Illegal Logic Condition, must be \"all\" or \"one\" in any(flg(a))"));
  // The blank before the parenthesis stays with the remainder, so that text fails the parenthesis
  // check first and the logic type check after it, giving two messages.
  EXPECT_FALSE(IsRspCndTrue(Guard, "all (flg(a))"));
  EXPECT_TRUE(Logged("Expecting \"(\" at start of string:  (flg(a))"));
  EXPECT_TRUE(Logged("Illegal Logic Type, must be \"flg\" or \"ggo\" in all (flg(a))"));
  EXPECT_FALSE(IsRspCndTrue(Guard, "all(xyz(a))"));
  EXPECT_FALSE(IsRspCndTrue(Guard, "a"));
}

TEST_F(TConditionTest, UnbalancedParenthesesAreLoggedAndReadAsFarAsTheyGo) {
  // The outer pair is stripped first, leaving flg(a without its end. The inner "(a" is then logged
  // and still read as a, which the player has.
  EXPECT_TRUE(IsRspCndTrue(Guard, "all(flg(a)"));
  EXPECT_TRUE(Logged("Expecting \")\" at end of string: (a"));
  EXPECT_EQ(RemoveOuterParens("(x"), "x");
  // Without a left parenthesis the text comes back whole, and a lone "(" is also kept.
  EXPECT_EQ(RemoveOuterParens("x)"), "x)");
  EXPECT_EQ(RemoveOuterParens("("), "(");
  EXPECT_TRUE(Logged("Expecting left and right parens in string: ("));
  EXPECT_EQ(RemoveOuterParens("(a,b)"), "a,b");
}

TEST_F(TConditionTest, AnEmptyGameFlagNameEndsTheCheckWithWhatWasDecided) {
  EXPECT_TRUE(CheckGGOAll(Guard, "c,,x"));   // c held; the gap ends the check: all so far
  EXPECT_TRUE(Logged("Conversation.CheckGGOAll"));
  EXPECT_FALSE(CheckGGOOne(Guard, "x,,c"));  // nothing held before the gap
  EXPECT_TRUE(Logged("Conversation.CheckGGOOne"));
  EXPECT_FALSE(CheckGGOAll(Guard, "x,,c"));  // x already failed
}

TEST_F(TTalkTest, Substitutions) {
  struct TCase {
    const char* Gender;
    const char* Text;
    const char* Result;
  };
  // In "%x%he|she%" the first pair holds no "|", so "%x" is kept and the second "%" opens the pair
  // that becomes "he".
  const TCase Cases[] = {
      {"male", "Hello %playername%!", "Hello Jack Of All Trades!"},
      {"male", "%PlayerName% and %PLAYERNAME%", "Jack Of All Trades and Jack Of All Trades"},
      {"male", "%he|she% said %HE|SHE% would", "he said he would"},
      {"Female", "%he|she% said %HE|SHE% would", "she said she would"},
      {"female", "a %sir|madam%, a %lad|lass%", "a madam, a lass"},
      {"male", "100% sure", "100% sure"},                     // a lone "%" stays
      {"male", "50% off, 20% more", "50% off, 20% more"},     // a pair without "|" stays
      {"male", "%x%he|she%", "%xhe"},                         // the scan goes on from the second "%"
      {"male", "%|%", ""},
  };
  for (const TCase& Case : Cases) {
    Hero->Gender = Case.Gender;
    EXPECT_EQ(SubstituteAll(Case.Text), Case.Result) << Case.Text;
  }
  // The name step alone leaves gender pairs as they are.
  EXPECT_EQ(SubstitutePlayerName("%he|she% %playername%"), "%he|she% Jack Of All Trades");
  // With no player the name becomes empty and the pair takes its second choice.
  Player = nullptr;
  EXPECT_EQ(SubstituteAll("[%playername%] %he|she%"), "[] she");
}

class TSayTextTest : public TTalkTest {
 protected:
  // Each section has a name, a default line and conditional replies made of condition, text,
  // script and colour. The replies are tried against the flags, and the default serves when none
  // holds.
  TSayTextTest() {
    WriteSayText("SayText.ini",
                 {{"guard.say", "Move along.", {{"all(flg(bribed))", "Go ahead, %playername%.", "gameaddflag(passed,1);", "clRed"}}},
                  {"quiet", "none", {{"all(flg(loud))", "None", "", ""}}},
                  {"colour", "", {{"all(ggo(!nothing))", "Bad", "", "notacolour"}}}});
    WriteSayText("extra", {{"greet", "Hello from extra.", {}}});
  }
  std::string Parse(const std::string& Text, TColor& Color) {
    // The starting text would show through if ParseSayText returned without writing a result, so
    // the tests expecting "" also prove that it writes one.
    std::string Result = "unchanged";
    ParseSayText(Guard, Text, Color, Result);
    return Result;
  }
  std::string Parse(const std::string& Text) {
    TColor Color = 0;
    return Parse(Text, Color);
  }
};

TEST_F(TSayTextTest, PlainTextGetsTheSubstitutions) {
  Hero->Gender = "female";
  EXPECT_EQ(Parse("  Hi %playername%, %sir|madam%.  "), "Hi Jack Of All Trades, madam.");
  EXPECT_EQ(Parse("   "), "");
  EXPECT_EQ(Parse("[]"), "[]");  // too short to name a section
}

TEST_F(TSayTextTest, BracketedNamesAreLookedUp) {
  // The odd starting colour shows that the default line leaves the caller's colour alone; only the
  // bribed reply sets clRed.
  TColor Color = 7;
  EXPECT_EQ(Parse("[guard.say]", Color), "Move along.");
  EXPECT_EQ(Color, 7u);
  EXPECT_FALSE(MasterControlObject->DoesflagExist("passed"));
  Hero->AddFlag("bribed");
  EXPECT_EQ(Parse("[guard.say]", Color), "Go ahead, Jack Of All Trades.");
  EXPECT_EQ(Color, clRed);
  EXPECT_TRUE(GameFlagSet("passed"));  // the entry's script ran
  // The text before the backslash names the file and the rest names the section.
  EXPECT_EQ(Parse("[extra\\greet]"), "Hello from extra.");
}

TEST_F(TSayTextTest, SectionsFallBackFromSay3ToSay) {
  // Both debug levels are raised around the first lookup, whose steps from SAY3 to SAY2 to say are
  // checked in the log, then set back to 0.
  Log->DebugLevel = 2;
  CurrDbgLvl = 2;
  EXPECT_EQ(Parse("[guard.SAY3]"), "Move along.");
  Log->DebugLevel = 0;
  CurrDbgLvl = 0;
  EXPECT_TRUE(Logged("Fallback, no matching section for guard.SAY3"));
  EXPECT_TRUE(Logged("Fallback, no matching section for guard.SAY2"));
  EXPECT_EQ(Parse("[guard.say2]"), "Move along.");
}

TEST_F(TSayTextTest, NoneSaysNothingButNoneIsSaid) {
  // The default text "none" yields an empty line, while the conditional reply "None" comes through
  // as spoken text.
  EXPECT_EQ(Parse("[quiet]"), "");
  Hero->AddFlag("loud");
  EXPECT_EQ(Parse("[quiet]"), "None");
}

TEST_F(TSayTextTest, FailuresSayNothingAndAreLogged) {
  EXPECT_EQ(Parse("[nosuch]"), "");
  EXPECT_TRUE(Logged("No matching section for nosuch"));
  // The flag nothing does not exist, so the reply "Bad" is chosen, but its unknown colour name
  // makes the lookup fail and the text is dropped.
  EXPECT_EQ(Parse("[colour]"), "");
  EXPECT_TRUE(Logged("ParseSayText"));
  EXPECT_EQ(Parse("[nofile\\greet]"), "");
  // A file name from a line stays inside the conversations folder.
  Folder.Write("secret.ini", "[greet]\r\nRspDflt=leaked\r\n");
  // Splitting at the backslash makes ".." the file name, which is what the log message quotes.
  EXPECT_EQ(Parse("[..\\secret.ini]"), "");
  EXPECT_EQ(Parse("[/etc\\greet]"), "");
  EXPECT_TRUE(Logged("Illegal say-text file name .."));
}
