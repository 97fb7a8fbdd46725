// Characters' inventory and equipment, and the transfer of items between characters and containers.
#include <string>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "mapengine/characterart/CharacterResource.h"
#include "mapengine/resources/Parts.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/Container.h"
#include "objects/items/InventoryGrid.h"
#include "platform/SysUtils.h"

namespace {
// Turns the item names a character was saved or set up with into items, and moves items between
// inventory, equipment slots and containers. An item is first given a place by FindFreeInventoryXY
// and only then added by Carry or Receive, which do not check for room themselves. Items taken out
// of a list or slot are unlinked and disabled, not freed, because the registry or the view owns
// them. SetEquipment is the way into and out of a slot, since it also recomputes the stats.
constexpr int32_t InventoryColumns = 12, InventoryRows = 14;

void LogError(const std::string& Text) {
  if (Log) Log->LogError(Text);
}

// A new item of the item database, dressed for Layer; nullptr without one.
TItem* LoadItemFor(const std::string& Name, const std::string& Layer) {
  TObject* Made = PartManager ? PartManager->LoadItem(Name, Layer) : nullptr;
  auto* Item = dynamic_cast<TItem*>(Made);
  // An object of another class would be left without an owner, so it is freed here; deleting a
  // null pointer does nothing.
  if (!Item) delete Made;
  return Item;
}
}  // namespace

std::string TCharacter::NakedLayerName() const {
  auto* Look = dynamic_cast<TCharacterResource*>(Resource);
  return Look ? Look->NakedLayerName : std::string();
}

bool TCharacter::FindFreeInventoryXY(TItem* Item) {
  return GuardTagValue<bool>("TCharacter.FindFreeInventoryXY", false,
                             [&] { return FindFreeGridPlace(Inventory, Item, InventoryColumns, InventoryRows); });
}

TItem* TCharacter::GetEquipment(int32_t Slot) const {
  // A slot number out of range reads like an empty slot, so callers need no check of their own.
  return Slot >= 0 && Slot < EquipmentSlotCount ? Equipment[size_t(Slot)] : nullptr;
}

void TCharacter::SetEquipment(int32_t Slot, TItem* Item) {
  GuardTag("TCharacter.SetEquipment", [&] {
    if (Slot < 0 || Slot >= EquipmentSlotCount) return;
    // The item worn before is only overwritten, neither freed nor put back into the inventory. A
    // caller that still needs it must hold its pointer first, as TransferWorn does.
    Equipment[size_t(Slot)] = Item;
    if (Item) {
      // An item put on leaves the inventory, so that it is not listed both there and in the slot.
      Inventory.Remove(Item);
      Item->SetEnabled(false);
      if (Resource) Dress(Item);
    }
    // This runs for a null Item too, so emptying a slot also refreshes the stats.
    CalcStats();
  });
}

void TCharacter::Dress(TItem* Item) {
  if (PartManager) {
    const std::string Image = PartManager->GetImageFile(Item->PartName, NakedLayerName());
    // A body without layers keeps the item's own look.
    if (!Image.empty()) Item->LayeredImage = Image;
  }
  // LayeredImage must be set before this call, which takes the look from the image named there.
  Item->TakeLayeredImage();
}

void TCharacter::Carry(TItem* Item) {
  // Nothing is checked here: the caller must have had FindFreeInventoryXY succeed for this item
  // first.
  Inventory.Add(Item);
  Item->SetEnabled(false);
  Dress(Item);
}

void TCharacter::LoadEquipment(bool UseDefaults) {
  GuardTag("TCharacter.LoadEquipment", [&] {
    const std::string Layer = NakedLayerName();
    auto* Look = dynamic_cast<TCharacterResource*>(Resource);
    for (int32_t Slot = 0; Slot < EquipmentSlotCount; ++Slot) {
      std::string& Name = EquipmentNames[size_t(Slot)];
      // The look's default is used only when the slot has neither a name nor an item, so a second
      // call does not replace what is already worn.
      if (Name.empty() && UseDefaults && !Equipment[size_t(Slot)] && Look) Name = Look->LayerNames[size_t(Slot)];
      if (Name.empty()) continue;
      if (Resource) {
        if (TItem* Item = LoadItemFor(Name, Layer)) {
          // Registered at once: from here on the map's clearing frees it.
          Item->Register("");
          SetEquipment(Slot, Item);
        }
      }
      // The name is used up whether or not an item came of it; otherwise the next call would
      // create the same item again.
      Name.clear();
    }
    // Without a resource the list is kept, so a later call can still turn it into items.
    if (InventoryList.empty() || !Resource) return;
    for (int32_t I = 0;; ++I) {
      const std::string Name = GetToken(InventoryList, I, ',');
      // The first empty token ends the reading.
      if (Name.empty()) break;
      TItem* Item = LoadItemFor(Name, Layer);
      if (!Item) {
        LogError("Item (" + Name + ") could not be loaded");
      } else if (FindFreeInventoryXY(Item)) {
        Item->Register("");
        Carry(Item);
      } else {
        // The item was not registered yet, so nothing else refers to it and it can be deleted
        // directly.
        delete Item;
        LogError("Item (" + Name + ") could not be added to inventory");
      }
    }
    InventoryList.clear();
  });
}

bool TCharacter::HasItem(const std::string& ItemName) {
  return GuardErrorValue<bool>("TCharacter.HasItem: ", false, [&] {
    if (FindNamedItem(Inventory, ItemName)) return true;
    // Worn items count as possessed too.
    for (TItem* Item : Equipment)
      if (Item && Item->IsNamed(ItemName)) return true;
    return false;
  });
}

bool TCharacter::InInventory(const std::string& ItemName) {
  // Despite the name, this is also true for a worn item, because it asks HasItem.
  return GuardTagValue<bool>("TCharacter.InInventory", false, [&] { return HasItem(ItemName); });
}

void TCharacter::RemoveItem(const std::string& ItemName) {
  GuardError("TCharacter.RemoveItem: ", [&] {
    int32_t Index = -1;
    // Only the first match goes, and the inventory is searched before the slots: with one copy
    // carried and one worn, the worn one stays.
    if (TItem* Item = FindNamedItem(Inventory, ItemName, &Index)) {
      Item->SetEnabled(false);
      Inventory.Delete(Index);
      return;
    }
    for (int32_t Slot = 0; Slot < EquipmentSlotCount; ++Slot) {
      TItem* Item = Equipment[size_t(Slot)];
      if (!Item || !Item->IsNamed(ItemName)) continue;
      Item->SetEnabled(false);
      // Going through SetEquipment instead of clearing the array entry also brings the stats up to
      // date.
      SetEquipment(Slot, nullptr);
      return;
    }
  });
}

// ---- transfers ----

namespace {

// Where an item can go: a character's inventory or a container's grid. False: no room.
bool HasRoomFor(TGameObject* To, TItem* Item) {
  // The result is also false for a receiver that is neither a character nor a container.
  if (auto* C = dynamic_cast<TCharacter*>(To)) return C->FindFreeInventoryXY(Item);
  if (auto* Box = dynamic_cast<TContainer*>(To)) return Box->FindFreeInventoryXY(Item);
  return false;
}

void Receive(TGameObject* To, TItem* Item) {
  // A character dresses the item for its own body through Carry; a container only stores and
  // disables it.
  if (auto* C = dynamic_cast<TCharacter*>(To)) C->Carry(Item);
  else if (auto* Box = dynamic_cast<TContainer*>(To)) {
    Box->Items.Add(Item);
    Item->SetEnabled(false);
  }
}

bool TransferWorn(TCharacter& From, TGameObject* To, const std::string& ItemName, bool& Moved) {
  for (int32_t Slot = 0; Slot < EquipmentSlotCount; ++Slot) {
    TItem* Item = From.Equipment[size_t(Slot)];
    if (!Item || !Item->IsNamed(ItemName)) continue;
    const bool Receiver = dynamic_cast<TCharacter*>(To) || dynamic_cast<TContainer*>(To);
    if (!Receiver) return true;
    // Room is checked before the slot is emptied, so a full receiver leaves the item worn.
    if (!HasRoomFor(To, Item)) return false;
    From.SetEquipment(Slot, nullptr);
    Receive(To, Item);
    Moved = true;
    return true;
  }
  // True here means only that no lack of room was met; Moved tells whether the item changed hands.
  return true;
}

}  // namespace

bool TransferItem(TGameObject* From, TGameObject* To, const std::string& ItemName, bool DropIfFull,
                  bool* Moved) {
  bool Result = true, Arrived = false;
  GuardTag("Character.TransferItem", [&] {
    auto* Giver = dynamic_cast<TCharacter*>(From);
    auto* Box = dynamic_cast<TContainer*>(From);
    TList* List = Giver ? &Giver->Inventory : Box ? &Box->Items : nullptr;
    if (!List) return;
    int32_t Index = -1;
    TItem* Item = FindNamedItem(*List, ItemName, &Index);
    if (!Item) {
      // Worn items are looked at only when the inventory has no match, and DropIfFull plays no
      // part for them.
      if (Giver) Result = TransferWorn(*Giver, To, ItemName, Arrived);
      return;
    }
    auto* Taker = dynamic_cast<TCharacter*>(To);
    if (Taker && !Taker->FindFreeInventoryXY(Item)) {
      if (Taker != Current) return;  // another full receiver: nothing moves
      // Only the current character reports a full inventory with false. With DropIfFull the item
      // still leaves the giver and lands at the taker's feet, while Moved stays false.
      Result = false;
      if (!DropIfFull) return;
      List->Delete(Index);
      Taker->Dress(Item);
      Item->PlaceOnMap(Taker->X, Taker->Y, Taker->Z);
      Item->Drop();
      return;
    }
    // A receiver of any other kind gets nothing, yet the result stays true.
    if (!Taker && !dynamic_cast<TContainer*>(To)) return;
    if (!Taker && !HasRoomFor(To, Item)) {
      Result = false;
      return;
    }
    // Index is still valid, because the list has not changed since FindNamedItem set it.
    List->Delete(Index);
    Receive(To, Item);
    Arrived = true;
  });
  if (Moved) *Moved = Arrived;
  return Result;
}
