#pragma once
// A goal behind a wall across the field: a wall of blocked cells from the field's top edge to its
// bottom edge (see PathField.h), with the walker on one side and its goal Cells cells east of it,
// the wall either halfway or in the cell just before the goal's (the goal right behind it). There
// is no way round: a click's search (limit 64) fills every node it may reach before it settles for
// the reached node nearest the goal. Shared by the path benchmark and the test that pins the paths
// it is given.
#include "bench/PathCases.h"
#include "bench/PathField.h"

struct TWallAcrossField : TPathField {
  enum TWallAt { Halfway, JustBeforeGoal };
  // Gap: when not 0, the wall leaves the cell that many rows below the walker's row open.
  TWallAcrossField(int32_t Cells, TWallAt At, int32_t Gap = 0) {
    pathcases::LayWall(*this, Cells, At == Halfway, Gap == 0 ? 0 : 1, Gap);
  }
};
