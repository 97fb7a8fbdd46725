// Powers used on a small plain map with a headless view: the registry made afresh for each test,
// a player and other characters registered as a map would register them, a recording power bar.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/globalDeclare.h"
#include "objects/character/FrameSeams.h"
#include "powers/PowerClasses.h"
#include "powers/PowerSeams.h"
#include "powers/PowersLayer.h"
#include "powers/SuperPowers.h"
#include "tests/powers/AIFixture.h"
#include "tests/powers/PowersFixture.h"

// The characters' way to the registry (their frame step steps their active powers through it).
class TPowerWorld : public ICharacterWorld {
 public:
  TPowers* FindPower(const std::string& Name) override { return FindSuperPower(Name); }
  void DeActivateAllPowers() override {}
  void AddPopOffList(const std::string&) override {}
  void AddPopOnList(const std::string&) override {}
  bool PopListsChanged() override { return false; }
  void RefreshMap() override {}
  TAI* AssignHumanoidAI(const std::string&, TCharacter*) override { return nullptr; }
};

class PowerUseTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    GamePath = ArtPath = Folder.Path + "/";
    InstallPowersLayer();
    InitSuperPowers();
    PowerBar = &Bar;
    CharacterWorld = &World;
  }
  void TearDown() override {
    CharacterWorld = nullptr;
    PowerBar = nullptr;
    ClearSupperPowers();
    RemovePowersLayer();
    DefaultCursorFrame = 0;
    CameraFollows = false;
    GamePath.clear();
    ArtPath.clear();
    AITest::TearDown();
  }
  // The player at (X, Y) of the alliance "good", enemy of "bad".
  TCharacter* Hero(int32_t X = 400, int32_t Y = 400) {
    TCharacter* C = Person("hero", X, Y, {"alliance=good", "myenemies=bad", "powerpoints=100"});
    Player = Current = C;
    return C;
  }
  // A character of "bad" (enemy of "good") or of "folk" (nobody's enemy).
  TCharacter* Foe(const std::string& Guid, int32_t X, int32_t Y) {
    return Person(Guid, X, Y, {"alliance=bad", "myenemies=good"});
  }
  TCharacter* Friend(const std::string& Guid, int32_t X, int32_t Y) { return Person(Guid, X, Y, {"alliance=folk"}); }

  TRecordingBar Bar;
  TPowerWorld World;
};
