// Property lines and text tables from arbitrary bytes: loading them into objects, reading every key
// back, saving, and looking titles up must log what is bad and never read out of bounds.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "base/globalDeclare.h"
#include "fuzz/FuzzSupport.h"
#include "objects/Character.h"
#include "objects/Container.h"
#include "objects/Door.h"
#include "objects/Titles.h"
#include "objects/machinery/Machinery.h"
#include "objects/projectiles/Guns.h"
#include "objects/items/ItemDatabase.h"
#include "platform/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  // The same bytes serve as the symbols file, so references resolve against hostile values too.
  static const std::string Dir = [] {
    const std::string D = "/tmp/zarn-fuzz-" + std::to_string(getpid()) + "-props/";
    ForceDirectories(D + "maps");
    return D;
  }();
  std::ofstream(Dir + "maps/symbols.ini", std::ios::binary | std::ios::trunc)
      .write(Text.data(), static_cast<std::streamsize>(Text.size()));
  GamePath = Dir;

  TStringList Lines;
  Lines.SetText(Text);
  TCharacter Character(0, 0, 0, 1, true);
  TSpriteObject Sprite(0, 0, 0, 1, true);
  TAbstractObject Abstract(0, 0, 0);
  TWeapon Weapon(0, 0, 0, 1, true);
  TContainer Chest(0, 0, 0, 1, true);
  TDoor Door(0, 0, 0, 1, true);
  TTrigger Trigger(0, 0, 0);
  TEventTimer Timer(0, 0, 0);
  TSoundPlayer Sounds(0, 0, 0);
  TPathCorner Corner(0, 0, 0);
  TGun Gun(0, 0, 0, 1, true);
  for (TGameObject* Object : {static_cast<TGameObject*>(&Character), static_cast<TGameObject*>(&Sprite),
                              static_cast<TGameObject*>(&Abstract), static_cast<TGameObject*>(&Weapon),
                              static_cast<TGameObject*>(&Chest), static_cast<TGameObject*>(&Door),
                              static_cast<TGameObject*>(&Trigger), static_cast<TGameObject*>(&Timer),
                              static_cast<TGameObject*>(&Sounds), static_cast<TGameObject*>(&Corner),
                              static_cast<TGameObject*>(&Gun)}) {
    Object->LoadProperties(Lines);
    for (int I = 0; I < Lines.Count(); ++I) Object->Property(Lines.Names(I));
    TStringList Saved;
    Object->SaveProperties(Saved);
  }

  // Hostile grid sizes and places: the searches stay inside their tables.
  TItem Probe(0, 0, 0, 1, true);
  Probe.LoadProperties(Lines);
  Chest.FindFreeInventoryXY(&Probe);
  Character.FindFreeInventoryXY(&Probe);

  // The same bytes as the item database: every item it names is made and freed.
  ItemDBFile = FuzzWriteInput("items.db", Data, Size);
  TItemDatabase Items;
  TStringDatabase Names(ItemDBFile);
  for (int I = 0; I < Names.Keys.Count() && I < 64; ++I) delete Items.MakeItem(Names.Keys[I], "");

  TTitlesDB Titles(FuzzWriteInput("titles.db", Data, Size));
  for (int I = 0; I < Titles.Keys.Count() && I < 64; ++I) Titles.GetStatModifier(Titles.Keys[I]);
  return 0;
}
