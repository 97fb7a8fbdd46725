// "interface\powers.dat" from arbitrary bytes, read as the game reads it (the file from the art
// folder through the loader): every power's description is then some text, never a crash or a read
// outside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "base/globalDeclare.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Files.h"
#include "powers/ExternalText.h"
#include "powers/SuperPowers.h"
#include "objects/character/Plugins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const std::string Folder = [] {
    const std::string Dir = "/tmp/zarn-fuzz-" + std::to_string(getpid()) + "-powers/";
    ForceDirectories(Dir + "interface");
    ArtPath = GamePath = Dir;
    InitSuperPowers();  // the registry's names, read against each input
    return Dir;
  }();
  WriteFileAtomic(Folder + "interface/powers.dat", std::string(reinterpret_cast<const char*>(Data), Size));
  ExternalText->Unload();
  ExternalText->Load();
  size_t Total = 0;
  for (TPowers* Power : RegisteredPowers()) Total += Power->GetDescription().size();
  if (Total > Size) std::abort();
  return 0;
}
