// The map model: geometry, cells and their setters, item strips, the depth list, ambient light.
#include "mapengine/map/AniMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
std::unique_ptr<TAniMap> NewMap(int32_t W, int32_t H) {
  auto Map = std::make_unique<TAniMap>();
  Map->SetWidth(W);
  Map->SetHeight(H);
  return Map;
}

// An item definition placed straight into a zone's table (no image needed to place strips).
TItemDefinition ItemOf(uint16_t Width, uint16_t Height, std::vector<uint16_t> Anchors = {},
                       std::vector<uint16_t> Collision = {}) {
  TItemDefinition D;
  D.Width = Width;
  D.Height = Height;
  D.Strips = uint16_t((Width + 63) / 64);
  D.Columns = uint16_t((Width + 15) / 16);
  D.DepthAnchors = Anchors.empty() ? std::vector<uint16_t>(4 * D.Strips, Height) : Anchors;
  D.DepthAnchors.resize(4 * D.Strips);
  D.LightPoints.assign(4 * D.Strips, 0);
  D.CollisionMasks = Collision;
  return D;
}

TEST(AniMapTest, NewMapHasTheDefaultGeometryAndZoneZero) {
  TAniMap Map;
  EXPECT_EQ(Map.Width, 10);
  EXPECT_EQ(Map.Height, 20);
  EXPECT_EQ(Map.TileWidth, 64);
  EXPECT_EQ(Map.TileHeight, 32);
  EXPECT_EQ(Map.SubCellWidth, 16);
  EXPECT_EQ(Map.SubCellHeight, 8);
  EXPECT_EQ(Map.PixelWidth, 640);
  EXPECT_EQ(Map.PixelHeight, 640);
  ASSERT_EQ(Map.Cells.size(), 200u);
  const TMapCell& C = Map.Cells[0];
  EXPECT_EQ(C.Tiles[0], -1);
  EXPECT_EQ(C.Tiles[1], -1);
  EXPECT_EQ(C.Tiles[2], 0);
  EXPECT_EQ(Map.GetZoneCount(), 1);
  EXPECT_FALSE(Map.Zone(0)->IsLightZone());
  EXPECT_EQ(Map.TransparentColor, clFuchsia);
  EXPECT_TRUE(Map.TransparentPixelStale);
  EXPECT_EQ(Map.GetTransparentPixel(), 0xF81F);
}

TEST(AniMapTest, SizeSettersReallocateAndZeroSizeLeavesNoCells) {
  auto Map = NewMap(3, 2);
  Map->SetCollisionMask(1, 1, 0xFFFF);
  Map->SetWidth(3);
  EXPECT_EQ(Map->Cell(1, 1)->CollisionMask, 0);
  Map->SetHeight(0);
  EXPECT_FALSE(Map->HasCells());
  Map->SetCollisionMask(0, 0, 1);  // nothing to write into, and no harm done
  Map->SetTile(0, 0, 0, 0, 0);
  EXPECT_EQ(Map->Cell(0, 0), nullptr);
  // Sizes that would be a huge allocation leave no cells rather than exhausting memory.
  Map->SetWidth(100000);
  Map->SetHeight(100000);
  EXPECT_FALSE(Map->HasCells());
}

TEST(AniMapTest, TileSizeOutsideTheRangeIsRefused) {
  TAniMap Map;
  Map.SetTileSize(0);
  EXPECT_EQ(Map.TileSize, 4);
  Map.SetTileSize(1);
  EXPECT_EQ(Map.TileWidth, 16);
  EXPECT_EQ(Map.SubCellHeight, 2);
}

TEST(AniMapTest, SetTileLaysOutADefinitionColumnByColumn) {
  auto Map = NewMap(5, 4);
  Map->Zone(0)->SetTileDefinition(7, TTileDefinition{10, 2, 3});  // first 10, 2 rows, 3 columns
  Map->SetTile(1, 1, 0, 0, 7);
  EXPECT_EQ(Map->Cell(1, 1)->Tiles[0], 10);
  EXPECT_EQ(Map->Cell(1, 2)->Tiles[0], 11);
  EXPECT_EQ(Map->Cell(2, 1)->Tiles[0], 12);
  EXPECT_EQ(Map->Cell(3, 2)->Tiles[0], 15);
  // At the last column only the definition's first column fits.
  Map->Zone(0)->SetTileDefinition(8, TTileDefinition{20, 2, 2});
  Map->SetTile(4, 0, 1, 0, 8);
  EXPECT_EQ(Map->Cell(4, 0)->Tiles[1], 20);
  EXPECT_EQ(Map->Cell(4, 1)->Tiles[1], 21);
  EXPECT_EQ(Map->Cell(3, 0)->Tiles[1], -1);
  // Tile 0 clears; unknown zones and definitions are ignored.
  Map->SetTile(1, 1, 0, 0, 0);
  EXPECT_EQ(Map->Cell(1, 1)->Tiles[0], -1);
  Map->SetTile(0, 0, 0, 9, 7);
  Map->SetTile(0, 0, 0, 0, 3000);
  EXPECT_EQ(Map->Cell(0, 0)->Tiles[0], -1);
}

TEST(AniMapTest, DiamondQuartersAndBackToAPlainCell) {
  auto Map = NewMap(2, 2);
  TZone& Z = *Map->Zone(0);
  Z.SetTileDefinition(1, TTileDefinition{4, 1, 1});
  Z.SetTileDefinition(2, TTileDefinition{5, 1, 1});
  Map->SetDiamond(1, 1, 0, 1, 0, 2, 0, 1, 0, 0);
  const TMapCell& C = *Map->Cell(1, 1);
  EXPECT_TRUE(C.Flags & CellDiamond);
  EXPECT_EQ(C.Tiles[1], 4);
  EXPECT_EQ(C.Tiles[2], 5);
  EXPECT_EQ(C.Tiles[3], 4);
  EXPECT_EQ(C.Tiles[4], -1);
  Map->SetTile(1, 1, 1, 0, 2);
  EXPECT_FALSE(C.Flags & CellDiamond);
  EXPECT_EQ(C.Tiles[1], 5);
}

TEST(AniMapTest, TriggerFilterAndPopListSetters) {
  auto Map = NewMap(2, 2);
  Map->SetTrigger(0, 1, 7, 0x00F0);
  Map->SetFilter(0, 1, -3, 0x0F00);
  const int16_t Ids[] = {1, 2, 3, 4, 5};
  Map->SetPopOffList(0, 1, Ids);
  Map->SetPopOnList(0, 1, std::span<const int16_t>(Ids, 2));
  const TMapCell& C = *Map->Cell(0, 1);
  EXPECT_EQ(C.TriggerId, 7);
  EXPECT_EQ(C.TriggerMask, 0x00F0);
  EXPECT_EQ(C.CellFilterId, -3);
  EXPECT_EQ(C.FilterMask, 0x0F00);
  EXPECT_EQ(C.PopOffList[3], 4);
  EXPECT_EQ(C.PopOnList[1], 2);
  EXPECT_EQ(C.PopOnList[2], 0);
  Map->SetTrigger(5, 5, 1, 1);  // outside: ignored
}

TEST(AniMapTest, AddItemCutsStripsOneSubCellWide) {
  auto Map = NewMap(8, 8);
  TItemDefinition D = ItemOf(40, 50, {30, 31, 32, 0});
  D.AtlasX = 128;
  D.AtlasY = 300;
  Map->Zone(0)->SetItemDefinition(1, D);
  TMapItem* First = Map->AddItem(0, 1, 100, 200, 2, -9, false, true);
  ASSERT_NE(First, nullptr);
  ASSERT_EQ(Map->ItemCount, 3);
  EXPECT_EQ(Map->ItemIndex(First), 1);
  const int32_t Widths[] = {16, 16, 8};
  for (int i = 0; i < 3; ++i) {
    const TMapItem& S = *Map->Item(i + 1);
    EXPECT_EQ(S.Width, Widths[i]);
    EXPECT_EQ(S.X, 96 + 16 * i);  // 100 snapped down to 96
    EXPECT_EQ(S.AtlasX, 128 + 16 * i);
    EXPECT_EQ(S.AtlasY, 300);
    EXPECT_EQ(S.DepthAnchor, 32 + i);
    EXPECT_EQ(S.Y, 200 + S.DepthAnchor - 50);
    EXPECT_EQ(S.Id, -9);
    EXPECT_TRUE(S.Visible);
    EXPECT_EQ(S.LastStrip, i == 2);
    EXPECT_EQ(S.RootStrip, 1);  // the smallest depth line
  }
  // A light-point word is the signed rise of the base line: a base sloping down (light points
  // 14 then 10, stored as $FFFC) falls a quarter pixel per pixel, it does not climb 4096.
  D.LightPoints = {4, 0xFFFC, 0, 0};
  Map->Zone(0)->SetItemDefinition(2, D);
  TMapItem* Sloped = Map->AddItem(0, 2, 0, 200, 0, 0, false, true);
  ASSERT_NE(Sloped, nullptr);
  EXPECT_FLOAT_EQ(Sloped[0].LightSlopeLeft, 0.25f);
  EXPECT_FLOAT_EQ(Sloped[1].LightSlopeLeft, -0.25f);
  EXPECT_FLOAT_EQ(Sloped[1].LightSlopeRight, -0.25f);
  // Unknown zones, definitions and empty slots add nothing.
  EXPECT_EQ(Map->AddItem(5, 1, 0, 0, 0, 0, false, true), nullptr);
  EXPECT_EQ(Map->AddItem(0, 3, 0, 0, 0, 0, false, true), nullptr);
  EXPECT_EQ(Map->AddItem(0, 4000, 0, 0, 0, 0, false, true), nullptr);
  EXPECT_EQ(Map->ItemCount, 6);
}

TEST(AniMapTest, ItemMasksLandInTheCellsBelowTheImage) {
  auto Map = NewMap(4, 4);
  // Word 0 bit 0: the lowest, leftmost sub-cell of the bottom-left 64 x 32 block.
  Map->Zone(0)->SetItemDefinition(1, ItemOf(64, 32, {}, {0x0001}));
  Map->AddItem(0, 1, 64, 64, 0, 0, true, true);
  EXPECT_EQ(Map->Cell(1, 1)->CollisionMask, 0x0001);
  EXPECT_EQ(Map->Cell(1, 1)->LineOfSightMask, 0);
  // A word with every bit set, placed with its left edge left of the map (x -5 snaps to -16).
  Map->Zone(0)->SetItemDefinition(2, ItemOf(40, 16, {}, {0xFFFF}));
  TMapItem* S = Map->AddItem(0, 2, -5, 32, 0, 0, true, true);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->X, -16);
  // Two sub-rows (16 px) of sub-columns 1..3 (x 0, 16, 32) in cell (0, 0); column -1 is skipped.
  EXPECT_EQ(Map->Cell(0, 0)->CollisionMask, 0x0077);
  // Not collidable: nothing is marked.
  Map->AddItem(0, 1, 192, 128, 0, 0, false, true);
  EXPECT_EQ(Map->Cell(2, 3)->CollisionMask, 0);
}

TEST(AniMapTest, SortItemsOrdersByDepthKeepingIndexOrderAmongEquals) {
  auto Map = NewMap(4, 4);
  Map->Zone(0)->SetItemDefinition(1, ItemOf(16, 10));
  const int32_t Ys[] = {50, 20, 50, INT32_MIN / 2, 20, INT32_MAX / 2};
  for (int32_t Y : Ys) Map->AddItem(0, 1, 0, Y, 0, 0, false, true);
  Map->SortItems();
  std::vector<uint16_t> Order;
  for (uint16_t N = Map->FirstItem; N != 0; N = Map->Item(N)->Next) Order.push_back(N);
  EXPECT_EQ(Order, (std::vector<uint16_t>{4, 2, 5, 1, 3, 6}));
}

TEST(AniMapTest, StripsBeyondTheMaximumAreRefused) {
  auto Map = NewMap(2, 2);
  Map->Zone(0)->SetItemDefinition(1, ItemOf(48, 8));  // three strips each
  for (int i = 0; i < 10922; ++i) ASSERT_NE(Map->AddItem(0, 1, 0, 8, 0, 0, false, true), nullptr);
  EXPECT_EQ(Map->ItemCount, 32766);
  // Only one strip still fits: it is added and ends the item.
  TMapItem* Last = Map->AddItem(0, 1, 0, 8, 0, 0, false, true);
  ASSERT_NE(Last, nullptr);
  EXPECT_TRUE(Last->LastStrip);
  EXPECT_EQ(Map->ItemCount, MaxItems);
  EXPECT_EQ(Map->AddItem(0, 1, 0, 8, 0, 0, false, true), nullptr);
  EXPECT_EQ(Map->ItemCount, MaxItems);
}

TEST(AniMapTest, AmbientColourIsUnroundedAndIntensityRounds) {
  TAniMap Map;
  Map.SetAmbientIntensity(100);
  Map.SetAmbientColor(RGB(128, 158, 255));
  EXPECT_DOUBLE_EQ(Map.AmbientRed, 128.0);
  EXPECT_DOUBLE_EQ(Map.AmbientGreen, 158.0);
  Map.SetAmbientIntensity(55);
  EXPECT_DOUBLE_EQ(Map.AmbientBlue, 140.0);  // Round(140.25)
  Map.SetAmbientColor(RGB(255, 0, 0));
  EXPECT_DOUBLE_EQ(Map.AmbientRed, 140.25);
}

TEST(AniMapTest, ClearLeavesAFreshZoneZeroAndNoCellsOrStrips) {
  auto Map = NewMap(4, 4);
  Map->AddZone();
  Map->AddLight(clWhite, 100, 64, 0, 10, 10, 0);
  Map->Zone(0)->SetItemDefinition(1, ItemOf(16, 10));
  Map->AddItem(0, 1, 0, 20, 0, 0, false, true);
  Map->SortItems();
  Map->Clear();
  EXPECT_FALSE(Map->HasCells());
  EXPECT_EQ(Map->GetZoneCount(), 1);
  EXPECT_EQ(Map->ItemCount, 0);
  EXPECT_EQ(Map->FirstItem, 0);
  EXPECT_EQ(Map->Zone(0)->ItemDefinition(1), nullptr);
}
}  // namespace
