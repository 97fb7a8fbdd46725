// The scriptable AI's duties: what the character does between script lines. Idle: meander about
// home, follow path corners, walk or run to (or after) its action figure, keep away. Combat: melee
// by the combo table, combos that cast at mid range, pistol shots, machine-gun bursts, a turret's
// aimed shots, a suicide blow.
#include <memory>

#include "base/FModCntrlUnit.h"
#include "base/Random.h"
#include "mapengine/resources/Resource.h"
#include "objects/machinery/Machinery.h"
#include "objects/projectiles/Guns.h"
#include "powers/ai/ScriptableAI.h"
#include "powers/effects/Effects.h"

// Steps the counter and turns it into a blow's strength. From a counter of 0, eight calls give 1,
// 1, 2, 1, 2, 0, 1 and then 3 or 4. A 0 is a swing without a blow: Strike skips the attack but
// does the rest.
int32_t ComboStrength(int32_t& Counter) {
  ++Counter;
  switch (Counter) {
    case 3:
    case 5: return 2;
    case 6: return 0;
    case 8:
      // Left at -1, the next call sees 0 and takes the default, so a later round is nine calls
      // long and opens with three 1s instead of two.
      Counter = -1;
      return Random(4) == 2 ? 4 : 3;
    default: return 1;
  }
}

void TScriptableAI::MoveTo(int32_t X, int32_t Y, int32_t SearchLimit, bool Run) {
  if (Run) Character->RunTo(X, Y, SearchLimit);
  else Character->WalkTo(X, Y, SearchLimit);
}

TGameObject* TScriptableAI::RandomCorner() {
  if (PathCorners.empty()) return nullptr;
  return PathCorners[size_t(Random(int32_t(PathCorners.size())))].Object;
}

// ---- idle duties ----

void TScriptableAI::IdleDutyStep() {
  switch (IdleDuty) {
    case idMeander: MeanderStep(); break;
    case idPath: PathStep(); break;
    case idWalkTo: FigureStep(false); break;
    case idRunTo: FigureStep(true); break;
    case idKeepAway: KeepAwayStep(); break;
    default: break;
  }
}

namespace {
// A coordinate Base +- (50 + Random(Range)); Random(2) = 1 takes the minus side.
int32_t AwayFrom(int32_t Base, int32_t Range) {
  // The offset is never under 50: with Base 1000 and Range 300 the result lies in 651..950 or
  // 1050..1349. RandomBelow turns a negative range, which a script can give to meander, into 0.
  return Random(2) == 1 ? Base - 50 - RandomBelow(Range) : Base + 50 + RandomBelow(Range);
}
}  // namespace

// The meander and the keep-away draw their period at every step, before the timer is tested,
// whether or not it is armed then.
void TScriptableAI::MeanderStep() {
  if (!TimerFires(DutyTimer, 200 + Random(200))) return;
  // Without this case a range of 0 would still send the character 50 off on both axes.
  if (MeanderRange == 0) {
    MoveTo(HomeX, HomeY, 48, false);
    return;
  }
  const int32_t X = AwayFrom(HomeX, MeanderRange);
  const int32_t Y = AwayFrom(HomeY, MeanderRange);
  MoveTo(X, Y, 16, false);
}

void TScriptableAI::PathStep() {
  if (PathCorners.empty()) return;
  if (!Character->IsMoving()) {
    if (!CurrentCorner) CurrentCorner = RandomCorner();
    if (CurrentCorner) MoveTo(CurrentCorner->X, CurrentCorner->Y, 48, false);
    return;
  }
  if (TimerFires(DutyTimer, 33) && CurrentCorner) MoveTo(CurrentCorner->X, CurrentCorner->Y, 48, false);
}

void TScriptableAI::FigureStep(bool Run) {
  if (!ActionFigure || !TimerFires(DutyTimer, 20)) return;
  // A follower inside FollowDistance gets no new order: a walker is halted, a runner is left to
  // the run it is on. Without FollowFigure the character heads for the figure however near it is.
  if (FollowFigure && RangeTest(ActionFigure, Character, FollowDistance)) {
    if (!Run) Character->Stand();
    return;
  }
  MoveTo(ActionFigure->X, ActionFigure->Y, 48, Run);
}

void TScriptableAI::KeepAwayStep() {
  if (!TimerFires(DutyTimer, 100 + Random(100))) return;
  const int32_t X = AwayFrom(HomeX, 300);
  const int32_t Y = AwayFrom(HomeY, 300);
  MoveTo(X, Y, 48, true);
}

// ---- combat duties ----

namespace {
// A gun's flash on the character: one pass of the shared look's facing script (none while the
// look is not loaded).
void AddFlash(TCharacter& C, TResource* Look) {
  if (!Look) return;
  auto Flash = std::make_unique<TEffect>();
  Flash->SetResource(Look);
  Flash->Duration = Look->FramesPerFacing * Look->FrameMultiplier;
  Flash->DoAction("Default", C.FacingString());
  C.AddEffect(Flash.release());
}
}  // namespace

// Null also stands for a target that is down, falling, getting up or knocked back, so the duties
// pause until it is on its feet. Death is left to TargetLost.
TCharacter* TScriptableAI::AttackableTrack() {
  auto* Track = dynamic_cast<TCharacter*>(Character->Track.get());
  if (!Track || !Track->Attackable || Track->IsDown() || Track->IsFalling() || Track->IsGettingUp() ||
      Track->IsKnockedBack())
    return nullptr;
  return Track;
}

// True means the track has been cleared, so the duty steps return at once. The script's
// ontargetdeath is called first, while the track is still set.
bool TScriptableAI::TargetLost(TCharacter* Track) {
  if (!Track->IsDead() && Track->Enabled) return false;
  Gosub("ontargetdeath");
  Character->SetTrack(nullptr);
  return true;
}

void TScriptableAI::Approach(TCharacter* Track) {
  Character->WalkTo(Track->X, Track->Y, 64);
  DutyTimer = 1;
}

void TScriptableAI::CombatDutyStep() {
  if (CombatDuty == cdNone || CombatDuty == cdMagic) return;
  TCharacter* Track = AttackableTrack();
  if (!Track) return;
  const bool NeedsGun = CombatDuty == cdPistol || CombatDuty == cdMachineGun || CombatDuty == cdTurret;
  if (NeedsGun && !Gun) return;
  TCharacter& C = *Character;
  // Being thrown about costs the attacker its readied blow, so it must test the range or take aim
  // again. A suicide attacker keeps Ready when knocked back or down and loses it here only when
  // falling or getting up.
  if (C.IsFalling() || C.IsGettingUp()) Ready = false;
  if (CombatDuty != cdSuicide && (C.IsKnockedBack() || C.IsDown())) Ready = false;
  if (CombatDuty != cdTurret) C.Highlightable = true;
  switch (CombatDuty) {
    case cdMelee: MeleeStep(Track); break;
    case cdCombo: ComboStep(Track, false); break;
    case cdCombo2: ComboStep(Track, true); break;
    case cdSuicide: SuicideStep(Track); break;
    case cdPistol: PistolStep(Track); break;
    case cdMachineGun: MachineGunStep(Track); break;
    case cdTurret: TurretStep(Track); break;
    default: break;
  }
}

// Until the attack delay has passed, a call does no more than arm or test AttackFrame. The
// script's ondidmyattack is called even for a strength of 0, and dropping Ready forces a new range
// test before the next strike.
void TScriptableAI::Strike(TCharacter* Track) {
  if (!TimerFires(AttackFrame, AttackDelay)) return;
  AttackFrame = Random(3) == 0 ? 1 : 0;  // one strike in three is followed at once by the next
  FollowFigure = false;
  Character->Face(Track->X, Track->Y);
  const int32_t Strength = ComboStrength(ComboCounter);
  if (Strength > 0) Character->Attack(Track, Strength);
  Gosub("ondidmyattack");
  Ready = false;
}

// Works in two stages: being in range sets Ready, and later steps strike. While the character
// stays ready the range is not tested again, so a target that walks off during the attack delay is
// still swung at.
void TScriptableAI::MeleeStep(TCharacter* Track) {
  if (Character->IsReady() && Ready && !Track->IsDown()) {
    Strike(Track);
    return;
  }
  if (Character->IsMoving() || TargetLost(Track)) return;
  if (Character->InRange(Track)) Ready = true;
  else Approach(Track);
}

// False means nothing was cast: the drain has reached the power points (40 of 40, say), or there
// is neither a spell nor an attack power.
bool TScriptableAI::UsePowerOn(TCharacter* Track) {
  TCharacter& C = *Character;
  if (C.PowerDrain >= C.PowerPoints) return false;
  if (C.CurrentSpell) {
    C.Cast(Track);
    return true;
  }
  if (!C.AttackPower) return false;
  C.AttackPower->RightClick(&C, Track, Track->X, Track->Y);
  return true;
}

void TScriptableAI::ComboStep(TCharacter* Track, bool Second) {
  TCharacter& C = *Character;
  if (C.IsReady() && Ready && !Track->IsDown()) {
    Strike(Track);
    return;
  }
  const double D = C.RangeTo(Track->X, Track->Y);
  if (Second) {
    // At a distance of 150 combo2 casts, whereas the first combo, which casts only between 200 and
    // 360, walks closer.
    const bool Band = D > 100 && D < 360;
    if (C.IsMoving()) {
      // Halting inside the band lets the next steps cast; otherwise the approach would carry on
      // into melee range.
      if (Band) C.StopAndStand();
      return;
    }
    if (TargetLost(Track)) return;
    if (Band && C.PowerDrain < C.PowerPoints) {
      if (!UsePowerOn(Track)) Approach(Track);
      Wait = 96;
      return;
    }
    if (C.InRange(Track)) Ready = true;
    else Approach(Track);
    return;
  }
  if (C.IsMoving() || TargetLost(Track)) return;
  if (C.InRange(Track)) {
    Ready = true;
    return;
  }
  if (D <= 200 || D >= 360) {
    Approach(Track);
    return;
  }
  if (!UsePowerOn(Track)) Approach(Track);
  Wait = 62;
}

void TScriptableAI::SuicideStep(TCharacter* Track) {
  TCharacter& C = *Character;
  if (C.RangeTo(Track->X, Track->Y) > 400) return;
  if (C.IsReady() && Ready) {
    FollowFigure = false;
    Track->TakeDamage(&C, RandomBelow(Track->MaxDamage) + Track->MinDamage, 3);
    Gosub("ondidmyattack");
    C.DoAction("death");
    return;
  }
  if (C.IsMoving() || TargetLost(Track)) return;
  if (C.InRange(Track)) Ready = true;
  else Approach(Track);
}

void TScriptableAI::FireGun(TCharacter* Track, int32_t Damage, const char* Sound) {
  TCharacter& C = *Character;
  if (Sound) PlaySoundAt(Sound, C.X, C.Y);
  Gun->Damage = Damage;
  C.TargetPointX = Track->X;
  C.TargetPointY = Track->Y;
  Gun->DoDamage(&C, Track);
}

// Aiming and firing are separate steps: when the delay runs out the character turns, starts
// attack1 and sets Ready, and a later step with a clear line fires. Clearing AttackFrame makes the
// delay start over after the shot.
void TScriptableAI::PistolStep(TCharacter* Track) {
  TCharacter& C = *Character;
  if (!HasLineOfSight(&C, Track)) return;
  if (Ready) {
    Burst = 0;
    FireGun(Track, 15, "pistol2.wav");
    AttackFrame = 0;
    Ready = false;
    Gosub("ondidmyattack");
  }
  if (TargetLost(Track)) return;
  if (C.IsReady() && !Track->IsDown() && TimerFires(AttackFrame, AttackDelay)) {
    C.Face(Track->X, Track->Y);
    C.DoAction("attack1");
    Ready = true;
  }
}

void TScriptableAI::MachineGunStep(TCharacter* Track) {
  TCharacter& C = *Character;
  if (!HasLineOfSight(&C, Track)) return;
  if (Ready) {
    // One shot goes out per step while Burst is 0 to 8, which makes nine shots of 5; the tenth
    // step ends the burst.
    if (Burst > 8) {
      Burst = 0;
      AttackFrame = 0;
      Ready = false;
    } else {
      ++Burst;
      FireGun(Track, 5, nullptr);
      Gosub("ondidmyattack");
    }
  }
  if (TargetLost(Track)) return;
  if (Burst == 0 && C.IsReady() && !Track->IsDown() && TimerFires(AttackFrame, AttackDelay)) {
    C.Face(Track->X, Track->Y);
    C.DoAction("attack1");
    Ready = true;
    PlaySoundAt("machinegun.wav", C.X, C.Y);
    AddFlash(C, MuzzleFlare);
  }
}

void TScriptableAI::TurretStep(TCharacter* Track) {
  TCharacter& C = *Character;
  if (!HasLineOfSight(&C, Track)) return;
  // Burst counts steps here, not shots: after the aim five steps pass and the sixth fires once.
  if (Ready && ++Burst > 5) {
    Burst = 0;
    FireGun(Track, 5, "pistol2.wav");
    AttackFrame = 0;
    Ready = false;
    AddFlash(C, TurritFire);
    Gosub("ondidmyattack");
  }
  if (TargetLost(Track)) return;
  if (Burst == 0 && C.IsReady() && !Track->IsDown() && TimerFires(AttackFrame, AttackDelay)) {
    // The facing is drawn at random and does not aim the shot; FireGun takes the target from
    // Track.
    const int32_t F = Random(8);  // 0..6 NN to WW, 7 NW
    C.Facing = F == 7 ? TFacing::NW : TFacing(F + 1);
    Ready = true;
  }
}
