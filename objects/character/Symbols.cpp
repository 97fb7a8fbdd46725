/*
 * Looks up symbols in the ini table that each TSymbolsFile opens for itself; SplitSymbolName cuts
 * a dotted name into the section and key its lookups take.
 */
#include "objects/character/Symbols.h"

#include "base/globalDeclare.h"

std::string SymbolsFileName() { return GamePath + "maps\\symbols.ini"; }

TSymbolsFile::TSymbolsFile() : Ini(SymbolsFileName()) {}

std::string TSymbolsFile::Value(const std::string& Section, const std::string& Key,
                                const std::string& Default) const {
  return Ini.ReadString(Section, Key, Default);
}

bool TSymbolsFile::Has(const std::string& Section, const std::string& Key) const {
  return Ini.ValueExists(Section, Key);
}

void SplitSymbolName(const std::string& Name, std::string& Section, std::string& Key) {
  const size_t Dot = Name.find('.');
  if (Dot == std::string::npos) {
    Section = Name;
    Key.clear();
    return;
  }
  Section = Name.substr(0, Dot);
  // Text after a second dot is dropped: "a.b.c" gives section "a" and key "b", while "a." gives an
  // empty key.
  const size_t Next = Name.find('.', Dot + 1);
  Key = Name.substr(Dot + 1, Next == std::string::npos ? std::string::npos : Next - Dot - 1);
}
