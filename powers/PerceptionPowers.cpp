/*
 * Switches on powers that widen what the user perceives. ESP and XRay Vision freeze the user and
 * share a halo that is counted, so their switch-ons and switch-offs must balance. XRay Vision also
 * hands the view to a hidden eye figure, which PlaceXRayEye moves while the camera is not
 * following. Super Awareness and Danger Sense share an aura base class, and Danger Sense recolours
 * its aura each frame by how near enemies are. Infravision keeps only its entry among the active
 * powers and a drain hold.
 */
#include "powers/PerceptionPowers.h"

#include <algorithm>

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/globalDeclare.h"
#include "mapengine/view/AniView.h"
#include "objects/Character.h"
#include "powers/PowerClasses.h"
#include "powers/effects/VisualEffects.h"

TSuperESP* SuperESP = nullptr;
TSuperXRayVision* SuperXRayVision = nullptr;
TSuperSense* SuperSense = nullptr;
TSuperInfravision* SuperInfravision = nullptr;
TSuperDangerSense* SuperDangerSense = nullptr;

void RaiseHalo(TCharacter* User) {
  // Only the step from 0 to 1 adds an effect: with ESP and XRay Vision both on, the count is 2 but
  // one halo was added.
  if (++User->HaloCount == 1) User->AddEffect(new THaloEffect);
}

// Lowers the count and leaves the effect itself alone. The floor matters: from -1 the next raise
// would reach 0, not 1, and no halo would be added.
void LowerHalo(TCharacter* User) { User->HaloCount = std::max(0, User->HaloCount - 1); }

// ---- ESP ----

TSuperESP::TSuperESP() : TRegistryPower({"TSuperESP", "superesp", "ESP", 4, 2, false, true, true, 256, false}) {
  ActivationEffect = GenericActivate;
  SetSound("superesp.wav");
}

void TSuperESP::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ActivateText, [&] {
    if (!User) return;
    if (ShowEffect) ApplyEffect(User, "Default");
    User->DoAction("stand");
    User->SetFrozen(true);
    User->ActivePowers.Add(GetName());
    User->SetContDrain(true);
    RaiseHalo(User);
  });
}

void TSuperESP::DeActivate(TCharacter* User) {
  Guard(DeActivateText, [&] {
    // Keeps the halo count and the drain hold balanced, since a switch-off without a matching
    // switch-on ends here.
    if (!TakeOff(User, GetName())) return;
    User->RemoveTitle("halome");
    User->SetFrozen(false);
    User->SetContDrain(false);
    LowerHalo(User);
  });
}

// ---- XRay Vision ----

TSuperXRayVision::TSuperXRayVision()
    : TRegistryPower({"TSuperXrayVision", "superxrayvision", "XRay Vision", 12, 1, false, false, true, 256, false}) {
  Guard(ErrorText("Create"), [&] {
    ActivationEffect = GenericActivate;
    SetSound("superesp.wav");
    // The eye is a character owned by this power and kept disabled; it serves as the figure the
    // view is keyed to, not as someone in play.
    FEye = std::make_unique<TCharacter>(0, 0, 0, 1, true);
    FEye->SetEnabled(false);
  });
}

TSuperXRayVision::~TSuperXRayVision() {
  // Game holds a plain pointer to the eye, so it is cleared here, before the member is destroyed
  // after this body, or it would be left dangling.
  if (Game && FEye && Game->KeyFigure == FEye.get()) Game->KeyFigure = nullptr;
}

void TSuperXRayVision::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ActivateText, [&] {
    // Without an eye the power does not switch on at all, so the user is not left frozen with
    // nothing to look through.
    if (!User || !FEye) return;
    if (ShowEffect) ApplyEffect(User, "Default");
    if (Game) Game->KeyFigure = FEye.get();
    FEye->AutoTransparent = true;
    User->ActivePowers.Add(GetName());
    User->DoAction("stand");
    User->SetFrozen(true);
    User->SetContDrain(true);
    // This opens the way for PlaceXRayEye, which does nothing while the camera follows.
    CameraFollows = false;
    DefaultCursorFrame = 1;
    RaiseHalo(User);
  });
}

void TSuperXRayVision::DeActivate(TCharacter* User) {
  Guard(DeActivateText, [&] {
    if (!TakeOff(User, GetName())) return;
    DefaultCursorFrame = 0;
    if (FEye) {
      FEye->AutoTransparent = false;
      // The eye goes back to the origin, so the next use does not start from where the last one
      // ended.
      FEye->SetPos(0, 0, 0);
    }
    User->SetFrozen(false);
    User->SetContDrain(false);
    LowerHalo(User);
    CameraFollows = true;
    // Gives the view back to the user; left on the eye, it would stay at the origin set above.
    if (Game) Game->KeyFigure = User;
  });
}

void PlaceXRayEye(int32_t MapX, int32_t MapY) {
  if (!Player || CameraFollows || !SuperXRayVision || !SuperXRayVision->Eye()) return;
  // The camera flag alone does not prove that XRay Vision is on, so the active power is asked for
  // as well.
  if (!Player->HasActivePower("superxrayvision")) return;
  // The eye stands 50 above the given point on the map's Y axis, at the player's height: (400,
  // 300) puts it at (400, 250).
  SuperXRayVision->Eye()->SetPos(MapX, MapY - 50, Player->Z);
}

// ---- Super Awareness and Danger Sense ----

TAuraPower::TAuraPower(const TPowerEntry& AEntry, const char* EffectFile, const char* SoundFile, bool AColorized)
    : TRegistryPower(AEntry), Colorized(AColorized) {
  LoadEffect(EffectFile);
  SetSound(SoundFile);
}

void TAuraPower::Activate(TCharacter* User, bool) {
  Guard(ActivateText, [&] {
    if (!User) return;
    User->ActivePowers.Add(GetName());
    PlaySoundAt(Sound, User->X, User->Y);
    // One pointer for the power, not one for each user. The effect lives in the user's effect
    // list, so FAura is only a way to find it again.
    FAura = NewRepeatEffect(ActivationEffect);
    FAura->Colorize = Colorized;
    User->AddEffect(FAura);
    User->SetContDrain(true);
  });
}

void TAuraPower::DeActivate(TCharacter* User) {
  Guard(DeActivateText, [&] {
    if (!User) return;
    TakeOff(User, GetName());
    User->SetContDrain(false);  // given back even when the power was not on
    // The user's list is searched for the pointer before it is used, because the effect may
    // already have ended or belong to another character.
    if (FAura && User->HoldsEffect(FAura)) {
      User->RemoveEffect(FAura);
      FAura = nullptr;
    }
  });
}

TSuperSense::TSuperSense()
    : TAuraPower({"TSuperSense", "supersense", "Super Awareness", 24, 1, false, true, true, 256, false},
                 "awareness.pox", "superawareness.wav", false) {}

TSuperDangerSense::TSuperDangerSense()
    : TAuraPower({"TSuperDangerSense", "superdangersense", "Danger Sense", 22, 2, false, true, true, 0, false},
                 "dangersense.pox", "superdangersense.wav", true) {}

// Reads the global at the moment of the call, so Super Awareness must have been created by then.
void TSuperDangerSense::DefineRequirments() { Prerequisite = SuperSense; }

TDangerColor DangerColor(TCharacter* User) {
  // The widest ring is tested first, and each later test means an enemy is within the ring before
  // it. With the nearest enemy at 1000, the tests for 2400 and 1600 find one and the one for 800
  // does not, giving (250, 100, 100): blue shades mean far off, red ones near.
  if (!GetNearbyEnemies(User, 2400)) return {100, 100, 250};
  if (!GetNearbyEnemies(User, 1600)) return {25, 25, 150};
  if (!GetNearbyEnemies(User, 800)) return {250, 100, 100};
  return {150, 25, 25};
}

bool TSuperDangerSense::DoFrame(TCharacter* User) {
  if (!User) return true;
  Guard(DoFrameText, [&] {
    // The player is charged 25 points on every 495th frame while points are left. The recolouring
    // below does not depend on this and runs for other users too.
    if (User == Player && User->FrameCounter % 495 == 0 && User->PowerDrain < User->PowerPoints)
      User->PowerDrain += 25;
  });
  const TDangerColor Color = DangerColor(User);
  // Activate may not have run for this user, or the aura may be gone, so the colour is written
  // only to an effect the user still holds.
  if (FAura && User->HoldsEffect(FAura)) {
    FAura->Color1 = Color.R;
    FAura->Color2 = Color.G;
    FAura->Color3 = Color.B;
  }
  return true;
}

// ---- Infravision ----

TSuperInfravision::TSuperInfravision()
    : TRegistryPower({"TSuperInfravision", "superinfravision", "Infravision", 70, 1, false, true, true, 256, false}) {
  LoadEffect("infravision.pox");
  SetSound("superinfravision.wav");
}

void TSuperInfravision::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ActivateText, [&] {
    if (!User) return;
    User->ActivePowers.Add(GetName());
    if (ShowEffect) ApplyEffect(User, "Default");
    User->SetContDrain(true);
  });
}

void TSuperInfravision::DeActivate(TCharacter* User) {
  Guard(DeActivateText, [&] {
    if (!User) return;
    TakeOff(User, GetName());
    User->SetContDrain(false);  // given back even when the power was not on
  });
}
