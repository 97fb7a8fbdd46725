/*
 * Makes clones of a character, either as party companions or as hostile fighters. Both powers run
 * the same MakeCopy, steered by a row that gives the group name, the number of copies and the side
 * they take. Before making any, each power checks that its own group has no living member.
 * Multiply also pays, holds the drain and clears the party when it goes off, while Multiply II
 * only makes its copies and leaves them.
 */
#include "powers/MultiplyPowers.h"

#include <vector>

#include "base/ErrorGuard.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "platform/SysUtils.h"

TSuperMultiply* SuperMultiply = nullptr;
TSuperMultiply2* SuperMultiply2 = nullptr;

namespace {

// The count must not exceed the three places in CopyPlace, which MakeCopy indexes by copy number.
constexpr TSuperMultiply::TCopies PartyCopies{"pmirror", 3, true, true};
constexpr TSuperMultiply::TCopies HostileCopies{"cmirror", 2, false, false};
// Where copy n stands from its user.
constexpr TPoint CopyPlace[3] = {{0, 50}, {50, 0}, {-50, 0}};
// Used in two ways: as the script a copy runs when it dies, and run directly on members dismissed
// by DeActivate.
const char* const FadeAway = "Doeffect(fadeaway)";

}  // namespace

TSuperMultiply::TSuperMultiply()
    : TSuperMultiply(TPowerEntry{"TSuperMultiply", "supermultiply", "Multiply", 54, 4, true, false, true, 128, false}) {}

TSuperMultiply::TSuperMultiply(const TPowerEntry& AEntry) : TRegistryPower(AEntry) {
  LoadEffect("multiply.pox");
  SetSound("supermultiply.wav");
  CopyEffect = OpenResourceEx("engine\\fx\\multiplyreceive.pox", false);
}

TSuperMultiply::~TSuperMultiply() {
  Guard("Error TSupeMultiply.Destroy: ", [&] { CopyEffect.reset(); });
}

TCharacter* TSuperMultiply::MakeCopy(TCharacter* User, const TCopies& Copies, int32_t Number) {
  // At frame count 1234, companion number 1 is named PMI12341, while a hostile copy is named
  // CMI1234.
  std::string Guid = std::string(Copies.Companions ? "PMI" : "CMI") + IntToStr(int32_t(User->FrameCounter));
  if (Copies.OwnNames) Guid += IntToStr(Number);
  TCharacter* Copy = nullptr;
  User->Clone(Copy, Guid);
  // Nothing has been set up or added to the party at this point, so a failed clone leaves no
  // trace; the callers simply go on to the next number.
  if (!Copy) return nullptr;
  // With the user at (500, 300), copies 0, 1 and 2 stand at (500, 350), (550, 300) and (450, 300).
  Copy->SetPos(User->X + CopyPlace[Number].X, User->Y + CopyPlace[Number].Y, User->Z);
  AddLookEffect(Copy, CopyEffect.get(), Copy->FacingString());
  Copy->OnDie = FadeAway;
  Copy->Highlightable = true;
  Copy->GroupName = Copies.Group;
  Copy->IsClone = false;
  Copy->Stand();
  Copy->IgnoreSave = true;  // copies are never saved
  Copy->MakeFriend(User->Alliance);
  Copy->CharacterName = IntToStr(Number + 1) + "." + User->CharacterName;
  if (Copies.Companions) {
    Copy->SetAIMode(TAIMode::Party);
    Copy->PartyAI = "Companion";
  } else {
    Copy->SetAIMode(TAIMode::Idle);
    if (Copy->IdleAI.empty()) Copy->IdleAI = "scriptai";  // the scripts below need the scriptable mind
    if (Copy->CombatAI.empty()) Copy->CombatAI = "scriptai";
    // The idle script hands over to the combat script, so a hostile copy goes for the player
    // without first being drawn into a fight.
    Copy->IdleScript = "runcombatscript;end;";
    Copy->CombatScript = "attackplayer(melee);end;";
  }
  Copy->Alliance = User->Alliance;
  Copy->Gender = User->Gender;
  // Taken from the hit points the user has at this moment: a user with 90 gets copies of 30.
  Copy->SetHitPoints(User->HitPoints / 3);
  if (Copies.Companions) {
    Copy->Summoned = true;  // the companions' formation
    Copy->Leader = User;
    Copy->PartyMember = true;
    if (PartyList) PartyList->Add(Copy);
  } else {
    Copy->Flags.Clear();
  }
  return Copy;
}

void TSuperMultiply::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ErrorText("Activate"), [&] {
    // The refusals stand before the payment, so trying again while a copy still lives costs
    // nothing.
    if (!User || !AllDead(PartyCopies.Group) || !CanUse(*User, false)) return;
    // Only the player pays the 20 points; another user goes straight on to the copies.
    if (User == Player) {
      bool Paid = true;
      Guard(ErrorText("Activate"), [&] { Paid = PayOneOffCost(User, 20); });
      if (!Paid) return;
    }
    if (ShowEffect) ApplyEffect(User, "Default");
    User->ActivePowers.Add(GetName());
    User->SetContDrain(true);
    for (int32_t N = 0; N < PartyCopies.Count; ++N) MakeCopy(User, PartyCopies, N);
  });
}

// Every member after the first but the player leaves, the copies and every other companion alike.
// The party is walked over the members it had when the walk began: a fade-away script may change
// it, and a member that has left meanwhile is not dismissed twice.
void TSuperMultiply::DeActivate(TCharacter* User) {
  Guard(ErrorText("DeActivate"), [&] {
    // The name is spelled out. Multiply II inherits this method, and a user with only
    // supermultiply2 on stops here with the party untouched.
    if (!TakeOff(User, "supermultiply")) return;
    User->SetContDrain(false);
    if (!PartyList) return;
    std::vector<TCharacter*> Members;
    // Starts at 1, so the first member is left out of the dismissal.
    for (int I = 1; I < PartyList->Count(); ++I) Members.push_back(static_cast<TCharacter*>((*PartyList)[I]));
    for (TCharacter* Member : Members) {
      // IndexOf gives -1 for a member that has left and 0 for the first place; both are skipped.
      // The pointer is only compared until this test has passed, so a departed member is not
      // touched.
      if (Member == Player || PartyList->IndexOf(Member) < 1) continue;
      // The fade runs while the member is still in the party with its leader set; those ties are
      // cut afterwards. A disabled member just leaves.
      if (Member->Enabled) RunScript(Member, FadeAway);
      PartyList->Remove(Member);
      Member->PartyMember = false;
      Member->Leader = nullptr;
    }
  });
}

bool TSuperMultiply::DoFrame(TCharacter* User) {
  StandardDrain(User, 128);
  return true;
}

TSuperMultiply2::TSuperMultiply2()
    : TSuperMultiply(TPowerEntry{"TSuperMultiply2", "supermultiply2", "Multiply", 54, 10, true, false, false, 0, false}) {}

void TSuperMultiply2::Activate(TCharacter* User, bool ShowEffect) {
  Guard("Error Tsupermultiply2.Activate: ", [&] {
    // Looks at the hostile group only, so living companions from Multiply do not block this power,
    // nor the other way round.
    if (!User || !AllDead(HostileCopies.Group)) return;
    if (ShowEffect) ApplyEffect(User, "Default");
    User->ActivePowers.Add(GetName());
    for (int32_t N = 0; N < HostileCopies.Count; ++N) MakeCopy(User, HostileCopies, N);
  });
}
