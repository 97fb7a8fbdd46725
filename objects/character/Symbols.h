// The symbols file "maps\symbols.ini" of the game folder: values that property texts and character
// names refer to as "#section.key#". Read from disk, opened once per use.
#pragma once

#include <string>

#include "platform/Profile.h"

std::string SymbolsFileName();  // GamePath + "maps\symbols.ini"

class TSymbolsFile {
 public:
  TSymbolsFile();  // an empty table when the file is missing
  // The value of Key in Section, ignoring case; Default when the file lacks it.
  std::string Value(const std::string& Section, const std::string& Key, const std::string& Default) const;
  bool Has(const std::string& Section, const std::string& Key) const;

 private:
  TMemIniFile Ini;
};

// A symbol reference split: Section up to the first ".", Key from there to the next "." (empty
// when Name holds no ".").
void SplitSymbolName(const std::string& Name, std::string& Section, std::string& Key);
