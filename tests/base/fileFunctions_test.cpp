/*
 * Checks path joining, write preparation, deletion, subfolder listing and the recursive scanner
 * against a real temporary folder. Deletion depends on the globals GamePath and SaveGamePath,
 * which the fixture sets before each test and clears afterwards; some tests change them midway.
 * Many paths put backslashes after a slash-separated root, and some use another case than the name
 * on disk, so the helpers have to resolve both.
 */
#include "base/fileFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/globalDeclare.h"
#include "platform/Files.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class FileFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ForceDirectories(Game));
    GamePath = Game;
    SaveGamePath = Game + "savegames\\";
  }
  void TearDown() override {
    GamePath.clear();
    SaveGamePath.clear();
  }
  // A failed ASSERT here leaves only Touch, not the test that called it. The write makes missing
  // parent folders, so tests name nested paths directly.
  void Touch(const std::string& Path) { ASSERT_TRUE(WriteFileAtomic(Path, "x")); }

  TTempFolder Temp{"zarn_files_"};
  const std::string Root = Temp.Path + "/", Game = Root + "Game/";
};

TEST_F(FileFunctionsTest, AppendPathPutsExactlyOneSeparatorBetween) {
  EXPECT_EQ(AppendPath("c:\\game\\", "save1"), "c:\\game\\save1");
  EXPECT_EQ(AppendPath("c:\\game", "save1"), "c:\\game\\save1");
  EXPECT_EQ(AppendPath("/opt/zarn/", "savegames\\a"), "/opt/zarn/savegames\\a");
  // An empty folder gets no separator, since adding one would turn a relative name into a rooted
  // one.
  EXPECT_EQ(AppendPath("", "a"), "a");
}

TEST_F(FileFunctionsTest, PrepareFileForWriteMakesTheFolderAndClearsReadOnly) {
  std::string File = Game + "Deep\\Er\\file.ini";
  PrepareFileForWrite(File);
  EXPECT_TRUE(DirectoryExists(Game + "deep/er"));
  Touch(File);
  ASSERT_TRUE(SetReadOnlyAttr(File));
  // The first call worked on a file that did not exist; this one meets an existing read-only file
  // and has to clear the attribute.
  PrepareFileForWrite(File);
  EXPECT_FALSE(IsReadOnly(File));
}

TEST_F(FileFunctionsTest, DeleteFileOrFolderDeletesOnlyInsideTheGameFolder) {
  Touch(SaveGamePath + "Save1\\game.sav");
  Touch(SaveGamePath + "Save2\\game.sav");
  Touch(Root + "Outside\\keep.txt");
  fs::create_directory_symlink(Root + "Outside", Game + "savegames/LinkOut");

  EXPECT_TRUE(DeleteFileOrFolder(SaveGamePath + "SAVE1"));  // names resolve ignoring case
  EXPECT_FALSE(DirectoryExists(SaveGamePath + "Save1"));

  const std::vector<std::string> Refused = {
      "",
      Root + "Outside",                      // outside the game folder
      SaveGamePath + "..\\..\\Outside",      // climbs out
      SaveGamePath + "LinkOut\\keep.txt",    // through a link that leads out
      SaveGamePath + "*",                    // wildcards are not patterns here
      SaveGamePath,                          // an empty save name: the whole saved-game folder
      Game,                                  // the game folder itself
  };
  for (const std::string& Path : Refused) EXPECT_FALSE(DeleteFileOrFolder(Path)) << Path;
  EXPECT_TRUE(DirectoryExists(SaveGamePath + "Save2"));
  EXPECT_TRUE(FileExists(Root + "Outside/keep.txt"));

  EXPECT_TRUE(DeleteFileOrFolder(SaveGamePath + "LinkOut"));  // the link goes, not what it points at
  EXPECT_TRUE(FileExists(Root + "Outside/keep.txt"));

  // Both are cleared because either one is enough to permit a deletion. An empty string is a
  // prefix of any path, so an empty root must count as no root, not as one that contains
  // everything.
  GamePath.clear();
  SaveGamePath.clear();
  EXPECT_FALSE(DeleteFileOrFolder(Game + "savegames\\Save2"));  // no folder known yet: nothing goes
  EXPECT_TRUE(DirectoryExists(Game + "savegames/Save2"));
}

TEST_F(FileFunctionsTest, SavedGamesElsewhereCanBeDeletedButNothingAboveThem) {
  TTempFolder LogFolder{"zarn_files_log_"};
  TLogCapture Capture(LogFolder);
  // The saves folder becomes a second permitted root, but only for what is inside it: a file
  // beside it and the folder itself are refused.
  SaveGamePath = Root + "Saves\\";  // the settings put the saved games outside the game folder
  Touch(SaveGamePath + "Save1\\game.sav");
  Touch(Root + "keep.txt");
  EXPECT_TRUE(DeleteFileOrFolder(SaveGamePath + "Save1"));
  EXPECT_FALSE(DirectoryExists(SaveGamePath + "Save1"));
  for (const std::string& Path : {Root + "keep.txt", SaveGamePath + "..\\keep.txt", SaveGamePath})
    EXPECT_FALSE(DeleteFileOrFolder(Path)) << Path;
  EXPECT_TRUE(FileExists(Root + "keep.txt"));
  EXPECT_TRUE(DirectoryExists(SaveGamePath));
  EXPECT_NE(Capture.Text().find("DeleteFileOrFolder: refused " + Root + "keep.txt"), std::string::npos);
}

TEST_F(FileFunctionsTest, ListSubfoldersGivesFoldersWithTheirTimes) {
  Touch(SaveGamePath + "Beta\\x");
  Touch(SaveGamePath + "Alpha\\x");
  Touch(SaveGamePath + "file.txt");
  TStringList List;
  List.Add("kept");
  // The result counts the two folders added, not the three entries in the list, and the existing
  // entry stays first. SubfolderTime below therefore takes list index 1 for Alpha.
  EXPECT_EQ(ListSubfolders(SaveGamePath, List), 2);
  ASSERT_EQ(List.Count(), 3);
  EXPECT_EQ(List[1], "Alpha");
  EXPECT_EQ(List[2], "Beta");
  EXPECT_EQ(int64_t(SubfolderTime(List, 1)), FileAge(SaveGamePath + "Alpha"));
  EXPECT_EQ(ListSubfolders(Game + "missing", List), 0);
}

TEST_F(FileFunctionsTest, ScannerFindsTheExtensionInSubfoldersAndSkipsDotNames) {
  for (const char* Name : {"a.pox", "Sub\\B.POX", "Sub\\Deeper\\c.Pox", "Sub\\x.xpox", "Sub\\filepox", "d.bmp",
                           ".hidden\\e.pox", ".f.pox", "ox"})
    Touch(Game + "Art\\" + Name);
  std::vector<std::string> Events;
  // Static so that the capture-free lambda for OnFileProc can reach this test's vector. It is
  // reset at the end because the vector dies with the test.
  static std::vector<std::string>* ProcEvents = nullptr;
  ProcEvents = &Events;
  TDirectoryScanner Scanner;
  Scanner.SetExtension("POX");
  EXPECT_EQ(Scanner.Extension, "pox");
  Scanner.OnFile = [&](const std::string& F) { Events.push_back("file " + F); };
  Scanner.OnFileProc = [](const std::string& F) { ProcEvents->push_back("proc " + F); };
  Scanner.Scan(Game + "Art\\");
  EXPECT_EQ(Scanner.Folder, Game + "Art");

  const std::string D = Game + "Art";
  std::vector<std::string> Expected;
  // filepox and x.xpox match because the last three characters are compared, without asking for a
  // dot. Each match goes to both handlers.
  for (const std::string& F : {D + "\\Sub\\B.POX", D + "\\Sub\\Deeper\\c.Pox", D + "\\Sub\\filepox",
                               D + "\\Sub\\x.xpox", D + "\\a.pox"}) {
    Expected.push_back("file " + F);
    Expected.push_back("proc " + F);
  }
  std::sort(Events.begin(), Events.end());
  std::sort(Expected.begin(), Expected.end());
  EXPECT_EQ(Events, Expected);

  Events.clear();
  // For a.pox the compared tail is pox, which is not ox, so of these files only the one named ox
  // matches.
  Scanner.SetExtension("ox");  // a name shorter than three characters can equal it
  Scanner.OnFileProc = nullptr;
  Scanner.Scan(D);
  EXPECT_EQ(Events, std::vector<std::string>{"file " + D + "\\ox"});
  ProcEvents = nullptr;
}

TEST_F(FileFunctionsTest, ScannerEndsOnALinkCycle) {
  Touch(Game + "Art\\A\\one.pox");
  Touch(Game + "Art\\A\\B\\two.pox");
  fs::create_directory_symlink(Game + "Art", Game + "Art/A/B/Up");  // Art/A/B/Up -> Art: a cycle
  fs::create_symlink(Game + "Art/A/one.pox", Game + "Art/A/B/alias.pox");  // a link to a file is a file
  std::map<std::string, int> Seen;
  TDirectoryScanner Scanner;
  Scanner.SetExtension("pox");
  // If the scan went round the cycle again, one.pox would turn up under a longer path through Up,
  // as an extra key; a repeat under the same path would raise its count to 2.
  Scanner.OnFile = [&](const std::string& F) { ++Seen[F]; };
  Scanner.Scan(Game + "Art");
  const std::string D = Game + "Art";
  EXPECT_EQ(Seen, (std::map<std::string, int>{
                      {D + "\\A\\one.pox", 1}, {D + "\\A\\B\\two.pox", 1}, {D + "\\A\\B\\alias.pox", 1}}));
}

}  // namespace
