// Characters: melee combat and damage. The attack orders, the melee step that runs while a
// character attacks (the rolls at the first position of the attack animation, the swing sound at
// the third, the blow at the strike position), the reach test, the effects' filter on incoming
// damage, the one rule every kind of damage goes through, and what it sets off: pain, knock-down
// with stun, knock-back, death.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/LogFile.h"
#include "base/Random.h"
#include "base/globalDeclare.h"
#include "mapengine/characterart/CharacterResource.h"
#include "objects/Character.h"
#include "objects/character/FrameSeams.h"
#include "platform/SysUtils.h"

namespace {
using S = TCharacterState;

constexpr int32_t ShieldEffectKind = 905;  // acts on bullets only
constexpr int32_t MinStun = 80;

// A null pointer counts as not downed, so callers pass the result of a failed dynamic_cast
// straight in.
bool Downed(const TCharacter* C) { return C && (C->IsFalling() || C->IsGettingUp() || C->IsDown()); }

// The list of four by the attack's strength: 1..4, anything above 4.
const std::string& ByStrength(int32_t Strength, const std::string* A, const std::string* B, const std::string* C,
                              const std::string* D) {
  switch (std::clamp(Strength, 1, 4)) {
    case 1: return *A;
    case 2: return *B;
    case 3: return *C;
    default: return *D;
  }
}

void LogLine(const std::string& Text) {
  if (Log) Log->Log(Text);
}
}  // namespace

// ---- the attack orders ----

void TCharacter::Attack(TSpriteObject* ATarget, int32_t Strength) {
  if (State != S::Ready || Frozen || !ATarget) return;
  if (Downed(dynamic_cast<TCharacter*>(ATarget))) return;
  State = S::Attacking;
  TAniFigure::Stop();
  Face(ATarget->X, ATarget->Y);
  DoAction("stand");
  const auto* Look = dynamic_cast<const TCharacterResource*>(Resource);
  const int32_t Count = Look ? Look->AttackCount : 0;
  // At least 1, and at most AttackCount when the resource gives one: with AttackCount 3 an order
  // of 5 becomes 3. Without a count there is no upper limit here.
  Strength = std::max(Strength, 1);
  if (Count > 0) Strength = std::min(Strength, Count);
  AttackStrength = Strength;
  LastActedPos = -1;  // every position of the new animation is handled, the first included
  const std::string Name = "Attack" + IntToStr(Strength) + FacingString();
  const TScript* Script = Resource ? Resource->GetScript(Name) : nullptr;
  if (Script && Script->FrameCount > 0) {
    // The time T is split over the N frames: the quotient goes into the delay, the remainder into
    // the step frame. Strength 2 and AttackSpeed 6 give T = 12; with N = 5 that is ADelay 4 and
    // AStepFrame 3. The frame count test above keeps the division from dividing by zero.
    const int32_t T = 3 * Strength + AttackSpeed, N = Script->FrameCount;
    int32_t ADelay = T / N + 2, AStepFrame = T % N + 1;
    if (this != Player) {
      ADelay += FigureDelay;
      AStepFrame += FigureDelay;
    }
    Countdown = -1;
    PlayScript2(Name, 1, emStop, int16_t(ADelay), int16_t(AStepFrame), -1);
  } else {
    // Nothing would ever end an attack without an animation: the character stands again.
    Recovery = AttackRecovery;
    Stand();
    return;
  }
  // Recorded only once the attack animation is started; the branch without an animation returns
  // before this.
  TargetPointX = ATarget->X;
  TargetPointY = ATarget->Y;
  Target = ATarget;
}

void TCharacter::AttackPoint(int32_t AX, int32_t AY) {
  if (State != S::Ready || Frozen) return;
  TAniFigure::Stop();
  Face(AX, AY);
  // With no target, DoAttack makes no rolls and strikes no blow: an attack on a point only swings,
  // with its sound.
  Target = nullptr;
  if (!DoAction("Attack")) {
    Stand();
    return;
  }
  TargetPointX = AX;
  TargetPointY = AY;
  State = S::Attacking;
  QueuedOrder = qoNone;
  LastActedPos = -1;
}

// ---- reach and facing ----

bool TCharacter::InRange(TSpriteObject* ATarget) {
  bool Result = false;
  GuardTag("TCharacter.InRange", [&] {
    if (!ATarget) return;
    const float R = float(ATarget->CollisionRadius + CollisionRadius + Reach);
    const float DX = float(std::abs(ATarget->X - X));
    // Vertical distance counts double, so the reach is an ellipse, half as high as it is wide.
    // With R = 40, offsets of 30 and 10 give sqrt(900 + 400), about 36, which is in range; 30 and
    // 15 give about 42, which is not.
    const float DY = float(2 * std::abs(ATarget->Y - Y));
    if (DX > R || DY > R) return;
    // The first test only saves the square root: the straight distance is never longer than DX +
    // DY.
    Result = DX + DY < R / 2 || std::sqrt(DX * DX + DY * DY) <= R;
  });
  return Result;
}

bool TCharacter::IsFacing(int32_t FX, int32_t FY) {
  return GuardValue<bool>("TCharacter.IsFacing: ", false, [&] { return Facing == GetFacing(X, Y, FX, FY); });
}

// ---- the melee step ----

void TCharacter::DoAttack() {
  if (!CanAct() || Frozen || ScriptPos == LastActedPos) return;
  // Marked before the tests below, so a position is handled once however often the step runs on
  // it, and one left early is not tried again while ScriptPos stays there.
  LastActedPos = ScriptPos;
  auto* Victim = dynamic_cast<TCharacter*>(Target.get());
  if (Downed(Victim)) return;
  if (ScriptPos == 1 && Target) {
    if (!InRange(Target)) return;
    RollForBlow(Victim);
  }
  if (ScriptPos == 3) SwingAtPositionThree();
  const auto* Look = dynamic_cast<const TCharacterResource*>(Resource);
  // Without a character resource the strike falls on position 1. The rolls are made further up in
  // the same step, so StrikeBlow still finds them fresh.
  const int32_t Strike = Look ? Look->Attack1TriggerFrame : 1;
  if (ScriptPos != Strike || Countdown != 0) return;
  if (Target) {
    if (!InRange(Target)) return;
    StrikeBlow(Victim);
  }
  // Back to the weakest blow. Attack sets the strength anew, but AttackPoint does not and swings
  // with what is left here.
  AttackStrength = 1;
}

// Both rolls, the shield marks and the target's chance to dodge a blow that is going to miss.
void TCharacter::RollForBlow(TCharacter* Victim) {
  // Kept in fields because StrikeBlow decides from the same rolls at a later position; that keeps
  // a dodge shown now in line with the outcome.
  HitRoll = Random(100);
  DodgeRoll = Random(100);
  if (!Victim) return;
  const bool HitPassed = HitRoll < Hit, DodgePassed = DodgeRoll < Victim->Dodge;
  // The mark costs the attacker only when a blow lands: StrikeBlow then adds to the attacker's own
  // HitDrain and clears it.
  if (Victim->HasActivePower("supershockfield")) StruckShield = true;
  if (this != Player && Victim == Player && Victim->HasActivePower("superflamingbody")) StruckShield = true;
  if (this == Player && Victim->HasActivePower("superflamingbodywyld")) StruckShield = true;
  // When only one roll passes, that one decides; when both pass or both fail, the higher number
  // wins. With Hit 60 and Dodge 50, rolls of 30 and 45 both pass, and 30 < 45 is a miss. Equal
  // rolls do not count as a miss here, though StrikeBlow does not let them land either.
  const bool WillMiss = (!HitPassed && DodgePassed) || (HitPassed == DodgePassed && HitRoll < DodgeRoll);
  if (!WillMiss || Random(2) != 0) return;
  if (!Victim->IsFacing(X, Y) || Victim->Frozen || Downed(Victim) || Victim->IsThrowing()) return;
  if (HasActivePower("superspeed")) {
    Victim->Recovery = 8;
    Victim->DoAction("dodge1");
  } else {
    Victim->Recovery = 16;
    Victim->DoAction("dodge2");
  }
}

void TCharacter::SwingAtPositionThree() {
  // Swinging ends the attacker's invisibility, whether or not the blow will land. For the player
  // the power's own Active flag is cleared as well.
  if (HasActivePower("superinvis") && CharacterWorld) {
    if (TPowers* Invisible = CharacterWorld->FindPower("superinvis")) {
      Invisible->DeActivate(this);
      if (this == Player) Invisible->Active = false;
    }
  }
  const std::string& Sounds =
      HasActivePower("superspeed")
          ? ByStrength(AttackStrength, &Speed1MissSounds, &Speed2MissSounds, &Speed3MissSounds, &Speed4MissSounds)
          : ByStrength(AttackStrength, &Normal1MissSounds, &Normal2MissSounds, &Normal3MissSounds, &Normal4MissSounds);
  PlayRandomSoundAt(Sounds, X, Y);
}

// The blow at the strike position, from the rolls made at the first.
void TCharacter::StrikeBlow(TCharacter* Victim) {
  // The rolls are old but Hit and Dodge are read again, so a change of either since the first
  // position counts. A target that is not a character has no dodge.
  const bool HitPassed = HitRoll < Hit;
  const bool DodgePassed = Victim && DodgeRoll < Victim->Dodge;
  // MinDamage is added to the random part, so MaxDamage sets the spread and not the ceiling. A
  // random 7 with MinDamage 5 and strength 2 makes 7 + 5 + 6 = 18.
  int32_t Damage = Random(MaxDamage) + MinDamage + 3 * AttackStrength;
  // Both rolls may fail and the blow still land: with Hit 60 and Dodge 30, rolls of 80 and 50 both
  // fail, and 80 > 50 hits.
  const bool Lands = (HitPassed && !DodgePassed) || (HitPassed == DodgePassed && HitRoll > DodgeRoll);
  if (LogCombat) {
    const std::string A = GUID, T = Target->GUID;
    LogLine("...");
    LogLine(A + " strikes at " + T);
    LogLine(A + " Hits(" + IntToStr(HitRoll) + ") " + T + " Dodges(" + IntToStr(DodgeRoll) + ")");
    LogLine(A + (HitPassed ? " passed his ToHit roll" : " failded his ToHit roll"));
    LogLine(T + (DodgePassed ? " passed his Dodge roll" : " failed his Dodge roll"));
    if (!HitPassed && DodgePassed) LogLine(A + " scored a miss");
    else if (HitPassed && DodgePassed) LogLine(A + " high number wins");
    else if (HitPassed) LogLine(A + " scored a hit");
    else LogLine(A + " low number looses");
  }
  if (!Lands || !Victim) return;
  Damage = Victim->AffectDamage(this, Damage);
  Victim->TakeDamage(this, Damage, AttackStrength);
  if (StruckShield) {
    SetHitDrain(HitDrain + 10);
    StruckShield = false;
  }
  const std::string& Sounds =
      HasActivePower("superstrength1")   ? Strength1HitSounds
      : HasActivePower("superstrength2") ? Strength2HitSounds
                                         : ByStrength(AttackStrength, &NormalHit1Sounds, &NormalHit2Sounds,
                                                      &NormalHit3Sounds, &NormalHit4Sounds);
  PlayRandomSoundAt(Sounds, X, Y);
}

// ---- damage ----

int32_t TCharacter::AffectDamage(TCharacter* Source, int32_t Damage) {
  int32_t Result = Damage;
  GuardError("TCharacter.AffectDamage: ", [&] {
    WalkEffects([&](TEffect* Effect) {
      // Each effect is given the full Damage, not the result so far, so reductions do not add up:
      // the lowest answer wins. For 20 points, answers of 12 and 15 give 12. An effect cannot
      // raise the damage, since Result starts at it.
      if (Effect->Kind != ShieldEffectKind) Result = std::min(Result, Effect->Hit(Source, Damage));
    });
  });
  return Result;
}

int32_t TCharacter::TakeDamage(TCharacter* Source, int32_t Damage, int32_t Knock) {
  if (State == S::Down || State == S::Falling || State == S::Dying || Dead) return 0;
  // K only chooses the reaction; the knock-back below is computed from Knock itself.
  const int32_t K = Knock == 0 ? 1 : Knock;
  if (Source) Face(Source->X, Source->Y);
  if (LogCombat) {
    LogLine(GUID + " Takes " + IntToStr(Damage) + " points of Damage");
    LogLine(GUID + " HitPoints: " + IntToStr(HitPoints));
    LogLine(GUID + " HitDrain: " + IntToStr(HitDrain));
  }
  if (Damage > PainThreshold) TAniFigure::Stop();
  // Damage collects in HitDrain while HitPoints stays as it is; the character falls once the drain
  // reaches it. With BaseHitPoints at 0 nothing is collected and KnockOut is not reached.
  if (BaseHitPoints > 0) HitDrain += Damage;
  // Everything from here on uses Source. The drain has already been added at this point.
  if (!Source) {
    if (Log) Log->LogError("TakeZarn Damage Source Not assigned");
    return 0;
  }
  const bool PreventDeath = HasFlag("preventdeath");
  // Leaves one point: with HitPoints 50, a drain of 58 is cut to 49, and the blow is handled as
  // survived.
  if (HitDrain >= HitPoints && PreventDeath) HitDrain = HitPoints - 1;
  if (HitDrain >= HitPoints && BaseHitPoints > 0 && !PreventDeath) {
    TAniFigure::Stop();
    KnockOut(Source);
  } else {
    SurviveBlow(Source, Damage, K);
  }
  // Runs after a deadly blow too, but KnockBack turns away a character that is dying or dead.
  if (K >= 4 || Source->HasActivePower("superknockback")) {
    Face(Source->X, Source->Y);
    // The distance grows with the strength of the blow: Knock 4 with superstrength1 gives 30 * 4 =
    // 120 at speed 8.
    const int32_t D = Source->HasActivePower("superstrength2")   ? 45
                      : Source->HasActivePower("superstrength1") ? 30
                                                                 : 15;
    KnockBack(2 * Knock, D * Knock, Source);
  }
  return 0;
}

// Pain, knock-down and the AI's and scripts' reactions of a character that lives through a blow.
void TCharacter::SurviveBlow(TCharacter* Source, int32_t Damage, int32_t K) {
  if (Damage > PainThreshold) PlayPainSound();
  bool Down = false;
  if (this == Current) {
    if (K <= 2) {
      if (Damage > PainThreshold) TakePain();
    } else if (K == 3) {
      if (Random(2) == 0) Down = KnockDown(K);
      else TakePain();
    } else {
      // Burst here and not left to KnockDown, which may refuse before it gets to the held object.
      ExplodeHeldObject();
      Down = KnockDown(K);
    }
  } else if (K <= 2) {
    TakePain2();
  } else if (K == 3) {
    if (Random(2) == 0) Down = KnockDown(K);
    else TakePain2();
  } else {
    Down = KnockDown(K);
  }
  if (Down && Source != Current && Source->AI) Source->AI->TargetKnockedDown();
  // Only survived blows come here, so a character killed by its first blow gets neither call;
  // KnockOut reports that death instead.
  if (!AttackedBefore) {
    if (AI) AI->WasFirstAttacked(Source, float(Damage));
    RunScript(this, OnFirstAttack);
    AttackedBefore = true;
  } else {
    if (AI) AI->WasAttacked(Source, float(Damage));
    RunScript(this, OnAttacked);
  }
}

// Held objects burst when the one holding them is hurt.
void TCharacter::ExplodeHeldObject() {
  if (!HeldObject) return;
  TSpriteObject* Held = HeldObject;
  // Cleared before the explosion, so that a further call set off by it finds nothing left to
  // burst.
  HeldObject = nullptr;
  Held->DoAction("explode");
}

void TCharacter::KnockBack(int32_t ASpeed, int32_t ADistance, TSpriteObject* Source) {
  if (Frozen || State == S::Dying || State == S::Dead || HasFlag("preventknockback")) return;
  // A character just knocked down keeps its fall animation and only changes state; others are
  // stopped and show pain.
  if (State == S::Falling) {
    State = S::KnockedBackFalling;
  } else {
    TAniFigure::Stop();
    Stand();
    State = S::KnockedBack;
    DoAction("pain");
  }
  ExplodeHeldObject();
  Speed = float(ASpeed);
  if (Source) Facing = GetFacing(X, Y, Source->X, Source->Y);
  const int32_t D = ADistance;
  // Indexed by the facing towards Source, or by the present facing when there is none. Facing 3
  // with D = 60 moves X by -60; facing 0 moves both X and Y by 60. A facing outside 0..7, negative
  // ones included once converted to size_t, moves nothing.
  static const int32_t Away[8][2] = {{1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  const auto F = size_t(Facing);
  if (F < 8) MoveTo(X + Away[F][0] * D, Y + Away[F][1] * D, Z);
}

bool TCharacter::KnockDown(int32_t Strength) {
  if (!CanAct() || Frozen || HasFlag("preventknockdown")) return false;
  // Without a fall animation the death action is played instead, and false tells SurviveBlow not
  // to report a knock-down to the attacker's AI.
  if (!HasAction("fall")) {
    DoAction("death");
    return false;
  }
  ExplodeHeldObject();
  TAniFigure::Stop();
  Stand();
  State = S::Falling;
  PlayScript2("Fall" + FacingString(), 1, emStop, int16_t(Strength), 0, -1);
  if (AI) AI->WasKnockedDown(this);
  Highlightable = false;
  Target = nullptr;
  // Strength 1 gives 64, raised to 80; strength 3 gives 192. The same number sets the recovery and
  // the life of the stars, so both run equally long.
  const int32_t Stun = std::max(64 * Strength, MinStun);
  Recovery = Stun;
  if (TResource* Look = CharacterWorld ? CharacterWorld->KnockoutEffect() : nullptr) {
    auto Stars = std::make_unique<TEffect>();
    Stars->SetResource(Look);
    Stars->Duration = Stun;
    Stars->DoAction("Default", FacingString());
    // Ownership leaves the unique_ptr here; Stars must not be used afterwards.
    AddEffect(Stars.release());
  }
  if (CurrDbgLvl >= 2) LogLine("Stunfactor : " + IntToStr(Stun));
  RunScript(this, PropertyList.Values("LocalC_OnKnockedDown"));
  // Cleared again because the AI and the script have run since the first time and may have set a
  // target.
  Target = nullptr;
  Alerted = true;
  return true;
}

void TCharacter::TakePain() {
  if (!CanAct() || Frozen) return;
  if (State != S::Stand && State != S::Ready && State != S::Recovering) return;
  ExplodeHeldObject();
  // PainCount is shared with TakePain2. From 0 this passes at once, while TakePain2 needs a count
  // of 2 and so reacts to every second blow.
  if (++PainCount < 1) return;
  PainCount = 0;
  if (!DoAction("Pain")) return;
  State = S::Pain;
  Target = nullptr;
  Alerted = true;
}

void TCharacter::TakePain2() {
  // An alerted character no longer flinches here. Both pain methods and KnockDown set Alerted.
  if (!CanAct() || Frozen || Alerted) return;
  ExplodeHeldObject();
  if (++PainCount < 2) return;
  PainCount = 0;
  State = S::Pain;
  if (DoAction("Pain")) {
    Target = nullptr;
    Alerted = true;
  } else {
    State = S::Ready;
  }
}

// ---- death ----

void TCharacter::KnockOut(TCharacter* Source) {
  Target = nullptr;
  State = S::Dead;
  SetDead(true);
  // Must be noted before RemoveFromParty, after which the list would no longer show the
  // membership.
  DiedInParty = PartyList && PartyList->IndexOf(this) >= 0;
  if (DiedInParty && this != Player && CharacterWorld) CharacterWorld->RemoveFromParty(this);
  if (HeldObject) {
    ExplodeHeldObject();
    Stand();
  }
  Recovery = 0;
  // Only an enabled figure passes through Dying; a disabled one stays Dead. SetEnabled below then
  // keeps the figure enabled only if the death action started.
  if (Enabled) State = S::Dying;
  SetEnabled(TSpriteObject::DoAction("Death"));
  if (AI) AI->WasKilled(Source);
  PlayDeathSound();
  if (LogCombat) LogLine(GUID + " is knocked out");
  // Last, so that the script meets a character whose state, party and held object are already
  // settled.
  RunScript(this, OnDie);
}

// Death by the "death" action and by scripts. A character already dead does not die again (its
// death script would run twice).
void TCharacter::Die() {
  if (Dead) return;
  TAniFigure::Stop();
  SetDead(true);
  Target = nullptr;
  AvoidList.reset();
  Avoid = nullptr;
  State = S::Dying;
  QueuedOrder = qoNone;
  DiedInParty = PartyList && PartyList->IndexOf(this) >= 0;
  // Without a death action the figure is put on frame 0 instead.
  if (!TSpriteObject::DoAction("Death")) SetFrame(0);
  if (AI) AI->WasKilled(nullptr);
  PlayDeathSound();
  RunScript(this, OnDie);
}

// ---- the character's own sounds ----

namespace {
const std::string& OwnOrByGender(const std::string& Own, const std::string& Gender, const std::string& Male,
                                 const std::string& Female) {
  // A character's own list comes first. Any gender other than "male" in either case, an empty one
  // included, takes the female list.
  if (!Own.empty()) return Own;
  return LowerCase(Gender) == "male" ? Male : Female;
}
}  // namespace

void TCharacter::PlayPainSound() {
  const std::string& Sounds = OwnOrByGender(PainSounds, Gender, MPainSounds, FPainSounds);
  // "none" silences the character, and as its own list it also keeps the gender's sounds from
  // being used.
  if (Sounds != "none") PlayRandomSoundAt(Sounds, X, Y);
}

void TCharacter::PlayDeathSound() {
  const std::string& Sounds = OwnOrByGender(DeathSounds, Gender, MDeathSounds, FDeathSounds);
  if (Sounds != "none") PlayRandomSoundAt(Sounds, X, Y);
}
