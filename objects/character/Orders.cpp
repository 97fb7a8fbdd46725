// Characters: the first frame, facing and standing. The frame step is in CharacterFrame.cpp, the
// orders in CharacterOrders.cpp and the figure events in CharacterEvents.cpp.
#include <memory>
#include <stdexcept>

#include "base/ErrorGuard.h"
#include "mapengine/view/AniView.h"
#include "mapengine/EngineLists.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"

void TCharacter::Init() {
  GuardTag("TCharacter.Init", [&] {
    if (Dead) {
      SetFrame(LastFrameOf(*this, "Death"));
    } else if (Resource) {
      SetFrame(LastFrameOf(*this, StandAction.empty() ? "Stand" : StandAction));
      Stand();
    }
    AntiPath = !TitleExists("NoAntiPath");
    // The named equipment and inventory (and the look's default equipment) become items.
    LoadEquipment(true);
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
  PlayScript1(WithFacing(MoveAction), int16_t(ScriptPos), emLoop);
  Countdown = Saved < 0 ? 0 : Saved;
}
