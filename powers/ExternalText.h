// The powers' one-line descriptions, "interface\powers.dat": ini text whose section "powers" keys
// each power's script name to its description. Read from the art folder when the file is there,
// else from the interface archive; a missing file or key gives an empty description.
#pragma once

#include <memory>
#include <string>

class TMemIniFile;

class TExternalText {
 public:
  TExternalText();
  ~TExternalText();
  // Makes the ini file when there is none yet and fills it from "interface\powers.dat".
  void Load();
  // The value of Key in Section; empty when nothing is loaded or the key is missing.
  void ReadText(const std::string& Section, const std::string& Key, std::string& Value) const;
  void Unload();
  // The same from a text already read (the loader's own step).
  void LoadFromText(const std::string& Text);

 private:
  std::unique_ptr<TMemIniFile> Ini;
};
extern TExternalText* ExternalText;
