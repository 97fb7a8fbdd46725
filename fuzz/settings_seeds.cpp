// Starting settings files for settings_fuzz: empty, the demo's, and one with bad values.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tools/writers/IniWriter.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string Dir = argv[1];
  FuzzWriteSeed(Dir, "empty.ini", "");
  TIniWriter Good;
  // Interval 30 and Gamma 255 lie inside the ranges settings_fuzz checks, 1 to 1000 and 10 to 511.
  Good.Section("Settings").Key("ArtPath", "art").Key("Interval", 30).Key("Gamma", 255).Key("UseTimer", "true");
  Good.Section("HotKeys").Key("80", "kaPauseGame").Key("113", "kaQuickSave");
  Good.Section("WatchIcon").Key("left", 10).Key("top", 552).Key("visible", 0);
  FuzzWriteSeed(Dir, "good.ini", Good.Text());
  TIniWriter Bad;
  // Interval -5 and SoundVolume 99999 fall outside the checked ranges and ArtPath is empty, so the
  // reader must replace or bound them to pass; the section names also change to lower case.
  Bad.Section("settings").Key("Interval", -5).Key("Gamma", "x").Key("SoundVolume", 99999).Key("ArtPath", "");
  Bad.Section("hotkeys").Key("300", "kaNone").Key("P", "kaFly").Key("-1", "kaShowMap");
  Bad.Section("MapIcon").Key("left", "ten");
  FuzzWriteSeed(Dir, "bad.ini", Bad.Text());
  return 0;
}
