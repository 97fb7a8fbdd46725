// RunScript over arbitrary text: the scanner, symbols, If blocks and every command of the table,
// on the game state and a symbols file written once into a game folder of the fuzzer's own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "base/globalDeclare.h"
#include "control/script/Engine.h"
#include "control/state/GlobalGameControl.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Files.h"

namespace {
void MakeWorld() {
  GamePath = "/tmp/zarn-fuzz-" + std::to_string(getpid()) + "-game/";
  ForceDirectories(GamePath + "maps");
  WriteFileAtomic(GamePath + "maps/symbols.ini",
                  "[npc]\r\nname=Bob\r\nself=#npc.self#\r\ntwice=#npc.name##npc.name#\r\nscript=gameaddflag(a,1);\r\n");
  CreateScriptGlobals();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Made = (MakeWorld(), true);
  (void)Made;
  ScriptObject->RunScript(nullptr, std::string(reinterpret_cast<const char*>(Data), Size));
  MasterControlObject->Clear();
  return 0;
}
