/*
 * Turns one entry of a text table into a finished item. The fields are gathered first, because the
 * class field decides which object to create and may stand anywhere among them; the properties are
 * then loaded and the look is chosen. The table stays open between calls, and the caller owns the
 * item returned.
 */
#include "objects/items/ItemDatabase.h"

#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "objects/character/Item.h"
#include "platform/SysUtils.h"

TObject* TItemDatabase::MakeItem(const std::string& Name, const std::string& LayerName) {
  return GuardErrorValue<TObject*>("TItemDatabase.MakeItem: ", nullptr, [&]() -> TObject* {
    if (!Table || Table->FileName != ItemDBFile) Table = std::make_unique<TStringDatabase>(ItemDBFile);
    if (!Table->FindKey(Name)) return nullptr;
    TStringList Lines;
    Lines.Add("itemname=" + Table->GetFields(0));
    bool Weapon = false;
    for (int32_t I = 1;; ++I) {
      const std::string Field = Table->GetFields(I);
      // An empty field ends the entry, so fields after a gap are not read.
      if (Field.empty()) break;
      if (SameText(Field, "class=weapon")) Weapon = true;
      else Lines.Add(Field);
    }
    std::unique_ptr<TItem> Item = Weapon ? std::make_unique<TWeapon>(0, 0, 0, 1, true) : std::make_unique<TItem>(0, 0, 0, 1, true);
    Item->LoadProperties(Lines);
    if (PartManager) {
      // PartName comes from the loaded properties, so this must follow LoadProperties. An empty
      // answer keeps the image the table gave.
      const std::string Image = PartManager->GetImageFile(Item->PartName, LayerName);
      if (!Image.empty()) Item->LayeredImage = Image;
    }
    Item->TakeLayeredImage();
    return Item.release();
  });
}

TItemDatabase* GameItemDatabase() {
  static TItemDatabase Database;
  return &Database;
}
