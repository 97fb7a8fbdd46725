// Characters: the property keys and the save form.
#include <algorithm>
#include <unordered_map>

#include "base/ErrorGuard.h"
#include "objects/Character.h"
#include "objects/character/PropertySupport.h"
#include "platform/SysUtils.h"

namespace {

// Used both to recognise keys and to write the save lines. EquipmentSlotOfKey counts on its length
// of 10, so the two must change together.
constexpr const char* EquipmentPrefix = "equipment.";

// The slot of an "equipment.<slot>" key; -1 for any other key.
int32_t EquipmentSlotOfKey(const std::string& Key) {
  // A key shorter than the prefix simply differs from it. Past this test the key has at least 10
  // characters, which the comparison from position 10 needs, as it would throw on a shorter one.
  if (Key.compare(0, 10, EquipmentPrefix) != 0) return -1;
  for (int32_t Slot = 0; Slot < EquipmentSlotCount; ++Slot)
    if (Key.compare(10, std::string::npos, EquipmentSlotName[Slot]) == 0) return Slot;
  // The prefix with an unknown slot name counts as no equipment key, so it goes on to the base
  // class like any other unknown name.
  return -1;
}

std::string ItemNameOf(const TItem* Item) { return Item ? Item->ItemName : std::string(); }

// The text a mode is read back as: empty for None.
std::string AIModeReadText(TAIMode Mode) { return Mode == TAIMode::None ? std::string() : AIModeText[int(Mode)]; }

using TIntSetter = void (TCharacter::*)(int32_t);
// The integer keys set through a stat setter, each value converted strictly.
const std::unordered_map<std::string, TIntSetter>& IntegerKeys() {
  // Built on the first call and kept. A new integer key needs just a line here for setting, but
  // also a reader in GetCharacterProperty if it is to be read, since the two tables are separate.
  static const std::unordered_map<std::string, TIntSetter> Keys = {
      {"hitpoints", &TCharacter::SetHitPoints},         {"hitpointrecovery", &TCharacter::SetHitPointRecovery},
      {"hitdrain", &TCharacter::SetHitDrain},           {"powerdrain", &TCharacter::SetPowerDrain},
      {"powerpoints", &TCharacter::SetPowerPoints},     {"powerpointrecovery", &TCharacter::SetPowerPointRecovery},
      {"hit", &TCharacter::SetHit},                     {"dodge", &TCharacter::SetDodge},
      {"mindamage", &TCharacter::SetMinDamage},         {"maxdamage", &TCharacter::SetMaxDamage},
      {"attackspeed", &TCharacter::SetAttackSpeed},     {"hitrecovery", &TCharacter::SetHitRecovery},
      {"difficultylvl", &TCharacter::SetDifficultyLvl}};
  return Keys;
}

std::string JoinItemNames(const TList& Items) {
  std::string Text;
  // The entries are cast without a check, so the list must hold TItem pointers. A null entry adds
  // an empty name between its commas.
  for (int I = 0; I < Items.Count(); ++I) Text += (I ? "," : "") + ItemNameOf(static_cast<TItem*>(Items[I]));
  return Text;
}

}  // namespace

// ---- reading ----

void TCharacter::GetProperty(const std::string& PropertyName, std::string& Value) {
  GuardTag("TCharacter.GetProperty", [&] {
    std::string Lower;
    // The character's own keys are compared in lower case; a name it does not know goes to the
    // base class as it was spelled.
    if (!GetCharacterProperty(LowerCaseOf(PropertyName, Lower), Value)) TSpriteObject::GetProperty(PropertyName, Value);
  });
}

bool TCharacter::GetCharacterProperty(const std::string& N, std::string& Value) {
  // Tested first, so a name starting with "local" is answered from the property list even when it
  // is not there, and the base class is not asked.
  if (N.compare(0, 5, "local") == 0) {
    Value = PropertyList.Values(N);
    return true;
  }
  // Reading is not the mirror of setting for some keys. "powerpoints" gives what is left, so 50
  // points with a drain of 12 read as 38, while setting it changes the total. "hitpoints" gives
  // the total, with "hitdrain" read apart from it. "partycount" leaves one member out: a list of 4
  // reads as 3. The subtraction is done in 64 bits so that it cannot overflow.
  static const std::unordered_map<std::string, std::string (*)(TCharacter&)> Readers = {
      {"idlescript", [](TCharacter& C) { return C.IdleScript; }},
      {"combatscript", [](TCharacter& C) { return C.CombatScript; }},
      {"hitpointrecovery", [](TCharacter& C) { return IntToStr(C.HitPointRecovery); }},
      {"hitpoints", [](TCharacter& C) { return IntToStr(C.HitPoints); }},
      {"hitdrain", [](TCharacter& C) { return IntToStr(C.HitDrain); }},
      {"powerdrain", [](TCharacter& C) { return IntToStr(C.PowerDrain); }},
      {"powerpoints", [](TCharacter& C) { return IntToStr(int64_t(C.PowerPoints) - C.PowerDrain); }},
      {"powerpointrecovery", [](TCharacter& C) { return IntToStr(C.PowerPointRecovery); }},
      {"hit", [](TCharacter& C) { return IntToStr(C.Hit); }},
      {"dodge", [](TCharacter& C) { return IntToStr(C.Dodge); }},
      {"mindamage", [](TCharacter& C) { return IntToStr(C.MinDamage); }},
      {"maxdamage", [](TCharacter& C) { return IntToStr(C.MaxDamage); }},
      {"detection", [](TCharacter& C) { return IntToStr(C.Detection); }},
      {"difficultylvl", [](TCharacter& C) { return IntToStr(C.DifficultyLvl); }},
      {"attackspeed", [](TCharacter& C) { return IntToStr(C.AttackSpeed); }},
      {"hitrecovery", [](TCharacter& C) { return IntToStr(C.HitRecovery); }},
      {"gender", [](TCharacter& C) { return C.Gender; }},
      {"ondie", [](TCharacter& C) { return C.OnDie; }},
      {"idleai", [](TCharacter& C) { return C.IdleAI; }},
      {"combatai", [](TCharacter& C) { return C.CombatAI; }},
      {"partyai", [](TCharacter& C) { return C.PartyAI; }},
      {"dead", [](TCharacter& C) { return FmtBool(C.Dead); }},
      {"deathsounds", [](TCharacter& C) { return C.DeathSounds; }},
      {"painsounds", [](TCharacter& C) { return C.PainSounds; }},
      {"partycount", [](TCharacter&) { return IntToStr((PartyList ? PartyList->Count() : 0) - 1); }},
      {"currentspell", [](TCharacter& C) { return C.CurrentSpell ? C.CurrentSpell->SpellName() : std::string(); }},
      {"aimode", [](TCharacter& C) { return AIModeReadText(C.AIMode); }},
      {"prevaimode", [](TCharacter& C) { return AIModeReadText(C.PrevAIMode); }},
      {"lockedequipment", [](TCharacter& C) { return C.LockedSlotNames(); }},
      {"inventory.listofitems", [](TCharacter& C) { return JoinItemNames(C.Inventory); }},
  };
  if (const auto Reader = Readers.find(N); Reader != Readers.end()) {
    Value = Reader->second(*this);
    return true;
  }
  if (const int32_t Slot = EquipmentSlotOfKey(N); Slot >= 0) {
    // A slot with nothing in it still counts as found and reads as an empty name.
    Value = ItemNameOf(Equipment[size_t(Slot)]);
    return true;
  }
  return false;
}

// Lists the locked slots in slot order, separated by commas, or gives an empty text if none is
// locked; SetLockedSlots reads this form back.
std::string TCharacter::LockedSlotNames() const {
  std::string Text;
  for (int32_t Slot = 0; Slot < EquipmentSlotCount; ++Slot)
    if (LockedEquipment[size_t(Slot)]) Text += (Text.empty() ? "" : ",") + std::string(EquipmentSlotName[Slot]);
  return Text;
}

// ---- setting ----

// Guarded as a whole: a value that is no integer for an integer key is logged, the property keeps
// its old value and loading goes on with the next line.
void TCharacter::SetProperty(const std::string& PropertyName, const std::string& Value) {
  try {
    // The base class's setter runs inside the same guard, so an error thrown there is logged here
    // too.
    if (!SetCharacterProperty(PropertyName, Value)) TSpriteObject::SetProperty(PropertyName, Value);
  } catch (...) {
    LogSetPropertyError("TCharacter.SetProperty", PropertyName, Value);
  }
}

// Returns false for a key that is not the character's, which sends it to the base class. N is
// compared as it stands, unlike in GetProperty, which lowers the name first.
bool TCharacter::SetCharacterProperty(const std::string& N, const std::string& Value) {
  if (N.compare(0, 5, "local") == 0) {
    PropertyList.SetValue(N, Value);
    return true;
  }
  // The text is converted before the setter is called. "12x" throws at that point, so the setter
  // never runs and SetProperty logs the error.
  if (const auto Setter = IntegerKeys().find(N); Setter != IntegerKeys().end()) {
    (this->*(Setter->second))(StrToInt(Value));
    return true;
  }
  // Simple keys are stored directly; those with consequences go through a setter, such as the
  // sounds, which are preloaded, and the titles, which recalculate the statistics. "detection"
  // takes LeadingInt instead of the strict conversion. A flag is true for the exact text "true"
  // and false for anything else; "willbedisabled" also accepts other cases. A negative "deadcount"
  // becomes 0. "inventory.listofitems" just keeps the text, while reading that key lists the items
  // in Inventory.
  static const std::unordered_map<std::string, void (*)(TCharacter&, const std::string&)> Writers = {
      {"idlescript", [](TCharacter& C, const std::string& V) { C.IdleScript = V; }},
      {"combatscript", [](TCharacter& C, const std::string& V) { C.CombatScript = V; }},
      {"detection", [](TCharacter& C, const std::string& V) { C.Detection = LeadingInt(V); }},
      {"gender", [](TCharacter& C, const std::string& V) { C.Gender = V; }},
      {"ondie", [](TCharacter& C, const std::string& V) { C.OnDie = V; }},
      {"onattacked", [](TCharacter& C, const std::string& V) { C.OnAttacked = V; }},
      {"onfirstattack", [](TCharacter& C, const std::string& V) { C.OnFirstAttack = V; }},
      {"idleai", [](TCharacter& C, const std::string& V) { C.IdleAI = V; }},
      {"combatai", [](TCharacter& C, const std::string& V) { C.CombatAI = V; }},
      {"partyai", [](TCharacter& C, const std::string& V) { C.PartyAI = V; }},
      {"aimode", [](TCharacter& C, const std::string& V) { C.SetAIMode(AIModeOfText(LowerCase(V))); }},
      {"prevaimode", [](TCharacter& C, const std::string& V) { C.PrevAIMode = AIModeOfText(LowerCase(V)); }},
      {"dead", [](TCharacter& C, const std::string& V) { C.SetDead(V == "true"); }},
      // Read back so that a loaded character does not carry it on in its property list as well.
      {"deadcount", [](TCharacter& C, const std::string& V) { C.DeadCount = uint32_t(std::max(0, StrToInt(V))); }},
      {"frozen", [](TCharacter& C, const std::string& V) { C.SetFrozen(V == "true"); }},
      {"deathsounds", [](TCharacter& C, const std::string& V) { C.SetDeathSound(V); }},
      {"painsounds", [](TCharacter& C, const std::string& V) { C.SetPainSound(V); }},
      {"flags", [](TCharacter& C, const std::string& V) { C.SetFlag(V); }},
      {"titles", [](TCharacter& C, const std::string& V) { C.SetTitleList(V); }},
      {"alliance", [](TCharacter& C, const std::string& V) { C.Alliance = V; }},
      {"prevalliance", [](TCharacter& C, const std::string& V) { C.PrevAlliance = V; }},
      {"myfriends", [](TCharacter& C, const std::string& V) { C.SetFriends(V); }},
      {"myenemies", [](TCharacter& C, const std::string& V) { C.SetEnemies(V); }},
      {"ignorestop", [](TCharacter& C, const std::string& V) { C.IgnoreStop = V == "true"; }},
      {"partymember", [](TCharacter& C, const std::string& V) { C.PartyMember = V == "true"; }},
      {"willbedisabled", [](TCharacter& C, const std::string& V) { C.WillBeDisabled = LowerCase(V) == "true"; }},
      {"autotransparent", [](TCharacter& C, const std::string& V) { C.AutoTransparent = V == "true"; }},
      {"charactername", [](TCharacter& C, const std::string& V) { C.SetCharacterName(V); }},
      {"lockedequipment", [](TCharacter& C, const std::string& V) { C.SetLockedSlots(V); }},
      {"inventory.listofitems", [](TCharacter& C, const std::string& V) { C.InventoryList = V; }},
  };
  if (const auto Writer = Writers.find(N); Writer != Writers.end()) {
    Writer->second(*this, Value);
    return true;
  }
  if (const int32_t Slot = EquipmentSlotOfKey(N); Slot >= 0) {
    // Keeps the name alone; no item is created or put on here. Reading the same key looks at
    // Equipment, so it shows the item worn and not this name.
    EquipmentNames[size_t(Slot)] = Value;
    return true;
  }
  return false;
}

// A name that still reads "charactername..." named a symbol the substitution did not resolve.
void TCharacter::SetCharacterName(const std::string& Value) {
  // The compared word has 13 letters and its case is ignored: "CharacterName2" goes to
  // FixCharacterName, while "Char" is too short and is stored as it is.
  if (Value.size() < 13 || LowerCase(Value.substr(0, 13)) != "charactername") {
    CharacterName = Value;
    return;
  }
  if (Log) Log->Log("Attempting to fix bad name: " + Value);
  FixCharacterName(Value, CharacterName);
  if (Log) Log->Log("Result: " + CharacterName);
}

// Every slot whose name occurs anywhere in Text is locked; all others are unlocked.
void TCharacter::SetLockedSlots(const std::string& Text) {
  // Searches for the slot name as a plain part of the text, with case counting and commas ignored.
  // A slot whose name is contained in another's is therefore locked along with it. An empty text
  // clears the earlier locks.
  for (int32_t Slot = 0; Slot < EquipmentSlotCount; ++Slot)
    LockedEquipment[size_t(Slot)] = Text.find(EquipmentSlotName[Slot]) != std::string::npos;
}

// ---- the save form ----

void TCharacter::SaveProperties(TStringList& Lines) {
  GuardTag("TCharacter.SaveProperties", [&] {
    Lines.Add("dead=" + FmtBool(Dead));
    // Written for living characters as well, so these first lines are the same for both forms.
    Lines.Add("deadcount=" + IntToStr(DeadCount));
    Lines.Add("flags=" + GetFlag());
    // A dead character keeps the frame it lies in and leaves out drains, titles, AI modes and
    // belongings. The sprite's lines follow in either case.
    if (Dead) Lines.Add("frame=" + IntToStr(Frame));
    else SaveAliveLines(Lines);
    SaveSpriteLines(Lines);
  });
}

void TCharacter::SaveAliveLines(TStringList& Lines) {
  // The drains are saved rather than the points left, since a character's remaining points are
  // worked out as total minus drain.
  Lines.Add("powerdrain=" + IntToStr(PowerDrain));
  Lines.Add("hitdrain=" + IntToStr(HitDrain));
  Lines.Add("titles=" + GetTitleList());
  // Saves the requested mode, not the current one, so a change that DoFrame has not yet carried
  // out survives saving. Unlike the property reader, this writes the table's text for None too.
  Lines.Add(std::string("AIMode=") + AIModeText[int(RequestedAIMode)]);
  Lines.Add(std::string("PrevAIMode=") + AIModeText[int(PrevAIMode)]);
  if (WritesWholeForm(this)) SavePlayerLines(Lines);
  // Empty slots write no line; the same goes for the locks and the inventory below when there is
  // nothing to list.
  for (int32_t Slot = 0; Slot < EquipmentSlotCount; ++Slot)
    if (const TItem* Item = Equipment[size_t(Slot)])
      Lines.Add(EquipmentPrefix + std::string(EquipmentSlotName[Slot]) + "=" + Item->ItemName);
  if (const std::string Locked = LockedSlotNames(); !Locked.empty()) Lines.Add("lockedequipment=" + Locked);
  if (Inventory.Count() > 0) Lines.Add("inventory.listofitems=" + JoinItemNames(Inventory));
}

// The player's statistics are written as base values: effects and titles add to them again.
void TCharacter::SavePlayerLines(TStringList& Lines) {
  // Fetched beforehand because both getters hand back their text through a reference and cannot
  // stand inside the table.
  std::string FriendsText, EnemiesText;
  GetFriends(FriendsText);
  GetEnemies(EnemiesText);
  // With a base hit of 20 and a title adding 5, Hit is 25 but 20 is written; writing 25 would give
  // 30 once the title is applied after loading. The values without a Base field here, such as the
  // difficulty level and detection, are written as they stand. The keys already carry their equals
  // sign, so the loop below just joins the two parts.
  const std::pair<const char*, std::string> Player[] = {
      {"hitpoints=", IntToStr(BaseHitPoints)},
      {"hitpointrecovery=", IntToStr(BaseHitPointRecovery)},
      {"powerpoints=", IntToStr(BasePowerPoints)},
      {"PowerPointRecovery=", IntToStr(BasePowerPointRecovery)},
      {"hit=", IntToStr(BaseHit)},
      {"dodge=", IntToStr(BaseDodge)},
      {"mindamage=", IntToStr(BaseMinDamage)},
      {"maxdamage=", IntToStr(BaseMaxDamage)},
      {"attackspeed=", IntToStr(BaseAttackSpeed)},
      {"hitrecovery=", IntToStr(BaseHitRecovery)},
      {"difficultylvl=", IntToStr(DifficultyLvl)},
      {"autotransparent=", AutoTransparent ? "true" : "false"},
      {"gender=", Gender},
      {"idleai=", IdleAI},
      {"combatai=", CombatAI},
      {"partyai=", PartyAI},
      {"detection=", IntToStr(Detection)},
      {"charactername=", GetName()},
      {"alliance=", Alliance},
      {"prevalliance=", PrevAlliance},
      {"myfriends=", FriendsText},
      {"myenemies=", EnemiesText},
      {"partymember=", FmtBool(PartyMember)},
      {"willbedisabled=", FmtBool(GetWillBeDisabled())},
  };
  for (const auto& [Key, Value] : Player) Lines.Add(Key + Value);
}
