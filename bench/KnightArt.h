#pragma once
// The art the benchmarks' figures wear: the art kit's humanoid layers, the knight made of them, the
// fire ball and the demo's effect art, written into a fresh art folder and read back through the resource reader and the
// parts cache, as the game reads its characters. The knight's default equipment is one item per
// slot; Looks(N) gives N different sets of it (the full set first, then sets with pieces left off).
#include <memory>
#include <string>
#include <vector>

#include "base/globalDeclare.h"
#include "mapengine/characterart/CharacterResource.h"
#include "mapengine/resources/Parts.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/character/Item.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"
#include "tools/writers/ArtKit.h"
#include "tools/writers/DemoEffects.h"

class TKnightArt {
 public:
  TKnightArt() : Folder(CreateUniqueFolder("/tmp", "zarn-bench")) {
    if (Folder.empty()) return;
    ArtPath = Folder + "/";
    for (const TArtResource& Layer : KitHumanoidLayers("humanoid")) Write(Layer);
    for (const TArtResource& Look : DemoEffectArt()) Write(Look);
    Write(KitLayeredCharacter("sprites\\knight.pox", "humanoid",
                              "chest1=tunic\r\nleg1=trousers\r\nboot=boots\r\nweapon=sword\r\nshield=shield\r\n"
                              "outer=cloak\r\n"));
    Write(KitProjectile("sprites\\fireball.pox"));
    Figures = &FigureList;
    Parts = std::make_unique<TPartManager>("items.db", "xref.db");
    PartManager = Parts.get();
    Knight = OpenResource("sprites\\knight");
    FireBall = OpenResource("sprites\\fireball");
    WearDefaultEquipment();
  }
  ~TKnightArt() {
    Worn.clear();
    Items.clear();
    Knight.reset();
    FireBall.reset();
    FigureList.Clear();
    Figures = nullptr;
    PartManager = nullptr;
    Parts.reset();
    ArtPath.clear();
    if (!Folder.empty()) DeleteTree(Folder, "/tmp");
  }
  std::unique_ptr<TResource> Knight, FireBall;
  // The knight's default equipment as items, one per slot (null: the slot is empty).
  std::vector<TItem*> Worn;

  // Count different sets of the default equipment (at most one per subset of its pieces): the
  // full set, then the sets with one piece left off, then two, and so on.
  std::vector<std::vector<TItem*>> Looks(int Count) const {
    std::vector<size_t> Pieces;
    for (size_t Slot = 0; Slot < Worn.size(); ++Slot)
      if (Worn[Slot]) Pieces.push_back(Slot);
    std::vector<std::vector<TItem*>> Sets;
    for (size_t Off = 0; Off <= Pieces.size() && int(Sets.size()) < Count; ++Off)
      for (uint32_t Mask = 0; Mask < (1u << Pieces.size()) && int(Sets.size()) < Count; ++Mask) {
        if (size_t(__builtin_popcount(Mask)) != Off) continue;
        std::vector<TItem*> Set = Worn;
        for (size_t P = 0; P < Pieces.size(); ++P)
          if (Mask >> P & 1) Set[Pieces[P]] = nullptr;
        Sets.push_back(std::move(Set));
      }
    return Sets;
  }

 private:
  // The look names each slot's layer beside its naked layer.
  void WearDefaultEquipment() {
    auto* Look = dynamic_cast<TCharacterResource*>(Knight.get());
    if (!Look || !Look->Layered) return;
    const std::string LayerFolder = ExtractFilePath(Look->NakedLayerName);
    Worn.assign(EquipmentSlotCount, nullptr);
    for (int32_t Slot = 0; Slot < EquipmentSlotCount; ++Slot) {
      const std::string& Name = Look->LayerNames[size_t(Slot)];
      if (Name.empty()) continue;
      Items.push_back(std::make_unique<TItem>(0, 0, 0, 1, false));
      Items.back()->TAniFigure::SetResource(PartManager->GetLayerResource(LayerFolder + Name));
      Worn[size_t(Slot)] = Items.back().get();
    }
  }
  void Write(const TArtResource& R) {
    std::string Path = R.Name;
    for (char& C : Path)
      if (C == '\\') C = '/';
    WritePoxFile(ArtPath + Path, R.Pox());
  }
  std::vector<std::unique_ptr<TItem>> Items;
  std::string Folder;
  TStringList FigureList{true};
  std::unique_ptr<TPartManager> Parts;
};
