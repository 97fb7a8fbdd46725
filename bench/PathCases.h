#pragma once
// The questions a click asks the path finder where the way is hard: goals in closets and sealed
// rooms of several shapes, at the bottom of cups, between the teeth of combs, behind a wall across
// the field with or without a gap off the walker's line, each at several places from the walker.
// Every case lays its cells on a TPathField (cleared first) and sets the goal. Shared by the path
// benchmark, which times them all and names the slowest, and by the test that holds their paths to
// the reference search.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/PathField.h"

namespace pathcases {

struct TCase {
  std::string Family;  // "closet", "sealed room", "cup", "comb", "gap", "wall"
  std::string Name;    // the shape, the goal's cell in it and its place from the walker
  std::function<void(TPathField&)> Lay;
};

using TCells = std::vector<std::pair<int32_t, int32_t>>;  // (column, row) offsets

// A room: its inner cells, walled in by every cell next to one of them (diagonals too) that is not
// one of them; with Open, the walls on that side of the room's box are left out (a cup).
enum TSide { NoSide, East, West, North, South };
inline void LayRoom(TPathField& F, int32_t Col, int32_t Row, const TCells& Inside, TSide Open = NoSide) {
  std::set<std::pair<int32_t, int32_t>> In(Inside.begin(), Inside.end()), Walls;
  int32_t MinC = INT32_MAX, MaxC = INT32_MIN, MinR = INT32_MAX, MaxR = INT32_MIN;
  for (const auto& [C, R] : Inside) {
    MinC = std::min(MinC, C), MaxC = std::max(MaxC, C), MinR = std::min(MinR, R), MaxR = std::max(MaxR, R);
    for (int32_t Dr = -1; Dr <= 1; ++Dr)
      for (int32_t Dc = -1; Dc <= 1; ++Dc)
        if (!In.count({C + Dc, R + Dr})) Walls.insert({C + Dc, R + Dr});
  }
  for (const auto& [C, R] : Walls) {
    const bool OpenSide = (Open == East && C > MaxC) || (Open == West && C < MinC) || (Open == North && R < MinR) ||
                          (Open == South && R > MaxR);
    if (!OpenSide) F.Block(Col + C, Row + R);
  }
}

inline TCells Box(int32_t Cols, int32_t Rows) {
  TCells Cells;
  for (int32_t R = 0; R < Rows; ++R)
    for (int32_t C = 0; C < Cols; ++C) Cells.push_back({C, R});
  return Cells;
}

struct TPlace {
  int32_t Dc, Dr;  // the goal's cell from the walker's
  std::string Name;
};
inline std::vector<TPlace> Places() {
  std::vector<TPlace> P;
  for (int32_t D : {2, 5, 8, 11, 14}) P.push_back({D, 0, std::to_string(D) + " east"});
  for (int32_t D : {6, 10, 14}) P.push_back({D, -D, std::to_string(D) + " north-east"});
  for (int32_t D : {8, 14}) P.push_back({0, D, std::to_string(D) + " south"});
  P.push_back({14, 5, "14 east 5 south"});
  P.push_back({12, -3, "12 east 3 north"});
  P.push_back({-6, 2, "6 west 2 south"});
  return P;
}

inline std::string CellName(int32_t C, int32_t R) { return "(" + std::to_string(C) + "," + std::to_string(R) + ")"; }

// A shape laid so that its goal cell lies at the place.
inline void AddShape(std::vector<TCase>& Cases, const std::string& Family, const std::string& Shape,
                     const TCells& Inside, TSide Open, const TCells& Goals) {
  for (const TPlace& P : Places())
    for (const auto& [GC, GR] : Goals)
      Cases.push_back({Family, Family + " " + Shape + ", goal in " + CellName(GC, GR) + ", " + P.Name,
                       [=](TPathField& F) {
                         const int32_t Col = TPathField::StartCol + P.Dc - GC, Row = TPathField::StartRow + P.Dr - GR;
                         LayRoom(F, Col, Row, Inside, Open);
                         F.GoalAt(Col + GC, Row + GR);
                       }});
}

// The first, middle and last cells of a box, along its longer side.
inline TCells EndsAndMiddle(int32_t Cols, int32_t Rows) {
  std::set<std::pair<int32_t, int32_t>> G;
  for (int32_t I : {0, (std::max(Cols, Rows) - 1) / 2, std::max(Cols, Rows) - 1})
    G.insert(Cols >= Rows ? std::make_pair(I, 0) : std::make_pair(0, I));
  return TCells(G.begin(), G.end());
}

inline void AddClosetsAndRooms(std::vector<TCase>& Cases) {
  const std::pair<int32_t, int32_t> Closets[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 8}, {2, 1},
                                                 {3, 1}, {5, 1}, {2, 2}, {2, 3}, {3, 2}, {3, 3}};
  for (const auto& [W, H] : Closets)
    AddShape(Cases, "closet", std::to_string(W) + "x" + std::to_string(H), Box(W, H), NoSide, EndsAndMiddle(W, H));
  AddShape(Cases, "sealed room", "L of 3", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}, NoSide, {{0, 0}, {2, 0}, {0, 2}});
  TCells Ring = Box(3, 3);
  Ring.erase(Ring.begin() + 4);  // the pillar in the middle
  AddShape(Cases, "sealed room", "3x3 round a pillar", Ring, NoSide, {{0, 0}, {1, 0}, {2, 2}});
  AddShape(Cases, "sealed room", "T of 3", {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}}, NoSide, {{0, 0}, {1, 2}});
  AddShape(Cases, "sealed room", "stair of 3", {{0, 0}, {1, 1}, {2, 2}}, NoSide, {{0, 0}, {2, 2}});
}

inline void AddCups(std::vector<TCase>& Cases) {
  const std::pair<TSide, std::string> Sides[] = {{East, "open east"}, {North, "open north"}, {South, "open south"},
                                                 {West, "open west"}};
  for (const auto& [Side, SideName] : Sides)
    for (int32_t Width : {1, 2, 3})
      for (int32_t Depth : {1, 2, 4}) {
        // The cup's depth runs away from its open side; the goal is at the bottom.
        const bool Across = Side == East || Side == West;
        const int32_t Cols = Across ? Depth : Width, Rows = Across ? Width : Depth;
        const int32_t GC = Side == West ? Cols - 1 : 0, GR = Side == North ? Rows - 1 : 0;
        AddShape(Cases, "cup", std::to_string(Width) + " wide " + std::to_string(Depth) + " deep " + SideName,
                 Box(Cols, Rows), Side, {{GC, GR}});
      }
}

// A spine of Length cells across the walker's line with teeth Tooth cells long every Pitch rows,
// pointing away from the walker (or toward it); the goal in the middle slot, next to the spine.
inline void AddCombs(std::vector<TCase>& Cases) {
  for (const bool Away : {true, false})
    for (int32_t Length : {9, 17})
      for (int32_t Tooth : {1, 3})
        for (int32_t Pitch : {2, 3})
          for (const TPlace& P : Places()) {
            const std::string Name = "comb " + std::to_string(Length) + " long, teeth " + std::to_string(Tooth) +
                                     " every " + std::to_string(Pitch) + (Away ? " pointing away" : " pointing toward") +
                                     ", " + P.Name;
            Cases.push_back({"comb", Name, [=](TPathField& F) {
                               const int32_t GoalCol = TPathField::StartCol + P.Dc, GoalRow = TPathField::StartRow + P.Dr;
                               const int32_t Spine = Away ? GoalCol - 1 : GoalCol + 1, Step = Away ? 1 : -1;
                               const int32_t Top = GoalRow - (Length / 2 / Pitch) * Pitch - 1;
                               F.BlockRect(Spine, Top, 1, Length);
                               for (int32_t R = Top; R < Top + Length; R += Pitch)
                                 for (int32_t T = 1; T <= Tooth; ++T) F.Block(Spine + Step * T, R);
                               F.GoalAt(GoalCol, GoalRow);
                             }});
          }
}

// A wall across the whole field, halfway to the goal Cells cells east or in the cell before it,
// with a gap of Gap cells from Off rows off the goal's row (none when Gap is 0).
inline void LayWall(TPathField& F, int32_t Cells, bool Halfway, int32_t Gap = 0, int32_t Off = 0) {
  F.WallAcross(TPathField::StartCol + (Halfway ? Cells / 2 : Cells - 1), TPathField::StartRow + Off, Gap);
  F.GoalAt(TPathField::StartCol + Cells, TPathField::StartRow);
}

inline void AddWalls(std::vector<TCase>& Cases) {
  for (const bool Halfway : {true, false})
    for (int32_t Cells : {2, 4, 6, 8, 11, 14})
      for (int32_t Gap : {0, 1, 2})
        for (int32_t Off : {-12, -9, -6, -3, -1, 0, 1, 3, 6, 9, 12}) {
          if (Gap == 0 && Off != 0) continue;
          const std::string Name = std::string("wall ") + (Halfway ? "halfway" : "before the goal") + ", goal " +
                                   std::to_string(Cells) + " east" +
                                   (Gap ? ", gap of " + std::to_string(Gap) + " " + std::to_string(Off) + " rows off" : "");
          Cases.push_back({Gap ? "gap" : "wall", Name, [=](TPathField& F) { LayWall(F, Cells, Halfway, Gap, Off); }});
        }
}

inline std::vector<TCase> All() {
  std::vector<TCase> Cases;
  AddClosetsAndRooms(Cases);
  AddCups(Cases);
  AddCombs(Cases);
  AddWalls(Cases);
  return Cases;
}

// Lays a case on the field, after clearing what the last one laid.
inline void Lay(TPathField& F, const TCase& C) {
  F.Clear();
  C.Lay(F);
}

}  // namespace pathcases
