// The path finder and the view's path requests against the slow reference: many random searches
// on random grids and on a generated map with random blocked sub-cells, figures of every size,
// flying or not, avoiding others, must ask the same questions and find the same paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "base/Random.h"
#include "mapengine/paths/AStarSearch.h"
#include "mapengine/paths/NodeRows.h"
#include "mapengine/paths/PathPassability.h"
#include "tests/mapengine/view/AniViewFixtures.h"
#include "tests/mapengine/paths/PathReference.h"

using namespace viewfixtures;
using pathreference::ReferencePassable;
using pathreference::TReferenceAStar;
using pathreference::TStepWay;
using pathreference::WaysToStep;

namespace {

using TAsked = std::vector<std::tuple<int16_t, int16_t, int16_t, int16_t>>;

// A node blocked at the given density (per cent), the same for every search of one grid.
bool BlockedAt(uint32_t Grid, int32_t Density, int16_t X, int16_t Y) {
  uint32_t H = Grid * 2654435761u ^ uint32_t(X + 1000) * 40503u ^ uint32_t(Y + 1000) * 2246822519u;
  H ^= H >> 15;
  H *= 2246822507u;
  H ^= H >> 13;
  return int32_t(H % 100) < Density;
}

TEST(PathSearchReference, RandomSearchesAskTheSameQuestionsAndFindTheSamePaths) {
  auto Finder = std::make_unique<TAStar>();
  auto Reference = std::make_unique<TReferenceAStar>();
  SetRandomSeed(11);
  constexpr int32_t Densities[] = {0, 5, 20, 35, 50};
  constexpr int32_t Limits[] = {0, 1, 4, 16, 64, 1000};
  for (int Case = 0; Case < 1500; ++Case) {
    const uint32_t Grid = uint32_t(Case / 10);
    const int32_t Density = Densities[Grid % 5];
    TAsked Asked, ReferenceAsked;
    Finder->OnPassable = [&](int16_t FX, int16_t FY, int16_t TX, int16_t TY) {
      Asked.emplace_back(FX, FY, TX, TY);
      return !BlockedAt(Grid, Density, TX, TY);
    };
    Reference->OnPassable = [&](int16_t FX, int16_t FY, int16_t TX, int16_t TY) {
      ReferenceAsked.emplace_back(FX, FY, TX, TY);
      return !BlockedAt(Grid, Density, TX, TY);
    };
    // Starts now and then off the grid, goals now and then beyond it or at the start.
    const int16_t SX = int16_t(Random(270) - 135), SY = int16_t(Random(270) - 135);
    const int16_t GX = Random(20) == 0 ? SX : int16_t(SX + Random(120) - 60);
    const int16_t GY = Random(20) == 0 ? SY : int16_t(SY + Random(120) - 60);
    Finder->SearchLimit = Reference->SearchLimit = Limits[Random(6)];
    const bool Straight = Random(2) == 0;
    std::vector<TPoint> Path, ReferencePath;
    const uint16_t N = Straight ? Finder->FindStraightPath(SX, SY, GX, GY, Path) : Finder->FindPath(SX, SY, GX, GY, Path);
    const uint16_t RN = Straight ? Reference->FindStraightPath(SX, SY, GX, GY, ReferencePath)
                                 : Reference->FindPath(SX, SY, GX, GY, ReferencePath);
    SCOPED_TRACE(testing::Message() << "case " << Case << " from " << SX << "," << SY << " to " << GX << "," << GY
                                    << (Straight ? " straight" : " walking"));
    ASSERT_EQ(N, RN);
    ASSERT_EQ(Path, ReferencePath);
    ASSERT_EQ(Asked, ReferenceAsked);
    ASSERT_EQ(Finder->BestDistance, Reference->BestDistance);
  }
}

// A test that answers for the node alone, as the view's does, lets a long search that cannot reach
// its goal stop once the rest could change nothing: it must end with the full search's path.
// Asked counts the nodes asked about one at a time; a long search also takes the answers over
// the rows of nodes it may still ask about (Filled).
struct TNodeOnlyGrid {
  uint32_t Grid;
  int32_t Density;
  int32_t Asked = 0;
  mutable int64_t Filled = 0;
  bool operator()(int16_t, int16_t, int16_t X, int16_t Y) {
    ++Asked;
    return !BlockedAt(Grid, Density, X, Y);
  }
  void FillPassable(TNodeRows& Rows) const {
    for (int32_t Y = Rows.FirstRow; Y <= Rows.LastRow; ++Y)
      for (int32_t X = Rows.WindowLo(Y); X <= Rows.WindowHi(Y); ++X, ++Filled)
        if (!BlockedAt(Grid, Density, int16_t(X), int16_t(Y))) Rows.Set(X, Y);
  }
};

// A wall across the way: the nodes of column 30 from row -Half to Half refused.
struct TWallAcross {
  int32_t Half;
  bool Blocked(int32_t X, int32_t Y) const { return X == 30 && std::abs(Y) <= Half; }
  bool operator()(int16_t, int16_t, int16_t X, int16_t Y) const { return !Blocked(X, Y); }
  void FillPassable(TNodeRows& Rows) const {
    for (int32_t Y = Rows.FirstRow; Y <= Rows.LastRow; ++Y)
      for (int32_t X = Rows.WindowLo(Y); X <= Rows.WindowHi(Y); ++X)
        if (!Blocked(X, Y)) Rows.Set(X, Y);
  }
};
}  // namespace

template <>
inline constexpr bool astar_detail::NodeOnlyTest<TNodeOnlyGrid> = true;
template <>
inline constexpr bool astar_detail::NodeOnlyTest<TWallAcross> = true;

namespace {
TEST(PathSearchReference, SearchesWithANodeOnlyTestFindTheSamePathsAndStopEarlyWhenTheGoalIsOutOfReach) {
  auto Finder = std::make_unique<TAStar>();
  auto Reference = std::make_unique<TReferenceAStar>();
  constexpr int32_t Densities[] = {0, 10, 30, 45, 60};
  constexpr int32_t Limits[] = {16, 64, 256, 1000};
  for (const bool Wide : WaysToStep()) {
    const TStepWay Way(Wide);
    SetRandomSeed(23);
    int64_t Asked = 0, ReferenceAsked = 0;
    for (int Case = 0; Case < 1500; ++Case) {
      const uint32_t Grid = uint32_t(Case / 10);
      TNodeOnlyGrid Test{Grid, Densities[Grid % 5]};
      Reference->OnPassable = [&](int16_t, int16_t, int16_t TX, int16_t TY) {
        ++ReferenceAsked;
        return !BlockedAt(Test.Grid, Test.Density, TX, TY);
      };
      const int16_t SX = int16_t(Random(260) - 130), SY = int16_t(Random(260) - 130);
      const int16_t GX = int16_t(std::clamp(SX + Random(240) - 120, -128, 128));
      const int16_t GY = int16_t(std::clamp(SY + Random(240) - 120, -128, 128));
      Finder->SearchLimit = Reference->SearchLimit = Limits[Random(4)];
      const bool Straight = Random(2) == 0;
      std::vector<TPoint> Path, ReferencePath;
      const uint16_t N = Straight ? Finder->FindStraightPathWith(Test, SX, SY, GX, GY, Path)
                                  : Finder->FindPathWith(Test, SX, SY, GX, GY, Path);
      const uint16_t RN = Straight ? Reference->FindStraightPath(SX, SY, GX, GY, ReferencePath)
                                   : Reference->FindPath(SX, SY, GX, GY, ReferencePath);
      SCOPED_TRACE(testing::Message() << "case " << Case << " from " << SX << "," << SY << " to " << GX << "," << GY
                                      << " density " << Test.Density << " limit " << Finder->SearchLimit
                                      << (Straight ? " straight" : " walking") << (Wide ? " wide" : ""));
      ASSERT_EQ(N, RN);
      ASSERT_EQ(Path, ReferencePath);
      ASSERT_EQ(Finder->BestDistance, Reference->BestDistance);
      Asked += Test.Asked;
    }
    // The early ends must show: the dense grids hold many goals walled off from their starts.
    EXPECT_LT(Asked, ReferenceAsked / 2);
  }
}

// The way round a wall as long as the grid is tall costs twice its half length: from 254 to 258
// steps, the goal is reached up to the last bucket (256) and not past it, each way of looking at
// the neighbours.
TEST(PathSearchReference, LongSearchesReachTheGoalUpToTheLastBucket) {
  auto Finder = std::make_unique<TAStar>();
  auto Reference = std::make_unique<TReferenceAStar>();
  Finder->SearchLimit = Reference->SearchLimit = 1000;
  bool ReachedAtTheLast = false;
  for (const bool Wide : WaysToStep()) {
    const TStepWay Way(Wide);
    for (int32_t Half = 126; Half <= 128; ++Half)
      for (const bool Straight : {false, true}) {
        TWallAcross Test{Half};
        Reference->OnPassable = [&](int16_t, int16_t, int16_t TX, int16_t TY) { return !Test.Blocked(TX, TY); };
        std::vector<TPoint> Path, ReferencePath;
        const uint16_t N = Straight ? Finder->FindStraightPathWith(Test, 0, 0, 60, 0, Path)
                                    : Finder->FindPathWith(Test, 0, 0, 60, 0, Path);
        const uint16_t RN = Straight ? Reference->FindStraightPath(0, 0, 60, 0, ReferencePath)
                                     : Reference->FindPath(0, 0, 60, 0, ReferencePath);
        SCOPED_TRACE(testing::Message() << "half " << Half << (Straight ? " straight" : " walking")
                                        << (Wide ? " wide" : ""));
        ASSERT_EQ(N, RN);
        ASSERT_EQ(Path, ReferencePath);
        ASSERT_EQ(Finder->BestDistance, Reference->BestDistance);
        ReachedAtTheLast |= RN == 256 && Reference->BestDistance == 0;
      }
  }
  EXPECT_TRUE(ReachedAtTheLast);
}

// The search that asks about most nodes only when they come up: the full search's path, whether
// it reaches the goal or the nearest node; one that runs long pauses and is finished as the full
// search would. It must ask about fewer nodes.
TEST(PathSearchReference, LazySearchesFindTheFullSearchsPathsOrGiveWayWhenLong) {
  auto Finder = std::make_unique<TAStar>();
  auto Reference = std::make_unique<TReferenceAStar>();
  constexpr int32_t Densities[] = {0, 5, 15, 30, 45};
  constexpr int32_t Limits[] = {0, 4, 16, 32, 64, 1000};
  for (const bool Wide : WaysToStep()) {
    const TStepWay Way(Wide);
    SetRandomSeed(31);
    int32_t Reached = 0, Nearest = 0, Long = 0;
    int64_t Asked = 0, FullAsked = 0;
    for (int Case = 0; Case < 2000; ++Case) {
      const uint32_t Grid = uint32_t(Case / 10);
      TNodeOnlyGrid Test{Grid, Densities[Grid % 5]};
      Reference->OnPassable = [&](int16_t, int16_t, int16_t TX, int16_t TY) {
        return !BlockedAt(Test.Grid, Test.Density, TX, TY);
      };
      // Starts now and then off the grid or at the goal.
      const int16_t SX = int16_t(Random(270) - 135), SY = int16_t(Random(270) - 135);
      const int16_t GX = Random(30) == 0 ? SX : int16_t(std::clamp(SX + Random(160) - 80, -128, 128));
      const int16_t GY = Random(30) == 0 ? SY : int16_t(std::clamp(SY + Random(160) - 80, -128, 128));
      Finder->SearchLimit = Reference->SearchLimit = Limits[Random(6)];
      const bool Straight = Random(2) == 0;
      std::vector<TPoint> Path{{7, 7}}, FullPath, ReferencePath;
      const uint16_t N = Straight ? Finder->FindStraightPathLazilyWith(Test, SX, SY, GX, GY, Path)
                                  : Finder->FindPathLazilyWith(Test, SX, SY, GX, GY, Path);
      const uint16_t Best = Finder->BestDistance;
      const int32_t LazyAsked = Test.Asked;
      Test.Asked = 0;
      const uint16_t FN = Straight ? Finder->FindStraightPathWith(Test, SX, SY, GX, GY, FullPath)
                                   : Finder->FindPathWith(Test, SX, SY, GX, GY, FullPath);
      const int32_t FullTestAsked = Test.Asked;
      const uint16_t RN = Straight ? Reference->FindStraightPath(SX, SY, GX, GY, ReferencePath)
                                   : Reference->FindPath(SX, SY, GX, GY, ReferencePath);
      const uint16_t RBest = Reference->BestDistance;
      SCOPED_TRACE(testing::Message() << "case " << Case << " from " << SX << "," << SY << " to " << GX << "," << GY
                                      << " density " << Test.Density << " limit " << Finder->SearchLimit
                                      << (Straight ? " straight" : " walking") << (Wide ? " wide" : ""));
      ASSERT_EQ(FN, RN);
      ASSERT_EQ(FullPath, ReferencePath);
      ASSERT_EQ(Finder->BestDistance, RBest);
      if (N == 0) {
        ASSERT_EQ(Path, (std::vector<TPoint>{{7, 7}}));  // untouched
        ++Long;
        // Finished as the full search would, asking about fewer nodes on the way.
        Test.Asked = 0;
        Path.clear();
        ASSERT_EQ(Straight ? Finder->FindStraightPathLazilyWith(Test, SX, SY, GX, GY, Path)
                           : Finder->FindPathLazilyWith(Test, SX, SY, GX, GY, Path),
                  0);
        ASSERT_EQ(Finder->ContinueWith(Test, Path), FN);
        ASSERT_EQ(Path, FullPath);
        ASSERT_EQ(Finder->BestDistance, RBest);
        ASSERT_EQ(Finder->ContinueWith(Test, Path), 0);  // only once
        ASSERT_LE(Test.Asked, FullTestAsked);
        continue;
      }
      ASSERT_EQ(N, FN);
      ASSERT_EQ(Path, FullPath);
      ASSERT_EQ(Best, RBest);
      ++(Best == 0 ? Reached : Nearest);
      Asked += LazyAsked;
      FullAsked += FullTestAsked;
    }
    // Every kind of answer shows up; most searches are answered without pausing, with fewer questions.
    EXPECT_GT(Reached, 500);
    EXPECT_GT(Nearest, 100);
    EXPECT_GT(Long, 20);
    EXPECT_LT(Long, 400);
    EXPECT_LT(Asked, FullAsked * 2 / 3);
  }
}

class PathRequestsReference : public TViewTest {
 protected:
  void SetUp() override {
    TViewTest::SetUp();
    PlainMap(24, 40);
    Writer->Finish();
    SetRandomSeed(5);
    for (TMapCell& C : Map->Cells) {  // a third of the cells hold blocked sub-cells
      if (Random(3) != 0) continue;
      C.CollisionMask = uint16_t(Random(65536)) & uint16_t(Random(65536));
      C.LineOfSightMask = uint16_t(C.CollisionMask & uint16_t(Random(65536)));
    }
    Bind();
  }
  // The reference search with the view's test as the request left it set up.
  uint16_t ReferenceSearch(bool Straight, const TAniFigure* F, const TList* Avoid, bool UseTest, int32_t Dx, int32_t Dy,
                           std::vector<TPoint>& Path) {
    Reference->SearchLimit = View->AStar->SearchLimit;
    const int32_t OX = View->PathOriginX, OY = View->PathOriginY;
    Reference->OnPassable = [&](int16_t, int16_t, int16_t TX, int16_t TY) {
      return !UseTest || ReferencePassable(Map.get(), F, Avoid, OX, OY, TX, TY);
    };
    const uint16_t N = Straight ? Reference->FindStraightPath(0, 0, int16_t(Dx), int16_t(Dy), Path)
                                : Reference->FindPath(0, 0, int16_t(Dx), int16_t(Dy), Path);
    for (TPoint& P : Path) P = TPoint{P.X * (Map->SubCellWidth / 2) + OX, P.Y * (Map->SubCellHeight / 2) + OY};
    return N;
  }
  std::unique_ptr<TReferenceAStar> Reference = std::make_unique<TReferenceAStar>();
  TBoxResource Box{RGB(0, 0, 255)};
};

TEST_F(PathRequestsReference, RandomWalksAndSpellPathsOnAGeneratedMapMatchTheReference) {
  std::vector<TAniFigure*> Crowd;
  for (int i = 0; i < 12; ++i)
    Crowd.push_back(Add(BoxFigure(&Box, 40 + Random(Map->PixelWidth), 20 + Random(Map->PixelHeight), 32, 48, Random(30))));
  const int32_t HalfW = Map->SubCellWidth / 2, HalfH = Map->SubCellHeight / 2;
  for (int Case = 0; Case < 400; ++Case) {
    const TStepWay Way(Case % 2 == 1 && TAStar::CanStepWide());  // every other case the other way
    TAniFigure* F = Crowd[size_t(Random(int32_t(Crowd.size())))];
    F->SetPos(Random(Map->PixelWidth + 80) - 40, Random(Map->PixelHeight + 40) - 20, 0);
    F->CollisionRadius = Random(4) == 0 ? 0 : Random(40);
    F->Flying = Random(4) == 0;
    TList Avoid;
    for (TAniFigure* O : Crowd)
      if (O != F && Random(3) == 0) Avoid.Add(O);
    const bool UseTest = Random(8) != 0;
    View->UsePassableCallback(UseTest);
    // Goals in whole nodes from the figure, so that the reference knows the goal node.
    const int32_t Dx = Random(140) - 70, Dy = Random(140) - 70;
    const int32_t GoalX = F->X + Dx * HalfW, GoalY = F->Y + Dy * HalfH;
    const bool Straight = Random(3) == 0;
    SCOPED_TRACE(testing::Message() << "case " << Case << " at " << F->X << "," << F->Y << " radius "
                                    << F->CollisionRadius << (F->Flying ? " flying" : "") << " to " << Dx << "," << Dy
                                    << (Straight ? " straight" : " walking") << (UseTest ? "" : " anywhere"));
    std::vector<TPoint> Got, Expected;
    uint16_t N = 0;
    const TList* Avoided = nullptr;
    if (Straight) {
      N = View->FindPath(F, GoalX, GoalY, Random(2) == 0 ? 16 : 64, Got);
    } else {
      F->WalkTo(GoalX, GoalY, Avoid.Count() > 0 || Random(2) == 0 ? &Avoid : nullptr, Random(2) == 0 ? 16 : 64);
      Avoided = F->Avoid;
      View->StartPath(F);
      N = F->PathCount;
      Got = F->Path;
      F->Avoid = nullptr;
    }
    if (Dx == 0 && Dy == 0) {
      EXPECT_EQ(N, 0);
      continue;
    }
    const uint16_t RN = ReferenceSearch(Straight, F, Avoided, UseTest, Dx, Dy, Expected);
    ASSERT_EQ(N, RN);
    Got.resize(N);
    ASSERT_EQ(Got, Expected);
  }
  View->UsePassableCallback(true);
}

// The view keeps its map answers from one search to the next: masks written between the searches,
// by every writer, must show in the next path as in the reference's.
TEST_F(PathRequestsReference, RandomWalksMatchTheReferenceWhileTheMasksChange) {
  const uint16_t Block = Writer->DefineBlock(2 * Map->SubCellWidth, 16, 24, RGB(150, 100, 52), RGB(186, 134, 80), false);
  std::vector<TAniFigure*> Crowd;
  for (int i = 0; i < 6; ++i)
    Crowd.push_back(Add(BoxFigure(&Box, 200 + Random(600), 200 + Random(600), 32, 48, Random(30))));
  const int32_t HalfW = Map->SubCellWidth / 2, HalfH = Map->SubCellHeight / 2;
  auto AnyCell = [&]() -> TMapCell& { return *Map->Cell(Random(Map->Width), Random(Map->Height)); };
  int Edits = 0;
  for (int Case = 0; Case < 300; ++Case) {
    switch (Random(7)) {
      case 0: Map->SetCollisionMask(Random(Map->Width), Random(Map->Height), uint16_t(Random(65536))); break;
      case 1: AnyCell().CollisionMask = 0; break;
      case 2: AnyCell().LineOfSightMask |= uint16_t(1u << Random(16)); break;
      case 3: AnyCell() = AnyCell(); break;
      case 4: Map->AddItem(0, Block, Random(Map->PixelWidth), Random(Map->PixelHeight), 0, 0, true, true); break;
      default: --Edits;  // no edit: the answers kept so far must serve
    }
    ++Edits;
    const TStepWay Way(Case % 2 == 1 && TAStar::CanStepWide());
    TAniFigure* F = Crowd[size_t(Random(int32_t(Crowd.size())))];
    F->SetPos(100 + Random(Map->PixelWidth - 200), 100 + Random(Map->PixelHeight - 200), 0);
    F->CollisionRadius = Random(3) == 0 ? 4 : 12;
    F->Flying = Random(4) == 0;
    TList Avoid;
    for (TAniFigure* O : Crowd)
      if (O != F && Random(3) == 0) Avoid.Add(O);
    const int32_t Dx = Random(60) - 30, Dy = Random(60) - 30;
    if (Dx == 0 && Dy == 0) continue;
    SCOPED_TRACE(testing::Message() << "case " << Case << " at " << F->X << "," << F->Y << " radius "
                                    << F->CollisionRadius << (F->Flying ? " flying" : "") << " to " << Dx << "," << Dy);
    F->WalkTo(F->X + Dx * HalfW, F->Y + Dy * HalfH, Avoid.Count() > 0 ? &Avoid : nullptr, 32);
    const TList* Avoided = F->Avoid;
    View->StartPath(F);
    std::vector<TPoint> Got = F->Path, Expected;
    F->Avoid = nullptr;
    const uint16_t RN = ReferenceSearch(false, F, Avoided, true, Dx, Dy, Expected);
    ASSERT_EQ(F->PathCount, RN);
    Got.resize(RN);
    ASSERT_EQ(Got, Expected);
  }
  EXPECT_GT(Edits, 150);
}

TEST_F(PathRequestsReference, TheStepTestAnswersAsTheReferenceOnEveryNode) {
  TAniFigure* F = Add(BoxFigure(&Box, 300, 300));
  TAniFigure* Other = Add(BoxFigure(&Box, 340, 310, 32, 48, 14));
  TList Avoid;
  Avoid.Add(Other);
  struct TCase {
    int32_t OriginX, OriginY, Radius;
    bool Flying;
    const TList* Avoid;
  };
  // Near the corners and edges (the margins) and in the middle; radii from none to wide.
  const TCase Cases[] = {{60, 30, 10, false, nullptr},   {300, 300, 0, false, &Avoid}, {700, 900, 25, true, nullptr},
                         {1500, 1260, 8, false, &Avoid}, {1200, 40, 40, true, &Avoid}, {20, 1200, -20, false, nullptr}};
  for (const TCase& C : Cases) {
    F->CollisionRadius = C.Radius;
    F->Flying = C.Flying;
    View->PathFigure = F;
    View->AvoidList = const_cast<TList*>(C.Avoid);
    View->PathOriginX = C.OriginX;
    View->PathOriginY = C.OriginY;
    for (int16_t Y = -129; Y <= 129; ++Y)
      for (int16_t X = -129; X <= 129; ++X)
        ASSERT_EQ(View->PassableCallback(0, 0, X, Y), ReferencePassable(Map.get(), F, C.Avoid, C.OriginX, C.OriginY, X, Y))
            << "node " << X << "," << Y << " around " << C.OriginX << "," << C.OriginY << " radius " << C.Radius;
  }
}

// The search's own use of the test: prepared once, each node asked through the kept answers, with
// the avoided figures' refusals marked ahead. A crowd stands around the figure at fractional
// places, one of them far off the grid, one on the figure itself.
TEST_F(PathRequestsReference, ThePreparedTestAnswersAsTheReferenceAmongACrowd) {
  TAniFigure* F = Add(BoxFigure(&Box, 400, 300, 32, 48, 12));
  TList Crowd;
  const double Places[][2] = {{400, 300}, {431.5, 296.25}, {377.75, 322.5}, {402, 251.125}, {5000, -3000}, {612.5, 409.75}};
  for (const auto& P : Places) {
    TAniFigure* O = Add(BoxFigure(&Box, int32_t(P[0]), int32_t(P[1]), 32, 48, Random(30)));
    O->ExactX = P[0];
    O->ExactY = P[1];
    Crowd.Add(O);
  }
  for (const int32_t Radius : {0, 12, 35}) {
    F->CollisionRadius = Radius;
    TPathPassability Test;
    for (int Round = 0; Round < 2; ++Round) {  // a second search must forget the first one's answers
      const int32_t OriginX = 404 + 8 * Round, OriginY = 302;
      Test.Prepare(*Map, *F, &Crowd, OriginX, OriginY);
      for (int16_t Y = -129; Y <= 129; ++Y)
        for (int16_t X = -129; X <= 129; ++X)
          ASSERT_EQ(Test(0, 0, X, Y), ReferencePassable(Map.get(), F, &Crowd, OriginX, OriginY, X, Y))
              << "node " << X << "," << Y << " radius " << Radius << " round " << Round;
    }
  }
}

// The step test's answers over whole rows at once, as the path finder keeps them for a long
// search: every node of every window as the test answers it alone, for figures of every clearance
// (none, negative, wide), flying or not, among a crowd or alone, near the map's edges and within.
TEST_F(PathRequestsReference, RowsOfAnswersAreTheAnswersNodeByNode) {
  TAniFigure* F = Add(BoxFigure(&Box, 300, 300, 32, 48, 12));
  TList Crowd;
  for (const auto& P : {std::pair{431.5, 296.25}, {377.75, 322.5}, {5000.0, -3000.0}, {612.5, 409.75}}) {
    TAniFigure* O = Add(BoxFigure(&Box, int32_t(P.first), int32_t(P.second), 32, 48, Random(30)));
    O->ExactX = P.first;
    O->ExactY = P.second;
    Crowd.Add(O);
  }
  for (int Case = 0; Case < 60; ++Case) {
    F->CollisionRadius = Case % 10 == 0 ? -Random(20) : Case % 7 == 0 ? 0 : Random(45);
    F->Flying = Random(3) == 0;
    const TList* Avoid = Random(2) == 0 ? &Crowd : nullptr;
    const bool NearCrowd = Avoid && Random(2) == 0;
    const int32_t OriginX = NearCrowd ? 380 + Random(80) : Random(Map->PixelWidth + 200) - 100;
    const int32_t OriginY = NearCrowd ? 280 + Random(60) : Random(Map->PixelHeight + 100) - 50;
    TPathPassability Test;
    Test.Prepare(*Map, *F, Avoid, OriginX, OriginY);
    // Windows of every width, some rows empty, some the whole grid's.
    TNodeRows Rows;
    const int32_t First = Random(259) - 129, Last = std::min(First + Random(200), 128);
    Rows.Reset(First, Last);
    for (int32_t Y = First; Y <= Last; ++Y) {
      const int32_t Lo = Random(4) == 0 ? -128 : Random(257) - 128;
      Rows.SetWindow(Y, Lo, Random(4) == 0 ? 128 : std::min(Lo + Random(200) - 20, 128));
    }
    Test.FillPassable(Rows);
    SCOPED_TRACE(testing::Message() << "case " << Case << " origin " << OriginX << "," << OriginY << " radius "
                                    << F->CollisionRadius << (F->Flying ? " flying" : "") << (Avoid ? " avoiding" : ""));
    for (int32_t Y = -129; Y <= 129; ++Y)
      for (int32_t X = -129; X <= 129; ++X)
        ASSERT_EQ(Rows.Has(X, Y), Rows.InWindow(X, Y) && Test.Passable(X, Y)) << "node " << X << "," << Y;
  }
}

}  // namespace
