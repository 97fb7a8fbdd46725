// Static, door and tile resources defined into a tiny map's zones, the x-ray values, and the keys
// of the small resource classes.
#include "mapengine/resources/StaticResources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "mapengine/map/AniMap.h"
#include "tests/mapengine/resources/ResourceFixtures.h"

namespace {

using resfixtures::ResourceTestBase;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// 248 is a multiple of 8 and 252 a multiple of 4, so these colours keep their full value in 5 and
// 6 bits and survive the trip into a pf565 atlas unchanged.
constexpr TColor Red = RGB(248, 0, 0), Green = RGB(0, 252, 0), Blue = RGB(0, 0, 248);

// Tests write a small archive, open it as a resource, define it into zone 0 of a fresh map and
// then read the zone back. The map is new for each test, so item indices from one test cannot
// satisfy another.
class StaticResourceTest : public ResourceTestBase {
 protected:
  void SetUp() override {
    ResourceTestBase::SetUp();
    Map = std::make_unique<TAniMap>();
  }
  // Header is appended directly after ImageHeight, so its lines belong to [Header] until it opens
  // a section of its own. Code decides which class the opened resource has; T has to match it, or
  // the cast fails, the test records a failure and the caller gets null. A second Load overwrites
  // static.pox.
  template <class T = TStaticResource>
  std::unique_ptr<T> Load(const std::string& Code, const std::string& Header, int32_t Frames, int32_t W = 8,
                          int32_t H = 16) {
    std::unique_ptr<TRLESprite> Sprite = Blocks(Frames, W, H, {Red, Green, Blue});
    WriteArt("static.pox", TPoxFile{Code, "[Header]\r\nImageWidth=" + IntToStr(W) + "\r\nImageHeight=" + IntToStr(H) +
                                              "\r\n" + Header,
                                    Sprite.get()});
    std::unique_ptr<TResource> R = OpenResource("static");
    T* Typed = dynamic_cast<T*>(R.get());
    EXPECT_NE(Typed, nullptr);
    if (!Typed) return nullptr;
    // Ownership moves only after the cast has succeeded; on the early return above, R still frees
    // the object.
    R.release();
    return std::unique_ptr<T>(Typed);
  }
  // The pointer belongs to the map's zone; an index without a definition gives null.
  const TItemDefinition* Item(int32_t Index) { return Map->Zone(0)->ItemDefinition(Index); }
  // The pixel near the top-left corner of the item's first strip in the atlas, as a colour's pixel.
  uint16_t AtlasPixel(const TItemDefinition& D) { return Map->Zone(0)->ItemAtlas->Row(D.AtlasY + 1)[D.AtlasX + 1]; }
  static uint16_t Px(TColor C) { return ColorTo16(C, TPixelFormat::pf565); }

  std::unique_ptr<TAniMap> Map;
};

TEST_F(StaticResourceTest, FramesBecomeItemsWithTheirOwnKeys) {
  // Frame keys count from 1. Frame3=XX and the [Header] mask of 7 are there to be ignored, and
  // Frame2=no to switch x-ray off for one frame while its neighbour has it on.
  const std::string Keys =
      "[CollisionMasks]\r\nFrame1=1,2\r\nFrame3=XX\r\n[LineOfSightMasks]\r\nFrame2=5\r\n"
      "[DepthAnchors]\r\nFrame1=9,9,9,9,9,9,9,9\r\n[XRayable]\r\nFrame1=45\r\nFrame2=no\r\n";
  std::unique_ptr<TStaticResource> R = Load("ST", "CollisionMask=7\r\n" + Keys, 3);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->Scripts.Count(), 0);
  EXPECT_EQ(R->Plane, nullptr);
  // The index passed in is the last one in use, not the first free one: 10 with three frames gives
  // items 11, 12 and 13, and the result 13 can be handed to the next Define. Items 10 and 14 stay
  // undefined.
  EXPECT_EQ(R->Define(Map.get(), 0, 10), 13);
  EXPECT_EQ(Item(10), nullptr);
  EXPECT_EQ(Item(14), nullptr);
  const TItemDefinition* First = Item(11);
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First->Width, 8);
  EXPECT_EQ(First->Height, 16);
  EXPECT_EQ(AtlasPixel(*First), Px(Red));
  EXPECT_EQ(AtlasPixel(*Item(12)), Px(Green));
  EXPECT_EQ(AtlasPixel(*Item(13)), Px(Blue));
  EXPECT_TRUE(First->XRayable);
  EXPECT_FLOAT_EQ(First->XRaySlope, -0.5f);
  EXPECT_FALSE(Item(12)->XRayable);
  EXPECT_THAT(First->DepthAnchors, testing::Each(9));
  EXPECT_THAT(Item(12)->LineOfSightMasks, testing::Not(IsEmpty()));
  EXPECT_THAT(Item(13)->CollisionMasks, IsEmpty()) << "XX and the header's mask are not used";
}

// With a single frame the mask comes from [Header], and XX in the frame section does not cancel
// it. GameClassType=MultiImage turns this round: the same XX now leaves the item without masks,
// although the header still has 7.
TEST_F(StaticResourceTest, OneFrameReadsTheHeaderKeysUnlessMultiImage) {
  std::unique_ptr<TStaticResource> R =
      Load("ST", "CollisionMask=7\r\nXRayable=yes\r\n[CollisionMasks]\r\nFrame1=XX\r\n", 1);
  ASSERT_EQ(R->Define(Map.get(), 0, 0), 1);
  ASSERT_NE(Item(1), nullptr);
  EXPECT_THAT(Item(1)->CollisionMasks, testing::Not(IsEmpty()));
  EXPECT_TRUE(Item(1)->XRayable) << "yes reads as 0 degrees";
  EXPECT_EQ(Item(1)->XRaySlope, 0);

  // The same map is used again, so Define starts from 1 and the new item is 2, leaving item 1 in
  // place.
  R = Load("ST", "GameClassType=MultiImage\r\nCollisionMask=7\r\n[CollisionMasks]\r\nFrame1=XX\r\n", 1);
  ASSERT_EQ(R->Define(Map.get(), 0, 1), 2);
  EXPECT_THAT(Item(2)->CollisionMasks, IsEmpty());
}

// 62 is not a multiple of 4, so the item becomes 64 wide.
TEST_F(StaticResourceTest, WidthIsRoundedUpToAMultipleOfFour) {
  std::unique_ptr<TStaticResource> R = Load("ST", "", 1, 62, 10);
  ASSERT_EQ(R->Define(Map.get(), 0, 0), 1);
  EXPECT_EQ(Item(1)->Width, 64);
}

TEST_F(StaticResourceTest, TheSurfaceIsClearedBetweenFrames) {
  // Frame 1 is solid red. Frame 2 is in the transparent colour except for one pixel, so drawing it
  // leaves most of the surface untouched. Without a clear in between, red from frame 1 would still
  // be there at the sampled pixel near the top left.
  std::vector<TColor> Full(8 * 16, Red), Dot(8 * 16, clFuchsia);
  Dot[8 * 15 + 7] = Green;  // one pixel at the bottom right
  WriteArt("static.pox",
           TPoxFile{"ST", "[Header]\r\nImageWidth=8\r\nImageHeight=16\r\n", PoxFramesFromGrids({Full, Dot}, 8, 16).get()});
  std::unique_ptr<TResource> R = OpenResource("static");
  ASSERT_EQ(static_cast<TStaticResource*>(R.get())->Define(Map.get(), 0, 0), 2);
  EXPECT_EQ(AtlasPixel(*Item(1)), Px(Red));
  EXPECT_EQ(AtlasPixel(*Item(2)), Px(clFuchsia));
}

// In these three failures Define hands back the index it was given, so a caller that chains
// indices carries on as if the resource had no frames. The bad number sits in the second frame,
// which shows that a failure after a good first frame also returns 20 and not 21.
TEST_F(StaticResourceTest, AFailedDefineIsLoggedAndDefinesNothing) {
  std::unique_ptr<TStaticResource> R = Load("ST", "[CollisionMasks]\r\nFrame2=1,x\r\n", 2);
  EXPECT_EQ(R->Define(Map.get(), 0, 20), 20);
  EXPECT_THAT(LogText(), HasSubstr("TStaticResource.Define"));
  EXPECT_EQ(R->Define(nullptr, 0, 5), 5);
  std::unique_ptr<TStaticResource> Empty = Load("ST", "", 1, 8, 0);
  EXPECT_EQ(Empty->Define(Map.get(), 0, 7), 7) << "no image height";
}

// The accepted angles match minus half the tangent: 45 gives -0.5 and 135 gives 0.5. 90 and 270
// have no tangent and turn x-ray off, as do 400 and -45, which lie outside 0 to 360.
TEST(XRayTest, AnglesAndTheirSlopes) {
  struct TCase {
    const char* Value;
    bool XRayable;
    float Slope;
  } Cases[] = {
      {"no", false, 0},  {"NO", false, 0}, {"", false, 0},    {"0", true, 0},      {"45", true, -0.5f},
      {"135", true, 0.5f}, {"90", false, 0}, {"270", false, 0}, {"400", false, 0},   {"-45", false, 0},
      {"yes", true, 0},  {"360", true, 0},
  };
  for (const TCase& C : Cases) {
    // Both outputs start with wrong values, so a case passes only if ParseXRay writes them, also
    // when the answer is no.
    bool XRayable = !C.XRayable;
    float Slope = 99;
    ParseXRay(C.Value, XRayable, Slope);
    EXPECT_EQ(XRayable, C.XRayable) << C.Value;
    EXPECT_NEAR(Slope, C.Slope, 1e-6) << C.Value;
  }
}

TEST_F(StaticResourceTest, TilesTakeConsecutiveIndices) {
  std::unique_ptr<TTileResource> R = Load<TTileResource>("TT", "[ImageList]\r\nFloor=1,2\r\n", 3, 64, 32);
  ASSERT_NE(R, nullptr);
  ASSERT_NE(R->TileIni, nullptr);
  EXPECT_EQ(R->TileIni->ReadString("ImageList", "floor", ""), "1,2");
  // Tiles count differently from items: the index passed in is the first one used and the result
  // is the next free one, so 10 with three frames fills 10 to 12 and returns 13.
  EXPECT_EQ(R->Define(Map.get(), 0, 10), 13);
  for (int32_t I = 10; I <= 12; ++I) {
    const TTileDefinition* T = Map->Zone(0)->TileDefinition(I);
    ASSERT_NE(T, nullptr) << I;
    EXPECT_FALSE(T->Empty()) << I;
  }
  const TTileDefinition* Next = Map->Zone(0)->TileDefinition(13);
  EXPECT_TRUE(!Next || Next->Empty());
  // Tiles and items are numbered separately; tile 10 leaves item 10 undefined.
  EXPECT_TRUE(Map->Zone(0)->ItemDefinition(10) == nullptr);
}

TEST_F(StaticResourceTest, DoorsDefineWithoutMasksAndRememberTheirFirstItem) {
  std::unique_ptr<TDoorResource> R = Load<TDoorResource>(
      "DS",
      "UseLighting=vert\r\nShadow=yes\r\nHighlightable=yes\r\nActions=Open\r\n[Action Open]\r\nFrames=1,2,end\r\n"
      "[CollisionMasks]\r\nFrame1=1\r\n",
      2, 40, 16);
  ASSERT_NE(R, nullptr);
  // The header gives no offset, and the result is half the image width of 40.
  EXPECT_EQ(R->CollisionOffset, 20);
  EXPECT_TRUE(R->Highlightable);
  // UseLighting=vert selects vertical lighting instead of the plain kind, and Shadow=yes has no
  // effect on a door.
  EXPECT_FALSE(R->Shadow || R->DynamicShadow || R->UseLighting);
  EXPECT_TRUE(R->VerticalLighting);
  ASSERT_NE(R->GetScript("open"), nullptr);
  ASSERT_NE(R->Plane, nullptr);
  // As with static items, 30 is the last index in use, so the two frames become 31 and 32 and the
  // door remembers 31.
  EXPECT_EQ(R->Define(Map.get(), 0, 30), 32);
  EXPECT_EQ(R->FirstItemIndex, 31);
  EXPECT_EQ(R->ItemZone, 0);
  EXPECT_EQ(R->FirstItemColumns, 3);  // 40 pixels in columns of 16
  // The file does have a mask for Frame1, but a door leaves it out of the item.
  EXPECT_THAT(Item(31)->CollisionMasks, IsEmpty());
  EXPECT_TRUE(Item(31)->VertLighting);

  std::unique_ptr<TDoorResource> Plain = Load<TDoorResource>("DS", "", 1, 8, 16);
  // With an empty header the door falls back on its own defaults; 96 cannot come from the frames,
  // which are 8 pixels wide.
  WriteArt("door.pox", TPoxFile{"DS", "", Blocks(1, 8, 8, {Red}).get()});
  std::unique_ptr<TResource> Defaults = OpenResource("door");
  EXPECT_EQ(Defaults->ImageWidth, 96);
  EXPECT_EQ(Defaults->CollisionHeight, 76);
}

TEST_F(StaticResourceTest, SmallClassesReadTheirKeys) {
  // Actions lists only Fly. The trigger frame is still read from [Action Explode], and it is 1
  // when that section is absent.
  std::unique_ptr<TProjectileResource> P =
      Load<TProjectileResource>("PR", "Actions=Fly\r\n[Action Fly]\r\nFrames=1,loop\r\n[Action Explode]\r\nTriggerFrame=4\r\n", 1);
  EXPECT_EQ(P->ExplodeTriggerFrame, 4);
  EXPECT_NE(P->GetScript("fly"), nullptr);
  EXPECT_NE(P->Plane, nullptr);
  EXPECT_EQ(Load<TProjectileResource>("PR", "", 1)->ExplodeTriggerFrame, 1);
  std::unique_ptr<TInventoryResource> I = Load<TInventoryResource>("II", "Speed=9\r\n", 1, 30, 20);
  EXPECT_EQ(I->ImageWidth, 30);
  EXPECT_EQ(I->Speed, 0) << "an inventory picture reads its size only";
  EXPECT_EQ(I->Plane, nullptr);
}

}  // namespace
