// Runs the program on a generated game folder and reads what it wrote to "Zarn.log".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "platform/Classes.h"
#include "platform/Files.h"
#include "platform/SingleInstance.h"
#include "platform/SysUtils.h"
#include "tests/e2e/GameProgram.h"
#include "tests/support/ScopedEnv.h"
#include "tools/writers/IniWriter.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// The runs that reach the game end after one frame.
class StartupTest : public gameprogram::GameProgramTest {
 protected:
  int RunGame(const std::vector<std::string>& Args = {"frames=1"}) { return GameProgramTest::RunGame(Args); }
  // Logged: a text the log must hold ("" for none).
  void ExpectStartupCarriesOn(const std::string& Logged = "") {
    EXPECT_EQ(RunGame(), 0);
    if (!Logged.empty()) {
      EXPECT_THAT(LogText(), HasSubstr(Logged));
    }
    ExpectStampedInOrder({"Initializing sound", "Initializing VRX...", "Loading resources...", "Load complete"});
    ExpectShutDownLines();
  }
};

// The start-up's lines, in the order its steps write them, as the demo's settings make them.
std::vector<std::string> StartupLines(const std::string& Game) {
  return {"Start Zarn", "Set Bounds", "Mode=DX", "Creating MasterControlObject", "Read Settings",
          "Titles DB=" + Game + "titles.db", "ArtPath=" + Game, "InterfacePath=" + Game + "interface\\",
          "TilePath=" + Game, "SoundPath=" + Game, "SaveGamePath=" + Game + "savegames\\",
          "DefaultTransition=loading.bmp", "Create Globals", "Initializing sound", "Initializing event timer",
          "PlotShadows enabled", "UseCharacterPopUps enabled", "UseTimer enabled", "Interval=30",
          "Start event timer", "Initializing DX...", "DX initialization complete", "Using 565 Driver",
          "Loading cursor", "Initializing VRX...", "Loading resources...", "Loading console...",
          "Console load Complete", "Loading interface...", "Interface load Complete", "Load complete",
          // the splash message, and with no front end yet the first scene
          "Loading map...", "Map load complete", "Start level"};
}

TEST_F(StartupTest, TheDemoFolderStartsStepByStepAndShutsDown) {
  ASSERT_EQ(RunGame(), 0);
  std::vector<std::string> Lines = SplitCrLf(LogText());
  ASSERT_FALSE(Lines.empty());
  EXPECT_EQ(Lines[0], "zarn");  // the header begins with the program's name
  EXPECT_THAT(LogText(), HasSubstr("===== End Of Header ====="));
  std::vector<std::string> Expected = StartupLines(Game);
  // a normal quit: each step of the shut-down in its order
  for (const char* Line : {"Freeing resources", "Freeing globals", "Freeing dialogs", "Freeing console",
                           "Freeing MasterGameObject", "Freeing PAK managers", "Clearing tmp files", "Terminating VRX",
                           "Terminating DX...", "DX terminated", "Freeing music", "Shutting down application",
                           "Console destroyed"})
    Expected.push_back(Line);
  ExpectStampedInOrder(Expected);
  ExpectShutDownLines();
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
  EXPECT_THAT(LogText(), Not(HasSubstr("Warning")));  // the window's pictures are all there
  EXPECT_FALSE(HasStampedLine("ShowRepaint=true"));
  EXPECT_THAT(LogText(), Not(HasSubstr("MapPath=")));
}

// Without a settings file nothing names the first map either: the start-up runs to its end with
// every default, and then the program ends with that reason.
TEST_F(StartupTest, WithoutASettingsFileEverySettingHasItsDefault) {
  fs::remove(Game + "zarn.ini");
  ASSERT_EQ(RunGame(), 1);
  ExpectStampedInOrder({"ArtPath=" + Game, "InterfacePath=" + Game + "interface\\", "TilePath=" + Game,
                        "SoundPath=" + Game, "SaveGamePath=" + Game + "savegames\\", "DefaultTransition=",
                        "PlotShadows enabled", "Interval=30", "Load complete",
                        "Could not start the game: zarn.ini names no first map ([Settings] StartFile or TestFile)"});
  for (const char* Off : {"UseTimer enabled", "UseCharacterPopUps enabled", "ShowRepaint=true"})
    EXPECT_FALSE(HasStampedLine(Off)) << Off;
  ExpectShutDownLines();
}

// A missing archive, a missing effects driver or no sound device is no reason to stop: the
// start-up goes on to its end.
TEST_F(StartupTest, AMissingArchiveIsNoErrorButIsNamed) {
  fs::remove(Game + "sprite.ag");
  StderrFile = Game + "terminal.txt";
  ExpectStartupCarriesOn();
  // the archives' paths are lower-cased with the art folder
  const std::string Line = "*** Error: archive not found: " + LowerCase(Game) + "sprite.ag";
  EXPECT_TRUE(HasStampedLine(Line)) << LogText();
  EXPECT_TRUE(HasStampedLine("*** Error: the map town.lvl has no player"));
  std::string Terminal;
  ASSERT_TRUE(ReadFileBytes(StderrFile, Terminal));
  EXPECT_EQ(Terminal, Line + "\n");
}

TEST_F(StartupTest, AMissingEffectsDriverIsLoggedAndTheStartUpCarriesOn) {
  fs::remove(Game + "vrx_soft.so");
  ExpectStartupCarriesOn("*** Error: VRXInit no effects driver for this display in " + Game);
}

TEST_F(StartupTest, NoSoundDeviceIsLoggedAndTheStartUpCarriesOn) {
  ExtraEnv = {"ZARN_SOUND=none"};
  ExpectStartupCarriesOn("Error: Error initializing output device.");
}

// Looking for a sound device on a machine without one: the sound libraries' own complaints stay
// off the terminal, the game's one line is all it shows (and nothing where a device is found).
TEST_F(StartupTest, TheSearchForASoundDeviceKeepsTheTerminalQuiet) {
  ExtraEnv = {"ZARN_SOUND=device"};
  StderrFile = Game + "terminal.txt";
  EXPECT_EQ(RunGame(), 0);
  std::string Terminal;
  ASSERT_TRUE(ReadFileBytes(StderrFile, Terminal));
  if (!Terminal.empty()) {
    EXPECT_EQ(Terminal, "No sound device: the game runs without sound.\n");
  }
}


TEST_F(StartupTest, ASecondCopyStartedWhileTheFirstRunsEndsAtOnce) {
  const pid_t First = Start(Game + "zarn", {"start=map"});
  // The first copy runs its game until it is asked to stop.
  auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!HasStampedLine("Start level") && std::chrono::steady_clock::now() < Deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(HasStampedLine("Start level")) << LogText();
  const std::string Before = LogText();
  const auto Started = std::chrono::steady_clock::now();
  EXPECT_EQ(RunGame({"frames=1", "DEBUG=3"}), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - Started, std::chrono::seconds(20)) << "the second copy lingered";
  EXPECT_EQ(LogText().substr(0, Before.size()), Before);  // not truncated, not written over
  ::kill(First, SIGTERM);
  EXPECT_EQ(Wait(First, "zarn"), 0);
  const std::string After = LogText();
  EXPECT_EQ(After.find("===== End Of Header ====="), After.rfind("===== End Of Header ====="));
  EXPECT_THAT(After, Not(HasSubstr("Debug Set")));  // the second copy's DEBUG=3 never reached it
  ExpectShutDownLines();
}

TEST_F(StartupTest, WithoutADisplayTheTerminalSaysSoAndTheProgramEndsWithAnError) {
  WithoutDisplay = true;
  StderrFile = Game + "terminal.txt";
  EXPECT_EQ(RunGame(), 1);
  EXPECT_THAT(LogText(), HasSubstr("Display: running headless (no DISPLAY or WAYLAND_DISPLAY)"));
  std::string Terminal;
  ASSERT_TRUE(ReadFileBytes(StderrFile, Terminal));
  EXPECT_EQ(Terminal, "No display (no DISPLAY or WAYLAND_DISPLAY): set ZARN_DISPLAY=headless to run without one.\n");
  ExpectShutDownLines();
}

TEST_F(StartupTest, PathsComeFromTheSettingsFile) {
  TIniWriter Ini;
  Ini.Section("Settings")
      .Key("ArtPath", "Art")                   // relative, without its separator
      .Key("Interface", "/opt/zarn/ui")        // absolute
      .Key("TitlesDB", "data\\Titles.db")
      .Key("SoundPath", "")                    // empty: the default
      .Key("SaveGamePath", "saves\\")
      .Key("spritelib", "Sprites.AG")          // the archive names are lower-cased with ArtPath
      .Key("StartFile", "town.lvl");
  Ini.SaveToFile(Game + "zarn.ini");
  ASSERT_EQ(RunGame(), 1);  // the art is not in "Art": the first map is not found
  ExpectStampedInOrder({"Titles DB=" + Game + "data\\Titles.db", "ArtPath=" + Game + "Art\\",
                        "InterfacePath=/opt/zarn/ui\\", "TilePath=" + Game, "SoundPath=" + Game,
                        "SaveGamePath=" + Game + "saves\\", "Freeing PAK managers"});
  ExpectShutDownLines();
}

// The first map is the one the settings name: StartFile, or TestFile when StartFile is empty. One
// that is not there, or none named at all, ends the program with the reason on the terminal and an
// error code, whether the run starts on the map or a new game is begun from the main menu.
TEST_F(StartupTest, TheFirstMapComesFromTheSettingsAndOneMissingEndsTheProgram) {
  struct TCase {
    const char* StartFile;
    const char* TestFile;
    bool FromTheMenu;
    const char* Reason;  // "" : the map loads
  } Cases[] = {
      {"house.lvl", "", false, ""},
      {"", "house.lvl", false, ""},
      {"house.lvl", "town.lvl", false, ""},
      {"lost.lvl", "", false, "the map lost.lvl could not be loaded"},
      {"", "", false, "zarn.ini names no first map ([Settings] StartFile or TestFile)"},
      {"lost.lvl", "", true, "the map lost.lvl could not be loaded"},
  };
  // Past the splash, New Game, the gallery's first hero with three powers, Done.
  const std::vector<std::string> NewGame = {
      "after=500,key,32",       "after=300,key,32",       "after=600,click,400,420", "after=600,click,400,330",
      "after=1500,click,300,470", "after=150,click,202,313", "after=150,click,418,313", "after=150,click,472,313",
      "after=150,click,575,443", "after=200,click,680,575"};
  StderrFile = Game + "terminal.txt";
  RunTimeLimit = 60;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.StartFile) + " / " + C.TestFile + (C.FromTheMenu ? ", from the menu" : ""));
    ASSERT_TRUE(WriteProfileString(Game + "zarn.ini", "Settings", "StartFile", C.StartFile));
    ASSERT_TRUE(WriteProfileString(Game + "zarn.ini", "Settings", "TestFile", C.TestFile));
    const std::string Why = std::string("Could not start the game: ") + C.Reason;
    if (!*C.Reason) {
      EXPECT_EQ(RunGame(), 0);
      ExpectStampedInOrder({"Map File=house.lvl", "Start level"});
      EXPECT_THAT(LogText(), Not(HasSubstr("Map File=town.lvl")));
    } else {
      EXPECT_EQ(RunGame(C.FromTheMenu ? NewGame : std::vector<std::string>{"frames=1"}), 1);
      ExpectStampedInOrder({Why, "Freeing PAK managers"});
      EXPECT_FALSE(HasStampedLine("Start level"));
      std::string Terminal;
      ASSERT_TRUE(ReadFileBytes(StderrFile, Terminal));
      EXPECT_EQ(Terminal, Why + "\n");
    }
    ExpectShutDownLines();
  }
}

// The settings file as an editor may save it: a byte-order mark before [Settings] and values in
// quotes. The whole file is read, the quotes dropped: F2, bound in quotes, saves the game. The
// game's own writes at the end keep the mark and the quotes.
TEST_F(StartupTest, ASettingsFileAsEditorsSaveItIsReadWhole) {
  std::string Text;
  ASSERT_TRUE(ReadFileBytes(Game + "zarn.ini", Text));
  for (const auto& [From, To] : {std::pair<std::string, std::string>{"TitlesDB=titles.db", "TitlesDB=\"other.db\""},
                                 {"113=kaQuickSave", "113='kaQuickSave'"}}) {
    const size_t At = Text.find(From);
    ASSERT_NE(At, std::string::npos) << From;
    Text.replace(At, From.size(), To);
  }
  ASSERT_TRUE(WriteFileAtomic(Game + "zarn.ini", "\xEF\xBB\xBF" + Text));
  ASSERT_EQ(RunGame({"frames=60", "key=113@20"}), 0);
  ExpectStampedInOrder({"Titles DB=" + Game + "other.db", "DefaultTransition=loading.bmp", "Start level"});
  EXPECT_TRUE(FileExists(Game + "savegames/quicksave/game.idx")) << "F2 saved the game";
  ASSERT_TRUE(ReadFileBytes(Game + "zarn.ini", Text));
  EXPECT_TRUE(Text.starts_with("\xEF\xBB\xBF[Settings]\r\n"));
  EXPECT_THAT(Text, HasSubstr("\r\n113='kaQuickSave'\r\n"));
}

// A damaged or empty archive leaves the town without its people or its ground, and the game plays
// on as it can; the one line that names the archive's fault is in the log and on the terminal.
TEST_F(StartupTest, ADamagedArchiveIsLoggedAndSaidOnTheTerminalAndTheStartUpCarriesOn) {
  struct TCase {
    const char* Archive;
    std::function<std::string(const std::string&)> Damage;
    const char* Line;  // a pattern of the line
  };
  const std::vector<TCase> Cases = {
      // the directory is at the end: half the file has none
      {"sprite.ag", [](const std::string& B) { return B.substr(0, B.size() / 2); },
       "^Error TPakFile\\.Open: .*sprite\\.ag: the directory offset [0-9]+ lies outside the file"},
      // the last record of the directory is the one cut short, whichever number it has
      {"sprite.ag", [](const std::string& B) { return B.substr(0, B.size() - 1); },
       "^Error TPakFile\\.Open: .*sprite\\.ag: directory record [0-9]+ cut short"},
      {"static.ag", [](const std::string&) { return std::string(); },
       "^\\*\\*\\* Error: archive empty or not an archive: .*static\\.ag$"},
      {"interface.ag", [](const std::string& B) { return "PAK!" + B.substr(4); },
       "^\\*\\*\\* Error: archive empty or not an archive: .*interface\\.ag$"},
  };
  StderrFile = Game + "terminal.txt";
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Archive + std::string(" ") + C.Line);
    const std::string Path = Game + C.Archive;
    std::string Bytes;
    ASSERT_TRUE(ReadFileBytes(Path, Bytes));
    ASSERT_TRUE(WriteFileAtomic(Path, C.Damage(Bytes)));
    ExpectStartupCarriesOn();
    std::string Terminal;
    ASSERT_TRUE(ReadFileBytes(StderrFile, Terminal));
    ASSERT_FALSE(Terminal.empty()) << "nothing on the terminal";
    EXPECT_EQ(Terminal.find('\n'), Terminal.size() - 1) << "one line: " << Terminal;
    const std::string Line = Terminal.substr(0, Terminal.size() - 1);
    EXPECT_THAT(Line, ::testing::ContainsRegex(C.Line));
    EXPECT_TRUE(HasStampedLine(Line)) << "the terminal's line is the log's";
    ExpectStampedInOrder({"ArtPath=" + Game, "SaveGamePath=" + Game + "savegames\\", "Freeing PAK managers"});
    ASSERT_TRUE(WriteFileAtomic(Path, Bytes));
  }
}

// Noise in the map data of the game archive: the game cannot start, and the log and the terminal
// name the archive, the map in it and what is wrong before the game says it ends.
TEST_F(StartupTest, ADamagedMapInTheGameArchiveIsNamedWithItsArchive) {
  const std::string Path = Game + "game.ag";
  std::string Bytes;
  ASSERT_TRUE(ReadFileBytes(Path, Bytes));
  const auto Word = [&](size_t At) {
    int32_t V = 0;
    std::memcpy(&V, Bytes.data() + At, 4);
    return V;
  };
  int32_t Offset = -1, Size = 0;
  for (size_t At = size_t(Word(4)); At + 136 <= Bytes.size(); At += 136)
    if (Bytes.compare(At, 15, std::string("maps\\town.lvl\0", 15)) == 0) Offset = Word(At + 128), Size = Word(At + 132);
  ASSERT_GT(Offset, 0) << "no town in the archive";
  ASSERT_GT(Size, 2400);
  uint32_t Noise = 12345;
  for (int32_t I = 2000; I < 2400; ++I) Bytes[size_t(Offset + I)] = char((Noise = Noise * 1103515245u + 12345u) >> 24);
  ASSERT_TRUE(WriteFileAtomic(Path, Bytes));
  StderrFile = Game + "terminal.txt";
  EXPECT_NE(RunGame({"frames=10"}), 0);
  std::string Terminal;
  ASSERT_TRUE(ReadFileBytes(StderrFile, Terminal));
  const std::string Line = Terminal.substr(0, Terminal.find('\n'));
  EXPECT_THAT(Line, ::testing::MatchesRegex("\\*\\*\\* Error: the map maps.town\\.lvl in .*game\\.ag is damaged: "
                                            "block [0-9]+ \\(at byte [0-9]+\\) .*"))
      << Terminal;
  EXPECT_TRUE(HasStampedLine(Line)) << "the terminal's line is the log's";
  EXPECT_THAT(Terminal, HasSubstr("Could not start the game: the map town.lvl could not be loaded\n"));
}

TEST_F(StartupTest, ASecondCopyThatCannotMakeItsLogEndsSilently) {
  ASSERT_EQ(RunGame(), 0);
  const std::string Before = LogText();
  {
    TFileStream Held(Game + "Zarn.log", fmOpenReadWrite | fmShareExclusive);  // as a running copy holds it
    EXPECT_EQ(RunGame({"DEBUG=1"}), 0);
  }
  EXPECT_EQ(LogText(), Before);  // not truncated, not written
}

TEST_F(StartupTest, TheSingleInstanceLockHeldEndsTheStartUp) {
  TScopedEnv LockFolder("XDG_RUNTIME_DIR", Runtime);  // the program gets the same folder from Run
  TSingleInstance Other("MorvaskZarnik");
  ASSERT_TRUE(Other.Acquire());
  EXPECT_EQ(RunGame(), 0);
  EXPECT_THAT(LogText(), Not(HasSubstr("ArtPath=")));
  ExpectShutDownLines();
}

}  // namespace
