/*
 * Carries out the powers that hold an enemy still, with one shared class steered by a THoldStyle.
 * The five constructors at the end supply only an entry and a style; THoldPower opens the looks
 * and sounds from them. RightClick is the main path: MayHold tests, the cost is paid, CastAt shows
 * the user's part, and HoldTarget builds the freezing effect and gives it to the target. The looks
 * belong to the power and are lent to the effects as bare pointers.
 */
#include "powers/HoldPowers.h"

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "mapengine/view/AniView.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "powers/PowerClasses.h"
#include "powers/PowerSeams.h"
#include "powers/effects/HoldEffects.h"

TSuperImmobilize* SuperImmobilize = nullptr;
TSuperEntanglement* SuperEntanglement = nullptr;
TSuperEntanglement2* SuperEntanglement2 = nullptr;
TSuperPhychicHold* SuperPhychicHold = nullptr;
TSuperStasisField* SuperStasisField = nullptr;

namespace {
// One price for all the holds, charged in RightClick.
constexpr int32_t HoldCost = 10;

// An effect look drawn additively at 100 per cent without shadow.
std::unique_ptr<TResource> OpenAdditive(const std::string& FileName) {
  std::unique_ptr<TResource> Look = OpenResourceEx(FileName, true);
  // A look that could not be opened is passed on as null; callers test for it before using its
  // fields.
  if (!Look) return Look;
  Look->BlendAmount = 100;
  Look->BlendMode = 9;
  Look->Shadow = false;
  return Look;
}

// Length of the look played through once: 12 frames per facing with a multiplier of 3 give 36.
// Without a look it is 0.
int32_t OneRound(const TResource* Look) { return Look ? Look->FramesPerFacing * Look->FrameMultiplier : 0; }

}  // namespace

THoldPower::THoldPower(const TPowerEntry& AEntry, const THoldStyle& AStyle) : TRegistryPower(AEntry), FStyle(AStyle) {
  // SwitchText reads FStyle, which the initializer list has already set by now.
  Guard(SwitchText("Create"), [&] {
    if (FStyle.ActivationFile) LoadEffect(FStyle.ActivationFile);
    if (FStyle.CastFile) CastEffect = OpenAdditive(FStyle.CastFile);
    HoldEffect = FStyle.HoldAdditive ? OpenAdditive(FStyle.HoldFile) : OpenResourceEx(FStyle.HoldFile, true);
    SetSound(FStyle.Sound);
    CastSound = FStyle.CastSound;
    // Without a sound system the power is still built, just without preloading its cast sound.
    if (SoundControl) SoundControl->LoadPowerSFX(CastSound);
  });
}

THoldPower::~THoldPower() = default;

// Uses the style's class name, not the entry's. They differ for TSuperPhychicHold, whose switch
// texts read "TSuperPsychicHold".
std::string THoldPower::SwitchText(const char* Operation) const {
  return std::string("Error ") + FStyle.SwitchClass + "." + Operation + ": ";
}

void THoldPower::Activate(TCharacter* User, bool ShowEffect) {
  Guard(SwitchText("Activate"), [&] {
    if (!User) return;
    // Done before the name is added, so that switching off the bar's spells cannot take this power
    // off again.
    if (User == Player && PowerBar) PowerBar->DeActivateSpells();
    if (ShowEffect && FStyle.ShowsActivation) ApplyEffect(User, "Default");
    User->ActivePowers.Add(GetName());
    if (FStyle.ClearsSpell) User->CurrentSpell = nullptr;
    if (FStyle.SetsAttackPower) User->AttackPower = this;
  });
}

// The attack power stays: scripts and the AI may still use the power.
void THoldPower::DeActivate(TCharacter* User) {
  Guard(SwitchText("DeActivate"), [&] {
    TakeOff(User, GetName());
  });
}

// Tests without changing anything, so a refused click costs nothing. The null checks must stay
// first, because the later lines use both pointers.
bool THoldPower::MayHold(TCharacter* User, TCharacter* Target) const {
  if (!User || !Target || !User->IsEnemy(Target)) return false;
  if (Target->Dead || Target->IsDown()) return false;
  if (FStyle.RefusesRisingTargets && (Target->IsFalling() || Target->IsGettingUp())) return false;
  // A user who is held or frozen cannot hold someone else.
  if (User->Dead || User->IsDown() || User->Frozen || User->IsThrowing()) return false;
  // Without a Game there is no line of sight to ask for, and the hold is refused.
  return Game && Game->LineOfSight(User->X, User->Y, Target->X, Target->Y);
}

void THoldPower::CastAt(TCharacter* User, TCharacter* Target) {
  switch (FStyle.Cast) {
    case THoldStyle::CastLookOnUser:
      PlayCast(User, Target, "");
      // The cast look is optional and may also have failed to open.
      if (CastEffect) User->AddEffect(PlainEffect(CastEffect.get(), Target));
      break;
    case THoldStyle::ActivationCast:
      ApplyEffect(User, "Cast");
      PlayCast(User, Target, "Cast");
      break;
    case THoldStyle::PlainCast: PlayCast(User, Target, "cast"); break;
  }
  // Played at the user's position for each cast style.
  PlaySoundAt(CastSound, User->X, User->Y);
}

// Builds the effect completely before AddEffect hands it to the target. If the hold look is
// missing, the effect is still added, with a null resource.
void THoldPower::HoldTarget(TCharacter* Target) {
  Target->SetFrame(Target->Frame);  // holds its pose
  auto* Hold = new TFrozenEffect;
  Hold->SetResource(HoldEffect.get());
  Hold->ExtraDuration = FStyle.HeldFrames;
  Hold->Kind = FStyle.Kind;
  Hold->KeepDrawing = FStyle.KeepDrawing;
  if (FStyle.Tinted) {
    Hold->TintR = -100;
    Hold->TintG = -100;
    Hold->TintB = 250;
    Hold->TintOn = true;
  }
  // The duration follows the look or is fixed. EightSteps with a multiplier of 3 gives 24, however
  // many frames the look has; Fixed300 does not depend on the look at all. ExtraDuration is set
  // separately above.
  switch (FStyle.Duration) {
    case THoldStyle::EightSteps: Hold->Duration = HoldEffect ? 8 * HoldEffect->FrameMultiplier : 0; break;
    case THoldStyle::OneRound: Hold->Duration = OneRound(HoldEffect.get()); break;
    case THoldStyle::Fixed300: Hold->Duration = 300; break;
  }
  Hold->DoAction("Default", Target->FacingString());
  Target->AddEffect(Hold);
  // For styles that show the cast look on the target; CastLookOnUser has already put it on the
  // user in CastAt.
  if (FStyle.CastLookOn == THoldStyle::OnTarget && CastEffect) Target->AddEffect(PlainEffect(CastEffect.get(), Target));
}

void THoldPower::RightClick(TCharacter* User, TAniFigure* Figure, int32_t, int32_t) {
  Guard(ErrorText("RightClick"), [&] {
    // A figure that is no character becomes null here, and MayHold refuses null.
    auto* Target = dynamic_cast<TCharacter*>(Figure);
    if (!MayHold(User, Target)) return;
    bool Refused = false;
    // The result leaves through Refused, since a return inside the inner lambda would not end the
    // click. The inner guard gives the cost step its own error text.
    Guard(ErrorText("RightClick Drain"), [&] { Refused = !PayOneOffCost(User, HoldCost); });
    if (Refused) return;
    CastAt(User, Target);
    HoldTarget(Target);
  });
}

// ---- the five ----

TSuperImmobilize::TSuperImmobilize()
    : THoldPower({"TSuperImmobilize", "superimmobilize", "Immobilize", 94, 4, true, true, false, 0, true},
                 {"TSuperImmobilize", "immobilizeReceive.pox", "engine\\fx\\immobilizeCast.pox", "engine\\Fx\\iceblock.pox",
                  true, "superimmobilize.wav", "superimmobilizecast.wav", THoldStyle::CastLookOnUser, THoldStyle::None,
                  660, 300, THoldStyle::EightSteps, true, true, false, true, false, true}) {}

// Has no cast look of its own; the user's part comes from the activation look's "Cast".
TSuperEntanglement::TSuperEntanglement()
    : THoldPower({"TSuperEntanglement", "superentanglement", "Entanglement", 92, 2, true, true, false, 0, true},
                 {"TSuperEntanglement", "entanglecast.pox", nullptr, "engine\\fx\\entanglereceive.pox", true,
                  "superentanglement.wav", "superentanglementcast.wav", THoldStyle::ActivationCast, THoldStyle::None,
                  661, 300, THoldStyle::OneRound, false, true, true, true, true, true}) {}

// The one hold whose look is opened without the additive settings. Its smoke look goes on the
// target together with the hold, not on the user.
TSuperEntanglement2::TSuperEntanglement2()
    : THoldPower({"TSuperEntanglement2", "superentanglement2", "Entanglement2", 92, 10, true, true, false, 0, true},
                 {"TSuperEntanglement2", nullptr, "engine\\fx\\KudzuHandSmoke.pox", "engine\\fx\\KudzuHandReceive.pox",
                  false, "superEntanglement.wav", "superEntanglementcast.wav", THoldStyle::PlainCast,
                  THoldStyle::OnTarget, 1064, 200, THoldStyle::OneRound, false, true, true, false, true, true}) {}

TSuperPhychicHold::TSuperPhychicHold()
    : THoldPower({"TSuperPhychicHold", "superpsychichold", "Phychic Hold", 58, 2, true, true, false, 0, true},
                 {"TSuperPsychicHold", "psychicholdcast.pox", nullptr, "engine\\Fx\\psychicholdreceive.pox", true,
                  "superpsychichold.wav", "superpsychicholdcast.wav", THoldStyle::ActivationCast, THoldStyle::None,
                  662, 300, THoldStyle::Fixed300, false, true, true, true, false, false}) {}
// Set here and not in the constructor, because SuperTelekinesis is null until that power has been
// created.
void TSuperPhychicHold::DefineRequirments() { Prerequisite = SuperTelekinesis; }

// Lasts a fixed time like Phychic Hold, so changing its look does not change the duration.
TSuperStasisField::TSuperStasisField()
    : THoldPower({"TSuperStasisField", "superstasisfield", "Stasis Field", 36, 10, true, true, false, 0, true},
                 {"TSuperStasisField", "stasisfieldcast.pox", nullptr, "engine\\fx\\stasisfieldreceive.pox", true,
                  "superstasisfield.wav", "superstasisfieldcast.wav", THoldStyle::ActivationCast, THoldStyle::None,
                  663, 300, THoldStyle::Fixed300, false, false, true, true, false, true}) {}
