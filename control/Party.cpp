// The party and the camera's focus: the character the player controls, the companions who join
// and leave, and the journal pages the party is given.
#include "control/Party.h"

#include <string>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "control/AdventureLog.h"
#include "control/AniDemo.h"
#include "control/MainLog.h"
#include "mapengine/AniView.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"

int32_t MaxPartySize = DefaultMaxPartySize;

namespace {
int32_t PartyCount() { return PartyList ? PartyList->Count() : 0; }
}  // namespace

bool InParty(const TCharacter* Character) { return PartyList && Character && PartyList->IndexOf(Character) >= 0; }

void ResetPartyToPlayer() {
  if (!PartyList) return;
  PartyList->Clear();
  if (Player) PartyList->Add(Player);
}

void TfrmMain::ChangeFocus(TCharacter* Character) {
  if (!Character) return;
  GuardTag("Main.ChangeFocus", [&] {
    if (::Current && ::Current != Character) {
      ::Current->HitTestable = true;
      ::Current->SetAIMode(TAIMode::Party);
      ::Current->SwitchAI();
    }
    ::Current = Character;
    LogLine("Change focus to " + Character->GetName());
    if (View) View->KeyFigure = Character;
    Character->AutoTransparent = XRayOn;
    Character->HitTestable = false;
    Character->SetAIMode(TAIMode::None);
    Character->SwitchAI();
    Character->SetTrack(nullptr);
    Character->Stand();
    Character->Visible = true;
  });
}

void TfrmMain::AddToParty(TGameObject* Object) {
  GuardTag("Main.AddToParty", [&] {
    auto* Character = dynamic_cast<TCharacter*>(Object);
    if (!Character || !PartyList || InParty(Character)) return;
    if (PartyCount() > MaxPartySize) return;
    Character->PrevAIMode = Character->AIMode;
    Character->SetAIMode(TAIMode::Party);
    Character->PrevAlliance = Character->Alliance;
    if (::Player) Character->Alliance = ::Player->Alliance;
    Character->Leader = ::Player;
    Character->PartyMember = true;
    Character->SetTrack(nullptr);
    Character->SwitchAI();
    PartyList->Add(Character);
  });
}

void TfrmMain::RemoveFromParty(TCharacter* Character) {
  GuardTag("Main.RemoveFromParty", [&] {
    if (!InParty(Character)) return;
    Character->SetAIMode(TAIMode::Idle);
    Character->Leader = nullptr;
    Character->PartyMember = false;
    PartyList->Remove(Character);
  });
}

void TfrmMain::AddLogEntry(const std::string& Pages) {
  GuardTag("Main.AddLogEntry", [&] {
    if (AdventureLog) AdventureLog->AddLogEntry(Pages);
  });
}
