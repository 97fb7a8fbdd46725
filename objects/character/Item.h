// Items: objects that can be picked up, carried, equipped and dropped, and weapons.
#pragma once

#include <cstdint>
#include <string>

#include "objects/character/SpriteObject.h"
#include "objects/character/StatModifier.h"

class TItem : public TSpriteObject {
 public:
  using TSpriteObject::TSpriteObject;

  uint16_t Slots = 0;           // bit n: the item may go into equipment slot n
  TStatModifier Modifier;       // not added to the wearer's stats
  int32_t Value = 0;
  int32_t Weight = 0;
  int32_t Magic = 0;
  bool Identified = false;      // the secret name and information are shown
  std::string Title;            // a title the wearer holds while the item is equipped
  std::string ItemName;         // the key by which scripts find the item
  std::string DisplayName;
  std::string ItemInfo;
  std::string SecretName;
  std::string SecretInfo;
  std::string PartName;
  std::string OnPickUp;
  std::string OnDrop;
  int32_t InvX = 0, InvY = 0;   // top-left cell in an inventory grid
  int32_t InvW = 0, InvH = 0;   // size in grid cells
  int32_t LayerIndex = 0;
  std::string InventoryImage;
  std::string LayeredImage;     // the layered image (parts cache) that gives the item's look
};
