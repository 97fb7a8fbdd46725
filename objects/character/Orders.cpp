// Characters: the first frame, facing and standing. The frame step is in CharacterFrame.cpp, the
// orders in CharacterOrders.cpp and the figure events in CharacterEvents.cpp.
#include <memory>
#include <stdexcept>

#include "base/ErrorGuard.h"
#include "mapengine/AniView.h"
#include "mapengine/EngineLists.h"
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

// ---- still to come with casting ----

void TCharacter::Cast(TSpriteObject*) {}
void TCharacter::CastPoint(int32_t, int32_t) {}

// ---- copies ----

void TCharacter::Clone(TCharacter*& Copy, const std::string& Guid) {
  Copy = nullptr;
  GuardError("TCharacter.Clone: ", [&] {
    auto Made = std::make_unique<TCharacter>(X, Y, Z, Frame, Enabled);
    CopyInto(*Made);
    Made->IsClone = true;
    Made->GUID = Guid;
    Made->CalcStats();
    TCharacter* Raw = Made.get();
    // The view owns the copy; a template outside a view has nowhere to put one.
    if (!View) throw std::runtime_error("no view for the copy");
    if (FigureInstances) FigureInstances->AddObject(Guid, Raw);
    View->AddFigure(std::move(Made));
    Copy = Raw;
  });
}

void TCharacter::CopyInto(TCharacter& C) const {
  C.SetResource(Resource);
  C.ImageWidth = ImageWidth;
  C.ImageHeight = ImageHeight;
  C.OffsetX = OffsetX;
  C.OffsetY = OffsetY;
  C.CollisionRadius = CollisionRadius;
  C.Highlightable = Highlightable;
  C.Visible = Visible;
  C.UseLighting = UseLighting;
  C.Flying = Flying;
  C.AutoTransparent = AutoTransparent;
  const bool Tall = ImageHeight >= 100;
  C.CollisionRect = Rect(OffsetX - CollisionRadius, Tall ? 20 : 0, OffsetX + CollisionRadius,
                         Tall ? ImageHeight - 20 : ImageHeight);
  C.GroupName = GroupName;
  C.BlendMode = BlendMode;
  C.ResourceHeight = ResourceHeight;
  C.OnActivate = OnActivate;
  C.OnCollide = OnCollide;
  C.BlendAmount = BlendAmount;
  C.Unmoveable = Unmoveable;
  C.TintR = TintR;
  C.TintG = TintG;
  C.TintB = TintB;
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
    const auto* Modifier = dynamic_cast<const TStatModifier*>(Titles.Objects(I));
    C.Titles.AddObject(Titles[I], Modifier ? new TStatModifier(*Modifier) : nullptr);
  }
  C.Flags.Assign(Flags);
  C.Leader = Leader;
  C.SetAIMode(RequestedAIMode);
}
