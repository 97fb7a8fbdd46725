// Runs the program on a generated game folder and reads what it wrote to "Zarn.log".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Classes.h"
#include "platform/Files.h"
#include "platform/SingleInstance.h"
#include "tests/e2e/GameProgram.h"
#include "tests/support/ScopedEnv.h"
#include "tools/writers/IniWriter.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The runs that reach the game end after one frame.
class StartupTest : public gameprogram::GameProgramTest {
 protected:
  int RunGame(const std::vector<std::string>& Args = {"frames=1"}) { return GameProgramTest::RunGame(Args); }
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
  // The last record of the directory is the one cut short, whichever number it has.
  EXPECT_THAT(LogText(), ::testing::ContainsRegex("sprite\\.ag: directory record [0-9]+ cut short"));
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
