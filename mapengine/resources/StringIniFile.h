// An ini text held in memory: the header text of an art resource file.
//
// Every line is trimmed; empty lines and lines beginning with ";" are skipped; "[name]" starts a
// section; every other line is kept, trimmed, in the current section (lines before the first
// section are dropped). Nothing is trimmed around "=": "Key =5" is the key "Key ". Section and key
// names compare without regard to case; a section named twice gives two sections and lookups find
// the first.
#pragma once

#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/Profile.h"

class TStringIniFile : public TCustomIniFile {
 public:
  explicit TStringIniFile(const std::string& AText);
  ~TStringIniFile() override;
  TStringIniFile(const TStringIniFile&) = delete;
  TStringIniFile& operator=(const TStringIniFile&) = delete;

  TStringList Sections{true};  // section names in file order; each owns a TStringList of its lines
  std::string Text;            // the text the object was made from
  std::string TargetFile;      // written by UpdateFile; empty for objects made from text

  std::string ReadString(const std::string& Section, const std::string& Ident,
                         const std::string& Default) const override;
  bool WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) override;
  void ReadSection(const std::string& Section, TStringList& Strings) const override;
  void ReadSections(TStringList& Strings) const override;
  bool SectionExists(const std::string& Section) const override;
  bool ValueExists(const std::string& Section, const std::string& Ident) const override;
  void ReadSectionValues(const std::string& Section, TStringList& Strings) const;
  void EraseSection(const std::string& Section);
  void DeleteKey(const std::string& Section, const std::string& Ident);
  void UpdateFile();

  TStringList* NewSection(const std::string& Name);  // appended, owned by Sections
  void ClearSections();
  void ParseText();
  std::string BuildText() const;  // "[name]", its lines, an empty line, for each section

 private:
  TStringList* FindSection(const std::string& Section) const;
  // Index in Lines of the first line whose name part equals Ident; -1 when none.
  static int KeyLine(const TStringList& Lines, const std::string& Ident);
};
