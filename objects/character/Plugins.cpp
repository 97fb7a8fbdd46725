// The base behaviour of the AI, effect, spell and power classes.
#include "objects/character/Plugins.h"

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/Random.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"

// Supplies the default behaviour that concrete AIs, effects, spells and powers build on; many of
// the hooks do nothing or return a neutral value. A power loads an activation resource, and
// ApplyEffect wraps it in a TEffect that is handed to the target character. The effect then lives
// by its own DoFrame, which counts down, steps the script chosen by DoAction and returns true once
// it has run out, while RenderLocked draws the current frame. GenericActivate is shared between
// powers, so no power may free it.
TResource* GenericActivate = nullptr;

// ---- TAI ----

bool TAI::CollideFigure(TAniFigure*) { return false; }
void TAI::CollideObject(TDoor*) {}
void TAI::WasAttacked(TCharacter*, float) {
  // Being attacked only raises the alert here; the attacker and the damage are not looked at.
  if (Character) Character->Alerted = true;
}
void TAI::WasFirstAttacked(TCharacter*, float) {
  if (Character) Character->Alerted = true;
}
void TAI::WasKilled(TCharacter*) {}
void TAI::WasKnockedDown(TCharacter*) {}
void TAI::TrackChanged() {}
void TAI::CollideItem() {}
void TAI::OnStop() {}
void TAI::OnNoPath() {}
void TAI::Init() {}
// The counter advances only through this body, so an override that relies on FrameCounter has to
// call it or count for itself.
void TAI::Execute() { ++FrameCounter; }
void TAI::TargetKnockedDown() {}
void TAI::Approached() {}
void TAI::Highlighted() {}
void TAI::GiveOrders(const std::string&) {}
void TAI::JoinedCombatControl() {}
void TAI::GotCombatControl() {}

void TPartyAI::SetLeader(TCharacter* ALeader) { Leader = ALeader; }

// ---- TEffect ----

void TEffect::Merge(TEffect*) {}

void TEffect::Adjust(TCharacter* Character) {
  if (!TintOn || !Character) return;
  // The tint is overwritten, not mixed, so of several tinting effects the last one adjusted shows.
  Character->TintR = TintR;
  Character->TintG = TintG;
  Character->TintB = TintB;
}

int32_t TEffect::Hit(TCharacter*, int32_t Damage) { return Damage; }

// Duration and ExtraDuration count down together; the animation runs while Duration lasts.
bool TEffect::DoFrame() {
  if (Duration > 0) --Duration;
  if (ExtraDuration > 0) --ExtraDuration;
  // The effect ends only when both counters are used up. With Duration 1 and ExtraDuration 3 the
  // first call already stops the animation, but the third is the one that returns true.
  if (Duration < 1 && ExtraDuration < 1) return true;
  if (Duration > 0) UpdateScript();
  return false;
}

void BlendParameters(uint8_t Mode, int32_t Amount, int32_t& A, int32_t& B) {
  // Mode 1 shares out 100 between the two weights, so an Amount of 30 gives 30 and 70. Mode 9
  // keeps B at 100, and other modes ignore Amount.
  if (Mode == 1) A = Amount, B = 100 - Amount;
  else if (Mode == 9) A = Amount, B = 100;
  else A = 100, B = 0;
}

// A smaller effect image sits centred on the character's image.
void TEffect::RenderLocked(TAniFigure* Figure, const TBitPlaneDesc& Plane) {
  if (!Resource || !Resource->Image || !Figure) return;
  // Once Duration has reached 0, the effect is drawn only with KeepDrawing, for instance while
  // ExtraDuration is still running.
  if (Duration <= 0 && !(Duration == 0 && KeepDrawing)) return;
  // Script frames count from 1, the image's frames from 0.
  const int32_t Index = int32_t(Frame) - 1;
  const int32_t Y = (Figure->ImageHeight - Resource->ImageHeight) / 2;
  int32_t A, B;
  if (Colorize) {
    // A colorized effect blends by its own settings, a plain one by those of its resource.
    BlendParameters(BlendMode, BlendAmount, A, B);
    Resource->Image->DrawColorized(Index, 0, Y, Plane, Color1, Color2, Color3, A, B);
  } else {
    BlendParameters(Resource->BlendMode, Resource->BlendAmount, A, B);
    Resource->Image->DrawBlend(Index, 0, Y, Plane, A, B);
  }
}

void TEffect::SetResource(TResource* AResource) {
  Resource = AResource;
  if (Resource) Resource->LoadImage();
}

bool TEffect::HasAction(const std::string& Name, const std::string& FacingText) const {
  // A script for the exact facing or a plain one will do; DoAction tries them in the same order.
  return Resource && (Resource->GetScript(Name + FacingText) || Resource->GetScript(Name));
}

void TEffect::DoAction(const std::string& Name, const std::string& FacingText) {
  GuardTag("TEffect.DoAction", [&] {
    // Cleared first, so that an unknown action leaves no animation running: UpdateScript returns
    // at once without a script.
    Script = nullptr;
    if (!Resource) return;
    Script = Resource->GetScript(Name + FacingText);
    if (!Script) Script = Resource->GetScript(Name);
    if (!Script) return;
    AnimMode = Script->Mode == smLoop ? 1 : Script->Mode == smRandom ? 2 : 0;
    Delay = Script->FrameMultiplier;
    ScriptPos = 1;
    // From -1 the next UpdateScript reaches 0 and shows the first frame without waiting for Delay.
    Countdown = -1;
  });
}

// A script played to its end holds the last frame for one more step and then starts again.
void TEffect::UpdateScript() {
  GuardTag("TEffect.UpdateScript", [&] {
    if (!Script || Script->FrameCount == 0) return;
    if (++Countdown == 0) {
      Frame = Script->FrameAt(ScriptPos);
      return;
    }
    // With a Delay of 3 the counter goes through 1 and 2 and moves on at 3, so each frame stays
    // for three steps.
    if (Countdown < int32_t(Delay)) return;
    Countdown = 0;
    const uint16_t Count = Script->FrameCount;
    if (AnimMode == 2) {
      // Script positions run from 1 to Count, hence the added 1.
      ScriptPos = uint16_t(Random(Count) + 1);
      Frame = Script->FrameAt(ScriptPos);
    } else if (ScriptPos < Count) {
      Frame = Script->FrameAt(++ScriptPos);
    } else if (AnimMode == 1) {
      ScriptPos = 1;
      Frame = Script->FrameAt(1);
    } else {
      Frame = Script->FrameAt(Count);
      // Position 0 makes the next advance land on 1 through the ++ScriptPos branch.
      ScriptPos = 0;
    }
  });
}

// ---- TSpell ----

TSpell::TSpell() = default;

bool TSpell::GetLoaded() { return true; }
int32_t TSpell::Range(TCharacter*) { return 0; }
int32_t TSpell::Recovery(TCharacter*) { return 0; }
int32_t TSpell::Cost(TCharacter*) { return 0; }

bool TSpell::Cast(TCharacter* Caster, TSpriteObject*) {
  // True is returned even without a caster; nothing is played or charged then.
  if (!Caster) return true;
  Caster->CastRecovery = Recovery(Caster);
  PlayCastSound(Caster->X, Caster->Y);
  return true;
}

std::string TSpell::GetName(TCharacter*) { return Name; }
void TSpell::BeginCast(TCharacter*) {}
void TSpell::Clear() {}

void TSpell::SetCastSound(const std::string& Sound) {
  // Without sound control the name is not stored either, so the spell stays silent;
  // TPowers::SetSound keeps its name in that case.
  if (!SoundControl) return;
  SoundControl->LoadPowerSFX(Sound);
  CastSound = Sound;
}

void TSpell::SetSounds(const std::string& ASound1, const std::string& ASound2) {
  if (!SoundControl) return;
  Sound1 = ASound1;
  Sound2 = ASound2;
  SoundControl->LoadPowerSFX(Sound1);
  SoundControl->LoadPowerSFX(Sound2);
}

void TSpell::PlayCastSound(int32_t X, int32_t Y) {
  if (!CastSound.empty()) PlaySoundAt(CastSound, X, Y);
}

// ---- TPowers ----

TPowers::TPowers() = default;

TPowers::~TPowers() {
  GuardError("TPowers.Destroy: ", [&] {
    // The power owns the resource it loaded, but not the shared GenericActivate, which other
    // powers may still use.
    if (ActivationEffect && ActivationEffect != GenericActivate) delete ActivationEffect;
    ActivationEffect = nullptr;
  });
}

void TPowers::Adjust(TCharacter* Character) {
  if (Character) Character->AddModifier(StatModifier, PowerModifierSlots);
}

void TPowers::LeftClick(TCharacter*, TAniFigure*, int32_t, int32_t) {}
void TPowers::RightClick(TCharacter*, TAniFigure*, int32_t, int32_t) {}
void TPowers::Activate(TCharacter*, bool) {}
void TPowers::DeActivate(TCharacter*) {}
void TPowers::DefineRequirments() {}
bool TPowers::DoFrame(TCharacter*) { return true; }
int32_t TPowers::GetIconIndex() { return 0; }
std::string TPowers::GetName() { return ""; }
std::string TPowers::GetDisplayName() { return ""; }
std::string TPowers::GetDescription() { return ""; }

void TPowers::LoadEffect(const std::string& FileName) {
  if (ActivationEffect && ActivationEffect != GenericActivate) delete ActivationEffect;
  // release() passes ownership to the plain pointer; the next LoadEffect or the destructor frees
  // it.
  ActivationEffect = OpenResource("engine\\fx\\" + FileName).release();
  if (!ActivationEffect) return;
  // Amount 100 with mode 9 makes BlendParameters yield 100 for both weights.
  ActivationEffect->BlendAmount = 100;
  ActivationEffect->BlendMode = 9;
  ActivationEffect->Shadow = false;
}

void TPowers::SetSound(const std::string& ASound) {
  Sound = ASound;
  if (SoundControl) SoundControl->LoadPowerSFX(Sound);
}

void TPowers::ApplyEffect(TSpriteObject* Target, const std::string& ScriptName) {
  if (!ActivationEffect || !Target) return;
  auto Effect = std::make_unique<TEffect>();
  Effect->SetResource(ActivationEffect);
  // Frames times steps per frame covers about one pass: 10 frames of 3 steps give 30.
  Effect->Duration = ActivationEffect->FramesPerFacing * ActivationEffect->FrameMultiplier;
  const std::string Action = ScriptName.empty() ? "Default" : ScriptName;
  const std::string Facing = Target->FacingString();
  Effect->DoAction(Effect->HasAction(Action, Facing) ? Action : "Default", Facing);
  // Only a character takes the effect over. For any other target the unique_ptr frees it on
  // return, and just the sound remains.
  if (auto* Character = dynamic_cast<TCharacter*>(Target)) Character->AddEffect(Effect.release());
  PlaySoundAt(Sound, Target->X, Target->Y);
}

void TPowers::PlayCast(TSpriteObject* User, TCharacter* Target, const std::string& Action) {
  if (!User) return;
  // Without a target the user keeps its present facing and still plays the action.
  if (Target) {
    if (auto* Character = dynamic_cast<TCharacter*>(User)) Character->Face(Target->X, Target->Y);
    else User->SetFacing(GetFacing(User->X, User->Y, Target->X, Target->Y));
  }
  User->DoAction(Action.empty() ? "Cast" : Action);
}

void TPowers::StandardDrain(TCharacter* User, int32_t Period) {
  if (!User || User != Player) return;
  // A deadline of 0 means that no period is running. With FrameCounter 100 and Period 24 the
  // deadline is 124; the 25th call reaches 125, charges the drain and clears the deadline for the
  // next period.
  if (DrainDeadline == 0) DrainDeadline = FrameCounter + Period;
  ++FrameCounter;
  if (FrameCounter <= DrainDeadline) return;
  DrainDeadline = 0;
  User->PowerDrain += User->DifficultyLvl;
}

bool TPowers::PayOneOffCost(TCharacter* User, int32_t Cost) {
  // Characters other than the player pay nothing and are always allowed.
  if (!User || User != Player) return true;
  // At least one point must remain: with 20 points and 15 drained, a cost of 4 is accepted and 5
  // refused. A refusal charges nothing.
  if (User->PowerDrain + Cost >= User->PowerPoints) return false;
  User->PowerDrain += Cost;
  return true;
}
