/*
 * Checks the string helpers by calling each with literal text and comparing exact results, with
 * tables where several edge cases share a rule. The splitting table runs each text through
 * counting, indexed lookup and list building, and a small helper turns the list into a vector for
 * comparison. The last test copies one in-memory ini file over another.
 */
#include "base/strFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Profile.h"

namespace {

// Copies the list into a vector so that one EXPECT_EQ compares length, order and text together.
std::vector<std::string> Items(const TStringList& List) {
  std::vector<std::string> Out;
  for (int I = 0; I < List.Count(); ++I) Out.push_back(List[I]);
  return Out;
}

// The three splitting rules differ on empty fields; one table shows all three side by side.
TEST(StrFunctions, TheThreeSplittingRules) {
  struct Case {
    const char* Text;
    int Count;                          // strTokenCount
    std::vector<std::string> Fields;    // strTokenAt 0..n (then "" past the end)
    std::vector<std::string> ListForm;  // strSplitToList
  };
  // Counting ignores one trailing separator, so "a,b," counts 2. The list form drops a single
  // empty field but stops at two in a row: "a,,c" gives a and c, while "a,,,b" gives only a.
  const Case Cases[] = {
      {"", 0, {}, {}},
      {"a", 1, {"a"}, {"a"}},
      {"a,b", 2, {"a", "b"}, {"a", "b"}},
      {"a,b,", 2, {"a", "b", ""}, {"a", "b"}},
      {",a", 2, {"", "a"}, {"a"}},
      {"a,,c", 3, {"a", "", "c"}, {"a", "c"}},
      {"a,,,b", 4, {"a", "", "", "b"}, {"a"}},
      {",,a", 3, {"", "", "a"}, {}},
      {"a,,b,,c", 5, {"a", "", "b", "", "c"}, {"a", "b", "c"}},
  };
  TStringList List;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(strTokenCount(C.Text, ','), C.Count);
    for (size_t I = 0; I < C.Fields.size(); ++I) EXPECT_EQ(strTokenAt(C.Text, ',', int32_t(I)), C.Fields[I]) << I;
    EXPECT_EQ(strTokenAt(C.Text, ',', int32_t(C.Fields.size())), "");
    EXPECT_EQ(strTokenAt(C.Text, ',', -1), "");
    // The list is shared by all cases, so the split has to empty it first; otherwise this entry
    // would show up in the comparison.
    List.Add("left over");
    strSplitToList(C.Text, ',', List);
    EXPECT_EQ(Items(List), C.ListForm);
  }
}

TEST(StrFunctions, SplitFirstAndSplitAt) {
  std::string S = "a,b,c", Token;
  strSplitFirst(S, ',', Token);
  EXPECT_EQ(Token, "a");
  EXPECT_EQ(S, "b,c");
  // Without the separator the whole text moves to Token and S ends up empty, which lets a caller
  // loop until S is empty.
  S = "A;b";
  strSplitFirst(S, ',', Token);
  EXPECT_EQ(Token, "A;b");
  EXPECT_EQ(S, "");

  struct Case {
    const char* Text;
    const char* Sep;
    const char* Head;
    const char* Rest;
  };
  const Case Cases[] = {
      {"DEBUG = 3", "=", "DEBUG", "3"},
      {" key =  value = more ", "=", "key", "value = more"},
      {" no separator ", "=", " no separator ", ""},
      {"", "=", "", ""},
      {"a=>b", "=>", "a", ">b"},  // one character behind the separator's first character
  };
  for (const Case& C : Cases) {
    // Head starts as "x" so that the empty-text case proves it is overwritten. Both halves are
    // trimmed when the separator is found, but an unsplit text keeps its blanks.
    std::string Rest = C.Text, Head = "x";
    strSplitAt(Rest, C.Sep, Head);
    EXPECT_EQ(Head, C.Head) << C.Text;
    EXPECT_EQ(Rest, C.Rest) << C.Text;
  }
}

TEST(StrFunctions, CuttingAndPadding) {
  EXPECT_EQ(strLeft("abcdef", 2), "ab");
  EXPECT_EQ(strLeft("ab", 5), "ab");
  EXPECT_EQ(strRight("abcdef", 2), "ef");
  EXPECT_EQ(strRight("ab", 2), "ab");
  EXPECT_EQ(strRight("ab", 7), "ab");
  // Positions count from 1, so start 2 with length 3 gives "bcd".
  EXPECT_EQ(strMid("abcdef", 2, 3), "bcd");
  EXPECT_EQ(strMid("abcdef", 5, 10), "ef");
  EXPECT_EQ(strMid("abcdef", 7, 1), "");
  EXPECT_EQ(strMid("abcdef", -1, 3), "");      // 65535: past any text
  EXPECT_EQ(strMid("abcdef", 2, -1), "bcdef");  // 65535: to the end
  EXPECT_EQ(strPadLeft("7", '0', 2), "07");
  EXPECT_EQ(strPadLeft("123", '0', 2), "123");
  // The result is also 1-based, leaving 0 to mean not found; the search is case-sensitive.
  EXPECT_EQ(strPos("abcabc", "ca"), 3);
  EXPECT_EQ(strPos("abc", "C"), 0);
  EXPECT_EQ(strPos("", "a"), 0);

  std::string S = "xy";
  strDeleteLast(S);
  EXPECT_EQ(S, "x");
  strDeleteFirst(S);
  EXPECT_EQ(S, "");
  strDeleteFirst(S);
  strDeleteLast(S);
  EXPECT_EQ(S, "");
  EXPECT_EQ(strLastChar("ab"), 'b');
  EXPECT_EQ(strLastChar(""), '\0');
}

TEST(StrFunctions, CaseAndTruth) {
  // Only a blank starts a new word, so the letters after an apostrophe or hyphen become lower
  // case.
  EXPECT_EQ(strProperCase("hELLO wORLD"), "Hello World");
  EXPECT_EQ(strProperCase("o'neil the-great"), "O'neil The-great");
  EXPECT_EQ(strProperCase("  two  blanks"), "  Two  Blanks");
  EXPECT_EQ(UpCaseChar('q'), 'Q');
  EXPECT_TRUE(IsDigit('0') && IsDigit('9') && !IsDigit('a'));
  EXPECT_TRUE(IsLowerAlpha('a') && IsLowerAlpha('z') && !IsLowerAlpha('A'));
  EXPECT_EQ(strBoolToYN(true), "Y");
  EXPECT_EQ(strBoolToYN(false), "N");
  EXPECT_FALSE(strToBool("False"));
  EXPECT_FALSE(strToBool("f"));
  // "0" and empty text both read as true, unlike "False" and "f".
  EXPECT_TRUE(strToBool("0"));
  EXPECT_TRUE(strToBool(""));
  EXPECT_TRUE(strToBool("yes"));
}

TEST(StrFunctions, CopyIniValuesCopiesEveryKeyOfEverySection) {
  TMemIniFile Src, Dst;
  Src.SetText("[One]\r\na=1\r\nb=x=y\r\n[Two]\r\nc=\r\n");
  Dst.SetText("[One]\r\na=old\r\nkeep=me\r\n");
  CopyIniValues(Src, Dst);
  EXPECT_EQ(Dst.ReadString("One", "a", "?"), "1");
  EXPECT_EQ(Dst.ReadString("One", "b", "?"), "x=y");
  EXPECT_EQ(Dst.ReadString("One", "keep", "?"), "me");
  // The value is empty, so the key's existence is checked instead of its text.
  EXPECT_TRUE(Dst.ValueExists("Two", "c"));
}

}  // namespace
