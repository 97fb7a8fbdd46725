// Text and number conversions of the run-time library.
#include "platform/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

namespace {

// Compares plain character ranges and so ignores the locale; bytes above 127 pass through
// unchanged.
char LowerAscii(char C) { return (C >= 'A' && C <= 'Z') ? char(C + 32) : C; }
char UpperAscii(char C) { return (C >= 'a' && C <= 'z') ? char(C - 32) : C; }
// Without the cast, bytes above 127 would be negative where char is signed and would be trimmed as
// blanks.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }

// Parses S as a whole: optional sign, then decimal digits or "$"/"0x" hexadecimal digits.
// Hexadecimal accepts up to the width's bits and wraps into the signed type (as "$FFFFFFFF" = -1).
template <class T>
bool ParseInteger(const std::string& S, T& Value) {
  using U = std::make_unsigned_t<T>;
  size_t I = 0;
  bool Negative = false;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) Negative = S[I++] == '-';
  bool Hex = false;
  if (I < S.size() && S[I] == '$') {
    Hex = true;
    ++I;
  } else if (I + 1 < S.size() && S[I] == '0' && (S[I + 1] == 'x' || S[I + 1] == 'X')) {
    Hex = true;
    I += 2;
  }
  // Catches texts with no digits at all: an empty one, a lone sign, "$" or "0x".
  if (I >= S.size()) return false;
  U Magnitude = 0;
  // The decimal limit is one higher after a minus, because the signed range reaches one further
  // down: for int32_t, 2147483647 or 2147483648. Hexadecimal may fill every bit.
  const U Limit = Hex ? std::numeric_limits<U>::max()
                      : U(std::numeric_limits<T>::max()) + (Negative ? 1 : 0);
  const int Base = Hex ? 16 : 10;
  for (; I < S.size(); ++I) {
    char C = S[I];
    int Digit;
    if (C >= '0' && C <= '9') Digit = C - '0';
    else if (Hex && C >= 'a' && C <= 'f') Digit = C - 'a' + 10;
    else if (Hex && C >= 'A' && C <= 'F') Digit = C - 'A' + 10;
    else return false;
    // Tests for overflow before multiplying. For a positive int32_t at 214748364, digit 7 gives
    // (2147483647 - 7) / 10 = 214748364 and passes; digit 8 gives 214748363 and fails.
    if (Magnitude > (Limit - U(Digit)) / U(Base)) return false;
    Magnitude = Magnitude * U(Base) + U(Digit);
  }
  // Negating in the unsigned type is defined even for the lowest value, where the magnitude has no
  // positive signed counterpart.
  if (Negative) Magnitude = U(0) - Magnitude;
  Value = static_cast<T>(Magnitude);
  return true;
}

[[noreturn]] void RaiseNotInteger(const std::string& S) {
  throw EConvertError("'" + S + "' is not a valid integer value");
}

bool ParseFloat(const std::string& Text, double& Value) {
  // Trimmed in place: numbers are read for every property a script adjusts.
  size_t From = 0, To = Text.size();
  while (From < To && IsBlank(Text[From])) ++From;
  while (To > From && IsBlank(Text[To - 1])) --To;
  if (From == To) return false;
  for (size_t I = From; I < To; ++I) {  // digits, sign, point and exponent only (no "inf", "nan", hex floats)
    const char C = Text[I];
    if (!((C >= '0' && C <= '9') || C == '+' || C == '-' || C == '.' || C == 'e' || C == 'E')) return false;
  }
  const char* First = Text.data() + From;
  const char* Last = Text.data() + To;
  // from_chars accepts a leading minus but no plus, so the plus is stepped over here.
  if (*First == '+') ++First;
  if (First == Last || *First == '+') return false;
  auto [End, Error] = std::from_chars(First, Last, Value, std::chars_format::general);
  // End must reach Last, otherwise "1.5.2" would be read as 1.5. A number too large for a double
  // sets Error and fails as well.
  return Error == std::errc() && End == Last;
}

// Digits come out lowest first and are turned round by the reverse iterators. The callers use
// bases 10 and 16, which need at most 20 and 16 places of Buf; a very small base would need more
// than it has. The do loop makes 0 print as "0".
std::string UnsignedToText(uint64_t Value, int Base) {
  static const char Digits[] = "0123456789ABCDEF";
  char Buf[24];
  int N = 0;
  do {
    Buf[N++] = Digits[Value % Base];
    Value /= Base;
  } while (Value != 0);
  return std::string(std::reverse_iterator<char*>(Buf + N), std::reverse_iterator<char*>(Buf));
}

// Integers that fit 32 bits are taken as the 32-bit values the format routine was given
// (so -1 prints as FFFFFFFF with %x, as 4294967295 with %u).
uint64_t AsUnsigned(int64_t V) {
  if (V >= std::numeric_limits<int32_t>::min() && V <= std::numeric_limits<int32_t>::max())
    return static_cast<uint32_t>(static_cast<int32_t>(V));
  // Values outside the int32 range keep all 64 bits: -2147483649 prints as FFFFFFFF7FFFFFFF with
  // %x.
  return static_cast<uint64_t>(V);
}

[[noreturn]] void RaiseBadFormat(const std::string& Fmt) {
  throw EConvertError("Format '" + Fmt + "' invalid or incompatible with argument");
}

std::string FixedText(double V, int Prec) {
  if (std::isnan(V)) return "NAN";
  if (std::isinf(V)) return V < 0 ? "-INF" : "INF";
  // The largest double has 309 digits before the point, which fits with room for decimals. With a
  // very long precision snprintf cuts the text at the buffer's end and does not write past it.
  char Buf[400];
  std::snprintf(Buf, sizeof Buf, "%.*f", Prec, V);
  return Buf;
}

// One "%..." directive: flags, width, precision, type.
struct TFormatField {
  bool Left = false;
  int Width = -1;
  // -1 means no precision was given, which differs from 0: %s with precision 0 prints nothing,
  // while %f without a precision uses 2 decimals.
  int Prec = -1;
  char Type = 0;
};

// Width is a minimum: a longer text is never cut. "ab" in width 5 gets three blanks in front, or
// behind it when Left is set.
std::string Pad(std::string S, const TFormatField& Field) {
  if (Field.Width > static_cast<int>(S.size())) {
    std::string Fill(Field.Width - S.size(), ' ');
    S = Field.Left ? S + Fill : Fill + S;
  }
  return S;
}

// The sign is lifted off first so the zeros go between it and the digits, and it does not count
// towards Prec: -5 with precision 3 becomes "-005".
std::string ZeroPadDigits(std::string Digits, int Prec) {
  bool Negative = !Digits.empty() && Digits[0] == '-';
  if (Negative) Digits.erase(0, 1);
  if (Prec > static_cast<int>(Digits.size())) Digits.insert(0, Prec - Digits.size(), '0');
  return Negative ? "-" + Digits : Digits;
}

// The type letter decides which alternative of Arg must be present. A mismatch raises
// EConvertError, and the only conversion made is from integer to float.
std::string FormatOne(const TFormatField& Field, const TVarRec& Arg, const std::string& Fmt) {
  switch (Field.Type) {
    case 'd': {
      const int64_t* I = std::get_if<int64_t>(&Arg);
      if (!I) RaiseBadFormat(Fmt);
      return ZeroPadDigits(std::to_string(*I), Field.Prec);
    }
    case 'u': {
      const int64_t* I = std::get_if<int64_t>(&Arg);
      if (!I) RaiseBadFormat(Fmt);
      return ZeroPadDigits(UnsignedToText(AsUnsigned(*I), 10), Field.Prec);
    }
    case 'x': {
      const int64_t* I = std::get_if<int64_t>(&Arg);
      if (!I) RaiseBadFormat(Fmt);
      return ZeroPadDigits(UnsignedToText(AsUnsigned(*I), 16), Field.Prec);
    }
    case 's': {
      const std::string* S = std::get_if<std::string>(&Arg);
      if (!S) RaiseBadFormat(Fmt);
      // For strings the precision is a maximum length: "%.3s" of "abcdef" gives "abc".
      return Field.Prec >= 0 && Field.Prec < static_cast<int>(S->size()) ? S->substr(0, Field.Prec) : *S;
    }
    case 'f':
    case 'g':
    case 'n': {
      double V;
      // An integer argument is accepted for a float directive, so "%f" with 3 prints "3.00".
      if (const double* D = std::get_if<double>(&Arg)) V = *D;
      else if (const int64_t* I = std::get_if<int64_t>(&Arg)) V = static_cast<double>(*I);
      else RaiseBadFormat(Fmt);
      return FixedText(V, Field.Prec >= 0 ? Field.Prec : 2);
    }
    default:
      RaiseBadFormat(Fmt);
  }
}

}  // namespace

bool SameText(std::string_view A, std::string_view B) {
  // ASCII case mapping never changes the length, so texts of different sizes can't match.
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (LowerAscii(A[I]) != LowerAscii(B[I])) return false;
  return true;
}

// Compares the upper-cased texts, as the class library does (so "_" sorts after letters).
int CompareText(const std::string& A, const std::string& B) {
  size_t N = std::min(A.size(), B.size());
  for (size_t I = 0; I < N; ++I) {
    // Compared as unsigned values, so that bytes above 127 sort after all ASCII characters whether
    // or not char is signed.
    int CA = static_cast<unsigned char>(UpperAscii(A[I]));
    int CB = static_cast<unsigned char>(UpperAscii(B[I]));
    if (CA != CB) return CA - CB;
  }
  // With an equal common part the shorter text sorts first: "ab" against "abc" gives -1.
  return static_cast<int>(A.size()) - static_cast<int>(B.size());
}

std::string LowerCase(const std::string& S) {
  std::string R = S;
  for (char& C : R) C = LowerAscii(C);
  return R;
}

// Spares a copy in the common case. The result refers to either S or Buffer, so both must outlive
// its use, and Buffer must not be changed while the result is still needed.
const std::string& LowerCaseOf(const std::string& S, std::string& Buffer) {
  bool Upper = false;
  for (char C : S) Upper |= C >= 'A' && C <= 'Z';
  if (!Upper) return S;
  Buffer = LowerCase(S);
  return Buffer;
}

std::string UpperCase(const std::string& S) {
  std::string R = S;
  for (char& C : R) C = UpperAscii(C);
  return R;
}

std::string AnsiLowerCase1251(const std::string& S) {
  std::string R = S;
  for (char& C : R) {
    unsigned char U = static_cast<unsigned char>(C);
    // The capitals 0xC0 to 0xDF lie exactly 0x20 below their small letters; 0xA8 lies outside that
    // block and needs its own case.
    if (U >= 0xC0 && U <= 0xDF) C = static_cast<char>(U + 0x20);
    else if (U == 0xA8) C = static_cast<char>(0xB8);
    else C = LowerAscii(C);
  }
  return R;
}

// The result is a view into the same memory as Text, so it is valid only as long as that memory
// is. Only one mark is removed.
std::string_view SkipByteOrderMark(std::string_view Text) {
  return Text.starts_with(Utf8ByteOrderMark) ? Text.substr(Utf8ByteOrderMark.size()) : Text;
}

std::string Trim(const std::string& S) { return TrimLeft(TrimRight(S)); }

std::string TrimLeft(const std::string& S) {
  size_t I = 0;
  while (I < S.size() && IsBlank(S[I])) ++I;
  return S.substr(I);
}

std::string TrimRight(const std::string& S) {
  size_t N = S.size();
  while (N > 0 && IsBlank(S[N - 1])) --N;
  return S.substr(0, N);
}

int32_t StrToInt(const std::string& S) {
  int32_t V = 0;
  if (!ParseInteger(S, V)) RaiseNotInteger(S);
  return V;
}

int64_t StrToInt64(const std::string& S) {
  int64_t V = 0;
  if (!ParseInteger(S, V)) RaiseNotInteger(S);
  return V;
}

int32_t StrToIntDef(const std::string& S, int32_t Default) {
  int32_t V = 0;
  return ParseInteger(S, V) ? V : Default;
}

// ParseInteger assigns only after the last character was accepted, so Value keeps its old content
// on failure.
bool TryStrToInt(const std::string& S, int32_t& Value) { return ParseInteger(S, Value); }

int32_t LeadingInt(const std::string& S) {
  size_t I = 0;
  while (I < S.size() && S[I] == ' ') ++I;
  bool Negative = false;
  if (I < S.size() && (S[I] == '-' || S[I] == '+')) Negative = S[I++] == '-';
  // Unsigned arithmetic makes the wrap past 32 bits well defined: "4294967297" gives 1.
  uint32_t V = 0;
  if (I < S.size() && S[I] == '$') {
    for (++I; I < S.size() && std::isxdigit(static_cast<unsigned char>(S[I])); ++I) {
      const char C = char(std::tolower(static_cast<unsigned char>(S[I])));
      // After tolower a digit character still sorts below 'a', so one comparison with '9' tells
      // the two kinds apart.
      V = V * 16 + uint32_t(C <= '9' ? C - '0' : C - 'a' + 10);
    }
  } else {
    for (; I < S.size() && S[I] >= '0' && S[I] <= '9'; ++I) V = V * 10 + uint32_t(S[I] - '0');
  }
  // The minus is applied in unsigned arithmetic too, so "-12abc" gives -12 and "-2147483648" works
  // without signed overflow.
  return int32_t(Negative ? 0u - V : V);
}

double StrToFloat(const std::string& S) {
  double V = 0;
  if (!ParseFloat(S, V)) throw EConvertError("'" + S + "' is not a valid floating point value");
  return V;
}

bool TryStrToFloat(const std::string& S, double& Value) {
  // A local is needed because from_chars may store a number before the text as a whole is refused:
  // "1.5.2" stores 1.5 and then fails.
  double V = 0;
  if (!ParseFloat(S, V)) return false;
  Value = V;
  return true;
}

double StrToFloatDef(const std::string& S, double Default) {
  double V = 0;
  return ParseFloat(S, V) ? V : Default;
}

std::string IntToStr(int64_t Value) { return std::to_string(Value); }

// Digits is a minimum: 255 with 4 digits gives "00FF", and a longer value is not cut.
std::string IntToHex(uint64_t Value, int Digits) {
  std::string S = UnsignedToText(Value, 16);
  if (Digits > static_cast<int>(S.size())) S.insert(0, Digits - S.size(), '0');
  return S;
}

// General format with 15 significant digits: fixed notation unless the exponent is below -4 or
// at least 15; no trailing zeros; the exponent as "E" + sign when negative + its digits ("1E20").
std::string FloatToStr(double Value) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
  // A whole number of at most 15 digits prints as the integer ("%.15G" uses no exponent for it
  // and drops the point); negative zero keeps its sign through the general way.
  if (std::fabs(Value) < 1e15 && Value == std::trunc(Value) && !(Value == 0 && std::signbit(Value)))
    return std::to_string(static_cast<int64_t>(Value));
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%.15G", Value);
  std::string S = Buf;
  // Only a result in exponent notation needs reworking below. C prints the exponent with a sign
  // and at least two digits, so "1E+20" becomes "1E20" and "1E-05" becomes "1E-5".
  size_t E = S.find('E');
  if (E == std::string::npos) return S;
  std::string Mantissa = S.substr(0, E);
  std::string Exponent = S.substr(E + 1);
  bool Negative = !Exponent.empty() && Exponent[0] == '-';
  size_t I = (!Exponent.empty() && (Exponent[0] == '-' || Exponent[0] == '+')) ? 1 : 0;
  while (I + 1 < Exponent.size() && Exponent[I] == '0') ++I;
  return Mantissa + "E" + (Negative ? "-" : "") + Exponent.substr(I);
}

// Walks Fmt once and takes the arguments strictly in order. A "*" uses up an argument before the
// value it applies to, too few arguments raise EConvertError, and left-over ones are ignored.
std::string Format(const std::string& Fmt, std::initializer_list<TVarRec> Args) {
  std::string Out;
  const TVarRec* Next = Args.begin();
  auto TakeArg = [&]() -> const TVarRec& {
    if (Next == Args.end()) RaiseBadFormat(Fmt);
    return *Next++;
  };
  auto TakeNumber = [&](size_t& I) {  // digits, or "*" taking an integer argument
    if (I < Fmt.size() && Fmt[I] == '*') {
      ++I;
      const int64_t* V = std::get_if<int64_t>(&TakeArg());
      if (!V) RaiseBadFormat(Fmt);
      // A negative width or precision counts as 0, and the upper bound limits how much padding one
      // directive can ask for.
      return static_cast<int>(std::clamp<int64_t>(*V, 0, 4096));
    }
    // The cap is applied after each digit, so a long run of digits can't overflow N.
    int N = 0;
    while (I < Fmt.size() && Fmt[I] >= '0' && Fmt[I] <= '9') N = std::min(N * 10 + (Fmt[I++] - '0'), 4096);
    return N;
  };
  for (size_t I = 0; I < Fmt.size(); ++I) {
    if (Fmt[I] != '%') {
      Out += Fmt[I];
      continue;
    }
    ++I;
    if (I < Fmt.size() && Fmt[I] == '%') {
      Out += '%';
      continue;
    }
    TFormatField Field;
    if (I < Fmt.size() && Fmt[I] == '-') {
      Field.Left = true;
      ++I;
    }
    // A leading 0 is simply part of the width, so "%08d" pads with blanks; zeros come from the
    // precision, as in "%.8d".
    if (I < Fmt.size() && ((Fmt[I] >= '0' && Fmt[I] <= '9') || Fmt[I] == '*')) Field.Width = TakeNumber(I);
    if (I < Fmt.size() && Fmt[I] == '.') {
      ++I;
      // A point without digits after it reads as precision 0.
      Field.Prec = TakeNumber(I);
    }
    // A lone "%" at the end, or a directive cut off before its type letter, is an error and is not
    // printed as it stands.
    if (I >= Fmt.size()) RaiseBadFormat(Fmt);
    // The type letter works in either case; hexadecimal digits come out in capitals both ways.
    Field.Type = LowerAscii(Fmt[I]);
    Out += Pad(FormatOne(Field, TakeArg(), Fmt), Field);
  }
  return Out;
}

bool IsPathDelimiter(char C) { return C == '\\' || C == '/'; }

std::string ExtractFilePath(const std::string& Path) {
  size_t I = Path.size();
  while (I > 0 && !IsPathDelimiter(Path[I - 1])) --I;
  return Path.substr(0, I);
}

// The folder part is always a prefix of Path, so its length is where the name begins.
std::string ExtractFileName(const std::string& Path) { return Path.substr(ExtractFilePath(Path).size()); }

std::string ExtractFileExt(const std::string& Path) {
  std::string Name = ExtractFileName(Path);
  // Searches the name alone, so a dot in a folder name doesn't count. A name such as ".profile" is
  // all extension.
  size_t Dot = Name.rfind('.');
  return Dot == std::string::npos ? std::string() : Name.substr(Dot);
}

std::string ChangeFileExt(const std::string& Path, const std::string& Ext) {
  std::string Old = ExtractFileExt(Path);
  // The old extension is a suffix of Path and is cut by length: "a/b.txt" with ".dat" gives
  // "a/b.dat". A path without one just gets Ext appended.
  return Path.substr(0, Path.size() - Old.size()) + Ext;
}

// A path already ending in either separator is left alone; an empty path stays empty (so that
// an unset folder plus a name stays a relative name, never a name at the root).
std::string IncludeTrailingBackslash(const std::string& Path) {
  if (Path.empty() || IsPathDelimiter(Path.back())) return Path;
  return Path + "\\";
}

int Pos(const std::string& Sub, const std::string& S) {
  // std::string::find would report an empty Sub at offset 0, which would become position 1; here
  // it counts as absent.
  if (Sub.empty()) return 0;
  size_t P = S.find(Sub);
  return P == std::string::npos ? 0 : static_cast<int>(P) + 1;
}
