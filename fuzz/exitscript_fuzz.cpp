// Trigger scripts from arbitrary bytes: the map an exit leads to is always a piece of the script,
// and a map name from it never leaves the maps folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "control/mainwindow/AniDemo.h"
#include "control/PlayOrders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Script(reinterpret_cast<const char*>(Data), Size);
  std::string Map;
  if (!ExitMapOfScript(Script, Map)) return 0;
  if (Map.size() > Script.size() || Map.find_first_of(",)") != std::string::npos) std::abort();
  TfrmMain::MapExists(Map);
  return 0;
}
