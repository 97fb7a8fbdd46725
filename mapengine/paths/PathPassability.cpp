#include "mapengine/paths/PathPassability.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/Arithmetic.h"
#include "mapengine/figures/AniFigure.h"
#include "platform/Classes.h"

void TPathPassability::Prepare(const TAniMap& Map, const TAniFigure& Figure, const TList* Avoid, int32_t AOriginX,
                               int32_t AOriginY) {
  const bool Usable = Map.HasCells() && Map.TileWidth > 0 && Map.TileHeight > 0 &&
                      Map.Cells.size() >= size_t(Map.Width) * size_t(Map.Height);
  Cells = Usable ? Map.Cells.data() : nullptr;
  Mask = Figure.Flying ? &TMapCell::LineOfSightMask : &TMapCell::CollisionMask;
  Columns = Map.Width;
  Rows = Map.Height;
  TW = std::max<int64_t>(Map.TileWidth, 1);
  TH = std::max<int64_t>(Map.TileHeight, 1);
  SW = Map.SubCellWidth;
  SH = Map.SubCellHeight;
  Hw = SW / 2;
  OriginX = AOriginX;
  OriginY = AOriginY;
  R = Figure.CollisionRadius + Hw + 2;
  // Past the margins x - r >= TW - hw and y - r >= TH - hw: with these and r not negative, the
  // coordinates divided into cells are never negative, so a power-of-two tile size divides by a
  // shift exactly as the truncating division does.
  const bool NotNegative = R >= 0 && TW >= Hw && TH >= Hw;
  TWShift = NotNegative && std::has_single_bit(uint64_t(TW)) ? std::countr_zero(uint64_t(TW)) : -1;
  THShift = NotNegative && std::has_single_bit(uint64_t(TH)) ? std::countr_zero(uint64_t(TH)) : -1;
  MinX = TW - Hw + R;
  MaxX = Map.PixelWidth + TW + Hw - R;
  MinY = TH - Hw + R;
  MaxY = Map.PixelHeight + TH + Hw - R;

  Avoided.clear();
  const int64_t Hh = SH / 2;
  // The nodes whose centres lie within Half of Centre, a node more on either side.
  auto Within = [](double Centre, double Half, int64_t Origin, int64_t Step, int32_t& Lo, int32_t& Hi) {
    const double L = std::floor((Centre - Half - double(Origin)) / double(Step)) - 1;
    const double H = std::ceil((Centre + Half - double(Origin)) / double(Step)) + 1;
    constexpr double Far = 1 << 24;  // nodes are asked about far nearer than this
    if (L >= -Far && H <= Far) {
      Lo = int32_t(L);
      Hi = int32_t(H);
    } else {  // too far or not a number: every node is measured
      Lo = INT32_MIN;
      Hi = INT32_MAX;
    }
  };
  for (int i = 0; Avoid && i < Avoid->Count(); ++i) {
    const TAniFigure* O = static_cast<const TAniFigure*>(Avoid->Get(i));
    if (!O) continue;
    const double Sum = double(O->CollisionRadius) + Figure.CollisionRadius;
    TAvoided A{O->ExactX, O->ExactY, Sum * Sum + double(SW * SW), 0, 0, 0, 0};
    int32_t X0 = INT32_MIN, X1 = INT32_MAX, Y0 = INT32_MIN, Y1 = INT32_MAX;
    // A refused centre is nearer than the root of Reach on each axis (the vertical counted twice).
    if (Hw > 0 && Hh > 0) {
      const double Half = std::sqrt(std::max(A.Reach, 0.0)) + 1;
      Within(A.X, Half, AOriginX, Hw, X0, X1);
      Within(A.Y, Half / 2, AOriginY, Hh, Y0, Y1);
    }
    A.X0 = X0;
    A.Y0 = Y0;
    A.Columns = uint32_t(X1) - uint32_t(X0);
    A.Rows = uint32_t(Y1) - uint32_t(Y0);
    Avoided.push_back(A);
  }

  if (Kept.empty()) Kept.assign(KeptSide * KeptSide, 0);
  if (++Search >= (1u << 31)) {  // the number would not fit beside the answer: forget every old one
    std::fill(Kept.begin(), Kept.end(), 0);
    Search = 1;
  }
  FreeBlock = {-1, -1, -1, -1};
  BindLattice(Map);
}

namespace {
using arith::CeilDiv64;
using arith::FloorDiv64;
using arith::FloorMod64;
// The largest T with T * T < V (V > 0).
int64_t RootBelow(int64_t V) {
  int64_t T = int64_t(std::sqrt(double(V)));
  while (T * T >= V) --T;
  while ((T + 1) * (T + 1) < V) ++T;
  return T;
}
}  // namespace

void TPathPassability::FillPassable(TNodeRows& Out) const {
  if (!Cells) return;
  const int64_t Hh = SH / 2;
  if (Hw <= 0 || Hh <= 0 || R < 0) {  // no lattice to reason on: each node on its own
    for (int32_t Y = Out.FirstRow; Y <= Out.LastRow; ++Y)
      for (int32_t X = Out.WindowLo(Y); X <= Out.WindowHi(Y); ++X)
        if (Passable(X, Y)) Out.Set(X, Y);
    return;
  }
  // Within the margins: a node centre in [Min, Max) on both axes.
  const int64_t FirstX = CeilDiv64(MinX - OriginX, Hw), LastX = CeilDiv64(MaxX - OriginX, Hw) - 1;
  int64_t Left = INT64_MAX, Right = INT64_MIN;
  for (int32_t Y = Out.FirstRow; Y <= Out.LastRow; ++Y) {
    const int64_t PY = Y * Hh + OriginY;
    const int64_t X0 = std::max<int64_t>(Out.WindowLo(Y), FirstX), X1 = std::min<int64_t>(Out.WindowHi(Y), LastX);
    if (PY < MinY || PY >= MaxY || X0 > X1) continue;
    Out.SetRun(Y, int32_t(X0), int32_t(X1));
    Left = std::min(Left, X0);
    Right = std::max(Right, X1);
  }
  if (Left > Right) return;
  // Each blocked sub-cell within reach of a row takes out the nodes of the row whose circle holds
  // its centre, dx^2 + 4 dy^2 < R^2: a run of pixels round the centre, the same for every sub-cell
  // of one sub-row. The cells that hold blocked sub-cells are listed first, row by row.
  const int64_t Top = Out.FirstRow * Hh + OriginY - R, Bottom = Out.LastRow * Hh + OriginY + R;
  const int64_t C0 = std::max<int64_t>(FloorDiv64(Left * Hw + OriginX - R, TW), 0);
  const int64_t C1 = std::min<int64_t>(FloorDiv64(Right * Hw + OriginX + R, TW), Columns - 1);
  const int64_t R0 = std::max<int64_t>(FloorDiv64(Top, TH), 0), R1 = std::min<int64_t>(FloorDiv64(Bottom, TH), Rows - 1);
  if (C0 > C1 || R0 > R1) return;
  BlockedCells.clear();
  BlockedRowStarts.assign(size_t(R1 - R0 + 2), 0);
  for (int64_t Row = R0; Row <= R1; ++Row) {
    BlockedRowStarts[size_t(Row - R0)] = uint32_t(BlockedCells.size());
    const TMapCell* Line = Cells + Row * Columns;
    for (int64_t Col = C0; Col <= C1; ++Col)
      if (const uint16_t Bits = Line[Col].*Mask) BlockedCells.push_back(TBlockedCell{int32_t(Col), Bits});
  }
  BlockedRowStarts.back() = uint32_t(BlockedCells.size());
  const int64_t Limit = R * R;
  const bool InOrder = 3 * SW < TW;  // the sub-cells' centres grow from one cell to the next
  for (int32_t Y = Out.FirstRow; Y <= Out.LastRow; ++Y) {
    const int64_t PY = Y * Hh + OriginY;
    if (PY < MinY || PY >= MaxY) continue;  // none let in
    // The pixels of a run of blocked centres' reach, taken out as one run of nodes.
    int64_t RunFrom = 0, RunTo = -1;
    bool Pending = false;
    auto Flush = [&] {
      if (Pending)
        Out.ClearRun(Y, int32_t(std::max<int64_t>(CeilDiv64(RunFrom - OriginX, Hw), INT32_MIN / 2)),
                     int32_t(std::min<int64_t>(FloorDiv64(RunTo - OriginX, Hw), INT32_MAX / 2)));
      Pending = false;
    };
    const int64_t Row0 = std::max(R0, FloorDiv64(PY - R, TH)), Row1 = std::min(R1, FloorDiv64(PY + R, TH));
    for (int64_t Row = Row0; Row <= Row1; ++Row) {
      const uint32_t From = BlockedRowStarts[size_t(Row - R0)], To = BlockedRowStarts[size_t(Row - R0 + 1)];
      if (From == To) continue;
      for (int32_t Sub = 0; Sub < 4; ++Sub) {
        const int64_t Dy = PY - ((Row + 1) * TH - SH / 2 - Sub * SH), Room = Limit - 4 * Dy * Dy;
        if (Room <= 0) continue;
        const int64_t Reach = RootBelow(Room);
        for (uint32_t I = From; I < To; ++I) {
          const TBlockedCell& C = BlockedCells[I];
          for (uint32_t Bits = (C.Bits >> (4 * Sub)) & 15u; Bits != 0; Bits &= Bits - 1) {
            const int64_t CX = C.Col * TW + Hw + std::countr_zero(Bits) * SW;
            if (Pending && InOrder && CX - Reach <= RunTo + 1) {
              RunTo = CX + Reach;
              continue;
            }
            Flush();
            RunFrom = CX - Reach;
            RunTo = CX + Reach;
            Pending = true;
          }
        }
        Flush();
      }
    }
  }
  // The figures avoided, each over the nodes of its box (which holds every node it refuses; a box
  // that wraps round, when unsure, holds every node).
  constexpr uint32_t Unsure = 1u << 26;
  for (const TAvoided& O : Avoided)
    for (int32_t Y = Out.FirstRow; Y <= Out.LastRow; ++Y) {
      if (O.Rows < Unsure && (Y < O.Y0 || int64_t(Y) > int64_t(O.Y0) + O.Rows)) continue;
      const int32_t X0 = O.Columns < Unsure ? std::max(Out.WindowLo(Y), O.X0) : Out.WindowLo(Y);
      const int64_t X1 = O.Columns < Unsure ? std::min<int64_t>(Out.WindowHi(Y), int64_t(O.X0) + O.Columns)
                                            : Out.WindowHi(Y);
      for (int32_t X = X0; X <= X1; ++X)
        if (Out.Has(X, Y) && Refuses(O, X, Y)) Out.ClearRun(Y, X, X);
    }
}

void TPathPassability::BindLattice(const TAniMap& Map) {
  ChunkSlots = nullptr;
  const TMapKey Key{Cells, Columns, Rows, TW, TH, SW, SH, Map.PixelWidth, Map.PixelHeight};
  if (!(Key == KeptMap) || KeptEdits != TCellMask::Edits() || TooManyChunks) {
    DropLattices();
    KeptMap = Key;
    KeptEdits = TCellMask::Edits();
  }
  const int64_t Hh = SH / 2;
  if (!Cells || Hw <= 0 || Hh <= 0) return;
  const int64_t PhaseX = FloorMod64(OriginX, Hw), PhaseY = FloorMod64(OriginY, Hh);
  TLattice* Found = nullptr;
  for (const auto& L : Lattices)
    if (L->R == R && L->Mask == Mask && L->PhaseX == PhaseX && L->PhaseY == PhaseY) Found = L.get();
  if (!Found) {
    // The lattice points within the margins: from the first at or past Min, up to Max.
    auto Span = [](int64_t Min, int64_t Max, int64_t Phase, int64_t Step, int64_t& First, uint64_t& Count) {
      First = Min + FloorMod64(Phase - Min, Step);
      Count = Max > First ? uint64_t((Max - First + Step - 1) / Step) : 0;
    };
    auto L = std::make_unique<TLattice>();
    L->R = R;
    L->Mask = Mask;
    L->PhaseX = PhaseX;
    L->PhaseY = PhaseY;
    Span(MinX, MaxX, PhaseX, Hw, L->X0, L->Columns);
    Span(MinY, MaxY, PhaseY, Hh, L->Y0, L->Rows);
    L->ChunkColumns = (L->Columns + ChunkSide - 1) / ChunkSide;
    const uint64_t ChunkRows = (L->Rows + ChunkSide - 1) / ChunkSide;
    if (L->ChunkColumns > MaxChunkSlots || ChunkRows > MaxChunkSlots / std::max<uint64_t>(L->ChunkColumns, 1)) return;
    L->Chunks.resize(L->ChunkColumns * ChunkRows);
    if (Lattices.size() >= MaxLattices) {  // the one used least lately makes way
      auto Oldest = std::min_element(Lattices.begin(), Lattices.end(),
                                     [](const auto& A, const auto& B) { return A->LastSearch < B->LastSearch; });
      for (const auto& C : (*Oldest)->Chunks) ChunkCount -= C ? 1 : 0;
      Lattices.erase(Oldest);
    }
    Found = L.get();
    Lattices.push_back(std::move(L));
  }
  Found->LastSearch = Search;
  ChunkSlots = Found->Chunks.data();
  LatticeColumns = Found->Columns;
  LatticeRows = Found->Rows;
  ChunkColumns = Found->ChunkColumns;
  LatticeX = (OriginX - Found->X0) / Hw;
  LatticeY = (OriginY - Found->Y0) / Hh;
}

void TPathPassability::DropLattices() {
  Lattices.clear();
  ChunkSlots = nullptr;
  ChunkCount = 0;
  TooManyChunks = false;
}

bool TPathPassability::MeasureAndKeep(int32_t ToX, int32_t ToY) const {
  const bool Clear = MeasureClearOfMap(ToX, ToY);
  if (!ChunkSlots) return Clear;
  const uint64_t Lx = uint64_t(int64_t(ToX) + LatticeX), Ly = uint64_t(int64_t(ToY) + LatticeY);
  if (Lx >= LatticeColumns || Ly >= LatticeRows) return Clear;
  std::unique_ptr<TChunk>& Chunk = ChunkSlots[(Ly / ChunkSide) * ChunkColumns + Lx / ChunkSide];
  if (!Chunk) {
    Chunk = std::make_unique<TChunk>();
    if (++ChunkCount > MaxChunks) TooManyChunks = true;
  }
  uint64_t* Row = Chunk->Rows[Ly % ChunkSide];
  const uint64_t Bit = uint64_t(1) << (Lx % ChunkSide);
  Row[0] |= Bit;
  if (Clear) Row[1] |= Bit;
  return Clear;
}

bool TPathPassability::MeasureClearOfMap(int32_t ToX, int32_t ToY) const {
  const int64_t X = ToX * Hw + OriginX, Y = ToY * (SH / 2) + OriginY;
  if (X < MinX || X >= MaxX || Y < MinY || Y >= MaxY) return false;
  auto Cell = [](int64_t V, int64_t Size, int32_t Shift) { return Shift >= 0 ? V >> Shift : V / Size; };
  const int64_t C0 = std::max<int64_t>(Cell(X - R, TW, TWShift), 0);
  const int64_t C1 = std::min<int64_t>(Cell(X + R, TW, TWShift), Columns - 1);
  const int64_t R0 = std::max<int64_t>(Cell(Y - R, TH, THShift), 0);
  const int64_t R1 = std::min<int64_t>(Cell(Y + R, TH, THShift), Rows - 1);
  // Nodes tested one after another mostly lie over the same cells: cells found free of blocked
  // sub-cells clear every node over them.
  if (C0 == FreeBlock[0] && C1 == FreeBlock[1] && R0 == FreeBlock[2] && R1 == FreeBlock[3]) return true;
  const int64_t Limit = R * R;
  bool Free = true;
  for (int64_t Row = R0; Row <= R1; ++Row) {
    const TMapCell* Line = Cells + Row * Columns;
    // Sub-cell (j, k) of a cell (k counted from the bottom) has its centre at
    // (column x TW + j x SW + hw, (row + 1) x TH - k x SH - SH / 2).
    const int64_t DyBottom = Y - ((Row + 1) * TH - SH / 2);
    for (int64_t Col = C0; Col <= C1; ++Col) {
      uint32_t Bits = Line[Col].*Mask;
      if (Bits == 0) continue;
      Free = false;
      const int64_t DxLeft = X - (Col * TW + Hw);
      for (; Bits != 0; Bits &= Bits - 1) {
        const int32_t Bit = std::countr_zero(Bits);
        const int64_t Dx = DxLeft - (Bit % 4) * SW, Dy = DyBottom + (Bit / 4) * SH;
        if (Dx * Dx + 4 * Dy * Dy < Limit) return false;
      }
    }
  }
  if (Free) FreeBlock = {C0, C1, R0, R1};
  return true;
}
