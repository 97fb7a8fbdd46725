// Characters: continuous power drains, casting the current spell, the super powers held as
// titles, borrowing another character's look, cloning, and the small commands conversations and
// cut scenes give.
#include <cmath>

#include "base/ErrorGuard.h"
#include "mapengine/view/AniView.h"
#include "mapengine/characterart/CharacterResource.h"
#include "objects/Character.h"
#include "objects/character/FrameSeams.h"

// ---- power drains ----

void TCharacter::SetContDrain(bool On) {
  if (On) {
    ++ContDrainCount;
    ContDrain = true;
    GuardTag("TCharacter.SetContDrain", [&] { TAniFigure::Stop(); });
    return;
  }
  if (--ContDrainCount > 0) return;
  ContDrainCount = 0;
  ContDrain = false;
}

// ---- casting ----

void TCharacter::Cast(TSpriteObject* ATarget) {
  if (State == TCharacterState::Frozen || State == TCharacterState::Dead || Frozen || !ATarget) return;
  if (State != TCharacterState::Ready) {
    QueueOrder(qoCast, ATarget, ATarget->X, ATarget->Y);
    return;
  }
  TAniFigure::Stop();
  QueuedOrder = qoNone;
  Face(ATarget->X, ATarget->Y);
  if (!CurrentSpell || !DoAction("Cast")) {
    Stand();
    return;
  }
  State = TCharacterState::Casting;
  CurrentSpell->BeginCast(this);
  Target = ATarget;
  TargetPointX = ATarget->X;
  TargetPointY = ATarget->Y;
}

void TCharacter::CastPoint(int32_t CX, int32_t CY) {
  if (State == TCharacterState::Frozen || State == TCharacterState::Dead || Frozen) return;
  if (State != TCharacterState::Ready) {
    QueueOrder(qoCast, nullptr, CX, CY);
    return;
  }
  TAniFigure::Stop();
  QueuedOrder = qoNone;
  Face(CX, CY + ImageHeight / 2);
  Target = nullptr;
  if (!CurrentSpell || !DoAction("Cast")) {
    Stand();
    return;
  }
  State = TCharacterState::Casting;
  CurrentSpell->PlayCastSound(X, Y);
  CurrentSpell->BeginCast(this);
  TargetPointX = CX;
  TargetPointY = CY;
}

// The spell goes off once, on the frame the cast animation reaches its trigger position, when the
// power points left pay for it.
void TCharacter::DoCast() {
  if (!CanAct() || Frozen || !CurrentSpell) return;
  const auto* Look = dynamic_cast<const TCharacterResource*>(Resource);
  const int32_t Trigger = Look ? Look->CastTriggerFrame : 1;
  if (ScriptPos != Trigger || Countdown != 0) return;
  const int32_t Cost = CurrentSpell->Cost(this);
  if (PowerPoints >= Cost + PowerDrain && CurrentSpell->Cast(this, Target)) PowerDrain += Cost;
}

// ---- powers held as titles ----

std::unique_ptr<TList> TCharacter::PowerList() {
  auto Result = std::make_unique<TList>();
  GuardTag("TCharacter.PowerList", [&] {
    if (!CharacterWorld) return;
    for (TPowers* Power : CharacterWorld->SuperPowers())
      if (Power && TitleExists(Power->GetName())) Result->Add(Power);
  });
  return Result;
}

// ---- borrowed looks ----
// Only the look changes: the other resource's default properties are not applied, so the
// character keeps its statistics, scripts and script variables.

void TCharacter::MimicResource(TCharacter* Other) {
  GuardError("TCharacter.MimicResource: ", [&] {
    if (!Other) return;
    if (!KeptResource) KeptResource = dynamic_cast<TResource*>(Resource);
    TakeLook(Other->Resource);
    Highlightable = Other == Player;
  });
}

void TCharacter::KeepResource() {
  if (!KeptResource) KeptResource = dynamic_cast<TResource*>(Resource);
}

void TCharacter::RestoreResource() {
  GuardError("TCharacter.RestoreResource: ", [&] {
    if (!KeptResource) return;
    TakeLook(KeptResource);
    KeptResource = nullptr;
    Highlightable = this != Player;
  });
}

// ---- cloning ----

void TCharacter::Clone(TCharacter*& Copy, const std::string& Guid) {
  Copy = nullptr;
  GuardError("TCharacter.Clone: ", [&] {
    auto C = std::make_unique<TCharacter>(X, Y, Z, Frame, Enabled);
    C->IsClone = true;
    CopyInto(*C);
    C->GUID = Guid;
    Copy = C.get();
    if (FigureInstances) FigureInstances->AddObject(Guid, Copy);
    if (Game) Game->AddFigure(std::move(C));
    else C.release();  // without a view the caller owns the copy
  });
}

void TCharacter::CopyInto(TCharacter& C) const {
  C.Loading = true;  // the statistics are calculated once, at the end
  C.TakeLook(Resource);
  CopySpriteValues(C);
  C.UseLighting = UseLighting;
  C.AutoTransparent = AutoTransparent;
  C.Flying = Flying;
  // A copy's collision box is made from its size, not taken from the original.
  const bool Tall = ImageHeight >= 100;
  C.CollisionRect = Rect(OffsetX - CollisionRadius, Tall ? 20 : 0, OffsetX + CollisionRadius,
                         Tall ? ImageHeight - 20 : ImageHeight);
  C.Dead = Dead;
  C.Friends.Assign(Friends);
  C.Enemies.Assign(Enemies);
  C.SetDeathSound(DeathSounds);
  C.SetPainSound(PainSounds);
  C.CharacterName = CharacterName;
  C.HasRunScript = HasRunScript;
  C.BaseMovement = BaseMovement;
  C.BaseHitPoints = BaseHitPoints;
  C.BaseAttackSpeed = BaseAttackSpeed;
  C.BaseHitRecovery = BaseHitRecovery;
  C.FrameCounter = FrameCounter;
  C.IdleAI = IdleAI;
  C.CombatAI = CombatAI;
  C.PartyAI = PartyAI;
  C.OnDie = OnDie;
  C.Alliance = Alliance;
  C.PropertyList.Assign(PropertyList);
  C.Titles.Clear();
  for (int I = 0; I < Titles.Count(); ++I) {
    const auto* Record = static_cast<const TStatModifier*>(Titles.Objects(I));
    C.Titles.AddObject(Titles[I], Record ? new TStatModifier(*Record) : nullptr);
  }
  C.Flags.Assign(Flags);
  C.Leader = Leader.get();
  C.SetAIMode(RequestedAIMode);
  C.Loading = false;
  C.CalcStats();
}

// ---- small commands ----

double TCharacter::RangeTo(int32_t RX, int32_t RY) const {
  const double DX = double(RX) - X, DY = 2.0 * (double(RY) - Y);
  return std::sqrt(DX * DX + DY * DY);
}

void TCharacter::StopAndStand() {
  TAniFigure::Stop();
  RePath = false;
  State = TCharacterState::Ready;
  PlayStandAction();
}
