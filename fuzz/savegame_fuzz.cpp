// Saved games from arbitrary bytes: the text before the first NUL is "game.idx", the rest the map
// file "town.dat". Reading and checking the save, loading the player and the game state from it
// and giving the map's objects their lines must log what is bad and never read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include <fstream>

#include "fuzz/FuzzSupport.h"
#include "fuzz/SaveFuzzWorld.h"
#include "platform/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const std::string Dir = [] {
    const std::string D = "/tmp/zarn-fuzz-" + std::to_string(getpid()) + "-saves/";
    ForceDirectories(D + "savegames/fuzz");
    return D;
  }();
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  const size_t Nul = Bytes.find('\0');
  FuzzWriteFile(Dir + "savegames/fuzz/game.idx", Bytes.substr(0, Nul));
  FuzzWriteFile(Dir + "savegames/fuzz/town.dat", Nul == std::string::npos ? std::string() : Bytes.substr(Nul + 1));
  TSaveFuzzWorld World(Dir);
  if (World.Saves->ReadSaveGame("fuzz") && World.Saves->LoadPlayer("fuzz")) {
    World.MakeMap();
    World.MapName = "town.lvl";
    World.Saves->RestoreMapState();
    // What a save of the loaded game would write (kept in memory: disk writes are the writer's).
    World.Saves->StoreMapState();
    TMemIniFile Index;
    World.Saves->WriteGameIndex(Index);
    SaveFileText(Index);
  }
  return 0;
}
