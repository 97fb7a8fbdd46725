// The scene's walking figures: facings, taking a resource, the stand and walk actions, strolling.
#include <utility>

#include "base/ErrorGuard.h"
#include "base/Random.h"
#include "control/DemoScene.h"
#include "mapengine/CharacterResource.h"
#include "mapengine/Parts.h"
#include "mapengine/Resource.h"
#include "platform/SysUtils.h"

namespace {

// How far beyond the straight distance a stroller's path may search.
constexpr int32_t StrollSearchLimit = 48;
// Frames a stroller rests at a sight: at least the first, at most both together.
constexpr int32_t MinRest = 60, RestSpread = 120;

}  // namespace

// ---- the walking character ----------------------------------------------------------------------

TDemoCharacter::TDemoCharacter(int32_t X, int32_t Y, TResource* AResource) : TAniFigure(X, Y, 0, 1, true) {
  TakeResource(AResource);
  OnNewDirection = [this](TAniFigure*, int32_t TX, int32_t TY) { TurnTo(TX, TY); };
  OnStop = [this](TAniFigure*) { DoAction("Stand"); };
  DoAction("Stand");
}

// The figure's size, foot point, radius, speed and lighting come from its art.
void TDemoCharacter::TakeResource(TResource* AResource) {
  SetResource(AResource);
  if (!AResource) return;
  ImageWidth = AResource->ImageWidth;
  ImageHeight = AResource->ImageHeight;
  Delay = uint16_t(AResource->FrameMultiplier);
  OffsetX = AResource->CollisionOffset;
  OffsetY = AResource->CollisionHeight;
  CollisionRadius = AResource->CollisionRadius;
  Speed = float(AResource->Speed);
  UseLighting = AResource->UseLighting;
  Highlightable = AResource->Highlightable;
  CollisionRect = Rect(OffsetX - CollisionRadius, 24, OffsetX + CollisionRadius, OffsetY);
  LoadDefaultEquipment();
}

// There is no item database: a default equipment name of the art is taken as the name of the
// layer the item would show, beside the character's naked layer (as a linked layer lies beside
// its layer).
void TDemoCharacter::LoadDefaultEquipment() {
  auto* Character = dynamic_cast<TCharacterResource*>(Resource);
  if (!Character || !Character->Layered || !PartManager) return;
  const std::string Folder = ExtractFilePath(Character->NakedLayerName);
  for (int32_t Slot = 0; Slot < EquipmentSlotCount; ++Slot) {
    const std::string& Name = Character->LayerNames[size_t(Slot)];
    if (!Name.empty()) Equipment[size_t(Slot)] = PartManager->GetLayerResource(Folder + Name);
  }
}

TResource* TDemoCharacter::EquipmentLayer(int32_t Slot) const {
  return Slot >= 0 && Slot < EquipmentSlotCount ? Equipment[size_t(Slot)] : nullptr;
}

bool TDemoCharacter::DoAction(const std::string& Name) {
  if (!Resource) return false;
  Countdown = -1;
  for (const std::string& ScriptName : {Name + FacingNames[Facing], Name}) {
    const TScript* Script = Resource->GetScript(ScriptName);
    if (!Script) continue;
    PlayScript1(ScriptName, 1, Script->EndModeFor());
    return true;
  }
  return false;
}

// A new leg of the path: the walk is played again only when the facing changes, so the steps do
// not restart at every path point.
void TDemoCharacter::TurnTo(int32_t TX, int32_t TY) {
  const int32_t Old = Facing;
  if (TX != X || TY != Y) Facing = FacingTowards(X, Y, TX, TY);
  const TScript* Walking = Resource ? Resource->GetScript(std::string("Walk") + FacingNames[Facing]) : nullptr;
  const bool AlreadyWalking = Walking && Resource->ScriptAt(ScriptIndex) == Walking;
  if (Old != Facing || !AlreadyWalking) DoAction("Walk");
}

// ---- the stroller -------------------------------------------------------------------------------

TStroller::TStroller(int32_t X, int32_t Y, TResource* AResource, std::vector<TPoint> ASights, size_t First)
    : TDemoCharacter(X, Y, AResource), Sights(std::move(ASights)), Next(First), Rest(MinRest) {}

void TStroller::DoFrame() {
  if (Sights.empty() || Moving || PathWanted) return;
  if (Rest > 0) {
    --Rest;
    return;
  }
  Rest = MinRest + Random(RestSpread);
  const TPoint P = Sights[Next++ % Sights.size()];
  WalkTo(P.X, P.Y, nullptr, StrollSearchLimit);
}
