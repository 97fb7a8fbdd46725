// Writes the demo game folder: zarn_demo <gamedir>. Each step adds its part of the game's data.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/Profile.h"
#include "platform/SysUtils.h"
#include "tools/writers/DemoArt.h"
#include "tools/writers/DemoBase.h"
#include "tools/writers/DemoSound.h"

namespace {

void WriteDemoCharacterSounds(const std::string& GameDir) {
  const std::string Ini = IncludeTrailingBackslash(GameDir) + DemoIniName;
  for (const auto& [Key, Value] : DemoCharacterSoundKeys()) WriteProfileString(Ini, "Character", Key, Value);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zarn_demo <gamedir>\n");
    return 2;
  }
  const std::string GameDir = argv[1];
  try {
    WriteDemoBase(GameDir);
    WriteDemoArt(GameDir);
    WriteDemoSounds(GameDir);
    WriteDemoCharacterSounds(GameDir);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "zarn_demo: %s\n", E.what());
    return 1;
  }
  return 0;
}
