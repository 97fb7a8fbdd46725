// The run-time library's text and number conversions, in one place. 8-bit text; ASCII case rules
// unless a function says otherwise.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Case-insensitive ASCII comparison: the one helper for keys, keywords and file names.
bool SameText(std::string_view A, std::string_view B);
int CompareText(const std::string& A, const std::string& B);  // <0, 0, >0
std::string LowerCase(const std::string& S);                  // ASCII only
// S lower-cased (ASCII): S itself when it holds no capital, else Buffer holding the copy.
const std::string& LowerCaseOf(const std::string& S, std::string& Buffer);
std::string UpperCase(const std::string& S);
// Windows-1251 lower-casing (Cyrillic capitals $C0-$DF to $E0-$FF, $A8 to $B8, plus ASCII).
std::string AnsiLowerCase1251(const std::string& S);

// The UTF-8 byte-order mark that several editors put at the start of a text file: every reader
// of text skips it (it would otherwise stick to the first line).
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
// Text without a leading byte-order mark.
std::string_view SkipByteOrderMark(std::string_view Text);

std::string Trim(const std::string& S);       // removes characters <= ' ' at both ends
std::string TrimLeft(const std::string& S);
std::string TrimRight(const std::string& S);

// Strict: decimal with optional sign, or "$"/"0x" hexadecimal; blanks not allowed.
// Raises EConvertError "'<text>' is not a valid integer value".
int32_t StrToInt(const std::string& S);
int64_t StrToInt64(const std::string& S);
int32_t StrToIntDef(const std::string& S, int32_t Default);  // lenient: Default on failure
bool TryStrToInt(const std::string& S, int32_t& Value);
// The leading integer of S, read as far as it goes: leading blanks, an optional sign, decimal digits
// or "$" and hexadecimal digits, stopping at the first other character; 0 when nothing can be read.
// Digits beyond 32 bits wrap.
int32_t LeadingInt(const std::string& S);
double StrToFloat(const std::string& S);                      // "." separator; EConvertError
bool TryStrToFloat(const std::string& S, double& Value);      // as StrToFloat; false, Value kept
double StrToFloatDef(const std::string& S, double Default);
std::string IntToStr(int64_t Value);
std::string IntToHex(uint64_t Value, int Digits);             // upper-case digits
std::string FloatToStr(double Value);                         // shortest text that reads back (15 digits)

// The format routine's subset: %d %u %s %x (upper-case) %%, widths, "-" left-justify,
// ".prec" zero padding for integers ("%8.8d"), "%.Nf"-style fixed for floats (%f, %g as %f).
using TVarRec = std::variant<int64_t, double, std::string>;
std::string Format(const std::string& Fmt, std::initializer_list<TVarRec> Args);
inline std::string Format(const std::string& Fmt) { return Format(Fmt, {}); }

// Path pieces; split at both "\" and "/". The folder part keeps its trailing separator.
bool IsPathDelimiter(char C);  // "\" or "/"
std::string ExtractFilePath(const std::string& Path);
std::string ExtractFileName(const std::string& Path);
std::string ExtractFileExt(const std::string& Path);   // includes the ".", "" when none
std::string ChangeFileExt(const std::string& Path, const std::string& Ext);
std::string IncludeTrailingBackslash(const std::string& Path);

// 1-based position of Sub in S as the run-time library gives it (0 when absent) is Pos;
// our code mostly uses std::string::find. Kept for call sites that mirror counted positions.
int Pos(const std::string& Sub, const std::string& S);
