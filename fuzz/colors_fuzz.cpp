// "interface\colors.dat" from arbitrary bytes, read as the creation screen reads it (the file from
// the art folder through the loader, each of the four palettes): every swatch gets its three
// numbers, never a crash or a read outside the bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "screens/character/CharacterCreation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const std::string Folder = [] {
    const std::string Dir = "/tmp/zarn-fuzz-" + std::to_string(getpid()) + "-colors/";
    ForceDirectories(Dir + "interface");
    ArtPath = GamePath = Dir;
    return Dir;
  }();
  WriteFileAtomic(Folder + "interface/colors.dat", std::string(reinterpret_cast<const char*>(Data), Size));
  for (const char* Section : PaletteSections) {
    TMemIniFile Ini;
    LoadStringFromPAK(Ini, nullptr, ArtPath, ColorsFileName);
    const TPalette P = ReadPalette(Ini, Section);
    volatile int64_t Sum = 0;
    for (const TTint& T : P) Sum = Sum + T.R + T.G + T.B;
  }
  return 0;
}
