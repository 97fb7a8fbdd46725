// The party and the camera's focus: the character the player controls, the companions who join
// and leave, and the journal pages the party is given.
#include "control/Party.h"

#include <memory>
#include <string>
#include <vector>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "control/AdventureLog.h"
#include "control/mainwindow/AniDemo.h"
#include "control/ControlSeams.h"
#include "control/MainLog.h"
#include "control/script/Engine.h"
#include "mapengine/view/AniView.h"
#include "mapengine/EngineLists.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "control/saves/SavedGames.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

int32_t MaxPartySize = DefaultMaxPartySize;

namespace {
int32_t PartyCount() { return PartyList ? PartyList->Count() : 0; }
}  // namespace

bool InParty(const TCharacter* Character) { return PartyList && Character && PartyList->IndexOf(Character) >= 0; }

// A companion's load script may run before the map's player is made the player.
TCharacter* PartyPlayer() {
  // Falls back to the registry's "player" entry while the global is still null. The result is null
  // when that entry is missing, empty or not a TCharacter.
  if (Player || !FigureInstances) return Player;
  const int I = FigureInstances->IndexOf("player");
  return I < 0 ? nullptr : dynamic_cast<TCharacter*>(FigureInstances->Objects(I));
}

void PutPlayerFirst() {
  if (!PartyList || !Player) return;
  // Removes every entry of the player before the insert, so that he stands in the list exactly
  // once, even if he was missing or entered twice.
  while (PartyList->Remove(Player) >= 0) {
  }
  PartyList->Insert(0, Player);
}

void TfrmMain::ChangeFocus(TCharacter* Character) {
  if (!Character) return;
  GuardTag("Main.ChangeFocus", [&] {
    // The character losing the focus is handed to the party AI while Current still points at it.
    // Giving the focus to the character that has it skips this block but sets up the rest again.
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
    // The player steers the focused character from here on, so its AI mode is None, and its track
    // is dropped before it is made to stand.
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
    TCharacter* Lead = PartyPlayer();
    // The leader enters an empty list first, so the companion added below comes after him.
    if (Lead && PartyList->Count() == 0) PartyList->Add(Lead);
    // The count includes the leader. With MaxPartySize 3, a party of 3 still takes one more, and a
    // party of 4 takes none.
    if (PartyCount() > MaxPartySize) return;
    // The old AI mode and, below, the old alliance are saved before they are overwritten; in the
    // other order the party's values would be saved instead.
    Character->PrevAIMode = Character->AIMode;
    Character->SetAIMode(TAIMode::Party);
    Character->PrevAlliance = Character->Alliance;
    if (Lead) Character->Alliance = Lead->Alliance;
    Character->Leader = Lead;
    Character->PartyMember = true;
    Character->SetTrack(nullptr);
    Character->SwitchAI();
    PartyList->Add(Character);
  });
}

void TfrmMain::RemoveFromParty(TCharacter* Character) {
  GuardTag("Main.RemoveFromParty", [&] {
    if (!InParty(Character)) return;
    // The character stays on the map, idle and without a leader. Alliance and PrevAlliance are not
    // changed here.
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

// ---- companions between maps ----

namespace {
const char* const PlayerGuid = "player";

// The art a character is drawn with leaves the resource list with it (the list owns its art).
TResource* TakeArt(TCharacter& C) {
  auto* Art = dynamic_cast<TResource*>(C.Resource);
  if (!Art || !Figures) return nullptr;
  const int I = Figures->IndexOfObject(Art);
  if (I < 0) return nullptr;
  // The entry stays, without its object: clearing the list no longer frees the art, which now
  // belongs to the caller.
  Figures->PutObject(I, nullptr);
  return Art;
}

// The same art on the new map when it has it, else the travelling art joins its resource list.
TResource* ArtOnTheNewMap(TResource* Art) {
  // Takes over Art and may delete it, so the caller must go on with the returned pointer only. Art
  // without a file name is never matched and joins the list as it is.
  if (!Art || !Figures) return Art;
  for (int I = 0; I < Figures->Count(); ++I) {
    auto* Own = dynamic_cast<TResource*>(Figures->Objects(I));
    if (Own && !Art->FileName.empty() && SameText(Own->FileName, Art->FileName)) {
      delete Art;
      return Own;
    }
  }
  Figures->AddObject(Art->FileName, Art);
  return Art;
}
}  // namespace

void TfrmMain::TakeTravellingCompanions() {
  // Has to run while the old map is still loaded: it copies living characters and takes their art
  // out of Figures before that list is emptied.
  Travellers.clear();
  GuardTag("Main.TakeTravellingCompanions", [&] {
    if (!PartyList) return;
    for (int32_t K = 0; K < PartyList->Count(); ++K) {
      auto* C = static_cast<TCharacter*>(PartyList->Get(K));
      // The saved games make the player again from memory; without them the player travels too.
      if (!C || (C == ::Player && SavedGames) || C->Dead || !C->Enabled) continue;
      // A copy travels, not the character itself, which the old map's view owns and frees.
      auto Traveller = std::make_unique<TCharacter>(0, 0, 0, C->Frame, true);
      C->CopyInto(*Traveller);
      Traveller->SetResource(TakeArt(*C));
      // Assigned after CopyInto, so these values stand whatever CopyInto wrote.
      Traveller->GUID = C->GUID;
      Traveller->PrevAlliance = C->PrevAlliance;
      Traveller->PrevAIMode = C->PrevAIMode;
      Traveller->StandAction = C->StandAction;
      Traveller->Facing = C->Facing;
      Travellers.push_back(std::move(Traveller));
    }
  });
}

void TfrmMain::TakeSavedCompanions(std::vector<TSavedCompanion> Companions) {
  Travellers.clear();
  for (TSavedCompanion& Saved : Companions) {
    // Each companion has its own guard, and the return below leaves only this lambda: one that
    // fails is left out and the others still load.
    GuardTag("Main.TakeSavedCompanions", [&] {
      auto C = std::make_unique<TCharacter>(0, 0, 0, 1, true);
      C->GUID = Saved.GUID;
      TStringList Lines;
      for (const std::string& L : Saved.Lines) Lines.Add(L);
      const std::string Art = Lines.Values("resource");
      // The art's name comes from the saved lines. A name that is no plain relative one is not
      // opened and is treated like missing art.
      std::unique_ptr<TResource> Look = IsSafeRelativeName(Art) ? OpenResource(Art) : nullptr;
      if (!Look) {
        LogLine("*** Error: no art for the companion " + Saved.GUID + ": " + Art);
        return;
      }
      C->SetResource(Look.release());  // the new map's resource list takes it (or its own copy)
      // Centred on OffsetX, from a fixed top of 24 down to OffsetY: with OffsetX 60, radius 20 and
      // OffsetY 110 the rectangle is 40, 24, 80, 110.
      C->CollisionRect = TRect{C->OffsetX - C->CollisionRadius, 24, C->OffsetX + C->CollisionRadius, C->OffsetY};
      C->LoadProperties(Lines);
      Travellers.push_back(std::move(C));
    });
  }
}

void TfrmMain::BringTravellingCompanions() {
  std::vector<std::unique_ptr<TCharacter>> Arriving;
  // The swap empties Travellers at once, so nobody is brought in twice. Travellers that no view
  // takes are freed with Arriving at the end.
  Arriving.swap(Travellers);
  for (std::unique_ptr<TCharacter>& Traveller : Arriving) {
    GuardTag("Main.BringTravellingCompanions", [&] {
      TCharacter* C = nullptr;
      const int I = FigureInstances ? FigureInstances->IndexOf(LowerCase(Traveller->GUID)) : -1;
      if (I >= 0) {
        // The new map has its own of that name: that one joins.
        C = dynamic_cast<TCharacter*>(FigureInstances->Objects(I));
        // This traveller is not used and is freed with Arriving. Its art was in no resource list,
        // so it is deleted here.
        TAniResource* Art = Traveller->Resource;
        Traveller->Resource = nullptr;
        delete dynamic_cast<TResource*>(Art);
      } else if (View && FigureInstances) {
        Traveller->SetResource(ArtOnTheNewMap(dynamic_cast<TResource*>(Traveller->Resource)));
        Traveller->Leader = ::Player;
        // The plain pointer is taken before the move below, after which Traveller is empty and the
        // view is the owner.
        C = Traveller.get();
        FigureInstances->AddObject(LowerCase(C->GUID), C);
        View->AddFigure(std::move(Traveller));
        C->Init();
      }
      // A player who travelled is placed on the map but does not join as his own companion.
      if (!C || SameText(C->GUID, PlayerGuid)) return;
      C->PartyMember = false;  // joins afresh, keeping the side it had taken
      // AddToParty overwrites both fields. A companion with Alliance "Party" and PrevAlliance
      // "Guards" would come out with PrevAlliance "Party"; putting "Guards" back keeps the side
      // from before he first joined. An empty Side leaves him the leader's.
      const std::string Side = C->Alliance, Before = C->PrevAlliance;
      AddToParty(C);
      C->PrevAlliance = Before;
      if (!Side.empty()) C->Alliance = Side;
    });
  }
}

// ---- the run's timed requests ----

void TfrmMain::RunTimedOptions() {
  // A request runs only on the exact frame, so this is to be called once for each value of
  // FramesShown: a second call would repeat it, a skipped value would lose it. Scripts go before
  // the focus requests of the same frame.
  for (const TRunOptions::TTimed& T : RunOptions.Scripts)
    if (T.Frame == FramesShown && ScriptObject) ScriptObject->RunScript(::Player, T.Text);
  for (const TRunOptions::TTimed& T : RunOptions.Focus) {
    if (T.Frame != FramesShown) continue;
    const int I = FigureInstances ? FigureInstances->IndexOf(LowerCase(T.Text)) : -1;
    auto* C = I < 0 ? nullptr : dynamic_cast<TCharacter*>(FigureInstances->Objects(I));
    if (C) ChangeFocus(C);
    else LogLine("*** No character to take the focus: " + T.Text);
  }
}

// Two companions give "Party: mira at 120,340 bran at 96,352", followed by ", focus on mira" when
// the focus is not on the player. A player alone, with the focus, gives an empty text.
std::string TfrmMain::PartyReport() const {
  std::string Text;
  for (int32_t K = 0; PartyList && K < PartyList->Count(); ++K) {
    auto* C = static_cast<TCharacter*>(PartyList->Get(K));
    if (!C || C == ::Player) continue;
    Text += (Text.empty() ? "Party: " : " ") + C->GUID + " at " + IntToStr(C->X) + "," + IntToStr(C->Y);
  }
  if (::Current && ::Current != ::Player) Text += ", focus on " + ::Current->GUID;
  return Text;
}
