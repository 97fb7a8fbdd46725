// The in-memory ini text of art resource headers.
#include "mapengine/resources/StringIniFile.h"

#include "base/ErrorGuard.h"
#include "platform/Files.h"

namespace {

// The name part of a line: the text before its first "="; a line without one has none.
bool NamePart(const std::string& Line, std::string& Name) {
  // Only the first "=" splits, so "a=b=c" has the name "a", and "=5" has an empty name but still
  // counts as having one. Name is left unchanged when the result is false.
  const size_t Equals = Line.find('=');
  if (Equals == std::string::npos) return false;
  Name = Line.substr(0, Equals);
  return true;
}

}  // namespace

TStringIniFile::TStringIniFile(const std::string& AText) {
  Guard("*** Error TStringIniFile.Create ", [&] {
    Text = AText;
    ParseText();
  });
}

TStringIniFile::~TStringIniFile() {
  Guard("*** Error TStringIniFile.Destroy ", [&] { ClearSections(); });
}

// Appends without looking for an existing section of that name, which is how a repeated header in
// the text becomes a second section.
TStringList* TStringIniFile::NewSection(const std::string& Name) {
  auto Lines = std::make_unique<TStringList>();
  TStringList* Result = Lines.get();
  Sections.AddObject(Name, Lines.release());
  return Result;
}

void TStringIniFile::ClearSections() { Sections.Clear(); }

void TStringIniFile::ParseText() {
  // Starts from nothing, so parsing again drops changes made through WriteString or DeleteKey:
  // those alter Sections, not Text.
  ClearSections();
  if (Text.empty()) return;
  TStringList Lines;
  Lines.SetText(Text);
  TStringList* Current = nullptr;
  for (int I = 0; I < Lines.Count(); ++I) {
    const std::string Line = Trim(Lines[I]);
    if (Line.empty() || Line[0] == ';') continue;
    // The bracket must close the trimmed line: "[a] x" is no header and stays as a line of the
    // current section. The name itself is not trimmed, so "[ a ]" gives " a ".
    if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']')
      Current = NewSection(Line.substr(1, Line.size() - 2));
    else if (Current)
      Current->Add(Line);
  }
}

// Built from Sections alone, so comments, blank lines and lines ahead of the first header in Text
// do not come back.
std::string TStringIniFile::BuildText() const {
  std::string Out;
  for (int S = 0; S < Sections.Count(); ++S) {
    Out += "[" + Sections[S] + "]\r\n";
    const TStringList& Lines = *static_cast<TStringList*>(Sections.Objects(S));
    for (int L = 0; L < Lines.Count(); ++L) Out += Lines[L] + "\r\n";
    Out += "\r\n";
  }
  return Out;
}

TStringList* TStringIniFile::FindSection(const std::string& Section) const {
  const int I = Sections.IndexOf(Section);
  return I < 0 ? nullptr : static_cast<TStringList*>(Sections.Objects(I));
}

int TStringIniFile::KeyLine(const TStringList& Lines, const std::string& Ident) {
  std::string Name;
  for (int I = 0; I < Lines.Count(); ++I)
    if (NamePart(Lines[I], Name) && SameText(Name, Ident)) return I;
  return -1;
}

std::string TStringIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                       const std::string& Default) const {
  const TStringList* Lines = FindSection(Section);
  const int I = Lines ? KeyLine(*Lines, Ident) : -1;
  if (I < 0) return Default;
  const std::string& Line = (*Lines)[I];
  // KeyLine matches only lines with "=", so find succeeds here. "a=b=c" yields "b=c", and "Key="
  // yields an empty string, not Default.
  return Line.substr(Line.find('=') + 1);
}

// An existing key keeps its position but takes the spelling of Ident; a new one goes to the end of
// the section. Only memory changes until UpdateFile runs.
bool TStringIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  TStringList* Lines = FindSection(Section);
  if (!Lines) Lines = NewSection(Section);
  const int I = KeyLine(*Lines, Ident);
  if (I >= 0)
    Lines->Put(I, Ident + "=" + Value);
  else
    Lines->Add(Ident + "=" + Value);
  return true;
}

void TStringIniFile::ReadSection(const std::string& Section, TStringList& Strings) const {
  Strings.Clear();
  const TStringList* Lines = FindSection(Section);
  if (!Lines) return;
  std::string Name;
  // Lines without "=" are left out, and a key that occurs twice is listed twice.
  for (int I = 0; I < Lines->Count(); ++I)
    if (NamePart((*Lines)[I], Name)) Strings.Add(Name);
}

void TStringIniFile::ReadSections(TStringList& Strings) const {
  Strings.Clear();
  for (int S = 0; S < Sections.Count(); ++S) Strings.Add(Sections[S]);
}

// Gives whole lines, including those without "=" that ReadSection leaves out; an unknown section
// leaves Strings empty.
void TStringIniFile::ReadSectionValues(const std::string& Section, TStringList& Strings) const {
  Strings.Clear();
  if (const TStringList* Lines = FindSection(Section))
    for (int I = 0; I < Lines->Count(); ++I) Strings.Add((*Lines)[I]);
}

bool TStringIniFile::SectionExists(const std::string& Section) const { return FindSection(Section) != nullptr; }

bool TStringIniFile::ValueExists(const std::string& Section, const std::string& Ident) const {
  const TStringList* Lines = FindSection(Section);
  return Lines && KeyLine(*Lines, Ident) >= 0;
}

// Removes the first match only, so a later section of the same name is the one lookups find next.
void TStringIniFile::EraseSection(const std::string& Section) {
  const int I = Sections.IndexOf(Section);
  if (I >= 0) Sections.Delete(I);
}

void TStringIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  if (TStringList* Lines = FindSection(Section)) {
    const int I = KeyLine(*Lines, Ident);
    // A later line with the same key survives and becomes the one ReadString returns.
    if (I >= 0) Lines->Delete(I);
  }
}

void TStringIniFile::UpdateFile() {
  if (!TargetFile.empty()) WriteFileAtomic(TargetFile, BuildText());
}
