// RunScript over arbitrary text: the scanner, symbols, If blocks and every command of the table,
// on the game state, a symbols file written once into a game folder of the fuzzer's own, and a
// small world: the player, a companion in the party, a guard and a crate registered by GUID. The
// objects' properties, flags and titles are put back before every input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "base/globalDeclare.h"
#include "control/script/Engine.h"
#include "control/state/GlobalGameControl.h"
#include "fuzz/FuzzSupport.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "platform/Files.h"

namespace {
TStringList Registry;
TList Party;
TCharacter* Hero;
TCharacter* Sidekick;
TCharacter* Guard;
TSpriteObject* Crate;

template <class T> T* Register(const std::string& Guid, const std::string& Group) {
  T* Object = new T(0, 0, 0, 0, true);  // lives as long as the fuzzer
  Object->GUID = Guid;
  Object->GroupName = Group;
  Registry.AddObject(Guid, Object);
  return Object;
}

// Each object starts every input with the same few properties and flags.
void ResetObject(TGameObject* Object) {
  Object->PropertyList.Clear();
  Object->SetProperty("hp", "10");
  Object->SetProperty("onopen", "gameaddflag(opened,true);crate.setproperty(open=1);ifprop(open=1);endif");
  Object->SetProperty("onbell", "player.addflag(rang);setgroupproperty(guards,alert=1);causeevent(onopen)");
  if (auto* Character = dynamic_cast<TCharacter*>(Object)) Character->Flags.Clear();
}

void MakeWorld() {
  GamePath = "/tmp/zarn-fuzz-" + std::to_string(getpid()) + "-game/";
  ForceDirectories(GamePath + "maps");
  WriteFileAtomic(GamePath + "maps/symbols.ini",
                  "[npc]\r\nname=Bob\r\nself=#npc.self#\r\ntwice=#npc.name##npc.name#\r\nscript=gameaddflag(a,1);\r\n");
  CreateScriptGlobals();
  FigureInstances = &Registry;
  PartyList = &Party;
  Hero = Register<TCharacter>("hero", "");
  Sidekick = Register<TCharacter>("sidekick", "");
  Guard = Register<TCharacter>("guard1", "guards");
  Crate = Register<TSpriteObject>("crate", "guards");
  Player = Current = Hero;
  Party.Add(Hero);
  Party.Add(Sidekick);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Made = (MakeWorld(), true);
  (void)Made;
  for (TGameObject* Object : {static_cast<TGameObject*>(Hero), static_cast<TGameObject*>(Sidekick),
                              static_cast<TGameObject*>(Guard), static_cast<TGameObject*>(Crate)})
    ResetObject(Object);
  ScriptObject->RunScript(Crate, std::string(reinterpret_cast<const char*>(Data), Size));
  MasterControlObject->Clear();
  return 0;
}
