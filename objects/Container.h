// Containers: drawn map objects (chests, crates, lockers) that hold items in a grid of their own,
// open and close with an animation, run scripts when they do, and are handed to the main window's
// object-inventory operation when opened without a script.
#pragma once

#include <cstdint>
#include <string>

#include "objects/character/Item.h"
#include "objects/character/SpriteObject.h"
#include "platform/Classes.h"

// What the main window does for the game objects (implemented by game control).
class IObjectInventory {
 public:
  virtual ~IObjectInventory() = default;
  // Shows Container's contents to Character (the object-inventory screen).
  virtual void BeginObjInventory(TCharacter* Character, TSpriteObject* Container) = 0;
};
extern IObjectInventory* ObjectInventory;  // null: nothing is shown

class TContainer : public TSpriteObject {
 public:
  TContainer(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled);
  ~TContainer() override;

  bool OpenPending = false;   // the "Open" animation runs; the container opens at its end
  bool Closed = true;
  bool Busy = false;          // an open or close animation runs
  std::string OpenSounds;     // comma lists of sample names
  std::string CloseSounds;
  bool ShowInventory = false; // the next frame step hands the container to the inventory screen
  std::string ItemListText;   // "inventory.listofitems" as set, consumed by Init
  TList Items;                // TItem inside (not owned)
  bool Locked = false;        // exactly when KeyName is not empty
  std::string KeyName;
  std::string OnOpen, OnClose, OnOpenAttempt;
  int32_t GridWidth = 0, GridHeight = 0;  // half units: the grid is twice as wide and high
  bool AlwaysOpen = false;
  bool Initialised = false;   // Init ran: a restored "closed" shows its still frame at once

  // ---- overrides ----
  void DoFrame() override;
  void GetProperty(const std::string& Name, std::string& Value) override;
  void SetProperty(const std::string& Name, const std::string& Value) override;
  void SaveProperties(TStringList& Lines) override;
  void Init() override;
  void GetName(std::string& AName) override;
  using TSpriteObject::GetName;
  bool DoAction(const std::string& ActionName) override;
  void Activate() override;

  virtual void ScriptEnd(TAniFigure* Sender);

  void Open();
  void Close();
  bool FindFreeInventoryXY(TItem* Item);
  bool FixMissigItem();
  bool HasItem(const std::string& ItemName);
  void RemoveItem(const std::string& ItemName);
  void SetOpenSound(const std::string& List);
  void SetCloseSound(const std::string& List);
  int32_t GridColumns() const;
  int32_t GridRows() const;

 private:
  void LoadListedItems();
  // "inventory.listofitems": kept for the set-up, or after it the contents replaced by the list.
  void SetItemList(const std::string& List);
  void ShowStillFrame();
  std::string ItemNames() const;
};

// Preloads every sample of the comma list List as a map sound, then Field := List; a failure is
// logged under Tag.
void StoreSoundList(const char* Tag, const std::string& List, std::string& Field);
