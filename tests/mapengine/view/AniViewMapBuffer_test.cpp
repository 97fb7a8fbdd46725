// The map buffer: scrolling keeps it equal to a fresh redraw, the tile size decides its size, the
// item filter and pop lists, the row table's walk starts and stops, and flickering lights.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>

#include "base/Random.h"
#include "mapengine/map/AniMapInternal.h"
#include "mapengine/view/AniViewInternal.h"
#include "tests/mapengine/view/AniViewFixtures.h"
#include "tests/mapengine/MapFixtures.h"

using namespace viewfixtures;

namespace {

// Checks the off-screen picture of floor and items that the view keeps in MapBuffer, by reading
// its pixels or the tables and flags behind it. The buffer starts at a whole cell, so with the
// default tile size a map point lies in it at its position less BufferCol * 64 and BufferRow * 32.
// Scrolling is tested by comparing the scrolled pixels with a full redraw at the same position.
// The flicker tests run many frames to meet the states of a randomly changing light, then compare
// screen and buffers at known points.
class AniViewMapBuffer : public TViewTest {
 protected:
  // Cells in 16 colours and a few items across cell borders, so a misplaced tile or item part
  // shows.
  void PatternedMap(int32_t Width, int32_t Height, uint16_t TileSize = 4) {
    Writer->Begin(Width, Height, TileSize);
    uint16_t Tiles[16];
    for (int i = 0; i < 16; ++i) {
      auto P = Writer->FloorPicture(RGB(uint8_t(i * 16), uint8_t(255 - i * 12), uint8_t(i * 7)), RGB(10, 20, uint8_t(30 + i)),
                                    uint32_t(i));
      Tiles[i] = Writer->DefineTile(*P);
    }
    // One cell right moves the tile index by 7 and one cell down by 3, modulo 16, so direct
    // neighbours never share a tile.
    for (int32_t y = 0; y < Height; ++y)
      for (int32_t x = 0; x < Width; ++x) Writer->SetTile(x, y, 0, Tiles[(x * 7 + y * 3) % 16]);
    const uint16_t Tall = SolidItem(48, 150, RGB(200, 40, 40));
    const uint16_t Wide = SolidItem(200, 40, RGB(40, 200, 40));
    // The wide items are 200 pixels across and touch at least four columns; the tall ones are 150
    // high and touch at least five rows. A scroll that fills in new columns or rows must draw the
    // parts of items that reach into them.
    for (int32_t i = 0; i < 12; ++i) {
      Writer->PlaceItem(Tall, 300 + i * 290, 400 + (i % 5) * 230, 0, false);
      Writer->PlaceItem(Wide, 150 + i * 310, 300 + (i % 4) * 270, 0, false);
    }
    Writer->Finish();
    Bind();
  }
  std::vector<uint16_t> BufferPixels() const {
    std::vector<uint16_t> P;
    for (int32_t y = 0; y < View->BufferHeight; ++y)
      P.insert(P.end(), View->MapBuffer->Row(y), View->MapBuffer->Row(y) + View->BufferWidth);
    return P;
  }
};

struct TScrollCase {
  const char* Name;
  int32_t Dx, Dy;  // pixels
};
void PrintTo(const TScrollCase& C, std::ostream* Os) { *Os << C.Name; }

class Scroll : public AniViewMapBuffer, public ::testing::WithParamInterface<TScrollCase> {};

TEST_P(Scroll, LeavesTheBufferAsARedrawWouldDrawIt) {
  const TScrollCase& C = GetParam();
  PatternedMap(60, 50);
  // The start is column 15, row 18 with offsets 47 and 29. The diagonal case takes the view to
  // (877, 705), which is column 13 with offset 45 and row 22.
  View->ViewX = 1000 + 7;
  View->ViewY = 600 + 5;
  View->RebuildMap();
  View->ViewX += C.Dx;
  View->ViewY += C.Dy;
  View->UpdateMap();
  EXPECT_EQ(View->BufferCol, aniview::FloorDiv(View->ViewX, 64));
  EXPECT_EQ(View->BufferRow, aniview::FloorDiv(View->ViewY, 32));
  EXPECT_EQ(View->BufferOffsetX, aniview::FloorMod(View->ViewX, 64));
  // The copy must be taken before RedrawMap, which draws over the same buffer.
  const std::vector<uint16_t> Scrolled = BufferPixels();
  View->RedrawMap();
  EXPECT_TRUE(Scrolled == BufferPixels()) << C.Name;
}

// The buffer is 14 x 20 cells (800 / 64 + 2 and 600 / 32 + 2), so a move of 14 columns or 20 rows
// leaves nothing to reuse. The case beyond it also ends at row -3, above the map.
INSTANTIATE_TEST_SUITE_P(Amounts, Scroll,
                         ::testing::Values(TScrollCase{"within the tile", 20, 10}, TScrollCase{"one column right", 64, 0},
                                           TScrollCase{"one column left", -64, 0}, TScrollCase{"rows down", 0, 70},
                                           TScrollCase{"rows up", 0, -40}, TScrollCase{"diagonal", -130, 100},
                                           TScrollCase{"a whole buffer across", 14 * 64, 0},
                                           TScrollCase{"beyond the buffer", 15 * 64 + 3, -21 * 32},
                                           TScrollCase{"a whole buffer down", 0, 20 * 32}),
                         [](const auto& Info) { return std::to_string(Info.index); });

// With a tile size other than the default the pre-made buffer is too small and is made again.
TEST_F(AniViewMapBuffer, APreMadeBufferTooSmallForTheTileSizeIsMadeAgain) {
  mapfixtures::TLogCapture Captured;
  PlainMap(20, 30, 4);
  View->SetMap(Map.get());
  // Tile size 4 gives 64 x 32 cells, which the ready-made 896 x 640 buffer fits exactly, so no new
  // one is made.
  EXPECT_EQ(Captured.Text().find("Creating map buffer"), std::string::npos);
  PlainMap(20, 30, 5);
  View->SetMap(Map.get());
  // Size 5 gives 80 x 40 cells: 10 + 2 columns make 960 pixels and 15 + 2 rows make 680, more than
  // the 896 x 640 at hand.
  EXPECT_EQ(View->BufferWidth, (800 / 80 + 2) * 80);
  EXPECT_EQ(View->BufferHeight, (600 / 40 + 2) * 40);
  EXPECT_GE(View->MapBuffer->Width(), View->BufferWidth);
  EXPECT_GE(View->MapBuffer->Height(), View->BufferHeight);
  EXPECT_NE(Captured.Text().find("960 x 680"), std::string::npos);
  LookAt(800, 600);
  View->RedrawPending = true;
  Frames(3);
  EXPECT_EQ(Shown(400, 300), As16(FloorColor));
}

// ---- the filter and the pop lists -------------------------------------------------------------

TEST_F(AniViewMapBuffer, TheFilterShowsPositiveIdsOnlyAtTheirFilterAndHidesNegativeOnes) {
  struct TCase {
    int16_t Id;
    int32_t Filter;
    bool Visible;
  };
  // Id 0 is not filtered. Id 5 needs filter 5 to show, while -5 is the reverse: it shows until the
  // filter is 5.
  const TCase Cases[] = {{0, 0, true}, {0, 5, true}, {5, 0, false}, {5, 5, true}, {5, 7, false},
                         {-5, 0, true}, {-5, 5, false}, {-5, 7, true}};
  TMapItem Item;
  Item.Visible = true;
  for (const TCase& C : Cases) {
    Item.Id = C.Id;
    View->FilterID = C.Filter;
    EXPECT_EQ(View->ItemVisible(Item), C.Visible) << "id " << C.Id << " filter " << C.Filter;
  }
  Item.Visible = false;
  Item.Id = 0;
  EXPECT_FALSE(View->ItemVisible(Item));
}

TEST_F(AniViewMapBuffer, ChangingTheFilterRedrawsAndSettingTheSameOneDoesNot) {
  PlainMap(30, 30);
  Writer->PlaceItem(SolidItem(32, 32, RGB(250, 250, 0)), 640, 400, 5, false);
  Writer->Finish();
  Bind();
  LookAt(640, 400);
  Frames(1);
  // The item covers rows 368..399, so row 390 is inside it. With the view at (240, 100) the buffer
  // starts at column 3, row 3, which puts the point at (448, 294).
  const int32_t Bx = 640 - View->BufferCol * 64, By = 390 - View->BufferRow * 32;
  EXPECT_EQ(View->MapBuffer->Row(By)[Bx], Writer->Pixel(FloorColor));
  View->SetFilterID(5);
  EXPECT_EQ(View->MapBuffer->Row(By)[Bx], Writer->Pixel(RGB(250, 250, 0)));
  // A marker written by hand: it survives only if setting the same filter again draws nothing
  // here.
  View->MapBuffer->Row(By)[Bx] = 0x1234;
  View->SetFilterID(5);
  EXPECT_EQ(View->MapBuffer->Row(By)[Bx], 0x1234);
}

class TPopLists : public IPopListSeam {
 public:
  bool TestPopOff(int32_t Id) override { return std::abs(Id) == 7; }
  bool TestPopOn(int32_t Id) override { return std::abs(Id) == 9; }
};

TEST_F(AniViewMapBuffer, PopListsHideAndShowItemsByTheAbsoluteId) {
  PlainMap(30, 30);
  const uint16_t Def = SolidItem(16, 16, clWhite);
  TMapItem* Off = Writer->PlaceItem(Def, 100, 200, 7, false);
  TMapItem* On = Writer->PlaceItem(Def, 200, 200, -9, false);
  TMapItem* Other = Writer->PlaceItem(Def, 300, 200, 3, false);
  On->Visible = false;
  Bind();
  View->ApplyPopOffList();  // without the game's lists nothing changes
  EXPECT_TRUE(Off->Visible);
  TPopLists Lists;
  PopListSeam = &Lists;
  View->ApplyPopOffList();
  View->ApplyPopOnList();
  // The seam is a global pointer to a local object, so it is cleared before Lists goes out of
  // scope.
  PopListSeam = nullptr;
  EXPECT_FALSE(Off->Visible);
  EXPECT_TRUE(On->Visible);
  EXPECT_TRUE(Other->Visible);
}

// ---- the row table ----------------------------------------------------------------------------

TEST_F(AniViewMapBuffer, TheRowTableStartsAndStopsTheItemWalks) {
  PlainMap(20, 30);
  const uint16_t Tall = SolidItem(16, 100, clWhite);
  const uint16_t Low = SolidItem(16, 8, clWhite);
  Writer->PlaceItem(Low, 64, 0, 0, false);    // depth row 0
  Writer->PlaceItem(Tall, 96, 504, 0, false);  // depth row 504, from row 404
  Writer->PlaceItem(Low, 128, 504, 0, false);
  Writer->PlaceItem(Low, 160, 704, 0, false);
  auto Picture = Writer->NewPicture(16, 40);
  TItemMasks Hanging;
  Hanging.DepthAnchors = {20};  // meets the floor 20 rows below its top: hangs 20 rows below that
  Writer->PlaceItem(Writer->DefineItem(*Picture, Hanging), 192, 800, 0, false);
  Writer->Finish();
  Bind();
  // Item numbers count from 1 in depth order, and a RowFirstItem of 0 means that no item lies at
  // this row or deeper.
  const auto& R = View->RowTable;
  EXPECT_EQ(R[0].RowFirstItem, 1) << "an item at depth row 0 starts its row";
  EXPECT_EQ(R[504].RowFirstItem, 2);
  EXPECT_EQ(R[300].RowFirstItem, 2) << "a row without items starts at the next deeper one";
  EXPECT_EQ(R[600].RowFirstItem, 4);
  EXPECT_EQ(R[781].RowFirstItem, 0);
  EXPECT_EQ(R[504].TallestAnchor, 100);
  // LastReachRow is the deepest row whose items reach up into this one. With none it is the row
  // before, 403 for row 404, so a walk up to it has no steps.
  EXPECT_EQ(R[450].LastReachRow, 504) << "the tall item reaches up into row 450";
  EXPECT_EQ(R[405].LastReachRow, 504);
  EXPECT_EQ(R[404].LastReachRow, 403) << "its top row is 404: nothing deeper starts above row 404";
  EXPECT_EQ(R[650].LastReachRow, 649);
  EXPECT_EQ(R[509].FirstDrawRow, 509) << "the items end at their depth rows";
  // Seen from row 790, drawing must start at 780, since the item there goes on to row 799. At 801
  // it has ended, and the row starts with itself.
  EXPECT_EQ(R[790].FirstDrawRow, 780) << "the hanging item's depth row";
  EXPECT_EQ(R[801].FirstDrawRow, 801);
}

// ---- flickering lights ------------------------------------------------------------------------

TEST_F(AniViewMapBuffer, AFlickeringLightLeavesHolesInTheBufferAndShowsItsStateOnScreen) {
  PlainMap(40, 40);
  Writer->SetAmbient(RGB(255, 255, 255), 30, true);
  Writer->AddLight(RGB(255, 255, 255), 100, 240, 3, 1280, 640, 30);  // on (state 1) and off (state 2)
  Writer->Finish();
  Bind();
  LookAt(1280, 640);
  SetRandomSeed(12345);
  const TZone* Z = Map->Zone(1);
  ASSERT_TRUE(Z && Z->IsLightZone() && Z->InVideo);
  const TLightZone* L = static_cast<const TLightZone*>(Z);
  EXPECT_GE(View->WorkBuffer->Width(), (L->X2 - L->X1 + 1) * 64) << "the work surface holds the whole light";
  EXPECT_GE(View->WorkBuffer->Height(), (L->Y2 - L->Y1 + 1) * 32);
  std::map<int32_t, std::set<uint16_t>> PixelsByState;
  for (int i = 0; i < 200; ++i) {
    Frames(1);
    PixelsByState[L->State].insert(Screen->LastFrame().Pixel16(400, 300));
    PixelsByState[L->State].insert(Screen->LastFrame().Pixel16(400 + 150, 300));
  }
  const int32_t Bx = 1280 - View->BufferCol * 64, By = 640 - View->BufferRow * 32;
  EXPECT_EQ(View->MapBuffer->Row(By)[Bx], Map->TransparentPixel) << "a hole where the light lies";
  ASSERT_EQ(PixelsByState.size(), 2u) << "both states were shown";
  // The last state of an on-and-off light is the dark one.
  ASSERT_EQ(PixelsByState[2].size(), 1u) << "off: the ambient light alone, the same everywhere";
  // begin() is the numerically lowest pixel of the lit state. Red takes the top bits in 565, so
  // this is the weakest red seen while lit, and even that must exceed the dark one. The 0xFF mask
  // below takes red from a TColor.
  const uint16_t Bright = *PixelsByState[1].begin(), Dark = *PixelsByState[2].begin();
  EXPECT_NE(Dark, Bright);
  EXPECT_GT(ColorFrom16(Bright, TPixelFormat::pf565) & 0xFF, ColorFrom16(Dark, TPixelFormat::pf565) & 0xFF);
  EXPECT_NE(Dark, Map->TransparentPixel);
}

// The floor parts of a flickering light's items that the x-ray window redraws show the light's
// current state, as the rest of the frame does, not the copy of its last state.
TEST_F(AniViewMapBuffer, RedrawnFloorPartsOfItemsShowTheLightsCurrentState) {
  PlainMap(40, 40);
  Writer->SetAmbient(RGB(255, 255, 255), 30, true);
  auto Picture = Writer->NewPicture(64, 64);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) Picture->Row(y)[x] = Writer->Pixel(RGB(250, 250, 250));
  TItemMasks Masks;
  Masks.DepthAnchors.assign(4, 40);  // the lowest 24 rows lie below the depth line
  // The picture's top is at row 660 - 64 = 596 and its depth line at 596 + 40 = 636, so rows
  // 636..659 are the floor part. The point checked later, (1256, 650), is in it.
  Writer->PlaceItem(Writer->DefineItem(*Picture, Masks), 1248, 660, 0, false);
  Writer->AddLight(RGB(255, 255, 255), 100, 240, 3, 1280, 700, 30);  // in front; on (state 1), off (state 2)
  Writer->Finish();
  Bind();
  LookAt(1280, 640);
  SetRandomSeed(12345);
  const TLightZone* L = static_cast<const TLightZone*>(Map->Zone(1));
  ASSERT_TRUE(L && L->IsLightZone() && L->InVideo);
  // At least one frame must have been drawn, as the light could be in state 1 before there is a
  // last frame to read.
  for (int i = 0; i < 200 && !(View->FrameCounter > 0 && L->State == 1); ++i) Frames(1);
  ASSERT_EQ(L->State, 1) << "the light never came on";
  const int32_t Sx = 1256 - View->ViewX + View->Left, Sy = 650 - View->ViewY + View->Top;
  const uint16_t Shown = Screen->LastFrame().Pixel16(Sx, Sy);
  // Clearing the back buffer keeps a leftover pixel from passing for a redrawn one. No frame runs
  // in between, so the light keeps its state.
  FillSurface(*lpDDSBack, 0);
  View->RefreshRegion(1200, 600, 160, 100);
  TDDSurfaceDesc D;
  ASSERT_EQ(lpDDSBack->Lock(nullptr, D), DD_OK);
  const uint16_t Redrawn = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(D.Surface) + size_t(Sy) * D.Pitch)[Sx];
  lpDDSBack->Unlock();
  EXPECT_EQ(Redrawn, Shown);
}

}  // namespace
