// Starting inputs for savegame_fuzz: saves of a small game written by the game's own writer.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/SaveFuzzWorld.h"

// Builds a small world, saves it to a temporary folder, reads game.idx and town.dat back and joins
// them with a NUL, the byte at which savegame_fuzz splits its input. The folder is deleted only
// after both are in memory.
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string Dir = "/tmp/zarn-seeds-" + std::to_string(getpid()) + "-saves/";
  TSaveFuzzWorld World(Dir);
  auto* Player = World.Add<TCharacter>("Player");
  Player->IgnoreSave = true;
  Player->CharacterName = "Ana";
  ::Player = ::Current = Player;
  World.MakeMap();
  World.Journal.AddLogEntry("a,b,c");
  MasterControlObject->Addflag("metguard", true);
  MasterControlObject->AddPopOffList("12,3");
  if (!World.Saves->SaveMapDataToDisk("seed")) return 1;
  std::string Index, Map;
  ReadFileBytes(Dir + "savegames/seed/game.idx", Index);
  ReadFileBytes(Dir + "savegames/seed/town.dat", Map);
  FuzzWriteSeed(argv[1], "save0", Index + std::string(1, '\0') + Map);
  // With no NUL added, the fuzzer takes it all as game.idx and writes an empty town.dat.
  FuzzWriteSeed(argv[1], "save1", Index.substr(0, Index.size() / 2));
  World.Clear();
  DeleteTree(Dir, "/tmp");
  return 0;
}
