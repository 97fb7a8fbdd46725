#include "tools/writers/DemoBase.h"

#include <stdexcept>
#include <vector>

#include "platform/Files.h"
#include "platform/SysUtils.h"
#include "tools/writers/IniWriter.h"
#include "tools/writers/PakWriter.h"

const char* const DemoIniName = "zarn.ini";
const char* const DemoArchiveNames[6] = {"sprite.ag", "static.ag", "engine.ag", "interface.ag", "game.ag", "Sound.ag"};

namespace {

std::string InFolder(const std::string& Dir, const std::string& Name) { return IncludeTrailingBackslash(Dir) + Name; }

void WriteSettings(const std::string& GameDir) {
  TIniWriter Ini;
  Ini.Section("Settings")
      .Comment("Folders: a missing key means the game folder; a relative folder is taken from it.")
      .Comment("ArtPath, TilePath and SoundPath are left to that default.")
      .Key("Debug", 0)
      .Key("Interface", "interface\\")
      .Key("SaveGamePath", "savegames\\")
      .Key("ItemDB", "items.db")
      .Key("XRefDB", "xref.db")
      .Key("TitlesDB", "titles.db")
      .Key("spritelib", DemoArchiveNames[0])
      .Key("staticlib", DemoArchiveNames[1])
      .Key("enginelib", DemoArchiveNames[2])
      .Key("interfacepak", DemoArchiveNames[3])
      .Key("Gamelib", DemoArchiveNames[4])
      .Key("SoundFxPAK", DemoArchiveNames[5])
      .Key("SoundVolume", 127)
      .Key("MusicVolume", 255)
      .Key("UseTimer", "true")
      .Key("Interval", 30)
      .Key("Gamma", 255)
      .Key("Shadows", 1)
      .Key("UseCharacterPopUps", "true")
      .Key("LogCombat", "false");
  Ini.SaveToFile(InFolder(GameDir, DemoIniName));
}

// One small text entry per archive, under the folder prefix that archive serves.
void WriteArchives(const std::string& GameDir) {
  const char* const Prefixes[6] = {"sprite", "static", "engine", "interface", "database", "sfx"};
  for (int I = 0; I < 6; ++I) {
    std::vector<TPakWriterEntry> Entries = {
        {std::string(Prefixes[I]) + "\\readme.txt",
         std::string("Zarn demo archive ") + DemoArchiveNames[I] + "\r\n"}};
    WritePak(InFolder(GameDir, DemoArchiveNames[I]), Entries);
  }
}

}  // namespace

void WriteDemoBase(const std::string& GameDir) {
  if (GameDir.empty() || !ForceDirectories(GameDir)) throw std::runtime_error("cannot make the game folder " + GameDir);
  WriteSettings(GameDir);
  WriteArchives(GameDir);
}
