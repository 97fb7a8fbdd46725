#pragma once
// A goal behind a wall across the field: the plain lawn the crowd benchmarks run on (made with the
// map writer, 48 x 96 tiles) with a wall of blocked cells from its top edge to its bottom edge,
// a walker of the art kit's humanoid size on one side and its goal Cells cells east of it, the
// wall either halfway or in the cell just before the goal's (the goal right behind it). There is no way round: a click's search (limit 64) fills every node
// it may reach before it settles for the reached node nearest the goal. Shared by the path
// benchmark and the test that pins the paths it is given.
#include <memory>

#include "bench/PlainField.h"

struct TWallAcrossField {
  static constexpr int32_t Width = 48, Height = 96;
  static constexpr int32_t StartCol = 8, StartRow = 48;
  static constexpr int32_t ClickLimit = 64;  // the search limit of a click on the ground

  std::unique_ptr<TAniMap> Map;
  std::unique_ptr<TAniView> View;
  TAniFigure* Walker = nullptr;
  int32_t GoalX = 0, GoalY = 0;

  enum TWallAt { Halfway, JustBeforeGoal };
  // Gap: when not 0, the wall leaves the cell that many rows below the walker's row open.
  TWallAcrossField(int32_t Cells, TWallAt At, int32_t Gap = 0) {
    MakePlainField(Map, View, Width, Height);
    const int32_t WallCol = StartCol + (At == Halfway ? Cells / 2 : Cells - 1);
    for (int32_t Row = 0; Row < Height; ++Row)
      if (Gap == 0 || Row != StartRow + Gap) Map->Cells[size_t(Row) * size_t(Width) + size_t(WallCol)].CollisionMask = 0xFFFF;
    View->SetMap(Map.get());
    Walker = View->AddFigure(std::make_unique<TAniFigure>(StartCol * 64 + 32, StartRow * 32 + 16, 0, 1, true));
    Walker->CollisionRadius = 12;  // the art kit's humanoid
    GoalX = (StartCol + Cells) * 64 + 32;
    GoalY = StartRow * 32 + 16;
  }
  ~TWallAcrossField() {
    View->FreeResource();
    View->uncreateMap();
    View->CloseDX();
    View.reset();
    GameMap = nullptr;
  }
  // The walker's path as a click asks for it: the walk order, then the view's path request that
  // the next frame makes.
  uint16_t Walk(int32_t Limit = ClickLimit) {
    Walker->WalkTo(GoalX, GoalY, nullptr, Limit);
    View->StartPath(Walker);
    return uint16_t(Walker->PathCount);
  }
};
