// The demo's town with its items, loaded as the game loads it and run headless: the locked door
// shows its strips frame by frame and opens only for the carrier of the key from the strongbox,
// the empty chest, stocked with items from the item database, hands them to the hero and onto a
// townsman's body, and every item is freed exactly once when the map is cleared.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/PAKControl.h"
#include "base/VRX.h"
#include "base/globalDeclare.h"
#include "control/MapLoading.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/view/AniView.h"
#include "mapengine/characterart/CharacterResource.h"
#include "mapengine/EngineLists.h"
#include "objects/Character.h"
#include "objects/Container.h"
#include "objects/Door.h"
#include "objects/MapObjects.h"
#include "objects/items/ItemDatabase.h"
#include "platform/display/HeadlessBackend.h"
#include "tests/mapengine/characterart/LayerFixtures.h"
#include "tools/writers/DemoArt.h"
#include "tools/writers/DemoBase.h"
#include "tools/writers/DemoItems.h"
#include "tools/writers/DemoMaps.h"

namespace {

using testing::ElementsAre;

// Takes the place of the inventory screen: it shows nothing and notes which container was to be
// shown, in order. The pointers are borrowed from the map.
class TNotedInventory : public IObjectInventory {
 public:
  std::vector<TSpriteObject*> Shown;
  void BeginObjInventory(TCharacter*, TSpriteObject* Container) override { Shown.push_back(Container); }
};

// The folder is written once for the suite, but each test loads the town afresh, so a door opened
// or an item moved in one test does not reach the next. Many globals are pointed at members of the
// fixture; TearDown has to unhook them all.
class DemoItemsTest : public layerfixtures::LayerTestBase {
 protected:
  static void SetUpTestSuite() {
    SuiteDir = CreateUniqueFolder(testing::TempDir(), "demoitems") + "/";
    ASSERT_TRUE(VRXInit(ZARN_GAME_DIR));
    WriteDemoBase(SuiteDir);
    WriteDemoArt(SuiteDir);
    WriteDemoMaps(SuiteDir);
    VRXShutDown();
  }
  static void TearDownTestSuite() { DeleteTree(SuiteDir, testing::TempDir()); }
  void SetUp() override {
    LayerTestBase::SetUp();
    // As Libs is indexed together with DemoArchiveNames, both must keep the same order.
    for (int I = 0; I < 5; ++I) {
      Archives[I].SetFileName(SuiteDir + DemoArchiveNames[I]);
      *Libs[I] = &Archives[I];
    }
    GamePath = ArtPath = SuiteDir;
    ItemDBFile = SuiteDir + "items.db";
    ItemMaker = GameItemDatabase();
    ObjectInventory = &Inventory;
    CreateEngineLists();
    MapObjectFactory = GameObjectFactory();
    GameMap = &Map;
    View = std::make_unique<TAniView>();
    View->InitDX(0, 800, 600, 16,
                 std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::make_unique<THeadlessBackend>()));
    View->PrecreateMap(896, 640);
    Game = View.get();
    TMapFileRequest Request;
    Request.FileName = DemoTownMap;
    ASSERT_TRUE(LoadMapFile(*View, Map, Request));
    // The cast gives null both when no figure is registered as "player" and when it is not a
    // TCharacter; the check below covers both.
    Hero = dynamic_cast<TCharacter*>(RegisteredFigure("player"));
    ASSERT_NE(Hero, nullptr);
    Player = Current = Hero;
  }
  void TearDown() override {
    // Undoes SetUp roughly backwards: the map's objects go while the view, the factory and the
    // other globals are still in place, then the view's map, its display and the view itself.
    ClearMapResources(*View, Map);
    View->uncreateMap();
    View->CloseDX();
    View.reset();
    Game = nullptr;
    Player = Current = nullptr;
    GameMap = nullptr;
    MapObjectFactory = nullptr;
    ObjectInventory = nullptr;
    ItemMaker = nullptr;
    Figures = nullptr;  // the fixture's own art list, which the fixture clears
    FreeEngineLists();
    // Put back before LayerTestBase::TearDown, which clears this list.
    Figures = &FigureList;
    for (TPakManager** Lib : Libs) *Lib = nullptr;
    ItemDBFile.clear();
    LayerTestBase::TearDown();
  }
  // Null when the name is unknown or belongs to an object of another class, so callers check it
  // before use.
  template <class T> T* Object(const std::string& Guid) { return dynamic_cast<T*>(RegisteredFigure(Guid)); }
  // Frames until Done or the limit; true when Done came.
  template <class F> bool FramesUntil(F Done, int Limit = 200) {
    // Done is asked before each frame and once more after the last: with the limit of 200, up to
    // 200 frames and 201 calls. If it holds at once, no frame is drawn.
    for (int I = 0; I < Limit; ++I) {
      if (Done()) return true;
      View->DrawFrame();
    }
    return Done();
  }
  // Per frame of the door: whether its strips are shown (all of them, or none; "?" for a mix).
  static std::string StripsShown(const TDoor& Door) {
    std::string Text;
    // Door frames are numbered from 1, while the text starts at index 0: with four frames and only
    // the first one's strips visible the result is "#---". A frame without strips counts as "-".
    for (int32_t F = 1; F <= int32_t(Door.FrameStrips.size()); ++F) {
      int32_t Shown = 0;
      for (int32_t I = 0; I < Door.FrameStripCount(F); ++I) Shown += Door.FrameStrip(F, I)->Visible;
      Text += Shown == 0 ? "-" : Shown == Door.FrameStripCount(F) ? "#" : "?";
    }
    return Text;
  }

  static std::string SuiteDir;
  TPakManager Archives[5];
  TPakManager** Libs[5] = {&SpriteLib, &StaticLib, &EngineLib, &InterfacePak, &GameLib};
  TNotedInventory Inventory;
  TAniMap Map;
  std::unique_ptr<TAniView> View;
  TCharacter* Hero = nullptr;
};
std::string DemoItemsTest::SuiteDir;

TEST_F(DemoItemsTest, TheLockedDoorOpensForTheKeyAndShowsItsStripsFrameByFrame) {
  auto* Door = Object<TDoor>("towndoor");
  ASSERT_NE(Door, nullptr);
  ASSERT_EQ(Door->FrameStrips.size(), 4u);
  EXPECT_EQ(StripsShown(*Door), "#---") << "closed: only the closed frame's strips";
  EXPECT_TRUE(Door->Locked);

  // The attempt without the key comes first and must leave the door unchanged, since the same door
  // is opened with the key below.
  Hero->ActOn(Door);
  View->DrawFrame();
  EXPECT_TRUE(Door->Closed);
  EXPECT_FALSE(Door->Busy) << "no key: it stays shut";

  auto* Box = Object<TContainer>(DemoKeyBox);
  ASSERT_NE(Box, nullptr);
  EXPECT_TRUE(Box->HasItem(DemoHouseKey)) << "the key is in the strongbox";
  EXPECT_THAT(Box->OnOpen, ::testing::HasSubstr("giveitem(house key,player)")) << "opened, it hands the key over";
  // The script checked above is not run here; the key is moved directly, so the door test does not
  // depend on opening the box.
  ASSERT_TRUE(TransferItem(Box, Hero, DemoHouseKey, true));
  EXPECT_TRUE(Hero->HasItem(DemoHouseKey));

  Hero->ActOn(Door);
  std::vector<std::string> Seen;
  ASSERT_TRUE(FramesUntil([&] {
    // Noted only when it differs from the last entry, so a state held for several frames appears
    // once. As FramesUntil asks before drawing, the closed state "#---" is the first entry.
    if (Seen.empty() || Seen.back() != StripsShown(*Door)) Seen.push_back(StripsShown(*Door));
    return !Door->Closed && !Door->Busy;
  }));
  View->DrawFrame();
  EXPECT_EQ(StripsShown(*Door), "---#") << "open: only the open frame's strips";
  EXPECT_THAT(Seen, ElementsAre("#---", "-#--", "--#-", "---#")) << "one frame's strips at a time";
  EXPECT_FALSE(Door->IsClosed());
}

TEST_F(DemoItemsTest, TheChestOpensAndItsItemsMoveToTheHeroAndOntoATownsman) {
  auto* Chest = Object<TContainer>("cratechest");
  ASSERT_NE(Chest, nullptr);
  EXPECT_EQ(Chest->Property("inventory.listofitems"), "") << "the demo's chest holds nothing";
  EXPECT_EQ(Chest->OnOpen, DemoEmptyChestWord) << "and the hero says so";
  Chest->SetProperty("inventory.listofitems", "sword,shield");
  EXPECT_EQ(Chest->Property("inventory.listofitems"), "sword,shield");
  // With a script left in OnOpen the chest would not show its contents; cleared, it goes to the
  // inventory screen, which Inventory notes.
  Chest->OnOpen.clear();
  Hero->ActOn(Chest);
  View->DrawFrame();
  View->DrawFrame();
  EXPECT_FALSE(Chest->Closed);
  EXPECT_THAT(Inventory.Shown, ElementsAre(Chest)) << "opened without a script: the inventory screen";

  EXPECT_TRUE(TransferItem(Chest, Hero, "sword", true));
  EXPECT_TRUE(Hero->HasItem("sword"));
  auto* Sword = dynamic_cast<TWeapon*>(static_cast<TItem*>(Hero->Inventory.Get(0)));
  ASSERT_NE(Sword, nullptr) << "a weapon of the item database";
  EXPECT_FALSE(Chest->HasItem("sword"));

  auto* Townsman = Object<TCharacter>("townsman");
  ASSERT_NE(Townsman, nullptr);
  ASSERT_TRUE(TransferItem(Chest, Townsman, "shield", false));
  auto* Shield = static_cast<TItem*>(Townsman->Inventory.Get(0));
  // Carrying is not wearing: the shield is in his inventory, but has no layer until SetEquipment.
  EXPECT_EQ(Townsman->EquipmentLayer(slShield), nullptr);
  Townsman->SetEquipment(slShield, Shield);
  auto* Layer = dynamic_cast<TLayerResource*>(Townsman->EquipmentLayer(slShield));
  ASSERT_NE(Layer, nullptr) << "worn: the shield's layer is drawn on the body";
  // The same pointer, not merely an equal layer: the look comes from the part manager's shared
  // resource.
  EXPECT_EQ(Layer, PartManager->GetLayerResource(std::string(DemoHumanoidLayers) + "\\shield"));
  std::array<TLayerResource*, EquipmentSlotCount + 2> Worn;  // past the slots: none
  // Filled with a non-null layer beforehand, so an entry that EquipmentLayers fails to write still
  // holds the shield's layer and shows up wherever null is expected, including the two entries
  // past the last slot.
  Worn.fill(Layer);
  Townsman->EquipmentLayers(Worn);
  for (size_t Slot = 0; Slot < Worn.size(); ++Slot) {
    TResource* Look = Slot < size_t(EquipmentSlotCount) ? Townsman->EquipmentLayer(int32_t(Slot)) : nullptr;
    EXPECT_EQ(Worn[Slot], Look ? Look->AsLayer() : nullptr) << "the layers asked at once, slot " << Slot;
  }
  EXPECT_EQ(Worn[slShield], Layer);

  // Back into the chest, then out onto the ground: the view owns it from then on.
  EXPECT_TRUE(TransferItem(Townsman, Chest, "shield", false));
  // Giving away a worn item must also empty its slot, or he would still wear what now lies in the
  // chest.
  EXPECT_EQ(Townsman->GetEquipment(slShield), nullptr);
  // Taken out of the chest's list before it is placed, so that chest and view never both own it;
  // Remove leaves the item itself alive.
  Chest->Items.Remove(Shield);
  Shield->PlaceOnMap(Chest->X, Chest->Y + 20, 0);
  EXPECT_EQ(Shield->View, View.get());
  // Draws the map with the shield lying on it; TearDown then clears the map with the item in the
  // view's hands.
  for (int I = 0; I < 3; ++I) View->DrawFrame();
}

}  // namespace
