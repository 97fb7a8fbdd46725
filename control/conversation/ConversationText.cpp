// The text substitutions and the say-text lookup of the speech commands.
#include <string>

#include "base/LogFile.h"
#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "control/conversation/Conversation.h"
#include "objects/Character.h"
#include "platform/ColorNames.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

namespace {
const std::string PlayerNameMark = "%playername%";
const char* const DefaultSayTextFile = "SayText.ini";

std::string CapitaliseWords(const std::string& Text) {
  std::string Result = LowerCase(Text);
  bool WordStart = true;
  for (char& C : Result) {
    if (WordStart && C >= 'a' && C <= 'z') C = char(C - 'a' + 'A');
    WordStart = C == ' ';
  }
  return Result;
}

// Every occurrence of What (ignoring case) in Text from From on becomes With.
void ReplaceAllIgnoringCase(std::string& Text, const std::string& What, const std::string& With, size_t From = 0) {
  const std::string LowerWhat = LowerCase(What);
  for (size_t P = LowerCase(Text).find(LowerWhat, From); P != std::string::npos;
       P = LowerCase(Text).find(LowerWhat, P + With.size())) {
    Text.replace(P, What.size(), With);
  }
}

bool PlayerIsMale() { return Player && UpperCase(Player->Gender) == "MALE"; }

// A say-text file name from a bracketed line: one plain file name inside "conversations\".
void CheckSayTextFile(const std::string& Name) {
  const bool Plain = IsSafeRelativeName(Name) && Name.find_first_of("/\\") == std::string::npos;
  if (!Plain) throw EConversationError("Illegal say-text file name " + Name);
}

bool HasSuffix(const std::string& Section, const char* Suffix) {
  return LowerCase(ExtractDotSuffix(Section)) == Suffix;
}

// A missing "x.say3" falls back to "x.say2", a missing "x.say2" to "x.say".
void FallBack(const TMemIniFile& File, std::string& Section) {
  auto Step = [&](const char* From, bool Drop) {
    if (File.SectionExists(Section) || !HasSuffix(Section, From)) return;
    if (CurrDbgLvl > 1 && Log) Log->LogFmt("ParseSayText", "Fallback, no matching section for %s", {Section});
    if (Drop) Section.pop_back();
    else Section.back() = '2';
  };
  Step(".say3", false);
  Step(".say2", true);
  if (!File.SectionExists(Section)) throw EConversationError("No matching section for " + Section);
}

// The line of a bracketed name: the first entry whose condition holds, else RspDflt.
std::string LookUpSayText(TSpriteObject* Speaker, const std::string& Name, TColor& Color) {
  std::string Section = Name, FileName = DefaultSayTextFile;
  if (const size_t Slash = Name.find('\\'); Slash != std::string::npos) {
    FileName = Name.substr(0, Slash);
    Section = Name.substr(Slash + 1);
  }
  CheckSayTextFile(FileName);
  const std::string Path = "conversations\\" + FileName;
  if (CurrDbgLvl > 1 && Log)
    Log->LogTextFmt("ParseSayText", "SayText = %s, Path = %s, Section = %s", {Name, Path, Section});
  TMemIniFile File;
  LoadStringFromPAK(File, GameLib, ArtPath, Path);
  FallBack(File, Section);
  std::string Result = File.ReadString(Section, "RspDflt", "");
  for (int32_t N = 1;; ++N) {
    const std::string Key = std::to_string(N);
    const std::string Condition = Trim(File.ReadString(Section, "RspCnd" + Key, ""));
    if (Condition.empty()) break;
    if (!IsRspCndTrue(Speaker, Condition)) continue;
    Result = Trim(File.ReadString(Section, "RspTxt" + Key, "none"));
    const std::string ColorText = Trim(File.ReadString(Section, "Color" + Key, ""));
    if (!ColorText.empty()) Color = StringToColor(ColorText);
    const std::string Script = Trim(File.ReadString(Section, "Script" + Key, ""));
    if (!Script.empty()) RunScript(Speaker, Script);
    break;
  }
  return Result;
}
}  // namespace

std::string ExtractDotSuffix(const std::string& Text) {
  const size_t Point = Text.rfind('.');
  return Point == std::string::npos ? std::string() : Text.substr(Point);
}

std::string SubstitutePlayerName(const std::string& Text) {
  if (Text.find('%') == std::string::npos) return Text;
  std::string Result = Text;
  ReplaceAllIgnoringCase(Result, PlayerNameMark, Player ? CapitaliseWords(Player->GetName()) : std::string());
  return Result;
}

// Items are taken left to right: a "%" and the next "%" enclose one. An item with a "|" is a
// gender text and every copy of it is replaced; any other pair of "%" is left as written and the
// scan goes on from its second "%", so a lone or odd "%" ends the scan instead of looping.
std::string SubstituteGender(const std::string& Text) {
  std::string Result = Text;
  const bool Male = PlayerIsMale();
  for (size_t Open = Result.find('%'); Open != std::string::npos;) {
    const size_t Close = Result.find('%', Open + 1);
    if (Close == std::string::npos) break;
    const std::string Item = Result.substr(Open, Close - Open + 1);
    const size_t Bar = Item.find('|');
    if (Bar == std::string::npos) {
      Open = Close;
      continue;
    }
    const std::string Choice = Male ? Item.substr(1, Bar - 1) : Item.substr(Bar + 1, Item.size() - Bar - 2);
    ReplaceAllIgnoringCase(Result, Item, Choice, Open);
    Open = Result.find('%', Open + Choice.size());
  }
  return Result;
}

std::string SubstituteAll(const std::string& Text) { return SubstituteGender(SubstitutePlayerName(Text)); }

void ParseSayText(TSpriteObject* Speaker, const std::string& Text, TColor& Color, std::string& Result) {
  try {
    Result = Trim(Text);
    if (Result.empty()) return;
    const bool Bracketed = Result.size() >= 3 && Result.front() == '[' && Result.back() == ']';
    if (Bracketed) {
      Result = LookUpSayText(Speaker, Result.substr(1, Result.size() - 2), Color);
      if (Result == "none") {
        Result.clear();
        return;
      }
    }
    Result = SubstituteAll(Result);
  } catch (const std::exception& E) {
    Result.clear();
    if (Log) Log->LogErrorFmt("ParseSayText", "%s", {std::string(E.what())});
  }
}
