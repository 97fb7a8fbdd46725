// Items: objects that can be picked up, carried, equipped and dropped, and weapons.
//
// An item is a map object registered in FigureInstances. Lists that carry it (a character's
// inventory and equipment, a container's items) never own it: while it lies on the map or was
// ever drawn the view owns it, otherwise the map's clearing frees it through the registry.
#pragma once

#include <cstdint>
#include <string>

#include "objects/character/SpriteObject.h"
#include "objects/character/StatModifier.h"

class TCharacter;

// The slot words of the "slot" property, in slot order.
extern const char* const ItemSlotTokens[16];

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

  // ---- overrides ----
  void SetResource(TAniResource* AResource) override;
  void GetProperty(const std::string& Name, std::string& Value) override;
  void SetProperty(const std::string& Name, const std::string& Value) override;
  void SaveProperties(TStringList& Lines) override;  // the four placement lines only
  void Init() override;
  void GetName(std::string& AName) override;
  using TSpriteObject::GetName;
  bool ShouldSave() override;  // only while it lies on the map

  // ---- virtual operations, in this order after the sprite object's ----
  virtual void GetInfo(std::string& Info);
  // A copy registered under Guid and added to the view; Copy given: only the values are copied.
  virtual void Clone(TItem*& Copy, const std::string& Guid);
  virtual void Equip(TCharacter* Character);
  virtual bool CanEquip(uint8_t Slot, TCharacter* Character);
  virtual bool CanUse(TCharacter* Character);
  virtual void PickUp();  // runs OnPickUp
  virtual void Drop();    // shows the item lying and runs OnDrop

  bool IsNamed(const std::string& Name) const;  // ItemName, ignoring case
  // Takes the layered image named by LayeredImage as the item's look (nothing for an empty name).
  void TakeLayeredImage();
  // Lays the item on the map at (PX, PY, PZ), enabled and drawn (added to the view when it is not in one).
  void PlaceOnMap(int32_t PX, int32_t PY, int32_t PZ);
  // Registers the item in FigureInstances under Guid unless it is there already.
  void Register(const std::string& Guid);

 protected:
  void CopyItemValues(TItem& Copy) const;
  bool SetItemProperty(const std::string& Name, const std::string& Value);
  bool GetItemProperty(const std::string& Name, std::string& Value);

 private:
  void ShowLyingFrame();
};

class TWeapon : public TItem {
 public:
  using TItem::TItem;
  ~TWeapon() override;

  std::string AttackSound, StrikeMetalSound, StrikeLeatherSound;
  int32_t Range = 4;            // at least 4
  bool TwoHanded = false;
  int32_t MinStrength = 0, MinCoordination = 0, MaxRestriction = 0;

  void GetProperty(const std::string& Name, std::string& Value) override;
  void SetProperty(const std::string& Name, const std::string& Value) override;
  void Clone(TItem*& Copy, const std::string& Guid) override;

  // ---- virtual operations after the item's ----
  virtual void DoDamage(TCharacter* Attacker, TCharacter* Target);
  virtual void GetDamage();

  void SetRange(int32_t AValue) { Range = AValue < 4 ? 4 : AValue; }
  void SetAttackSound(const std::string& Text) { AttackSound = Text; }
  void SetStrikeLeatherSound(const std::string& Text) { StrikeLeatherSound = Text; }
  void SetStrikeMetalSound(const std::string& Text) { StrikeMetalSound = Text; }
};
