// The item database: the text table "items.db" (ItemDBFile), one item per line: the item's name,
// then "property=value" fields ("class=weapon" makes a weapon). The parts cache makes its items
// through it.
#pragma once

#include <memory>
#include <string>

#include "mapengine/resources/Parts.h"
#include "objects/Titles.h"

class TItemDatabase : public IItemMaker {
 public:
  // A new item called Name (enabled, at 0, 0, 0) dressed for a body drawn with the layer LayerName;
  // nullptr when the table lacks it. The table is read again when ItemDBFile names another file.
  TObject* MakeItem(const std::string& Name, const std::string& LayerName) override;

 private:
  std::unique_ptr<TStringDatabase> Table;
};

// The one item database; game control installs it as ItemMaker.
TItemDatabase* GameItemDatabase();
