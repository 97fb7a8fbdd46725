#include "mapengine/paths/AStar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace {
using TPath = std::vector<TPoint>;

TPath Points(std::initializer_list<std::pair<int32_t, int32_t>> L) {
  TPath P;
  for (auto [X, Y] : L) P.push_back(TPoint{X, Y});
  return P;
}

int32_t Chebyshev(TPoint A, TPoint B) { return std::max(std::abs(A.X - B.X), std::abs(A.Y - B.Y)); }

// Every point is one step from the one before it (the first from the start).
void ExpectUnitSteps(const TPath& P, TPoint Start) {
  TPoint Prev = Start;
  for (const TPoint& Q : P) {
    EXPECT_EQ(Chebyshev(Prev, Q), 1) << "step to " << Q.X << "," << Q.Y;
    Prev = Q;
  }
}

class AStarTest : public testing::Test {
 protected:
  void SetUp() override {
    Finder = std::make_unique<TAStar>();
    Finder->SearchLimit = 16;
  }
  // Blocks the listed cells; records every question asked.
  void Block(std::function<bool(int16_t, int16_t)> Blocked) {
    Finder->OnPassable = [this, Blocked](int16_t FX, int16_t FY, int16_t TX, int16_t TY) {
      Asked.emplace_back(FX, FY, TX, TY);
      return !Blocked(TX, TY);
    };
  }
  std::unique_ptr<TAStar> Finder;  // about a megabyte: not on the stack
  std::vector<std::tuple<int16_t, int16_t, int16_t, int16_t>> Asked;
  TPath Path;
};

TEST_F(AStarTest, StraightAndDiagonalRunsInTheOpen) {
  Block([](int16_t, int16_t) { return false; });
  EXPECT_EQ(Finder->FindPath(0, 0, 3, 0, Path), 3);
  EXPECT_EQ(Path, Points({{1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(Finder->FindPath(0, 0, 3, 3, Path), 3);
  EXPECT_EQ(Path, Points({{1, 1}, {2, 2}, {3, 3}}));
}

TEST_F(AStarTest, WalkingAndStraightSearchesPreferDifferentSteps) {
  Block([](int16_t, int16_t) { return false; });
  Finder->FindPath(0, 0, 6, 3, Path);
  EXPECT_EQ(Path, Points({{1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 2}, {6, 3}}));
  Finder->FindStraightPath(0, 0, 6, 3, Path);
  EXPECT_EQ(Path, Points({{1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 3}, {6, 3}}));
}

TEST_F(AStarTest, AsksOnceForEveryRelaxedStep) {
  Block([](int16_t, int16_t) { return false; });
  Finder->FindPath(0, 0, 3, 0, Path);
  // The start offers 8 steps; (1, 0) and (2, 0) offer 7 each (their closed parent is not asked).
  EXPECT_EQ(Asked.size(), 22u);
  std::set<std::tuple<int16_t, int16_t, int16_t, int16_t>> Unique(Asked.begin(), Asked.end());
  EXPECT_EQ(Unique.size(), Asked.size());
}

TEST_F(AStarTest, GoesAroundAWall) {
  Block([](int16_t X, int16_t Y) { return X == 5 && std::abs(Y) <= 10; });
  Finder->SearchLimit = 12;  // the way round costs 22 against a straight distance of 10
  const uint16_t N = Finder->FindPath(0, 0, 10, 0, Path);
  ASSERT_EQ(N, 22);
  EXPECT_EQ(Path.back(), (TPoint{10, 0}));
  ExpectUnitSteps(Path, TPoint{0, 0});
  for (const TPoint& P : Path) EXPECT_FALSE(P.X == 5 && std::abs(P.Y) <= 10);
  // The same search again gives the same path: nothing of the first search leaks into the next,
  // not even through a different search in between.
  const TPath First = Path;
  Block([](int16_t, int16_t) { return false; });
  Finder->FindStraightPath(0, 0, -7, 4, Path);
  Block([](int16_t X, int16_t Y) { return X == 5 && std::abs(Y) <= 10; });
  Finder->FindPath(0, 0, 10, 0, Path);
  EXPECT_EQ(Path, First);
}

TEST_F(AStarTest, WalledGoalGivesThePathToTheNearestReachedNode) {
  // The goal (6, 0) is ringed by blocked nodes.
  Block([](int16_t X, int16_t Y) { return std::max(std::abs(X - 6), std::abs(int(Y))) == 1; });
  const uint16_t N = Finder->FindPath(0, 0, 6, 0, Path);
  EXPECT_EQ(Finder->BestDistance, 2);
  EXPECT_EQ(Chebyshev(Path.back(), TPoint{6, 0}), 2);
  EXPECT_EQ(N, Path.size());
  ExpectUnitSteps(Path, TPoint{0, 0});
}

TEST_F(AStarTest, SearchLimitZeroExpandsOnlyNodesOfTheStartDistance) {
  Block([](int16_t X, int16_t) { return X >= 3; });  // a wall across the way to (5, 0)
  Finder->SearchLimit = 0;
  Finder->FindPath(0, 0, 5, 0, Path);
  for (auto [FX, FY, TX, TY] : Asked) {
    // Every expanded node lies on a shortest route: steps from the start + distance = 5.
    EXPECT_EQ(std::max(std::abs(int(FX)), std::abs(int(FY))) + std::max(std::abs(5 - FX), std::abs(int(FY))), 5);
  }
  EXPECT_EQ(Path.back().X, 2);
  EXPECT_EQ(Chebyshev(Path.back(), TPoint{5, 0}), 3);
}

TEST_F(AStarTest, GoalAtTheStartGivesTheStartAlone) {
  Block([](int16_t, int16_t) { return false; });
  EXPECT_EQ(Finder->FindPath(4, -2, 4, -2, Path), 1);
  EXPECT_EQ(Path, Points({{4, -2}}));
}

TEST_F(AStarTest, GoalBeyondTheGridIsNeverReached) {
  Block([](int16_t, int16_t) { return false; });
  Finder->SearchLimit = 0;
  EXPECT_EQ(Finder->FindPath(0, 0, 130, 0, Path), 128);
  EXPECT_EQ(Path.back(), (TPoint{128, -1}));  // the first node reached at distance 2
  for (const TPoint& P : Path) EXPECT_LE(std::abs(P.X), 128);
}

TEST_F(AStarTest, GoalTooFarForTheCostLimitIsRefusedWithoutAsking) {
  Block([](int16_t, int16_t) { return false; });
  EXPECT_EQ(Finder->FindPath(0, 0, 300, 0, Path), 1);
  EXPECT_EQ(Path, Points({{0, 0}}));
  EXPECT_TRUE(Asked.empty());
  // A start off the grid cannot be searched from either.
  EXPECT_EQ(Finder->FindPath(200, 0, 201, 0, Path), 1);
  EXPECT_EQ(Path, Points({{200, 0}}));
}

TEST_F(AStarTest, NeverAsksAboutStepsPastTheCostLimit) {
  Block([](int16_t X, int16_t) { return X == 60; });
  Finder->SearchLimit = 1000;
  Finder->FindPath(0, 0, 120, 0, Path);
  for (auto [FX, FY, TX, TY] : Asked) {
    const int32_t Steps = std::max(std::abs(int(FX)), std::abs(int(FY)));  // a lower bound of the cost
    EXPECT_LE(Steps + 1 + std::max(std::abs(120 - TX), std::abs(int(TY))), 256);
  }
}
}  // namespace
