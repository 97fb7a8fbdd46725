// Ini text in memory from arbitrary bytes: the in-memory ini the settings use and the header ini
// of art files, read whole and written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/IniWalk.h"
#include "mapengine/resources/StringIniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  TMemIniFile Mem;
  Mem.SetText(Text);
  WalkIni(Mem);
  Mem.Text();
  TStringIniFile Header(Text);
  WalkIni(Header);
  return 0;
}
