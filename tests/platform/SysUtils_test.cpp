/*
 * Runs tables of inputs and expected texts through the formatting, number parsing, number
 * printing, case folding, trimming and path helpers. The strict parsers are checked from three
 * sides: the Try form reports failure by its result, the Def form falls back to the given value
 * and the plain form raises EConvertError. The expected texts pin exact output, so a change in
 * rounding, padding or letter case shows up here.
 */
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct FormatCase {
  const char* Fmt;
  // An initializer_list only refers to its elements. They live as long as the Cases array built in
  // place below; a FormatCase returned or stored elsewhere would refer to dead arguments.
  std::initializer_list<TVarRec> Args;
  const char* Expected;
};

// A precision counts digits and not the sign, so -5 under %8.8d gives eight digits after the
// minus, and a longer number is never cut. For strings a precision does cut: %.2s keeps "ab".
// Negative values under %x and %u print as 32 bits, so -1 becomes FFFFFFFF or 4294967295.
TEST(SysUtilsFormat, Table) {
  const FormatCase Cases[] = {
      {"%d", {int64_t(42)}, "42"},
      {"%d", {int64_t(-7)}, "-7"},
      {"%8.8d", {int64_t(31)}, "00000031"},
      {"%8.8d", {int64_t(123456789)}, "123456789"},
      {"%8.8d", {int64_t(-5)}, "-00000005"},
      {"%5d|", {int64_t(12)}, "   12|"},
      {"%-5d|", {int64_t(12)}, "12   |"},
      {"%x", {int64_t(0xfffc)}, "FFFC"},
      {"%x", {int64_t(-1)}, "FFFFFFFF"},
      {"%4.4x", {int64_t(0xA)}, "000A"},
      {"%u", {int64_t(-1)}, "4294967295"},
      {"%s and %s", {std::string("a"), std::string("b")}, "a and b"},
      {"[%6s][%-6s]", {std::string("ab"), std::string("cd")}, "[    ab][cd    ]"},
      {"%.2s", {std::string("abcdef")}, "ab"},
      {"100%%", {}, "100%"},
      {"%.3f", {1.5}, "1.500"},
      {"%*d", {int64_t(4), int64_t(7)}, "   7"},
      {" Debug Set, CurrDbgGroup = %x, RealCurrDbgLvl = %d", {int64_t(0xFFFC), int64_t(3)},
       " Debug Set, CurrDbgGroup = FFFC, RealCurrDbgLvl = 3"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Format(C.Fmt, C.Args), C.Expected) << C.Fmt;
}

TEST(SysUtilsFormat, MissingOrWrongArgumentRaises) {
  EXPECT_THROW(Format("%d"), EConvertError);
  EXPECT_THROW(Format("%d", {std::string("x")}), EConvertError);
  EXPECT_THROW(Format("%s", {int64_t(1)}), EConvertError);
  EXPECT_THROW(Format("%q", {int64_t(1)}), EConvertError);
  EXPECT_THROW(Format("50%"), EConvertError);
}

TEST(SysUtilsStrToInt, Table) {
  struct Case {
    const char* Text;
    bool Valid;
    int32_t Value;
  };
  // Hex may use all 32 bits and wraps to negative, so $FFFFFFFF is -1, while decimal stops at the
  // signed limits and 2147483648 fails. A sign may stand before the hex mark, as in -$10 for -16.
  // Blanks are refused on either side, unlike in StrToFloat.
  const Case Cases[] = {
      {"0", true, 0},           {"123", true, 123},          {"-45", true, -45},
      {"+7", true, 7},          {"$FFFF", true, 0xFFFF},     {"$ff", true, 255},
      {"0x1F", true, 31},       {"-$10", true, -16},         {"$FFFFFFFF", true, -1},
      {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0}, {"$100000000", false, 0},    {"", false, 0},
      {"-", false, 0},          {"$", false, 0},             {" 5", false, 0},
      {"5 ", false, 0},         {"12abc", false, 0},         {"ALL", false, 0},
      {"1.5", false, 0},
  };
  for (const auto& C : Cases) {
    int32_t V = 99;
    EXPECT_EQ(TryStrToInt(C.Text, V), C.Valid) << C.Text;
    if (C.Valid) {
      EXPECT_EQ(V, C.Value) << C.Text;
      EXPECT_EQ(StrToInt(C.Text), C.Value) << C.Text;
    } else {
      EXPECT_EQ(StrToIntDef(C.Text, -99), -99) << C.Text;
    }
  }
  EXPECT_EQ(StrToInt64("$FFFFFFFFFF"), int64_t(0xFFFFFFFFFF));
}

TEST(SysUtilsStrToInt, MessageNamesTheText) {
  try {
    StrToInt("abc");
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_STREQ(E.what(), "'abc' is not a valid integer value");
  }
}

TEST(SysUtilsFloat, FloatToStrTable) {
  struct Case {
    double Value;
    const char* Text;
  };
  // At most 15 significant digits are printed, so 1/3 ends after fifteen threes. The exponent form
  // starts where the whole part needs a sixteenth digit, at 1E15, and below 0.0001 at the small
  // end.
  const Case Cases[] = {
      {0.0, "0"},        {1.0, "1"},           {-2.5, "-2.5"},        {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},          {100.0, "100"},        {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},    {1.5e20, "1.5E20"},   {0.0001, "0.0001"},    {0.00001, "1E-5"},
      {-1.25e-7, "-1.25E-7"}, {-0.0, "-0"},     {-7.0, "-7"},          {999999999999999.0, "999999999999999"},
      {-999999999999999.0, "-999999999999999"}, {-1e15, "-1E15"},
  };
  for (const auto& C : Cases) EXPECT_EQ(FloatToStr(C.Value), C.Text) << C.Value;
  EXPECT_EQ(FloatToStr(NAN), "NAN");
}

TEST(SysUtilsFloat, StrToFloat) {
  EXPECT_DOUBLE_EQ(StrToFloat("2.5"), 2.5);
  EXPECT_DOUBLE_EQ(StrToFloat(" -1e3 "), -1000.0);
  EXPECT_DOUBLE_EQ(StrToFloat("+.5"), 0.5);
  EXPECT_THROW(StrToFloat("1,5"), EConvertError);
  EXPECT_THROW(StrToFloat("inf"), EConvertError);
  EXPECT_THROW(StrToFloat(""), EConvertError);
  EXPECT_DOUBLE_EQ(StrToFloatDef("x", 7.0), 7.0);
  double V = 4;
  EXPECT_TRUE(TryStrToFloat("\t-2.5 ", V));
  EXPECT_DOUBLE_EQ(V, -2.5);
  for (const char* Bad : {"", "  ", "1.5x", "++1", "+", "nan", "1e", "1 2"}) {
    // Set again for each text, since a failed parse must leave the caller's value as it was.
    V = 4;
    EXPECT_FALSE(TryStrToFloat(Bad, V)) << Bad;
    EXPECT_DOUBLE_EQ(V, 4) << Bad;
  }
}

TEST(SysUtilsText, CaseAndTrim) {
  EXPECT_TRUE(SameText("Interface\\Mask.BMP", "interface\\mask.bmp"));
  EXPECT_FALSE(SameText("abc", "abcd"));
  EXPECT_EQ(CompareText("abc", "ABC"), 0);
  EXPECT_LT(CompareText("a", "b"), 0);
  // The underscore is 95, between 'A' at 65 and 'a' at 97, so folding to lower case would turn
  // this result round.
  EXPECT_GT(CompareText("_", "a"), 0);  // compared upper-cased, as the class library does
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  x "), "x ");
  EXPECT_EQ(TrimRight("  x "), "  x");
  EXPECT_EQ(LowerCase("AbC\xC0"), "abc\xC0");
  std::string Buffer;
  const std::string Small = "abc\xC0";
  // Text with nothing to lower comes back as the same object, without a copy, so the result lives
  // only as long as both the source and the buffer. Byte C0 counts as unchanged, because only
  // ASCII letters are folded here.
  EXPECT_EQ(&LowerCaseOf(Small, Buffer), &Small);
  EXPECT_EQ(LowerCaseOf("AbC\xC0", Buffer), "abc\xC0");
  EXPECT_EQ(AnsiLowerCase1251("\xC0\xDF\xA8Z\xE0"), "\xE0\xFF\xB8z\xE0");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToStr(-12), "-12");
  EXPECT_EQ(Pos("lo", "hello"), 4);
  EXPECT_EQ(Pos("x", "hello"), 0);
}

TEST(SysUtilsText, PathPieces) {
  EXPECT_EQ(ExtractFilePath("c:\\game\\maps/town.lvl"), "c:\\game\\maps/");
  EXPECT_EQ(ExtractFileName("c:\\game\\maps/town.lvl"), "town.lvl");
  EXPECT_EQ(ExtractFileName("town.lvl"), "town.lvl");
  EXPECT_EQ(ExtractFileExt("sfx\\hit.wav"), ".wav");
  // The dot belongs to the folder, so the search for an extension must stop at the last separator.
  EXPECT_EQ(ExtractFileExt("a.b\\noext"), "");
  EXPECT_EQ(ChangeFileExt("x\\a.txt", ".bak"), "x\\a.bak");
  EXPECT_EQ(ChangeFileExt("x\\a", ".bak"), "x\\a.bak");
  EXPECT_EQ(IncludeTrailingBackslash("game"), "game\\");
  EXPECT_EQ(IncludeTrailingBackslash("game/"), "game/");
  EXPECT_EQ(IncludeTrailingBackslash(""), "");
}

}  // namespace
