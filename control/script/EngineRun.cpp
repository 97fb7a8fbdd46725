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
#include "control/script/EngineObjects.h"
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

void TScriptObject::AddCommand(const TScriptCommandRow& Row) {
  Commands[LowerCase(Row.Name)] = Row;
  ReadScripts.clear();  // a kept reading may name a command that was unknown
  ReadScriptBytes = 0;
}

const TScriptCommandRow* TScriptObject::FindCommand(const std::string& Name) const {
  if (Name.size() > MaxTokenLength) return nullptr;
  auto It = Commands.find(HasUpper(Name) ? LowerCase(Name) : Name);
  return It == Commands.end() ? nullptr : &It->second;
}

std::shared_ptr<const TReadScript> TScriptObject::KeptReading(const std::string& Text) {
  if (auto It = ReadScripts.find(Text); It != ReadScripts.end()) return It->second;
  std::shared_ptr<const TReadScript> Read = ReadWhole(Text);
  if (ReadScripts.size() >= MaxReadScripts || ReadScriptBytes + Text.size() > MaxReadScriptBytes) {
    ReadScripts.clear();
    ReadScriptBytes = 0;
  }
  ReadScripts.emplace(Text, Read);
  ReadScriptBytes += Text.size() + (Read ? Read->Script.size() : 0);
  return Read;
}

// The loop's own reading of every statement, made with the scan's own parts, up to the first
// empty statement; nullptr when a part would log (the text is then read as it runs, logging as
// it goes) or the text holds a "#" (symbols come from a file that may change).
std::shared_ptr<const TReadScript> TScriptObject::ReadWhole(const std::string& Text) {
  if (Text.find('#') != std::string::npos) return nullptr;
  auto Read = std::make_shared<TReadScript>();
  TRSVars Vars;
  bool NeedsSymbols = false;
  TRSVars* const Outer = CurrentVars;
  CurrentVars = &Vars;
  Reading = true;
  ReadSpoiled = false;
  try {
    Vars.Script = LowerScript(Text, NeedsSymbols);
    if (NeedsSymbols) {  // line breaks and tabs alone
      std::string Replaced;
      SymbolReplacement(Vars.Script, Replaced);
      Vars.Script = std::move(Replaced);
    }
    ParseToNextLineDelimiter(Vars.Line);
    while (!Vars.Line.empty() && !Vars.Abort && !ReadSpoiled) {
      TReadStatement S;
      S.Line = Vars.Line;
      S.Params = Vars.Params;
      S.Pos = Vars.Pos;
      S.ParamText = ExtractParameters();
      S.HasObject = SplitHead(Vars.Line, S.ObjectName, S.Token);
      if (S.Token == "else") S.Token = "elsedo";
      S.Dispatch = S.Token != "end";
      S.Row = S.Dispatch ? FindCommand(S.Token) : nullptr;
      S.OpensBlock = StartsWith(S.Token, "if");
      const std::string Statement = HasUpper(Vars.Line) ? LowerCase(Vars.Line) : Vars.Line;
      const std::string_view C = CommandPart(Statement);
      S.Seek = uint8_t((StartsWith(C, "if") ? TReadScript::StartsIf : 0) | (C == "endif" ? TReadScript::IsEndif : 0) |
                       (StartsWith(C, "endif") ? TReadScript::StartsEndif : 0) |
                       (StartsWith(C, "else") ? TReadScript::StartsElse : 0));
      Read->Statements.push_back(std::move(S));
      ++Vars.Pos;
      ParseToNextLineDelimiter(Vars.Line);
    }
  } catch (...) {
    ReadSpoiled = true;
  }
  Reading = false;
  CurrentVars = Outer;
  if (ReadSpoiled || Vars.Abort) return nullptr;
  Read->Script = std::move(Vars.Script);
  return Read;
}

void TScriptObject::RunScript(TGameObject* Sender, const std::string& Text) {
  auto Found = ReadScripts.find(Text);
  if (Found == ReadScripts.end() && AllBlank(Text)) return;
  std::shared_ptr<const TReadScript> Read;
  TRSVars* const Outer = CurrentVars;
  TRSVars Vars;
  bool NeedsSymbols = false;
  try {
    if (KeepReadings) Read = Found != ReadScripts.end() ? Found->second : KeptReading(Text);
    Vars.Read = Read.get();
    Vars.Script = Read ? Read->Script : LowerScript(Text, NeedsSymbols);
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

// A command's own failure becomes its warning, which the loop logs after the statement; an
// unguarded command's failure leaves the loop, and RunScript logs it.
void TScriptObject::DispatchToken() { DispatchRow(FindCommand(CurrentVars->Token)); }

void TScriptObject::DispatchRow(const TScriptCommandRow* Row) {
  TRSVars& V = *CurrentVars;
  if (!Row) {
    if (Log) Log->LogFmt("Engine.RunScript", " ** WARNING: Unrecognized Token = %s in %s", {V.Token, V.Script});
    return;
  }
  const auto Run = [&] {
    if (Row->ParamCount != AnyParamCount && static_cast<int32_t>(V.Params.size()) != Row->ParamCount)
      throw EScriptError(sInvalidParamCount);
    Row->Handler(*this, V);
  };
  if (Row->Unguarded) {
    Run();
    return;
  }
  try {
    Run();
  } catch (...) {
    V.Warning = V.Token + " " + MessageOf(std::current_exception());
  }
}

void TScriptObject::RunStatements() {
  TRSVars& V = *CurrentVars;
  if (V.Read) {
    RunReadStatements();
    return;
  }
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

// The loop over a kept reading: each statement leaves the run's record as the scan would have.
void TScriptObject::RunReadStatements() {
  TRSVars& V = *CurrentVars;
  const std::vector<TReadStatement>& List = V.Read->Statements;
  V.IfDepth = 0;
  for (V.At = 0; V.At < List.size() && !V.Abort; ++V.At) {
    const TReadStatement& S = List[V.At];
    V.Line = S.Line;
    V.Params = S.Params;
    V.Pos = S.Pos;
    if (!PumpMessages() || !WithinBudget()) break;
    V.SkipBlock = false;
    V.ParamText = S.ParamText;
    if (S.HasObject) {
      V.ObjectName = S.ObjectName;
      V.Target = FindScriptObject(V.ObjectName);
      if (!V.Target && Log)
        Log->LogFmt("Engine.RunScript", " ** WARNING: Invalid ObjectName = %s in %s", {V.ObjectName, V.Line});
    } else {
      V.ObjectName.clear();
      V.Target = V.Sender;
    }
    V.Token = S.Token;
    if (S.Dispatch) DispatchRow(S.Row);
    if (!V.Warning.empty()) {
      if (Log) Log->LogFmt("Engine.RunScript", " ** WARNING %s in %s", {V.Warning, V.Line});
      V.Warning.clear();
    }
    if (V.Abort) break;
    if (S.OpensBlock) ++V.IfDepth;
    if (V.SkipBlock) SeekReadElseEndif();
  }
}

// SeekToNextElseEndif over a kept reading.
void TScriptObject::SeekReadElseEndif() {
  TRSVars& V = *CurrentVars;
  const std::vector<TReadStatement>& List = V.Read->Statements;
  auto Fail = [&](const char* Why) {
    if (Log) Log->LogFmt("Engine.RunScript", "SeekToNextElseEndif " + std::string(Why) + " in %s", {V.Script});
    V.Abort = true;
  };
  const int32_t N = V.IfDepth;
  int32_t A = N + 1;
  for (;;) {
    if (++V.At >= List.size()) return Fail("Premature end of Script line while seeking END");
    const TReadStatement& S = List[V.At];
    V.Pos = S.Pos;
    if (S.Seek & TReadScript::StartsIf) ++A;
    else if (S.Seek & TReadScript::IsEndif) --A;
    if (A < N) return Fail("Nesting error. Parser failure");
    if (A == N && (S.Seek & TReadScript::StartsEndif)) {
      --V.IfDepth;
      return;
    }
    if (A == N + 1 && (S.Seek & TReadScript::StartsElse)) {
      if (V.SkipBlock) ++V.IfDepth;
      else if (Log) Log->LogFmt("Engine.RunScript", " ** WARNING: found unexpected ELSE in %s", {V.Script});
      return;
    }
  }
}

// Skips to the "else" or "endif" that belongs to the block just opened (or, from an else, to its
// endif). A statement is judged by the text after its first point, so an object part is ignored.
void TScriptObject::SeekToNextElseEndif() {
  TRSVars& V = *CurrentVars;
  if (V.Read) {
    SeekReadElseEndif();
    return;
  }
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
