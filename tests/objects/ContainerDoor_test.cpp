// Containers and doors: the open and close cycles with their scripts, the container's grid, the
// laying out of stacked items, the one-frame inventory request, properties and save forms.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/Container.h"
#include "objects/Door.h"
#include "tests/objects/ObjectFixtures.h"

namespace {

using testing::HasSubstr;

// Takes the place of the inventory screen and notes each request, so the tests can count the
// requests as well as see which object they name.
class TNotedInventory : public IObjectInventory {
 public:
  std::vector<TSpriteObject*> Shown;
  void BeginObjInventory(TCharacter*, TSpriteObject* Container) override { Shown.push_back(Container); }
};

class ContainerDoorTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    ObjectInventory = &Inventory;
  }
  void TearDown() override {
    // The inventory is a member of the fixture and goes with it, so the global must not keep
    // pointing to it.
    ObjectInventory = nullptr;
    ObjectTest::TearDown();
  }
  // The fixture owns the items and the containers get plain pointers. Each item has its own
  // allocation, so a pointer stays valid while the list grows, and the items outlive the
  // containers declared inside a test.
  TItem* Item(int32_t W, int32_t H, const std::string& Name = "thing") {
    Items.push_back(std::make_unique<TItem>(0, 0, 0, 1, true));
    Items.back()->InvW = W;
    Items.back()->InvH = H;
    Items.back()->ItemName = Name;
    return Items.back().get();
  }
  std::vector<std::string> ScriptsRun() {
    std::vector<std::string> Texts;
    for (const auto& Run : Scripts.Runs) Texts.push_back(Run.second);
    return Texts;
  }
  std::vector<std::unique_ptr<TItem>> Items;
  TNotedInventory Inventory;
  // Open ends on 3 and Close on 4, so the frame shown tells which script was used. The second
  // resource has neither script, which makes opening and closing immediate.
  std::unique_ptr<TResource> Animated = MakeResource({{"Open", {1, 2, 3}}, {"Close", {3, 2, 4}}});
  std::unique_ptr<TResource> Still = MakeResource({{"Default", {1}}});
};

TEST_F(ContainerDoorTest, TheContainerGridIsTwiceItsHalfUnitsAndSearchedByColumns) {
  TContainer Box(0, 0, 0, 1, true);
  Load(Box, {"gridwidth=3", "gridheight=2"});
  EXPECT_EQ(Box.GridColumns(), 6);
  EXPECT_EQ(Box.GridRows(), 4);
  // Rows are tried before columns: the second cube goes below the first, at row 2, and only when
  // the four rows are full does the third move on to column 2.
  const int32_t Expected[][2] = {{0, 0}, {0, 2}, {2, 0}};
  for (const auto& P : Expected) {
    TItem* Cube = Item(2, 2);
    ASSERT_TRUE(Box.FindFreeInventoryXY(Cube));
    EXPECT_EQ(Cube->InvX, P[0]);
    EXPECT_EQ(Cube->InvY, P[1]);
    // Finding a place only writes it into the item. The cells count as taken once the item is in
    // the list, so without this line each cube would get 0, 0.
    Box.Items.Add(Cube);
  }
  // Seven columns cannot fit into six. A failed search returns false and leaves the item's old
  // place as it was.
  TItem* Wide = Item(7, 1);
  Wide->InvX = 5;
  EXPECT_FALSE(Box.FindFreeInventoryXY(Wide));
  EXPECT_EQ(Wide->InvX, 5);
  // A grid given beyond its table is held to its largest size; stored places far outside are harmless.
  Load(Box, {"gridwidth=40", "gridheight=-3"});
  EXPECT_EQ(Box.GridColumns(), 32);
  EXPECT_EQ(Box.GridRows(), 0);
  Load(Box, {"gridheight=16"});
  // From 30, 30 this item reaches far past the 32 by 32 grid, so only the part inside may be
  // marked. The small item then takes the first free cell, column 0 row 4, since two cubes fill
  // rows 0 to 3 there.
  TItem* Far = Item(1000, 1000);
  Far->InvX = Far->InvY = 30;
  Box.Items.Add(Far);
  TItem* Small = Item(1, 1);
  ASSERT_TRUE(Box.FindFreeInventoryXY(Small));
  EXPECT_EQ(Small->InvX, 0);
  EXPECT_EQ(Small->InvY, 4);
}

TEST_F(ContainerDoorTest, OpeningWithoutAnimationOrScriptAsksForTheInventoryInTheNextFrame) {
  TContainer Box(0, 0, 0, 1, true);
  Box.SetResource(Still.get());
  // Without an Open script the container is open right after this call, but the request for the
  // inventory waits until DoFrame.
  Box.Activate();
  EXPECT_FALSE(Box.Closed);
  EXPECT_TRUE(Inventory.Shown.empty());
  Box.DoFrame();
  ASSERT_EQ(Inventory.Shown.size(), 1u);
  EXPECT_EQ(Inventory.Shown[0], &Box);
  Box.DoFrame();
  EXPECT_EQ(Inventory.Shown.size(), 1u) << "a one-frame request";
  // Closing without a closing animation closes at once: it can be opened again.
  Box.Activate();
  EXPECT_TRUE(Box.Closed);
  EXPECT_FALSE(Box.Busy);
  Box.OnOpen = "say(hello);";
  Box.Activate();
  Box.DoFrame();
  EXPECT_EQ(Inventory.Shown.size(), 1u) << "the script takes the inventory's place";
  EXPECT_THAT(ScriptsRun(), testing::ElementsAre("say(hello);"));
}

TEST_F(ContainerDoorTest, TheOpenScriptRunsAtTheAnimationsEndTheCloseScriptAtOnce) {
  TContainer Box(0, 0, 0, 1, true);
  Box.SetResource(Animated.get());
  Load(Box, {"onopen=opened;", "onclose=closed;"});
  Box.DoAction("OPEN");
  EXPECT_TRUE(Box.Busy && Box.OpenPending && Box.Closed);
  Box.Activate();
  EXPECT_TRUE(Box.Busy) << "busy: activating does nothing";
  EXPECT_TRUE(Scripts.Runs.empty());
  // The tests call ScriptEnd themselves to play the end of the animation. Until then the container
  // is busy, still counts as closed and has run no script.
  Box.ScriptEnd(&Box);
  EXPECT_FALSE(Box.Closed || Box.Busy);
  Box.DoAction("close");
  // Closing works the other way round: the container counts as closed and its script runs at the
  // start, and only Busy waits for the animation to end.
  EXPECT_TRUE(Box.Closed && Box.Busy);
  EXPECT_THAT(ScriptsRun(), testing::ElementsAre("opened;", "closed;"));
  Box.ScriptEnd(&Box);
  EXPECT_FALSE(Box.Busy);
  Box.Init();
  EXPECT_EQ(Box.Frame, 4) << "closed: the last frame of Close";
  // An always-open container opens again and never closes.
  Box.AlwaysOpen = true;
  Box.Open();
  Box.ScriptEnd(&Box);
  // The container is already open at this point. An ordinary one would have nothing to do, but
  // this one plays its opening again.
  Box.Open();
  EXPECT_TRUE(Box.Busy);
  Box.ScriptEnd(&Box);
  Box.Close();
  EXPECT_FALSE(Box.Closed);
}

TEST_F(ContainerDoorTest, StackedItemsAreLaidOutAgainOrDroppedWhenTheGridIsFull) {
  // The sizes are in half units, so 2 by 2 gives 4 by 4 cells with room for all three cubes, and 1
  // by 1 gives 2 by 2 cells with room for one.
  struct TCase {
    int32_t GridW, GridH;
    bool Result;
    int32_t Kept;
  } Cases[] = {{2, 2, true, 3}, {1, 1, false, 1}};
  for (const TCase& Case : Cases) {
    TContainer Box(40, 50, 0, 1, true);
    Box.GridWidth = Case.GridW;
    Box.GridHeight = Case.GridH;
    std::vector<TItem*> Stack;
    for (int I = 0; I < 3; ++I) {
      Stack.push_back(Item(2, 2));
      // Starting disabled makes the later check meaningful: an item that is enabled afterwards was
      // put back into the world by the drop.
      Stack.back()->SetEnabled(false);
      Box.Items.Add(Stack.back());
    }
    Inventory.Shown.clear();
    // Set directly to get the one-frame request without going through Open. The laying out happens
    // in DoFrame, before the inventory is shown.
    Box.ShowInventory = true;
    Box.DoFrame();
    EXPECT_EQ(Inventory.Shown.size(), Case.Result ? 1u : 0u) << "no inventory after a drop";
    EXPECT_EQ(Box.Items.Count(), Case.Kept);
    EXPECT_EQ(Stack[2]->InvX + Stack[2]->InvY, 0) << "the last keeps its place";
    if (Case.Result) {
      // Column and row are packed into one number: 2 means column 0, row 2, and 20 means column 2,
      // row 0. The items are placed from the end of the list backwards, so the first one gets the
      // last place.
      EXPECT_EQ(Stack[1]->InvX * 10 + Stack[1]->InvY, 2);
      EXPECT_EQ(Stack[0]->InvX * 10 + Stack[0]->InvY, 20);
    } else {
      // Whatever finds no room lands at the container's own position.
      for (TItem* Dropped : {Stack[0], Stack[1]}) {
        EXPECT_TRUE(Dropped->Enabled);
        EXPECT_EQ(Dropped->X, 40);
        EXPECT_EQ(Dropped->Y, 50);
      }
    }
  }
}

TEST_F(ContainerDoorTest, ContainerPropertiesAndSaveForm) {
  TContainer Box(1, 2, 0, 1, true);
  // A key name is what locks the container, so the empty one loaded further down unlocks it again.
  Load(Box, {"keyname=gold key", "name=Chest", "closed=False"});
  EXPECT_TRUE(Box.Locked);
  EXPECT_EQ(Box.GetName(), "chest");
  // Only the first 53 characters are compared, which is exactly the length of these three entries;
  // whatever follows them is left open.
  EXPECT_EQ(Saved(Box).substr(0, 53), "keyname=gold key|closed=False|inventory.listofitems=|");
  Load(Box, {"keyname="});
  EXPECT_FALSE(Box.Locked);
  Box.Items.Add(Item(1, 1, "a"));
  Box.Items.Add(Item(1, 1, "b"));
  EXPECT_EQ(Box.Property("inventory.listofitems"), "a,b");
  EXPECT_TRUE(Box.HasItem("B"));
  Box.RemoveItem("b");
  EXPECT_FALSE(Box.HasItem("b"));
  EXPECT_FALSE(Items[1]->Enabled);
  // Before the set-up the list is only kept as text, and Init turns the names into items. A name
  // that cannot be loaded is logged and skipped, and the text is emptied either way.
  Load(Box, {"inventory.listofitems=ghost"});
  Box.Init();
  EXPECT_THAT(Logged(), HasSubstr("Item (ghost) could not be loaded for "));
  EXPECT_TRUE(Box.ItemListText.empty());
}

// A map state restored after the set-up (a map entered again) holds what the box held when the
// player left: an item taken out then is not in the box again.
TEST_F(ContainerDoorTest, AListRestoredAfterTheSetUpReplacesTheContents) {
  TContainer Box(1, 2, 0, 1, true);
  Box.Init();
  Box.Items.Add(Item(1, 1, "key"));
  Box.Items.Add(Item(1, 1, "coin"));
  // An empty list is still a list: it takes effect at once, because Init has already run, and the
  // items it removes are disabled.
  Load(Box, {"inventory.listofitems="});
  EXPECT_EQ(Box.Property("inventory.listofitems"), "");
  EXPECT_FALSE(Items[0]->Enabled);
  EXPECT_FALSE(Items[1]->Enabled);
  Box.Items.Add(Item(1, 1, "coin"));
  // The old contents go even though the new name cannot be loaded.
  Load(Box, {"inventory.listofitems=ghost"});
  EXPECT_FALSE(Box.HasItem("coin"));
  EXPECT_THAT(Logged(), HasSubstr("Item (ghost) could not be loaded for "));
}

TEST_F(ContainerDoorTest, ADoorOpensOnceRunsItsScriptsAndDisablesItsFigureWhileOpen) {
  TDoor Door(0, 0, 0, 1, true);
  Door.SetResource(Animated.get());
  Load(Door, {"onopen=opened;", "onclose=closed;", "bdisableopen=true"});
  EXPECT_FALSE(Door.Visible) << "drawn by its strips";
  Door.Activate();
  // The second call finds the door busy and changes nothing; the door counts as closed until the
  // animation ends.
  Door.Activate();
  EXPECT_TRUE(Door.Busy && Door.Closed);
  EXPECT_TRUE(Scripts.Runs.empty());
  Door.ScriptEnd(&Door);
  EXPECT_FALSE(Door.Closed);
  EXPECT_FALSE(Door.Enabled) << "no longer collides";
  Door.DoAction("open");
  EXPECT_FALSE(Door.Busy) << "already open";
  Door.DoAction("close");
  EXPECT_THAT(ScriptsRun(), testing::ElementsAre("opened;", "closed;"));
  Door.ScriptEnd(&Door);
  // The figure was disabled only for the time the door stood open, so it must collide again after
  // closing.
  EXPECT_TRUE(Door.Enabled && Door.Closed);
  EXPECT_EQ(Saved(Door).substr(0, 21), "keyname=|closed=True|");
}

TEST_F(ContainerDoorTest, ADoorSetOpenBeforeItsSetUpShowsOpenAndADoorWithoutAnimationIsNeverStuck) {
  TDoor Door(0, 0, 0, 1, true);
  Door.SetResource(Animated.get());
  Load(Door, {"closed=false", "bdisableopen=true"});
  // Init shows the state that was loaded without playing an animation or setting Busy, and it
  // applies the disabling for an open door as well.
  Door.Init();
  EXPECT_EQ(Door.Frame, 3) << "the last frame of Open";
  EXPECT_FALSE(Door.Enabled);
  Door.Open();
  EXPECT_FALSE(Door.Busy);
  Door.Close();
  EXPECT_TRUE(Door.Busy);
  EXPECT_THAT(Logged(), HasSubstr("Invalid door resource")) << "not a door resource: no strips";

  TDoor Bare(0, 0, 0, 1, true);
  Bare.SetResource(Still.get());
  // With no animation there is no ScriptEnd to wait for, so Busy must be clear right away, or
  // later calls would be ignored.
  Bare.Open();
  EXPECT_FALSE(Bare.Closed || Bare.Busy) << "without an animation it opens at once";
  Bare.Close();
  EXPECT_TRUE(Bare.Closed);
  EXPECT_FALSE(Bare.Busy);
}

}  // namespace
