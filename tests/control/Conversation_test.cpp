// The conversation window: start sections, building sections, choosing responses, closing, and
// what the window does to the player, the speaker, the clocks and the camera.
#include <gtest/gtest.h>

#include <set>

#include "control/conversation/Conversation.h"
#include "control/script/EngineCommands.h"
#include "tests/control/TalkFixture.h"
#include "tools/writers/DemoTalk.h"

using Rows = std::vector<std::string>;


class TConversationTest : public TTalkTest {
 protected:
  TConversationTest() {
    WriteConversation("gate.cnv", DemoGuardConversation());
    WriteSayText("SayText.ini", DemoSayTexts());
  }
  void Open(const std::string& Name = "gate.cnv") { BeginConverse(Guard, Name); }
};

// The demo's gate guard, every branch.
TEST_F(TConversationTest, WalksEveryBranch) {
  Open();
  ASSERT_TRUE(Window->Active);
  EXPECT_TRUE(InConversation);
  EXPECT_EQ(Window->Section, "greet");
  EXPECT_EQ(Window->SayText,
            "Halt, Jack Of All Trades! Sir, the gate is closed until the bandits are caught.");
  const std::string Farewell = "Farewell.";
  EXPECT_EQ(Responses(), (Rows{"Why is the gate closed?", "Is there anything I can do?", Farewell}));

  Choose(0);  // why: no closing response, a return response
  EXPECT_EQ(Window->Section, "why");
  EXPECT_EQ(Responses(), (Rows{"Who has the key?", "I've had enough of this city. Let me out.", "[Return]"}));
  Choose(1);  // leaving: asked once more, with the way back
  EXPECT_EQ(Window->Section, "leave");
  EXPECT_EQ(Responses(), (Rows{"[Leave the city for good]", "[Return]"}));
  Choose(1);
  EXPECT_EQ(Window->Section, "greet");
  EXPECT_FALSE(MasterControlObject->NVClock->Enabled()) << "turning back leaves the game going";

  Choose(1);  // help: its section script gives the key
  EXPECT_EQ(Window->Section, "help");
  EXPECT_TRUE(Hero->HasFlag("gatekey"));
  EXPECT_TRUE(GameFlagSet("key_given"));
  EXPECT_EQ(Responses(), (Rows{"Thank you!", "[Return]"}));
  // The hero says what he gained once the window has closed (the clock waits while it is open).
  EXPECT_EQ(MasterControlObject->NVClock->Script, std::string("player.say([") + DemoHeroDeputyLine + "])");
  Choose(1);
  EXPECT_EQ(Responses(), (Rows{"Why is the gate closed?", "I have the gate key. Open up!", Farewell}));

  Choose(1);  // the key: the response script opens the gate
  EXPECT_TRUE(GameFlagSet("gate_open"));
  EXPECT_EQ(Window->Section, "open");
  EXPECT_EQ(Responses(), (Rows{Farewell}));
  Choose(0);
  EXPECT_FALSE(Window->Active);
  EXPECT_FALSE(InConversation);

  Open();  // the gate is open now: the conditional start
  EXPECT_EQ(Window->Section, "open");
  Hero->Gender = "female";
  Window->EndConversation();
  MasterControlObject->Removeflag("gate_open");
  Open();
  EXPECT_EQ(Window->SayText,
            "Halt, Jack Of All Trades! Madam, the gate is closed until the bandits are caught.");

  // Leaving for good: the hero's farewell, and the clock that ends the game runs once the window
  // has closed.
  Choose(0);
  Choose(1);
  Choose(0);
  EXPECT_FALSE(Window->Active);
  ASSERT_FALSE(Balloons.Said.empty());
  EXPECT_EQ(Balloons.Said.back().Text, "Let the Ember King have it.");
  EXPECT_EQ(MasterControlObject->NVClock->Script, "endthegame");
  EXPECT_TRUE(MasterControlObject->NVClock->Enabled());
  MasterControlObject->ResetNVClock();
}

TEST_F(TConversationTest, ClicksWithoutARowAreUsedUpOnlyWhileOpen) {
  EXPECT_FALSE(Window->Clicked(0, 0, 0, TMouseButton::mbLeft));
  Open();
  Window->MouseMoved(100, 100);
  EXPECT_EQ(Window->SelectedResponse, -1);
  EXPECT_TRUE(Window->Clicked(0, 0, 0, TMouseButton::mbLeft));
  EXPECT_EQ(Window->Section, "greet");
  Window->MouseMoved(209, 415);
  EXPECT_EQ(Window->SelectedResponse, -1);
  Window->MouseMoved(589, 434 + 24);
  EXPECT_EQ(Window->SelectedResponse, 2);
}

TEST_F(TConversationTest, ClosingRestoresTheSpeakerTheClocksAndTheCamera) {
  TAniView View;
  Game = &View;
  View.KeyFigure = Hero;
  Guard->AIMode = TAIMode::Idle;
  MasterControlObject->StartCountDown(5, 0, "", 0);
  Open();
  EXPECT_EQ(View.KeyFigure, Guard);
  EXPECT_EQ(Guard->RequestedAIMode, TAIMode::None);
  EXPECT_EQ(Guard->PrevAIMode, TAIMode::Idle);
  EXPECT_FALSE(MasterControlObject->CountDown.Timer->Enabled());
  Choose(2);
  EXPECT_FALSE(Window->Active);
  EXPECT_EQ(View.KeyFigure, Hero);
  EXPECT_EQ(Guard->RequestedAIMode, TAIMode::Idle);
  EXPECT_EQ(Guard->PrevAIMode, TAIMode::None);
  EXPECT_TRUE(MasterControlObject->CountDown.Timer->Enabled());
  EXPECT_FALSE(InConversation);

  Open();
  Window->EndConversationKeepView();
  EXPECT_EQ(View.KeyFigure, Guard);  // the cut scene keeps its camera
  MasterControlObject->StopCountDown();
  Game = nullptr;
}

TEST_F(TConversationTest, AMissingFileOffersTheClosingResponse) {
  Open("nosuch.cnv");
  ASSERT_TRUE(Window->Active);
  EXPECT_EQ(Window->SayText, "Hi there!");
  EXPECT_EQ(Responses(), (Rows{"Sorry to have bothered you."}));
  Choose(0);
  EXPECT_FALSE(Window->Active);
}

TEST_F(TConversationTest, FileNamesStayInTheConversationsFolder) {
  Folder.Write("secret.cnv", "[root]\r\nElse=s\r\n[s]\r\nSay=leaked\r\n");
  Open("..\\secret.cnv");
  EXPECT_EQ(Window->SayText, "Hi there!");
  EXPECT_TRUE(Logged("Illegal conversation file name ..\\secret.cnv"));
}

TEST_F(TConversationTest, ARandomStartPicksEachNumberedSection) {
  TConversationFile File;
  File.Random = true;
  File.Starts = {{"", "one"}, {"", "two"}, {"", "three"}};
  File.Sections = {{"one", "1"}, {"two", "2"}, {"three", "3"}};
  WriteConversation("random.cnv", File);
  std::set<std::string> Seen;
  for (int I = 0; I < 60; ++I) {
    Open("random.cnv");
    Seen.insert(Window->SayText);
    Window->EndConversation();
  }
  EXPECT_EQ(Seen, (std::set<std::string>{"1", "2", "3"}));
}

TEST_F(TConversationTest, BadSectionsNeverHoldThePlayer) {
  TConversationFile File;
  File.Else = "start";
  File.Sections = {
      {"start", "Pick one.", "", "",
       {{"Nowhere", "", "missing", ""}, {"Dead end", "", "stuck", ""}, {"Hidden", "all(flg(zz))", "x", ""},
        {"", "", "", ""}, {"After a gap", "", "x", ""}},
       "none", ""},
      {"stuck", "Nothing to say.", "", "", {{"Never", "all(flg(zz))", "", ""}}, "none", "none"},
  };
  WriteConversation("bad.cnv", File);
  Open("bad.cnv");
  // the list stops at the first empty text; RspDflt=none leaves no closing response
  EXPECT_EQ(Responses(), (Rows{"Nowhere", "Dead end"}));
  Choose(0);
  EXPECT_EQ(Window->Section, "missing");
  EXPECT_TRUE(Logged("No section missing in bad.cnv"));
  EXPECT_EQ(Responses(), (Rows{"Sorry to have bothered you."}));
  Choose(0);
  EXPECT_FALSE(Window->Active);

  Open("bad.cnv");
  Choose(1);  // nothing offered at all: no row; only a script ends it
  EXPECT_EQ(Responses(), Rows{});
  Choose(0);
  EXPECT_TRUE(Window->Active);
  EXPECT_EQ(Window->Section, "stuck");
  Window->EndConversation();
  EXPECT_FALSE(Window->Active);
}

// The row under the pointer is kept when the responses change: a second click without moving
// the pointer picks the new list's row there.
TEST_F(TConversationTest, AClickWithoutMovingPicksTheRowStillUnderThePointer) {
  Open();
  Choose(0);  // why: "Who has the key?", "[Return]"
  EXPECT_EQ(Window->SelectedResponse, 0);
  Window->Clicked(300, 0, 0, TMouseButton::mbLeft);  // the same row, the pointer not moved
  EXPECT_NE(Window->Section, "why");
}

TEST_F(TConversationTest, OpeningStopsTheSpeakerReadyAndClosingHoldsThePlayer) {
  Guard->State = TCharacterState::Recovering;
  Guard->RePath = true;
  Open();
  EXPECT_EQ(Guard->State, TCharacterState::Ready);
  EXPECT_FALSE(Guard->RePath);
  Choose(2);
  ASSERT_FALSE(Window->Active);
  EXPECT_EQ(Hero->State, TCharacterState::Recovering);
  EXPECT_EQ(Hero->Recovery, 16);
  Open();
  Hero->State = TCharacterState::Ready;
  Hero->Recovery = 0;
  Window->EndConversationKeepView();  // a cut scene takes over: no wait
  EXPECT_NE(Hero->State, TCharacterState::Recovering);
  EXPECT_EQ(Hero->Recovery, 0);
}

TEST_F(TConversationTest, AStaleRowIsLoggedAndChangesNothing) {
  Open();
  Window->MouseMoved(300, 415 + 48);
  Choose(0);  // why: one row left, the pointer not moved
  Window->SelectedResponse = 3;
  EXPECT_TRUE(Window->Clicked(0, 0, 0, TMouseButton::mbLeft));
  EXPECT_TRUE(Window->Active);
  EXPECT_EQ(Window->Section, "why");
  EXPECT_TRUE(Logged("TConversation.Clicked"));
}

TEST_F(TConversationTest, AFifthRowIsClickable) {
  TConversationFile File;
  File.Else = "s";
  File.Sections = {{"s", "Many.", "", "",
                    {{"1", "", "s", ""}, {"2", "", "s", ""}, {"3", "", "s", ""}, {"4", "", "s", ""},
                     {"5", "", "", "gameaddflag(fifth,1);"}},
                    "", ""}};
  WriteConversation("many.cnv", File);
  Open("many.cnv");
  Window->MouseMoved(300, 506);
  EXPECT_EQ(Window->SelectedResponse, 4);
  Window->Clicked(0, 0, 0, TMouseButton::mbLeft);
  EXPECT_TRUE(GameFlagSet("fifth"));
  EXPECT_FALSE(Window->Active);
}

// Scripts run by the window may close it under its feet or try to open another conversation.
class TSelfClosingTest : public TConversationTest {
 protected:
  TSelfClosingTest() {
    ScriptObject->AddCommand({"endtalk", [](TScriptObject&, TRSVars&) { ConversationWindow->EndConversationKeepView(); },
                              AnyParamCount});
    TConversationFile File;
    File.Else = "start";
    File.Sections = {
        {"start", "Hello.", "", "",
         {{"Cut", "", "after", "endtalk;gameaddflag(cut,1);"},
          {"Again", "", "", "converse(gate.cnv);"},
          {"Leave", "", "", "endtalk;"},
          {"Closing section", "", "closes", ""}},
         "", ""},
        {"after", "Never built.", "gameaddflag(built,1);"},
        {"closes", "Gone.", "endtalk;gameaddflag(closed,1);", "", {{"Never", "", "", ""}}},
    };
    WriteConversation("self.cnv", File);
  }
};

TEST_F(TSelfClosingTest, AResponseScriptThatClosesTheWindowEndsTheClick) {
  Open("self.cnv");
  Choose(0);
  EXPECT_TRUE(GameFlagSet("cut"));
  EXPECT_FALSE(Window->Active);
  EXPECT_FALSE(MasterControlObject->DoesflagExist("built"));  // the next section was not built
  EXPECT_TRUE(Window->ResponseTargets.Count() == 0);

  Open("self.cnv");
  Choose(2);  // closed by its script, then the empty next section would close it again
  EXPECT_FALSE(Window->Active);
  EXPECT_FALSE(InConversation);
}

TEST_F(TSelfClosingTest, ASectionScriptThatClosesTheWindowStopsTheBuild) {
  Open("self.cnv");
  Choose(3);
  EXPECT_TRUE(GameFlagSet("closed"));
  EXPECT_FALSE(Window->Active);
  EXPECT_EQ(Window->ResponseTargets.Count(), 0);
}

TEST_F(TSelfClosingTest, AConverseInsideAConversationIsIgnored) {
  Guard->Name = "guard";
  Open("self.cnv");
  ScriptObject->RunScript(Guard, "converse(gate.cnv);");
  Choose(1);
  EXPECT_FALSE(Window->Active);  // the response ended the first; the second never opened
}
