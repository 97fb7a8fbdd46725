// Shared set-up of the power tests: a game folder of its own with a captured log, the registry made
// afresh for each test (its powers are singletons whose flags and counters persist), and a player.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/globalDeclare.h"
#include "objects/Character.h"
#include "objects/character/FrameSeams.h"
#include "powers/PowerSeams.h"
#include "powers/PowersLayer.h"
#include "powers/SuperPowers.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

// A bar that records what the powers asked of it.
class TRecordingBar : public IPowerBar {
 public:
  std::vector<TPowers*> Powers;
  int SpellsOff = 0, AllOff = 0;
  void DeActivateSpells() override { ++SpellsOff; }
  void DeActivateAllPowers() override { ++AllOff; }
  void Clear() override { Powers.clear(); }
  void AddPower(TPowers* Power) override { Powers.push_back(Power); }
  void UpdatePowers() override {}
  std::vector<TPowers*> BarPowers() const override { return Powers; }
};

class PowersTest : public testing::Test {
 protected:
  void SetUp() override {
    GamePath = ArtPath = Folder.Path + "/";
    InstallPowersLayer();
  }
  void TearDown() override {
    ClearSupperPowers();
    RemovePowersLayer();
    if (PowerBar == &Bar) PowerBar = nullptr;
    Player = nullptr;
    GamePath.clear();
    ArtPath.clear();
  }
  // The registry, after the description file (when given) is written.
  void Init(const std::string& Descriptions = "") {
    if (!Descriptions.empty()) Folder.Write("interface/powers.dat", Descriptions);
    InitSuperPowers();
  }
  TCharacter& MakePlayer() {
    Hero = std::make_unique<TCharacter>(100, 100, 0, 1, true);
    Player = Hero.get();
    return *Hero;
  }
  void Own(const std::vector<std::string>& Names) {
    for (const std::string& Name : Names) Player->Powers.push_back(FindSuperPower(Name));
  }
  std::string Logged() { return Capture.Text(); }

  TTempFolder Folder{"zarn_powers_"};
  TLogCapture Capture{Folder};
  TRecordingBar Bar;
  std::unique_ptr<TCharacter> Hero;
};
