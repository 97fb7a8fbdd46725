// RunScript, the statement loop, If blocks and the dispatch to the command table.
#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "base/LogFile.h"
#include "control/script/Engine.h"
#include "control/script/EngineCommands.h"
#include "platform/Messages.h"
#include "platform/SysUtils.h"

TScriptObject* ScriptObject = nullptr;
int32_t ScriptDepth = 0;

namespace {
constexpr size_t MaxTokenLength = 255;

std::string MessageOf(const std::exception_ptr& E) {
  try {
    std::rethrow_exception(E);
  } catch (const std::exception& X) {
    return X.what();
  } catch (...) {
    return "Unknown exception";
  }
}

bool StartsWith(std::string_view S, std::string_view Prefix) { return S.substr(0, Prefix.size()) == Prefix; }

// What a statement says after its first point, trimmed; the whole statement when that is empty.
std::string_view CommandPart(const std::string& Statement) {
  std::string_view C = Statement;
  const size_t Point = C.find('.');
  if (Point == std::string_view::npos) return C;
  C.remove_prefix(Point + 1);
  while (!C.empty() && static_cast<unsigned char>(C.front()) <= ' ') C.remove_prefix(1);
  while (!C.empty() && static_cast<unsigned char>(C.back()) <= ' ') C.remove_suffix(1);
  return C.empty() ? std::string_view(Statement) : C;
}

// The lower-cased text of a script, and whether it holds a "#", a tab or a line break (what the
// symbol pass handles), in one pass over it.
// Per character: its lower case (ASCII), and bit 8 for the characters the symbol pass handles.
constexpr std::array<uint16_t, 256> ScriptCharTable = [] {
  std::array<uint16_t, 256> T{};
  for (int C = 0; C < 256; ++C) T[size_t(C)] = uint16_t(C >= 'A' && C <= 'Z' ? C + ('a' - 'A') : C);
  for (const unsigned char C : {'#', '\n', '\r', '\t'}) T[C] |= 0x100;
  return T;
}();

std::string LowerScript(const std::string& Text, bool& NeedsSymbols) {
  std::string S(Text.size(), '\0');
  const auto* In = reinterpret_cast<const unsigned char*>(Text.data());
  char* Out = S.data();
  uint32_t Special = 0;
  for (size_t I = 0, N = Text.size(); I < N; ++I) {
    const uint32_t Entry = ScriptCharTable[In[I]];
    Special |= Entry;
    Out[I] = char(Entry);
  }
  NeedsSymbols = (Special & 0x100) != 0;
  return S;
}

bool AllBlank(const std::string& S) {
  return std::all_of(S.begin(), S.end(), [](char C) { return static_cast<unsigned char>(C) <= ' '; });
}

bool HasUpper(const std::string& S) {
  return std::any_of(S.begin(), S.end(), [](char C) { return C >= 'A' && C <= 'Z'; });
}

// Between two statements the program's window messages run (clocks, input, posted screens).
bool PumpMessages() {
  if (!Application) return true;
  Application->ProcessMessages();
  return !Application->Terminated;
}
}  // namespace

void ScriptWarning(const std::string& Text) {
  if (Log) Log->LogFmt("Engine.RunScript", "%s", {Text});
}

void ScriptError(const std::string& Text) {
  if (Log) Log->LogErrorFmt("Engine.RunScript", "%s", {Text});
}

TScriptObject::TScriptObject() {
  for (const TScriptCommandRow& Row : ScriptCommandTable()) AddCommand(Row);
}

void TScriptObject::AddCommand(const TScriptCommandRow& Row) { Commands[LowerCase(Row.Name)] = Row; }

const TScriptCommandRow* TScriptObject::FindCommand(const std::string& Name) const {
  if (Name.size() > MaxTokenLength) return nullptr;
  auto It = Commands.find(HasUpper(Name) ? LowerCase(Name) : Name);
  return It == Commands.end() ? nullptr : &It->second;
}

void TScriptObject::RunScript(TGameObject* Sender, const std::string& Text) {
  if (AllBlank(Text)) return;
  TRSVars* const Outer = CurrentVars;
  TRSVars Vars;
  bool NeedsSymbols = false;
  try {
    Vars.Script = LowerScript(Text, NeedsSymbols);
    Vars.Sender = Sender;
  } catch (const std::exception& E) {
    ScriptError("ScriptObject setup: " + std::string(E.what()));
  }
  CurrentVars = &Vars;
  if (++ScriptDepth == 1) StatementsRun = 0;
  if (ScriptDepth > MaxScriptDepth) {
    ScriptError("MaxScriptEntry count exceeded, RunScript recursion aborting in ");
  } else {
    try {
      if (NeedsSymbols) {
        std::string Replaced;
        SymbolReplacement(Vars.Script, Replaced);
        Vars.Script = std::move(Replaced);
      }
      RunStatements();
    } catch (...) {
      ScriptError(MessageOf(std::current_exception()));
    }
  }
  if (--ScriptDepth < 0) ScriptError("Script Recursion Counter underflow. Internal Error.");
  if (!Vars.Warning.empty()) {
    ScriptWarning("** WARNING: Can not perform " + Vars.Warning + " in " + Vars.Line);
    Vars.Warning.clear();
  }
  CurrentVars = Outer;
}

bool TScriptObject::WithinBudget() {
  if (++StatementsRun < MaxStatementsPerRun) return true;
  if (StatementsRun == MaxStatementsPerRun)
    ScriptError("Script statement limit exceeded, RunScript aborting in " + CurrentVars->Script);
  return false;
}

// A command's own failure becomes its warning, which the loop logs after the statement.
void TScriptObject::DispatchToken() {
  TRSVars& V = *CurrentVars;
  const TScriptCommandRow* Row = FindCommand(V.Token);
  if (!Row) {
    if (Log) Log->LogFmt("Engine.RunScript", " ** WARNING: Unrecognized Token = %s in %s", {V.Token, V.Script});
    return;
  }
  try {
    if (Row->ParamCount != AnyParamCount && static_cast<int32_t>(V.Params.size()) != Row->ParamCount)
      throw EScriptError(sInvalidParamCount);
    Row->Handler(*this, V);
  } catch (...) {
    V.Warning = V.Token + " " + MessageOf(std::current_exception());
  }
}

void TScriptObject::RunStatements() {
  TRSVars& V = *CurrentVars;
  V.IfDepth = 0;
  V.Pos = 0;
  ParseToNextLineDelimiter(V.Line);
  while (!V.Line.empty() && !V.Abort) {
    if (!PumpMessages() || !WithinBudget()) break;
    V.SkipBlock = false;
    V.ParamText = ExtractParameters();
    V.Token = ResolveObjectAndToken();
    if (V.Token == "else") V.Token = "elsedo";
    if (V.Token != "end") DispatchToken();
    if (!V.Warning.empty()) {
      if (Log) Log->LogFmt("Engine.RunScript", " ** WARNING %s in %s", {V.Warning, V.Line});
      V.Warning.clear();
    }
    if (V.Abort) break;
    if (StartsWith(V.Token, "if")) ++V.IfDepth;
    if (V.SkipBlock) SeekToNextElseEndif();
    ++V.Pos;
    ParseToNextLineDelimiter(V.Line);
  }
}

// Skips to the "else" or "endif" that belongs to the block just opened (or, from an else, to its
// endif). A statement is judged by the text after its first point, so an object part is ignored.
void TScriptObject::SeekToNextElseEndif() {
  TRSVars& V = *CurrentVars;
  try {
    const int32_t N = V.IfDepth;
    int32_t A = N + 1;
    for (;;) {
      ++V.Pos;
      std::string Statement;
      ParseToNextLineDelimiter(Statement);
      if (Statement.empty()) throw EScriptError("Premature end of Script line while seeking END");
      if (HasUpper(Statement)) Statement = LowerCase(Statement);
      const std::string_view C = CommandPart(Statement);
      if (StartsWith(C, "if")) ++A;
      else if (C == "endif") --A;
      if (A < N) throw EScriptError("Nesting error. Parser failure");
      if (A == N && StartsWith(C, "endif")) {
        --V.IfDepth;
        return;
      }
      if (A == N + 1 && StartsWith(C, "else")) {
        if (V.SkipBlock) ++V.IfDepth;
        else if (Log) Log->LogFmt("Engine.RunScript", " ** WARNING: found unexpected ELSE in %s", {V.Script});
        return;
      }
    }
  } catch (const std::exception& E) {
    if (Log) Log->LogFmt("Engine.RunScript", "SeekToNextElseEndif " + std::string(E.what()) + " in %s", {V.Script});
    V.Abort = true;
  }
}
