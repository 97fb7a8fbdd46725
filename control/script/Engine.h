// The script interpreter: the game's own command language that map objects, conversations, clocks,
// cut scenes and the AI run through one entry, RunScript.
//
// A script is a sequence of statements, each ended by ";":
//     [object "."] command ["(" parameter {"," parameter} ")"] ";"
// The object part is "player", "current" or the GUID of a registered map object; without it a
// statement acts on the script's sender. Commands whose names begin with "if" open a block that
// "else" and "endif" continue and close. Each statement is scanned from the text as it is reached,
// and a skipped block statement by statement; what the scan makes of a whole text (its statements,
// their parameters, object parts and commands) is kept per text, so that a text run again is not
// read again. A text whose scan logs anything, or that holds a symbol, is read afresh every time.
//
// Everything reaches the commands lower-cased, except values inserted from the symbols file
// ("#section.key#" from GamePath + "maps\symbols.ini"), which keep their case. Nothing raises out
// of RunScript: errors and warnings go to the log under "Engine.RunScript".
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "objects/ObjectSeams.h"
#include "platform/Classes.h"

class TGameObject;

// Raised by the parser and the commands; a command's message becomes its warning.
class EScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The four fixed messages of the commands (each ends with a blank).
inline const std::string sInvalidToken = "Invalid Token ";
inline const std::string sInvalidObject = "Invalid Object ";
inline const std::string sInvalidParamCount = "Invalid number of command parameters ";
inline const std::string sMissingParams = "Missing Required Parameters ";

struct TScriptCommandRow;

// One statement of a text as the scan reads it, with what the loop works out from it.
struct TReadStatement {
  std::string Line;                 // as TRSVars::Line
  std::vector<std::string> Params;  // as TRSVars::Params
  std::string ParamText;            // as TRSVars::ParamText
  std::string ObjectName;           // the object part, lower case (HasObject)
  std::string Token;                // the command, lower case, "else" made "elsedo"
  int32_t Pos = 0;                  // TRSVars::Pos after the statement was read
  bool HasObject = false;
  bool Dispatch = false;            // not "end"
  bool OpensBlock = false;          // the command begins with "if"
  uint8_t Seek = 0;                 // how the seek for an else or endif counts it (TReadScript)
  const TScriptCommandRow* Row = nullptr;  // the command's row, nullptr when there is none
};

// A whole text as the scan reads it: the text after lower-casing and line breaks, ending in ";",
// and its statements up to the end (or the first empty one).
struct TReadScript {
  static constexpr uint8_t StartsIf = 1, IsEndif = 2, StartsEndif = 4, StartsElse = 8;
  std::string Script;
  std::vector<TReadStatement> Statements;
};

// The state of one RunScript call, owned by that call. Commands find everything through it.
struct TRSVars {
  int32_t Pos = 0;            // 1-based index of the ";" that ended the last statement; 0 at first
  std::string Line;           // the current statement, trimmed, without its ";"
  std::string ObjectName;     // the statement's object part (lower case), empty without one
  std::string Token;          // the command name, lower case
  std::string Script;         // the whole text after lower-casing and symbols, ending in ";"
  std::string ParamText;      // the raw parameter text, double quotes kept
  std::string Warning;        // set by a failing command; logged and cleared after the statement
  std::vector<std::string> Params;  // the split parameters, enclosing quotes removed
  TGameObject* Sender = nullptr;
  TGameObject* Target = nullptr;
  bool Abort = false;         // the run stops after the current statement
  bool SkipBlock = false;     // set by an If command whose block is not to run
  int32_t IfDepth = 0;        // If blocks opened and not yet closed in this run
  const TReadScript* Read = nullptr;  // the kept reading of the text, nullptr: read as it runs
  size_t At = 0;              // with Read: the current statement
};

class TScriptObject;
// A command reads and writes the current run's record; Engine is the interpreter running it.
using TScriptCommand = void (*)(TScriptObject& Engine, TRSVars& Vars);
constexpr int32_t AnyParamCount = -1;
// One row of the command table: the lower-case name, its handler, and the exact number of
// parameters it needs (AnyParamCount: the command checks nothing). A command's failure is its
// warning and the run goes on; an unguarded command's failure ends the run instead, and the run
// logs it as an error.
struct TScriptCommandRow {
  const char* Name;
  TScriptCommand Handler;
  int32_t ParamCount;
  bool Unguarded = false;
};

// The game objects run their scripts through it (it is their ScriptRunner once made).
class TScriptObject : public TObject, public IScriptRunner {
 public:
  TScriptObject();  // the commands of the game's table

  TRSVars* CurrentVars = nullptr;  // the innermost run in progress; nullptr between runs
  // False: every text is read as it runs, none is kept (the two ways must give the same runs).
  bool KeepReadings = true;

  // Runs Text with Sender as the default object. Never raises.
  void RunScript(TGameObject* Sender, const std::string& Text) override;

  // Adds a command, or replaces the one of that name (names are matched ignoring case).
  void AddCommand(const TScriptCommandRow& Row);
  const TScriptCommandRow* FindCommand(const std::string& Name) const;

  // The statement machinery of the current run (the block commands use the seek).
  // Reads the next statement from Pos into Line; Line stays empty at the end or on a parse error.
  void ParseToNextLineDelimiter(std::string& Line);
  void SeekToNextElseEndif();

 private:
  std::unordered_map<std::string, TScriptCommandRow> Commands;
  int64_t StatementsRun = 0;  // since the outermost run began
  // The kept readings by text (nullptr for a text that is read afresh every time), and the bytes
  // of text they hold; all are let go past the bounds, and whenever the commands change.
  std::unordered_map<std::string, std::shared_ptr<const TReadScript>> ReadScripts;
  size_t ReadScriptBytes = 0;
  static constexpr size_t MaxReadScripts = 1024, MaxReadScriptBytes = size_t(4) << 20;
  bool Reading = false;      // a whole text is being read to be kept: the scan logs nothing
  bool ReadSpoiled = false;  // ... and it would have logged, or failed

  bool WithinBudget();
  void AddParam(const std::string& Script, size_t From, size_t To);
  std::string ExtractParameters();
  std::string ResolveObjectAndToken();
  // The head of Line (the text before its first "("): false and Token alone when it has no object
  // part before a point.
  static bool SplitHead(const std::string& Line, std::string& ObjectName, std::string& Token);
  void DispatchToken();
  void DispatchRow(const TScriptCommandRow* Row);
  void RunStatements();
  // The kept reading of a text that is not blank, made and kept at its first run.
  std::shared_ptr<const TReadScript> KeptReading(const std::string& Text);
  std::shared_ptr<const TReadScript> ReadWhole(const std::string& Text);
  void RunReadStatements();
  void SeekReadElseEndif();
};

extern TScriptObject* ScriptObject;  // made with the engine-wide globals; nullptr outside
// Makes and frees ScriptObject; it becomes the game objects' script runner.
void CreateScriptInterpreter();
void FreeScriptInterpreter();
extern int32_t ScriptDepth;          // RunScript calls in progress, program-wide
constexpr int32_t MaxScriptDepth = 90;
// Statements one outermost run may execute with all the runs nested in it. The depth bound alone
// does not end scripts that start several scripts each (events causing events); past this budget
// every run in progress stops.
constexpr int64_t MaxStatementsPerRun = 100000;

// Symbols and line breaks: "#section.key#" replaced from the symbols file, line feeds deleted,
// carriage returns and tabs made blanks. A malformed symbol leaves the whole text as it was.
void SymbolReplacement(const std::string& Script, std::string& Result);

// A random line of Section of "conversations\RandText.ini" (disk first, then the game archive);
// a missing ".say3" section falls back to ".say2", then ".say".
void GetRandText(const std::string& Section, std::string& Text);

// The logging of the interpreter: "Engine.RunScript" + a blank + the text, as a warning line or as
// an error line. Texts that hold script text are passed as arguments, never as the format.
void ScriptWarning(const std::string& Text);
void ScriptError(const std::string& Text);
