// Saved games: the exact files of a known game, round trips of every object's lines and the game
// state, map states across map changes, refused names, damaged saves that leave the game as it
// was, and a saving process killed at every step that leaves the earlier save whole.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "base/globalDeclare.h"
#include "control/AdventureLog.h"
#include "control/saves/SavedGames.h"
#include "control/script/Engine.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/EngineLists.h"
#include "mapengine/characterart/CharacterResource.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "objects/character/SpriteObject.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/SysUtils.h"
#include "base/RLESprite.h"
#include "tools/writers/PoxWriter.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

// Games are saved to and loaded from a temporary folder, through a TSavedGames that gets its map
// name, scene and journal from the fixture. A typical test builds a small town with MakeWorld,
// saves it, drops it with FreeWorld, then calls ReadSaveGame and LoadPlayer in that order. The
// map's own objects have to be registered again by the test before RestoreMapState can give them
// their stored lines. Results are compared as text, either whole files or the lines an object
// writes. The registry, party and script globals are shared with the game code, so the fixture
// swaps its own in and puts the earlier ones back.
std::string ReplaceStr(std::string Text, const std::string& From, const std::string& To) {
  const size_t At = Text.find(From);
  if (At != std::string::npos) Text.replace(At, From.size(), To);
  return Text;
}

// The lines an object writes, lower-cased as loading gives them back, each key once as a save
// file keeps them.
std::string LinesOf(TGameObject& Object) {
  TStringList Lines;
  Object.SaveProperties(Lines);
  TMemIniFile Ini;
  WriteLines(Ini, "o", Lines);
  return AnsiLowerCase1251(SaveFileText(Ini));
}

// Nothing is lower-cased here, unlike in LinesOf, because the game state has to come back letter
// for letter.
std::string GameStateLines() {
  TStringList Lines;
  MasterControlObject->SaveProperties(Lines);
  return Lines.Text();
}

class SavedGamesTest : public testing::Test {
 protected:
  SavedGamesTest() {
    GamePath = Folder.Path + "/";
    ArtPath = GamePath;
    CreateScriptGlobals();
    // The earlier globals are noted before they are replaced, so that the destructor can put them
    // back.
    Before = {FigureInstances, PartyList, Figures};
    FigureInstances = &Registry;
    PartyList = &Party;
    Figures = nullptr;
    TSaveHost Host;
    // The host gets addresses, so loading a save changes these members directly and the tests read
    // the result from them. They are declared before Saves and therefore outlive it.
    Host.MapName = &MapName;
    Host.Scene = &Scene;
    Host.DeathScreen = &DeathScreen;
    Host.Journal = &Journal;
    // Just these two maps exist as far as saving is concerned, in any letter case. No map file has
    // to be on disk.
    Host.MapExists = [this](const std::string& Name) { return SameText(Name, "town.lvl") || SameText(Name, "house.lvl"); };
    Saves = std::make_unique<TSavedGames>(std::move(Host));
  }
  ~SavedGamesTest() override {
    // The world goes first, while the registry global still points to this fixture's list and the
    // script globals still exist.
    FreeWorld();
    Saves.reset();
    FigureInstances = Before.Registry;
    PartyList = Before.Party;
    Figures = Before.Art;
    ::Player = ::Current = nullptr;
    FreeScriptGlobals();
    // The hook is global, so one left set would run in the next test's saves.
    SaveHooks.AfterStep = nullptr;
    GamePath.clear();
    ArtPath.clear();
  }

  // The registry key is lower-cased while GUID keeps its spelling, so "Player" is looked up as
  // "player" and still saved under its own name.
  template <class T> T* Add(const std::string& Guid, int32_t X, int32_t Y) {
    T* Object = new T(X, Y, 0, 1, true);
    Object->GUID = Guid;
    Registry.AddObject(LowerCase(Guid), Object);
    return Object;
  }
  // The map's objects as the map file makes them, and the player.
  void MakeWorld() {
    Player = Add<TCharacter>("Player", 120, 140);
    // Keeps the player out of the map's file. The player is written to the [Player] section of
    // game.idx instead, and so can move from map to map.
    Player->IgnoreSave = true;
    Player->CharacterName = "Ana";
    Player->Gender = "female";
    ::Player = ::Current = Player;
    Guard = Add<TCharacter>("guard", 300, 310);
    Chest = Add<TSpriteObject>("chest", 50, 60);
    Chest->SetProperty("localopened", "false");
    Add<TSpriteObject>("", 1, 1);  // no GUID: never saved
    Add<TSpriteObject>("ghost", 2, 2)->IgnoreSave = true;
  }
  void FreeWorld() {
    // The registry's objects are deleted by hand. The party is only emptied, since the player in
    // it is registered too and would otherwise be freed twice.
    for (int I = 0; I < Registry.Count(); ++I) delete Registry.Objects(I);
    Registry.Clear();
    Party.Clear();
    Player = Guard = nullptr;
    Chest = nullptr;
    ::Player = ::Current = nullptr;
  }
  // Gives null both for an unknown name and for an entry that is not a game object.
  TGameObject* Registered(const std::string& Guid) {
    const int I = Registry.IndexOf(Guid);
    return I < 0 ? nullptr : dynamic_cast<TGameObject*>(Registry.Objects(I));
  }
  std::string SaveFile(const std::string& Save, const std::string& File) {
    std::string Text;
    ReadFileBytes(GamePath + "savegames/" + Save + "/" + File, Text);
    return Text;
  }
  bool Logged(const std::string& Text) { return Capture.Text().find(Text) != std::string::npos; }

  TTempFolder Folder{"zarn_saves_"};
  TLogCapture Capture{Folder};
  struct {
    TStringList* Registry;
    TList* Party;
    TStringList* Art;
  } Before{};
  TStringList Registry{false};
  TList Party;
  std::string MapName = "town.lvl", Scene = "default", DeathScreen;
  TAdventureLog Journal;
  std::unique_ptr<TSavedGames> Saves;
  TCharacter* Player = nullptr;
  TCharacter* Guard = nullptr;
  TSpriteObject* Chest = nullptr;
};

TEST_F(SavedGamesTest, AKnownGameWritesExactlyTheseFiles) {
  MakeWorld();
  Journal.AddLogEntry("a,b,c");
  Journal.Index = 1;
  DeathScreen = "skull";
  MasterControlObject->Addflag("metguard", true);
  // Flags belong to the whole game and go to game.idx, while the pop lists belong to one map and
  // go to its .dat file. Both use a section called mastgameobject.
  MasterControlObject->AddPopOffList("12,3");
  ASSERT_TRUE(Saves->SaveMapDataToDisk("first"));

  // The player's lines are taken from the object itself, so this test fixes where they stand in
  // the file and not what they contain.
  TStringList PlayerLines;
  Player->SaveProperties(PlayerLines);
  std::string PlayerText;
  for (int I = 0; I < PlayerLines.Count(); ++I) PlayerText += PlayerLines[I] + "\r\n";
  EXPECT_EQ(SaveFile("first", "game.idx"),
            "[MapInfo]\r\nName=town.lvl\r\nScene=default\r\n\r\n"
            "[GameInfo]\r\nDeathScreen=skull\r\n\r\n"
            "[ArtResource]\r\npath=playergallery\\Ana.pox\r\n\r\n"
            "[AdventureLog]\r\nList=a,b,c\r\nIndex=1\r\n\r\n"
            "[Maps]\r\n0=town.dat\r\n\r\n"
            "[Player]\r\n" + PlayerText + "\r\n"
            "[mastgameobject]\r\nflags=metguard=1\r\ncountdownenabled=false\r\ncountdowntime=0\r\n"
            "countdowntimeout=0\r\ncountdownscript=\r\nnvclockenable=false\r\nnvclockminleft=0\r\n"
            "nvclocksecleft=0\r\nnvclockscript=\r\nlabels=\r\nmessages=\r\nvillanbio=\r\nnewspappers=\r\n"
            "archives=\r\nmissions=\r\ncheesemode=false\r\n\r\n");
  const std::string Dat = SaveFile("first", "town.dat");
  EXPECT_NE(Dat.find("[guard]\r\ndead=False\r\n"), std::string::npos);
  // The blank line in front ties the chest to the end of the section before it, and the game state
  // has to come last. Its presence at the end is what shows a map file to be complete.
  EXPECT_NE(Dat.find("\r\n\r\n[chest]\r\nenabled=True\r\nfacing=SS\r\nposition=50,60,0\r\nlocalopened=false\r\n\r\n"
                     "[mastgameobject]\r\nPopOfflist=12,3\r\nPopOnlist=\r\n\r\n"),
            std::string::npos)
      << Dat;
  // Neither the player nor the object marked IgnoreSave may appear among the map's objects.
  EXPECT_EQ(Dat.find("[Player]"), std::string::npos);
  EXPECT_EQ(Dat.find("ghost"), std::string::npos);
  EXPECT_TRUE(FileExists(GamePath + "savegames/first/game.idx"));
  // The pattern looks for names that begin with a dot.
  EXPECT_TRUE(FindFiles(GamePath + "savegames", ".*").empty()) << "no scratch folder stays behind";
}

TEST_F(SavedGamesTest, ALoadedGameGivesBackEveryObjectAndTheGameState) {
  MakeWorld();
  Journal.AddLogEntry("a,b,c");
  Journal.Index = 2;
  Guard->SetPos(333, 344, 0);
  Guard->AddTitle("veteran");
  Chest->SetProperty("localopened", "true");
  MasterControlObject->Addflag("metguard", true);
  MasterControlObject->AddMessage("letter1");
  MasterControlObject->AddPopOnList("7");
  // Taken before saving, so the comparison does not depend on anything that saving or loading does
  // to the objects.
  const std::string PlayerWas = LinesOf(*Player), GuardWas = LinesOf(*Guard), ChestWas = LinesOf(*Chest);
  const std::string StateWas = GameStateLines();
  ASSERT_TRUE(Saves->SaveMapDataToDisk("quicksave"));

  // The game goes on elsewhere, then the save is loaded over it.
  MapName = "house.lvl";
  // The added entry and the flag below must be gone after loading: a save replaces the running
  // game's values and is not merged into them.
  Journal.AddLogEntry("stale");
  MasterControlObject->Addflag("later", true);
  FreeWorld();
  // Drops the map states held in memory, so what is restored later can only have come from the
  // disk.
  Saves->ClearMapStates();
  ASSERT_TRUE(Saves->ReadSaveGame("QuickSave")) << "names are found whatever their case";
  ASSERT_TRUE(Saves->LoadPlayer("QuickSave"));
  ASSERT_NE(::Player, nullptr);
  Player = ::Player;
  EXPECT_EQ(Player->GUID, "Player");
  EXPECT_EQ(Registered("player"), Player);
  EXPECT_EQ(Party.Count(), 1);
  EXPECT_EQ(MapName, "town.lvl");
  EXPECT_EQ(Journal.Entries.CommaText(), "a,b,c");
  EXPECT_EQ(Journal.Index, 2);
  EXPECT_EQ(GameStateLines(), StateWas);
  EXPECT_EQ(LinesOf(*Player), PlayerWas);
  EXPECT_EQ(Player->X, 120);

  // The map is read again from its file; its objects then get their stored lines.
  Guard = Add<TCharacter>("guard", 300, 310);
  Chest = Add<TSpriteObject>("chest", 50, 60);
  Saves->RestoreMapState();
  EXPECT_EQ(LinesOf(*Guard), GuardWas);
  EXPECT_EQ(LinesOf(*Chest), ChestWas);
  EXPECT_TRUE(Guard->TitleExists("veteran"));
  // Checked after RestoreMapState because the pop lists come from the map's state and not from
  // game.idx.
  EXPECT_TRUE(MasterControlObject->TestPopOn(7));
}

TEST_F(SavedGamesTest, EachMapKeepsItsStateAcrossMapChangesAndTheSaveHoldsOnlyTheGamesMaps) {
  MakeWorld();
  Chest->SetProperty("localopened", "true");
  // Storing a map also keeps the player in memory, which is where LoadPlayerFromMemory takes the
  // player from once the old world has been freed.
  Saves->StoreMapState();  // leaving town
  ASSERT_NE(Saves->MemoryGameIndex(), nullptr);
  FreeWorld();
  ASSERT_TRUE(Saves->LoadPlayerFromMemory());
  EXPECT_EQ(::Player->GetName(), "ana");
  MapName = "house.lvl";
  // The house has no state yet, so restoring leaves everything as it is. The store after it
  // creates the second state.
  Saves->RestoreMapState();  // first visit: nothing
  Saves->StoreMapState();    // back to town
  FreeWorld();
  ASSERT_TRUE(Saves->LoadPlayerFromMemory());
  MapName = "town.lvl";
  Chest = Add<TSpriteObject>("chest", 50, 60);
  Saves->RestoreMapState();
  EXPECT_EQ(Chest->Property("localopened"), "true");
  ASSERT_EQ(Saves->MapStateCount(), 2);
  // States stay in the order in which their maps were first left, and going back to town does not
  // move its entry.
  EXPECT_EQ(Saves->MapStateName(0), "town.dat");
  EXPECT_EQ(Saves->MapStateName(1), "house.dat");

  ASSERT_TRUE(Saves->SaveMapDataToDisk("slot"));
  EXPECT_TRUE(FileExists(GamePath + "savegames/slot/house.dat"));
  // A new game: the second save of the name holds only its own map.
  Saves->ClearGame();
  // Saving under a used name replaces the whole folder. If files were merely written over, the
  // earlier game's house.dat would stay behind.
  ASSERT_TRUE(Saves->SaveMapDataToDisk("slot"));
  EXPECT_FALSE(FileExists(GamePath + "savegames/slot/house.dat"));
  EXPECT_TRUE(FileExists(GamePath + "savegames/slot/town.dat"));
}

TEST_F(SavedGamesTest, NamesThatLeaveTheSavedGamesFolderAreRefused) {
  MakeWorld();
  // The folder really exists, so "../maps" would have a target to hit, and keep.txt shows whether
  // it was touched.
  ForceDirectories(GamePath + "maps");
  ASSERT_TRUE(WriteFileAtomic(GamePath + "maps/keep.txt", "x"));
  for (const char* Name : {"", " ", ".", "..", "../maps", "..\\maps", "a/b", "a\\b", "c:x", " lead", "trail ",
                           ".hidden", "tab\there", "line\nbreak", "star*"}) {
    EXPECT_FALSE(Saves->SaveMapDataToDisk(Name)) << Name;
    EXPECT_FALSE(Saves->ReadSaveGame(Name)) << Name;
  }
  EXPECT_TRUE(FileExists(GamePath + "maps/keep.txt"));
  // A refused name must not leave even an empty folder behind.
  EXPECT_TRUE(FindFiles(GamePath + "savegames", "*").empty());
  EXPECT_TRUE(Logged("refused the save name"));
  // Letters, digits, spaces, underscores, hyphens and dots are all fine inside a name. It is a dot
  // or a space at the start, or a space at the end, that gets one refused.
  for (const char* Name : {"AutoSave", "quicksave", "My game 2", "level_3-b.v2"}) EXPECT_TRUE(IsValidSaveName(Name)) << Name;
}

TEST_F(SavedGamesTest, ADamagedSaveIsRefusedAndTheGameStaysAsItWas) {
  MakeWorld();
  ASSERT_TRUE(Saves->SaveMapDataToDisk("good"));
  const std::string Index = SaveFile("good", "game.idx"), Dat = SaveFile("good", "town.dat");
  // Ends the index in the middle of the game state, before its last key.
  const std::string Cut = Index.substr(0, Index.find("cheesemode"));
  struct TCase {
    const char* Why;
    std::string Index, Dat;
    bool WithDat;
  } Cases[] = {
      {"no game.idx", "", Dat, true},
      {"cut short", Cut, Dat, true},
      {"empty", " ", Dat, true},
      {"cut in the last section", Index.substr(0, Index.size() - 2), Dat, true},
      {"map file cut short", Index, Dat.substr(0, Dat.find("[mastgameobject]")), true},
      {"map file cut in a line", Index, Dat.substr(0, Dat.size() - 5), true},
      {"map file outside", ReplaceStr(Index, "0=town.dat", "0=..\\..\\maps\\town.dat"), Dat, true},
      {"map not there", ReplaceStr(Index, "Name=town.lvl", "Name=nowhere.lvl"), Dat, true},
  };
  for (const TCase& C : Cases) {
    const std::string Dir = GamePath + "savegames/bad/";
    // Each case starts from an empty folder, so no file of the case before can fill a gap.
    DeleteTree(GamePath + "savegames/bad", GamePath + "savegames");
    ForceDirectories(Dir);
    if (std::string(C.Why) != "no game.idx") WriteFileAtomic(Dir + "game.idx", C.Index);
    if (C.WithDat) WriteFileAtomic(Dir + "town.dat", C.Dat);
    EXPECT_FALSE(Saves->ReadSaveGame("bad")) << C.Why;
    EXPECT_FALSE(Saves->LoadPlayer("bad")) << C.Why;
    // The pointer itself is compared: a refusal must not have replaced the player, even with an
    // equal one.
    EXPECT_EQ(::Player, Player) << C.Why;
  }
  EXPECT_TRUE(Logged("Error LoadASaveGame: the save bad is damaged: the game state is cut short"));
  EXPECT_TRUE(Logged("Error LoadASaveGame: no game.idx in bad"));
  EXPECT_TRUE(Logged("Error LoadASaveGame: the save bad is damaged: game.idx is cut short"));
  EXPECT_TRUE(Logged("Error LoadASaveGame: the save bad is damaged: the map file town.dat is cut short"));
  // Player, guard, chest, the object without a GUID and the ghost. None was freed or added by the
  // refused loads.
  EXPECT_EQ(Registry.Count(), 5);
  EXPECT_TRUE(Saves->ReadSaveGame("good"));
}

// A game.idx without some section loads with those values at their defaults; a listed map file
// that is missing or empty gives that map an empty state, which is saved again as one and reads
// back. The rest of the save is kept.
TEST_F(SavedGamesTest, ASaveLackingSectionsOrAMapFileLoadsWithDefaults) {
  MakeWorld();
  MapName = "house.lvl";
  // The map name is switched for just this call, which is enough to create a second state without
  // building another world.
  Saves->StoreMapState();  // the house was left once: a second map state
  MapName = "town.lvl";
  Guard->SetProperty("localmood", "grim");
  ASSERT_TRUE(Saves->SaveMapDataToDisk("good"));
  const std::string Index = SaveFile("good", "game.idx"), Dat = SaveFile("good", "town.dat");
  // Cuts from the section's heading through the blank line that ends it, and the 4 is the length
  // of that double line break. A text without the section comes back unchanged.
  const auto Without = [](const std::string& Text, const std::string& Section) {
    const size_t From = Text.find("[" + Section + "]");
    return From == std::string::npos ? Text : Text.substr(0, From) + Text.substr(Text.find("\r\n\r\n", From) + 4);
  };
  struct TCase {
    const char* Why;
    std::string Index;
    bool WithHouse;
    // Only matters when WithHouse is false: it tells a file of no length from one that is absent.
    bool EmptyHouse = false;
  } Cases[] = {
      {"no map info", Without(Index, "MapInfo"), true},
      {"no journal", Without(Index, "AdventureLog"), true},
      {"no player", Without(Index, "Player"), true},
      {"no game state", Without(Index, "mastgameobject"), true},
      {"a map file missing", Index, false},
      {"a map file empty", Index, false, true},
  };
  for (const TCase& C : Cases) {
    const std::string Dir = GamePath + "savegames/part/";
    DeleteTree(GamePath + "savegames/part", GamePath + "savegames");
    ForceDirectories(Dir);
    WriteFileAtomic(Dir + "game.idx", C.Index);
    WriteFileAtomic(Dir + "town.dat", Dat);
    if (C.WithHouse) WriteFileAtomic(Dir + "house.dat", SaveFile("good", "house.dat"));
    if (C.EmptyHouse) WriteFileAtomic(Dir + "house.dat", "");
    ASSERT_TRUE(Saves->ReadSaveGame("part")) << C.Why << "\n" << Capture.Text();
    // The old world goes before LoadPlayer, which makes a new player and registers it.
    FreeWorld();
    ASSERT_TRUE(Saves->LoadPlayer("part")) << C.Why;
    ASSERT_NE(::Player, nullptr) << C.Why;
    // Both maps stay listed even when the house has no file, since the count follows the index and
    // not the files found.
    EXPECT_EQ(Saves->MapStateCount(), 2) << C.Why;
    ASSERT_NE(Saves->MapState("town.dat"), nullptr) << C.Why;
    EXPECT_EQ(Saves->MapState("town.dat")->ReadString("guard", "localmood", ""), "grim") << C.Why;
    ASSERT_NE(Saves->MapState("house.dat"), nullptr) << C.Why;
    TStringList Sections;
    Saves->MapState("house.dat")->ReadSections(Sections);
    // Covers the missing and the empty file alike. Saving writes an empty house.dat for either,
    // and that save has to be readable again.
    if (!C.WithHouse) {
      EXPECT_EQ(Sections.Count(), 0) << C.Why;
      ASSERT_TRUE(Saves->SaveMapDataToDisk("again")) << C.Why;
      EXPECT_EQ(SaveFile("again", "house.dat"), "") << C.Why;
      EXPECT_TRUE(Saves->ReadSaveGame("again")) << C.Why << "\n" << Capture.Text();
    }
    if (std::string(C.Why) == "no map info") {
      // Without a map name there is nothing to check against the existing maps, so the save loads
      // with an empty one, unlike a save that names an unknown map.
      EXPECT_EQ(MapName, "") << C.Why;
    }
    FreeWorld();
    // The next case needs a full world to free, and the last one leaves the fixture as it would
    // after any other test.
    MakeWorld();
  }
}

// A child process saves over an earlier save and is killed after each file and step of it.
TEST_F(SavedGamesTest, ASaveKilledAtAnyStepLeavesTheEarlierSaveWhole) {
  MakeWorld();
  MapName = "house.lvl";
  Saves->StoreMapState();
  MapName = "town.lvl";
  ASSERT_TRUE(Saves->SaveMapDataToDisk("slot"));
  const std::string OldIndex = SaveFile("slot", "game.idx"), OldDat = SaveFile("slot", "town.dat");
  // The names the save reports through its hook. "done" has to stay last, because its child puts
  // the new save in place and the old texts no longer match after that.
  const std::vector<std::string> Steps = {"game.idx", "house.dat", "town.dat", "image.bmp", "done"};
  for (size_t K = 0; K < Steps.size(); ++K) {
    // The child works on its own copy of the memory, so moving the guard and adding to the journal
    // never reach the parent. Only the files are shared.
    const pid_t Child = ::fork();
    if (Child == 0) {
      Guard->SetPos(999, 999, 0);
      Journal.AddLogEntry("newer");
      SaveHooks.AfterStep = [&](const std::string& Step) {
        // SIGKILL cannot be caught, so no destructor or cleanup runs in the child, just as in a
        // sudden end of the game.
        if (Step == Steps[K]) ::kill(::getpid(), SIGKILL);
      };
      Saves->SaveMapDataToDisk("slot");
      ::_exit(0);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    // Also proves that the step was reached: a child whose hook never matched would exit normally
    // and fail here.
    ASSERT_TRUE(WIFSIGNALED(Status)) << Steps[K];
    // The files were changed by another process, so what this one remembers about paths may be out
    // of date.
    FlushPathCache();
    const std::string Index = SaveFile("slot", "game.idx"), Dat = SaveFile("slot", "town.dat");
    if (Steps[K] == "done") {
      // Once the last step is reported, the new save counts in full, in the index as well as in
      // the map file.
      EXPECT_NE(Index.find("List=newer"), std::string::npos);
      EXPECT_NE(Dat.find("position=999,999,0"), std::string::npos);
    } else {
      EXPECT_EQ(Index, OldIndex) << Steps[K];
      EXPECT_EQ(Dat, OldDat) << Steps[K];
      EXPECT_TRUE(FileExists(GamePath + "savegames/slot/house.dat")) << Steps[K];
    }
    EXPECT_TRUE(Saves->ReadSaveGame("slot")) << Steps[K];
  }
  // The next save clears what the killed ones left.
  ASSERT_TRUE(Saves->SaveMapDataToDisk("slot"));
  // Killed saves may leave scratch folders behind, and the next successful save has to remove
  // them.
  EXPECT_TRUE(FindFiles(GamePath + "savegames", ".*").empty());
}

TEST_F(SavedGamesTest, ThePlayersArtFileHoldsTheTemplateWithTheGenderAndThePlayersFrames) {
  TRealDriver Driver;
  ASSERT_TRUE(Driver.Use(VRXMode565));
  // Two frames of 8 by 10 pixels, matching the header above and counted again when the art is read
  // back.
  std::unique_ptr<TRLESprite> Frames = PoxBlockFrames(2, 8, 10, {RGB(200, 10, 10)});
  TPoxFile Art;
  Art.TypeCode = "CC";
  Art.Header = "[Header]\r\nFrameWidth=8\r\nFrameHeight=10\r\n";
  Art.Frames = Frames.get();
  WritePoxFile(GamePath + "art.pox", Art);
  MakeWorld();
  RegisterCharacterResourceClasses();
  std::unique_ptr<TResource> Resource = OpenResource("art.pox");
  ASSERT_NE(Resource, nullptr);
  Player->SetResource(Resource.get());
  const std::string File = GamePath + "playergallery/Ana.pox";

  // Without the template nothing is written, and an earlier file stays as it was.
  ASSERT_TRUE(WriteFileAtomic(File, "earlier"));
  // The two writers fail differently: this one throws, while the layered one catches the error and
  // logs it. Neither may touch the file that is already there.
  EXPECT_THROW(WritePoxToDisk(File), std::exception);
  WriteLayeredPoxToDisk(File);
  EXPECT_TRUE(Logged("Error: WriteLayeredPoxToDisk: "));
  std::string Bytes;
  ReadFileBytes(File, Bytes);
  EXPECT_EQ(Bytes, "earlier");

  ASSERT_TRUE(WriteFileAtomic(GamePath + "engine/playerdata/playertemplate.dat", "[Header]\r\nFrameWidth=8\r\nFrameHeight=10\r\n"));
  WritePoxToDisk(File);
  ReadFileBytes(File, Bytes);
  // The gender is not in the template. It is taken from the player and put in after the first key
  // of the header.
  const std::string Text = "[Header]\r\nFrameWidth=8\r\nGender=female\r\nFrameHeight=10\r\n";
  // 14 bytes surround the text: 12 in front of it and the two letters BB behind it. Anything
  // beyond that is frame data.
  ASSERT_GT(Bytes.size(), 14 + Text.size());
  EXPECT_EQ(Bytes.substr(0, 8), "POXACC\r\n");
  // The length is stored with its low byte first, so the second byte is shifted up by eight bits.
  EXPECT_EQ(uint8_t(Bytes[8]) | uint8_t(Bytes[9]) << 8, int(Text.size()));
  EXPECT_EQ(Bytes.substr(12, Text.size() + 2), Text + "BB");
  EXPECT_EQ(Bytes.substr(Bytes.size() - 2), "BB");
  // The game reads it back as the player's art, with both frames.
  std::unique_ptr<TResource> Back = OpenResource("playergallery\\ana.pox");
  ASSERT_NE(Back, nullptr);
  Back->LoadImage();
  ASSERT_NE(Back->Image, nullptr);
  EXPECT_EQ(Back->Image->FrameCount, 2u);
  // Resource is a local and is freed before the fixture deletes the player, so the player has to
  // let go of it first.
  Player->SetResource(nullptr);
}

}  // namespace
