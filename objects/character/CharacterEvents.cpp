// Characters: what happens when a character's figure bumps into another figure or a wall, stops,
// finds no path, or steps into a trigger or filter zone.
#include <typeinfo>

#include "base/ErrorGuard.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/view/AniView.h"
#include "objects/Character.h"
#include "objects/projectiles/SpriteManager.h"
#include "objects/character/FrameSeams.h"
#include "platform/SysUtils.h"

namespace {
bool KnockedAbout(TCharacterState State) {
  return State == TCharacterState::KnockedBack || State == TCharacterState::KnockedBackFalling;
}

// dynamic_cast<T*>(P), remembering the answer for the last type of figure asked about: whether a
// figure is a T depends on its type alone, and a T holds its figure at a fixed place (the figure
// classes derive from the figure singly), so a static_cast gives the same pointer.
template <class T>
T* FigureAs(TAniFigure* P) {
  thread_local const std::type_info* LastType = nullptr;
  thread_local bool LastIsT = false;
  if (!P) return nullptr;
  const std::type_info* Type = &typeid(*P);
  if (Type != LastType) {
    LastIsT = dynamic_cast<T*>(P) != nullptr;
    LastType = Type;
  }
  return LastIsT ? static_cast<T*>(P) : nullptr;
}

// A standing character a knocked-back body can bring down.
bool CanBeKnockedDown(const TCharacter& Other) {
  using S = TCharacterState;
  return !(Other.State == S::Down || Other.Frozen || Other.State == S::Throwing || Other.State == S::Falling ||
           Other.State == S::GettingUp);
}
}  // namespace

// A knocked-back body that comes to rest starts its hit recovery at walking speed.
void TCharacter::EndKnockBack() {
  if (!KnockedAbout(State) || Recovery >= 1) return;
  Recovery = HitRecovery;
  State = TCharacterState::Recovering;
  Speed = Movement;
}

// The pool's sprites are never kept: they fly on at once, and the pool frees them when it hands
// their slot out again.
void TCharacter::AvoidFigure(TAniFigure* Other) {
  if (SpriteManager && SpriteManager->Holds(Other)) return;
  if (!AvoidList) AvoidList = std::make_unique<TList>();
  if (AvoidList->IndexOf(Other) < 0) AvoidList->Add(Other);
}

void TCharacter::CollideFigure(TAniFigure*, TAniFigure* Other, bool& StopMove) {
  TCharacter* OtherCharacter = FigureAs<TCharacter>(Other);
  TSpriteObject* OtherSprite = FigureAs<TSpriteObject>(Other);
  const bool IsTarget = Other == Target;
  const bool OtherIsNpc = OtherCharacter && OtherCharacter != Player;
  if (Dead) {
    StopMove = true;
    return;
  }
  if (IgnoreStop || (this == Player && HasActivePower("supershapeshift3"))) {
    StopMove = false;
    return;
  }
  if (this != Player && Player) {
    if ((!IsTarget && IsNeutral(Player) && OtherIsNpc) || (IsEnemy(Player) && OtherIsNpc && OtherCharacter->IsEnemy(Player))) {
      StopMove = false;
      return;
    }
  }
  if (!IsTarget && OtherSprite && OtherSprite->Throwable) {
    StopMove = false;
    return;
  }
  if (this == Player && !IsTarget && OtherCharacter && !IsEnemy(OtherCharacter)) {
    StopMove = false;
    return;
  }
  if (OtherSprite && !OtherSprite->OnCollide.empty() && !Trim(OtherSprite->OnCollide).empty())
    RunScript(this, OtherSprite->OnCollide);
  if (IsTarget) {
    StopMove = true;
    State = TCharacterState::ActOnTarget;
    return;
  }
  if (OtherCharacter) {
    if (KnockedAbout(State)) {
      if (CanBeKnockedDown(*OtherCharacter)) OtherCharacter->KnockDown(3);
      return;
    }
    if (OtherCharacter->Dead || OtherCharacter->IsDown() || (PartyMember && OtherCharacter->PartyMember)) return;
    StopMove = true;
    RePath = !(this == Current && IsEnemy(OtherCharacter));
    if (AI) RePath = !AI->CollideFigure(Other);
    if (RePath) AvoidFigure(Other);
    return;
  }
  if (auto* Door = dynamic_cast<IDoorObject*>(Other)) {
    StopMove = Door->IsClosed();
    if (AI) AI->CollideObject(Door->AsDoor());
    RePath = false;
    if (Door->IsClosed() && Door->DoorKeyName().empty() && OtherSprite) OtherSprite->DoAction("open");
    return;
  }
  if (OtherSprite && State == TCharacterState::KnockedBack) {
    OtherSprite->DoAction("damage");
    return;
  }
  StopMove = true;
  RePath = AI ? !AI->CollideFigure(Other) : true;
  if (RePath) AvoidFigure(Other);
}

void TCharacter::CollideItem(TAniFigure*, bool& StopMove) {
  if (IgnoreStop) {
    StopMove = false;
    return;
  }
  if (Target && State == TCharacterState::KnockedBack) {
    Target->DoAction("damage");
  } else if (KnockedAbout(State)) {
    BreakWallAt();
  }
  EndKnockBack();
  if (StraightMove) {
    StopMove = false;
    StraightMove = false;
    TAniFigure::WalkTo(TargetX, TargetY, AvoidList.get(), OrderSearchLimit);
    return;
  }
  StopMove = true;
  if (!Dead && AI) AI->CollideItem();
}

// A body thrown against a wall breaks it.
void TCharacter::BreakWallAt() { BreakWallsOfCell(Cell); }

void BreakWallsOfCell(const TMapCell* Cell) {
  if (!Cell || !CharacterWorld) return;
  for (int16_t Id : Cell->PopOffList)
    if (Id != 0) CharacterWorld->AddPopOffList(IntToStr(Id));
  for (int16_t Id : Cell->PopOnList)
    if (Id != 0) CharacterWorld->AddPopOnList(IntToStr(Id));
  if (CharacterWorld->PopListsChanged()) CharacterWorld->RefreshMap();
}

void TCharacter::Stop(TAniFigure*) {
  using S = TCharacterState;
  if (Dead) return;
  const bool Repathing = State == S::Moving && RePath;
  if (!Repathing && State != S::Down && !KnockedAbout(State) && State != S::ActOnTarget) State = S::Ready;
  if (Target && X == TargetPointX && Y == TargetPointY) State = S::ActOnTarget;
  EndKnockBack();
  if (Recovery == 0) PlayStandAction();
  if (Recovery < 1) {
    if (AI) AI->OnStop();
    Speed = Movement;
  }
}

void TCharacter::NoPath(TAniFigure*) {
  if (RePath) return;
  State = TCharacterState::Ready;
  Target = nullptr;
  QueuedOrder = qoNone;
  Recovery = 0;
  PlayStandAction();
  if (AI) AI->OnNoPath();
}

void TCharacter::Trigger(TAniFigure*, uint16_t NewId, uint16_t) {
  // The zone ids arrive as the figure keeps them; a value with the top bit set is a negative id.
  const int32_t Id = int16_t(NewId);
  if (Id <= 0) {
    TriggerId = 0;
    return;
  }
  if (Id == TriggerId) return;
  if (!FigureInstances || Id > FigureInstances->Count()) return;
  auto* Zone = dynamic_cast<ITriggerObject*>(FigureInstances->Objects(Id - 1));
  if (!Zone) return;
  TriggerId = int16_t(Id);
  Zone->Trigger(this);
}

void TCharacter::Filter(TAniFigure*, uint16_t NewId, uint16_t) {
  GuardTag("TCharacter.Filter", [&] {
    if (this == Player && View) View->SetFilterID(NewId);
  });
}
