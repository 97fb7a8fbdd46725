/*
 * Tells a path search whether a figure can stand on a given step of a grid laid around an origin.
 * Prepare takes what one search needs from the map, the figure and the figures to avoid; it has to
 * run before the queries and again when any of these change. Each query then goes through a table
 * of kept answers, and a miss is worked out from the avoided figures, the map's edges and the
 * blocked sub-cells.
 */
#include "mapengine/PathPassability.h"

#include <algorithm>
#include <bit>

#include "mapengine/AniFigure.h"
#include "platform/Classes.h"

void TPathPassability::Prepare(const TAniMap& Map, const TAniFigure& Figure, const TList* Avoid, int32_t AOriginX,
                               int32_t AOriginY) {
  const bool Usable = Map.HasCells() && Map.TileWidth > 0 && Map.TileHeight > 0 &&
                      Map.Cells.size() >= size_t(Map.Width) * size_t(Map.Height);
  // Points into the map's own cells, so they must outlive the search unmoved; null makes every
  // step impassable.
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
  MinX = TW - Hw + R;
  MaxX = Map.PixelWidth + TW + Hw - R;
  MinY = TH - Hw + R;
  MaxY = Map.PixelHeight + TH + Hw - R;

  Avoided.clear();
  for (int i = 0; Avoid && i < Avoid->Count(); ++i) {
    const TAniFigure* O = static_cast<const TAniFigure*>(Avoid->Get(i));
    if (!O) continue;
    const double Sum = double(O->CollisionRadius) + Figure.CollisionRadius;
    // Squared reach: radii 10 and 14 with SW 8 give 576 + 64 = 640. Straight above, 12 pixels
    // block (24 x 24 = 576) and 13 do not (676).
    Avoided.push_back(TAvoided{O->ExactX, O->ExactY, Sum * Sum + double(SW * SW)});
  }

  if (Kept.empty()) Kept.assign(KeptSide * KeptSide, 0);
  // A new number makes the old answers stale without clearing the table.
  if (++Search >= (1u << 31)) {  // the number would not fit beside the answer: forget every old one
    std::fill(Kept.begin(), Kept.end(), 0);
    Search = 1;
  }
}

bool TPathPassability::operator()(int16_t, int16_t, int16_t ToX, int16_t ToY) {
  // A negative sum wraps to a huge number, so one comparison checks both ends.
  const uint32_t Ix = uint32_t(ToX + KeptReach), Iy = uint32_t(ToY + KeptReach);
  if (Ix >= KeptSide || Iy >= KeptSide || Kept.empty()) return Passable(ToX, ToY);
  uint32_t& Answer = Kept[Iy * KeptSide + Ix];
  // In search 5 a passable step is kept as 11: 11 >> 1 is 5, the low bit the answer.
  if (Answer >> 1 != Search) Answer = Search << 1 | uint32_t(Passable(ToX, ToY));
  return Answer & 1;
}

bool TPathPassability::Passable(int32_t ToX, int32_t ToY) const {
  if (!Cells) return false;
  const int64_t X = ToX * Hw + OriginX, Y = ToY * (SH / 2) + OriginY;
  for (const TAvoided& O : Avoided) {
    // Vertical distance counts double, so the reach is an ellipse half as high as wide.
    const double Dx = O.X - X, Dy = 2 * (O.Y - Y);
    if (Dx * Dx + Dy * Dy < O.Reach) return false;
  }
  if (X < MinX || X >= MaxX || Y < MinY || Y >= MaxY) return false;
  const int64_t C0 = std::max<int64_t>((X - R) / TW, 0), C1 = std::min<int64_t>((X + R) / TW, Columns - 1);
  const int64_t R0 = std::max<int64_t>((Y - R) / TH, 0), R1 = std::min<int64_t>((Y + R) / TH, Rows - 1);
  const int64_t Limit = R * R;
  for (int64_t Row = R0; Row <= R1; ++Row) {
    const TMapCell* Line = Cells + Row * Columns;
    // Sub-cell (j, k) of a cell (k counted from the bottom) has its centre at
    // (column x TW + j x SW + hw, (row + 1) x TH - k x SH - SH / 2).
    const int64_t DyBottom = Y - ((Row + 1) * TH - SH / 2);
    for (int64_t Col = C0; Col <= C1; ++Col) {
      uint32_t Bits = Line[Col].*Mask;
      if (Bits == 0) continue;
      const int64_t DxLeft = X - (Col * TW + Hw);
      // Clears the lowest set bit each turn, so just the blocked sub-cells are visited.
      for (; Bits != 0; Bits &= Bits - 1) {
        const int32_t Bit = std::countr_zero(Bits);
        const int64_t Dx = DxLeft - (Bit % 4) * SW, Dy = DyBottom + (Bit / 4) * SH;
        if (Dx * Dx + 4 * Dy * Dy < Limit) return false;
      }
    }
  }
  return true;
}
