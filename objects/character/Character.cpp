// Characters: construction, the effective statistics and the setters of the base ones.
#include "objects/Character.h"

#include <algorithm>

#include "base/ErrorGuard.h"
#include "mapengine/characterart/CharacterResource.h"
#include "base/Random.h"
#include "platform/SysUtils.h"

// Neither pointer owns its character; the destructor sets them to null when the character they
// name is freed.
TCharacter* Player = nullptr;
TCharacter* Current = nullptr;
bool LogCombat = false;
bool CameraFollows = false;

const char* const AIModeText[4] = {"None", "Idle", "Combat", "Party"};

const char* const EquipmentSlotName[EquipmentSlotCount] = {
    "leg1",     "boot",  "leg2",   "chest1", "chest2", "arm",   "belt",  "chest3",
    "gauntlet", "outer", "helmet", "weapon", "shield", "misc1", "misc2", "misc3"};

// The comparison is exact and expects lower case: "combat" and "combatai" both give Combat, while
// "Combat" gives None, as does any unknown text.
TAIMode AIModeOfText(const std::string& Value) {
  if (Value == "combat" || Value == "combatai") return TAIMode::Combat;
  if (Value == "idle" || Value == "idleai") return TAIMode::Idle;
  if (Value == "party" || Value == "partyai") return TAIMode::Party;
  return TAIMode::None;
}

namespace {
// One point of recovery every (this many frames) div the recovery rate.
constexpr int32_t RegenScale = 1980;
// Limits the stored base rates only; titles, effects and powers may lift the effective rate above
// it.
constexpr int32_t MaxRecoveryRate = 500;
constexpr int32_t MaxAttackSpeed = 63;
constexpr int32_t DefaultReach = 16;
constexpr int32_t DefaultPainThreshold = 10;
}  // namespace

TCharacter::TCharacter(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled)
    : TSpriteObject(X, Y, Z, Frame, Enabled) {
  // The base values are assigned directly and not through their setters, so the statistics are
  // worked out once, by the CalcStats call below.
  GuardTag("TCharacter.Create", [&] {
    SetResource(nullptr);
    BaseHitPoints = 100;
    BasePowerPoints = 100;
    BaseMinDamage = 1;
    BaseMaxDamage = 5;
    BasePowerPointRecovery = 240;
    BaseHitPointRecovery = 120;
    BaseHit = 80;
    BaseDodge = 25;
    BaseAttackSpeed = 0;
    BaseHitRecovery = 0;
    BaseAttackRecovery = 0;
    Gender = "male";
    Detection = 300;
    BindCharacterEvents();
    for (TStringList* L : {&Friends, &Enemies}) {
      // Sorting is what makes dupIgnore work: adding a name that is already in the list then
      // changes nothing.
      L->SetSorted(true);
      L->Duplicates = TDuplicates::dupIgnore;
    }
    DifficultyLvl = 1;
    CalcStats();
    // A random start from 0 to 9 keeps characters made together from all counting in step.
    FrameCounter = uint32_t(Random(10));
    State = TCharacterState::Ready;
    SetAttackable(true);
    Attackable = true;
  });
}

TCharacter::~TCharacter() {
  Links.ClearAll();  // nobody reaches a character that is being freed
  GuardTag("TCharacter.Destroy", [&] {
    // FreeUp may have run long before the destructor; the flag keeps it from running twice.
    if (!FreedUp) FreeUp();
    Effects.clear();
    KeptResource = nullptr;
    if (Player == this) Player = nullptr;
    if (Current == this) Current = nullptr;
    if (PartyList) {
      // Remove takes out one entry at a time, so the loop goes on until none is found, even if the
      // character was listed twice.
      while (PartyList->Remove(this) >= 0) {
      }
    }
  });
}

// The hooks capture this, so a character must stay at its address while they are bound. Each
// passes the event to the method that handles it.
void TCharacter::BindCharacterEvents() {
  OnScriptEnd = [this](TAniFigure* Sender) { ScriptEnd(Sender); };
  OnNewDirection = [this](TAniFigure* Sender, int32_t NX, int32_t NY) { NewDirection(Sender, NX, NY); };
  OnCollideFigure = [this](TAniFigure* Sender, TAniFigure* Other, bool& StopMove) {
    CollideFigure(Sender, Other, StopMove);
  };
  OnCollideItem = [this](TAniFigure* Sender, bool& StopMove) { CollideItem(Sender, StopMove); };
  OnStop = [this](TAniFigure* Sender) { Stop(Sender); };
  OnNoPath = [this](TAniFigure* Sender) { NoPath(Sender); };
  OnTrigger = [this](TAniFigure* Sender, uint16_t NewId, uint16_t OldId) { Trigger(Sender, NewId, OldId); };
  OnFilter = [this](TAniFigure* Sender, uint16_t NewId, uint16_t OldId) { Filter(Sender, NewId, OldId); };
}

// ---- the look ----

void TCharacter::SetResource(TAniResource* AResource) {
  GuardTag("TCharacter.SetResource", [&] {
    // The look is taken before its default properties are loaded. A null resource, or one of
    // another kind, brings no properties.
    TakeLook(AResource);
    if (auto* Look = dynamic_cast<TCharacterResource*>(AResource)) LoadProperties(Look->Properties);
  });
}

// The resource's look and scripts, without its default properties.
void TCharacter::TakeLook(TAniResource* AResource) {
  TSpriteObject::SetResource(AResource);
  // HasAction gives the first answer. If the look has a naked layer, that layer must also hold a
  // run script, either for the current facing or the plain "Run".
  HasRunScript = HasAction("Run");
  auto* Look = dynamic_cast<TCharacterResource*>(AResource);
  if (HasRunScript && Look && Look->NakedLayer) {
    const std::string F = FacingString();
    HasRunScript = Look->NakedLayer->GetScript("Run" + F) || Look->NakedLayer->GetScript("Run");
  }
}

// ---- statistics ----

void TCharacter::CalcStats() {
  // While Loading is set, the setters store their base values without a recalculation, so
  // CalcStats must be called once loading is over.
  if (Loading) return;
  // The effective values are rebuilt from the base ones at every call, so modifiers never pile up.
  // Titles are added first, then effects, then active powers, and the limits come last.
  Movement = BaseMovement;
  AttackSpeed = BaseAttackSpeed;
  HitRecovery = BaseHitRecovery;
  AttackRecovery = BaseAttackRecovery;
  HitPoints = BaseHitPoints;
  HitPointRecovery = BaseHitPointRecovery;
  PowerPoints = BasePowerPoints;
  PowerPointRecovery = BasePowerPointRecovery;
  MinDamage = BaseMinDamage;
  MaxDamage = BaseMaxDamage;
  Hit = BaseHit;
  Dodge = BaseDodge;
  Reach = DefaultReach;
  for (int I = 0; I < Titles.Count(); ++I)
    if (auto* M = static_cast<TStatModifier*>(Titles.Objects(I))) AddModifier(M->Slot, PowerModifierSlots);
  // Reset before the effects run, so that a tint left by an effect now gone does not remain.
  TintR = TintG = TintB = 0;
  for (size_t I = 0; I < Effects.size(); ++I) Effects[I]->Adjust(this);
  // A character may own powers that are switched off; only those named in ActivePowers count.
  for (TPowers* Power : Powers)
    if (Power && ActivePowers.IndexOf(Power->GetName()) >= 0) Power->Adjust(this);
  // Limits are applied after all the sums, so that a penalty and a bonus can offset each other. A
  // Dodge of 25 with -40 and +20 ends at 5; limiting after each step would give 20.
  AttackSpeed = std::clamp(AttackSpeed, 0, MaxAttackSpeed);
  for (int32_t* AtLeast0 : {&HitRecovery, &AttackRecovery, &Dodge, &Hit, &MinDamage}) *AtLeast0 = std::max(*AtLeast0, 0);
  // Both recovery rates are divisors below, so they must not fall to 0.
  for (int32_t* AtLeast1 : {&HitPointRecovery, &PowerPointRecovery, &MaxDamage}) *AtLeast1 = std::max(*AtLeast1, 1);
  // Whole-number division: the starting rate of 120 gives 1980 / 120 = 16 frames per point, and
  // the power rate of 240 gives 8.
  HitRegenPeriod = RegenScale / HitPointRecovery;
  PowerRegenPeriod = RegenScale / PowerPointRecovery;
  // Any recalculation also puts the current speed back to walking speed.
  Speed = Movement;
  PainThreshold = DefaultPainThreshold;
}

void TCharacter::AddModifier(const TStatModifier& Modifier) { AddModifier(Modifier.Slot, PowerModifierSlots); }

void TCharacter::AddModifier(const int32_t* Slot, int32_t Count) {
  // The order must match the slot numbers of TStatModifier: slot 0 adds to HitPoints and slot 5 to
  // Hit. Slot 4 has no statistic here, so its null entry makes the loop skip it.
  int32_t* const Target[PowerModifierSlots] = {&HitPoints, &HitPointRecovery, &MinDamage, &MaxDamage, nullptr,
                                               &Hit,       &Dodge,            &PowerPointRecovery,
                                               &AttackSpeed, &HitRecovery,    &AttackRecovery};
  // The smaller count keeps the loop inside both arrays.
  for (int32_t I = 0; I < std::min(Count, PowerModifierSlots); ++I)
    if (Target[I]) *Target[I] += Slot[I];
}

// The shared body of most setters: an unchanged value costs nothing, and a new one triggers a full
// recalculation. The field keeps the new value even if CalcStats fails, since only that call is
// guarded.
template <class T>
void TCharacter::SetBase(T& Field, T Value, const char* Tag) {
  if (Field == Value) return;
  Field = Value;
  GuardError(Tag, [&] { CalcStats(); });  // Tag ends in ": "
}

void TCharacter::SetMinDamage(int32_t Value) { SetBase(BaseMinDamage, Value, "TCharacter.SetMinDamage: "); }
void TCharacter::SetMaxDamage(int32_t Value) { SetBase(BaseMaxDamage, Value, "TCharacter.SetMaxDamage: "); }
void TCharacter::SetHit(int32_t Value) { SetBase(BaseHit, Value, "TCharacter.SetHit: "); }
void TCharacter::SetDodge(int32_t Value) { SetBase(BaseDodge, Value, "TCharacter.SetDodge: "); }
void TCharacter::SetPowerPoints(int32_t Value) { SetBase(BasePowerPoints, Value, "TCharacter.SetPowerPoints: "); }
void TCharacter::SetPowerDrain(int32_t Value) { SetBase(PowerDrain, Value, "TCharacter.SetPowerDrain: "); }
void TCharacter::SetAttackSpeed(int32_t Value) { SetBase(BaseAttackSpeed, Value, "TCharacter.SetAttackSpeed: "); }
void TCharacter::SetHitRecovery(int32_t Value) { SetBase(BaseHitRecovery, Value, "TCharacter.SetHitRecovery: "); }
void TCharacter::SetMovement(float Value) { SetBase(BaseMovement, Value, "TCharacter.SetMovement: "); }
void TCharacter::SetHitPoints(int32_t Value) { SetBase(BaseHitPoints, Value, "TCharacter.SetHitPoints: "); }
void TCharacter::SetHitDrain(int32_t Value) { SetBase(HitDrain, Value, "TCharacter.SetHitDrain: "); }

// The cap applies to what is stored; the comparison is made with the value passed in, so setting
// 1000 over a stored 500 recalculates once more.
void TCharacter::SetPowerPointRecovery(int32_t Value) {
  if (BasePowerPointRecovery == Value) return;
  BasePowerPointRecovery = std::min(Value, MaxRecoveryRate);
  GuardError("TCharacter.SetPowerPointRecovery: ", [&] { CalcStats(); });
}

void TCharacter::SetHitPointRecovery(int32_t Value) {
  if (BaseHitPointRecovery == Value) return;
  // 1000 is stored as 500, which without modifiers means a point every 1980 / 500 = 3 frames.
  BaseHitPointRecovery = std::min(Value, MaxRecoveryRate);
  GuardError("TCharacter.SetHitPointRecovery: ", [&] { CalcStats(); });
}

// A character above the player's difficulty is taken off the map; nothing here brings it back.
// Without a player (while a map loads) nothing is compared.
void TCharacter::SetDifficultyLvl(int32_t Value) {
  GuardError("TCharacter.SetDifficultyLvl: ", [&] {
    DifficultyLvl = Value;
    if (Player && this != Player && Value > Player->DifficultyLvl) SetEnabled(false);
  });
}

// ---- states and switches ----

bool TCharacter::CanAct() const {
  // Lists the states in which a character has no control over itself. Others, such as Recovering
  // or Lifting, count as able to act, so a new helpless state must be added here.
  switch (State) {
    case TCharacterState::KnockedBack:
    case TCharacterState::Dying:
    case TCharacterState::Dead:
    case TCharacterState::Falling:
    case TCharacterState::Down:
    case TCharacterState::Frozen:
    case TCharacterState::KnockedBackFalling: return false;
    default: return true;
  }
}

void TCharacter::SetDead(bool Value) {
  GuardTag("TCharacter.SetDead", [&] {
    // A dead body gets a low, flat collision area around its feet line. With OffsetY 100 and
    // CollisionRadius 16 it reaches from 92 to 104, and 24 pixels are cut off at either side.
    Dead = Value;
    if (Value)
      CollisionRect = Rect(24, OffsetY - CollisionRadius / 2, ImageWidth - 24, OffsetY + CollisionRadius / 4);
  });
}

// Unfreezing gives the state back to a living character only: a body that died while frozen
// stays dying or dead.
void TCharacter::SetFrozen(bool Value) {
  if (Value) {
    GuardTag("TCharacter.SetFrozen", [&] {
      // Freezes are counted, so two sources can hold the character at once and it moves again only
      // after both have let go.
      ++FreezeCount;
      Frozen = true;
      TAniFigure::Stop();
      State = TCharacterState::Frozen;
    });
    return;
  }
  // After two freezes the first release leaves a count of 1 and returns; the second gets past this
  // line. A release too many is set back to 0 below.
  if (--FreezeCount > 0) return;
  FreezeCount = 0;
  Frozen = false;
  if (!Dead && State != TCharacterState::Dying) State = TCharacterState::Ready;
}

void TCharacter::SetAttackable(bool Value) {
  if (!Value) {
    // Counts like SetFrozen: each call with false needs its own call with true before the
    // character can be attacked again.
    ++UnattackableCount;
    Attackable = false;
    return;
  }
  if (--UnattackableCount > 0) return;
  // A surplus true must not leave -1 behind, or two later calls with false would be cancelled by a
  // single true.
  UnattackableCount = 0;
  Attackable = true;
}

bool TCharacter::GetWillBeDisabled() {
  // Once true, the answer is kept, even after the effect that caused it has gone.
  if (WillBeDisabled) return true;
  GuardError("TCharacter.WillBeDisabled: ", [&] {
    for (const auto& Effect : Effects)
      if (Effect && Effect->DisableOwner) WillBeDisabled = true;
  });
  return WillBeDisabled;
}

void TCharacter::AddEffect(TEffect* Effect) {
  // Ownership passes at once, so the effect is freed if it is merged into another or if something
  // below fails.
  std::unique_ptr<TEffect> Owned(Effect);
  GuardTag("TCharacter.AddEffect", [&] {
    if (!Owned) return;
    // Kind decides how effects combine. Those of kind 0 simply add up; for any other, the list
    // holds one effect per kind. A second -3 is merged into the held one and then freed, while a
    // second 3 takes the held one's place.
    if (Owned->Kind != 0) {
      for (auto& Held : Effects) {
        if (Held->Kind != Owned->Kind) continue;
        if (Owned->Kind < 0) {
          Held->Merge(Owned.get());
          Owned.reset();
        } else {
          std::unique_ptr<TEffect> Replaced = std::move(Held);
          Held = std::move(Owned);
          BuryEffect(std::move(Replaced));  // it may be the effect that is running
        }
        break;
      }
    }
    // Owned is empty by now if the effect was merged or has replaced another, so it is not added
    // twice.
    if (Owned) Effects.push_back(std::move(Owned));
    CalcStats();
  });
}

void TCharacter::RemoveEffect(TEffect* Effect) {
  for (auto At = Effects.begin(); At != Effects.end(); ++At) {
    if (At->get() != Effect) continue;
    // The effect leaves the list before it is buried, so HoldsEffect denies it at once and a
    // running walk skips it. The statistics are not recalculated here; its share stays in them
    // until the next CalcStats.
    std::unique_ptr<TEffect> Removed = std::move(*At);
    Effects.erase(At);
    BuryEffect(std::move(Removed));
    return;
  }
}

// Compares addresses without looking into the effect, so it can be asked about one that has
// already been removed.
bool TCharacter::HoldsEffect(const TEffect* Effect) const {
  for (const auto& Held : Effects)
    if (Held.get() == Effect) return true;
  return false;
}

std::vector<TEffect*> TCharacter::EffectSnapshot() const {
  std::vector<TEffect*> Snapshot;
  Snapshot.reserve(Effects.size());
  for (const auto& Held : Effects) Snapshot.push_back(Held.get());
  return Snapshot;
}

// Outside a walk nothing can be running: the effect goes at once.
void TCharacter::BuryEffect(std::unique_ptr<TEffect> Effect) {
  if (!Effect) return;
  // During a walk the effect is kept for EndEffectWalk; otherwise it is freed as this function
  // returns.
  if (EffectWalks > 0) EffectGraveyard.push_back(std::move(Effect));
}

void TCharacter::EndEffectWalk() {
  // Walks can be nested, and only the end of the outermost one empties the graveyard.
  if (--EffectWalks > 0) return;
  EffectWalks = 0;
  std::vector<std::unique_ptr<TEffect>> Dead;
  // The swap empties the member before any effect is destroyed, so a destructor that reaches this
  // character finds no half-cleared list.
  Dead.swap(EffectGraveyard);
}

// A freed effect stays in the graveyard until the walk ends, so its address is never reused by a
// new effect while the walk still compares against the snapshot.
void TCharacter::WalkEffects(const std::function<void(TEffect*)>& Visit) {
  // Visits may add or remove effects, so the walk goes over a copy. An effect added on the way
  // waits for the next walk; one removed before its turn is skipped.
  const std::vector<TEffect*> Snapshot = EffectSnapshot();
  const TEffectWalk Walk(*this);
  for (TEffect* Effect : Snapshot)
    if (HoldsEffect(Effect)) Visit(Effect);
}

void TCharacter::FreeUp() {
  GuardError("TCharacter.FreeUp ", [&] {
    // Set first, so the destructor will not repeat the work. Effects are left alone here; the
    // destructor clears them.
    FreedUp = true;
    AI.reset();
    AvoidList.reset();
    Avoid = nullptr;
    ActivePowers.Clear();
    Powers.clear();
  });
}

// ---- the drawing's questions ----

TResource* TCharacter::CastResource() const { return CurrentSpell ? CurrentSpell->CastEffect : nullptr; }

TResource* TCharacter::EquipmentLayer(int32_t Slot) const {
  // The range test comes first because Slot is used as an index; an empty slot gives null as well.
  if (Slot < 0 || Slot >= EquipmentSlotCount || !Equipment[size_t(Slot)]) return nullptr;
  TAniResource* Look = Equipment[size_t(Slot)]->Resource;
  return Look ? Look->AsResource() : nullptr;
}

void TCharacter::EquipmentLayers(std::span<TLayerResource*> Layers) const {
  const size_t Slots = std::min(Layers.size(), Equipment.size());
  for (size_t Slot = 0; Slot < Slots; ++Slot) {
    TAniResource* Look = Equipment[Slot] ? Equipment[Slot]->Resource : nullptr;
    Layers[Slot] = Look ? Look->AsLayer() : nullptr;  // a layer is a resource
  }
  // A span longer than Equipment gets null in its tail, so the caller never reads leftover
  // pointers.
  std::fill(Layers.begin() + ptrdiff_t(Slots), Layers.end(), nullptr);
}

bool TCharacter::HasActivePower(const std::string& PowerName) const { return ActivePowers.IndexOf(PowerName) >= 0; }

void TCharacter::RenderEffects(const TBitPlaneDesc& Dest) {
  // Effects are rendered in list order; one that replaced another keeps the old one's place in it.
  for (size_t I = 0; I < Effects.size(); ++I) Effects[I]->RenderLocked(this, Dest);
}

// ---- the engine's questions about the game ----

namespace {
// Reads the globals at every call, so the engine sees a change of player or camera switch without
// being told.
class TCharacterGameSeam final : public IGameSeam {
 public:
  TAniFigure* PlayerFigure() const override { return Player; }
  // The leading :: is needed: inside the class the bare name means this method and not the global
  // switch.
  bool CameraFollows() const override { return ::CameraFollows; }
};
}  // namespace

IGameSeam* CharacterGameSeam() {
  // One shared instance that lives until the program ends; the engine must not free it.
  static TCharacterGameSeam Seam;
  return &Seam;
}
