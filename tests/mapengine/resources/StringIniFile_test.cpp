// The in-memory ini text: trimming, comments, sections and keys, and the text form.
#include "mapengine/resources/StringIniFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"

namespace {

using testing::ElementsAre;

// Copies the list into a vector so that ElementsAre can check contents and order together.
std::vector<std::string> Items(const TStringList& L) {
  std::vector<std::string> V;
  for (int I = 0; I < L.Count(); ++I) V.push_back(L[I]);
  return V;
}

// One lookup in one small text. The marker in Want differs from an empty string, so a key found
// with an empty value (K=) can be told from a key that is not there.
struct TReadCase {
  const char* Name;
  const char* Text;
  const char* Section;
  const char* Key;
  const char* Want;  // "<default>" when the key is not found
};

// Each case parses its own text, so none depends on another. Trimming applies to whole lines only:
// blanks next to the equals sign or inside the brackets stay part of the key, value or section
// name.
TEST(StringIniFileTest, ReadsByTheTrimmingAndSectionRules) {
  const TReadCase Cases[] = {
      {"section and key ignore case", "[Header]\r\nKey=Value\r\n", "header", "KEY", "Value"},
      {"blank before the equals sign", "[Header]\r\nKey =5\r\n", "Header", "Key", "<default>"},
      {"... is part of the name", "[Header]\r\nKey =5\r\n", "Header", "Key ", "5"},
      {"blank after it is part of the value", "[Header]\r\nKey= 5\r\n", "Header", "Key", " 5"},
      {"whole lines are trimmed", "  [Header]  \r\n\t Key=Value \t\r\n", "Header", "Key", "Value"},
      {"comment with key and value", "[Header]\r\n;Key=1\r\n", "Header", "Key", "<default>"},
      {"comment after blanks", "[Header]\r\n   ;Key=1\r\n", "Header", "Key", "<default>"},
      {"lines before the first section", "Key=1\r\n[Header]\r\n", "Header", "Key", "<default>"},
      {"the first of two sections", "[A]\r\nK=1\r\n[a]\r\nK=2\r\n", "A", "K", "1"},
      {"the first of two keys", "[A]\r\nK=1\r\nk=2\r\n", "A", "K", "1"},
      {"a second equals sign", "[A]\r\nK=x=y\r\n", "A", "K", "x=y"},
      {"lone LF and CR end lines", "[A]\nK=1\r[B]\nL=2", "B", "L", "2"},
      {"blanks inside the brackets", "[ A ]\r\nK=1\r\n", " A ", "K", "1"},
      {"missing section", "[A]\r\nK=1\r\n", "B", "K", "<default>"},
      {"empty value", "[A]\r\nK=\r\n", "A", "K", ""},
      {"empty text", "", "A", "K", "<default>"},
  };
  for (const TReadCase& C : Cases) {
    TStringIniFile Ini(C.Text);
    EXPECT_EQ(Ini.ReadString(C.Section, C.Key, "<default>"), C.Want) << C.Name;
  }
}

TEST(StringIniFileTest, TypedReadsAndListings) {
  // The text has a value that is no integer, a line without an equals sign and a repeated section,
  // whose Width=1 must stay hidden behind the first Width=62.
  TStringIniFile Ini("[Header]\r\nWidth=62\r\nBad=6x\r\nNoEquals\r\n[Header]\r\nWidth=1\r\n[Other]\r\n");
  EXPECT_EQ(Ini.ReadInteger("header", "width", 0), 62);
  // 6x is not read as 6; the whole value has to be a number, otherwise the default comes back.
  EXPECT_EQ(Ini.ReadInteger("Header", "Bad", 7), 7);
  EXPECT_TRUE(Ini.SectionExists("OTHER"));
  EXPECT_TRUE(Ini.ValueExists("Header", "bad"));
  EXPECT_FALSE(Ini.ValueExists("Header", "NoEquals"));
  TStringList L;
  // The listing shows both Header sections, although lookups by name reach just the first.
  Ini.ReadSections(L);
  EXPECT_THAT(Items(L), ElementsAre("Header", "Header", "Other"));
  // L is reused without clearing, so the exact matches also show that a read replaces the old
  // contents, down to an empty list for a missing section.
  Ini.ReadSection("Header", L);
  EXPECT_THAT(Items(L), ElementsAre("Width", "Bad"));
  // This listing gives whole lines and so keeps NoEquals, which the key listing above leaves out.
  Ini.ReadSectionValues("Header", L);
  EXPECT_THAT(Items(L), ElementsAre("Width=62", "Bad=6x", "NoEquals"));
  Ini.ReadSection("Missing", L);
  EXPECT_EQ(L.Count(), 0);
}

TEST(StringIniFileTest, WritesAndTheTextForm) {
  TStringIniFile Ini("junk\r\n[A]\r\nK=1\r\n; gone\r\nL=2\r\n");
  // A write to an existing key keeps its place in the section but takes the caller's spelling, so
  // K=1 becomes k=3. A new key goes to the end of its section, and a new section to the end of the
  // text.
  Ini.WriteString("a", "k", "3");
  Ini.WriteString("A", "M", "4");
  Ini.WriteString("B", "N", "5");
  // The line before the first section and the comment are dropped when parsing, so they are
  // missing here. A blank line follows each section.
  EXPECT_EQ(Ini.BuildText(), "[A]\r\nk=3\r\nL=2\r\nM=4\r\n\r\n[B]\r\nN=5\r\n\r\n");
  Ini.DeleteKey("A", "l");
  Ini.EraseSection("b");
  EXPECT_EQ(Ini.BuildText(), "[A]\r\nk=3\r\nM=4\r\n\r\n");
  EXPECT_EQ(Ini.Text, "junk\r\n[A]\r\nK=1\r\n; gone\r\nL=2\r\n") << "the source text is kept";

  const std::string Path = testing::TempDir() + "string_ini_update.ini";
  Ini.UpdateFile();  // no target: nothing written
  EXPECT_FALSE(FileExists(Path));
  Ini.TargetFile = Path;
  Ini.UpdateFile();
  std::string Bytes;
  ASSERT_TRUE(ReadFileBytes(Path, Bytes));
  EXPECT_EQ(Bytes, Ini.BuildText());
  DeleteFile(Path);

  // Parsing rebuilds the sections from Text instead of adding to them, so section A from the
  // earlier text is gone.
  Ini.Text = "";
  Ini.ParseText();
  EXPECT_EQ(Ini.Sections.Count(), 0);
}

}  // namespace
