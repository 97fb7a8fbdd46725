// Characters: titles, flags, sound lists and alliances.
#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/Titles.h"
#include "platform/SysUtils.h"

namespace {
// Clears List and adds the comma fields of Text from the first on, stopping at the first empty one.
void LoadFieldsUpToEmpty(const std::string& Text, TStringList& List) {
  // "a,b,,c" gives a and b; an empty text leaves the list empty.
  List.Clear();
  for (int32_t I = 0;; ++I) {
    const std::string Field = GetToken(Text, I, ',');
    if (Field.empty()) break;
    List.Add(Field);
  }
}

// Names are joined without quoting, so a name holding a comma would come back as two.
std::string JoinedByComma(const TStringList& List) {
  std::string Text;
  for (int I = 0; I < List.Count(); ++I) Text += (I ? "," : "") + List[I];
  return Text;
}
}  // namespace

// ---- titles ----

void TCharacter::AddTitle(const std::string& Title) {
  GuardTag("TCharacter.AddTitle", [&] {
    // A title already held is left alone, so its modifier is not added a second time.
    if (Titles.IndexOf(Title) >= 0) return;
    std::unique_ptr<TStatModifier> Record = TitlesDatabase ? TitlesDatabase->GetStatModifier(Title) : nullptr;
    // The list takes over the record. Without a database the title is held with no modifier.
    Titles.AddObject(Title, Record.release());
    CalcStats();
  });
}

void TCharacter::RemoveTitle(const std::string& Title) {
  GuardTag("TCharacter.RemoveTitle", [&] {
    if (Title.empty()) return;
    const int I = Titles.IndexOf(Title);
    if (I >= 0) Titles.Delete(I);  // the list owns the record
    // Runs even when the title was not in the list.
    CalcStats();
  });
}

bool TCharacter::TitleExists(const std::string& Title) const {
  bool Found = false;
  GuardTag("TCharacter.TitleExists", [&] {
    if (Titles.IndexOf(Title) >= 0) {
      Found = true;
      return;
    }
    // A title also counts as held while a worn item carries it; that comparison ignores case.
    const std::string T = LowerCase(Title);
    for (const TItem* Item : Equipment)
      if (Item && LowerCase(Item->Title) == T) Found = true;
  });
  return Found;
}

void TCharacter::SetTitleList(const std::string& Text) {
  GuardTag("TCharacter.SetTitleList", [&] {
    Titles.Clear();
    for (int32_t I = 0;; ++I) {
      const std::string Field = GetToken(Text, I, ',');
      if (Field.empty()) break;
      AddTitle(Field);
    }
    // AddTitle already recalculates for new titles, but an empty text adds none, and the old
    // titles' modifiers must still go.
    CalcStats();
  });
}

std::string TCharacter::GetTitleList() const {
  std::string Text;
  GuardTag("TCharacter.GetTitleList", [&] { Text = JoinedByComma(Titles); });
  return Text;
}

// ---- flags ----

void TCharacter::AddFlag(const std::string& Flag) {
  Guard("Error: Character.AddFlag ", [&] {
    // A flag already present is not added again.
    if (Flags.IndexOf(Flag) < 0) Flags.Add(Flag);
  });
}

bool TCharacter::HasFlag(const std::string& Flag) const { return Flags.IndexOf(Flag) >= 0; }

void TCharacter::RemoveFlag(const std::string& Flag) {
  if (Flag.empty()) return;
  const int I = Flags.IndexOf(Flag);
  if (I >= 0) Flags.Delete(I);
}

std::string TCharacter::GetFlag() const {
  // Written in the list's own comma form, which SetFlag reads back; a failure gives an empty text.
  return GuardValue<std::string>("Error: Character.GetFlag ", "", [&] { return Flags.CommaText(); });
}

void TCharacter::SetFlag(const std::string& Text) {
  Guard("Error: Character.SetFlag ", [&] { Flags.SetCommaText(Text); });
}

// ---- sounds ----

namespace {
void PreloadCharacterSounds(const std::string& Text) {
  // "none" must be in lower case. It loads nothing, yet the setters still store it as the value.
  if (Text == "none" || !SoundControl) return;
  for (int32_t I = 0;; ++I) {
    const std::string Field = GetToken(Text, I, ',');
    if (Field.empty()) break;
    SoundControl->LoadCharacterSFX(Field);
  }
}
}  // namespace

void TCharacter::SetDeathSound(const std::string& Value) {
  GuardTag("TCharacter.SetDeathSound", [&] {
    // Loads before storing, so if loading throws, the old list stays.
    PreloadCharacterSounds(Value);
    DeathSounds = Value;
  });
}

void TCharacter::SetPainSound(const std::string& Value) {
  GuardTag("TCharacter.SetPainSound", [&] {
    PreloadCharacterSounds(Value);
    PainSounds = Value;
  });
}

// ---- alliances ----
// A character speaks with its leader's lists and alliance name; whether it has an alliance at all
// is always asked of itself.

// Either side naming the other in List (Friends or Enemies) is enough.
bool TCharacter::SidesName(TCharacter* Other, TStringList TCharacter::*List) {
  // List picks Friends or Enemies on both sides. If my leader's Enemies holds "guards" and Other's
  // Alliance is "guards", they are enemies; failing that, Other's own list is searched for the
  // leader's alliance name. Other's leader is not consulted.
  if (!Other) return false;
  const TCharacter* Me = Leader ? Leader.get() : this;
  if (!Other->Alliance.empty() && (Me->*List).IndexOf(Other->Alliance) >= 0) return true;
  // Without an alliance of its own a character cannot be named by the other side, even if its
  // leader has one.
  if (Alliance.empty()) return false;
  return (Other->*List).IndexOf(Me->Alliance) >= 0;
}

bool TCharacter::IsAlly(TCharacter* Other) { return SidesName(Other, &TCharacter::Friends); }

// Tested apart from IsAlly, so two characters can be both at once if the lists say so.
bool TCharacter::IsEnemy(TCharacter* Other) { return SidesName(Other, &TCharacter::Enemies); }

// For a given Other this is true exactly when neither IsAlly nor IsEnemy is. For null all three
// are false.
bool TCharacter::IsNeutral(TCharacter* Other) {
  if (!Other) return false;
  const TCharacter* Me = Leader ? Leader.get() : this;
  if (!Other->Alliance.empty() &&
      (Me->Enemies.IndexOf(Other->Alliance) >= 0 || Me->Friends.IndexOf(Other->Alliance) >= 0))
    return false;
  // Nobody can name a character without an alliance, and its own side's lists have just been
  // searched.
  if (Alliance.empty()) return true;
  return Other->Enemies.IndexOf(Me->Alliance) < 0 && Other->Friends.IndexOf(Me->Alliance) < 0;
}

void TCharacter::GetFriends(std::string& Text) const {
  GuardTag("TCharacter.GetFriends", [&] { Text = JoinedByComma(Friends); });
}

void TCharacter::SetFriends(const std::string& Text) {
  // Replaces the whole list; names after an empty field are dropped.
  GuardTag("TCharacter.SetFriends", [&] { LoadFieldsUpToEmpty(Text, Friends); });
}

void TCharacter::GetEnemies(std::string& Text) const {
  GuardTag("TCharacter.GetEnemies", [&] { Text = JoinedByComma(Enemies); });
}

void TCharacter::SetEnemies(const std::string& Text) {
  GuardTag("TCharacter.SetEnemies", [&] { LoadFieldsUpToEmpty(Text, Enemies); });
}
