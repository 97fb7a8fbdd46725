/*
 * Loads a text table once, in the constructor, and answers lookups by walking its keys in order.
 * FindKey leaves the matching row in CurrentRow and GetFields cuts from that row, so a field
 * belongs to the latest lookup. GetStatModifier joins both steps to build a record of stat
 * offsets.
 */
#include "objects/Titles.h"

#include "base/ErrorGuard.h"
#include "base/PAKControl.h"
#include "mapengine/resources/Resource.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

TTitlesDB* TitlesDatabase = nullptr;

// Index 0 is the key; fields 1..12 fill these slots.
const int32_t TitleFieldSlot[13] = {-1, smCarried4, smHitPoints, smHitPointRecovery, smMaxDamage, smMinDamage,
                                    smPowerPointRecovery, smHit, smDodge, smAttackSpeed, smHitRecovery,
                                    smCarried11, smCarried12};

TStringDatabase::TStringDatabase(const std::string& AFileName) : FileName(AFileName) {
  if (!FileExists(FileName)) return;
  LoadStringFromPAK(Rows, nullptr, "", FileName);
  for (int I = 0; I < Rows.Count(); ++I) Keys.Add(GetToken(Rows[I], 0, '|'));
}

bool TStringDatabase::FindKey(const std::string& Key) {
  for (int I = 0; I < Keys.Count(); ++I) {
    if (!SameText(Keys[I], Key)) continue;
    CurrentRow = Rows[I];
    return true;
  }
  // Without this, a field read after a miss would come from the previous match.
  CurrentRow.clear();
  return false;
}

std::string TStringDatabase::GetFields(int32_t Index) {
  return GuardValue<std::string>("TStringDatabase.GetFields", "", [&] { return GetToken(CurrentRow, Index, '|'); });
}

std::unique_ptr<TStatModifier> TTitlesDB::GetStatModifier(const std::string& Title) {
  if (!FindKey(Title)) return nullptr;
  auto Record = std::make_unique<TStatModifier>();
  Guard("TTitlesDB.GetStatModifier", [&] {
    // Each field has its own guard, so one failure costs a 0 and the rest are still read. Field 2
    // holding "15" puts 15 in the smHitPoints slot.
    for (int32_t Field = 1; Field <= 12; ++Field)
      Record->Slot[TitleFieldSlot[Field]] = GuardValue<int32_t>("GetInt within GetStamodifier", 0, [&] {
        int32_t V = 0;
        return TryStrToInt(GetFields(Field), V) ? V : 0;
      });
  });
  return Record;
}
