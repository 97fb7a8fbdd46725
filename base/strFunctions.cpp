/*
 * Cuts, measures and recases texts, and copies ini settings key by key. The splitters that consume
 * their input build on one step, strSplitFirst: each call takes one field off the front, and
 * callers loop until the rest is empty. The field lookup scans in place instead, so it needs no
 * working copy. Nothing is shared between calls; results travel through return values and
 * reference parameters.
 */
#include "base/strFunctions.h"

#include "platform/Classes.h"
#include "platform/Profile.h"
#include "platform/SysUtils.h"

namespace {
constexpr char CaseBit = 0x20;
}

char strLastChar(const std::string& S) { return S.empty() ? '\0' : S.back(); }

void strDeleteLast(std::string& S) {
  if (!S.empty()) S.pop_back();
}

void strDeleteFirst(std::string& S) {
  if (!S.empty()) S.erase(0, 1);
}

void strSplitFirst(std::string& S, char Delim, std::string& Token) {
  size_t At = S.find(Delim);
  if (At == std::string::npos) {
    Token = S;
    S.clear();
    return;
  }
  Token = S.substr(0, At);
  // At + 1 drops the delimiter too: "a,b,c" leaves "b,c", while "a," leaves "", which ends a
  // caller's loop without a last empty field.
  S.erase(0, At + 1);
}

int32_t strTokenCount(const std::string& S, char Delim) {
  std::string Rest = S, Token;
  int32_t Count = 0;
  while (!Rest.empty()) {
    strSplitFirst(Rest, Delim, Token);
    ++Count;
  }
  return Count;
}

// Taken in one piece: script commands read their parameters' fields on every run.
std::string strTokenAt(const std::string& S, char Delim, int32_t Index) {
  if (Index < 0) return std::string();
  size_t Start = 0;
  for (int32_t Seen = 0; Seen < Index; ++Seen) {
    const size_t At = S.find(Delim, Start);
    if (At == std::string::npos) return std::string();
    Start = At + 1;
  }
  const size_t End = S.find(Delim, Start);
  // Start may equal S.size(), as for "a," with Index 1; substr accepts that and gives "", so no
  // extra check is needed.
  return S.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
}

void strSplitToList(const std::string& S, char Delim, TStringList& List) {
  List.Clear();
  std::string Rest = S, Token;
  int EmptyInARow = 0;
  while (!Rest.empty()) {
    strSplitFirst(Rest, Delim, Token);
    if (Token.empty()) {
      if (++EmptyInARow == 2) break;
      continue;
    }
    // Only adjacent empty fields count towards the stop, so any filled field restarts the count.
    EmptyInARow = 0;
    List.Add(Token);
  }
}

std::string strLeft(const std::string& S, int32_t Count) {
  if (Count <= 0) return std::string();
  return S.substr(0, static_cast<size_t>(Count));
}

std::string strRight(const std::string& S, int32_t Count) {
  if (Count <= 0) return std::string();
  // Keeps the unsigned subtraction below from wrapping when Count exceeds the length.
  if (static_cast<size_t>(Count) >= S.size()) return S;
  return S.substr(S.size() - static_cast<size_t>(Count));
}

std::string strMid(const std::string& S, int32_t From, int32_t Count) {
  size_t Start = static_cast<uint16_t>(From);
  size_t Length = static_cast<uint16_t>(Count);
  if (Start == 0) Start = 1;
  // substr throws when its start lies beyond the end. For "abcdef", From 2 and Count 3 give "bcd".
  if (Start > S.size()) return std::string();
  return S.substr(Start - 1, Length);
}

std::string strPadLeft(const std::string& S, char Ch, int32_t Width) {
  if (Width <= 0 || S.size() >= static_cast<size_t>(Width)) return S;
  return std::string(static_cast<size_t>(Width) - S.size(), Ch) + S;
}

int32_t strPos(const std::string& S, const std::string& Sub) {
  // Needed for an empty Sub, which find would report at offset 0, giving 1.
  if (S.empty()) return 0;
  size_t At = S.find(Sub);
  return At == std::string::npos ? 0 : static_cast<int32_t>(At) + 1;
}

void strSplitAt(std::string& S, const std::string& Sep, std::string& Head) {
  if (S.empty()) {
    Head.clear();
    return;
  }
  // An empty Sep counts as absent; find would match it at offset 0.
  size_t At = Sep.empty() ? std::string::npos : S.find(Sep);
  if (At == std::string::npos) {
    Head = S;
    S.clear();
    return;
  }
  Head = Trim(S.substr(0, At));
  S = Trim(S.substr(At + 1));
}

std::string strProperCase(const std::string& S) {
  std::string Result = LowerCase(S);
  for (size_t I = 0; I < Result.size(); ++I)
    if (IsLowerAlpha(Result[I]) && (I == 0 || Result[I - 1] == ' ')) Result[I] = UpCaseChar(Result[I]);
  return Result;
}

std::string strCapitalised(const std::string& S) {
  std::string Result = LowerCase(S);
  if (!Result.empty() && IsLowerAlpha(Result[0])) Result[0] = UpCaseChar(Result[0]);
  return Result;
}

std::string strBoolToYN(bool B) { return B ? "Y" : "N"; }

bool strToBool(const std::string& S) { return S.empty() || (S[0] != 'f' && S[0] != 'F'); }

bool IsDigit(char Ch) { return Ch >= '0' && Ch <= '9'; }

bool IsLowerAlpha(char Ch) { return Ch >= 'a' && Ch <= 'z'; }

// 'a' (0x61) becomes 'A' (0x41), but '1' (0x31) would become 0x11, so the casing routines test
// IsLowerAlpha first.
char UpCaseChar(char Ch) { return static_cast<char>(Ch & ~CaseBit); }

void CopyIniValues(const TMemIniFile& Src, TMemIniFile& Dst) {
  TStringList Sections, Lines;
  Src.ReadSections(Sections);
  for (int S = 0; S < Sections.Count(); ++S) {
    Src.ReadSectionValues(Sections[S], Lines);
    for (int L = 0; L < Lines.Count(); ++L) {
      // The key ends at the first '=', so a value containing '=' cannot disturb it; the value
      // itself is read back by key.
      std::string Key = strTokenAt(Lines[L], '=', 0);
      Dst.WriteString(Sections[S], Key, Src.ReadString(Sections[S], Key, ""));
    }
  }
}
