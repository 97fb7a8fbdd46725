// The path benchmark's hard questions (closets, sealed rooms, cups, combs, walls with and without
// gaps, at several places from the walker) against the slow reference search with the view's
// test: the path a click is given must be the reference's, point for point, in every case.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bench/PathCases.h"
#include "tests/mapengine/paths/PathReference.h"

using pathreference::ReferencePassable;
using pathreference::TReferenceAStar;
using pathreference::TStepWay;
using pathreference::WaysToStep;

namespace {

TEST(PathCasesReference, EveryHardClickGetsTheReferencePath) {
  TPathField Field;
  auto Reference = std::make_unique<TReferenceAStar>();
  const int32_t HalfW = Field.Map->SubCellWidth / 2, HalfH = Field.Map->SubCellHeight / 2;
  int32_t Reached = 0, Long = 0;
  for (const pathcases::TCase& Case : pathcases::All()) {
    pathcases::Lay(Field, Case);
    SCOPED_TRACE(Case.Name);
    // The walker's search each way it can look at a node's neighbours; the first sets up the
    // request's own grid (node (0, 0) at its origin) for the reference.
    std::vector<TPoint> Expected;
    uint16_t ExpectedPoints = 0;
    for (const bool Wide : WaysToStep()) {
      const TStepWay Way(Wide);
      SCOPED_TRACE(Wide ? "wide" : "narrow");
      const uint16_t Points = Field.Walk();
      if (!Wide) {
        const int32_t OX = Field.View->PathOriginX, OY = Field.View->PathOriginY;
        const int32_t Dx = (Field.GoalX - Field.Walker->X) / HalfW, Dy = (Field.GoalY - Field.Walker->Y) / HalfH;
        Reference->SearchLimit = Field.View->AStar->SearchLimit;
        Reference->OnPassable = [&](int16_t, int16_t, int16_t TX, int16_t TY) {
          return ReferencePassable(Field.Map.get(), Field.Walker, nullptr, OX, OY, TX, TY);
        };
        ExpectedPoints = Reference->FindPath(0, 0, int16_t(Dx), int16_t(Dy), Expected);
        for (TPoint& P : Expected) P = TPoint{P.X * HalfW + OX, P.Y * HalfH + OY};
      }
      ASSERT_EQ(Points, ExpectedPoints);
      std::vector<TPoint> Got = Field.Walker->Path;
      Got.resize(Points);
      ASSERT_EQ(Got, Expected);
    }
    Reached += Field.Reached(ExpectedPoints);
    Long += ExpectedPoints > 100;
  }
  // Both kinds of answer show up: goals reached round a long way, and nearest nodes.
  EXPECT_GT(Reached, 200);
  EXPECT_GT(Long, 50);
}

}  // namespace
