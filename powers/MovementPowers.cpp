/*
 * Moves characters by jumps and by faster sliding. Teleport works in two steps: Activate freezes
 * the user and shows the waiting pointer, and LeftClick makes the jump and switches the power off
 * again, which undoes the freeze. Teleport II borrows only the look and sound its base class loads
 * and does its work in Activate alone. The two slides put an overlay effect on the user and change
 * the run speed, and their DeActivate takes both back.
 */
#include "powers/MovementPowers.h"

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/globalDeclare.h"
#include "mapengine/view/AniView.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "powers/PowerClasses.h"
#include "powers/effects/MotionEffects.h"

TSuperTeleport* SuperTeleport = nullptr;
TSuperTeleport2* SuperTeleport2 = nullptr;
TSuperIceSlide* SuperIceSlide = nullptr;
TSuperWindSlide* SuperWindSlide = nullptr;

namespace {
constexpr int32_t JumpCost = 10;
// A slide is three times the plain speed. DeActivate sets the plain 10 outright; the speed from
// before the slide is not remembered.
constexpr int32_t SlideSpeed = 30, PlainRunSpeed = 10;

// The first effect of class E that User carries; null when none.
template <class E>
E* FirstEffect(TCharacter& User) {
  // The pointer returned is only borrowed from the character's effect list and is good until that
  // effect is removed. The cast also matches classes derived from E.
  for (const auto& Effect : User.Effects)
    if (auto* Found = dynamic_cast<E*>(Effect.get())) return Found;
  return nullptr;
}
}  // namespace

// ---- Teleport ----

TSuperTeleport::TSuperTeleport()
    : TSuperTeleport({"TSuperTeleport", "superteleport", "Teleport", 34, 10, false, true, false, 0, false}) {}

// Teleport II is built through here too, so it has the same sound and arrival look and logs with
// the same texts. The look may be missing, hence the test before its blending is set.
TSuperTeleport::TSuperTeleport(const TPowerEntry& AEntry) : TRegistryPower(AEntry) {
  SetErrorTexts("Error TSuperTeleport.Activate: ", "Error TSuperTeleport.DeActivate: ", "");
  Guard("Error TSuperTeleport.Create: ", [&] {
    SetSound("superteleport.wav");
    FArrival = OpenPowerLook("engine\\fx\\teleport.pox");
    if (FArrival) FArrival->BlendAmount = 100;
  });
}

TSuperTeleport::~TSuperTeleport() {
  Guard("Error TSuperTeleport.Destroy: ", [&] { FArrival.reset(); });
}

void TSuperTeleport::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ActivateText, [&] {
    if (!User) return;
    if (ShowEffect) ApplyEffect(User, "Default");
    DefaultCursorFrame = 1;
    User->ActivePowers.Add(GetName());
    // The stand is asked for before the freeze, so the user is held in a standing pose and not in
    // the middle of a step.
    User->DoAction("stand");
    User->SetFrozen(true);
    SetTranslucent(User, 25);
  });
}

void TSuperTeleport::DeActivate(TCharacter* User) {
  Guard(DeActivateText, [&] {
    // Stops here when the power was not on; going further could unfreeze a user whom another
    // power, such as ESP, has frozen.
    if (!TakeOff(User, GetName())) return;
    DefaultCursorFrame = 0;
    User->SetFrozen(false);
    SetOpaque(User);
  });
}

void TSuperTeleport::Flash(TCharacter* User, bool Disables) {
  TEffect* Effect = PlainEffect(FArrival.get(), User);
  // Set before the effect is handed over. LeftClick passes false because the user must stay in
  // play after a jump.
  Effect->DisableOwner = Disables;
  User->AddEffect(Effect);
}

void TSuperTeleport::LeftClick(TCharacter* User, TAniFigure* Target, int32_t, int32_t) {
  if (!User || User->Dead || User->IsDown() || Target || !Game) return;
  // The pointer is in screen coordinates and the view's corner is added to get map ones: a pointer
  // at (300, 200) with the view at (1000, 500) aims at (1300, 700).
  const int32_t ToX = Game->MousePos.X + Game->ViewX, ToY = Game->MousePos.Y + Game->ViewY;
  if (!Game->LineOfSight(User->X, User->Y, ToX, ToY)) return;
  // A return inside the lambda would leave only the lambda, so the refusal is carried out in this
  // variable and tested after the guard.
  bool Refused = false;
  Guard("Error TSuperTeleport.LeftClick Drain: ", [&] { Refused = !PayOneOffCost(User, JumpCost); });
  if (Refused) return;
  Guard("Error TSuperTeleport.LeftClick SetPos: ", [&] {
    // The move comes first, so the flash and the sound, which reads the user's X and Y, belong to
    // the place of arrival. Switching off then ends the arming and frees the user.
    User->SetPos(ToX, ToY, User->Z);
    Flash(User, false);
    SetOpaque(User);
    SwitchOff(SuperTeleport, User);
    PlaySoundAt(Sound, User->X, User->Y);
  });
}

// ---- Teleport II ----

TSuperTeleport2::TSuperTeleport2()
    : TSuperTeleport({"TSuperTeleport2", "superteleport2", "Teleport", 34, 10, false, true, false, 0, false}) {}

// Does not call the base Activate: the user is neither frozen nor made translucent, and no click
// is awaited. The flash carries DisableOwner, so the user goes out of play when it ends.
void TSuperTeleport2::Activate(TCharacter* User, bool) {
  if (!User) return;
  TEffect* Effect = PlainEffect(ArrivalEffect(), User);
  Effect->DisableOwner = true;
  User->DoAction("cast");
  User->AddEffect(Effect);
  PlaySoundAt(Sound, User->X, User->Y);
}

// ---- Ice Slide ----

TSuperIceSlide::TSuperIceSlide()
    : TRegistryPower({"TSuperIceSlide", "supericeslide", "Ice Slide", 84, 2, false, true, true, 256, false}) {
  SetErrorTexts("", "Error TSuperIceSlide.Detivate: ", "");
  LoadEffect("iceslidecast.pox");
  SetSound("supericeslide.wav");
}

void TSuperIceSlide::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ActivateText, [&] {
    if (!User) return;
    if (ShowEffect) ApplyEffect(User, "Default");
    // Set before Stand, which is then called to bring the new stance up at once.
    User->StandAction = "AttackStance";
    User->Stand();
    User->SetContDrain(true);
    // At most one overlay is added, which matters because DeActivate removes just the first one it
    // finds.
    if (!FirstEffect<TIceSpeed>(*User)) User->AddEffect(new TIceSpeed);
    User->ActivePowers.Add(GetName());
    User->CalcStats();
    SwitchOffForPlayer(User, {SuperSpeed, SuperWindSlide, SuperShapeShift2, SuperShapeShift1});
    // Comes after the rivals are switched off: Wind Slide's DeActivate sets the speed back to 10
    // and would wipe out a 30 set earlier.
    SetRunSpeed(User, SlideSpeed);
  });
}

void TSuperIceSlide::DeActivate(TCharacter* User) {
  Guard(DeActivateText, [&] {
    if (!TakeOff(User, GetName())) return;
    User->SetContDrain(false);
    SetRunSpeed(User, PlainRunSpeed);
    if (TIceSpeed* Ice = FirstEffect<TIceSpeed>(*User)) User->RemoveEffect(Ice);
    // Recalculated last, when the name and the overlay are both gone.
    User->CalcStats();
  });
}

// ---- Wind Slide ----

TSuperWindSlide::TSuperWindSlide()
    : TRegistryPower({"TSuperWindSlide", "superwindslide", "Wind Slide", 6, 10, false, true, false, 0, false}) {
  SetErrorTexts("", "Error TSuperWindSlide.Detivate: ", "");
  LoadEffect("superspeed.pox");
  SetSound("superwindslide.wav");
}

// Takes no drain hold, unlike Ice Slide; the cost is charged in DoFrame, so DeActivate has no hold
// to release.
void TSuperWindSlide::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ActivateText, [&] {
    if (!User) return;
    if (ShowEffect) ApplyEffect(User, "Default");
    if (!FirstEffect<TWindSpeed>(*User)) User->AddEffect(new TWindSpeed);
    SetRunSpeed(User, SlideSpeed);
    User->ActivePowers.Add(GetName());
    User->CalcStats();
    SwitchOffForPlayer(User, {SuperSpeed, SuperIceSlide});
  });
}

// The wind overlay never ends by itself, so it is taken off here as the ice one is.
void TSuperWindSlide::DeActivate(TCharacter* User) {
  Guard(DeActivateText, [&] {
    if (!TakeOff(User, GetName())) return;
    SetRunSpeed(User, PlainRunSpeed);
    if (TWindSpeed* Wind = FirstEffect<TWindSpeed>(*User)) User->RemoveEffect(Wind);
    User->CalcStats();
  });
}

bool TSuperWindSlide::DoFrame(TCharacter* User) {
  Guard(DoFrameText, [&] {
    // PowerDrain counts points used up against PowerPoints: with 50 points, a drain of 49 goes to
    // 50 and then stays there. Users other than the player slide free of charge.
    if (User && User == Player && User->FrameCounter % 256 == 0 && User->PowerDrain < User->PowerPoints)
      User->PowerDrain += 1;
  });
  return true;
}
