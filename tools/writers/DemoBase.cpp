/*
 * Lays down the settings file and six small archives that a demo game folder starts from.
 * WriteDemoBase makes the folder, then writes the settings, then the archives. Both writing steps
 * take the archive names from one shared array, so the names in the settings match the files on
 * disk.
 */
#include "tools/writers/DemoBase.h"

#include <stdexcept>
#include <vector>

#include "platform/Files.h"
#include "platform/SysUtils.h"
#include "tools/writers/IniWriter.h"
#include "tools/writers/PakWriter.h"

const char* const DemoIniName = "zarn.ini";
const char* const DemoFirstMap = "town.lvl";
// The position in this array carries meaning: WriteSettings ties each index to a settings key,
// WriteArchives pairs it with a folder prefix, and WriteDemoEffects adds its art to index 2,
// "engine.ag". Reordering the names means changing all of these together.
const char* const DemoArchiveNames[6] = {"sprite.ag", "static.ag", "engine.ag", "interface.ag", "game.ag", "Sound.ag"};

namespace {

std::string InFolder(const std::string& Dir, const std::string& Name) { return IncludeTrailingBackslash(Dir) + Name; }

// Gathers the sections in one TIniWriter and saves them to the game folder at the end. A Key
// belongs to the section named before it in the chain.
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
      .Key("LogCombat", "false")
      .Key("ShowRepaint", "false")
      .Key("Transition", "loading")
      .Key("StartFile", DemoFirstMap)
      .Key("Ending", "ending1,ending2");
  Ini.Section("Music").Key("file", "fill_S1.ogg,fill_S2.ogg,fill_S3.ogg,fill_S4.ogg");
  // The nine default keys written out, and C for the hit words.
  Ini.Section("HotKeys")
      .Key("66", "kaShowVillainBio")
      .Key("67", "kaToggleCheese")
      .Key("73", "kaToggleInterfaces")
      .Key("77", "kaShowMap")
      .Key("80", "kaPauseGame")
      .Key("87", "kaShowWristLink")
      .Key("88", "kaToggleXRay")
      .Key("109", "kaScreenShot")
      .Key("113", "kaQuickSave")
      .Key("114", "kaQuickLoad");
  // The heads-up display's places; the game writes them back when it ends.
  Ini.Section("Interface").Key("left", 752).Key("top", 10).Key("vert", 1).Key("enabled", 1).Key("Blended", 1);
  Ini.Section("HealthBar").Key("left", 752).Key("top", 478).Key("vert", 1);
  Ini.Section("WatchIcon").Key("left", 10).Key("top", 552).Key("vertical", 1).Key("visible", 1).Key("broken", 0);
  Ini.Section("MapIcon").Key("left", 60).Key("top", 552).Key("vertical", 1).Key("visible", 1);
  Ini.SaveToFile(InFolder(GameDir, DemoIniName));
}

// One small text entry per archive, under the folder prefix that archive serves.
void WriteArchives(const std::string& GameDir) {
  // Runs parallel to DemoArchiveNames, and the prefix need not match the file name: index 4 puts
  // "database\readme.txt" into "game.ag", and index 5 puts "sfx\readme.txt" into "Sound.ag".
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
  // An empty name is refused before any folder is made, and the folder must exist before the two
  // steps below write into it.
  if (GameDir.empty() || !ForceDirectories(GameDir)) throw std::runtime_error("cannot make the game folder " + GameDir);
  WriteSettings(GameDir);
  WriteArchives(GameDir);
}
