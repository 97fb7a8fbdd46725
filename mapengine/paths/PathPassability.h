// The view's test of a path step: may the searching figure's circle stand on a node of the search
// grid, clear of the figures it avoids, of the map's margins and of blocked sub-cells. It is
// prepared once a search from the figure, the grid's origin and the map, so that an answer reads
// plain values; an answer depends on the node alone, so each node's answer is kept for the rest
// of the search (the path finder asks about a node once from every neighbour it expands).
//
// The map's part of an answer (margins and blocked sub-cells) is kept longer, across searches and
// frames: a search's nodes lie on the lattice of half sub-cells (its origin is snapped to it), and
// that part depends only on the lattice point, the figure's clearance and the mask it is kept off.
// Those answers are dropped when the map is another (its cells, their count or the tile size) or
// any cell's mask may have been written since (TCellMask::Edits).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "mapengine/paths/AStar.h"
#include "mapengine/paths/NodeRows.h"
#include "mapengine/map/AniMap.h"

class TAniFigure;
class TList;

class TPathPassability {
 public:
  // Reads what the test needs for Figure on Map, node (0, 0) centred on (OriginX, OriginY),
  // keeping clear of the figures of Avoid (may be null), and forgets the answers kept so far.
  void Prepare(const TAniMap& Map, const TAniFigure& Figure, const TList* Avoid, int32_t OriginX, int32_t OriginY);
  // The path finder's test: node (ToX, ToY) may be entered (the node stepped from plays no part).
  bool operator()(int16_t, int16_t, int16_t ToX, int16_t ToY) {
    const uint32_t Ix = uint32_t(ToX + KeptReach), Iy = uint32_t(ToY + KeptReach);
    if (Ix >= KeptSide || Iy >= KeptSide || Kept.empty()) return Passable(ToX, ToY);
    uint32_t& Answer = Kept[Iy * KeptSide + Ix];
    if (Answer >> 1 != Search)
      Answer = Search << 1 | uint32_t(Passable(ToX, ToY));
    return Answer & 1;
  }
  // The answer for node (ToX, ToY), worked out afresh.
  bool Passable(int32_t ToX, int32_t ToY) const {
    if (!Cells) return false;
    // Whether the node lies in an avoided figure's box and its circle: both worked out for every
    // figure, so that the answer turns on one branch.
    bool Refused = false;
    for (const TAvoided& O : Avoided)
      Refused |= (uint32_t(ToX) - uint32_t(O.X0) <= O.Columns) & (uint32_t(ToY) - uint32_t(O.Y0) <= O.Rows) &
                 Refuses(O, ToX, ToY);
    return !Refused && ClearOfMap(ToX, ToY);
  }
  // Every node of Out's windows that Passable lets in, put in Out (which holds none before): the
  // same answers, worked out from the blocked sub-cells near the rows all at once.
  void FillPassable(TNodeRows& Out) const;
  // The same test for a search that asks about each node once (the path finder's search to the
  // goal): answers worked out afresh, nothing kept.
  struct TOnce {
    const TPathPassability& Test;
    bool operator()(int16_t, int16_t, int16_t ToX, int16_t ToY) const { return Test.Passable(ToX, ToY); }
    void FillPassable(TNodeRows& Rows) const { Test.FillPassable(Rows); }
  };

 private:
  struct TAvoided {
    double X, Y;
    double Reach;  // a node centre closer than this (squared, the vertical counted twice) is refused
    // The nodes it may refuse lie within X0 to X0 + Columns and Y0 to Y0 + Rows (wrapping round:
    // every node when unsure).
    int32_t X0, Y0;
    uint32_t Columns, Rows;
  };
  bool Refuses(const TAvoided& O, int32_t ToX, int32_t ToY) const {
    const int64_t X = ToX * Hw + OriginX, Y = ToY * (SH / 2) + OriginY;
    const double Dx = O.X - double(X), Dy = 2 * (O.Y - double(Y));
    return Dx * Dx + Dy * Dy < O.Reach;
  }
  // The margins and the blocked sub-cells alone: the kept answer, or one measured (and kept). The
  // masks are taken as they were when the search was prepared.
  bool ClearOfMap(int32_t ToX, int32_t ToY) const {
    if (ChunkSlots) {
      const uint64_t Lx = uint64_t(int64_t(ToX) + LatticeX), Ly = uint64_t(int64_t(ToY) + LatticeY);
      if (Lx >= LatticeColumns || Ly >= LatticeRows) return false;  // beyond the margins
      if (const TChunk* Chunk = ChunkSlots[(Ly / ChunkSide) * ChunkColumns + Lx / ChunkSide].get()) {
        const uint64_t* Row = Chunk->Rows[Ly % ChunkSide];
        const uint64_t Bit = uint64_t(1) << (Lx % ChunkSide);
        if (Row[0] & Bit) return Row[1] & Bit;
      }
    }
    return MeasureAndKeep(ToX, ToY);
  }
  bool MeasureAndKeep(int32_t ToX, int32_t ToY) const;
  bool MeasureClearOfMap(int32_t ToX, int32_t ToY) const;
  static constexpr int32_t KeptReach = TAStar::GridEdge;  // answers are kept for nodes within it
  static constexpr size_t KeptSide = 2 * KeptReach + 1;

  const TMapCell* Cells = nullptr;  // nullptr: every node is refused
  TCellMask TMapCell::*Mask = &TMapCell::CollisionMask;
  int64_t Columns = 0, Rows = 0;
  int64_t TW = 1, TH = 1, SW = 0, SH = 0, Hw = 0;
  int32_t TWShift = -1, THShift = -1;  // log2 of the tile sizes when shifts may divide, else -1
  int64_t OriginX = 0, OriginY = 0;
  int64_t R = 0;                              // the figure's clearance
  int64_t MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;  // a node centre must lie in [Min, Max) on both axes
  std::vector<TAvoided> Avoided;
  // The columns C0, C1 and rows R0, R1 of the last cells ClearOfMap found without a blocked
  // sub-cell in this search (the map's masks do not change during a search).
  mutable std::array<int64_t, 4> FreeBlock{-1, -1, -1, -1};
  std::vector<uint32_t> Kept;  // per node: the search number times 2, plus 1 when passable
  // FillPassable's list of the cells near its rows that hold blocked sub-cells, by rows.
  struct TBlockedCell {
    int32_t Col;
    uint16_t Bits;
  };
  mutable std::vector<TBlockedCell> BlockedCells;
  mutable std::vector<uint32_t> BlockedRowStarts;
  uint32_t Search = 0;

  // The kept map answers. A lattice holds them for one clearance, mask and phase of the origin
  // (its offset from the lattice of half sub-cells on each axis) over the lattice points within
  // the margins, from the first one (X0, Y0), in chunks made when first asked about; a chunk's
  // row is a word of answers known and a word of those found clear.
  static constexpr uint64_t ChunkSide = 64;
  struct TChunk {
    uint64_t Rows[ChunkSide][2] = {};
  };
  struct TLattice {
    int64_t R = 0;
    TCellMask TMapCell::*Mask = nullptr;
    int64_t PhaseX = 0, PhaseY = 0;
    int64_t X0 = 0, Y0 = 0;
    uint64_t Columns = 0, Rows = 0, ChunkColumns = 0;
    std::vector<std::unique_ptr<TChunk>> Chunks;
    uint32_t LastSearch = 0;  // the search that last used it
  };
  // What the kept answers were worked out from, besides the masks.
  struct TMapKey {
    const TMapCell* Cells = nullptr;
    int64_t Columns = 0, Rows = 0, TW = 0, TH = 0, SW = 0, SH = 0, PixelWidth = 0, PixelHeight = 0;
    bool operator==(const TMapKey&) const = default;
  };
  static constexpr size_t MaxLattices = 8;
  static constexpr size_t MaxChunks = 4096;     // 4 MB of answers; past it, all are dropped
  static constexpr uint64_t MaxChunkSlots = 1 << 18;  // a larger map keeps no answers
  // Binds the search to the lattice of its clearance, mask and origin, made if need be (to none
  // when the map is too large), after dropping every answer the map or its masks no longer back.
  void BindLattice(const TAniMap& Map);
  void DropLattices();
  TMapKey KeptMap;
  uint64_t KeptEdits = 0;
  mutable size_t ChunkCount = 0;     // chunks made since all were dropped
  mutable bool TooManyChunks = false;  // set when MaxChunks is passed: the next search drops all
  std::vector<std::unique_ptr<TLattice>> Lattices;
  // This search's lattice (null when its answers are not kept), and node (0, 0)'s lattice point.
  std::unique_ptr<TChunk>* ChunkSlots = nullptr;
  uint64_t LatticeColumns = 0, LatticeRows = 0, ChunkColumns = 0;
  int64_t LatticeX = 0, LatticeY = 0;
};
