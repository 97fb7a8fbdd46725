// Zones: tile and item atlases, definitions, moving to video memory and the zone stream (".zit").
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mapengine/map/AniMap.h"
#include "tests/mapengine/MapFixtures.h"

namespace {
using mapfixtures::Image;
using mapfixtures::Key565;
using mapfixtures::PixelAt;
using mapfixtures::Solid;
using testing::HasSubstr;

std::vector<uint8_t> Bytes(TMemoryStream& S) {
  return std::vector<uint8_t>(S.Memory(), S.Memory() + S.Size());
}

std::vector<uint8_t> U32s(std::initializer_list<uint32_t> Values) {
  std::vector<uint8_t> B;
  for (uint32_t V : Values)
    for (int i = 0; i < 4; ++i) B.push_back(uint8_t(V >> (8 * i)));
  return B;
}

class ZoneTest : public testing::Test {
 protected:
  ZoneTest() : Map(std::make_unique<TAniMap>()) {}
  TZone& Zone() { return *Map->Zone(0); }
  std::unique_ptr<TAniMap> Map;
};

TEST_F(ZoneTest, SixtyFifthTileStartsTheSecondColumn) {
  for (int i = 1; i <= 64; ++i) Zone().DefineTile(uint16_t(i), Solid(64, 32, uint16_t(i)).get());
  EXPECT_EQ(Zone().TileAtlasWidth, 64);
  EXPECT_EQ(Zone().TileAtlasHeight, 2048);
  Zone().DefineTile(65, Solid(64, 32, 0x1234).get());
  EXPECT_EQ(Zone().TileAtlasWidth, 128);
  EXPECT_EQ(Zone().TileAtlasHeight, 2048);
  EXPECT_EQ(Zone().NextTile, 65);
  TRect R;
  ASSERT_TRUE(Zone().TileRect(64, R));
  EXPECT_EQ(R, Rect(64, 0, 128, 32));
  EXPECT_EQ(PixelAt(*Zone().TileAtlas, 64, 0), 0x1234);
  EXPECT_EQ(PixelAt(*Zone().TileAtlas, 10, 63 * 32 + 5), 64);
  EXPECT_EQ(PixelAt(*Zone().TileAtlas, 70, 40), Key565());  // the unused rest is transparent
}

TEST_F(ZoneTest, TileImageIsCutColumnByColumnAndPaddedTransparent) {
  Zone().DefineTile(1, Solid(64, 32, 7).get());  // tile 0
  Zone().DefineTile(2, Image(100, 50, [](int32_t x, int32_t y) { return uint16_t(x + 200 * y); }).get());
  TTileDefinition D;
  Zone().GetTileDefinition(2, D);
  EXPECT_EQ(D.FirstTile, 1);
  EXPECT_EQ(D.Rows, 2);
  EXPECT_EQ(D.Columns, 2);
  EXPECT_EQ(Zone().NextTile, 5);
  EXPECT_EQ(Zone().TileAtlasHeight, 5 * 32);
  const TDDSurface& A = *Zone().TileAtlas;
  EXPECT_EQ(PixelAt(A, 3, 32 + 2), 3 + 200 * 2);         // tile 1: column 0, row 0
  EXPECT_EQ(PixelAt(A, 5, 64 + 17), 5 + 200 * 49);       // tile 2: column 0, row 1 (y 32..49)
  EXPECT_EQ(PixelAt(A, 35, 96), 64 + 35);                // tile 3: column 1, row 0
  EXPECT_EQ(PixelAt(A, 36, 96), Key565());               // past the image's width
  EXPECT_EQ(PixelAt(A, 0, 128 + 18), Key565());          // tile 4: past the image's height
  // An index outside 1..2047 still places its tiles; only the definition is not kept.
  Zone().DefineTile(3000, Solid(64, 32, 9).get());
  EXPECT_EQ(Zone().NextTile, 6);
  EXPECT_EQ(Zone().TileDefinition(3000), nullptr);
}

TEST_F(ZoneTest, ItemStripsStackInAColumnUntilItIsFull) {
  auto Wide = Image(200, 400, [](int32_t x, int32_t) { return uint16_t(x); });
  TItemDefinition* D = Zone().DefineItem(1, Wide.get(), {}, {}, {}, {}, clFuchsia, 0.5f, true, false);
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->Strips, 4);
  EXPECT_EQ(D->Columns, 13);
  EXPECT_EQ(D->AtlasX, 0);
  EXPECT_EQ(D->AtlasY, 0);
  EXPECT_EQ(Zone().ItemAtlasWidth, 64);
  EXPECT_EQ(Zone().ItemAtlasHeight, 1600);
  EXPECT_EQ(PixelAt(*Zone().ItemAtlas, 5, 400 * 3 + 7), 192 + 5);  // strip 3 holds columns 192..199
  // The next image would pass row 2048: it starts a new column, whole.
  D = Zone().DefineItem(2, Solid(100, 300, 5).get(), {}, {}, {}, {}, clFuchsia, 0, false, false);
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->AtlasX, 64);
  EXPECT_EQ(D->AtlasY, 0);
  EXPECT_EQ(Zone().ItemAtlasWidth, 128);
  EXPECT_EQ(Zone().ItemAtlasHeight, 1600);
  EXPECT_EQ(Zone().ItemColumnY, 600);
}

TEST_F(ZoneTest, GivenListsAreCopiedAndLightPointsBecomeRises) {
  const uint16_t Anchors[] = {5, 6, 7, 8, 9, 10};  // more than 4 x Strips: the rest is dropped
  const uint16_t Masks[] = {0x0001};
  const uint16_t Points[] = {10, 14};
  TItemDefinition* D = Zone().DefineItem(3, Solid(40, 70, 1).get(), Anchors, Masks, {}, Points,
                                         clFuchsia, 0, false, true);
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->DepthAnchors, (std::vector<uint16_t>{5, 6, 7, 8}));
  EXPECT_EQ(D->CollisionMasks, (std::vector<uint16_t>{1, 0, 0}));  // 1 strip x 3 blocks high
  EXPECT_TRUE(D->LineOfSightMasks.empty());
  EXPECT_EQ(D->LightPoints, (std::vector<uint16_t>{4, 0, 0, 0}));
  const uint16_t OnePoint[] = {10};
  D = Zone().DefineItem(4, Solid(40, 70, 1).get(), Anchors, {}, {}, OnePoint, clFuchsia, 0, false, false);
  EXPECT_EQ(D->LightPoints, (std::vector<uint16_t>{0, 0, 0, 0}));
}

TEST_F(ZoneTest, DefaultDepthAnchorsAreTheLowestOpaqueRowOfEachColumn) {
  mapfixtures::TLogCapture Capture;
  // Column 0 (x 0..15) is opaque down to row 9, column 1 down to row 29, column 2 is empty.
  auto Img = Image(40, 30, [](int32_t x, int32_t y) {
    if (x < 16) return y < 10 ? uint16_t(1) : Key565();
    if (x < 32) return x == 20 ? uint16_t(2) : Key565();
    return Key565();
  });
  TItemDefinition* D = Zone().DefineItem(1, Img.get(), {}, {}, {}, {}, clFuchsia, 0, false, false);
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(D->DepthAnchors, (std::vector<uint16_t>{10, 30, 0, 0}));
  EXPECT_THAT(Capture.Text(), HasSubstr("Generating default depth anchors, someone messed up!"));
}

TEST_F(ZoneTest, ImagesPastTheAtlasLimitsAreRefusedWhole) {
  mapfixtures::TLogCapture Capture;
  Zone().NextTile = 65530;  // tile numbers are 16-bit
  Zone().DefineTile(1, Solid(128, 128, 1).get());  // 8 more tiles would pass 65535
  EXPECT_EQ(Zone().NextTile, 65530);
  EXPECT_EQ(Zone().TileDefinition(1), nullptr);
  EXPECT_EQ(Zone().TileAtlas, nullptr);
  EXPECT_EQ(Zone().DefineItem(1, Solid(16, 70000, 1).get(), {}, {}, {}, {}, clFuchsia, 0, false, false), nullptr);
  EXPECT_EQ(Zone().ItemAtlas, nullptr);
  const std::string Text = Capture.Text();
  EXPECT_THAT(Text, HasSubstr("TAniView.DefineTile : "));
  EXPECT_THAT(Text, HasSubstr("TAniView.DefineItem : "));
}

TEST_F(ZoneTest, ZoneNumbersStopBeforeTheyWouldWrap) {
  while (Map->GetZoneCount() < MaxZones) ASSERT_GE(Map->AddZone(), 1);
  EXPECT_EQ(Map->AddZone(), -1);
  EXPECT_EQ(Map->AddLight(clWhite, 100, 50, 0, 10, 10, 0), 0);
  EXPECT_EQ(Map->GetZoneCount(), MaxZones);
}

TEST_F(ZoneTest, DefinitionsAreForgottenButAtlasesStay) {
  Zone().DefineTile(1, Solid(64, 32, 3).get());
  Zone().DefineItem(1, Solid(16, 16, 3).get(), {}, {}, {}, {}, clFuchsia, 0, false, false);
  Map->FreeDefinitions();
  EXPECT_EQ(Zone().ItemDefinition(1), nullptr);
  EXPECT_EQ(Zone().TileDefinition(1), nullptr);
  EXPECT_NE(Zone().TileAtlas, nullptr);
  EXPECT_EQ(Map->GetZoneSize(0), 64 * 32 + 64 * 16);
}

TEST_F(ZoneTest, WideItemAtlasStaysInSystemMemory) {
  mapfixtures::TLogCapture Capture;
  for (int i = 1; i <= 33; ++i)  // one 1100-row image per 64-pixel column: 2112 pixels wide
    Zone().DefineItem(uint16_t(i), Solid(64, 1100, 1).get(), {}, {}, {}, {}, clFuchsia, 0, false, false);
  ASSERT_EQ(Zone().ItemAtlasWidth, 2112);
  Zone().MoveToVideo();
  EXPECT_FALSE(Zone().ItemsInVideo);
  EXPECT_TRUE(Zone().TilesInVideo);  // an empty atlas counts as moved
  const std::string Text = Capture.Text();
  EXPECT_THAT(Text, HasSubstr("Zone items too large"));
  EXPECT_THAT(Text, HasSubstr("Zone 0 items could not be moved to video"));
  EXPECT_THAT(Text, HasSubstr("Zone 0 tiles moved to video"));
}

TEST_F(ZoneTest, MovingToVideoKeepsThePixels) {
  Zone().DefineTile(1, Image(64, 300 * 32 / 32, [](int32_t x, int32_t y) { return uint16_t(x * y); }).get());
  ASSERT_EQ(Zone().TileAtlasHeight, 320);
  Map->MoveZoneToVideo(0);
  EXPECT_TRUE(Zone().TilesInVideo && Zone().ItemsInVideo);
  EXPECT_EQ(Zone().TileAtlas->Width(), 64);
  EXPECT_EQ(PixelAt(*Zone().TileAtlas, 63, 299), 63 * 299 & 0xFFFF);
}

TEST_F(ZoneTest, CacheWithoutImagesIsTwentyFourBytesPerZone) {
  TMemoryStream S;
  Map->AddLight(clWhite, 100, 32, 0, 40, 40, 0);
  Map->SaveZoneCache(S);
  // A plain zone starts 64 wide in both atlases; a light zone's item atlas is one sub-cell wide.
  std::vector<uint8_t> Expected = U32s({64, 0, 0, 64, 0, 0});
  const std::vector<uint8_t> Light = U32s({64, 0, 0, 16, 0, 0});
  Expected.insert(Expected.end(), Light.begin(), Light.end());
  EXPECT_EQ(Bytes(S), Expected);
}

TEST_F(ZoneTest, CacheReadsBackTheAtlasSizesIntoTheZonesThereAre) {
  Zone().DefineTile(1, Solid(64, 96, 1).get());
  Map->AddZone();
  TMemoryStream S;
  Map->SaveZoneCache(S);
  TAniMap Other;
  Other.AddZone();
  S.SetPosition(0);
  Other.LoadZoneCache(S);
  EXPECT_EQ(Other.Zone(0)->TileAtlasHeight, 96);
  EXPECT_EQ(Other.Zone(1)->TileAtlasHeight, 0);
  EXPECT_FALSE(Other.Zone(0)->Cached);  // sizes only: the atlas is blank (transparent)
  EXPECT_EQ(PixelAt(*Other.Zone(0)->TileAtlas, 3, 50), Key565());
  EXPECT_EQ(S.Position(), S.Size());
}

TEST_F(ZoneTest, StreamWithImagesReadsBackIntoAnotherMap) {
  Zone().DefineTile(1, Image(64, 64, [](int32_t x, int32_t y) { return uint16_t(x + 64 * y); }).get());
  Zone().DefineItem(1, Solid(20, 10, 0x0F0F).get(), {}, {}, {}, {}, clFuchsia, 0, false, false);
  TMemoryStream S;
  Zone().SaveToStream(S, true);
  // Tile part: 12 bytes of sizes, a 20-byte header, 64 x 64 pixels; item part likewise.
  ASSERT_EQ(S.Size(), 12 + 20 + 64 * 64 * 2 + 12 + 8 + 64 * 10 * 2);
  const std::vector<uint8_t> B = Bytes(S);
  EXPECT_EQ(std::vector<uint8_t>(B.begin(), B.begin() + 12), U32s({64, 64, 20 + 64 * 64 * 2}));
  EXPECT_EQ(B[12], 2);  // NextTile (u16)
  EXPECT_EQ(B[14], 64);  // TilesPerColumn

  TAniMap Other;
  S.SetPosition(0);
  Other.Zone(0)->LoadFromStream(S);
  TZone& Z = *Other.Zone(0);
  EXPECT_TRUE(Z.Cached);
  EXPECT_EQ(Z.NextTile, 2);
  EXPECT_EQ(Z.ItemAtlasWidth, 64);
  EXPECT_EQ(Z.ItemColumnY, 10);
  EXPECT_EQ(PixelAt(*Z.TileAtlas, 5, 33), 5 + 64 * 33);
  EXPECT_EQ(PixelAt(*Z.ItemAtlas, 19, 9), 0x0F0F);
  // A cached zone ignores definitions.
  Z.DefineTile(2, Solid(64, 32, 1).get());
  EXPECT_EQ(Z.NextTile, 2);
  EXPECT_EQ(Z.DefineItem(2, Solid(16, 16, 1).get(), {}, {}, {}, {}, clFuchsia, 0, false, false), nullptr);
  // SkipStream steps over exactly one zone.
  S.SetPosition(0);
  Z.SkipStream(S);
  EXPECT_EQ(S.Position(), S.Size());
}

// What the fuzzer found: a cache read that fails in its second part (the items cut short) leaves the
// zone as it was, never with atlas sizes whose surface is gone.
TEST_F(ZoneTest, AReadThatFailsPartOfTheWayLeavesTheZoneAsItWas) {
  mapfixtures::TLogCapture Capture;
  Zone().DefineTile(1, Image(64, 64, [](int32_t x, int32_t y) { return uint16_t(x + 64 * y); }).get());
  Zone().DefineItem(1, Solid(20, 10, 0x0F0F).get(), {}, {}, {}, {}, clFuchsia, 0, false, false);
  TMemoryStream Whole;
  Zone().SaveToStream(Whole, true);
  TMemoryStream Cut;
  Cut.WriteBuffer(Whole.Memory(), Whole.Size() - 7);
  Cut.SetPosition(0);

  TAniMap Other;
  TZone& Z = *Other.Zone(0);
  Z.DefineTile(1, Solid(64, 32, 0x1111).get());
  const TDDSurface* Tiles = Z.TileAtlas.get();
  const int32_t Width = Z.TileAtlasWidth, Height = Z.TileAtlasHeight, Next = Z.NextTile;
  const TDDSurface* Items = Z.ItemAtlas.get();
  const int32_t ItemWidth = Z.ItemAtlasWidth, ItemHeight = Z.ItemAtlasHeight;
  Z.LoadFromStream(Cut);
  EXPECT_THAT(Capture.Text(), HasSubstr("TZone.LoadFromStream "));
  EXPECT_FALSE(Z.Cached);
  EXPECT_EQ(Z.TileAtlas.get(), Tiles);
  EXPECT_EQ(std::vector<int32_t>({Z.TileAtlasWidth, Z.TileAtlasHeight, Z.NextTile}), std::vector<int32_t>({Width, Height, Next}));
  EXPECT_EQ(PixelAt(*Z.TileAtlas, 3, 3), 0x1111);
  EXPECT_EQ(Z.ItemAtlas.get(), Items);
  EXPECT_EQ(std::vector<int32_t>({Z.ItemAtlasWidth, Z.ItemAtlasHeight}), std::vector<int32_t>({ItemWidth, ItemHeight}));
}

TEST_F(ZoneTest, LightZoneHeaderRoundTrips) {
  Map->SetWidth(10);
  const int16_t N = Map->AddLight(RGB(1, 2, 3), 80, 40, 3, 100, 60, 5);
  auto& K = static_cast<TLightZone&>(*Map->Zone(N));
  K.Lights.push_back(&K);
  K.DefineTile(1, Solid(64, 32, 1).get());
  TMemoryStream S;
  K.SaveToStream(S, true);
  TAniMap Other;
  Other.AddLight(clWhite, 1, 1, 0, 0, 0, 0);
  S.SetPosition(0);
  auto& L = static_cast<TLightZone&>(*Other.Zone(1));
  L.LoadFromStream(S);
  EXPECT_EQ(L.Lights, std::vector<TLightZone*>{&L});  // zone 1 of the other map
  EXPECT_EQ(L.StateCount, 2);
  EXPECT_EQ(L.StateIntensity[1], 0);
  EXPECT_EQ(L.Color, RGB(1, 2, 3));
  EXPECT_EQ(L.LightY, 60);
  EXPECT_EQ(L.X1, K.X1);
  EXPECT_TRUE(L.TilesInVideo && L.ItemsInVideo && L.InVideo);  // flickering: left where it is
}

// A light's cell rectangle from a stream is kept inside the map (an empty one stays empty), so
// the work buffer's size and the walks over the cells stay bounded.
TEST_F(ZoneTest, LightRectanglesFromAStreamStayInsideTheMap) {
  Map->SetWidth(10);
  Map->SetHeight(12);
  const int16_t N = Map->AddLight(clWhite, 80, 40, 0, 100, 60, 5);
  auto& K = static_cast<TLightZone&>(*Map->Zone(N));
  K.DefineTile(1, Solid(64, 32, 1).get());  // an atlas, so the header is written and read
  struct TCase { int32_t X1, Y1, X2, Y2, WantX1, WantY1, WantX2, WantY2; };
  const TCase Cases[] = {
      {0, 0, INT32_MAX, INT32_MAX, 0, 0, 9, 11},        // beyond the map
      {INT32_MIN, -5, 3, 4, 0, 0, 3, 4},                // before it
      {2, 3, INT32_MIN, -7, 2, 3, -1, -1},              // a light left of and above the map: empty
      {INT32_MAX, 40, 9, 11, 10, 12, 9, 11},            // right of and below it: empty
      {1, 2, 3, 4, 1, 2, 3, 4},                         // inside: as written
  };
  for (const TCase& C : Cases) {
    K.X1 = C.X1, K.Y1 = C.Y1, K.X2 = C.X2, K.Y2 = C.Y2;
    TMemoryStream S;
    K.SaveToStream(S, true);
    TAniMap Other;
    Other.SetWidth(10);
    Other.SetHeight(12);
    Other.AddLight(clWhite, 1, 1, 0, 0, 0, 0);
    auto& L = static_cast<TLightZone&>(*Other.Zone(1));
    S.SetPosition(0);
    L.LoadFromStream(S);
    EXPECT_EQ(std::vector<int32_t>({L.X1, L.Y1, L.X2, L.Y2}), std::vector<int32_t>({C.WantX1, C.WantY1, C.WantX2, C.WantY2}))
        << C.X1 << "," << C.Y1 << "," << C.X2 << "," << C.Y2;
  }
}

// Bad streams: every case is refused with a logged error, never read out of bounds.
struct TBadStream { const char* Name; std::vector<uint8_t> Bytes; };

class BadZoneStreamTest : public testing::TestWithParam<TBadStream> {};

TEST_P(BadZoneStreamTest, IsLoggedAndSafe) {
  mapfixtures::TLogCapture Capture;
  TAniMap Map;
  TMemoryStream S;
  S.WriteBuffer(GetParam().Bytes.data(), int64_t(GetParam().Bytes.size()));
  S.SetPosition(0);
  Map.Zone(0)->LoadFromStream(S);
  EXPECT_FALSE(Map.Zone(0)->Cached);
  EXPECT_THAT(Capture.Text(), HasSubstr("TZone.LoadFromStream "));
}

std::vector<uint8_t> Join(std::vector<uint8_t> A, const std::vector<uint8_t>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

INSTANTIATE_TEST_SUITE_P(
    Zones, BadZoneStreamTest,
    testing::Values(TBadStream{"Truncated", {64, 0, 0}},
                    TBadStream{"HugeAtlas", U32s({0x7FFFFFFF, 0x7FFFFFFF, 0})},
                    TBadStream{"NegativeSize", U32s({0xFFFFFFFF, 4, 0})},
                    TBadStream{"SizesOnlyAskingForAHugeAtlas", U32s({8192, 4096, 0})},
                    TBadStream{"LengthPastTheEnd", U32s({64, 32, 1000})},
                    TBadStream{"RowsPastTheirLength", Join(U32s({64, 32, 22}), std::vector<uint8_t>(22, 1))},
                    TBadStream{"ZeroTilesPerColumn", Join(U32s({64, 1, 20 + 128}), std::vector<uint8_t>(20 + 128, 0))}),
    [](const testing::TestParamInfo<TBadStream>& I) { return I.param.Name; });
}  // namespace
