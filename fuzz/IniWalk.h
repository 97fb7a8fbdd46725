// Reads everything an ini reader offers, section by section and key by key, and writes one key:
// what every ini fuzz target does with the reader it is given.
#pragma once

#include "platform/Classes.h"
#include "platform/Profile.h"

inline void WalkIni(TCustomIniFile& Ini) {
  TStringList Sections;
  Ini.ReadSections(Sections);
  for (int I = 0; I < Sections.Count() && I < 64; ++I) {
    TStringList Keys;
    Ini.ReadSection(Sections[I], Keys);
    for (int K = 0; K < Keys.Count() && K < 64; ++K) {
      Ini.ReadString(Sections[I], Keys[K], "");
      Ini.ReadInteger(Sections[I], Keys[K], 0);
      Ini.ValueExists(Sections[I], Keys[K]);
    }
  }
  Ini.SectionExists("Header");
  Ini.WriteString("Fuzz", "Key", "Value");
}

// A few ini texts in the forms the game reads: CR LF and LF lines, comments, blanks, a section
// named twice, keys with blanks around "=", an unterminated last line.
#include <string>
#include <vector>

#include "tools/writers/IniWriter.h"

inline std::vector<std::string> IniSeedTexts() {
  return {TIniWriter().Section("Settings").Key("Gamma", 255).Key("ArtPath", "art\\").Comment("a comment")
              .Section("Header").Key("ImageWidth", 8).Key("ImageHeight", 6).Text(),
          "[a]\nx = 1\n\n; note\n[A]\ny=2\nlast", "key before any section\r\n[s]\r\n=empty key\r\nk=v=w\r\n",
          "[Action Walk]\r\nSSFrames=1,2,loop\r\n[Layers]\r\nnaked=male\\body\r\n"};
}
