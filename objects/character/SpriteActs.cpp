// Sprite objects: word and thought balloons, the approach point, and the flight of a thrown object.
#include "base/ErrorGuard.h"
#include "mapengine/EngineSeams.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/character/Helpers.h"
#include "objects/character/SpriteObject.h"

// ---- balloons ----

void TSpriteObject::Say(const std::string& Text, TColor Color) { ShowBalloon(TBalloonKind::Word, Text, Color); }

void TSpriteObject::Think(const std::string& Text, TColor Color) {
  ShowBalloon(TBalloonKind::Thought, Text, Color);
}

// A new balloon replaces the shown one; an empty text only takes it away. Without the screens'
// balloon maker nothing is shown and the object stays out of SayList.
void TSpriteObject::ShowBalloon(TBalloonKind Kind, const std::string& Text, TColor Color) {
  if (Balloon) {
    Balloon.reset();
    LeaveSayList();
  }
  BalloonTime = Text.empty() ? 0 : ComputeBaloonDisplayTime(Text);
  if (BalloonTime > 0 && BalloonMaker)
    Balloon = Kind == TBalloonKind::Word ? BalloonMaker->WordBalloon(Text, Color)
                                         : BalloonMaker->ThoughtBalloon(Text, Color);
  if (!Balloon) {
    BalloonTime = 0;
    LeaveSayList();
    return;
  }
  if (SayList) SayList->Insert(0, this);
}

void TSpriteObject::UpdateBalloon() {
  if (BalloonTime <= 0 || !Balloon) return;
  if (Drawn) {
    TDDSurface* Back = FigureCanvas ? FigureCanvas->BackBuffer() : nullptr;
    Balloon->Draw(ScreenX + OffsetX - 15, ScreenY - Balloon->Height + 30, Back);
  } else {
    BalloonTime = 1;  // off screen, invisible or disabled: the balloon ends now
  }
  if (--BalloonTime > 0) return;
  LeaveSayList();
  Balloon.reset();
}

void TSpriteObject::LeaveSayList() {
  if (!SayList) return;
  while (SayList->Remove(this) >= 0) {
  }
}

// ---- approaching ----

void TSpriteObject::GetApproachPoint(TSpriteObject* Approacher, TPoint& Point) {
  Point = TPoint{X, Y};
  auto* R = dynamic_cast<TResource*>(Resource);
  if (!Throwable || !R || !Approacher) return;
  const auto F = uint8_t(GetFacing(X, Y, Approacher->X, Approacher->Y));
  Point = TPoint{X + R->ThrowPoints[F].X, Y + R->ThrowPoints[F].Y};
}

// ---- thrown objects ----

void TSpriteObject::Throw(int32_t TX, int32_t TY, float ThrowSpeed) {
  SetFacing(GetFacing(X, Y, TX, TY));
  Speed = ThrowSpeed;
  DoAction("Travel");
  Move(TX, TY, 0);
  Thrown = true;
}

void TSpriteObject::ThrownCollideBoundary(TAniFigure*) {
  if (Thrown) SetEnabled(false);
}

void TSpriteObject::ThrownCollideItem(TAniFigure*, bool& StopMove) {
  if (!Thrown) return;
  StopMove = true;
  DoAction("Explode");
  Thrower = nullptr;
}

void TSpriteObject::ThrownCollideFigure(TAniFigure*, TAniFigure* Other, bool& StopMove) {
  if (!Thrown) return;
  if (auto* Victim = dynamic_cast<TCharacter*>(Other)) {
    HitByThrown(Victim, StopMove);
    return;
  }
  if (auto* Sprite = dynamic_cast<TSpriteObject*>(Other); Sprite && Sprite->Throwable) return;
  StopMove = true;
  DoAction("Explode");
  Thrower = nullptr;
}

namespace {
// The blow of a thrown object by its weight class.
int32_t ThrownDamage(int32_t StrRequired) {
  switch (StrRequired) {
    case 0: return 30;
    case 1: return 40;
    case 2: return 50;
    default: return 5;
  }
}
}  // namespace

// Only an enemy of the thrower is hit; after the first impact the thrower is gone, so the object
// passes through characters from then on.
void TSpriteObject::HitByThrown(TCharacter* Victim, bool& StopMove) {
  TCharacter* const By = Thrower;
  if (!By || Victim == By || Victim->IsDown() || Victim->Dead || !By->IsEnemy(Victim)) return;
  StopMove = true;
  DoAction("Explode");
  Victim->DoAction("Pain");
  Victim->TakeDamage(By, ThrownDamage(StrRequired), StrRequired + 3);
  Thrower = nullptr;
}
