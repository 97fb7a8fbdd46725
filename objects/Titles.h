// Text tables: files of lines split into fields at "|", field 0 the line's key (compared ignoring
// case, the first line with a key wins). Every line is a record, an empty one too; there is no
// header and no comment syntax. The titles table turns a title into the stat offsets that a
// character holding it gets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "objects/character/StatModifier.h"
#include "platform/Classes.h"

class TStringDatabase : public TObject {
 public:
  // Reads FileName from disk when it exists (never from an archive); an empty table otherwise.
  explicit TStringDatabase(const std::string& AFileName);

  TStringList Rows;        // the file's lines in order
  TStringList Keys;        // field 0 of every line; entry i belongs to row i
  std::string FileName;
  std::string CurrentRow;  // the line the last FindKey chose; empty after a miss

  bool FindKey(const std::string& Key);
  // Field Index of CurrentRow; empty past the last field.
  std::string GetFields(int32_t Index);
};

class TTitlesDB : public TStringDatabase {
 public:
  using TStringDatabase::TStringDatabase;
  // A new record from fields 1..12 of Title's line, or nullptr when the table lacks it. A field that
  // is no integer counts 0. The caller owns the record.
  std::unique_ptr<TStatModifier> GetStatModifier(const std::string& Title);
};

// The one titles table, made by game control's global set-up and freed at shut-down.
extern TTitlesDB* TitlesDatabase;

// Where field n (1..12) of a title's line goes in its record.
extern const int32_t TitleFieldSlot[13];
