/*
 * Hides characters and shows them again. Each Activate asks CanBeCloaked, then makes the user
 * translucent, puts the power's name among its active powers and stops it being a target; each
 * DeActivate goes on only if TakeOff succeeds for that name, and then calls Uncloak. Invisibility
 * and Shape Shift III take the continuous drain for as long as they are on, while the two timed
 * cloaks store an end frame in EndTick that their DoFrame tests through EndWhenDue. Illusion Decoy
 * also makes a copy of the user and uses Retarget to turn the user's enemies to the copy and, at
 * the end, back again.
 */
#include "powers/StealthPowers.h"

#include <string>

#include "base/ErrorGuard.h"
#include "mapengine/EngineLists.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "platform/SysUtils.h"
#include "powers/PowerClasses.h"

TSuperInvis* SuperInvis = nullptr;
TSuperSmokeScreen* SuperSmokeScreen = nullptr;
TSuperIllusionDecoy* SuperIllusionDecoy = nullptr;
TSuperShapeShift3* SuperShapeShift3 = nullptr;

namespace {
constexpr int32_t CloakAmount = 25, ShapeShiftAmount = 15;

// The cloak comes off: drawn plainly and a target again.
void Uncloak(TCharacter* User) {
  TRegistryPower::SetOpaque(User);
  User->SetAttackable(true);
}

// Every living, enabled character of the map but User that User counts as an enemy, and that
// Tracks (follows or fights) the figure given, is turned to NewTrack on its next frame.
void Retarget(TCharacter* User, TGameObject* Tracked, TCharacter* NewTrack, bool SkipDecoys) {
  // A null NewTrack leaves every enemy's target as it is. That is what happens when Illusion Decoy
  // could not make its copy.
  if (!FigureInstances || !Tracked || !NewTrack) return;
  for (int I = 0; I < FigureInstances->Count(); ++I) {
    auto* C = dynamic_cast<TCharacter*>(FigureInstances->Objects(I));
    if (!C || C == User || C->Dead || !C->Enabled) continue;
    // Set when the enemies are turned to a decoy: the copy stands in this same list, and without
    // the skip one that counted as an enemy could be told to track itself.
    if (SkipDecoys && SameText(C->GroupName, "illusion")) continue;
    if (!User->IsEnemy(C)) continue;
    // The pending target is tested as well as the present one, so a character that was just about
    // to turn to Tracked is caught too. Only PendingTrack is written; Track itself is left alone
    // here.
    if (C->Track.get() == Tracked || C->PendingTrack.get() == Tracked) C->PendingTrack = NewTrack;
  }
}
}  // namespace

// ---- Invisibility ----

TSuperInvis::TSuperInvis()
    : TRegistryPower({"TSuperInvis", "superinvis", "Invisibility", 14, 2, false, false, true, 256, false}) {
  SetErrorTexts("", "", "Error SuperInvis.DoFrame: ");
  Guard(ErrorText("Create"), [&] {
    LoadEffect("invisibility.pox");
    SetSound("superinvis.wav");
  });
}

void TSuperInvis::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ActivateText, [&] {
    // Tested before anything is changed, so a refused user gets no name, no drain and no new look.
    if (!CanBeCloaked(User)) return;
    if (ShowEffect) ApplyEffect(User, "Default");
    SetTranslucent(User, CloakAmount);
    User->ActivePowers.Add(GetName());
    User->SetAttackable(false);
    User->SetContDrain(true);
  });
}

void TSuperInvis::DeActivate(TCharacter* User) {
  Guard(DeActivateText, [&] {
    // Without this test, a switch-off for a user that does not have the power on would still make
    // it attackable and release its drain, even where another power had set them.
    if (!TakeOff(User, GetName())) return;
    Uncloak(User);
    User->SetContDrain(false);
  });
}

void TSuperInvis::LeftClick(TCharacter* User, TAniFigure* Target, int32_t, int32_t) {
  Guard("Error TSuperInvis.Click: ", [&] {
    auto* Other = dynamic_cast<TCharacter*>(Target);
    // The cast gives null for a figure that is no character, and the click then changes nothing.
    // An enemy target leaves the invisibility on.
    if (!User || !Other || User->IsEnemy(Other)) return;
    SwitchOff(SuperInvis, User);
  });
}

// ---- the timed cloaks ----

void TTimedCloak::LeftClick(TCharacter* User, TAniFigure* Target, int32_t, int32_t) {
  Guard(ErrorText("Click"), [&] {
    // Unlike Invisibility, friend and enemy are not told apart: a click on either kind of
    // character ends the cloak.
    if (!User || !dynamic_cast<TCharacter*>(Target)) return;
    SwitchOff(this, User);
  });
}

void TTimedCloak::EndWhenDue(TCharacter* User) {
  // The test is strictly greater. Switched on at frame 1000, the cloak has EndTick 1000 + 300 =
  // 1300; it is still on at frame 1300 and goes at the first call with a count of 1301 or more.
  if (User && int64_t(User->FrameCounter) > EndTick) SwitchOff(this, User);
}

// ---- Smoke Screen ----

TSuperSmokeScreen::TSuperSmokeScreen()
    : TTimedCloak({"TSuperSmokeScreen", "supersmokescreen", "Smoke Screen", 40, 1, false, false, false, 0, false}) {
  SetErrorTexts("", "Error TSupersmokescreen.DeActivate: ", "Error SuperSmokeScreen.DoFrame: ");
  LoadEffect("smokescreen.pox");
  SetSound("superinvis.wav");
}

void TSuperSmokeScreen::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ActivateText, [&] {
    if (!CanBeCloaked(User)) return;
    if (ShowEffect) ApplyEffect(User, "Default");
    SetTranslucent(User, CloakAmount);
    User->ActivePowers.Add(GetName());
    EndTick = int32_t(User->FrameCounter) + CloakFrames;
    User->SetAttackable(false);
  });
}

void TSuperSmokeScreen::DeActivate(TCharacter* User) {
  Guard(DeActivateText, [&] {
    if (TakeOff(User, GetName())) Uncloak(User);
  });
}

bool TSuperSmokeScreen::DoFrame(TCharacter* User) {
  // The result is true whether or not this call has just ended the cloak.
  Guard(DoFrameText, [&] { EndWhenDue(User); });
  return true;
}

// ---- Illusion Decoy ----

TSuperIllusionDecoy::TSuperIllusionDecoy()
    : TTimedCloak(
          {"TSuperIllusionDecoy", "superillusiondecoy", "Illusion Decoy", 82, 2, false, false, false, 256, false}) {
  SetErrorTexts("", "", "Error SuperIllusionDecoy.DoFrame: ");
  LoadEffect("illusiondecoy.pox");
  SetSound("superinvis.wav");
}

TCharacter* TSuperIllusionDecoy::Decoy() const {
  // A disabled copy counts as none, so it does not keep Activate from starting a new use.
  TCharacter* D = FDecoy.get();
  return D && D->Enabled ? D : nullptr;
}

// A copy of the user 50 pixels below it, set up as a summoned member of the user's side that
// nobody saves. Null when the copy could not be made.
TCharacter* TSuperIllusionDecoy::MakeDecoy(TCharacter* User) {
  TCharacter* Copy = nullptr;
  // The frame count makes the copy's name differ from use to use: at frame 1200 it is
  // "illusion1200".
  User->Clone(Copy, "illusion" + std::to_string(User->FrameCounter));
  if (!Copy) return nullptr;
  // Linked before the setup below, so that if a later step fails the copy is still known: Activate
  // can turn the enemies to it and DeActivate can fade it away.
  FDecoy = Copy;
  Copy->SetPos(User->X, User->Y + 50, User->Z);
  Copy->BlendMode = 0;
  Copy->BlendAmount = 100;
  Copy->Highlightable = true;
  Copy->GroupName = "illusion";
  Copy->IsClone = false;
  Copy->Stand();
  Copy->IgnoreSave = true;
  Copy->MakeFriend(User->Alliance);
  Copy->CharacterName = "Illusion Decoy";  // the name it shows, as the multiply copies
  Copy->SetAIMode(TAIMode::Party);
  Copy->Alliance = "party";
  Copy->Gender = User->Gender;
  Copy->SetHitPoints(-1);
  Copy->Summoned = true;
  return Copy;
}

void TSuperIllusionDecoy::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ActivateText, [&] {
    if (!CanBeCloaked(User) || Decoy()) return;
    // The link may still hold a disabled copy from an earlier use. If it were kept and MakeDecoy
    // then failed, the enemies would be turned to that old copy.
    FDecoy = nullptr;
    if (ShowEffect) ApplyEffect(User, "Default");
    SetTranslucent(User, CloakAmount);
    User->ActivePowers.Add(GetName());
    EndTick = int32_t(User->FrameCounter) + CloakFrames;
    User->SetAttackable(false);
    // The inner guard keeps a failed copy apart from the rest, so the user stays cloaked and
    // Retarget below still runs.
    Guard(ActivateText, [&] { MakeDecoy(User); });  // the enemies turn to whatever stands
    Retarget(User, User, FDecoy.get(), true);
  });
}

void TSuperIllusionDecoy::DeActivate(TCharacter* User) {
  Guard(DeActivateText, [&] {
    if (!TakeOff(User, GetName())) return;
    Uncloak(User);
    // Read from the link and not through Decoy(), so that a disabled copy also has its followers
    // turned back to the user.
    TCharacter* Standing = FDecoy.get();
    FDecoy = nullptr;  // free for the next use at once
    if (!Standing) return;
    // The reverse of the call in Activate: whoever tracks the copy gets the user. It comes before
    // the fade script, while the copy is still there to compare with.
    Retarget(User, Standing, User, false);
    RunScript(Standing, "DoEffect(fadeaway)");
  });
}

bool TSuperIllusionDecoy::DoFrame(TCharacter* User) {
  Guard(DoFrameText, [&] {
    // Charged before the end is tested, so the player also pays for the frame in which the cloak
    // ends.
    if (User == Player) StandardDrain(User);
    EndWhenDue(User);
  });
  return true;
}

// ---- Shape Shift III ----

TSuperShapeShift3::TSuperShapeShift3()
    : TRegistryPower({"TSuperShapeShift3", "supershapeshift3", "Shape Shift III", 44, 10, false, false, true, 128, false}) {
  LoadEffect("Shapeshift.pox");
  SetSound("supercopypower.wav");
}

void TSuperShapeShift3::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ActivateText, [&] {
    if (!CanBeCloaked(User)) return;
    if (ShowEffect) ApplyEffect(User, "Default");
    SwitchOffForPlayer(User, {SuperSpeed, SuperIceSlide, SuperWindSlide, SuperShapeShift2, SuperShapeShift1});
    SetTranslucent(User, ShapeShiftAmount);
    User->SetAttackable(false);
    User->SetContDrain(true);
    User->ActivePowers.Add(GetName());
  });
}

void TSuperShapeShift3::DeActivate(TCharacter* User) {
  Guard(DeActivateText, [&] {
    if (!TakeOff(User, GetName())) return;
    ApplyEffect(User, "Default");
    Uncloak(User);
    User->SetContDrain(false);
  });
}
