// Runs the program on a generated game folder and reads what it wrote to "Zarn.log".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/Classes.h"
#include "platform/Files.h"
#include "platform/SingleInstance.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/IniWriter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string BuiltGame = std::string(ZARN_GAME_DIR) + "/zarn";
const std::string DemoBuilder = std::string(ZARN_GAME_DIR) + "/../zarn_demo";

// A stamped line "HH:MM:SS: text" (a frame or elapsed-time stamp may follow the time).
bool IsStampedLine(const std::string& Line, const std::string& Text) {
  return Line.size() > Text.size() + 2 && Line.compare(Line.size() - Text.size(), Text.size(), Text) == 0 &&
         Line.compare(Line.size() - Text.size() - 2, 2, ": ") == 0;
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(BuiltGame) && fs::exists(DemoBuilder))
        << "build the targets zarn and zarn_demo first (" << BuiltGame << ", " << DemoBuilder << ")";
    fs::create_directory(Runtime);
    ASSERT_EQ(Run(DemoBuilder, {Game}), 0);
    fs::copy_file(BuiltGame, Game + "zarn");
  }

  // Runs Program with its own lock folder (so parallel tests do not meet at the single-instance
  // lock) from "/" (the game folder must not depend on the working folder); its exit code.
  int Run(const std::string& Program, const std::vector<std::string>& Args) {
    std::vector<std::string> Env;
    for (char** E = environ; *E; ++E)
      if (std::string(*E).rfind("XDG_RUNTIME_DIR=", 0) != 0) Env.push_back(*E);
    Env.push_back("XDG_RUNTIME_DIR=" + Runtime);
    std::vector<std::string> Argv = {Program};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    std::vector<char*> ArgP, EnvP;
    for (std::string& A : Argv) ArgP.push_back(A.data());
    for (std::string& E : Env) EnvP.push_back(E.data());
    ArgP.push_back(nullptr);
    EnvP.push_back(nullptr);
    pid_t Child = ::fork();
    if (Child == 0) {
      if (::chdir("/") != 0) ::_exit(126);
      ::execve(ArgP[0], ArgP.data(), EnvP.data());
      ::_exit(127);
    }
    if (Child < 0) return -1;
    // A safety net against a hung program, far beyond any normal run.
    auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int Status = 0;
    while (::waitpid(Child, &Status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > Deadline) {
        ::kill(Child, SIGKILL);
        ::waitpid(Child, &Status, 0);
        ADD_FAILURE() << Program << " did not end";
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }
  int RunGame(const std::vector<std::string>& Args = {}) { return Run(Game + "zarn", Args); }

  std::string LogText() {
    std::string Text;
    EXPECT_TRUE(ReadFileBytes(Game + "Zarn.log", Text));
    return Text;
  }
  // The stamped lines after the header, without their stamps' text; unstamped lines as they are.
  std::vector<std::string> BodyLines() {
    std::vector<std::string> All = SplitCrLf(LogText()), Body;
    bool InBody = false;
    for (const std::string& L : All) {
      if (InBody && !L.empty()) Body.push_back(L);
      if (L.find("===== End Of Header =====") != std::string::npos) InBody = true;
    }
    return Body;
  }
  // Checks that Texts appear as stamped lines in this order.
  void ExpectStampedInOrder(const std::vector<std::string>& Texts) {
    std::vector<std::string> Body = BodyLines();
    size_t At = 0;
    for (const std::string& Text : Texts) {
      while (At < Body.size() && !IsStampedLine(Body[At], Text)) ++At;
      EXPECT_LT(At, Body.size()) << "missing or out of order: " << Text << "\nlog:\n" << LogText();
    }
  }
  void ExpectShutDownLines() {
    std::vector<std::string> Body = BodyLines();
    ASSERT_GE(Body.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(Body.end() - 3, Body.end()),
              (std::vector<std::string>{"Terminating application...", "Terminating application...",
                                        "Application terminated"}));
  }

  TTempFolder Temp{"zarn_e2e_"};
  const std::string Game = fs::canonical(Temp.Path).string() + "/", Runtime = Game + "run/";
};

TEST_F(StartupTest, TheDemoFolderStartsReadsItsPathsAndShutsDown) {
  ASSERT_EQ(RunGame(), 0);
  std::vector<std::string> Lines = SplitCrLf(LogText());
  ASSERT_FALSE(Lines.empty());
  EXPECT_EQ(Lines[0], "zarn");  // the header begins with the program's name
  EXPECT_THAT(LogText(), HasSubstr("===== End Of Header ====="));
  ExpectStampedInOrder({"Titles DB=" + Game + "titles.db", "ArtPath=" + Game, "InterfacePath=" + Game + "interface\\",
                        "TilePath=" + Game, "SoundPath=" + Game, "SaveGamePath=" + Game + "savegames\\",
                        "Freeing PAK managers"});
  ExpectShutDownLines();
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
}

TEST_F(StartupTest, PathsComeFromTheSettingsFile) {
  TIniWriter Ini;
  Ini.Section("Settings")
      .Key("ArtPath", "Art")                   // relative, without its separator
      .Key("Interface", "/opt/zarn/ui")        // absolute
      .Key("TitlesDB", "data\\Titles.db")
      .Key("SoundPath", "")                    // empty: the default
      .Key("SaveGamePath", "saves\\")
      .Key("spritelib", "Sprites.AG");         // the archive names are lower-cased with ArtPath
  Ini.SaveToFile(Game + "zarn.ini");
  ASSERT_EQ(RunGame(), 0);
  ExpectStampedInOrder({"Titles DB=" + Game + "data\\Titles.db", "ArtPath=" + Game + "Art\\",
                        "InterfacePath=/opt/zarn/ui\\", "TilePath=" + Game, "SoundPath=" + Game,
                        "SaveGamePath=" + Game + "saves\\", "Freeing PAK managers"});
  ExpectShutDownLines();
}

TEST_F(StartupTest, ADamagedArchiveIsLoggedAndTheStartUpCarriesOn) {
  std::string Bytes;
  ASSERT_TRUE(ReadFileBytes(Game + "sprite.ag", Bytes));
  ASSERT_TRUE(WriteFileAtomic(Game + "sprite.ag", Bytes.substr(0, Bytes.size() - 1)));
  ASSERT_EQ(RunGame(), 0);
  EXPECT_THAT(LogText(), HasSubstr("sprite.ag: directory record 0 cut short"));
  ExpectStampedInOrder({"ArtPath=" + Game, "SaveGamePath=" + Game + "savegames\\", "Freeing PAK managers"});
  ExpectShutDownLines();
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
