/*
 * Tests an archive reader and the loaders built on it by writing small archives into a temporary
 * folder, asking for entries by name, and checking both the bytes returned and the lines logged.
 * Lookup tests go through a TPakManager, while the damage table opens a TPakFile directly so that
 * the entry list and the recorded problem can be inspected. The loader tests put the same name on
 * disk and in the archive with different contents, so the value read shows which source won. The
 * log is shared by all steps of a test and only grows, so a check that nothing was logged compares
 * its length before and after the call.
 */
#include "base/PAKControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/LogFile.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "tools/writers/BmpWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/PakWriter.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class PakTest : public ::testing::Test {
 protected:
  // The log from its end-of-header line on.
  std::string LogText() {
    std::string Text = TestLog.Text();
    // The header line must already be in the log: if find fails, substr is given npos and throws,
    // which ends the test with an exception instead of a failed comparison.
    return Text.substr(Text.find("===== End Of Header ====="));
  }
  std::string Write(const std::string& Name, const std::string& Bytes) { return Temp.Write(Name, Bytes); }
  std::unique_ptr<TPakManager> Manager(const std::vector<TPakWriterEntry>& Entries,
                                       TPakNames Names = TPakNames::Lookup) {
    auto M = std::make_unique<TPakManager>();
    // The archive name is fixed, so a second call within one test writes to the same path. Finish
    // the reads through the first manager before making another.
    M->SetFileName(Write("test.ag", BuildPak(Entries, Names)));
    return M;
  }
  static std::string Text(const TPakStream& S) {
    // A missing stream gives a visible marker, so a failed lookup can't be mistaken for an entry
    // of size zero, which gives an empty string.
    if (!S) return "<null>";
    return std::string(reinterpret_cast<const char*>(S->Memory()), static_cast<size_t>(S->Size()));
  }

  // Declaration order matters: Dir and TestLog are initialised from Temp, and members are
  // destroyed in reverse, so the log capture ends before the folder object does.
  TTempFolder Temp{"zarn_pak_"};
  const std::string Dir = Temp.Path + "/";
  TLogCapture TestLog{Temp, "test.log"};
};

// ---- lookups ----

TEST_F(PakTest, RequestsAreLowerCasedAndComparedExactlyFirstMatchWins) {
  auto Pak = Manager({{"Interface/Mask.BMP", "mask"}, {"dup.txt", "first"}, {"dup.txt", "second"}});
  EXPECT_EQ(Pak->PakFile->Entry(0)->Name, "interface\\mask.bmp");
  EXPECT_TRUE(Pak->IsInPAK("Interface\\Mask.BMP"));
  EXPECT_EQ(Text(Pak->ExtractImage("INTERFACE\\MASK.bmp")), "mask");
  EXPECT_EQ(Text(Pak->ExtractFromPAK("Dup.txt")), "first");
  EXPECT_FALSE(Pak->IsInPAK("interface/mask.bmp"));  // archive names keep "\"

  auto Upper = Manager({{"interface\\Upper.txt", "u"}}, TPakNames::AsGiven);
  EXPECT_FALSE(Upper->IsInPAK("interface\\Upper.txt"));
  EXPECT_EQ(Upper->ExtractImage("interface\\Upper.txt").get(), nullptr);
  EXPECT_THAT(LogText(), HasSubstr("*** Warning File Not found: interface\\Upper.txt\r\n"));
}

TEST_F(PakTest, AnEntryIsOneSharedStreamUntilReleasedAndHoldersKeepTheirData) {
  auto Pak = Manager({{"a.txt", "alpha"}});
  TPakStream First = Pak->ExtractImage("a.txt");
  // The position is moved off the start so the next extraction can show that it rewinds. First and
  // Second are one stream, so the rewind moves First's position as well.
  First->SetPosition(3);
  TPakStream Second = Pak->ExtractImage("A.TXT");
  EXPECT_EQ(First.get(), Second.get());
  EXPECT_EQ(Second->Position(), 0);
  EXPECT_TRUE(Pak->PakFile->Entry(0)->Loaded);

  Pak->ReleaseFile("missing.txt");  // nothing happens
  Pak->ReleaseFile("a.txt");
  EXPECT_FALSE(Pak->PakFile->Entry(0)->Loaded);
  EXPECT_EQ(Text(First), "alpha");  // still readable by whoever holds it
  TPakStream Again = Pak->ExtractImage("a.txt");
  // First is still held here, so its memory can't have been reused and a different address proves
  // that the entry was loaded anew.
  EXPECT_NE(Again.get(), First.get());
  EXPECT_EQ(Text(Again), "alpha");
}

TEST_F(PakTest, ManagersWithoutAnArchive) {
  TPakManager None;
  EXPECT_FALSE(None.IsInPAK("a"));
  EXPECT_EQ(None.ExtractImage("a").get(), nullptr);
  None.ReleaseFile("a");
  TPakManager Missing;
  Missing.SetFileName(Dir + "nothing.ag");
  // PakFile exists even though the path named no file, so a caller can ask for its count without a
  // null check once SetFileName has run.
  EXPECT_EQ(Missing.PakFile->Count(), 0);
  EXPECT_EQ(Missing.PakFile->FileName, "");  // a missing file changes nothing at all
  std::string L = LogText();
  EXPECT_THAT(L, HasSubstr("Error ExtractFromPAK: no archive file was given"));
  EXPECT_THAT(L, HasSubstr("Error ExtractImage: a: no archive file was given"));
}

// ---- damaged archives ----

struct TDamage {
  const char* What;
  // Edits a private copy of the good archive in place, and may also shorten or lengthen it.
  std::function<void(std::string&)> Apply;
  std::vector<std::string> Survivors;  // the entries left, in order
  bool Logged;                         // an "Error TPakFile.Open: " line
};

// Copies four bytes in the machine's own order, at any alignment. At + 4 must not exceed the
// string's size, since nothing here checks it.
void PutInt32(std::string& B, size_t At, int32_t V) { std::memcpy(&B[At], &V, 4); }

// The fixture archive: "one.txt" = "first" at 8, "two.txt" = "second" at 13, directory at 19.
constexpr size_t Record0 = 19, Record1 = Record0 + PakRecordSize;

TEST_F(PakTest, DamagedArchivesKeepTheGoodEntriesAndLogTheRest) {
  // Damage to the header or the directory offset leaves no entries, while damage to one record
  // drops that record and keeps its neighbour. Three cases end with no entries and no log line: a
  // wrong magic, an empty file, and a directory that starts exactly at the end and so holds no
  // records.
  const std::vector<TDamage> Cases = {
      {"intact", [](std::string&) {}, {"one.txt", "two.txt"}, false},
      {"no magic", [](std::string& B) { B[0] = 'X'; }, {}, false},
      {"empty file", [](std::string& B) { B.clear(); }, {}, false},
      {"header cut short", [](std::string& B) { B.resize(6); }, {}, true},
      {"directory offset past the end", [](std::string& B) { PutInt32(B, 4, int32_t(B.size()) + 1); }, {}, true},
      {"negative directory offset", [](std::string& B) { PutInt32(B, 4, -5); }, {}, true},
      {"directory offset inside the header", [](std::string& B) { PutInt32(B, 4, 4); }, {}, true},
      {"directory offset at the end", [](std::string& B) { PutInt32(B, 4, int32_t(B.size())); }, {}, false},
      {"partial trailing record", [](std::string& B) { B += std::string(10, 'z'); }, {"one.txt", "two.txt"}, true},
      {"last record cut short", [](std::string& B) { B.resize(B.size() - 20); }, {"one.txt"}, true},
      {"name without its end", [](std::string& B) { std::memset(&B[Record0], 'x', PakNameSize); }, {"two.txt"}, true},
      {"entry past the end", [](std::string& B) { PutInt32(B, Record1 + 128, int32_t(B.size()) - 3); }, {"one.txt"}, true},
      {"negative size", [](std::string& B) { PutInt32(B, Record0 + 132, -1); }, {"two.txt"}, true},
      {"negative offset", [](std::string& B) { PutInt32(B, Record0 + 128, -8); }, {"two.txt"}, true},
      {"offset plus size overflows 32 bits",
       [](std::string& B) {
         // Added as signed 32-bit values, the two would wrap to -32, which is below any file size,
         // so a range check done in 32 bits would accept the record.
         PutInt32(B, Record1 + 128, 0x7FFFFFF0);
         PutInt32(B, Record1 + 132, 0x7FFFFFF0);
       },
       {"one.txt"}, true},
  };
  const std::string Good = BuildPak({{"one.txt", "first"}, {"two.txt", "second"}});
  // The damage offsets are computed from Record0 and Record1. If the writer's layout changed, they
  // would hit other bytes, so the test stops here first.
  ASSERT_EQ(Good.size(), Record1 + PakRecordSize);
  const std::map<std::string, std::string> Data = {{"one.txt", "first"}, {"two.txt", "second"}};
  int Serial = 0;
  for (const TDamage& C : Cases) {
    SCOPED_TRACE(C.What);
    std::string Bytes = Good;
    C.Apply(Bytes);
    // Taken before Open, so the text beyond this length belongs to this case alone.
    size_t LogBefore = LogText().size();
    TPakFile Pak;
    Pak.Open(Write("bad" + std::to_string(Serial++) + ".ag", Bytes));
    std::vector<std::string> Names;
    for (int I = 0; I < Pak.Count(); ++I) Names.push_back(Pak.Entry(I)->Name);
    EXPECT_EQ(Names, C.Survivors);
    // Surviving names are not enough: each one must still lead to its own bytes after a
    // neighbouring record was dropped.
    for (const std::string& Name : Names) EXPECT_EQ(Text(Pak.GetEntryByName(Name)), Data.at(Name));
    std::string NewLines = LogText().substr(LogBefore);
    if (C.Logged) {
      EXPECT_THAT(NewLines, HasSubstr("Error TPakFile.Open: "));
      // The archive keeps its first line for the start-up to show.
      EXPECT_THAT(Pak.Problem, HasSubstr("Error TPakFile.Open: "));
      // A case may log several lines, and Problem must match the first. The comparison is by
      // ending because the log line may carry a prefix that Problem lacks.
      EXPECT_THAT(NewLines.substr(0, NewLines.find("\r\n")), ::testing::EndsWith(Pak.Problem));
    } else {
      EXPECT_EQ(NewLines, "");
      EXPECT_EQ(Pak.Problem, "");
    }
  }
}

TEST_F(PakTest, AnEntryOfSizeZeroIsAnEmptyStream) {
  auto Pak = Manager({{"empty.txt", ""}, {"b.txt", "b"}});
  TPakStream S = Pak->ExtractImage("empty.txt");
  ASSERT_NE(S.get(), nullptr);
  EXPECT_EQ(S->Size(), 0);
  EXPECT_EQ(Text(Pak->ExtractImage("b.txt")), "b");
}

TEST_F(PakTest, AnArchiveCutShortAfterOpeningLogsInsteadOfReadingPastTheEnd) {
  std::string Path = Write("cut.ag", BuildPak({{"one.txt", "first"}, {"two.txt", "second"}}));
  TPakManager Pak;
  Pak.SetFileName(Path);
  // Opening has already read the directory, so two.txt is still listed. Its data spans bytes 13 to
  // 18, but the file now has 10 bytes, so the failure can only show when the entry is loaded.
  ASSERT_TRUE(WriteFileAtomic(Path, BuildPak({{"one.txt", "first"}}).substr(0, 10)));
  EXPECT_EQ(Pak.ExtractImage("two.txt").get(), nullptr);
  EXPECT_FALSE(Pak.PakFile->Entry(1)->Loaded);
  std::string L = LogText();
  EXPECT_THAT(L, HasSubstr("EnsureLoaded :1\r\n"));
  EXPECT_THAT(L, HasSubstr("Error TPakFile.GetEntryByName: two.txt: "));
  EXPECT_THAT(L, HasSubstr("*** Warning File Not found: two.txt\r\n"));
}

// ---- loaders: the disk first, the archive second ----

TEST_F(PakTest, StringListLoaderReadsTheFileOrTheDatabaseEntry) {
  TPakManager Pak;
  Pak.SetFileName(Write("game.ag", BuildPak({{"database\\titles.db", "archive|1\r\narchive|2\r\n"},
                                             {"database\\empty.db", ""}})));
  TStringList List;
  std::string OnDisk = Write("Titles.DB", "disk|1\r\n");
  // The disk name matches despite its different case. The third argument has no effect on this
  // overload: the path alone gives the file, and its last part after "database\" gives the archive
  // entry.
  LoadStringFromPAK(List, &Pak, "ignored", Dir + "titles.db");
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(List[0], "disk|1");

  ASSERT_TRUE(DeleteFile(OnDisk));
  LoadStringFromPAK(List, &Pak, "", Dir + "titles.db");
  ASSERT_EQ(List.Count(), 2);
  EXPECT_EQ(List[1], "archive|2");
  EXPECT_FALSE(Pak.PakFile->Entry(0)->Loaded);  // released after reading

  LoadStringFromPAK(List, &Pak, "", Dir + "empty.db");
  EXPECT_EQ(List.Count(), 0);
  EXPECT_THAT(LogText(), HasSubstr("*** Warning File Not found or was empty: " + Dir + "empty.db\r\n"));

  // A missing entry must leave the list as it was, unlike the empty entry above, which cleared it.
  List.Add("unchanged");
  LoadStringFromPAK(List, &Pak, "", Dir + "Other.DB");
  EXPECT_EQ(List.Count(), 1);
  std::string L = LogText();
  EXPECT_THAT(L, HasSubstr("*** Warning File Not found: database\\Other.DB\r\n"));
  EXPECT_THAT(L, HasSubstr("Error LoadStringFromPAK: "));

  size_t Before = LogText().size();
  LoadStringFromPAK(List, &Pak, "", "");  // nothing at all
  EXPECT_EQ(LogText().size(), Before);
}

TEST_F(PakTest, IniLoaderReadsDirPlusNameOrTheEntryAndStaysInsideDir) {
  TPakManager Pak;
  Pak.SetFileName(Write("interface.ag", BuildPak({{"interface\\screen.ini", "[A]\r\nfrom=archive\r\n"},
                                                  {"interface\\blank.ini", ""}})));
  TMemIniFile Ini;
  Write("Interface/Screen.ini", "[A]\r\nfrom=disk\r\n");
  LoadStringFromPAK(Ini, &Pak, Dir, "interface\\screen.ini");
  EXPECT_EQ(Ini.ReadString("A", "from", ""), "disk");
  // With the loose file gone, the same name must fall through to the archive. Unlike the list
  // loader, this one uses the name itself as the entry name, without adding a folder.
  ASSERT_TRUE(DeleteFile(Dir + "interface/screen.ini"));
  LoadStringFromPAK(Ini, &Pak, Dir, "Interface\\Screen.INI");
  EXPECT_EQ(Ini.ReadString("A", "from", ""), "archive");

  LoadStringFromPAK(Ini, &Pak, Dir, "interface\\blank.ini");
  EXPECT_FALSE(Ini.SectionExists("A"));
  EXPECT_THAT(LogText(), HasSubstr("*** Warning File Not found or was empty: interface\\blank.ini\r\n"));

  // This file really exists one level above the folder passed below, so leaving Ini unchanged
  // shows that the name was refused, not that the file was missing.
  Write("secret.ini", "[A]\r\nfrom=outside\r\n");
  Ini.SetText("[A]\r\nfrom=before\r\n");
  LoadStringFromPAK(Ini, &Pak, Dir + "interface\\", "..\\secret.ini");
  EXPECT_EQ(Ini.ReadString("A", "from", ""), "before");
  EXPECT_THAT(LogText(), HasSubstr("Error LoadStringFromPAK: the file name leaves its folder: ..\\secret.ini"));
}

TEST_F(PakTest, BitmapLoaderPrefersTheLooseFile) {
  // The widths tell the sources apart: 2 means the loose file was read, 4 means the archive entry
  // was.
  TBitmap Small(2, 3), Large(4, 5);
  TPakManager Pak;
  Pak.SetFileName(Write("interface.ag", BuildPak({{"interface\\mask.bmp", BmpBytes(Large)},
                                                  {"interface\\broken.bmp", "BM not really"}})));
  TBitmap Picture;
  Write("interface/MASK.bmp", BmpBytes(Small));
  EXPECT_TRUE(LoadBitmapFromPAK(Picture, &Pak, Dir, "Interface\\Mask.bmp"));
  EXPECT_EQ(Picture.Width(), 2);
  ASSERT_TRUE(DeleteFile(Dir + "interface/mask.bmp"));
  EXPECT_TRUE(LoadBitmapFromPAK(Picture, &Pak, Dir, "Interface\\Mask.bmp"));
  EXPECT_EQ(Picture.Width(), 4);
  EXPECT_FALSE(Pak.PakFile->Entry(0)->Loaded);

  EXPECT_FALSE(LoadBitmapFromPAK(Picture, &Pak, Dir, "interface\\none.bmp"));
  EXPECT_FALSE(LoadBitmapFromPAK(Picture, &Pak, Dir, "interface\\broken.bmp"));
  // The entry is released even when its bytes can't be decoded, so a bad picture doesn't stay
  // loaded.
  EXPECT_FALSE(Pak.PakFile->Entry(1)->Loaded);
  EXPECT_FALSE(LoadBitmapFromPAK(Picture, nullptr, Dir, "interface\\none.bmp"));
  size_t Before = LogText().size();
  EXPECT_FALSE(LoadBitmapFromPAK(Picture, &Pak, Dir, ""));
  EXPECT_EQ(LogText().size(), Before);
  // Still the archive picture's width: none of the failed loads above replaced what Picture held.
  EXPECT_EQ(Picture.Width(), 4);

  std::string L = LogText();
  EXPECT_THAT(L, HasSubstr("*** Warning File Not found: interface\\none.bmp\r\n"));
  EXPECT_THAT(L, HasSubstr("Error LoadBitmapFromPAK: "));
  EXPECT_THAT(L, HasSubstr("Error LoadBitmapFromPAK: no archive manager"));
}

}  // namespace
