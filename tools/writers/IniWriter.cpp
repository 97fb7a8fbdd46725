/*
 * Collects lines by section in memory and joins them into one text on request; lines go to the
 * section chosen last.
 */
#include "tools/writers/IniWriter.h"

#include <stdexcept>

#include "platform/Files.h"
#include "platform/SysUtils.h"

TIniWriter& TIniWriter::Section(const std::string& Name) {
  // A name already used, in whatever case, becomes current again. An empty name never matches, so
  // it starts a new section.
  for (size_t I = 0; I < Sections.size(); ++I)
    if (!Sections[I].Name.empty() && SameText(Sections[I].Name, Name)) {
      CurrentIndex = I;
      return *this;
    }
  Sections.push_back(TSection{Name, {}});
  CurrentIndex = Sections.size() - 1;
  return *this;
}

TIniWriter::TSection& TIniWriter::Current() {
  // Makes index 0, where CurrentIndex starts, valid for lines added before any section.
  if (Sections.empty()) Sections.push_back(TSection{});
  return Sections[CurrentIndex];
}

TIniWriter& TIniWriter::Key(const std::string& Name, const std::string& Value) {
  Current().Lines.push_back(Name + "=" + Value);
  return *this;
}

TIniWriter& TIniWriter::Key(const std::string& Name, long long Value) { return Key(Name, IntToStr(Value)); }

TIniWriter& TIniWriter::Comment(const std::string& Text) {
  Current().Lines.push_back("; " + Text);
  return *this;
}

std::string TIniWriter::Text() const {
  std::string Out;
  for (const TSection& S : Sections) {
    // A blank line separates sections; none precedes the first.
    if (!Out.empty()) Out += "\r\n";
    if (!S.Name.empty()) Out += "[" + S.Name + "]\r\n";
    for (const std::string& Line : S.Lines) Out += Line + "\r\n";
  }
  return Out;
}

void TIniWriter::SaveToFile(const std::string& FileName) const {
  if (!WriteFileAtomic(FileName, Text())) throw std::runtime_error("cannot write the ini file " + FileName);
}
