// Path requests: walking around a wall, the refusals (the start node, goals out of reach), the
// short search for a blocked goal, and the figures a path keeps clear of.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/mapengine/view/AniViewFixtures.h"

using namespace viewfixtures;

namespace {

class AniViewPaths : public TViewTest {
 protected:
  void SetUp() override {
    TViewTest::SetUp();
    PlainMap(30, 30);
  }
  TAniFigure* Walker(int32_t X, int32_t Y) {
    TAniFigure* F = Add(BoxFigure(&Box, X, Y, 32, 48, 10));
    F->OnNoPath = [this](TAniFigure*) { ++NoPath; };
    return F;
  }
  // The smallest isometric distance from the figure's circle to a blocked sub-cell's centre.
  double Clearance(int32_t X, int32_t Y) const {
    double Best = 1e9;
    for (int32_t Row = 0; Row < Map->Height; ++Row)
      for (int32_t Col = 0; Col < Map->Width; ++Col)
        for (int32_t Bit = 0; Bit < 16; ++Bit)
          if (Map->Cell(Col, Row)->CollisionMask & (1u << Bit)) {
            const double Cx = Col * 64 + (Bit % 4) * 16 + 8, Cy = (Row + 1) * 32 - (Bit / 4) * 8 - 4;
            Best = std::min(Best, std::hypot(X - Cx, 2 * (Y - Cy)));
          }
    return Best;
  }
  TBoxResource Box{RGB(0, 0, 255)};
  int NoPath = 0;
};

TEST_F(AniViewPaths, AWalkGoesAroundAWallAndKeepsItsCircleClearOfIt) {
  // A wall across the way, from x 448 to 831, blocking rows 496..511.
  const uint16_t Wall = SolidItem(384, 48, RGB(255, 0, 0), 16);
  Writer->PlaceItem(Wall, 448, 512);
  Writer->Finish();
  Bind();
  TAniFigure* F = Walker(640, 600);
  int Directions = 0;
  F->OnNewDirection = [&](TAniFigure*, int32_t, int32_t) { ++Directions; };
  F->WalkTo(640, 420, nullptr, 64);
  double Closest = 1e9;
  for (int i = 0; i < 400 && (F->Moving || F->PathWanted); ++i) {
    Frames(1);
    Closest = std::min(Closest, Clearance(F->X, F->Y));
  }
  EXPECT_EQ(NoPath, 0);
  EXPECT_GT(Directions, 1);
  EXPECT_NEAR(F->X, 640, 8);
  EXPECT_NEAR(F->Y, 420, 4);
  EXPECT_GE(Closest, 10 + 8) << "the walk never brought the circle onto a blocked sub-cell";
}

TEST_F(AniViewPaths, TheStartNodeAndGoalsOutOfReachGiveNoPathAtOnce) {
  Bind();
  TAniFigure* F = Walker(640, 600);
  F->WalkTo(642, 601, nullptr, 64);  // the same half sub-cell
  View->StartPath(F);
  EXPECT_EQ(NoPath, 1);
  EXPECT_FALSE(F->Moving);
  F->WalkTo(640 + 129 * 8, 600, nullptr, 64);  // 129 nodes away
  View->StartPath(F);
  EXPECT_EQ(NoPath, 2);
  EXPECT_FALSE(F->OnPath);
  F->WalkTo(640 + 128 * 8, 600, nullptr, 64);
  View->StartPath(F);
  EXPECT_EQ(NoPath, 2);
  EXPECT_TRUE(F->Moving);
}

TEST_F(AniViewPaths, ABlockedGoalIsSearchedBrieflyWhenNothingIsAvoided) {
  Writer->PlaceItem(SolidItem(64, 48, RGB(255, 0, 0), 32), 768, 512);  // the whole cell (12, 15)
  Writer->Finish();
  Bind();
  TAniFigure* F = Walker(400, 496);
  F->WalkTo(800, 496, nullptr, 200);
  View->StartPath(F);
  EXPECT_EQ(View->AStar->SearchLimit, 16);
  EXPECT_TRUE(F->Moving) << "the path to the nearest node reached";
  TList Avoid;
  F->WalkTo(800, 496, &Avoid, 200);
  View->StartPath(F);
  EXPECT_EQ(View->AStar->SearchLimit, 16) << "an empty avoid list counts as none";
  TAniFigure* Elsewhere = Add(BoxFigure(&Box, 200, 800));
  Avoid.Add(Elsewhere);
  F->WalkTo(800, 496, &Avoid, 200);
  View->StartPath(F);
  EXPECT_EQ(View->AStar->SearchLimit, 200) << "with figures to avoid the limit asked for holds";
}

TEST_F(AniViewPaths, AvoidedFiguresBlockTheNodesAroundThem) {
  Bind();
  TAniFigure* F = Walker(400, 500);
  TAniFigure* Other = Add(BoxFigure(&Box, 600, 500, 32, 48, 12));
  TList Avoid;
  Avoid.Add(Other);
  View->PathFigure = F;
  View->AvoidList = &Avoid;
  View->PathOriginX = 400;
  View->PathOriginY = 500;
  // Node (25, 0) lies on the avoided figure; refused within sqrt((10 + 12)^2 + 16^2) = 27.2.
  EXPECT_FALSE(View->PassableCallback(0, 0, 25, 0));
  EXPECT_FALSE(View->PassableCallback(0, 0, 22, 0));  // 24 pixels away
  EXPECT_TRUE(View->PassableCallback(0, 0, 21, 0));   // 32 pixels away
  EXPECT_FALSE(View->PassableCallback(0, 0, 25, 3));  // 12 rows down count 24
  EXPECT_TRUE(View->PassableCallback(0, 0, 25, 4));   // 16 rows down count 32
  View->AvoidList = nullptr;
  EXPECT_TRUE(View->PassableCallback(0, 0, 25, 0));
  EXPECT_TRUE(View->AlwaysPassable(0, 0, 0, 0));
}

TEST_F(AniViewPaths, TheMapsMarginsRefuseNodes) {
  Bind();
  TAniFigure* F = Walker(400, 500);
  View->PathFigure = F;
  View->AvoidList = nullptr;
  View->PathOriginX = 100;
  View->PathOriginY = 100;
  // The clearance 10 + 8 + 2 = 20 must stay off TW - 8 = 56 and TH - 8 = 24.
  EXPECT_FALSE(View->PassableCallback(0, 0, -4, 0));  // x 68
  EXPECT_TRUE(View->PassableCallback(0, 0, -3, 0));   // x 76
  EXPECT_FALSE(View->PassableCallback(0, 0, 0, -15)); // y 40
  EXPECT_TRUE(View->PassableCallback(0, 0, 0, -14));  // y 44
}

}  // namespace
