// The scriptable AI of every scripted computer character. Two scripts in the character's properties
// ("idlescript" and "combatscript") choose its duties, wait for conditions and jump to labels; the
// duties (meander, path corners, walk or run to a figure, keep away; melee, combos, guns, turret,
// suicide) steer the character between script lines; events that happen to it (hits, bumps, stops,
// arrivals, its target's death) enter the scripts at fixed labels.
//
// The scripts are outside input (map files): a jump to a missing label, a line that can never go
// on, a failing command, a nesting of texts or subroutines past any sane depth each write one log
// line and leave the character idle, never a hang. Every object the AI names (its action figure,
// path corners, groups, the tested object) is held through a link that empties when it is freed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "objects/character/ObjectLink.h"
#include "powers/ai/BasicHumanoidAI.h"

class TGun;
class TPathCorner;

// A named map object held by a link (a group member, a path corner).
struct TNamedLink {
  std::string Name;
  TObjectLink<TGameObject> Object;
};
using TNamedLinks = std::vector<TNamedLink>;

// One split script: its lines with the labels removed, and each label's line (the first wins).
struct TAIScript {
  std::vector<std::string> Lines;
  std::vector<std::pair<std::string, int32_t>> Labels;
  int32_t LabelLine(const std::string& Label) const;  // -1 when absent
};
// Splits a lower-cased script text into lines and labels.
TAIScript SplitAIScript(const std::string& Text);
// The command name and the parameter text of one line.
void SplitAIStatement(const std::string& Line, std::string& Name, std::string& Params);

// Idle duties.
constexpr uint8_t idNone = 0, idMeander = 1, idPath = 2, idWalkTo = 6, idRunTo = 7, idKeepAway = 9;
// Combat duties.
constexpr uint8_t cdNone = 0, cdMelee = 1, cdPistol = 2, cdMachineGun = 3, cdMagic = 4, cdCombo = 5, cdCombo2 = 6,
                  cdTurret = 7, cdSuicide = 8;
// The combat duty a script word names; 0 for any other word.
uint8_t CombatDutyOfWord(const std::string& Word);
// The melee strength of a strike by the combo counter after its step: 0 for no strike. Counter 8
// draws Random(4) (2 gives 4, else 3) and restarts the table.
int32_t ComboStrength(int32_t& Counter);

constexpr uint8_t aiCombat = 0, aiIdle = 1;
// Beyond these, a text run from a text or an event is refused and subroutine returns are dropped.
constexpr int32_t MaxAITextDepth = 16;
// The statements one text may run with all the texts it runs in turn: a text that runs itself
// twice at every level would otherwise double its work at each of the sixteen.
constexpr int32_t MaxAITextStatements = 4096;
constexpr size_t MaxGosubDepth = 256;

class TScriptableAI : public TBaseAI {
 public:
  TScriptableAI();
  ~TScriptableAI() override;

  TAIScript IdleScript, CombatScript;
  std::unique_ptr<TGun> Gun;
  int32_t IdleSoundChannel = -1;
  bool IdleSoundOn = false;
  bool NoSlicing = false;
  int32_t Priority = 0;            // the frame phase 0..4 of a sliced idle AI
  int32_t Burst = 0;               // shots of the burst, or aiming frames of the turret
  bool WaitingTime = false;
  bool AdvanceRequested = false;
  bool WaitFor = false;
  bool FollowFigure = false;
  int32_t LineIndex = 0;           // one index for both scripts
  int32_t LoopStart = -1;
  std::vector<int32_t> GosubStack; // return lines, the last on top
  std::string TestProperty, TestValue;
  TObjectLink<TGameObject> TestObject;
  std::string StatusName, StatusValue;
  TObjectLink<TGameObject> ActionFigure;
  TNamedLinks ActionGroup;
  bool ScriptEnded = false;
  int32_t WatchTimer = 0, DutyTimer = 0, SliceFrame = 0;
  bool CollideFigureResult = true, CollideEnemyResult = true, CollideCharacterResult = false;
  TObjectLink<TGameObject> CurrentCorner, StartCorner, EndCorner;
  std::string PathStartScr, PathEndScr;
  bool RandomPath = false;
  int32_t HomeX = 0, HomeY = 0;
  int32_t MeanderRange = 0;
  int32_t FollowDistance = 75;
  bool AllowRun = true;
  TNamedLinks OwnGroup;
  TNamedLinks PathCorners;
  uint8_t IdleDuty = idNone, SavedIdleDuty = idNone;
  uint8_t Mode = aiIdle;
  uint8_t CombatDuty = cdNone;
  bool Ready = false;
  int32_t AttackDelay = 20;
  int32_t AttackFrame = 0;
  int32_t ComboCounter = 0;

  // ---- the character's events ----
  bool CollideFigure(TAniFigure* Figure) override;
  void CollideObject(TDoor* Door) override;
  void WasAttacked(TCharacter* Source, float Damage) override;
  void WasFirstAttacked(TCharacter* Source, float Damage) override;
  void WasKilled(TCharacter* Killer) override;
  void WasKnockedDown(TCharacter* Victim) override;
  void OnStop() override;
  void OnNoPath() override;
  void Init() override;
  void Execute() override;
  void TargetKnockedDown() override;
  void GiveOrders(const std::string& Orders) override;
  void JoinedCombatControl() override;
  void GotCombatControl() override;

  // ---- the script language ----
  void ProcessCommand(const std::string& Name, const std::string& Params);
  // Runs every statement of Text at once (waits and loop commands left out).
  void ExecuteText(const std::string& Text);
  bool ScriptStep();  // one line of the script of the current mode; false: the line raised
  bool CheckProperty();
  bool CheckStatus();
  void ParseProperty(const std::string& Test);
  void ParseStatus(const std::string& Test);
  TGameObject* ResolveName(const std::string& Name);
  const TAIScript& RunningScript() const { return Mode == aiIdle ? IdleScript : CombatScript; }

  // ---- duties and steps ----
  void WatchForCharacter();
  void RunAway();
  void ResetAI();
  void IdleDutyStep();
  void CombatDutyStep();
  void StopIdleSound();

 private:
  // The frame-timer idiom: 0 arms the timer for Period frames on; it fires once the AI's frame
  // counter passes the stored frame, and firing disarms it.
  bool TimerFires(int32_t& Timer, int32_t Period);
  bool FrameStep();    // steps 1 to 7 of the frame; false: the frame ends there
  void PursueTrack();
  void Gosub(const std::string& Label) { ProcessCommand("gosub", Label); }
  void SetUpPaths();
  void ArriveAtCorner(TPathCorner* Corner);
  void ReactToHitFrom(TCharacter* Source, bool First);
  void WalkOffFromHit();
  // ---- combat duty parts ----
  TCharacter* AttackableTrack();
  bool TargetLost(TCharacter* Track);  // enters "ontargetdeath" and drops the track when lost
  void Approach(TCharacter* Track);
  void Strike(TCharacter* Track);
  void MeleeStep(TCharacter* Track);
  void ComboStep(TCharacter* Track, bool Second);
  bool UsePowerOn(TCharacter* Track);  // the spell or the attack power; false: neither
  void SuicideStep(TCharacter* Track);
  void FireGun(TCharacter* Track, int32_t Damage, const char* Sound);
  void PistolStep(TCharacter* Track);
  void MachineGunStep(TCharacter* Track);
  void TurretStep(TCharacter* Track);
  // ---- idle duty parts ----
  void MeanderStep();
  void PathStep();
  void FigureStep(bool Run);
  void KeepAwayStep();
  void MoveTo(int32_t X, int32_t Y, int32_t SearchLimit, bool Run);
  TGameObject* RandomCorner();
  // ---- script parts ----
  void Advance() { AdvanceRequested = true; }
  void Jump(const std::string& Label, const char* Command);
  void IifCommand(bool Holds, const std::string& Params);
  void WaitForCommand(bool Property, const std::string& Params);
  void MoveStraightTo(TGameObject* Object);
  void FollowGroupPath(const std::string& Group, bool Random);
  void OpenAttack(const std::string& Params);
  void SetIdleSound(const std::string& Sound);
  void RunTextOfProperty(const std::string& Property);
  void RandomSay(const std::string& Params);
  void PowerCommand(const std::string& Name, int Kind);
  bool StuckLine(const std::string& Name, int32_t LineBefore);
  bool JumpMissed = false;  // the last jump of the running line named a label the script lacks
  int32_t TextDepth = 0;  // ExecuteText's nesting
  int32_t TextStatements = 0;  // statements run since the outermost text began
  int32_t StopDepth = 0;  // OnStop's nesting (arrival texts that stop the character again)
};
