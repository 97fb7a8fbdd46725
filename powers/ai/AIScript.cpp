// The AI script language: scripts split into lines and labels, the step that runs one line per AI
// frame, every command, texts run at once, the property and status tests and object names.
#include <algorithm>

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/LogFile.h"
#include "base/Random.h"
#include "base/globalDeclare.h"
#include "base/strFunctions.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/view/AniView.h"
#include "mapengine/resources/Resource.h"
#include "objects/character/FrameSeams.h"
#include "objects/machinery/Machinery.h"
#include "objects/projectiles/Guns.h"
#include "platform/SysUtils.h"
#include "powers/ai/ScriptableAI.h"

namespace {

// The fields of Text split at Delim: a trailing delimiter adds none, "" gives none.
std::vector<std::string> Fields(const std::string& Text, char Delim) {
  std::vector<std::string> Result;
  if (Text.empty()) return Result;
  size_t From = 0;
  for (;;) {
    const size_t At = Text.find(Delim, From);
    if (At == std::string::npos) {
      if (From < Text.size()) Result.push_back(Text.substr(From));
      return Result;
    }
    // Empty fields in the middle are kept, so "a;;b" gives three and line numbers count the empty
    // one; ProcessCommand treats an empty statement as a plain step to the next line.
    Result.push_back(Text.substr(From, At - From));
    From = At + 1;
    if (From == Text.size()) return Result;
  }
}

std::string Field(const std::string& Params, int32_t Index) { return strTokenAt(Params, ',', Index); }
// Only the exact lower-case word switches a setting on; anything else, an empty parameter
// included, switches it off.
bool IsTrue(const std::string& Text) { return Text == "true"; }

}  // namespace

// ---- splitting ----

int32_t TAIScript::LabelLine(const std::string& Label) const {
  for (const auto& [Name, Line] : Labels)
    if (Name == Label) return Line;
  return -1;
}

TAIScript SplitAIScript(const std::string& Text) {
  TAIScript Script;
  Script.Lines = Fields(Text, ';');
  for (size_t I = 0; I < Script.Lines.size(); ++I) {
    std::string& Line = Script.Lines[I];
    const size_t First = Line.find(':');
    if (First == std::string::npos) continue;
    const std::string Label = Line.substr(0, First);
    const size_t Second = Line.find(':', First + 1);
    // The command is what stands between the first and the second colon, and the rest is dropped:
    // "a:stop:note" gives label a and command stop. A colon inside a spoken text would count too,
    // so such texts must do without one.
    std::string Command = Line.substr(First + 1, Second == std::string::npos ? std::string::npos : Second - First - 1);
    if (Command.empty() && Second == std::string::npos) Command = "nextline";  // "label:" alone
    if (Command.empty() && Second == First + 1) Command = "nextline";
    // Of two equal labels the first keeps the name; the later one still loses its prefix, so its
    // command runs when reached in order.
    if (Script.LabelLine(Label) < 0) Script.Labels.emplace_back(Label, int32_t(I));
    Line = Command;
  }
  return Script;
}

// Cuts from the first "(" to the last ")", which keeps inner brackets whole.
// "iifproperty(track.distance(300),hit,nextline)" gives the name iifproperty and the parameters
// "track.distance(300),hit,nextline"; the test is cut again by ParseProperty. Without a closing
// bracket the parameters stay empty.
void SplitAIStatement(const std::string& Line, std::string& Name, std::string& Params) {
  const size_t Open = Line.find('(');
  Name = Line.substr(0, Open);
  Params.clear();
  if (Open == std::string::npos) return;
  const size_t Close = Line.rfind(')');
  if (Close != std::string::npos && Close > Open) Params = Line.substr(Open + 1, Close - Open - 1);
}

uint8_t CombatDutyOfWord(const std::string& Word) {
  static const std::pair<const char*, uint8_t> Words[] = {
      {"melee", cdMelee},   {"pistol", cdPistol}, {"machinegun", cdMachineGun}, {"magic", cdMagic},
      {"combo", cdCombo},   {"combo1", cdCombo},  {"combo2", cdCombo2},         {"turret", cdTurret},
      {"suicide", cdSuicide}};
  for (const auto& [Text, Duty] : Words)
    if (Word == Text) return Duty;
  // An unknown or empty word gives no duty, and CombatDutyStep then does nothing.
  return cdNone;
}

// ---- the script step ----

bool TScriptableAI::ScriptStep() {
  // The move to the next line is made here, one step after the command asked for it, so LineIndex
  // still names the command's own line while it runs. A pending waitfor holds the move back.
  if (AdvanceRequested && !WaitFor) {
    ++LineIndex;
    AdvanceRequested = false;
  }
  const TAIScript& Script = RunningScript();
  if (LineIndex < 0 || size_t(LineIndex) >= Script.Lines.size()) return true;
  std::string Name, Params;
  SplitAIStatement(Script.Lines[size_t(LineIndex)], Name, Params);
  const int32_t LineBefore = LineIndex;
  JumpMissed = false;
  if (!Guard("Error TScriptAI.Execute 2: ", [&] { ProcessCommand(Name, Params); })) {
    // A line that raised without going on would raise again every frame: the script ends there.
    if (!AdvanceRequested && LineIndex == LineBefore) ScriptEnded = true;
    return false;
  }
  if (StuckLine(Name, LineBefore)) {
    if (Log) Log->Log("Error TScriptAI.ProcessCommand." + Name + ": the script cannot go on at line " + IntToStr(LineBefore));
    ScriptEnded = true;
  }
  return true;
}

// A jump that went nowhere (a missing label, a goto to its own line) would run again every frame
// and never get on: the script ends there. An iif that chose its own line is a wait: its test
// runs again at the next step.
bool TScriptableAI::StuckLine(const std::string& Name, int32_t LineBefore) {
  if (AdvanceRequested || ScriptEnded || LineIndex != LineBefore) return false;
  // No need to ask JumpMissed: a goto that leaves LineIndex unchanged either missed its label or
  // named its own line, and both would repeat for good.
  if (Name == "goto") return true;
  return (Name == "iifproperty" || Name == "iifstatus") && JumpMissed;
}

// ---- texts run at once ----

void TScriptableAI::ExecuteText(const std::string& Text) {
  if (Text.empty()) return;
  if (TextDepth >= MaxAITextDepth) {
    if (Log) Log->Log("Error TScriptAI.ExecuteText: texts nested too deep");
    return;
  }
  // Only the outermost text resets the count, so texts that start other texts share one allowance
  // of statements.
  if (TextDepth == 0) TextStatements = 0;
  ++TextDepth;
  for (const std::string& Statement : Fields(Text, ';')) {
    if (++TextStatements > MaxAITextStatements) {
      if (TextStatements == MaxAITextStatements + 1 && Log)
        Log->Log("Error TScriptAI.ExecuteText: too many statements in one text");
      break;
    }
    std::string Name, Params;
    SplitAIStatement(Statement, Name, Params);
    // Waits and loops work on Wait, LoopStart and LineIndex of the running script, which a text
    // run at once must not disturb. Other commands are not held back: a goto in a text does move
    // the script's line.
    if (Name == "waittime" || Name == "repeat" || Name == "watchfor" || Name == "endrepeat" || Name == "endwatchfor")
      continue;
    // Each statement has its own guard, so one that raises is skipped, the rest still run and
    // TextDepth is counted down again.
    Guard("Error TScriptAI.ExecuteText: ", [&] { ProcessCommand(Name, Params); });
  }
  --TextDepth;
}

// ---- names and tests ----

TGameObject* TScriptableAI::ResolveName(const std::string& Name) {
  if (Name == "self") return Character;
  if (Name == "track") return Character->Track;
  if (Name == "actionfigure") return ActionFigure;
  return GetGUID(Name);
}

// Takes "object.property(value)": "track.distance(300)" sets the object to the present track, the
// property to distance and the value to 300. Without a dot the property is empty, which
// CheckProperty logs as not found and answers with false.
void TScriptableAI::ParseProperty(const std::string& Test) {
  std::string Head, Value;
  SplitAIStatement(Test, Head, Value);
  const size_t Dot = Head.find('.');
  TestObject = ResolveName(Head.substr(0, Dot));
  TestProperty = Dot == std::string::npos ? std::string() : Head.substr(Dot + 1);
  TestValue = Value;
}

void TScriptableAI::ParseStatus(const std::string& Test) { SplitAIStatement(Test, StatusName, StatusValue); }

bool TScriptableAI::CheckProperty() {
  TGameObject* Object = TestObject;
  auto* C = dynamic_cast<TCharacter*>(Object);
  const std::string& P = TestProperty;
  // Marks only characters carry: other objects are attackable, alive, never waiting, untracked.
  const bool Attackable = !C || C->Attackable;
  if (P == "distance")
    return Object && Attackable && HasLineOfSight(Character, Object) && RangeTest(Object, Character, StrToInt(TestValue));
  // Not the plain opposite of distance: a missing object fails both tests, while one that is
  // hidden from view or not attackable counts as out of range however near it is.
  if (P == "outofrange") {
    if (!Object) return false;
    if (!Attackable || !HasLineOfSight(Character, Object)) return true;
    return !RangeTest(Object, Character, StrToInt(TestValue));
  }
  if (P == "dead") return C && C->IsDead();
  if (P == "enabled") return Object && Object->Enabled;
  if (P == "visible") return Object && Game && Game->LineOfSight(Character->X, Character->Y, Object->X, Object->Y);
  if (P == "offwaitlist") return Object && !(C && C->WaitingForCombatControl);
  if (P == "track") return C && C->Track;
  if (P == "notflagexists") return Object && !(C && C->HasFlag(TestValue));
  if (P == "flagexists") return C && C->HasFlag(TestValue);
  if (Log) Log->Log("*** Warning " + P + " was not found in check property");
  return false;
}

bool TScriptableAI::CheckStatus() {
  const std::string& N = StatusName;
  const std::string& V = StatusValue;
  if (N == "alldead") return AllDead(V);
  if (N == "notflagexists") return !Character->HasFlag(V);
  if (N == "flagexists") return Character->HasFlag(V);
  if (N == "gameflagexists") return MasterControlObject && MasterControlObject->DoesflagExist(V);
  if (N == "endconverse") return !InConversation;
  if (N == "gameflagtrue") return MasterControlObject && MasterControlObject->CheckflagState(V);
  // With no master control object this holds, while gameflagtrue and gameflagexists fail.
  if (N == "gameflagfalse") return !(MasterControlObject && MasterControlObject->CheckflagState(V));
  if (Log) Log->Log("*** Warning " + N + " was not found in check status");
  return false;
}

// ---- commands ----

void TScriptableAI::Jump(const std::string& Label, const char* Command) {
  Guard(std::string("Error TScriptAI.ProcessCommand.") + Command + ": ", [&] {
    const int32_t Line = RunningScript().LabelLine(Label);
    if (Line >= 0) LineIndex = Line;
    else JumpMissed = true;
  });
}

// Params hold the test, the label for true and the label for false, split at commas, so a test
// value cannot contain one. With "track.distance(300),hit,nextline" a near track jumps to hit and
// a far one goes on. The word nextline is caught before the labels are searched.
void TScriptableAI::IifCommand(bool Holds, const std::string& Params) {
  const std::string Label = Field(Params, Holds ? 1 : 2);
  if (Label == "nextline") Advance();
  else Jump(Label, "goto");
  Wait = 0;
  TestObject = nullptr;
  TestProperty.clear();
  TestValue.clear();
  StatusName.clear();
  StatusValue.clear();
}

// The first run only parses the test and sets WaitFor; the line is then run again at each step
// until the check holds. The object is looked up just that once, so a wait on "track" keeps
// testing the first track even if the character's track changes, whereas an iif looks it up anew
// on each run.
void TScriptableAI::WaitForCommand(bool Property, const std::string& Params) {
  if (!WaitFor) {
    WaitFor = true;
    if (Property) ParseProperty(Params);
    else ParseStatus(Params);
    return;
  }
  if (!(Property ? CheckProperty() : CheckStatus())) return;
  Wait = 0;
  TestObject = nullptr;
  TestProperty.clear();
  StatusName.clear();
  WaitFor = false;
  Advance();
}

void TScriptableAI::MoveStraightTo(TGameObject* Object) {
  TCharacter& C = *Character;
  ActionFigure = Object;
  C.Speed = 5;
  if (auto* R = C.Resource ? C.Resource->AsResource() : nullptr) R->Speed = 5;
  // Naming TAniFigure calls the base class's move directly, past any override in TCharacter. With
  // a null Object the action figure is still cleared and the speeds are still set.
  if (Object) C.TAniFigure::MoveTo(Object->X, Object->Y, C.Z);
}

// Inside this method Random is the flag, not the function. A missing or empty group keeps the old
// corners; a group with members but no corners empties them, and PathStep then does nothing.
// CurrentCorner is left as it was, so PathStep heads for it first if it is set.
void TScriptableAI::FollowGroupPath(const std::string& Group, bool Random) {
  RandomPath = Random;
  ActionGroup.clear();
  if (auto Members = GetGroup(Character, Group)) {
    for (int I = 0; I < Members->Count(); ++I)
      ActionGroup.push_back({(*Members)[I], dynamic_cast<TGameObject*>(Members->Objects(I))});
    TNamedLinks Corners;
    for (const TNamedLink& L : ActionGroup)
      if (dynamic_cast<TPathCorner*>(L.Object.get())) Corners.push_back(L);
    if (!ActionGroup.empty()) PathCorners = std::move(Corners);
  }
  IdleDuty = idPath;
}

void TScriptableAI::OpenAttack(const std::string& Params) {
  Mode = aiCombat;
  ActionGroup.clear();
  if (auto Members = GetGroup(Character, Field(Params, 0)))
    for (int I = 0; I < Members->Count(); ++I)
      ActionGroup.push_back({(*Members)[I], dynamic_cast<TGameObject*>(Members->Objects(I))});
  // With no members found the character keeps its present track.
  if (ActionGroup.size() == 1) Character->SetTrack(ActionGroup[0].Object);
  else if (!ActionGroup.empty()) Character->SetTrack(ActionGroup[size_t(Random(int32_t(ActionGroup.size())))].Object);
  CombatDuty = CombatDutyOfWord(Field(Params, 1));
}

void TScriptableAI::SetIdleSound(const std::string& Sound) {
  StopIdleSound();  // a second sound never leaves the first one looping for good
  IdleSoundOn = true;
  if (!SoundControl) return;
  SoundControl->LoadMapSFX(Sound);
  IdleSoundChannel = SoundControl->PlayWave(Sound, 127, 0, true);
}

void TScriptableAI::RandomSay(const std::string& Params) {
  // The choices are split at commas, so a single spoken line cannot contain one.
  const std::vector<std::string> Items = Fields(Params, ',');
  const int32_t Pick = RandomBelow(int32_t(Items.size()));
  if (!Items.empty()) Character->Say(Items[size_t(Pick)], 0);
}

// Kind 0 deactivates, 1 activates and 2 activates with the effect flag set. A power that is not
// found is ignored without a log entry.
void TScriptableAI::PowerCommand(const std::string& Name, int Kind) {
  TPowers* Power = CharacterWorld ? CharacterWorld->FindPower(Name) : nullptr;
  if (!Power) return;
  if (Kind == 0) Power->DeActivate(Character);
  else Power->Activate(Character, Kind == 2);
}

void TScriptableAI::ProcessCommand(const std::string& Name, const std::string& P) {
  TCharacter& C = *Character;
  // Any command run through here lifts the ended mark, statements of a text included; end sets it
  // again below.
  ScriptEnded = false;
  auto Object = [&] { return ResolveName(P); };
  // Commands that go on to the next line ask for it before they read their parameters.
  static const char* const NonAdvancing[] = {"waittime", "waitrandomtime", "iifproperty", "iifstatus", "openmoveto",
                                             "waitforstatus", "waitforproperty", "disable", "localscript", "goto",
                                             "end", "gosub", "return", "returni", "watchforcharacter",
                                             "runidlescript", "runcombatscript"};
  if (std::none_of(std::begin(NonAdvancing), std::end(NonAdvancing), [&](const char* N) { return Name == N; }))
    Advance();

  // These are accepted without any effect, so that they are not logged as unknown.
  if (Name.empty() || Name == "nextline" || Name == "activategeneraldefense" || Name == "deactivategeneraldefense" ||
      Name == "setmeanderdelay" || Name == "setactiondelay") {
  } else if (Name == "repeat" || Name == "watchfor") {
    LoopStart = LineIndex;
  } else if (Name == "endrepeat" || Name == "endwatchfor") {
    LineIndex = LoopStart;
  } else if (Name == "getonwaitinglist") {
    if (MasterControlObject) MasterControlObject->JoinCombatControlList(&C);
  } else if (Name == "getoffwaitinglist") {
    if (MasterControlObject) MasterControlObject->LeaveCombatControlList(&C);
  } else if (Name == "movetofront") {
    if (MasterControlObject) MasterControlObject->MoveToFrontOfList(&C);
  } else if (Name == "movetoback") {
    if (MasterControlObject) MasterControlObject->MoveToBackOfList(&C);
  } else if (Name == "cancelwaittime") {
    Wait = 0;
    WaitingTime = false;
  } else if (Name == "waittime") {
    Wait = StrToInt(P);
    WaitingTime = true;
  } else if (Name == "waitrandomtime") {
    // waitrandomtime(50) waits 0 to 49; a negative parameter counts as 0.
    Wait = RandomBelow(StrToInt(P));
    WaitingTime = true;
  } else if (Name == "iifproperty") {
    ParseProperty(Field(P, 0));
    IifCommand(CheckProperty(), P);
  } else if (Name == "iifstatus") {
    ParseStatus(Field(P, 0));
    IifCommand(CheckStatus(), P);
  } else if (Name == "loadagun") {
    Gun = std::make_unique<TGun>(0, 0, 0, 0, true);
    // These are the sounds the gun duties play.
    if (SoundControl) {
      SoundControl->LoadMapSFX("machinegun.wav");
      SoundControl->LoadMapSFX("pistol2.wav");
    }
  } else if (Name == "runscript") {
    RunScript(&C, P);
  } else if (Name == "face") {
    if (TGameObject* O = Object()) {
      C.Face(O->X, O->Y);
      C.Stand();
    }
  } else if (Name == "giveorders") {
    auto* Other = dynamic_cast<TCharacter*>(ResolveName(Field(P, 0)));
    // Only the second comma field is handed over, so the orders end at the next comma.
    if (Other && Other->AI) Other->AI->GiveOrders(Field(P, 1));
  } else if (Name == "meander") {
    MeanderRange = StrToInt(P);
    IdleDuty = idMeander;
    // A timer of 1 counts as already run out, so the first walk is not held up by a full period.
    DutyTimer = 1;
  } else if (Name == "avoidfigure") {
    IdleDuty = idKeepAway;
    DutyTimer = 1;
  } else if (Name == "stop") {
    C.TAniFigure::Stop();
    WaitingTime = false;
  } else if (Name == "openmoveto") {
    TGameObject* O = Object();
    // This command does not advance, so a name that finds nothing is simply tried again at the
    // next step.
    if (!O) return;
    C.AntiPath = true;
    if (auto* R = C.Resource ? C.Resource->AsResource() : nullptr) R->CollisionRadius = 0;
    C.CollisionRadius = 0;
    MoveStraightTo(O);
  } else if (Name == "moveto") {
    MoveStraightTo(Object());
  } else if (Name == "walkto" || Name == "runto" || Name == "walkfollow" || Name == "runfollow") {
    TGameObject* O = Object();
    ActionFigure = O;
    if (Name == "walkto" && dynamic_cast<TPathCorner*>(O)) CurrentCorner = O;
    FollowFigure = Name == "walkfollow" || Name == "runfollow";
    IdleDuty = Name == "walkto" || Name == "walkfollow" ? idWalkTo : idRunTo;
  } else if (Name == "standstill") {
    // Only one duty is remembered: a second standstill before resume saves idNone in its place.
    SavedIdleDuty = IdleDuty;
    IdleDuty = idNone;
  } else if (Name == "resume") {
    IdleDuty = SavedIdleDuty;
  } else if (Name == "followpath" || Name == "followrandompath") {
    FollowGroupPath(P, Name == "followrandompath");
  } else if (Name == "stopidlesfx") {
    StopIdleSound();
  } else if (Name == "setidlesfx") {
    SetIdleSound(P);
  } else if (Name == "setcollidefigure") {
    CollideFigureResult = IsTrue(P);
  } else if (Name == "setcollideenemy") {
    CollideEnemyResult = IsTrue(P);
  } else if (Name == "setcollidecharacter") {
    CollideCharacterResult = IsTrue(P);
  } else if (Name == "setstartpath") {
    CurrentCorner = Object();
  } else if (Name == "setattackdelay") {
    AttackDelay = StrToInt(P);
  } else if (Name == "setfollowfigure") {
    FollowFigure = IsTrue(P);
  } else if (Name == "setfollowdistance") {
    FollowDistance = StrToInt(P);
  } else if (Name == "setactionfigure") {
    ActionFigure = Object();
  } else if (Name == "settrack") {
    // An unknown name keeps the present track, whereas setactionfigure above takes the null and
    // clears its figure.
    if (TGameObject* O = Object()) C.SetTrack(O);
  } else if (Name == "setallowrun") {
    AllowRun = IsTrue(P);
  } else if (Name == "setcombatduty") {
    CombatDuty = CombatDutyOfWord(P);
  } else if (Name == "waitforstatus" || Name == "waitforproperty") {
    WaitForCommand(Name == "waitforproperty", P);
  } else if (Name == "disable") {
    C.SetEnabled(false);
  } else if (Name == "localscript") {
    RunTextOfProperty(P);
  } else if (Name == "goto") {
    Jump(P, "goto");
  } else if (Name == "end") {
    ScriptEnded = true;
  } else if (Name == "gosub") {
    Guard("Error TScriptAI.ProcessCommand.gosub: ", [&] {
      // A wait left pending would stop ScriptStep from advancing inside the subroutine.
      WaitFor = false;
      const TAIScript& Script = RunningScript();
      const int32_t Line = Script.LabelLine(P);
      if (Line < 0) return;
      if (GosubStack.size() >= MaxGosubDepth) {
        GosubStack.erase(GosubStack.begin());  // a label that never returns drops its oldest return
        if (Log) Log->Log("Error TScriptAI.ProcessCommand.gosub: subroutines nested too deep");
      }
      GosubStack.push_back(std::min(LineIndex + 1, int32_t(Script.Lines.size())));
      LineIndex = Line;
    });
  } else if (Name == "return" || Name == "returni") {
    if (GosubStack.empty()) return;
    LineIndex = GosubStack.back() - (Name == "returni" ? 1 : 0);
    GosubStack.pop_back();
  } else if (Name == "watchforcharacter") {
    ActionFigure = Object();
    WatchForCharacter();
  } else if (Name == "runidlescript") {
    Mode = aiIdle;
    LineIndex = 0;
    GosubStack.clear();
  } else if (Name == "runcombatscript") {
    Guard("Error TScriptAI.ProcessCommand.runcombatscript: ", [&] {
      Mode = aiCombat;
      auto* Figure = dynamic_cast<TCharacter*>(ActionFigure.get());
      // An existing track is kept; the action figure takes its place only when there is none and
      // it is an enemy.
      if (!C.Track && Figure && C.IsEnemy(Figure)) C.SetTrack(Figure);
      GosubStack.clear();
      LineIndex = 0;
    });
  } else if (Name == "runaway") {
    DutyTimer = 1;
    RunAway();
  } else if (Name == "openattack") {
    OpenAttack(P);
  } else if (Name == "deactivatepower") {
    PowerCommand(P, 0);
  } else if (Name == "activatepower") {
    PowerCommand(P, 1);
  } else if (Name == "activatepowereffect") {
    PowerCommand(P, 2);
  } else if (Name == "randomsay") {
    RandomSay(P);
  } else if (Name == "attackplayer") {
    Mode = aiCombat;
    if (Player) C.SetTrack(Player);
    CombatDuty = CombatDutyOfWord(P);
  } else if (Name == "attackcharacter") {
    Mode = aiCombat;
    // Keeps the combat duty already set; attacktrack does the reverse and keeps the track.
    if (TGameObject* O = Object()) C.SetTrack(O);
  } else if (Name == "attacktrack") {
    Mode = aiCombat;
    CombatDuty = CombatDutyOfWord(P);
  } else if (Log) {
    // An unknown command has already asked to advance, so the script goes on past it.
    Log->Log("*** Error Unknown AI Script Command :" + Name);
  }
}
