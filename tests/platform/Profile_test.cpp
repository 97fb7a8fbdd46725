/*
 * Pins down how ini files are read and written in three forms: free functions on a path, a
 * TIniFile bound to a path, and a TMemIniFile whose text reaches the disk through SaveToFile. Most
 * tests put raw bytes on disk with WriteFileAtomic, act through one form, then compare the value
 * read back or the whole file. Comparing exact text matters because a write must leave comments,
 * blank lines, quotes and line breaks alone.
 */
#include "platform/Profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"
#include "tests/support/TempFolder.h"

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  // A failed read gives a marker text instead of an empty string, so a missing file cannot pass
  // for an empty one in a comparison.
  static std::string Content(const std::string& Path) {
    std::string S;
    return ReadFileBytes(Path, S) ? S : "<unreadable>";
  }
  // Must stay above Dir and Ini: members are initialised in the order they are declared, and both
  // paths are built from Temp.Path.
  TTempFolder Temp{"profile"};
  const std::string Dir = Temp.Path, Ini = Dir + "/zarn.ini";
};

// Shared input whose oddities are deliberate: blanks round Debug, a value ending in a backslash,
// and a blank line and a comment standing between two sections. The rewrite test spells out the
// whole result, so a change here has to be repeated there.
const char* const SettingsText =
    "; written by hand\r\n"
    "[Settings]\r\n"
    "  Debug = 5   \r\n"
    "ArtPath=art\\\r\n"
    "\r\n"
    "; sounds\r\n"
    "[Character]\r\n"
    "MPainSounds=a,b\r\n";

TEST_F(ProfileTest, ReadsCaseInsensitiveTrimmedFreshFromDisk) {
  ASSERT_TRUE(WriteFileAtomic(Ini, SettingsText));
  // The file name differs in case from the one on disk as well, so the path is matched without
  // regard to case, just like section and key.
  EXPECT_EQ(ReadProfileString(Dir + "/ZARN.INI", "settings", "DEBUG", "?"), "5");
  // The backslash at the end is plain data; it neither escapes anything nor joins the next line
  // on.
  EXPECT_EQ(ReadProfileString(Ini, "Settings", "artpath", "?"), "art\\");
  EXPECT_EQ(ReadProfileString(Ini, "Settings", "MPainSounds", "?"), "?");  // another section's key
  EXPECT_EQ(ReadProfileString(Dir + "/none.ini", "Settings", "Debug", "dflt"), "dflt");
  ASSERT_TRUE(WriteFileAtomic(Ini, "[Settings]\nDebug=$7\n"));  // no cached copy
  EXPECT_EQ(ReadProfileInteger(Ini, "Settings", "Debug", 0), 7);
}

TEST_F(ProfileTest, IntegerTable) {
  // A number must fill the whole value: "7 8" gives the default, not 7. Text, an empty value and a
  // missing key do the same, while "$ff" and "0x10" are both read as hexadecimal.
  ASSERT_TRUE(WriteFileAtomic(Ini, "[S]\na=12\nb=-3\nc=$ff\nd=0x10\ne=abc\nf=\ng=7 8\n"));
  struct Case {
    const char* Key;
    int32_t Expected;
  };
  for (const Case& C : {Case{"a", 12}, {"b", -3}, {"c", 255}, {"d", 16}, {"e", -1}, {"f", -1}, {"g", -1},
                        {"missing", -1}})
    EXPECT_EQ(ReadProfileInteger(Ini, "S", C.Key, -1), C.Expected) << C.Key;
}

TEST_F(ProfileTest, WriteRewritesOneKeyAndKeepsEveryOtherLine) {
  ASSERT_TRUE(WriteFileAtomic(Ini, SettingsText));
  // The key is found whatever its case, and the file's own spelling "Debug" is kept; the blanks
  // round the old line are not.
  ASSERT_TRUE(WriteProfileString(Ini, "SETTINGS", "debug", "3"));
  // A new key goes after the section's last key line, so Gamma lands before the blank line and ";
  // sounds", which stay next to [Character].
  ASSERT_TRUE(WriteProfileString(Ini, "Settings", "Gamma", "10"));       // a new key in its section
  ASSERT_TRUE(WriteProfileString(Ini, "Options", "SFXVolume", "200"));  // a new section at the end
  EXPECT_EQ(Content(Ini),
            "; written by hand\r\n"
            "[Settings]\r\n"
            "Debug=3\r\n"
            "ArtPath=art\\\r\n"
            "Gamma=10\r\n"
            "\r\n"
            "; sounds\r\n"
            "[Character]\r\n"
            "MPainSounds=a,b\r\n"
            "\r\n"
            "[Options]\r\n"
            "SFXVolume=200\r\n");
}

TEST_F(ProfileTest, WriteKeepsLineBreakStyleAndCannotInjectLines) {
  ASSERT_TRUE(WriteFileAtomic(Ini, "[A]\nx=1\n"));
  // Each CR and LF in a value becomes a blank, so every "\r\n" turns into two. The value stays on
  // one line, and the x=2 in it cannot override x=1.
  ASSERT_TRUE(WriteProfileString(Ini, "A", "name", "evil\r\n[A]\r\nx=2"));
  EXPECT_EQ(Content(Ini), "[A]\nx=1\nname=evil  [A]  x=2\n");
  EXPECT_EQ(ReadProfileString(Ini, "A", "x", ""), "1");
  // With no earlier text to take the line break style from, a new file gets CRLF.
  ASSERT_TRUE(WriteProfileString(Dir + "/sub/new.ini", "S", "k", "v"));  // file and folder made
  EXPECT_EQ(Content(Dir + "/sub/new.ini"), "[S]\r\nk=v\r\n");
}

TEST_F(ProfileTest, UnreadableFileIsNotOverwritten) {
  // A plain open of a pipe for reading waits for a writer, and none ever comes here, so the test
  // also shows that the write call returns.
  ASSERT_EQ(::mkfifo(Ini.c_str(), 0600), 0);  // exists, but is no file that can be read
  EXPECT_FALSE(WriteProfileString(Ini, "Settings", "Debug", "1"));
  struct stat St {};
  ASSERT_EQ(::stat(Ini.c_str(), &St), 0);
  // Renaming a finished file over the path would have replaced the pipe with a regular file.
  EXPECT_TRUE(S_ISFIFO(St.st_mode));
  if (::geteuid() == 0) return;  // permissions do not bind root
  const std::string Locked = Dir + "/locked.ini";
  ASSERT_TRUE(WriteFileAtomic(Locked, SettingsText));
  // Write-only for its owner: the old lines cannot be read and so could not be carried over, which
  // is why the write has to fail.
  ASSERT_EQ(::chmod(Locked.c_str(), 0200), 0);
  EXPECT_FALSE(WriteProfileString(Locked, "Settings", "Debug", "1"));
  ASSERT_EQ(::chmod(Locked.c_str(), 0600), 0);
  EXPECT_EQ(Content(Locked), SettingsText);
}

// The profile calls drop one pair of matching quotes round a whole value (after the value is
// trimmed); an in-memory ini drops them only when it is made to read so, and keeps what it holds.
TEST_F(ProfileTest, QuotesRoundAWholeValueAreDroppedByTheProfileReadsOnly) {
  ASSERT_TRUE(WriteFileAtomic(Ini, "[S]\r\n"
                                   "double=\"other.db\"\r\n"
                                   "single='other.db'\r\n"
                                   "blanks=  \" a b \"  \r\n"
                                   "inner=\"a\"b\"\r\n"
                                   "mixed=\"a'\r\n"
                                   "open=\"a\r\n"
                                   "one=\"\r\n"
                                   "empty=\"\"\r\n"
                                   "twice=\"\"a\"\"\r\n"
                                   "inside=a\"b\"\r\n"
                                   "number=\"$10\"\r\n"));
  struct TCase {
    const char* Key;
    const char* Profile;  // as the profile calls read it
    const char* Written;  // as it stands
  };
  // Trimming comes first, so blanks inside the quotes survive. One outer pair goes: ""a"" becomes
  // "a". A lone quote, a mixed pair or a quote on one side only is left as it is.
  const TCase Cases[] = {
      {"double", "other.db", "\"other.db\""}, {"single", "other.db", "'other.db'"}, {"blanks", " a b ", "\" a b \""},
      {"inner", "a\"b", "\"a\"b\""},          {"mixed", "\"a'", "\"a'"},             {"open", "\"a", "\"a"},
      {"one", "\"", "\""},                     {"empty", "", "\"\""},               {"twice", "\"a\"", "\"\"a\"\""},
      {"inside", "a\"b\"", "a\"b\""},          {"number", "$10", "\"$10\""},
  };
  const TIniFile File(Ini);
  // Two views of the same file; without the second argument the values come back with their
  // quotes.
  const TMemIniFile Unquoted(Ini, TIniValues::Unquoted), AsWritten(Ini);
  for (const TCase& C : Cases) {
    EXPECT_EQ(ReadProfileString(Ini, "S", C.Key, "?"), C.Profile) << C.Key;
    EXPECT_EQ(File.ReadString("S", C.Key, "?"), C.Profile) << C.Key;
    EXPECT_EQ(Unquoted.ReadString("S", C.Key, "?"), C.Profile) << C.Key;
    EXPECT_EQ(AsWritten.ReadString("S", C.Key, "?"), C.Written) << C.Key;
  }
  // The quotes go before the number is parsed, so "$10" is hexadecimal 16 and not the default.
  EXPECT_EQ(ReadProfileInteger(Ini, "S", "number", 0), 16);
  EXPECT_EQ(File.ReadInteger("S", "number", 0), 16);
  TStringList Values;
  Unquoted.ReadSectionValues("S", Values);
  EXPECT_EQ(Values[0], "double=other.db");
  TMemIniFile Rewritten(Ini, TIniValues::Unquoted);  // writing another key keeps the quotes on disk
  Rewritten.WriteString("S", "new", "1");
  ASSERT_TRUE(Rewritten.SaveToFile(Ini));
  EXPECT_NE(Content(Ini).find("[S]\r\ndouble=\"other.db\"\r\nsingle='other.db'\r\n"), std::string::npos);
  EXPECT_EQ(ReadProfileString(Ini, "S", "double", "?"), "other.db");
}

// A byte-order mark before the first section is no part of its name, and a write gives it back.
TEST_F(ProfileTest, AByteOrderMarkIsSkippedAndKept) {
  // The escape \xBF ends at the bracket because "[" is no hexadecimal digit; a letter from a to f
  // there would be drawn into it.
  ASSERT_TRUE(WriteFileAtomic(Ini, "\xEF\xBB\xBF[Settings]\r\nDebug=5\r\n"));
  EXPECT_EQ(ReadProfileInteger(Ini, "Settings", "Debug", 0), 5);
  ASSERT_TRUE(WriteProfileString(Ini, "Settings", "Gamma", "10"));
  EXPECT_EQ(Content(Ini), "\xEF\xBB\xBF[Settings]\r\nDebug=5\r\nGamma=10\r\n");
  TMemIniFile M;
  M.SetText("\xEF\xBB\xBF[A]\nx=1\n");
  EXPECT_EQ(M.ReadString("A", "x", ""), "1");
  // Clear forgets the mark together with the text, otherwise it would come back in front of [B].
  M.Clear();
  M.WriteString("B", "y", "2");
  EXPECT_EQ(M.Text(), "[B]\ny=2\n");  // a new text has none
}

TEST_F(ProfileTest, IniFileObjectForm) {
  TIniFile F(Ini);
  // Nothing creates the file beforehand, so the first write has to.
  EXPECT_TRUE(F.WriteInteger("Settings", "Debug", 2));
  EXPECT_TRUE(F.WriteBool("Settings", "UseCharacterPopUps", true));
  EXPECT_EQ(F.ReadInteger("settings", "debug", 0), 2);
  // The default is the opposite of what was written, so a read that fell back to it would show.
  EXPECT_TRUE(F.ReadBool("Settings", "usecharacterpopups", false));
  EXPECT_TRUE(F.ValueExists("SETTINGS", "Debug"));
  EXPECT_FALSE(F.SectionExists("Other"));
}

TEST(ProfileMemIni, SectionsKeysAndEditing) {
  TMemIniFile M;
  // Holds a key before any section, a section repeated in another case and a key repeated inside
  // that repeat.
  M.SetText("top=ignored\n[One]\na=1\n; note\nB = two \n[Two]\nc=3\n[one]\nd=4\na=shadowed\n");
  TStringList L;
  M.ReadSections(L);
  EXPECT_EQ(L.CommaText(), "One,Two");
  M.ReadSection("ONE", L);
  EXPECT_EQ(L.CommaText(), "a,B,d");  // a section written twice reads as one
  M.ReadSectionValues("one", L);
  // The first a wins, so "shadowed" never shows.
  EXPECT_EQ(L.CommaText(), "a=1,B=two,d=4");
  EXPECT_EQ(M.ReadString("one", "b", ""), "two");
  // A line above the first header belongs to no section, and an empty section name does not reach
  // it.
  EXPECT_EQ(M.ReadString("", "top", "none"), "none");
  EXPECT_TRUE(M.SectionExists("two"));
  EXPECT_TRUE(M.ValueExists("Two", "C"));
  EXPECT_FALSE(M.ValueExists("Two", "a"));

  struct BoolCase {
    const char* Text;
    bool Default, Expected;
  };
  // Any number but 0 is true; text that is no number gives the default, hence "yes" in both
  // directions.
  for (const BoolCase& C : {BoolCase{"0", true, false}, {"1", false, true}, {"-5", false, true},
                            {"yes", true, true}, {"yes", false, false}}) {
    M.WriteString("Flags", "f", C.Text);
    EXPECT_EQ(M.ReadBool("flags", "F", C.Default), C.Expected) << C.Text;
  }

  // Both a lines have to go, or the shadowed one would now come to light.
  M.DeleteKey("One", "A");
  EXPECT_FALSE(M.ValueExists("one", "a"));
  // Removes both blocks of that name along with the comment inside.
  M.EraseSection("ONE");
  EXPECT_FALSE(M.SectionExists("One"));
  M.GetStrings(L);
  EXPECT_EQ(L.Text(), "top=ignored\r\n[Two]\r\nc=3\r\n[Flags]\r\nf=yes\r\n");
}

TEST_F(ProfileTest, MemIniRoundTripsThroughFilesAndLists) {
  TMemIniFile M;
  TStringList Lines;
  Lines.SetText("[Screen]\r\nTitle=Main Menu\r\n; kept\r\n");
  M.SetStrings(Lines);
  M.WriteInteger("Screen", "Width", 800);
  ASSERT_TRUE(M.SaveToFile(Dir + "/Screen.ini"));
  TMemIniFile Back(Dir + "/SCREEN.INI");
  EXPECT_EQ(Back.ReadString("screen", "title", ""), "Main Menu");
  EXPECT_EQ(Back.ReadInteger("screen", "width", 0), 800);
  EXPECT_EQ(Back.Text(), "[Screen]\r\nTitle=Main Menu\r\nWidth=800\r\n; kept\r\n");
  // A missing file gives an empty ini, not an error.
  TMemIniFile Missing(Dir + "/none.ini");
  EXPECT_FALSE(Missing.SectionExists("Screen"));
}

}  // namespace
