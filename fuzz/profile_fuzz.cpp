// Settings files on disk from arbitrary bytes, read and rewritten through the profile functions
// (TIniFile reads the file on every call and rewrites it on every write).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/IniWalk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Path = FuzzWriteInput("profile_fuzz.ini", Data, Size);
  TIniFile Ini(Path);
  WalkIni(Ini);
  TMemIniFile Loaded(Path);
  Loaded.ReadString("Fuzz", "Key", "");
  return 0;
}
