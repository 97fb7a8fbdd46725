/*
 * The tests drive the file and folder functions against a real temporary folder, so case matching,
 * links and file times come from the file system itself. Test files are made in two ways: through
 * the functions under test, or directly through the system, which a cached folder listing then has
 * to notice. Many cases write with one spelling of a path and ask with another, in case or in
 * separators. Names that differ only in case must be able to lie side by side, so the folder needs
 * a case-sensitive file system.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>

#include "tests/support/TempFolder.h"

namespace {

using Strings = std::vector<std::string>;

class FilesTest : public ::testing::Test {
 protected:
  // A file made behind the resolver's back, as another program would.
  void MakeOutside(const std::string& RealPath, const std::string& Text = "x") {
    std::ofstream(RealPath) << Text;
  }
  // The folder part is cut at the last '/', so the file name itself must follow a '/', not a
  // backslash. A failed ASSERT leaves just this helper; the test goes on with the failure
  // recorded.
  void Make(const std::string& Path, const std::string& Text = "x") {
    ASSERT_TRUE(ForceDirectories(Path.substr(0, Path.find_last_of('/'))));
    ASSERT_TRUE(WriteFileAtomic(Path, Text));
  }
  // The marker text keeps a failed read apart from an empty file.
  static std::string Content(const std::string& Path) {
    std::string S;
    return ReadFileBytes(Path, S) ? S : "<unreadable>";
  }
  static Strings Names(const std::vector<TFoundFile>& Found) {
    Strings N;
    for (const auto& F : Found) N.push_back(F.Name);
    return N;
  }

  // Temp must stay declared before Dir: members are built in declaration order and Dir takes its
  // value from Temp.
  TTempFolder Temp{"files"};
  const std::string Dir = Temp.Path;
};

TEST_F(FilesTest, ResolvesCaseAndMixedSeparators) {
  Make(Dir + "/Maps/Town.LVL");
  EXPECT_EQ(ResolvePath(Dir + "/maps\\town.lvl"), Dir + "/Maps/Town.LVL");
  EXPECT_EQ(ResolvePath(Dir + "\\MAPS\\.\\\\TOWN.lvl"), Dir + "/Maps/Town.LVL");
  EXPECT_EQ(ResolvePath(Dir + "/maps\\"), Dir + "/Maps/");
  EXPECT_TRUE(FileExists(Dir + "/MAPS/town.LVL"));
  EXPECT_FALSE(FileExists(Dir + "/maps"));
  EXPECT_TRUE(DirectoryExists(Dir + "/maps\\"));
  EXPECT_FALSE(DirectoryExists(Dir + "/maps/town.lvl"));
  EXPECT_TRUE(FileExists(Dir + "/Maps/../maps/town.lvl"));
  // A missing tail keeps its spelling behind the resolved part.
  EXPECT_EQ(ResolvePath(Dir + "/MAPS\\New\\x.lvl"), Dir + "/Maps/New/x.lvl");
  EXPECT_EQ(ResolvePath(""), "");
  EXPECT_FALSE(FileExists(""));
  // One lookup for a file that is opened when it exists: its real path, or "" for a folder or a
  // missing file.
  EXPECT_EQ(ResolveFile(Dir + "/maps\\TOWN.lvl"), Dir + "/Maps/Town.LVL");
  EXPECT_EQ(ResolveFile(Dir + "/maps"), "");
  EXPECT_EQ(ResolveFile(Dir + "/maps/nothing.lvl"), "");
  EXPECT_EQ(ResolveFile(""), "");
}

// Both names exist at once. For "a.TXT" neither matches exactly, and "A.txt" wins because 'A' (65)
// sorts before 'a' (97).
TEST_F(FilesTest, ExactSpellingWinsOverOtherCase) {
  MakeOutside(Dir + "/a.txt", "lower");
  MakeOutside(Dir + "/A.txt", "upper");
  EXPECT_EQ(Content(Dir + "/a.txt"), "lower");
  EXPECT_EQ(Content(Dir + "/A.txt"), "upper");
  EXPECT_EQ(ResolvePath(Dir + "/a.TXT"), Dir + "/A.txt");  // no exact match: the first by name
}

TEST_F(FilesTest, CacheSeesEntriesMadeAndChangedByOthers) {
  // An old folder time: the listing is trusted until the folder changes.
  struct timespec Old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  // Both of the folder's times go back an hour, so the next change to the folder moves them
  // visibly.
  ASSERT_EQ(::utimensat(AT_FDCWD, Dir.c_str(), Old, 0), 0);
  EXPECT_FALSE(FileExists(Dir + "/later.txt"));  // the folder is listed now
  MakeOutside(Dir + "/Later.TXT");
  EXPECT_TRUE(FileExists(Dir + "/later.txt"));
  // Only the case changes, so a stale listing would still find the file but report the old
  // spelling.
  ASSERT_EQ(std::rename((Dir + "/Later.TXT").c_str(), (Dir + "/LATER.txt").c_str()), 0);
  EXPECT_EQ(ResolvePath(Dir + "/later.txt"), Dir + "/LATER.txt");
  ASSERT_EQ(::unlink((Dir + "/LATER.txt").c_str()), 0);
  EXPECT_FALSE(FileExists(Dir + "/later.txt"));
  MakeOutside(Dir + "/Again.txt");  // made within the folder time's tick of the last listing
  EXPECT_TRUE(FileExists(Dir + "/AGAIN.TXT"));
}

TEST_F(FilesTest, ForceDirectoriesExtendsTheExistingSpelling) {
  ASSERT_TRUE(ForceDirectories(Dir + "/Data"));
  EXPECT_TRUE(ForceDirectories(Dir + "\\data\\New\\Deep\\"));
  EXPECT_TRUE(DirectoryExists(Dir + "/Data/New/Deep"));
  EXPECT_FALSE(DirectoryExists(Dir + "/data_other"));
  // A second folder spelled "data" would show up here beside "Data".
  EXPECT_EQ(Names(FindFiles(Dir)), (Strings{"Data"}));
}

TEST_F(FilesTest, NamesFromOutsideMustStayInTheirFolder) {
  struct Case {
    const char* Name;
    bool Safe;
  };
  // Names are judged part by part: a ".." part is refused even where the path would stay inside,
  // as in a/../b, while "..a" merely begins with dots and passes. Drive prefixes, wildcards and
  // control characters are refused as well.
  const Case Cases[] = {
      {"save1", true},        {"maps\\town.lvl", true}, {"a/b", true},         {"..a", true},
      {"a.", true},           {"", false},              {"..", false},         {"..\\x", false},
      {"a\\..\\..\\x", false}, {"a/../b", false},       {"/etc/passwd", false}, {"\\x", false},
      {"c:\\x", false},       {"C:x", false},           {".", false},          {".\\", false},
      {"a*", false},          {"a?b", false},           {"x\ny", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(IsSafeRelativeName(C.Name), C.Safe) << C.Name;

  const std::string Root = Dir + "/Saves";
  ASSERT_TRUE(ForceDirectories(Root));
  ASSERT_TRUE(ForceDirectories(Dir + "/outside"));
  ASSERT_EQ(::symlink((Dir + "/outside").c_str(), (Root + "/link").c_str()), 0);
  // Nothing called game1 exists here, so the check has to work on paths that are still to be
  // created.
  EXPECT_TRUE(StaysInside(Root, Root + "/game1/x.sav"));
  EXPECT_TRUE(StaysInside(Root, Dir + "/SAVES\\game1"));
  EXPECT_TRUE(StaysInside(Root, Root));
  EXPECT_FALSE(StaysInside(Root, Root + "/../outside"));
  // "missing" does not exist, yet the first ".." still cancels it; the second climbs from Root to
  // its parent, and the path ends in outside.
  EXPECT_FALSE(StaysInside(Root, Root + "/missing/../../outside"));
  EXPECT_FALSE(StaysInside(Root, Root + "/link/f"));  // a link that leads out
  EXPECT_EQ(SafeJoin(Root, "game1"), Root + "/game1");
  EXPECT_EQ(SafeJoin(Root + "\\", "game1"), Root + "\\game1");
  // As text this name passes; it is refused because the link leads out of Root.
  EXPECT_EQ(SafeJoin(Root, "link\\f"), "");
  EXPECT_EQ(SafeJoin(Root, "..\\outside"), "");
  EXPECT_EQ(SafeJoin("", "game1"), "");
}

TEST_F(FilesTest, DeleteTreeRefusesTargetsNotStrictlyInsideItsRoot) {
  const std::string Root = Dir + "/saves";
  Make(Root + "/game1/a.sav");
  Make(Root + "/game1/sub/b.sav");
  Make(Dir + "/outside/keep.txt");
  // This link lies within a tree that is deleted below, the next one is itself a target. Neither
  // may lead the deletion into outside.
  ASSERT_EQ(::symlink((Dir + "/outside").c_str(), (Root + "/game1/escape").c_str()), 0);
  ASSERT_EQ(::symlink((Dir + "/outside").c_str(), (Root + "/tolink").c_str()), 0);

  // "/game1/.." leads back to the root itself, and "/tolink/keep.txt" lies inside by its text but
  // outside once the link is followed.
  for (const std::string& Target : Strings{Root, Root + "/", Root + "/..", Root + "/../outside", Dir + "/outside",
                                           Root + "/game1/..", "", Root + "/missing", Root + "/tolink/keep.txt"})
    EXPECT_FALSE(DeleteTree(Target, Root)) << Target;
  EXPECT_FALSE(DeleteTree(Root + "/game1", ""));
  EXPECT_TRUE(FileExists(Dir + "/outside/keep.txt"));
  EXPECT_TRUE(FileExists(Root + "/game1/a.sav"));

  EXPECT_TRUE(DeleteTree(Root + "/tolink", Root));  // the link goes, not what it points at
  // game1 holds the escape link, so the deletion has to remove that link without entering it;
  // reading keep.txt at the end proves it.
  EXPECT_TRUE(DeleteTree(Dir + "/SAVES\\Game1", Root));
  EXPECT_FALSE(DirectoryExists(Root + "/game1"));
  EXPECT_TRUE(DirectoryExists(Root));
  EXPECT_EQ(Content(Dir + "/outside/keep.txt"), "x");
}

TEST_F(FilesTest, FindFilesListsMatchesSortedByName) {
  Make(Dir + "/b.POX");
  Make(Dir + "/A.pox");
  Make(Dir + "/c.txt");
  ASSERT_TRUE(ForceDirectories(Dir + "/Sub"));
  ASSERT_EQ(::symlink((Dir + "/Sub").c_str(), (Dir + "/lnk").c_str()), 0);

  EXPECT_EQ(Names(FindFiles(Dir, "*.pox")), (Strings{"A.pox", "b.POX"}));
  auto All = FindFiles(Dir + "\\", "*.*");
  // The order ignores case: by byte value "Sub" would come before "b.POX". The mask "*.*" also
  // takes names without a dot, such as lnk.
  ASSERT_EQ(Names(All), (Strings{"A.pox", "b.POX", "c.txt", "lnk", "Sub"}));
  EXPECT_FALSE(All[0].IsDirectory);
  EXPECT_EQ(All[0].Size, 1);
  EXPECT_EQ(All[0].Time, uint32_t(FileAge(Dir + "/a.pox")));
  EXPECT_TRUE(All[3].IsDirectory && All[3].IsSymLink);
  EXPECT_TRUE(All[4].IsDirectory && !All[4].IsSymLink);
  EXPECT_TRUE(FindFiles(Dir + "/none", "*").empty());

  struct Case {
    const char* Name;
    const char* Mask;
    bool Match;
  };
  // The dot of a mask may match a missing extension, so "readme" fits "readme.*". A "?" stands for
  // one character, which is why "ab.c" fails "?.?".
  const Case Masks[] = {
      {"vrx_soft.so", "vrx_*.so", true}, {"VRX_A.SO", "vrx_*.so", true}, {"vrx.so", "vrx_*.so", false},
      {"readme", "*.*", true},           {"readme", "readme.*", true},  {"a.b", "?.?", true},
      {"ab.c", "?.?", false},            {"x.pox", "*pox", true},        {"x.poxy", "*.pox", false},
  };
  for (const auto& C : Masks) EXPECT_EQ(MatchesMask(C.Name, C.Mask), C.Match) << C.Name << " " << C.Mask;
}

TEST_F(FilesTest, FileTimesArePackedDosTimeInLocalTime) {
  // The date half is (2024 - 1980) * 512 + 5 * 32 + 17 = 0x58B1, the time half 13 * 2048 + 45 * 32
  // + 15 = 0x6DAF; second 31 is stored as 15.
  EXPECT_EQ(PackDosDateTime(2024, 5, 17, 13, 45, 31), 0x58B16DAFu);  // seconds kept in 2 s steps
  Make(Dir + "/t.dat");
  struct tm Local {};
  Local.tm_year = 2024 - 1900;
  Local.tm_mon = 4;
  Local.tm_mday = 17;
  Local.tm_hour = 13;
  Local.tm_min = 45;
  Local.tm_sec = 31;
  // -1 lets mktime work out whether daylight saving applies on that date.
  Local.tm_isdst = -1;
  struct timespec Times[2] = {{std::mktime(&Local), 0}, {std::mktime(&Local), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (Dir + "/t.dat").c_str(), Times, 0), 0);
  EXPECT_EQ(FileAge(Dir + "/T.DAT"), 0x58B16DAF);
  EXPECT_EQ(FileAge(Dir + "/missing"), -1);
  EXPECT_EQ(DosDateTimeFromUnix(0), PackDosDateTime(1980, 1, 1, 0, 0, 0));  // before 1980: clamped
}

TEST_F(FilesTest, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
  ASSERT_TRUE(WriteFileAtomic(Dir + "/New\\Folder\\zarn.ini", "first"));
  EXPECT_EQ(Content(Dir + "/new/folder/ZARN.INI"), "first");
  ASSERT_TRUE(WriteFileAtomic(Dir + "/NEW/folder/Zarn.ini", "second"));
  EXPECT_EQ(Content(Dir + "/New/Folder/zarn.ini"), "second");
  // A single entry in its first spelling shows that the second write replaced the file and that no
  // temporary stayed behind.
  EXPECT_EQ(Names(FindFiles(Dir + "/New/Folder")), (Strings{"zarn.ini"}));
  EXPECT_FALSE(WriteFileAtomic(Dir + "/New/", "x"));  // a folder name is not a file
}

TEST_F(FilesTest, ReplaceFolderSwapsAWholeFolderIn) {
  Make(Dir + "/saves/Game1/old.sav", "old");
  std::string Written = CreateUniqueFolder(Dir + "/saves", ".new");
  ASSERT_FALSE(Written.empty());
  Make(Written + "/new.sav", "new");
  ASSERT_TRUE(ReplaceFolder(Written, Dir + "/SAVES/game1"));
  EXPECT_EQ(Names(FindFiles(Dir + "/saves")), (Strings{"Game1"}));  // the old one is gone
  // The folder is replaced as a whole, not merged, so old.sav must be gone.
  EXPECT_EQ(Names(FindFiles(Dir + "/saves/game1")), (Strings{"new.sav"}));
  std::string Second = CreateUniqueFolder(Dir + "/saves", ".new");
  ASSERT_TRUE(ReplaceFolder(Second, Dir + "/saves/Game2"));  // no old folder to replace
  EXPECT_TRUE(DirectoryExists(Dir + "/saves/game2"));
  EXPECT_FALSE(ReplaceFolder(Dir + "/saves/missing", Dir + "/saves/Game1"));
  EXPECT_TRUE(FileExists(Dir + "/saves/game1/new.sav"));
}

TEST_F(FilesTest, RenameDeleteAndReadOnly) {
  Make(Dir + "/one.txt", "1");
  Make(Dir + "/two.txt", "2");
  EXPECT_FALSE(RenameFile(Dir + "/ONE.txt", Dir + "/Two.TXT"));  // never over another file
  // The target resolves to the source itself here, which must not count as another file in the
  // way.
  EXPECT_TRUE(RenameFile(Dir + "/one.txt", Dir + "/One.txt"));   // a change of case only
  EXPECT_EQ(Names(FindFiles(Dir)), (Strings{"One.txt", "two.txt"}));
  EXPECT_TRUE(RenameFile(Dir + "/one.TXT", Dir + "/three.txt"));
  EXPECT_EQ(Content(Dir + "/THREE.txt"), "1");
  EXPECT_FALSE(RenameFile(Dir + "/missing", Dir + "/x"));

  EXPECT_TRUE(SetReadOnlyAttr(Dir + "/Two.txt"));
  EXPECT_TRUE(IsReadOnly(Dir + "/two.TXT"));
  EXPECT_TRUE(ClearReadOnlyAttr(Dir + "/TWO.txt"));
  EXPECT_FALSE(IsReadOnly(Dir + "/two.txt"));

  ASSERT_TRUE(ForceDirectories(Dir + "/Sub/Inner"));
  EXPECT_FALSE(DeleteFile(Dir + "/sub"));  // not a file
  EXPECT_FALSE(RemoveDir(Dir + "/sub"));   // not empty
  EXPECT_TRUE(RemoveDir(Dir + "/SUB/inner"));
  EXPECT_TRUE(DeleteFile(Dir + "/TWO.TXT"));
  EXPECT_FALSE(FileExists(Dir + "/two.txt"));
  EXPECT_FALSE(DeleteFile(Dir + "/two.txt"));
}

}  // namespace
