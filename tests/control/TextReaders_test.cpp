// Every reader of the game's text files, given a file that begins with a UTF-8 byte-order mark (as
// several editors write one): the first section, line or row reads as it would without it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "control/Settings.h"
#include "control/saves/SavedGames.h"
#include "mapengine/resources/StringIniFile.h"
#include "objects/Titles.h"
#include "objects/character/Symbols.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/PakWriter.h"

namespace {

// Hands each reader text that starts with Mark and compares the first value it returns with the
// expected one. Each row of the case table holds a function that writes its own input and reads it
// back at once, so rows can reuse a file name such as zarn.ini without seeing an earlier row's
// text. A loop at the end runs the functions in table order, in one temporary folder that serves
// as both the game and the art folder.
const std::string Mark = "\xEF\xBB\xBF";
// The key has a different value in each section, so a reader that misses the first header and
// answers from the second gives "second" and fails.
const std::string IniText = "[First]\r\nkey=first\r\n[Second]\r\nkey=second\r\n";

class TextReadersTest : public testing::Test {
 protected:
  // The slash at the end matters: Write joins GamePath and the name with nothing between them.
  void SetUp() override { GamePath = ArtPath = Temp.Path + "/"; }
  void TearDown() override { GamePath = ArtPath = ""; }
  // Name (below the game folder) written with the mark before Text.
  std::string Write(const std::string& Name, const std::string& Text) {
    const std::string Path = GamePath + Name;
    // EXPECT_TRUE and not ASSERT_TRUE, because the fatal form cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(WriteFileAtomic(Path, Mark + Text));
    return Path;
  }

  // Must stay above Capture, which is constructed from it.
  TTempFolder Temp{"bom"};
  TLogCapture Capture{Temp, "test.log"};
};

TEST_F(TextReadersTest, EveryReaderSkipsALeadingByteOrderMark) {
  struct TCase {
    const char* Reader;
    std::function<std::string()> FirstValue;  // what the reader gives of the file's first section or line
    // Rows that leave out the third value expect "first".
    const char* Expected = "first";
  };
  const TCase Cases[] = {
      {"settings (OpenSettings)",
       [&] {
         Write("zarn.ini", "[Settings]\r\nTitlesDB=first.db\r\n");
         // The game folder is cut off the front of the path, which leaves "first.db" to compare.
         return ReadStartupSettings(*OpenSettings(), GamePath).TitlesDBFile.substr(GamePath.size());
       },
       "first.db"},
      {"settings (the profile call)",
       [&] { return ReadProfileString(Write("zarn.ini", IniText), "First", "key", "?"); }},
      {"settings (TIniFile)", [&] { return TIniFile(Write("zarn.ini", IniText)).ReadString("First", "key", "?"); }},
      {"ini table (TMemIniFile)", [&] { return TMemIniFile(Write("table.ini", IniText)).ReadString("First", "key", "?"); }},
      {"ini table from the folder (LoadStringFromPAK)",
       [&] {
         // Written with a forward slash but asked for with a backslash, so the lookup has to match
         // the two.
         Write("conversations/talk.ini", IniText);
         TMemIniFile Ini;
         LoadStringFromPAK(Ini, nullptr, GamePath, "conversations\\talk.ini");
         return Ini.ReadString("First", "key", "?");
       }},
      {"ini table from an archive (LoadStringFromPAK)",
       [&] {
         // The archive entry does not go through Write, so the mark is put in front by hand.
         WritePak(GamePath + "game.ag", {{"conversations\\talk.ini", Mark + IniText}});
         TPakManager Pak;
         Pak.SetFileName(GamePath + "game.ag");
         TMemIniFile Ini;
         LoadStringFromPAK(Ini, &Pak, GamePath, "conversations\\talk.ini");
         return Ini.ReadString("First", "key", "?");
       }},
      {"string list (LoadStringFromPAK)",
       [&] {
         TStringList Lines;
         LoadStringFromPAK(Lines, nullptr, "", Write("list.txt", "first\r\nsecond\r\n"));
         return Lines.Count() ? Lines[0] : "?";
       }},
      {"string list (TStringList)",
       [&] {
         TStringList Lines;
         Lines.LoadFromFile(Write("list.txt", "first\r\nsecond\r\n"));
         return Lines.Count() ? Lines[0] : "?";
       }},
      {"text table (titles.db)",
       [&] {
         TTitlesDB Titles(Write("titles.db", "first|1|2\r\nsecond|3|4\r\n"));
         // A mark left in the first field would make the key differ from "first", and the row
         // would yield "?".
         return Titles.FindKey("first") ? Titles.GetFields(0) : "?";
       }},
      {"symbols (maps\\symbols.ini)",
       [&] {
         Write("maps/symbols.ini", IniText);
         return TSymbolsFile().Value("First", "key", "?");
       }},
      {"saved game (game.idx)",
       [&] {
         Write("savegames/slot/game.idx", "[MapInfo]\r\nName=first.lvl\r\n\r\n");
         TMemIniFile Index;
         return ReadSaveIndex("slot", Index) == TSaveIndexState::Whole ? Index.ReadString("MapInfo", "Name", "?")
                                                                         : "damaged";
       },
       "first.lvl"},
      {"art header (TStringIniFile)", [&] { return TStringIniFile(Mark + IniText).ReadString("First", "key", "?"); }},
  };
  // A failed EXPECT_EQ lets the loop go on, so one run names every reader that fails.
  for (const TCase& C : Cases) EXPECT_EQ(C.FirstValue(), C.Expected) << C.Reader;
}

}  // namespace
