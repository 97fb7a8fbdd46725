// The interpreter's text helpers: symbols, the number reader and the random lines.
#include <memory>
#include <string>

#include "base/LogFile.h"
#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "control/script/Engine.h"
#include "base/Random.h"
#include "objects/character/Symbols.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/SysUtils.h"

namespace {
// A value of the symbols file may hold symbols itself; one that holds its own symbol would be
// replaced for ever, so the replacements and the text they build are bounded.
constexpr int32_t MaxSymbolReplacements = 1000;
constexpr size_t MaxReplacedLength = 1 << 20;

// S is the text between the two "#": section, a point, key (up to a second point).
bool ValidSymbol(const std::string& S, std::string& Section, std::string& Key) {
  if (S.size() < 2) return false;
  SplitSymbolName(S, Section, Key);
  return !Section.empty() && !Key.empty();
}

void LogSymbolError(const std::string& Script) {
  if (Log) Log->LogErrorFmt("SymbolReplacement", "Symbol parsing error in %s", {Script});
}

// Replaces every symbol of Text; false (and a log line) on a malformed symbol or a runaway value.
bool ReplaceSymbols(std::string& Text, const std::string& Script) {
  std::unique_ptr<TSymbolsFile> Symbols;
  std::string Section, Key;
  int32_t Replacements = 0;
  for (size_t P; (P = Text.find('#')) != std::string::npos;) {
    const size_t Close = Text.find('#', P + 1);
    const std::string S = Text.substr(P + 1, Close == std::string::npos ? std::string::npos : Close - P - 1);
    if (!ValidSymbol(S, Section, Key) || ++Replacements > MaxSymbolReplacements) {
      LogSymbolError(Script);
      return false;
    }
    if (!Symbols) Symbols = std::make_unique<TSymbolsFile>();
    Text.replace(P, S.size() + 2, Symbols->Value(Section, Key, ""));
    if (Text.size() > MaxReplacedLength) {
      LogSymbolError(Script);
      return false;
    }
  }
  return true;
}
}  // namespace

void SymbolReplacement(const std::string& Script, std::string& Result) {
  Result = Script;
  if (Script.find_first_of("#\n\r\t") == std::string::npos) return;  // nothing to replace
  try {
    if (!ReplaceSymbols(Result, Script)) {
      Result = Script;
      return;
    }
    std::string Clean;
    Clean.reserve(Result.size());
    for (char C : Result) {
      if (C == '\n') continue;
      Clean += (C == '\r' || C == '\t') ? ' ' : C;
    }
    Result = std::move(Clean);
  } catch (const std::exception& E) {
    if (Log) Log->LogError("SymbolReplace " + std::string(E.what()));
  }
}

namespace {
std::string LowerSuffix(const std::string& Section) {
  const size_t Point = Section.rfind('.');
  return Point == std::string::npos ? std::string() : LowerCase(Section.substr(Point));
}

// A missing section with the suffix From gives way to the same name one character shorter
// (".say3" to ".say2", ".say2" to ".say").
void FallBack(const TMemIniFile& Ini, std::string& Section, const char* From, char Last) {
  if (Ini.SectionExists(Section) || LowerSuffix(Section) != From) return;
  if (CurrDbgLvl >= 2 && Log) Log->LogFmt("GetRandText", "Fallback, no matching section for %s", {Section});
  if (Last) Section.back() = Last;
  else Section.pop_back();
}
}  // namespace

void GetRandText(const std::string& Section, std::string& Text) {
  Text.clear();
  try {
    TMemIniFile Ini;
    LoadStringFromPAK(Ini, GameLib, GamePath, "conversations\\RandText.ini");
    std::string Name = Section;
    FallBack(Ini, Name, ".say3", '2');
    FallBack(Ini, Name, ".say2", '\0');
    TStringList Keys;
    Ini.ReadSection(Name, Keys);
    if (Keys.Count() == 0) {
      if (Log) Log->LogFmt("GetRandText", "No section, or no entries in section %s", {Name});
      return;
    }
    Text = Ini.ReadString(Name, Keys[Random(Keys.Count())], "");
    if (!Text.empty() && Text.front() == '[' && Log)
      Log->LogFmt("GetRandText", "*WARNING! Suspicious \"[\" as first character in %s", {Text});
  } catch (const std::exception& E) {
    if (Log) Log->LogError("GetRandText " + std::string(E.what()));
  }
}
