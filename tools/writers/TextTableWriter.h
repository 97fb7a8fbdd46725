// Writes the text tables the objects read: "|"-separated records (the titles table "titles.db")
// and the symbols file "maps\symbols.ini" that property values refer to.
#pragma once

#include <string>
#include <vector>

#include "objects/character/StatModifier.h"

// One record: the key, then the fields, joined by "|".
std::string TextTableLine(const std::string& Key, const std::vector<std::string>& Fields);

// A titles table line: the title and fields 1..12 filled from the record's slots as the table's
// reader maps them.
std::string TitleLine(const std::string& Title, const TStatModifier& Modifier);

// The demo's titles and symbols, written into the game folder GameDir (a real folder): "titles.db"
// and "maps/symbols.ini". Raises std::runtime_error when a file cannot be written.
void WriteDemoTables(const std::string& GameDir);
