// The conversation window's state machine: opening, building a section, choosing a response and
// closing.
#include <algorithm>
#include <string>
#include <vector>

#include "base/LogFile.h"
#include "base/PAKControl.h"
#include "base/Random.h"
#include "base/globalDeclare.h"
#include "base/strFunctions.h"
#include "control/Settings.h"
#include "control/conversation/Conversation.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/view/AniView.h"
#include "objects/Character.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

TConversation* ConversationWindow = nullptr;
IConversationHost* ConversationHost = nullptr;

namespace {
const char* const BuildTag = "TConversation.BuildConversation";
const std::string ClosingTarget = "Sorry to have bothered you.||";
const char* const DefaultClosingText = "Sorry to have bothered you.";
const char* const ReturnText = "[Return]";
constexpr int32_t PlayerWaitAfterTalk = 16;  // frames the player takes no orders after a conversation

void LogFailure(const char* Tag, const std::exception& E) {
  if (Log) Log->LogErrorFmt(Tag, "%s", {std::string(E.what())});
}

void SetIconsAvailable(bool Available) {
  if (ConversationHost) ConversationHost->SetIconsAvailable(Available);
}

void FollowWithCamera(TAniFigure* Figure) {
  if (Game) Game->KeyFigure = Figure;
}

// The party members as they are now (scripts run for them may change the party).
std::vector<TCharacter*> PartyMembers() {
  std::vector<TCharacter*> Members;
  if (PartyList)
    for (int32_t I = 0; I < PartyList->Count(); ++I) Members.push_back(static_cast<TCharacter*>(PartyList->Get(I)));
  return Members;
}
}  // namespace

TConversation::TConversation(const std::string& InterfaceDir) : InterfaceDir(InterfaceDir) {
  const std::unique_ptr<TMemIniFile> Settings = OpenSettings();
  Blended = ReadSetting(*Settings, ZarnIni::ConversationBlended);
}

TConversation::~TConversation() = default;

std::string TConversation::RootValue(const std::string& Key, const std::string& Default) const {
  return ConversationFile ? ConversationFile->ReadString("root", Key, Default) : Default;
}

std::string TConversation::Value(const std::string& Key, const std::string& Default) const {
  return ConversationFile ? ConversationFile->ReadString(Section, Key, Default) : Default;
}

void TConversation::Start() {
  ResponseTargets.Clear();
  ResponseTexts.Clear();
  LoadSurfaces();
  ConversationFile = std::make_unique<TMemIniFile>();
  if (IsSafeRelativeName(FileName))
    LoadStringFromPAK(*ConversationFile, GameLib, GamePath, "conversations\\" + FileName);
  else if (Log)
    Log->LogErrorFmt("TConversation.Start", "Illegal conversation file name %s", {FileName});
  LoadPortrait();
  Section.clear();
  SelectedResponse = -1;
  // Open before the first section is built: its scripts then see the window open (a nested
  // converse is ignored, a cut scene can close it).
  Active = true;
  ++Gen;
  const uint64_t Opened = Gen;
  BuildConversation();
  if (Gen != Opened) return;
  if (auto* Character = dynamic_cast<TCharacter*>(Speaker)) Character->DoAction("jester");
}

void TConversation::ChooseStartSection() {
  Section = RootValue("Else");
  TStringList RootKeys;
  if (ConversationFile) ConversationFile->ReadSection("root", RootKeys);
  const int32_t Count = std::max(0, StrToIntDef(Trim(RootValue("count", "0")), 0));
  if (SameText(Trim(RootValue("random", "false")), "true")) {
    const int32_t K = Count == 0 ? 1 : Random(Count) + 1;
    Section = RootValue("goto" + std::to_string(K));
    return;
  }
  // No more conditional starts can exist than [root] has keys.
  const int32_t Last = std::min(Count, RootKeys.Count());
  for (int32_t N = 1; N <= Last; ++N) {
    const std::string Condition = LowerCase(Trim(RootValue("say" + std::to_string(N))));
    if (!IsRspCndTrue(Speaker, Condition)) continue;
    Section = RootValue("goto" + std::to_string(N));
    return;
  }
}

void TConversation::RunSectionScripts() {
  const uint64_t Built = Gen;
  const std::string Script = Value("script");
  if (!Trim(Script).empty()) RunScript(Speaker, Script);
  if (Gen != Built) return;
  const std::string Special = Value("special");
  if (Trim(Special).empty()) return;
  const std::string Guid = strTokenAt(Special, '|', 0);
  const std::string SpecialScript = strTokenAt(Special, '|', 1);
  for (TCharacter* Member : PartyMembers()) {
    if (Member->GUID != Guid) continue;
    RunScript(Member, SpecialScript);
    if (Gen != Built) return;
  }
}

void TConversation::AddResponses() {
  ResponseTexts.Clear();
  ResponseTargets.Clear();
  for (int32_t N = 1;; ++N) {
    const std::string Key = std::to_string(N);
    const std::string Text = Value("RspTxt" + Key);
    if (Text.empty()) break;
    if (!IsRspCndTrue(Speaker, LowerCase(Trim(Value("RspCnd" + Key))))) continue;
    ResponseTexts.Add(SubstitutePlayerName(Text));
    ResponseTargets.Add(Text + "|" + Value("NxtLn" + Key) + "|" + Value("Script" + Key));
  }
  const std::string Closing = Value("RspDflt");
  if (LowerCase(Closing) != "none") {
    std::string Text = Closing.empty() ? RootValue("Default") : Closing;
    if (Text.empty()) Text = DefaultClosingText;
    ResponseTexts.Add(SubstituteAll(Text));
    ResponseTargets.Add(ClosingTarget);
  }
  const std::string Back = Value("RspBack");
  if (!Back.empty() && LowerCase(Back) != "none") {
    ResponseTexts.Add(ReturnText);
    ResponseTargets.Add(std::string(ReturnText) + "|" + Back);
  }
}

void TConversation::BuildConversation() {
  const uint64_t Built = Gen;
  try {
    if (Section.empty()) ChooseStartSection();
    if (!Section.empty() && ConversationFile && !ConversationFile->SectionExists(Section) && Log)
      Log->LogErrorFmt(BuildTag, "No section %s in %s", {Section, FileName});
    SayText = SubstituteAll(Section.empty() ? std::string("Hi there!") : Value("Say"));
    RunSectionScripts();
    if (Gen != Built) return;  // a script closed the window (or opened another conversation)
    // A section that offers nothing (RspDflt=none, no return, no true response) shows nothing:
    // only a script can end it then.
    AddResponses();
  } catch (const std::exception& E) {
    LogFailure(BuildTag, E);
  }
}

bool TConversation::Clicked(int32_t, int32_t, TShiftState, TMouseButton) {
  if (!Active) return false;
  if (SelectedResponse == -1) return true;
  std::string Target;
  try {
    Target = ResponseTargets[SelectedResponse];
  } catch (const std::exception& E) {
    LogFailure("TConversation.Clicked", E);  // a stale row from a longer list
    return true;
  }
  const std::string Next = strTokenAt(Target, '|', 1);
  const std::string Script = strTokenAt(Target, '|', 2);
  if (Next.empty() && Script.empty()) {
    EndConversation();
    return true;
  }
  const uint64_t Chosen = Gen;
  if (!Script.empty()) RunScript(Speaker, Script);
  if (Gen != Chosen) return true;  // the script closed or replaced the conversation
  if (Next.empty()) {
    EndConversation();
    return true;
  }
  if (Player) Player->DoAction("jester");
  // The row under the pointer stays chosen: a click without moving the pointer picks it again.
  Section = Next;
  BuildConversation();
  return true;
}

void TConversation::MouseMoved(int32_t X, int32_t Y) {
  if (!Active) return;
  using namespace ConversationLayout;
  SelectedResponse = -1;
  if (X < RowLeft || X >= RowRight || Y < RowTop) return;
  const int32_t Row = (Y - RowTop) / RowHeight;
  if (Row < ResponseTargets.Count()) SelectedResponse = Row;
}

void TConversation::EndConversation() { Close(false); }

void TConversation::EndConversationKeepView() { Close(true); }

void TConversation::Abandon() {
  Speaker = nullptr;
  Close(true);
}

// Undoes what BeginConverse did. A second close (a script ended the window that its own click
// was about to end) finds it closed and does nothing.
void TConversation::Close(bool KeepView) {
  if (!Active) return;
  ++Gen;
  Active = false;
  SayBitmap.reset();
  ResponseBitmap.reset();
  ConversationFile.reset();
  if (auto* Character = dynamic_cast<TCharacter*>(Speaker)) {
    Character->SetAIMode(Character->PrevAIMode);
    Character->PrevAIMode = TAIMode::None;
    Character->Stand();
  }
  if (Player) Player->Stand();
  // The closing click must not also reach the map as an order.
  if (Player && !KeepView) Player->WaitFrames(PlayerWaitAfterTalk);
  Section.clear();
  SayText.clear();
  DrawnSayText.clear();
  ResponseTexts.Clear();
  ResponseTargets.Clear();
  SelectedResponse = -1;
  PortraitSurface.reset();
  TextBorderSurface.reset();
  ResponseBorderSurface.reset();
  SaySurface.reset();
  if (!KeepView) FollowWithCamera(Player);
  InConversation = false;
  SetIconsAvailable(true);
  PauseGameClocks(false);
  Speaker = nullptr;
}

void BeginConverse(TSpriteObject* NPC, const std::string& FileName) {
  try {
    if (!ConversationWindow || ConversationWindow->Active || !NPC) return;
    if (Player) {
      Player->Stop();
      Player->Stand();
      Player->Face(NPC->X, NPC->Y);
    }
    SetIconsAvailable(false);
    FollowWithCamera(NPC);
    InConversation = true;
    if (auto* Character = dynamic_cast<TCharacter*>(NPC)) {
      Character->PrevAIMode = Character->AIMode;
      Character->SetAIMode(TAIMode::None);
      Character->StopAndStand();
    }
    ConversationWindow->Speaker = NPC;
    ConversationWindow->FileName = FileName;
    PauseGameClocks(true);
    ConversationWindow->Start();
  } catch (const std::exception& E) {
    LogFailure("Main.BeginConverse", E);
  }
}
