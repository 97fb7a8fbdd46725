// A small world for conversations and speech: the player, a guard to talk to and a crate,
// registered by GUID, the game state and the interpreter, the conversation window and a balloon
// maker that records what was said.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/globalDeclare.h"
#include "control/conversation/Conversation.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "tests/control/ScriptFixture.h"
#include "tools/writers/ConversationWriter.h"

// Sets up the globals that conversation code reads, drives a conversation window through mouse
// events and keeps a record of each balloon asked for. A test writes its conversation files first,
// then uses Choose and Responses on Window, and reads Balloons.Said for the kind, text and colour
// in the order spoken. The globals point into the fixture itself, so they are valid only while it
// lives.
struct TSaid {
  std::string Kind, Text;
  TColor Color;
};

class TRecordingBalloons : public IBalloonMaker {
 public:
  std::vector<TSaid> Said;
  std::unique_ptr<TBalloon> WordBalloon(const std::string& Text, TColor Color) override {
    return Make("say", Text, Color);
  }
  std::unique_ptr<TBalloon> ThoughtBalloon(const std::string& Text, TColor Color) override {
    return Make("think", Text, Color);
  }

 private:
  struct TNoBalloon : TBalloon {
    void Draw(int32_t, int32_t, TDDSurface*) override {}
  };
  // Records first, then returns a real balloon whose Draw does nothing, so the caller gets an
  // object and never null.
  std::unique_ptr<TBalloon> Make(const char* Kind, const std::string& Text, TColor Color) {
    Said.push_back({Kind, Text, Color});
    return std::make_unique<TNoBalloon>();
  }
};

class TTalkTest : public TScriptTest, protected TRegisteredObjects {
 protected:
  TTalkTest() {
    ArtPath = GamePath;
    FigureInstances = &Registry;
    PartyList = &Party;
    SayList = &Speaking;
    BalloonMaker = &Balloons;
    Hero = Add<TCharacter>("hero");
    Guard = Add<TCharacter>("guard");
    Crate = Add<TSpriteObject>("crate");
    Hero->CharacterName = "jACK of all trades";
    Player = Current = Hero;
    Party.Add(Hero);
    Window = std::make_unique<TConversation>(GamePath + "interface\\");
    ConversationWindow = Window.get();
  }
  // Runs before the members are destroyed, so no global is left pointing at Party, Speaking,
  // Balloons or Window. ConversationWindow is cleared before Window is freed for the same reason.
  ~TTalkTest() override {
    ConversationWindow = nullptr;
    Window.reset();
    InConversation = false;
    Player = Current = nullptr;
    FigureInstances = nullptr;
    PartyList = nullptr;
    SayList = nullptr;
    BalloonMaker = nullptr;
    ArtPath.clear();
  }
  // Name needs its extension, since none is added here.
  void WriteConversation(const std::string& Name, const TConversationFile& File) {
    Folder.Write("conversations/" + Name, File.Text());
  }
  void WriteSayText(const std::string& Name, const std::vector<TSayTextSection>& Sections) {
    Folder.Write("conversations/" + Name, SayTextFileText(Sections));
  }
  void GameFlag(const std::string& Name, bool Value) { MasterControlObject->Addflag(Name, Value); }
  bool GameFlagSet(const std::string& Name) { return MasterControlObject->CheckflagState(Name); }

  // Points at row Row of the responses and clicks.
  void Choose(int32_t Row) {
    // Aims 5 pixels below the row's top edge: row 2 gives RowTop + 2 * RowHeight + 5.
    Window->MouseMoved(300, ConversationLayout::RowTop + ConversationLayout::RowHeight * Row + 5);
    // The click is the same for every row, so the move before it is what selects the row.
    Window->Clicked(300, 0, 0, TMouseButton::mbLeft);
  }
  std::vector<std::string> Responses() const {
    std::vector<std::string> Out;
    for (int32_t I = 0; I < Window->ResponseTexts.Count(); ++I) Out.push_back(Window->ResponseTexts[I]);
    return Out;
  }

  TList Party, Speaking;
  TCharacter *Hero, *Guard;
  TSpriteObject* Crate;
  TRecordingBalloons Balloons;
  std::unique_ptr<TConversation> Window;
};
