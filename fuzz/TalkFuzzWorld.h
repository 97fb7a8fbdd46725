// The small world the conversation fuzz targets talk in: a game folder of the fuzzer's own, the game
// state and the interpreter, the player and a guard registered by GUID, and the conversation
// window. Made once per process.
#pragma once

#include <string>
#include <unistd.h>

#include "base/globalDeclare.h"
#include "control/conversation/Conversation.h"
#include "control/script/Engine.h"
#include "control/state/GlobalGameControl.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "platform/Files.h"

struct TTalkFuzzWorld {
  TStringList Registry;
  TList Party;
  TCharacter* Hero = nullptr;
  TCharacter* Guard = nullptr;

  TTalkFuzzWorld() {
    GamePath = "/tmp/zarn-fuzz-" + std::to_string(getpid()) + "-talk/";
    ArtPath = GamePath;
    ForceDirectories(GamePath + "conversations");
    CreateScriptGlobals();
    FigureInstances = &Registry;
    PartyList = &Party;
    Hero = Register("hero");
    Guard = Register("guard");
    Hero->CharacterName = "fuzzy hero";
    Player = Current = Hero;
    Party.Add(Hero);
    ConversationWindow = new TConversation(GamePath + "interface\\");
  }
  TCharacter* Register(const std::string& Guid) {
    auto* Character = new TCharacter(0, 0, 0, 0, true);  // lives as long as the fuzzer
    Character->GUID = Guid;
    Registry.AddObject(Guid, Character);
    return Character;
  }
  // The same flags before every input.
  void Reset() {
    if (ConversationWindow->Active) ConversationWindow->EndConversation();
    MasterControlObject->Clear();
    MasterControlObject->Addflag("c", true);
    MasterControlObject->Addflag("off", false);
    Hero->Flags.Clear();
    Guard->Flags.Clear();
    Hero->AddFlag("a");
    Guard->AddFlag("b");
  }
};
