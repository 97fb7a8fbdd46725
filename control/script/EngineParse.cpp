// Scanning one statement: the delimiter stack, the parameters, the object part and the command.
#include <algorithm>
#include <array>
#include <string>

#include "base/LogFile.h"
#include "control/script/Engine.h"
#include "control/script/EngineObjects.h"
#include "platform/SysUtils.h"

namespace {
constexpr size_t MaxDelimiters = 250;

// The characters the statement scan stops at; everything else is ordinary text.
constexpr std::array<bool, 256> DelimiterTable = [] {
  std::array<bool, 256> T{};
  for (const unsigned char C : {'"', '(', ')', ',', ';'}) T[C] = true;
  return T;
}();

bool IsDelimiter(char C) { return DelimiterTable[static_cast<unsigned char>(C)]; }

// Narrows S[From, To) to leave out the characters <= ' ' at both ends.
void TrimBounds(const std::string& S, size_t& From, size_t& To) {
  while (From < To && static_cast<unsigned char>(S[From]) <= ' ') ++From;
  while (To > From && static_cast<unsigned char>(S[To - 1]) <= ' ') --To;
}

// S[From, To) without the characters <= ' ' at both ends, in one copy.
std::string TrimmedRange(const std::string& S, size_t From, size_t To) {
  TrimBounds(S, From, To);
  return S.substr(From, To - From);
}

// Out := S[From, To) trimmed and lower-cased, reusing Out's storage.
void AssignLowerTrimmed(std::string& Out, const std::string& S, size_t From, size_t To) {
  TrimBounds(S, From, To);
  Out.assign(S, From, To - From);
  for (char& C : Out)
    if (C >= 'A' && C <= 'Z') C = char(C + ('a' - 'A'));
}

// The open delimiters of a statement, innermost last: a ";" at the bottom, at most one "(" and one
// quote above it (the scan refuses deeper nesting before it could push more).
class TDelimiterStack {
 public:
  size_t size() const { return Count; }
  bool empty() const { return Count == 0; }
  char back() const { return Items[Count - 1]; }
  void push_back(char C) { Items[Count++] = C; }
  void pop_back() { --Count; }

 private:
  char Items[8] = {';'};
  size_t Count = 1;
};

// The text of a parse error, logged with the whole script.
void RaiseParse(const std::string& Message) { throw EScriptError(Message); }
}  // namespace

void TScriptObject::AddParam(const std::string& Script, size_t From, size_t To) {
  TRSVars& V = *CurrentVars;
  std::string Param = TrimmedRange(Script, From, To > From ? To : From);
  if (!Param.empty() && Param.front() == '"') {
    if (Param.size() > 1 && Param.back() == '"') {
      Param = Param.substr(1, Param.size() - 2);
    } else if (Reading) {
      ReadSpoiled = true;
    } else if (Log) {
      Log->LogFmt("ParseToNextLineDelimiter", "** Suspicious use of Double-Quote at %s in\r %s", {Param, V.Script});
    }
  }
  V.Params.push_back(std::move(Param));
}

// Pos is the 1-based index of the ";" that ended the last statement, and the loop steps it by one
// before reading, so the next statement starts at the 0-based index Pos - 1 (0 at first).
void TScriptObject::ParseToNextLineDelimiter(std::string& Line) {
  TRSVars& V = *CurrentVars;
  Line.clear();
  V.Params.clear();
  if (V.Script.empty() || V.Script.back() != ';') V.Script += ';';
  if (V.Pos >= static_cast<int32_t>(V.Script.size())) return;
  const std::string& S = V.Script;
  const size_t Start = V.Pos > 0 ? size_t(V.Pos - 1) : 0;
  try {
    TDelimiterStack Stack;
    size_t ParamStart = Start;
    for (size_t I = Start; I < S.size(); ++I) {
      const char C = S[I];
      if (!IsDelimiter(C)) continue;  // ordinary text, the most of a script
      if (Stack.size() > MaxDelimiters) RaiseParse("DelimiterStack Overflow");
      if (Stack.empty()) RaiseParse("DelimiterStack Underflow");
      const char Top = Stack.back();
      if (C == '"') {
        if (Top == '"') Stack.pop_back();
        else if (Top == '(') Stack.push_back('"');
        else RaiseParse("Double-Quote (\") blocks must be within Parathenses");
      } else if (Top == '"') {
        continue;  // quoted text: every other character is ordinary
      } else if (C == '(') {
        if (Top == '(') RaiseParse("Expecting \")\" but found \"(\", parenthesis nesting not (yet) supported");
        Stack.push_back('(');
        ParamStart = I + 1;
      } else if (C == ')') {
        if (Top == ';') RaiseParse("Unexpected \")\" found, parentheses are not balanced");
        Stack.pop_back();
        AddParam(S, ParamStart, I);
        ParamStart = I + 1;
      } else if (C == ',') {
        AddParam(S, ParamStart, I);
        ParamStart = I + 1;
      } else if (C == ';' && Top == ';') {
        size_t From = Start, To = I;
        TrimBounds(S, From, To);
        Line.assign(S, From, To - From);
        V.Pos = static_cast<int32_t>(I) + 1;
        return;
      }
    }
    RaiseParse("Unexpected end of line, looking for mate to " + std::string(1, Stack.back()));
  } catch (const std::exception& E) {
    Line.clear();
    if (Reading) ReadSpoiled = true;
    else ScriptError("ParseToNextLineDelimiter " + std::string(E.what()) + " in " + V.Script);
    V.Abort = true;
  }
}

std::string TScriptObject::ExtractParameters() {
  const TRSVars& V = *CurrentVars;
  const size_t Open = V.Line.find('(');
  if (Open == std::string::npos) return std::string();
  size_t From = Open + 1, To = V.Line.size();
  TrimBounds(V.Line, From, To);
  if (To > From && V.Line[To - 1] == ')') return TrimmedRange(V.Line, From, To - 1);
  const std::string Text = V.Line.substr(From, To - From);
  if (Reading) {
    ReadSpoiled = true;
  } else if (Log) {
    Log->LogFmt("Engine.RunScript", "ExtractParameters: RParen missing, or illegal char(s) after RParen, in %s",
                {V.Line});
    if (!Text.empty() && Text.back() == ':')
      ScriptWarning("Warning: possible use of COLON instead of SEMI-COLON delimiter");
  }
  return Text;
}

bool TScriptObject::SplitHead(const std::string& Line, std::string& ObjectName, std::string& Token) {
  // The head is the text before the first "(", trimmed; its first point parts object and command.
  size_t From = 0, To = std::min(Line.find('('), Line.size());
  TrimBounds(Line, From, To);
  const size_t Found = Line.find('.', From);
  if (Found == std::string::npos || Found >= To) {
    ObjectName.clear();
    AssignLowerTrimmed(Token, Line, From, To);
    return false;
  }
  AssignLowerTrimmed(ObjectName, Line, From, Found);
  AssignLowerTrimmed(Token, Line, Found + 1, To);
  return true;
}

std::string TScriptObject::ResolveObjectAndToken() {
  TRSVars& V = *CurrentVars;
  std::string Token;
  if (!SplitHead(V.Line, V.ObjectName, Token)) {
    V.Target = V.Sender;
    return Token;
  }
  V.Target = FindScriptObject(V.ObjectName);
  if (!V.Target && Log)
    Log->LogFmt("Engine.RunScript", " ** WARNING: Invalid ObjectName = %s in %s", {V.ObjectName, V.Line});
  return Token;
}
