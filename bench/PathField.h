#pragma once
// The ground a click's path is asked on: the plain lawn the crowd benchmarks run on (made with the
// map writer, 48 x 96 tiles), a walker of the art kit's humanoid size on it, and cells blocked to
// shape walls, rooms, cups and combs around a goal. Shared by the path benchmark and the tests
// that pin the paths it is given.
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/PlainField.h"

struct TPathField {
  static constexpr int32_t Width = 48, Height = 96;
  static constexpr int32_t StartCol = 8, StartRow = 48;
  static constexpr int32_t ClickLimit = 64;  // the search limit of a click on the ground

  std::unique_ptr<TAniMap> Map;
  std::unique_ptr<TAniView> View;
  TAniFigure* Walker = nullptr;
  int32_t GoalX = 0, GoalY = 0;

  TPathField() {
    MakePlainField(Map, View, Width, Height);
    View->SetMap(Map.get());
    Walker = View->AddFigure(std::make_unique<TAniFigure>(StartCol * 64 + 32, StartRow * 32 + 16, 0, 1, true));
    Walker->CollisionRadius = 12;  // the art kit's humanoid
    GoalAt(StartCol, StartRow);
  }
  ~TPathField() {
    View->FreeResource();
    View->uncreateMap();
    View->CloseDX();
    View.reset();
    GameMap = nullptr;
  }
  TPathField(const TPathField&) = delete;
  TPathField& operator=(const TPathField&) = delete;

  // Blocks every sub-cell of cell (Col, Row); cells off the map are left alone.
  void Block(int32_t Col, int32_t Row) {
    if (Col < 0 || Col >= Width || Row < 0 || Row >= Height) return;
    Map->Cells[size_t(Row) * size_t(Width) + size_t(Col)].CollisionMask = 0xFFFF;
    Blocked.push_back(size_t(Row) * size_t(Width) + size_t(Col));
  }
  void BlockRect(int32_t Col, int32_t Row, int32_t Cols, int32_t Rows) {
    for (int32_t Y = Row; Y < Row + Rows; ++Y)
      for (int32_t X = Col; X < Col + Cols; ++X) Block(X, Y);
  }
  // A wall down the whole of column Col, but for the Gap cells from row GapRow on.
  void WallAcross(int32_t Col, int32_t GapRow = 0, int32_t Gap = 0) {
    for (int32_t Row = 0; Row < Height; ++Row)
      if (Row < GapRow || Row >= GapRow + Gap) Block(Col, Row);
  }
  // Opens every cell blocked so far.
  void Clear() {
    for (size_t I : Blocked) Map->Cells[I].CollisionMask = 0;
    Blocked.clear();
  }
  // The goal at the centre of cell (Col, Row).
  void GoalAt(int32_t Col, int32_t Row) {
    GoalX = Col * 64 + 32;
    GoalY = Row * 32 + 16;
  }
  // The walker's path as a click asks for it: the walk order, then the view's path request that
  // the next frame makes.
  uint16_t Walk(int32_t Limit = ClickLimit) {
    Walker->WalkTo(GoalX, GoalY, nullptr, Limit);
    View->StartPath(Walker);
    return uint16_t(Walker->PathCount);
  }
  // Walkers of the same kind on the cells west of the walker's: Cols columns from the one next to
  // it and Rows rows round its own (cells that hold one already are left as they are). They ask for
  // the goal in the same frame, with the view's path request once a walker as the frame makes them;
  // WalkCrowd returns how many paths end on the goal.
  void AddCrowd(int32_t Cols, int32_t Rows) {
    for (int32_t C = 1; C <= Cols; ++C)
      for (int32_t R = -Rows / 2; R < Rows - Rows / 2; ++R) {
        const int32_t X = (StartCol - C) * 64 + 32, Y = (StartRow + R) * 32 + 16;
        if (std::any_of(Crowd.begin(), Crowd.end(), [&](const TAniFigure* F) { return F->X == X && F->Y == Y; }))
          continue;
        TAniFigure* F = View->AddFigure(std::make_unique<TAniFigure>(X, Y, 0, 1, true));
        F->CollisionRadius = Walker->CollisionRadius;
        Crowd.push_back(F);
      }
  }
  int32_t WalkCrowd(int32_t Limit = ClickLimit) {
    for (TAniFigure* F : Crowd) F->WalkTo(GoalX, GoalY, nullptr, Limit);
    int32_t Reaching = 0;
    for (TAniFigure* F : Crowd) {
      View->StartPath(F);
      Reaching += EndsOnGoal(*F, F->PathCount);
    }
    return Reaching;
  }
  std::vector<TAniFigure*> Crowd;

  // True when the path ends on the goal's node.
  bool Reached(uint16_t Points) const { return EndsOnGoal(*Walker, Points); }
  bool EndsOnGoal(const TAniFigure& F, uint16_t Points) const {
    const std::vector<TPoint>& Path = F.Path;
    return Points > 0 && Path.size() >= Points && std::abs(Path[Points - 1].X - GoalX) <= 4 &&
           std::abs(Path[Points - 1].Y - GoalY) <= 2;
  }

 private:
  std::vector<size_t> Blocked;
};
