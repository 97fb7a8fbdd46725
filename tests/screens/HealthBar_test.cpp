// The health meter: its rows from the drains (half to even), its drawing with the frame and both
// columns, edge cases that would reach past a surface, the drag and the settings it keeps.
#include <gtest/gtest.h>

#include "objects/Character.h"
#include "platform/Profile.h"
#include "screens/hud/HealthBar.h"
#include "tests/screens/HudFixture.h"

namespace {

struct TDrainCase {
  int32_t Drain, Points, Rows;
};

TEST(HealthBarRows, DrainsGiveRowsRoundedHalfToEven) {
  const TDrainCase Cases[] = {
      {0, 100, 0},    {50, 100, 54},   // 53.5 goes up to the even 54
      {3, 200, 2},                     // 1.605
      {1, 214, 0},    {3, 214, 2},     // 0.5 and 1.5: the even neighbours
      {5, 214, 2},    {7, 214, 4},     // 2.5 and 3.5
      {100, 100, 107}, {99, 100, 106}, // 105.93
      {150, 100, 107},                 // a drain above the points: the column is empty, no further
      {-20, 100, 0},                   // a negative drain: full
      {10, 0, 0},     {10, -5, 0},     // no points: nothing used
      {2000000000, 2100000000, 102},   // large values do not overflow
  };
  for (const TDrainCase& C : Cases)
    EXPECT_EQ(THealthBar::DrainedRows(C.Drain, C.Points), C.Rows) << C.Drain << " of " << C.Points;
}

class HealthBarTest : public HudTest {
 protected:
  HealthBarTest() : Hero(0, 0, 0, 1, true) {
    Player = &Hero;
    Hero.HitPoints = 100;
    Hero.PowerPoints = 200;
  }
  ~HealthBarTest() override { Player = nullptr; }
  // The meter picture's pixel, as the 16-bit screen shows it.
  TColor Meter(int32_t X, int32_t Y) { return As16(Picture->Pixel(X, Y)); }
  std::unique_ptr<THealthBar> Bar() {
    auto B = std::make_unique<THealthBar>(Ini());
    B->Visible = true;
    B->SetLeft(400);
    B->SetTop(300);
    return B;
  }

  TCharacter Hero;
  std::unique_ptr<TBitmap> Picture = MakeHudPicture("powermeter.bmp");
  static constexpr int32_t HitX = 30, PowerX = 12;  // inside each column's slot
};

TEST_F(HealthBarTest, TheHitColumnEmptiesFromTheTopByTheDrain) {
  auto B = Bar();
  Hero.HitDrain = 50;   // 54 rows used
  Hero.PowerDrain = 3;  // 2 rows used
  B->Display(Back);
  EXPECT_EQ(At(400 + HitX, 300 + 59), Meter(96 + HitX, 59)) << "above the level: the empty frame";
  EXPECT_EQ(At(400 + HitX, 300 + 60), Meter(48 + HitX, 60));
  EXPECT_EQ(At(400 + HitX, 300 + 112), Meter(48 + HitX, 112));
  EXPECT_EQ(At(400 + PowerX, 300 + 7), Meter(96 + PowerX, 7));
  EXPECT_EQ(At(400 + PowerX, 300 + 8), Meter(PowerX, 8));
  EXPECT_EQ(At(400 + 2, 300 + 60), As16(Ground)) << "keyed: the map shows beside the case";
}

TEST_F(HealthBarTest, WithoutDamageBothColumnsAreWholeAndAtFullDrainGone) {
  auto B = Bar();
  B->Display(Back);
  EXPECT_EQ(At(400 + HitX, 300 + 6), Meter(48 + HitX, 6));
  EXPECT_EQ(At(400 + PowerX, 300 + 6), Meter(PowerX, 6));
  Clear();
  Hero.HitDrain = 100;
  Hero.PowerDrain = 500;  // beyond the points: no column, and nothing outside the meter
  B->Display(Back);
  for (int32_t Y = 6; Y < 113; ++Y) {
    EXPECT_EQ(At(400 + HitX, 300 + Y), Meter(96 + HitX, Y));
    EXPECT_EQ(At(400 + PowerX, 300 + Y), Meter(96 + PowerX, Y));
  }
  EXPECT_EQ(DrawnAnywhere(), DrawnIn(Rect(400, 300, 448, 420)));
}

TEST_F(HealthBarTest, AMeterPastAnEdgeShowsItsPartOnTheScreen) {
  auto B = Bar();
  B->SetTop(-50);  // pushed above the top
  B->Display(Back);
  EXPECT_EQ(At(400 + HitX, 10), Meter(48 + HitX, 60));
  EXPECT_EQ(DrawnAnywhere(), DrawnIn(Rect(400, 0, 448, 70)));
  Clear();
  B->SetLeft(780);  // and past the right edge
  B->SetTop(560);
  B->Display(Back);
  EXPECT_EQ(At(780 + 12, 570), Meter(12, 10));
  EXPECT_EQ(DrawnAnywhere(), DrawnIn(Rect(780, 560, 800, 600)));
  Clear();
  B->SetLeft(-100000000);  // far off: nothing
  B->Display(Back);
  EXPECT_EQ(DrawnAnywhere(), 0);
}

TEST_F(HealthBarTest, AHiddenMeterNeitherDrawsNorDrags) {
  auto B = Bar();
  B->Visible = false;
  B->Display(Back);
  EXPECT_EQ(DrawnAnywhere(), 0);
  EXPECT_FALSE(B->Clicked(420, 350, 0, TMouseButton::mbLeft));
  EXPECT_FALSE(B->Dragging);
}

TEST_F(HealthBarTest, ALeftPressOnTheMeterEdgesIncludedStartsADrag) {
  auto B = Bar();
  EXPECT_FALSE(B->Clicked(420, 350, 0, TMouseButton::mbRight));
  EXPECT_FALSE(B->Clicked(399, 350, 0, TMouseButton::mbLeft));
  EXPECT_FALSE(B->Clicked(449, 350, 0, TMouseButton::mbLeft));
  EXPECT_FALSE(B->Dragging);
  EXPECT_TRUE(B->Clicked(448, 422, 0, TMouseButton::mbLeft));
  EXPECT_TRUE(B->Dragging);
  B->DragTo(500, 200, 800, 600);
  EXPECT_EQ(B->Left, 476);
  EXPECT_EQ(B->Top, 139);
  B->DragTo(5, 5, 800, 600);
  EXPECT_EQ(B->Left, 0);
  EXPECT_EQ(B->Top, 0);
  B->DragTo(790, 590, 800, 600);
  EXPECT_EQ(B->Left, 752);
  EXPECT_EQ(B->Top, 478);
  EXPECT_EQ(B->Right, 800);
  EXPECT_EQ(B->Bottom, 600);
}

TEST_F(HealthBarTest, ThePlaceIsReadAndWrittenBackWithVertAsZero) {
  WriteIni("[HealthBar]\r\nleft=100\r\ntop=abc\r\nvert=1\r\n");
  {
    THealthBar B(Ini());
    EXPECT_EQ(B.Left, 100);
    EXPECT_EQ(B.Top, 478) << "not a number: the default under the view";
    EXPECT_EQ(B.Right, 148);
    EXPECT_EQ(B.Bottom, 600);
    EXPECT_FALSE(B.Visible);
    B.SetLeft(12);
  }
  EXPECT_EQ(ReadProfileString(Ini(), "HealthBar", "left", ""), "12");
  EXPECT_EQ(ReadProfileString(Ini(), "HealthBar", "top", ""), "478");
  EXPECT_EQ(ReadProfileString(Ini(), "HealthBar", "vert", ""), "0");
}

TEST_F(HealthBarTest, WithoutItsPictureTheMeterDrawsNothing) {
  ASSERT_TRUE(DeleteFile(Folder.File("interface/powermeter.bmp")));
  auto B = Bar();
  EXPECT_FALSE(B->MeterSurface);
  B->Display(Back);
  EXPECT_EQ(DrawnAnywhere(), 0);
}

}  // namespace
