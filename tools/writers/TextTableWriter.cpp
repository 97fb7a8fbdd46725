/*
 * Builds text records joined by "|" and writes a small fixed set of them to disk as demo data. A
 * title record is made by reading a modifier's slots in table field order and handing the numbers
 * to the general record builder. The demo writer assembles its title records in memory, saves
 * them, then saves the symbols file through the ini writer.
 */
#include "tools/writers/TextTableWriter.h"

#include <stdexcept>

#include "objects/Titles.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"
#include "tools/writers/DemoTalk.h"
#include "tools/writers/IniWriter.h"

std::string TextTableLine(const std::string& Key, const std::vector<std::string>& Fields) {
  std::string Line = Key;
  for (const auto& Field : Fields) Line += "|" + Field;
  return Line;
}

std::string TitleLine(const std::string& Title, const TStatModifier& Modifier) {
  std::vector<std::string> Fields;
  // Field numbers start at 1 because the title itself takes the place before the first separator.
  for (int32_t Field = 1; Field <= 12; ++Field) Fields.push_back(IntToStr(Modifier.Slot[TitleFieldSlot[Field]]));
  return TextTableLine(Title, Fields);
}

namespace {
// A slot listed twice keeps the later value.
TStatModifier Modifier(std::initializer_list<std::pair<int32_t, int32_t>> Slots) {
  TStatModifier M;
  for (const auto& [Slot, Value] : Slots) M.Slot[Slot] = Value;
  return M;
}
}  // namespace

void WriteDemoTables(const std::string& GameDir) {
  const std::string Dir = IncludeTrailingBackslash(GameDir);
  const std::string Titles =
      TitleLine("Veteran", Modifier({{smHitPoints, 20}, {smHit, 5}, {smDodge, 5}})) + "\r\n" +
      TitleLine("Brawler", Modifier({{smMinDamage, 2}, {smMaxDamage, 4}, {smAttackSpeed, 2}})) + "\r\n" +
      TitleLine("Quick", Modifier({{smDodge, 10}, {smHitRecovery, -2}})) + "\r\n" +
      TitleLine("Tough", Modifier({{smHitPoints, 50}, {smHitPointRecovery, 60}})) + "\r\n" +
      TitleLine("NoAntiPath", TStatModifier()) + "\r\n" +
      TitleLine(DemoDeputyTitle, Modifier({{smHitPoints, DemoDeputyHitPoints}, {smHit, 5}})) + "\r\n";
  // A failure here throws before the symbols file is begun.
  if (!WriteFileAtomic(Dir + "titles.db", Titles)) throw std::runtime_error("cannot write " + Dir + "titles.db");
  TIniWriter Symbols;
  Symbols.Section("CharacterName").Key("guard", "Sergeant Brask").Key("merchant", "Old Tamsin");
  Symbols.Section("Strings").Key("greeting", "Welcome to the square");
  Symbols.SaveToFile(Dir + "maps\\symbols.ini");
}
