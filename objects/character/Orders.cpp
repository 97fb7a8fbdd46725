// Characters: the first frame, facing, standing, and the orders and figure events. The frame step,
// the action filter and the orders beyond standing and facing come with the character's frame
// step; until then their bodies do nothing (or what the sprite object does).
#include "base/ErrorGuard.h"
#include "mapengine/Resource.h"
#include "objects/Character.h"

namespace {
// The last frame of the script Name + facing text, else of Name; 1 without either.
uint16_t LastFrameOf(const TSpriteObject& Object, const std::string& Name) {
  if (!Object.Resource) return 1;
  const TScript* Script = Object.Resource->GetScript(Name + Object.FacingString());
  if (!Script) Script = Object.Resource->GetScript(Name);
  return Script && Script->FrameCount > 0 ? Script->Frames[Script->FrameCount] : 1;
}
}  // namespace

void TCharacter::Init() {
  GuardTag("TCharacter.Init", [&] {
    if (Dead) {
      SetFrame(LastFrameOf(*this, "Death"));
    } else if (Resource) {
      SetFrame(LastFrameOf(*this, StandAction.empty() ? "Stand" : StandAction));
      Stand();
    }
    AntiPath = !TitleExists("NoAntiPath");
    CalcStats();
    if (GetWillBeDisabled()) SetEnabled(false);
  });
}

void TCharacter::GetName(std::string& AName) {
  GuardTag("TCharacter.GetName", [&] { AName = CharacterName; });
}

bool TCharacter::ShouldSave() {
  return GuardErrorValue<bool>("TCharacter.ShouldSave: ", true, [&] {
    if (IsClone) return false;
    if (PartyMember) return LoadedFromMap;
    return TSpriteObject::ShouldSave();
  });
}

TFacing TCharacter::Face(int32_t FX, int32_t FY) {
  Facing = GetFacing(X, Y, FX, FY);
  return Facing;
}

void TCharacter::Stand() {
  Target = nullptr;
  State = TCharacterState::Stand;
}

// The move animation restarts for the new facing at the same position, keeping its timing.
void TCharacter::NewDirection(TAniFigure*, int32_t NX, int32_t NY) {
  Facing = GetFacing(X, Y, NX, NY);
  const int32_t Saved = Countdown;
  PlayScript1(MoveAction + FacingString(), int16_t(ScriptPos), emLoop);
  Countdown = Saved < 0 ? 0 : Saved;
}

// ---- still to come with the frame step ----

void TCharacter::Render() { TSpriteObject::Render(); }
void TCharacter::DoFrame() { TSpriteObject::DoFrame(); }
bool TCharacter::DoAction(const std::string& ActionName) { return TSpriteObject::DoAction(ActionName); }
void TCharacter::ScriptEnd(TAniFigure*) {}
void TCharacter::WalkTo(int32_t, int32_t, int32_t) {}
void TCharacter::RunTo(int32_t, int32_t, int32_t) {}
void TCharacter::Approach(TSpriteObject*) {}
void TCharacter::ApproachRun(TSpriteObject*) {}
void TCharacter::ApproachActivate(TSpriteObject*) {}
void TCharacter::ApproachRunActivate(TSpriteObject*) {}
void TCharacter::Cast(TSpriteObject*) {}
void TCharacter::CastPoint(int32_t, int32_t) {}
void TCharacter::Clone(TCharacter*& Copy, const std::string&) { Copy = nullptr; }
void TCharacter::CollideFigure(TAniFigure*, TAniFigure*, bool&) {}
void TCharacter::CollideItem(TAniFigure*, bool&) {}
void TCharacter::Stop(TAniFigure*) {}
void TCharacter::NoPath(TAniFigure*) {}
void TCharacter::Trigger(TAniFigure*, uint16_t, uint16_t) {}
void TCharacter::Filter(TAniFigure*, uint16_t, uint16_t) {}
