// Settings files ("zarn.ini" and friends): access on disk and the in-memory ini.
//
// Sections and keys are case-insensitive, values trimmed. The profile functions and TIniFile read
// the file fresh from disk on every call; a write rewrites one key and keeps every other line of
// the file as it was (written atomically). TMemIniFile holds a parsed copy in memory.
// File names are game paths: they go through the path resolver. A UTF-8 byte-order mark at the
// start of a file is skipped when it is read and kept when it is written back.
//
// The profile functions and TIniFile read a value as the platform's profile calls give it: one
// pair of matching quotes (' or ") round the whole value is dropped, so that Key="a b" reads as
// a b. A TMemIniFile reads its values as they stand unless it is made to read them so (the
// settings file is, wherever it is read; the saved games are not).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"

std::string ReadProfileString(const std::string& FileName, const std::string& Section,
                              const std::string& Key, const std::string& Default);
// Decimal or "$"/"0x" hexadecimal (quotes dropped as above); Default when missing or not a number.
int32_t ReadProfileInteger(const std::string& FileName, const std::string& Section,
                           const std::string& Key, int32_t Default);
// Creates the file, the section or the key when missing. False when the file cannot be written.
bool WriteProfileString(const std::string& FileName, const std::string& Section,
                        const std::string& Key, const std::string& Value);

// What both ini forms offer; the typed reads and writes go through the string ones.
class TCustomIniFile : public TObject {
 public:
  virtual std::string ReadString(const std::string& Section, const std::string& Key,
                                 const std::string& Default) const = 0;
  virtual bool WriteString(const std::string& Section, const std::string& Key, const std::string& Value) = 0;
  virtual void ReadSections(TStringList& Strings) const = 0;                              // section names
  virtual void ReadSection(const std::string& Section, TStringList& Strings) const = 0;  // its keys
  virtual bool SectionExists(const std::string& Section) const = 0;
  virtual bool ValueExists(const std::string& Section, const std::string& Key) const = 0;

  // Decimal or "$"/"0x" hexadecimal; Default when missing or not a number.
  int32_t ReadInteger(const std::string& Section, const std::string& Key, int32_t Default) const;
  // "0" is false, any other integer true; non-numbers give Default.
  bool ReadBool(const std::string& Section, const std::string& Key, bool Default) const;
  bool WriteInteger(const std::string& Section, const std::string& Key, int32_t Value);
  bool WriteBool(const std::string& Section, const std::string& Key, bool Value);  // "1" / "0"
};

// Object form of the profile functions (reads from disk on every call; each write rewrites the file).
class TIniFile : public TCustomIniFile {
 public:
  explicit TIniFile(const std::string& FileName) : FFileName(FileName) {}
  const std::string& FileName() const { return FFileName; }
  std::string ReadString(const std::string& Section, const std::string& Key,
                         const std::string& Default) const override;
  bool WriteString(const std::string& Section, const std::string& Key, const std::string& Value) override;
  void ReadSections(TStringList& Strings) const override;
  void ReadSection(const std::string& Section, TStringList& Strings) const override;
  bool SectionExists(const std::string& Section) const override;
  bool ValueExists(const std::string& Section, const std::string& Key) const override;

 private:
  std::string FFileName;
};

// How an in-memory ini reads its values: as they stand in the text, or as the profile calls read
// them (one pair of matching quotes round the whole value dropped).
enum class TIniValues { AsWritten, Unquoted };

// In-memory ini. Lines that are neither "[section]" nor "key=value" (comments, blanks) are kept
// where they stand so that GetStrings/SaveToFile give them back; values are kept as written, and
// only read Unquoted.
class TMemIniFile : public TCustomIniFile {
 public:
  explicit TMemIniFile(TIniValues Values = TIniValues::AsWritten);
  // Loads when the file exists.
  explicit TMemIniFile(const std::string& FileName, TIniValues Values = TIniValues::AsWritten);
  ~TMemIniFile() override;

  const std::string& FileName() const { return FFileName; }
  std::string ReadString(const std::string& Section, const std::string& Key,
                         const std::string& Default) const override;
  bool WriteString(const std::string& Section, const std::string& Key, const std::string& Value) override;  // true
  void ReadSections(TStringList& Strings) const override;
  void ReadSection(const std::string& Section, TStringList& Strings) const override;
  bool SectionExists(const std::string& Section) const override;
  bool ValueExists(const std::string& Section, const std::string& Key) const override;

  void ReadSectionValues(const std::string& Section, TStringList& Strings) const;  // "key=value"
  void EraseSection(const std::string& Section);
  void DeleteKey(const std::string& Section, const std::string& Key);
  void Clear();

  void GetStrings(TStringList& List) const;  // the whole file as lines
  void SetStrings(const TStringList& List);  // replaces the contents
  std::string Text() const;
  void SetText(const std::string& Text);
  void LoadFromFile(const std::string& FileName);  // game path; an empty ini when missing
  bool SaveToFile(const std::string& FileName) const;  // atomic write
  bool UpdateFile() const { return FFileName.empty() ? false : SaveToFile(FFileName); }

 private:
  struct TIniData;  // the parsed lines; the on-disk functions parse through this same class
  std::string FFileName;
  TIniValues Values;
  std::unique_ptr<TIniData> Data;
};
