// Writes the demo game folder: zarn_demo <gamedir>. Each step adds its part of the game's data.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/SysInfo.h"
#include "platform/SysUtils.h"
#include "tools/writers/DemoArt.h"
#include "tools/writers/DemoBase.h"
#include "tools/writers/DemoCharacter.h"
#include "tools/writers/DemoEffects.h"
#include "tools/writers/DemoForm.h"
#include "tools/writers/DemoFrontEnd.h"
#include "tools/writers/DemoHud.h"
#include "tools/writers/DemoWristLink.h"
#include "tools/writers/DemoStory.h"
#include "tools/writers/DemoMaps.h"
#include "tools/writers/DemoPowerLooks.h"
#include "tools/writers/DemoPowers.h"
#include "tools/writers/DemoScreens.h"
#include "tools/writers/DemoSound.h"
#include "tools/writers/DemoSpells.h"
#include "tools/writers/DemoTalk.h"
#include "tools/writers/TextTableWriter.h"

namespace {

void WriteDemoCharacterSounds(const std::string& GameDir) {
  TMemIniFile Ini(IncludeTrailingBackslash(GameDir) + DemoIniName);
  for (const auto& [Key, Value] : DemoCharacterSoundKeys()) Ini.WriteString("Character", Key, Value);
  if (!Ini.UpdateFile()) throw std::runtime_error("cannot write " + Ini.FileName());
}

// The art is built by the effects driver in the game folder; a fresh folder gets the one this build
// made (build/game beside this program), so the demo can be written anywhere.
void EnsureDriver(const std::string& GameDir) {
  const std::string Target = IncludeTrailingBackslash(GameDir) + "vrx_soft.so";
  if (FileExists(Target)) return;
  std::string Bytes;
  if (!ReadFileBytes(ExeFolder() + "game/vrx_soft.so", Bytes)) return;  // WriteDemoArt reports it
  ForceDirectories(GameDir);
  if (!WriteFileAtomic(Target, Bytes)) throw std::runtime_error("cannot write " + Target);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zarn_demo <gamedir>\n");
    return 2;
  }
  const std::string GameDir = argv[1];
  try {
    EnsureDriver(GameDir);
    WriteDemoBase(GameDir);
    WriteDemoFormPictures(GameDir);
    WriteDemoFrontEnd(GameDir);
    WriteDemoScreens(GameDir);
    WriteDemoArt(GameDir);
    WriteDemoCharacter(GameDir);
    WriteDemoEffects(GameDir);
    WriteDemoMaps(GameDir);
    WriteDemoSounds(GameDir);
    WriteDemoPowers(GameDir);
    WriteDemoSpells(GameDir);
    WriteDemoPowerLooks(GameDir);
    WriteDemoCharacterSounds(GameDir);
    WriteDemoTalk(GameDir);
    WriteDemoHud(GameDir);
    WriteDemoWristLink(GameDir);
    WriteDemoStory(GameDir);
    WriteDemoTables(GameDir);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "zarn_demo: %s\n", E.what());
    return 1;
  }
  return 0;
}
