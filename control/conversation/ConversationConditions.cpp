// The response-condition language: sections of "all"/"one", items of "flg"/"ggo", name lists.
#include <functional>
#include <string>

#include "base/LogFile.h"
#include "base/strFunctions.h"
#include "control/conversation/Conversation.h"
#include "control/state/GlobalGameControl.h"
#include "objects/Character.h"
#include "platform/SysUtils.h"

namespace {
// Evaluates a condition text by peeling it from the outside in: the lower-cased text is cut into
// sections at ";", each section into items at ":", and an item's comma-separated names go through
// one shared walk that takes the test for a single name as a function. Sections and items are
// joined by "and", so the first false one ends the evaluation. An illegal keyword is thrown as
// EConversationError and travels up to IsRspCndTrue, which logs it and answers false.
const char* const TracePrefix = "--- Conversation";

void LogFailure(const char* Tag, const std::exception& E) {
  if (Log) Log->LogErrorFmt(Tag, "%s", {std::string(E.what())});
}

void Trace(int32_t Level, const std::string& Fmt, const std::string& Arg) {
  // The comparison is strict: a message of level 1 is written only when CurrDbgLvl is above 1.
  if (CurrDbgLvl > Level && Log) Log->LogTextFmt(TracePrefix, Fmt, {Arg});
}

bool SpeakerOrPlayerHasFlag(TSpriteObject* Speaker, const std::string& Flag) {
  if (Player && Player->HasFlag(Flag)) return true;
  // The cast gives null both for a null speaker and for one that is not a TCharacter, so either
  // counts as having no flags.
  auto* Character = dynamic_cast<TCharacter*>(Speaker);
  return Character && Character->HasFlag(Flag);
}

bool FlagNameHolds(TSpriteObject* Speaker, const std::string& Name) {
  // "!x" negates the combined answer: it holds only when neither the player nor the speaker has x.
  if (!Name.empty() && Name[0] == '!') return !SpeakerOrPlayerHasFlag(Speaker, Name.substr(1));
  return SpeakerOrPlayerHasFlag(Speaker, Name);
}

// "x": the game flag is "1"; "!x": it does not exist; "^x": it exists and is not "1".
bool GameFlagNameHolds(const std::string& Name) {
  const char Mark = Name.empty() ? '\0' : Name[0];
  const std::string Flag = (Mark == '!' || Mark == '^') ? Name.substr(1) : Name;
  if (Flag.empty()) throw EConversationError("Empty game flag name in list");
  TGameControlObject* State = MasterControlObject;
  const bool Exists = State && State->DoesflagExist(Flag);
  // The state is asked only for a flag that exists. Without a MasterControlObject no flag exists,
  // so "!x" holds while "x" and "^x" fail. For a flag that exists but is not set, only "^x" holds.
  const bool Set = Exists && State->CheckflagState(Flag);
  if (Mark == '!') return !Exists;
  if (Mark == '^') return Exists && !Set;
  return Set;
}

// Walks the names of List; an all-check stops at the first name that fails, a one-check at the
// first that holds. An error ends the walk with what was decided so far.
bool CheckNames(const char* Tag, const std::string& List, bool All,
                const std::function<bool(const std::string&)>& Holds) {
  try {
    const int32_t Count = strTokenCount(List, ',');
    for (int32_t I = 0; I < Count; ++I) {
      // One comparison serves both modes. For names a (false) and b (true), an all-check stops at
      // a and returns false; a one-check passes over a, stops at b and returns true. If no name
      // stops the walk, the answer is All itself.
      if (Holds(Trim(strTokenAt(List, ',', I))) != All) return !All;
    }
  } catch (const std::exception& E) {
    LogFailure(Tag, E);
  }
  return All;
}

bool TestItem(TSpriteObject* Speaker, const std::string& Item, bool All, const std::string& Section) {
  const std::string Kind = Item.substr(0, 3);
  if (Kind != "flg" && Kind != "ggo")
    throw EConversationError("Illegal Logic Type, must be \"flg\" or \"ggo\" in " + Section);
  // Cutting at 3 cannot run past the end, because Kind has just matched a three-letter word.
  // "flg(a,b)" leaves "(a,b)", which becomes "a,b".
  const std::string Names = RemoveOuterParens(Item.substr(3));
  bool Result;
  if (Kind == "flg") {
    Result = All ? CheckFlagAll(Speaker, Names) : CheckFlagOne(Speaker, Names);
    Trace(1, All ? "Flags ALL tested: %s" : "Flags ONE tested: %s", Names);
  } else {
    Result = All ? CheckGGOAll(Speaker, Names) : CheckGGOOne(Speaker, Names);
    Trace(1, All ? "GGOs ALL tested: %s" : "GGOs ONE tested: %s", Names);
  }
  return Result;
}

// "all" and "one" govern the names within an item, not the items themselves:
// "one(flg(a,b):ggo(c,d))" needs a or b, and also c or d.
bool TestSection(TSpriteObject* Speaker, const std::string& Section) {
  Trace(2, "Parsing section: %s", Section);
  const std::string Kind = Section.substr(0, 3);
  if (Kind != "all" && Kind != "one")
    throw EConversationError("Illegal Logic Condition, must be \"all\" or \"one\" in " + Section);
  const std::string Items = RemoveOuterParens(Section.substr(3));
  // From may equal the size after a trailing ":"; substr then gives an empty item, which ends the
  // loop. After the last item To is the size, so From passes it and the loop stops. An empty item
  // in the middle also ends the section, leaving later items unread.
  for (size_t From = 0; From <= Items.size();) {
    size_t To = Items.find(':', From);
    if (To == std::string::npos) To = Items.size();
    const std::string Item = Trim(Items.substr(From, To - From));
    if (Item.empty()) break;
    if (!TestItem(Speaker, Item, Kind == "all", Section)) return false;
    From = To + 1;
  }
  return true;
}

bool TestCondition(TSpriteObject* Speaker, std::string Condition) {
  // Keywords are compared in lower case, so the whole text is lowered, flag names included.
  Condition = Trim(LowerCase(Condition));
  // back() needs a non-empty text, which IsRspCndTrue ensures before calling. The closing ";"
  // means find below succeeds for every section: in "all(flg(a));one(ggo(b))" the marks are at 11
  // and, once added, at 23, so From goes 0, 12, 24 and ends at the size.
  if (Condition.back() != ';') Condition += ';';
  for (size_t From = 0; From < Condition.size();) {
    const size_t To = Condition.find(';', From);
    const std::string Section = Trim(Condition.substr(From, To - From));
    if (Section.empty()) break;
    if (!TestSection(Speaker, Section)) return false;
    From = To + 1;
  }
  return true;
}
}  // namespace

bool IsRspCndTrue(TSpriteObject* Speaker, const std::string& Condition) {
  if (Trim(Condition).empty()) return true;
  bool Result = false;
  try {
    if (CurrDbgLvl > 1 && Log) Log->LogTextFmt(std::string("\r") + TracePrefix, "Received RspCnd of %s", {Condition});
    Result = TestCondition(Speaker, Condition);
  } catch (const std::exception& E) {
    LogFailure("Conversation.IsRspCndTrue", E);
    Result = false;
  }
  Trace(1, "IsRspCndTrue return value is %s\r", Result ? "Y" : "N");
  return Result;
}

bool CheckFlagAll(TSpriteObject* Speaker, const std::string& NameList) {
  return CheckNames("Conversation.CheckFlagAll", NameList, true,
                    [&](const std::string& Name) { return FlagNameHolds(Speaker, Name); });
}

bool CheckFlagOne(TSpriteObject* Speaker, const std::string& NameList) {
  return CheckNames("Conversation.CheckFlagOne", NameList, false,
                    [&](const std::string& Name) { return FlagNameHolds(Speaker, Name); });
}

bool CheckGGOAll(TSpriteObject*, const std::string& NameList) {
  return CheckNames("Conversation.CheckGGOAll", NameList, true, GameFlagNameHolds);
}

bool CheckGGOOne(TSpriteObject*, const std::string& NameList) {
  return CheckNames("Conversation.CheckGGOOne", NameList, false, GameFlagNameHolds);
}

std::string RemoveOuterParens(const std::string& Text) {
  std::string Result = Text;
  try {
    // Two characters are the minimum because back() is still read after the first one has been
    // erased.
    if (Result.size() < 2) throw EConversationError("Expecting left and right parens in string: " + Text);
    if (Result.front() != '(') throw EConversationError("Expecting \"(\" at start of string: " + Text);
    Result.erase(0, 1);
    if (Result.back() != ')') throw EConversationError("Expecting \")\" at end of string: " + Text);
    Result.pop_back();
  } catch (const std::exception& E) {
    LogFailure("Conversation.RemoveOuterParens", E);
  }
  return Result;
}
