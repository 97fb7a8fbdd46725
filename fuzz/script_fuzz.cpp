// RunScript over arbitrary text: the scanner, symbols, If blocks and every command of the table,
// on the game state, a symbols file written once into a game folder of the fuzzer's own, and a
// small world: the player, a companion in the party, a guard and a crate registered by GUID. The
// objects' properties, flags and titles are put back before every input. Each input also runs on
// a recording interpreter read as it runs and from its kept reading, which must hand the commands
// the same statements.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "base/globalDeclare.h"
#include "control/script/Engine.h"
#include "control/script/EngineCommands.h"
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

// A second interpreter whose every command but the block ones records what the statement handed
// it (the If commands hold or not by their parameters), to compare a text read as it runs with its
// kept reading, statement by statement, without a world that the commands change.
std::string Trail;
TScriptObject* Recorder = nullptr;

void Record(TScriptObject&, TRSVars& V) {
  Trail += V.Token + "|" + V.ObjectName + "|" + V.ParamText + "|" + V.Line + "|" +
           std::to_string(reinterpret_cast<uintptr_t>(V.Target) % 9973);
  for (const std::string& P : V.Params) Trail += "|" + P;
  Trail += "\n";
  if (V.Token.compare(0, 2, "if") == 0) V.SkipBlock = V.ParamText.size() % 2 == 1;
}

void MakeRecorder() {
  Recorder = new TScriptObject;  // lives as long as the fuzzer
  for (const TScriptCommandRow& Row : ScriptCommandTable())
    if (std::string(Row.Name) != "elsedo" && std::string(Row.Name) != "endif")
      Recorder->AddCommand({Row.Name, Record, Row.ParamCount});
}

std::string Recorded(const std::string& Text) {
  Trail.clear();
  Recorder->RunScript(Crate, Text);
  return Trail;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Made = (MakeWorld(), MakeRecorder(), true);
  (void)Made;
  for (TGameObject* Object : {static_cast<TGameObject*>(Hero), static_cast<TGameObject*>(Sidekick),
                              static_cast<TGameObject*>(Guard), static_cast<TGameObject*>(Crate)})
    ResetObject(Object);
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  ScriptObject->RunScript(Crate, Text);  // read, kept and run
  MasterControlObject->Clear();
  // The same text read as it runs and from its kept reading hands the commands the same.
  Recorder->KeepReadings = false;
  const std::string AsItRuns = Recorded(Text);
  Recorder->KeepReadings = true;
  if (Recorded(Text) != AsItRuns || Recorded(Text) != AsItRuns) __builtin_trap();
  return 0;
}
