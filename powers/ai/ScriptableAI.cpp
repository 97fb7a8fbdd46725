// The scriptable AI: its set-up, the frame step with time slicing, the reactions to the character's
// events, path-corner arrivals, the watch for a character, the flight step and the reset.
#include "powers/ai/ScriptableAI.h"

#include <cmath>

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/LogFile.h"
#include "base/Random.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/view/AniView.h"
#include "mapengine/Facings.h"
#include "objects/machinery/Machinery.h"
#include "objects/projectiles/Guns.h"
#include "platform/SysUtils.h"
#include "powers/effects/HoldEffects.h"

namespace {

void LeaveCombatControl(TCharacter* Character) {
  if (MasterControlObject && Character) MasterControlObject->LeaveCombatControlList(Character);
}

// A facing by its name ("SE") or its number; false for anything else.
bool FacingOfText(const std::string& Text, TFacing& Facing) {
  // Names are tried before numbers, and Facing keeps its value when neither fits.
  for (int32_t F = 0; F < FacingCount; ++F)
    if (SameText(Text, FacingNames[F])) {
      Facing = TFacing(F);
      return true;
    }
  int32_t N = 0;
  if (!TryStrToInt(Text, N) || N < 0 || N >= FacingCount) return false;
  Facing = TFacing(N);
  return true;
}

}  // namespace

TScriptableAI::TScriptableAI() = default;

TScriptableAI::~TScriptableAI() {
  // Runs while the members still exist: the combat list must not keep a character whose AI is
  // going, nor the channel its sound.
  Guard("Error TScriptableAI.Destroy: ", [&] {
    LeaveCombatControl(Character);
    StopIdleSound();
  });
}

bool TScriptableAI::TimerFires(int32_t& Timer, int32_t Period) { return FrameTimerFires(Timer, FrameCounter, Period); }

// ---- set-up ----

void TScriptableAI::Init() {
  TBaseAI::Init();
  // Character must be set before this call; unlike the destructor's helpers, nothing here tests
  // for null.
  TCharacter& C = *Character;
  C.AntiPath = false;
  WorkOffScreen = C.HasFlag("WorkOffScreen");
  // Slicing needs a priority, so a character without one runs every frame.
  NoSlicing = C.HasFlag("TimeCritical") || C.Property("AIPriorty").empty();
  HomeX = C.X;
  HomeY = C.Y;
  DoorBumped = false;
  LineIndex = 0;
  LoopStart = -1;
  DutyTimer = SliceFrame = AttackFrame = ComboCounter = 0;
  WaitingTime = AdvanceRequested = WaitFor = FollowFigure = RandomPath = false;
  CollideFigureResult = CollideEnemyResult = true;
  CollideCharacterResult = false;
  AllowRun = true;
  AttackDelay = 20;
  Ready = false;
  Mode = aiIdle;
  SavedIdleDuty = idNone;
  FollowDistance = 75;
  IdleSoundOn = false;
  // Lower-cased because the events enter the scripts by lower-case labels such as "onstop".
  IdleScript = SplitAIScript(LowerCase(C.Property("idlescript")));
  CombatScript = SplitAIScript(LowerCase(C.Property("combatscript")));
  // Comes after the defaults so that the text's commands can change them; an advance it asks for
  // is dropped on the next line, as no script line has run yet.
  ExecuteText(LowerCase(C.Property("OnLoad_AI")));
  AdvanceRequested = false;
  PathStartScr = C.Property("PathStartScr");
  Priority = StrToIntDef(C.Property("AIPriorty"), 0);
  PathEndScr = C.Property("PathEndScr");
  // Follows the OnLoad text, so a valid PathStart replaces a current corner that text chose.
  SetUpPaths();
}

void TScriptableAI::SetUpPaths() {
  const std::string PathStart = LowerCase(Character->Property("PathStart"));
  const std::string PathEnd = LowerCase(Character->Property("PathEnd"));
  Guard("Error TScriptableAI.Init1: ", [&] {
    OwnGroup.clear();
    PathCorners.clear();  // a second set-up (a script's AI reset) reads them again
    if (Character->GroupName.empty()) return;
    if (auto Group = GetGroup(Character, Character->GroupName))
      for (int I = 0; I < Group->Count(); ++I) {
        auto* Object = dynamic_cast<TGameObject*>(Group->Objects(I));
        OwnGroup.push_back({(*Group)[I], Object});
        if (dynamic_cast<TPathCorner*>(Object)) PathCorners.push_back({(*Group)[I], Object});
      }
  });
  Guard("Error TScriptableAI.Init2: ", [&] {
    if (PathStart.empty() || PathCorners.empty()) return;
    auto Find = [&](const std::string& Name) -> TGameObject* {
      for (const TNamedLink& L : PathCorners)
        if (SameText(L.Name, Name)) return L.Object;
      throw EConvertError("no path corner " + Name);
    };
    // Find raises on an unknown name: a bad PathStart leaves the corners as they were, while a bad
    // PathEnd leaves the start and current corner set.
    StartCorner = CurrentCorner = Find(PathStart);
    if (!PathEnd.empty()) EndCorner = Find(PathEnd);
  });
}

// ---- the frame step ----

bool TScriptableAI::FrameStep() {
  TCharacter& C = *Character;
  // A requested reset uses up the whole frame.
  if (C.ResetAIRequested) {
    ResetAI();
    return false;
  }
  // Placed before the drawn test so that the sound keeps fading and panning while its character is
  // off screen.
  if (IdleSoundOn && SoundControl) {
    int32_t Pan = 127, Volume = 0;
    GetSoundVolumeAndPan(Pan, Volume, C.X, C.Y);
    SoundControl->SetChannelVolume(IdleSoundChannel, Volume);
    SoundControl->SetChannelPan(IdleSoundChannel, Pan);
  }
  if (!C.Drawn && !WorkOffScreen) return false;
  // Counts the frame. An undrawn character returns before this, so its frame timers stand still
  // too.
  TAI::Execute();
  // A Wait of 3 skips two frames and goes on in the third; 1 skips none.
  if (Wait > 0) {
    --Wait;
    if (Wait > 0) return false;
  }
  if (WaitingTime) {
    WaitingTime = false;
    Advance();
  }
  if (Mode == aiIdle && !NoSlicing) {
    // An idle AI works in one frame of five. If SliceFrame becomes 105 at frame 101, the
    // difference runs 4, 3, 2, 1, 0, and priority 1 has its turn at frame 104. A priority outside
    // 0 to 4 would get none.
    if (int64_t(FrameCounter) > SliceFrame) SliceFrame = int32_t(FrameCounter) + 4;
    if (Priority != SliceFrame - int32_t(FrameCounter)) return false;
  }
  PursueTrack();
  return true;
}

void TScriptableAI::PursueTrack() {
  TCharacter& C = *Character;
  TGameObject* Track = C.Track;
  if (!Track || !C.IsMoving()) return;
  auto* TrackCharacter = dynamic_cast<TCharacter*>(Track);
  if ((TrackCharacter && !TrackCharacter->Attackable) || C.IsKnockedBack() || C.IsDown()) {
    C.StopAndStand();
    return;
  }
  // Beyond 260 it runs, nearer it walks; the course is set anew about every ten frames because the
  // target moves.
  const bool Run = C.RangeTo(Track->X, Track->Y) > 260;
  if (!TimerFires(DutyTimer, 10)) return;
  if (FollowFigure && RangeTest(Track, &C, 75)) return;
  MoveTo(Track->X, Track->Y, 64, Run);
}

void TScriptableAI::Execute() {
  bool Go = true;  // a step that raised goes on with the script and the duty
  Guard("Error TScriptAI.Execute 1: ", [&] { Go = FrameStep(); });
  if (!Go) return;
  Guard("Error TScriptAI.Execute 2: ", [&] {
    if (!ScriptEnded && !ScriptStep()) return;  // a line that raised skips the duty too
    // Duties rest until the subroutine has returned.
    if (!GosubStack.empty()) return;
    if (Mode == aiIdle) IdleDutyStep();
    else CombatDutyStep();
  });
}

// ---- reset ----

void TScriptableAI::ResetAI() {
  TCharacter& C = *Character;
  // Cleared first, or every later frame would reset again.
  C.ResetAIRequested = false;
  TestObject = nullptr;
  ActionFigure = nullptr;
  // Just the corners in use are forgotten; the group, the corner list and the split scripts stay.
  CurrentCorner = StartCorner = EndCorner = nullptr;
  ActionGroup.clear();
  GosubStack.clear();
  LeaveCombatControl(&C);
  StopIdleSound();
  WorkOffScreen = C.HasFlag("WorkOffScreen");
  NoSlicing = C.HasFlag("TimeCritical") || C.Property("AIPriorty").empty();
  HomeX = C.X;
  HomeY = C.Y;
  DoorBumped = RandomPath = false;
  LineIndex = 0;
  LoopStart = -1;
  DutyTimer = SliceFrame = AttackFrame = ComboCounter = 0;
  WaitingTime = WaitFor = FollowFigure = ScriptEnded = AdvanceRequested = false;
  AllowRun = true;
  AttackDelay = 0;
  Ready = false;
  Mode = aiIdle;
  SavedIdleDuty = idNone;
}

void TScriptableAI::StopIdleSound() {
  // Death, reset and destruction all come here; the flag lets only the first of them reach the
  // channel.
  if (!IdleSoundOn) return;
  IdleSoundOn = false;
  if (SoundControl) SoundControl->StopWave(IdleSoundChannel);
}

// ---- events ----

void TScriptableAI::WalkOffFromHit() {
  // A hit from no one: the character steps off a little from where it stands.
  const int32_t A = Random(100), B = Random(100);
  Character->WalkTo(Character->X + A - 50, Character->Y + B - 50, 16);
}

void TScriptableAI::ReactToHitFrom(TCharacter* Source, bool First) {
  TCharacter& C = *Character;
  if (!Source) {
    WalkOffFromHit();
    return;
  }
  // A first hit counts unless it comes from an ally, so neutrals qualify; later hits count only
  // from enemies.
  if (First ? C.IsAlly(Source) : !C.IsEnemy(Source)) return;
  Gosub(First ? "onfirstattack" : "onattacked");
  C.StandAction.clear();
  // Ends a pending wait, which would otherwise hold back the reaction.
  Wait = 0;
  if (First) {
    LeaveCombatControl(&C);
    return;
  }
  // Near death: three quarters of the hit points gone (none left counts too).
  if (C.HitPoints <= 0 || double(C.HitDrain) / C.HitPoints * 100 >= 75) {
    for (const auto& Effect : C.Effects)
      if (auto* Hold = dynamic_cast<TFrozenEffect*>(Effect.get())) Hold->Release = true;
    Ready = false;
    Gosub("onneardeath");
  }
}

void TScriptableAI::WasAttacked(TCharacter* Source, float Damage) {
  Guard("Error TScriptableAI.WasAttacked: ", [&] {
    TBaseAI::WasAttacked(Source, Damage);
    ReactToHitFrom(Source, false);
  });
}

void TScriptableAI::WasFirstAttacked(TCharacter* Source, float Damage) {
  Guard("Error TScriptableAI.WasAttacked: ", [&] {  // the one text for both hits
    TBaseAI::WasFirstAttacked(Source, Damage);
    ReactToHitFrom(Source, true);
  });
}

bool TScriptableAI::CollideFigure(TAniFigure* Figure) {
  bool Result = false;
  Guard("Error TScriptableAI.CollideFigure: ", [&] {
    auto* Other = dynamic_cast<TCharacter*>(Figure);
    if (!Other || Other->IsDead()) return;
    // Tested before enmity: an enemy that is the action figure enters its own label and is not
    // made the track here.
    if (Other == ActionFigure.get()) {
      Gosub("oncollidefigure");
      Result = CollideFigureResult;
    } else if (!Character->IsEnemy(Other)) {
      Gosub("oncollidecharacter");
      Result = CollideCharacterResult;
    } else {
      Gosub("oncollideenemy");
      Result = CollideEnemyResult;
      if (Result) Character->SetTrack(Other);
    }
  });
  return Result;
}

void TScriptableAI::CollideObject(TDoor* Door) {
  TBaseAI::CollideObject(Door);
  Gosub("oncollideobject");
}

void TScriptableAI::OnStop() {
  if (StopDepth >= MaxAITextDepth) {
    if (Log) Log->Log("Error TScriptableAI.OnStop: stops nested too deep");
    return;
  }
  ++StopDepth;
  Guard("Error TScriptableAI.OnStop: ", [&] {
    TCharacter& C = *Character;
    auto* Corner = dynamic_cast<TPathCorner*>(CurrentCorner.get());
    // A stop at a door is no arrival, even close to the corner.
    if (!DoorBumped && Corner && RangeTest(Corner, &C, 75)) {
      TFacing Facing;
      if (FacingOfText(Corner->Property("Facing"), Facing)) C.Facing = Facing;
      const std::string Delay = Corner->Property("Delay");
      if (!Delay.empty()) {
        // A Delay that is no number waits 0 frames but still plays the stand action.
        Wait = StrToIntDef(Delay, 0);
        C.DoAction("Stand");
      }
      // Last use of Corner in this method, since the arrival texts may free it.
      ArriveAtCorner(Corner);
    }
    // Reaching the figure completes a walk or run and lets the script go on; a follower keeps its
    // duty instead.
    if (!FollowFigure && ActionFigure && RangeTest(ActionFigure, &C, 75)) {
      Advance();
      IdleDuty = idNone;
    }
    Gosub("onstop");
    DoorBumped = false;
  });
  // Outside the guarded body, so a step that raises still gives its level back.
  --StopDepth;
}

void TScriptableAI::ArriveAtCorner(TPathCorner* Corner) {
  TObjectLink<TGameObject> Arrived(Corner);  // the texts below may free it
  if (StartCorner && Arrived.get() == StartCorner.get() && !PathStartScr.empty()) RunScript(Character, PathStartScr);
  if (EndCorner && Arrived.get() == EndCorner.get() && !PathEndScr.empty()) RunScript(Character, PathEndScr);
  if (Arrived && !Corner->OnArrival.empty()) RunScript(Character, Corner->OnArrival);
  if (Arrived && !Corner->OnArrivalAI.empty()) ExecuteText(LowerCase(Corner->OnArrivalAI));
  Gosub("onpatharrival");
  // Chosen after the texts, so it replaces a corner they set. If the corner was freed and the path
  // is not random, the path ends.
  if (RandomPath && !PathCorners.empty()) CurrentCorner = RandomCorner();
  else CurrentCorner = Arrived ? GetGUID(Corner->NextDestination) : nullptr;
}

void TScriptableAI::OnNoPath() {
  auto* Corner = dynamic_cast<TPathCorner*>(CurrentCorner.get());
  if (!Corner) return;
  std::string Next;
  if (!Guard("Error TScriptableAI.NoPath1: ", [&] { Next = Corner->NextDestination; })) return;
  // An unreachable corner is skipped for the one after it; without a next one the path ends.
  Guard("Error TScriptableAI.NoPath2: ", [&] { CurrentCorner = Next.empty() ? nullptr : GetGUID(Next); });
}

void TScriptableAI::WasKilled(TCharacter*) {
  StopIdleSound();
  LeaveCombatControl(Character);
}

void TScriptableAI::WasKnockedDown(TCharacter*) { Gosub("onknockeddown"); }
void TScriptableAI::TargetKnockedDown() { Gosub("ontargetdown"); }
void TScriptableAI::GiveOrders(const std::string& Orders) { Gosub(LowerCase(Orders)); }
void TScriptableAI::JoinedCombatControl() { RunTextOfProperty("OnEnterWaitList_AI"); }
void TScriptableAI::GotCombatControl() { RunTextOfProperty("LocalC_OnLeaveWaitList_AI"); }

void TScriptableAI::RunTextOfProperty(const std::string& Property) {
  if (Character) ExecuteText(LowerCase(Character->Property(Property)));
}

// ---- watching and flight ----

void TScriptableAI::WatchForCharacter() {
  Guard("Error TScriptableAI.WatchForCharacter: ", [&] {
    auto* Watched = dynamic_cast<TCharacter*>(ActionFigure.get());
    if (!Watched || Watched->IsDead()) return;
    TCharacter& C = *Character;
    if (Watched->HasActivePower("superinvis") && !C.HasFlag("SeeInvis")) return;
    // Stands after the cheap tests, so the timer runs only while there is someone visible to look
    // for.
    if (!TimerFires(WatchTimer, 33)) return;
    const TAniFigure* Towards = Current ? static_cast<TAniFigure*>(Current) : Watched;
    const double Factor = SightRangeFactor(C.X, C.Y, Towards->X, Towards->Y);
    // A Detection of 200 with a factor of 1.5 reaches 300.
    if (!RangeTest(Watched, &C, int32_t(std::nearbyint(Factor * C.Detection)))) return;
    if (!Game || !Game->LineOfSight(C.X, C.Y, Towards->X, Towards->Y)) return;
    C.StandAction.clear();
    C.SetTrack(Watched);
    Advance();
  });
}

void TScriptableAI::RunAway() {
  if (!TimerFires(DutyTimer, 33)) return;
  TCharacter& C = *Character;
  // Turning to the figure first makes the facing show where the threat is, and the step goes the
  // other way: facing EE at (500, 300) it heads for x 400 and y 200 to 399.
  if (ActionFigure) C.Face(ActionFigure->X, ActionFigure->Y);
  int32_t X = C.X, Y = C.Y;
  switch (C.Facing) {
    case TFacing::NN: X += Random(200) - 100; Y += 100; break;
    case TFacing::SS: X += Random(200) - 100; Y -= 100; break;
    case TFacing::NE:
    case TFacing::EE:
    case TFacing::SE: X -= 100; Y += Random(200) - 100; break;
    default: X += 100; Y += Random(200) - 100; break;
  }
  MoveTo(X, Y, 48, AllowRun);
}
