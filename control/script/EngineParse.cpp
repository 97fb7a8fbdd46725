// Scanning one statement: the delimiter stack, the parameters, the object part and the command.
#include <algorithm>
#include <string>

#include "base/LogFile.h"
#include "control/script/Engine.h"
#include "control/script/EngineObjects.h"
#include "platform/SysUtils.h"

namespace {
constexpr size_t MaxDelimiters = 250;

bool IsDelimiter(char C) { return C == '"' || C == '(' || C == ')' || C == ',' || C == ';'; }

// S[From, To) without the characters <= ' ' at both ends, in one copy.
std::string TrimmedRange(const std::string& S, size_t From, size_t To) {
  while (From < To && static_cast<unsigned char>(S[From]) <= ' ') ++From;
  while (To > From && static_cast<unsigned char>(S[To - 1]) <= ' ') --To;
  return S.substr(From, To - From);
}

// The text of a parse error, logged with the whole script.
void RaiseParse(const std::string& Message) { throw EScriptError(Message); }
}  // namespace

void TScriptObject::AddParam(const std::string& Script, size_t From, size_t To) {
  TRSVars& V = *CurrentVars;
  std::string Param = TrimmedRange(Script, From, To > From ? To : From);
  if (!Param.empty() && Param.front() == '"') {
    if (Param.size() > 1 && Param.back() == '"') {
      Param = Param.substr(1, Param.size() - 2);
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
    std::string Stack = ";";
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
        Line = TrimmedRange(S, Start, I);
        V.Pos = static_cast<int32_t>(I) + 1;
        return;
      }
    }
    RaiseParse("Unexpected end of line, looking for mate to " + std::string(1, Stack.back()));
  } catch (const std::exception& E) {
    Line.clear();
    ScriptError("ParseToNextLineDelimiter " + std::string(E.what()) + " in " + V.Script);
    V.Abort = true;
  }
}

std::string TScriptObject::ExtractParameters() {
  const TRSVars& V = *CurrentVars;
  const size_t Open = V.Line.find('(');
  if (Open == std::string::npos) return std::string();
  std::string Text = TrimmedRange(V.Line, Open + 1, V.Line.size());
  if (!Text.empty() && Text.back() == ')') return TrimmedRange(Text, 0, Text.size() - 1);
  if (Log) {
    Log->LogFmt("Engine.RunScript", "ExtractParameters: RParen missing, or illegal char(s) after RParen, in %s",
                {V.Line});
    if (!Text.empty() && Text.back() == ':')
      ScriptWarning("Warning: possible use of COLON instead of SEMI-COLON delimiter");
  }
  return Text;
}

std::string TScriptObject::ResolveObjectAndToken() {
  TRSVars& V = *CurrentVars;
  const std::string Head = LowerCase(TrimmedRange(V.Line, 0, std::min(V.Line.find('('), V.Line.size())));
  const size_t Point = Head.find('.');
  if (Point == std::string::npos) {
    V.ObjectName.clear();
    V.Target = V.Sender;
    return Head;
  }
  V.ObjectName = Trim(Head.substr(0, Point));
  V.Target = FindScriptObject(V.ObjectName);
  if (!V.Target && Log)
    Log->LogFmt("Engine.RunScript", " ** WARNING: Invalid ObjectName = %s in %s", {V.ObjectName, V.Line});
  return Trim(Head.substr(Point + 1));
}
