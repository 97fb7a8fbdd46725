// The character unit's small routines: facings, aim scatter, the line of fire, balloon times.
#include "objects/character/Helpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "mapengine/view/AniView.h"
#include "base/Random.h"
#include "objects/projectiles/Projectile.h"
#include "tests/objects/ObjectFixtures.h"

namespace {

// Checks the facing, scatter, line-of-fire and balloon-time routines by calling them with fixed
// input and comparing the results. Facing goes by the raw slope, while the scatter and
// line-of-fire tests count vertical distance double. The tests for the line of fire and the
// balloon time need a view, so their fixture creates one and publishes it through Game before each
// test.
TEST(FacingTest, GetFacingByTheRawSlope) {
  struct {
    int32_t X2, Y2;
    TFacing Expected;
  } Cases[] = {
      {10, 2, TFacing::EE},    {10, 3, TFacing::SE},    {10, 30, TFacing::SS},  {-10, -30, TFacing::NN},
      {0, 0, TFacing::SS},     {0, -1, TFacing::NN},    {0, 1, TFacing::SS},    {10, 20, TFacing::SE},
      {10, 21, TFacing::SS},   {4, 1, TFacing::EE},     {4, -1, TFacing::EE},   {10, -3, TFacing::NE},
      {10, -21, TFacing::NN},  {-10, 2, TFacing::WW},   {-10, 3, TFacing::SW},  {-10, -3, TFacing::NW},
      {-10, 21, TFacing::SS},  {-10, -21, TFacing::NN}, {-10, 20, TFacing::SW}, {-10, -20, TFacing::NW},
  };
  // The steepness picks the facing: 1/4 is still EE and 3/10 is already SE, 20/10 is still SE and
  // 21/10 is SS. The signs then choose the side. With no horizontal offset the sign of Y decides,
  // and two equal points give SS.
  for (const auto& C : Cases)
    EXPECT_EQ(GetFacing(0, 0, C.X2, C.Y2), C.Expected) << C.X2 << "," << C.Y2;
}

TEST(FacingTest, TextsNameTheEightFacings) {
  EXPECT_EQ(StrToTFacing("se"), TFacing::SE);
  EXPECT_EQ(StrToTFacing("Nw"), TFacing::NW);
  EXPECT_EQ(StrToTFacing("xx"), TFacing::SS);
  EXPECT_EQ(StrToTFacing(""), TFacing::SS);
  // The whole text has to be one of the eight names; "NNW" is not read by its first letters and
  // falls back to SS.
  EXPECT_EQ(StrToTFacing("NNW"), TFacing::SS);
  EXPECT_EQ(FmtBool(true), "True");
  EXPECT_EQ(FmtBool(false), "False");
}

TEST(TrajectoryTest, TheScatterKeepsTheDistanceAndStaysWithinTheSpread) {
  TAniFigure Shooter(100, 100, 0, 1, true);
  SetRandomSeed(12345);
  for (int I = 0; I < 50; ++I) {
    int32_t X = 300, Y = 160;
    ComputeTrajectory(&Shooter, X, Y, 10);
    // Lengths are measured with Y doubled: the aim offset (200, 60) counts as (200, 120), about
    // 233 long. The tolerance of 3 leaves room for whole-number coordinates.
    const double D0 = std::hypot(200.0, 120.0), D = std::hypot(X - 100.0, 2.0 * (Y - 100.0));
    EXPECT_NEAR(D, D0, 3.0);
    // The angle between the scattered and the original aim, in degrees and in the same doubled
    // space. The limit is the spread of 10 plus half a degree for whole-number coordinates.
    const double Turn = std::fabs(std::atan2(2.0 * (Y - 100), X - 100.0) - std::atan2(120.0, 200.0)) * 180 / M_PI;
    EXPECT_LE(Turn, 10.5);
  }
  // The same seed gives the same scatter; Spread 0 gives the point itself.
  SetRandomSeed(7);
  int32_t X1 = 300, Y1 = 160;
  ComputeTrajectory(&Shooter, X1, Y1, 10);
  SetRandomSeed(7);
  int32_t X2 = 300, Y2 = 160;
  ComputeTrajectory(&Shooter, X2, Y2, 10);
  EXPECT_EQ(X1, X2);
  EXPECT_EQ(Y1, Y2);
  int32_t X = 300, Y = 160;
  ComputeTrajectory(&Shooter, X, Y, 0);
  EXPECT_NEAR(X, 300, 1);
  EXPECT_NEAR(Y, 160, 1);
}

// A view of its own as the game's, for the routines that ask the view.
class ViewedTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    View = std::make_unique<TAniView>();
    Game = View.get();
  }
  void TearDown() override {
    // Game is cleared before the view is destroyed, so the global is not left pointing at a freed
    // view.
    Game = nullptr;
    View.reset();
    ObjectTest::TearDown();
  }
  std::unique_ptr<TAniView> View;
};

class LineOfFireTest : public ViewedTest {
 protected:
  template <class T = TAniFigure>
  TAniFigure* Place(int32_t X, int32_t Y, int32_t Radius) {
    std::unique_ptr<TAniFigure> F;
    if constexpr (std::is_same_v<T, TAniFigure>) F = std::make_unique<TAniFigure>(X, Y, 0, 1, true);
    else F = std::make_unique<T>(X, Y, 0, 1, true);
    F->CollisionRadius = Radius;
    // The view takes ownership, so the returned pointer is good only while View keeps the figure.
    return View->AddFigure(std::move(F));
  }
};

TEST_F(LineOfFireTest, OnlyBodiesAheadWithARadiusBlock) {
  TAniFigure* Source = Place(100, 100, 10);
  TAniFigure* Target = Place(300, 100, 10);
  // Source and target both have a radius, yet neither counts as being in the way.
  EXPECT_FALSE(IsAnyBodyInthWay(Source, Target, 0));
  Place(60, 100, 10);  // behind the source
  Place(200, 130, 10);  // beside the line (Y doubled: 60 away)
  Place<TProjectile>(200, 100, 10);
  Place(220, 100, 0);  // no radius
  EXPECT_FALSE(IsAnyBodyInthWay(Source, Target, 0));
  EXPECT_TRUE(IsAnyBodyInthWay(Source, Target, 60)) << "widened, the body beside the line counts";
  // Four units lower counts as 8 with Y doubled, which is inside the body's radius of 10, so no
  // widening is needed.
  Place(200, 104, 10);
  EXPECT_TRUE(IsAnyBodyInthWay(Source, Target, 0));
}

TEST_F(LineOfFireTest, FarApartPointsDoNotOverflow) {
  TAniFigure* Source = Place(0, 0, 10);
  // 60000 squared is 3,600,000,000, more than a signed 32-bit integer holds, and the doubled
  // height is just as large. The body placed halfway then shows that the answer is still right at
  // this distance.
  TAniFigure* Target = Place(60000, 30000, 10);
  EXPECT_FALSE(IsAnyBodyInthWay(Source, Target, 0));
  Place(30000, 15000, 10);
  EXPECT_TRUE(IsAnyBodyInthWay(Source, Target, 0));
}

using BalloonTimeTest = ViewedTest;

TEST_F(BalloonTimeTest, LengthAndWordLengthSetTheTime) {
  struct {
    uint16_t Interval;
    const char* Text;
    int32_t Expected;
  } Cases[] = {
      {30, "abcd abcd abcd abcde", 108},  // 20 characters, 4 words: 90 + 7200 div 380
      {20, "abcd abcd abcd abcde", 60},   // below 25 the length term is 0
      {30, "abcdefghijkl", 242},          // 90 + 4320 div 372 = 101; one word of 12: x 12/5 = 242.4
      {30, "   ", 92},                    // no words: the value found before the word count
      {0, "hello", 0},                    // no interval: no time, and no fault
  };
  for (const auto& C : Cases) {
    // The base is three times the interval, 90 for 30 and 60 for 20. Three blanks fit the same
    // length term, 1080 div 363 = 2, which makes 92.
    Game->Interval = C.Interval;
    EXPECT_EQ(ComputeBaloonDisplayTime(C.Text), C.Expected) << C.Interval << " '" << C.Text << "'";
  }
  EXPECT_NE(Logged().find("ComputeBaloonDisplayTime: "), std::string::npos);
}

}  // namespace
