// The power sections of a saved game: the owned powers come back on the bar in order, the powers
// that were on come back on (without their activation effect) and the disabled ones disabled; a
// map change brings back on only the powers that keep their state across it.
#include <gtest/gtest.h>

#include "control/AdventureLog.h"
#include "control/saves/SavedGames.h"
#include "control/script/Engine.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/EngineLists.h"
#include "objects/ObjectSeams.h"
#include "platform/Profile.h"
#include "platform/SysUtils.h"
#include "tests/screens/BarFixture.h"

namespace {

class PowerBarSavesTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    CreateScriptGlobals();
    FigureInstances = &Registry;
    PartyList = &Party;
    TSaveHost Host;
    Host.MapName = &MapName;
    Host.Scene = &Scene;
    Host.DeathScreen = &DeathScreen;
    Host.Journal = &Journal;
    Host.MapExists = [](const std::string& Name) { return SameText(Name, "town.lvl"); };
    Saves = std::make_unique<TSavedGames>(std::move(Host));
  }
  void TearDown() override {
    Bar->Clear();
    FreePlayer();
    Saves.reset();
    FigureInstances = nullptr;
    PartyList = nullptr;
    FreeScriptGlobals();
    BarTest::TearDown();
  }
  // The player as a new game makes it, owning four powers, with speed and slow time on and the
  // fire shield disabled.
  void StartGame() {
    auto* Hero = new TCharacter(120, 140, 0, 1, true);
    Hero->GUID = "Player";
    Hero->IgnoreSave = true;
    Registry.AddObject("player", Hero);
    ::Player = ::Current = Hero;
    Hero->SetTitleList("superspeed,supertimeslow,superfireball,superfireshield");
    MakeBar({});
    PowersLayer->RebuildPowerBar(*Hero);
    Bar->TogglePowerSlot(0);
    Bar->TogglePowerSlot(2);
    SuperFireShield->Enabled = false;
  }
  void FreePlayer() {
    for (int I = 0; I < Registry.Count(); ++I) delete Registry.Objects(I);
    Registry.Clear();
    Party.Clear();
    ::Player = ::Current = nullptr;
  }
  // What the running game does to the shared powers before the save is loaded over it.
  void PlayOn() {
    FreePlayer();
    for (TPowers* P : RegisteredPowers()) {
      P->Active = false;
      P->Enabled = true;
    }
    Bar->Clear();
  }
  std::vector<std::string> BarNames() {
    std::vector<std::string> Names;
    for (TPowers* P : Bar->BarPowers()) Names.push_back(P->GetName());
    return Names;
  }

  TStringList Registry{false};
  TList Party;
  std::string MapName = "town.lvl", Scene = "default", DeathScreen;
  TAdventureLog Journal;
  std::unique_ptr<TSavedGames> Saves;
};

TEST_F(PowerBarSavesTest, ASavedGameGivesBackTheOwnedActiveAndDisabledPowers) {
  StartGame();
  EXPECT_EQ(BarNames(), (std::vector<std::string>{"superspeed", "superfireball", "supertimeslow", "superfireshield"}));
  ASSERT_TRUE(SuperTimeSlow->Active);
  ASSERT_TRUE(Saves->SaveMapDataToDisk("slot"));
  TMemIniFile Index(GamePath + "savegames/slot/game.idx");
  EXPECT_EQ(Index.ReadString("PowerActive", "superspeed", ""), "1");
  EXPECT_EQ(Index.ReadString("PowerActive", "superfireball", ""), "0");
  EXPECT_EQ(Index.ReadString("PowerActive", "supertimeslow", ""), "1") << "the file keeps the flag as it is";
  EXPECT_EQ(Index.ReadString("PowerEnabled", "superfireshield", ""), "0");
  EXPECT_EQ(Index.ReadString("PowerEnabled", "superspeed", ""), "1");

  PlayOn();
  ASSERT_TRUE(Saves->ReadSaveGame("slot"));
  ASSERT_TRUE(Saves->LoadPlayer("slot"));
  ASSERT_NE(::Player, nullptr);
  EXPECT_EQ(BarNames(), (std::vector<std::string>{"superspeed", "superfireball", "supertimeslow", "superfireshield"}));
  EXPECT_EQ(::Player->Powers.size(), 4u);
  EXPECT_TRUE(SuperSpeed->Active && SuperTimeSlow->Active);
  EXPECT_FALSE(SuperFireBall->Active || SuperFireShield->Active);
  EXPECT_FALSE(SuperFireShield->Enabled);
  EXPECT_EQ(::Player->ActivePowers.CommaText(), "superspeed,supertimeslow");
  EXPECT_EQ(::Player->ContDrainCount, 2) << "each power on holds the regeneration";
}

// A power gained in play (the bar built again from the player's titles) leaves the powers that are
// on shown as on: the next toggle switches them off, and a save and its load keep them on.
TEST_F(PowerBarSavesTest, APowerGainedInPlayKeepsThePowersThatAreOnOnTheBarAndInTheSave) {
  StartGame();
  ::Player->AddTitle("superxrayvision");
  PowersLayer->RebuildPowerBar(*::Player);
  EXPECT_EQ(BarNames().size(), 5u);
  EXPECT_TRUE(SuperSpeed->Active && SuperTimeSlow->Active);
  EXPECT_FALSE(SuperFireBall->Active);
  ASSERT_TRUE(Saves->SaveMapDataToDisk("slot"));
  const TMemIniFile Index(GamePath + "savegames/slot/game.idx");
  EXPECT_EQ(Index.ReadString("PowerActive", "superspeed", ""), "1");
  EXPECT_EQ(Index.ReadString("PowerActive", "supertimeslow", ""), "1");
  EXPECT_EQ(Index.ReadString("PowerActive", "superxrayvision", ""), "0");

  Bar->TogglePowerSlot(0);  // speed off, not on a second time
  EXPECT_FALSE(SuperSpeed->Active);
  EXPECT_EQ(::Player->ActivePowers.CommaText(), "supertimeslow");

  PlayOn();
  ASSERT_TRUE(Saves->ReadSaveGame("slot"));
  ASSERT_TRUE(Saves->LoadPlayer("slot"));
  EXPECT_EQ(::Player->ActivePowers.CommaText(), "superspeed,supertimeslow");
}

TEST_F(PowerBarSavesTest, AMapChangeBringsBackOnOnlyThePowersThatKeepTheirState) {
  StartGame();
  Saves->StoreMapState();  // leaving the map
  PlayOn();
  ASSERT_TRUE(Saves->LoadPlayerFromMemory());
  EXPECT_EQ(BarNames().size(), 4u);
  EXPECT_TRUE(SuperSpeed->Active);
  EXPECT_FALSE(SuperTimeSlow->Active) << "slow time comes back off";
  EXPECT_FALSE(SuperFireShield->Enabled);
  EXPECT_EQ(::Player->ActivePowers.CommaText(), "superspeed");
}

}  // namespace
