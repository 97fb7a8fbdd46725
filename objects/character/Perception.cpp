// Characters: changing alliances, and the queries by which the AI, powers and scripts find the
// characters and objects of the map: by GUID, the enemies a character perceives or that are near,
// the members of a group, whether a group is dead.
#include "base/ErrorGuard.h"
#include "mapengine/view/AniView.h"
#include "objects/Character.h"
#include "platform/SysUtils.h"

namespace {
// Keeps each character's lists of friendly and hostile alliances and answers questions about who
// is on the map. Questions about the surroundings go through the view's radius search in
// CharactersAround, while those by GUID or group walk the FigureInstances registry. The queries
// that return a list give a null pointer, not an empty list, when nothing matches, so callers must
// test it before use. Failures are caught inside each query, which then returns what it had found
// or its default.
void RemoveName(TStringList& List, const std::string& Name) {
  const int I = List.IndexOf(Name);
  if (I >= 0) List.Delete(I);
}

// Adds Figure under its GUID, making the list at the first entry.
void Keep(std::unique_ptr<TStringList>& Result, const std::string& Key, TObject* Object) {
  if (!Result) Result = std::make_unique<TStringList>();
  Result->AddObject(Key, Object);
}

bool Living(const TCharacter* C) { return C && !C->Dead; }
}  // namespace

// ---- alliances ----

void TCharacter::MakeFriend(const std::string& AAlliance) {
  GuardTag("TCharacter.MakeFriend", [&] {
    if (AAlliance.empty()) return;
    // The alliance leaves the opposite list before it is added, so that it does not count as
    // friend and enemy at once.
    RemoveName(Enemies, AAlliance);
    Friends.Add(AAlliance);
  });
}

void TCharacter::MakeEnemy(const std::string& AAlliance) {
  GuardTag("TCharacter.MakeEnemy", [&] {
    if (AAlliance.empty()) return;
    RemoveName(Friends, AAlliance);
    Enemies.Add(AAlliance);
  });
}

void TCharacter::MakeNeutral(const std::string& AAlliance) {
  GuardTag("TCharacter.MakeNeutral", [&] {
    RemoveName(Friends, AAlliance);
    RemoveName(Enemies, AAlliance);
  });
}

// ---- queries ----

TGameObject* GetGUID(const std::string& Guid) {
  TGameObject* Found = nullptr;
  GuardTag("Character.GetGUID", [&] {
    if (!FigureInstances) return;
    // The search key is lowered, so the caller's spelling does not matter as long as the registry
    // holds its keys in lower case.
    const int I = FigureInstances->IndexOf(LowerCase(Guid));
    if (I >= 0) Found = dynamic_cast<TGameObject*>(FigureInstances->Objects(I));
  });
  return Found;
}

bool Perceptible(TCharacter* Viewer, TAniFigure* Target, int32_t Range) {
  bool Seen = false;
  GuardTag("Character.Perceptible", [&] {
    if (!Viewer || !Target) return;
    // Distance is read from Target as it stands and not computed here, so it must already have
    // been measured from Viewer. Within range no line of sight is needed: Range 200 reaches a
    // target at 210 with a radius of 12, since 198 is left. Farther targets are seen only along a
    // free line.
    if (double(Range) >= Target->Distance - Target->CollisionRadius) {
      Seen = true;
      return;
    }
    Seen = Game && Game->LineOfSight(Viewer->X, Viewer->Y, Target->X, Target->Y);
  });
  return Seen;
}

namespace {
// The living characters around Character within Radius that Wanted takes, by GUID.
template <class F>
std::unique_ptr<TStringList> CharactersAround(TCharacter* Character, double Radius, F&& Wanted) {
  std::unique_ptr<TStringList> Result;
  if (!Character || !Game) return Result;
  const std::unique_ptr<TList> Near = Game->FindFiguresInRadius(Character->X, Character->Y, float(Radius));
  for (int I = 0; Near && I < Near->Count(); ++I) {
    // The entry is first given its figure type, then the dynamic cast drops figures that are not
    // characters; Living accepts the resulting null.
    auto* Other = dynamic_cast<TCharacter*>(static_cast<TAniFigure*>((*Near)[I]));
    if (Living(Other) && Wanted(Other)) Keep(Result, Other->GUID, Other);
  }
  return Result;
}
}  // namespace

std::unique_ptr<TStringList> GetPerceptibleEnemies(TCharacter* Character, float) {
  std::unique_ptr<TStringList> Result;
  GuardError("GetPerceptibleEnemies: ", [&] {
    // The unnamed float argument is ignored: the character's own Detection is both the search
    // radius and the range. The null test is needed because this argument is evaluated before
    // CharactersAround checks the pointer.
    Result = CharactersAround(Character, Character ? Character->Detection : 0, [&](TCharacter* Other) {
      return Character->IsEnemy(Other) && Perceptible(Character, Other, Character->Detection);
    });
  });
  return Result;
}

std::unique_ptr<TStringList> GetNearbyEnemies(TCharacter* Character, double Radius) {
  std::unique_ptr<TStringList> Result;
  GuardTag("Character.GetNearbyEnemies", [&] {
    Result = CharactersAround(Character, Radius, [&](TCharacter* Other) {
      // Hostility on either side is enough here, whereas GetPerceptibleEnemies asks only whether
      // Character regards the other as an enemy.
      return Character->IsEnemy(Other) || Other->IsEnemy(Character);
    });
  });
  return Result;
}

std::unique_ptr<TStringList> GetGroup(TGameObject* Exclude, const std::string& GroupName) {
  std::unique_ptr<TStringList> Result;
  GuardTag("Character.GetGroup", [&] {
    if (GroupName.empty() || !FigureInstances) return;
    const std::string Wanted = LowerCase(GroupName);
    for (int I = 0; I < FigureInstances->Count(); ++I) {
      auto* Object = dynamic_cast<TGameObject*>(FigureInstances->Objects(I));
      if (!Object || Object == Exclude || LowerCase(Object->GroupName) != Wanted) continue;
      auto* C = dynamic_cast<TCharacter*>(Object);
      // Objects that are not characters stay in the group, and only dead characters are left out;
      // disabled members are kept.
      if (!C || !C->Dead) Keep(Result, (*FigureInstances)[I], Object);
    }
  });
  return Result;
}

bool AllDead(const std::string& GroupName) {
  if (GroupName.empty()) return true;
  bool Result = true;
  if (!GuardTag("Character.AllDead", [&] {
        if (!FigureInstances) return;
        const std::string Wanted = LowerCase(GroupName);
        for (int I = 0; I < FigureInstances->Count() && Result; ++I) {
          auto* C = dynamic_cast<TCharacter*>(FigureInstances->Objects(I));
          // One enabled member that is neither dead nor dying settles the answer. Disabled members
          // do not count, so a group without members on the map is reported as dead.
          if (C && C->Enabled && LowerCase(C->GroupName) == Wanted && !C->Dead && !C->IsDying()) Result = false;
        }
      }))
    Result = true;
  return Result;
}
