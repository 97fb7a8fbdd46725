// Inventories: the grid's places, equipment, lookups and removal, the transfers between characters
// and containers with every branch, and the item classes' properties, names, uses and save form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mapengine/resources/Parts.h"
#include "objects/Character.h"
#include "objects/Container.h"
#include "objects/items/ItemDatabase.h"
#include "tests/objects/ObjectFixtures.h"
#include "tools/writers/TextTableWriter.h"

namespace {

using testing::HasSubstr;

// Checks what happens to items as they move into grid cells, into equipment slots and between
// characters and containers, and how they load, name, copy and save themselves. Inventories and
// slots refer to items by plain pointer, so the fixture owns the ones it makes through Items and
// places them with its helpers. TransferItem also depends on the global Current, which tests set
// for the case at hand. The database test needs its globals in place before the character loads
// its equipment, and it clears them again at the end.
class InventoryTest : public ObjectTest {
 protected:
  void TearDown() override {
    // Current can point at a character local to a test body, which is already gone here, so it
    // must not stay set.
    Current = nullptr;
    ObjectTest::TearDown();
  }
  // A new item of W x H cells called Name, owned by the test.
  TItem* Item(int32_t W, int32_t H, const std::string& Name = "thing") {
    Items.push_back(std::make_unique<TItem>(0, 0, 0, 1, true));
    TItem* I = Items.back().get();
    I->InvW = W;
    I->InvH = H;
    I->ItemName = Name;
    return I;
  }
  // Carried at (X, Y) without a search.
  TItem* CarriedAt(TCharacter& C, int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& Name = "thing") {
    // The place is written straight into the item, so a test can store positions that a search
    // would not give, such as -5, or column 10 with a width of 5.
    TItem* I = Item(W, H, Name);
    I->InvX = X;
    I->InvY = Y;
    C.Inventory.Add(I);
    return I;
  }
  // Declared before the characters and so destroyed after them: their lists and slots do not
  // outlive the items they point to.
  std::vector<std::unique_ptr<TItem>> Items;
  TCharacter Hero{0, 0, 0, 1, true};
  TCharacter Other{50, 60, 0, 1, true};
};

// The grid is 12 cells wide and 14 high. Column 0 is tried from top to bottom before column 1, and
// the first place where the whole item fits is written into its InvX and InvY.
TEST_F(InventoryTest, TheGridIsSearchedColumnByColumn) {
  struct TCase {
    const char* What;
    std::vector<std::vector<int32_t>> Carried;  // x, y, w, h
    int32_t W, H;
    bool Fits;
    int32_t X, Y;
  } Cases[] = {
      {"empty", {}, 2, 3, true, 0, 0},
      {"one full-grid item", {{0, 0, 12, 14}}, 1, 1, false, 0, 0},
      {"wider than the grid", {}, 13, 1, false, 0, 0},
      {"taller than the grid", {}, 1, 15, false, 0, 0},
      {"exactly the grid", {}, 12, 14, true, 0, 0},
      {"column 0 full", {{0, 0, 1, 14}}, 1, 1, true, 1, 0},
      {"top of column 0 taken", {{0, 0, 1, 2}}, 1, 1, true, 0, 2},
      {"a gap too small in column 0", {{0, 0, 1, 1}, {0, 3, 1, 11}}, 1, 3, true, 1, 0},
      {"a stored place past the edge blocks only its inside cells", {{10, 12, 5, 5}}, 2, 2, true, 0, 0},
      {"the last free cell", {{0, 0, 11, 14}, {11, 0, 1, 13}}, 1, 1, true, 11, 13},
      {"a huge stored size", {{-5, -5, 2000000000, 2000000000}}, 1, 1, false, 0, 0},
  };
  // In the small-gap case rows 0 and 3 to 13 of column 0 are taken, so only rows 1 and 2 are free;
  // an item 3 high moves on to column 1. The item stored at (10, 12) blocks just columns 10 and 11
  // in rows 12 and 13. The huge item has to be clipped to the grid as well, since visiting its own
  // cells one by one would never finish in practice.
  for (const TCase& Case : Cases) {
    TCharacter C(0, 0, 0, 1, true);
    for (const auto& P : Case.Carried) CarriedAt(C, P[0], P[1], P[2], P[3]);
    TItem* New = Item(Case.W, Case.H);
    // No search can answer -7, so the value shows whether a place was written at all.
    New->InvX = New->InvY = -7;
    EXPECT_EQ(C.FindFreeInventoryXY(New), Case.Fits) << Case.What;
    if (Case.Fits) {
      EXPECT_EQ(New->InvX, Case.X) << Case.What;
      EXPECT_EQ(New->InvY, Case.Y) << Case.What;
    } else {
      EXPECT_EQ(New->InvX, -7) << Case.What << ": a failed search leaves the place";
    }
  }
  EXPECT_FALSE(Hero.FindFreeInventoryXY(nullptr));
}

TEST_F(InventoryTest, EquippingTakesTheItemOutOfTheInventoryAndLookupsFindWornAndCarried) {
  TItem* Sword = CarriedAt(Hero, 0, 0, 1, 3, "Sword");
  TItem* Ring = CarriedAt(Hero, 1, 0, 1, 1, "ring");
  Hero.SetEquipment(slWeapon, Sword);
  EXPECT_EQ(Hero.GetEquipment(slWeapon), Sword);
  EXPECT_EQ(Hero.Inventory.IndexOf(Sword), -1);
  // A slot number that does not exist answers null.
  EXPECT_EQ(Hero.GetEquipment(99), nullptr);
  for (const char* Name : {"sword", "SWORD", "Ring"}) {
    EXPECT_TRUE(Hero.HasItem(Name)) << Name;
    // Despite its name, InInventory also finds the worn sword, which has just left the Inventory
    // list.
    EXPECT_TRUE(Hero.InInventory(Name)) << Name;
  }
  EXPECT_FALSE(Hero.HasItem("shield"));
  // Clearing the slot only lets go of the pointer; the sword itself still belongs to the fixture.
  Hero.SetEquipment(slWeapon, nullptr);
  EXPECT_EQ(Hero.GetEquipment(slWeapon), nullptr);
  EXPECT_FALSE(Hero.HasItem("sword")) << "unequipping does not put the item back";
  EXPECT_TRUE(Hero.HasItem("ring"));
  (void)Ring;
}

TEST_F(InventoryTest, RemovingTakesOneCarriedItemBeforeAWornOne) {
  TItem* Worn = Item(1, 1, "key");
  // The worn key is put on before the carried ones exist, so it is spared because it is worn and
  // not because it came last.
  Hero.SetEquipment(slMisc1, Worn);
  TItem* First = CarriedAt(Hero, 0, 0, 1, 1, "key");
  TItem* Second = CarriedAt(Hero, 1, 0, 1, 1, "key");
  // Switched on by hand, so that the check below proves that RemoveItem switches the removed item
  // off.
  First->Enabled = Second->Enabled = true;
  Hero.RemoveItem("KEY");
  EXPECT_EQ(Hero.Inventory.IndexOf(First), -1);
  EXPECT_FALSE(First->Enabled);
  EXPECT_NE(Hero.Inventory.IndexOf(Second), -1);
  EXPECT_EQ(Hero.GetEquipment(slMisc1), Worn);
  // The second call takes the other carried key, and the third, with none left in the list,
  // empties the slot.
  Hero.RemoveItem("key");
  Hero.RemoveItem("key");
  EXPECT_EQ(Hero.Inventory.Count(), 0);
  EXPECT_EQ(Hero.GetEquipment(slMisc1), nullptr);
  EXPECT_FALSE(Hero.HasItem("key"));
}

TEST_F(InventoryTest, TransfersBetweenCharactersAndContainers) {
  // Result is what TransferItem returns and Outcome is where the item ends up. They are kept apart
  // because the return value does not tell: a full character who is not Current gives true
  // although the item stays with the giver.
  struct TCase {
    const char* What;
    bool FromWorn;         // the giver wears the item instead of carrying it
    bool ToContainer;
    bool ReceiverFull;
    bool ReceiverIsCurrent;
    bool DropIfFull;
    bool Result;
    enum { Moved, Stayed, Dropped } Outcome;
  } Cases[] = {
      {"carried to a character", false, false, false, false, false, true, TCase::Moved},
      {"worn to a character empties the slot", true, false, false, false, false, true, TCase::Moved},
      {"carried to a container", false, true, false, false, false, true, TCase::Moved},
      {"worn to a container", true, true, false, false, false, true, TCase::Moved},
      {"to a full container", false, true, true, false, false, false, TCase::Stayed},
      {"worn to a full character", true, false, true, false, false, false, TCase::Stayed},
      {"to the full current character, kept", false, false, true, true, false, false, TCase::Stayed},
      {"to the full current character, dropped", false, false, true, true, true, false, TCase::Dropped},
      {"to another full character", false, false, true, false, true, true, TCase::Stayed},
  };
  for (const TCase& Case : Cases) {
    TCharacter Giver(0, 0, 0, 1, true), Taker(70, 80, 0, 1, true);
    TContainer Box(10, 10, 0, 1, true);
    Box.GridWidth = 1;
    Box.GridHeight = 1;
    TItem* Gem = Item(1, 1, "Gem");
    if (Case.FromWorn) Giver.SetEquipment(slMisc2, Gem);
    else Giver.Inventory.Add(Gem);
    if (Case.ReceiverFull) {
      // Both blocking items are added without a search for room. The 2 x 2 one is larger than the
      // box, yet still takes its single cell.
      if (Case.ToContainer) Box.Items.Add(Item(2, 2, "block"));
      else CarriedAt(Taker, 0, 0, 12, 14, "block");
    }
    // Dropping needs both flags. With DropIfFull set, a full receiver who is Current lets the gem
    // fall to the ground, while any other full character leaves it with the giver.
    Current = Case.ReceiverIsCurrent ? &Taker : nullptr;
    TGameObject* To = Case.ToContainer ? static_cast<TGameObject*>(&Box) : &Taker;
    // Starts as the opposite of the expected value, so a call that fails to write Moved is caught.
    bool Moved = !(Case.Outcome == TCase::Moved);
    EXPECT_EQ(TransferItem(&Giver, To, "gem", Case.DropIfFull, &Moved), Case.Result) << Case.What;
    EXPECT_EQ(Moved, Case.Outcome == TCase::Moved) << Case.What << ": the item reached the receiver";
    const bool WithGiver = Giver.HasItem("gem");
    const bool WithTaker = Case.ToContainer ? Box.HasItem("gem") : Taker.Inventory.IndexOf(Gem) >= 0;
    switch (Case.Outcome) {
      case TCase::Moved:
        EXPECT_TRUE(WithTaker && !WithGiver) << Case.What;
        EXPECT_EQ(Giver.GetEquipment(slMisc2), nullptr) << Case.What;
        // An item held by someone is disabled. A dropped one is enabled again and takes the
        // receiver's position (70, 80), not the giver's (0, 0).
        EXPECT_FALSE(Gem->Enabled) << Case.What;
        break;
      case TCase::Stayed:
        EXPECT_TRUE(WithGiver && !WithTaker) << Case.What;
        break;
      case TCase::Dropped:
        EXPECT_FALSE(WithGiver || WithTaker) << Case.What;
        EXPECT_TRUE(Gem->Enabled) << Case.What;
        EXPECT_EQ(Gem->X, 70) << Case.What << ": at the receiver's feet";
        EXPECT_EQ(Gem->Y, 80) << Case.What;
        break;
    }
  }
  // From a container to a character, and no such item or an object that holds nothing.
  TContainer Box(0, 0, 0, 1, true);
  Box.GridWidth = Box.GridHeight = 2;
  TItem* Coin = Item(1, 1, "coin");
  Box.Items.Add(Coin);
  // The Moved argument may be left out when the caller does not need it.
  EXPECT_TRUE(TransferItem(&Box, &Hero, "coin", false));
  EXPECT_EQ(Hero.Inventory.IndexOf(Coin), 0);
  EXPECT_EQ(Box.Items.Count(), 0);
  bool Moved = true;
  EXPECT_TRUE(TransferItem(&Box, &Hero, "nothing", false, &Moved));
  EXPECT_FALSE(Moved) << "no such item: a true answer, but nothing moved";
  // A plain sprite object has neither an inventory nor a grid, so it is treated like a giver
  // without the item: true is returned and nothing moves.
  TSpriteObject Crate(0, 0, 0, 1, true);
  Moved = true;
  EXPECT_TRUE(TransferItem(&Crate, &Hero, "coin", false, &Moved));
  EXPECT_FALSE(Moved);
  EXPECT_EQ(Hero.Inventory.Count(), 1);
}

TEST_F(InventoryTest, ItemPropertiesNamesUsesAndSaveForm) {
  TWeapon Blade(0, 0, 0, 1, true);
  Load(Blade, {"slot=[Weapon][shield]", "itemname=Blade", "displayname=Sword", "secretname=Doom",
               "iteminfo=Sharp", "secretinfo=Cursed", "invw=1", "invh=3", "range=2", "twohanded=True",
               "modifier.hitpoints=5", "value=abc", "weight=7", "localx=1"});
  // Slots is a set of bits, one for each slot number, so an item can fit several slots. The names
  // are matched without regard to case and read back in their fixed spelling.
  EXPECT_EQ(Blade.Slots, (1u << slWeapon) | (1u << slShield));
  EXPECT_TRUE(Blade.CanEquip(slWeapon, &Hero));
  EXPECT_TRUE(Blade.CanEquip(slShield, &Hero));
  EXPECT_FALSE(Blade.CanEquip(slHelmet, &Hero));
  EXPECT_FALSE(Blade.CanEquip(16, &Hero));
  EXPECT_EQ(Blade.Property("slot"), "[Weapon][Shield]");
  EXPECT_EQ(Blade.Range, 4) << "raised to the least range";
  EXPECT_EQ(Blade.Property("twohanded"), "True");
  EXPECT_EQ(Blade.Modifier.Slot[smHitPoints], 5);
  EXPECT_EQ(Blade.Weight, 7);
  // The entry comes from "value=abc". The bad number does not stop the load, as the weight after
  // it is still set.
  EXPECT_THAT(Logged(), HasSubstr("TItem.SetProperty")) << "a bad number is logged";
  EXPECT_EQ(Blade.Property("localx"), "1");
  std::string Name, Info;
  Blade.GetName(Name);
  Blade.GetInfo(Info);
  EXPECT_EQ(Name + "/" + Info, "sword/sharp");
  // Identified switches GetName and GetInfo from the display texts to the secret ones.
  Blade.Identified = true;
  Blade.GetName(Name);
  Blade.GetInfo(Info);
  EXPECT_EQ(Name + "/" + Info, "doom/cursed");
  Blade.InvX = 3;
  // An item saves just its place and size in the grid. The localx line is not written, although it
  // reads back.
  EXPECT_EQ(Saved(Blade), "invx=3|invy=0|invw=1|invh=3");
  EXPECT_TRUE(Blade.ShouldSave());
  Blade.SetEnabled(false);
  EXPECT_FALSE(Blade.ShouldSave()) << "a carried item is saved with its carrier";

  TItem* Copy = nullptr;
  Blade.Clone(Copy, "copy");
  ASSERT_NE(Copy, nullptr);
  std::unique_ptr<TItem> Owned(Copy);  // no view here: the test owns the copy
  // Clone keeps the real class, so a weapon comes back as a weapon with its range, although the
  // pointer is a plain TItem.
  ASSERT_NE(dynamic_cast<TWeapon*>(Copy), nullptr);
  EXPECT_EQ(Copy->ItemName, "blade");
  EXPECT_EQ(static_cast<TWeapon*>(Copy)->Range, 4);
  EXPECT_FALSE(Copy->Enabled);
  EXPECT_EQ(Registry.IndexOfObject(Copy), Registry.IndexOf("copy"));
  // Owned frees the copy when the test ends, so the registry must not keep its pointer.
  Registry.Clear();
}

TEST_F(InventoryTest, PickingUpAndDroppingRunTheirScripts) {
  TItem* Apple = Item(1, 1, "apple");
  Apple->OnPickUp = "say(mine);";
  Apple->OnDrop = "say(gone);";
  Apple->PickUp();
  Apple->Drop();
  ASSERT_EQ(Scripts.Runs.size(), 2u);
  EXPECT_EQ(Scripts.Runs[0].second, "say(mine);");
  EXPECT_EQ(Scripts.Runs[1].second, "say(gone);");
  // The item itself is the sender of its scripts.
  EXPECT_EQ(Scripts.Runs[1].first, Apple);
}

// Items named by the character's properties come from the item database and are registered once.
TEST_F(InventoryTest, EquipmentAndInventoryLoadFromTheItemDatabase) {
  // The rock is 12 x 14, the size of the whole grid, so the first one fits only because the sword
  // is worn, and the second can find no room.
  Folder.Write("items.db", TextTableLine("sword", {"class=weapon", "displayname=Sword", "slot=[weapon]", "invw=1",
                                                   "invh=3", "range=9"}) +
                               "\r\n" + TextTableLine("rock", {"invw=12", "invh=14"}) + "\r\n");
  // The database file, the part manager and the item maker all have to be in place before
  // LoadEquipment, which creates the items. Load on its own only stores their names.
  ItemDBFile = Folder.Path + "/items.db";
  TPartManager Parts("", "");
  PartManager = &Parts;
  ItemMaker = GameItemDatabase();
  auto Look = MakeResource({{"Stand", {1}}});
  Hero.SetResource(Look.get());
  Load(Hero, {"equipment.weapon=sword", "inventory.listofitems=rock,rock,ghost"});
  Hero.LoadEquipment(false);
  auto* Sword = dynamic_cast<TWeapon*>(Hero.GetEquipment(slWeapon));
  ASSERT_NE(Sword, nullptr);
  EXPECT_EQ(Sword->Range, 9);
  EXPECT_EQ(Hero.Inventory.Count(), 1) << "the second rock finds no room";
  EXPECT_THAT(Logged(), HasSubstr("Item (rock) could not be added to inventory"));
  EXPECT_THAT(Logged(), HasSubstr("Item (ghost) could not be loaded"));
  // The sword and the first rock. The rock that found no room and the unknown ghost leave no entry
  // behind.
  EXPECT_EQ(Registry.Count(), 2) << "each kept item once";
  // The names are used up by the load: once the items exist, both the slot's name and the list
  // text are empty.
  EXPECT_TRUE(Hero.EquipmentNames[slWeapon].empty());
  EXPECT_TRUE(Hero.InventoryList.empty());
  // No fixture list owns the items made by the database, so the test frees them here. One entry
  // for each item means that none is deleted twice.
  for (int I = 0; I < Registry.Count(); ++I) delete Registry.Objects(I);
  ItemMaker = nullptr;
  // Parts is local to this test, so the global must not keep its address.
  PartManager = nullptr;
  ItemDBFile.clear();
}

}  // namespace
