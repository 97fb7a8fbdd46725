// The map buffer: the floor of both tile layers and every visible item strip around the view,
// scrolled by whole tiles (only the exposed border is drawn) or redrawn whole; the per-row table
// that tells a frame where its item walks start and stop; redrawing a region straight into the
// back buffer (the x-ray window); one flicker step of an animated light; the filter and pop lists.
#include <algorithm>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/Random.h"
#include "mapengine/view/AniView.h"
#include "mapengine/view/AniViewInternal.h"

using namespace aniview;

namespace {
constexpr uint32_t Keyed = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT;
constexpr uint32_t Plain = DDBLTFAST_WAIT;

TRect TileAtlasRect(const TZone& Z) { return Rect(0, 0, Z.TileAtlasWidth, Z.TileAtlasHeight); }
TRect ItemAtlasRect(const TZone& Z) { return Rect(0, 0, Z.ItemAtlasWidth, Z.ItemAtlasHeight); }

HRESULT FillRect(TDDSurface* Surface, TRect R, uint16_t Pixel) {
  R = Intersect(R, SurfaceRect(Surface));
  if (!Surface || R.IsEmpty()) return DD_OK;
  TDDBltFx Fx;
  Fx.FillColor = Pixel;
  return Surface->Blt(&R, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &Fx);
}

// The atlas column of a strip's current light state (flickering light zones keep one copy of
// the strip per state, StateWidth apart).
int32_t StripSourceX(const TMapItem& S, const TZone& Z) {
  if (!Z.IsLightZone()) return S.AtlasX;
  const TLightZone& L = static_cast<const TLightZone&>(Z);
  return L.Flicker != 0 ? S.AtlasX - (L.StateCount - L.State) * L.StateWidth : S.AtlasX;
}
}  // namespace

// ---- the filter -------------------------------------------------------------------------------

bool TAniView::ItemVisible(const TMapItem& Item) const {
  if (!Item.Visible) return false;
  if (Item.Id == 0) return true;
  if (Item.Id > 0) return FilterID == Item.Id;
  return FilterID != -int32_t(Item.Id);
}

void TAniView::SetFilterID(int32_t ID) {
  if (ID == FilterID) return;
  FilterID = ID;
  RedrawMap();
}

void TAniView::ApplyPopOffList() {
  if (!Map || !PopListSeam) return;
  for (int32_t i = 1; i <= MaxItems; ++i) {
    TMapItem& S = Map->Items[size_t(i)];
    if (S.Id != 0 && PopListSeam->TestPopOff(S.Id)) S.Visible = false;
  }
}

void TAniView::ApplyPopOnList() {
  if (!Map || !PopListSeam) return;
  for (int32_t i = 1; i <= MaxItems; ++i) {
    TMapItem& S = Map->Items[size_t(i)];
    if (S.Id != 0 && PopListSeam->TestPopOn(S.Id)) S.Visible = true;
  }
}

// ---- the row table ----------------------------------------------------------------------------

// Rows outside the table (negative view positions on small maps) read the nearest row.
int32_t TAniView::RowIndex(int32_t Row) const {
  return std::clamp<int32_t>(Row, 0, std::max<int32_t>(int32_t(RowTable.size()) - 1, 0));
}

uint16_t TAniView::ItemWalkStart(int32_t TopRow) const {
  if (RowTable.empty()) return 0;
  const int32_t From = TopRow <= 0 ? 0 : RowTable[size_t(RowIndex(TopRow))].FirstDrawRow;
  return RowTable[size_t(RowIndex(From))].RowFirstItem;
}

int32_t TAniView::ItemWalkEnd(int32_t BottomRow) const {
  if (RowTable.empty() || BottomRow > RowCount) return RowCount;
  return RowTable[size_t(RowIndex(BottomRow))].LastReachRow;
}

void TAniView::BuildRowUpdateInfo() {
  if (!Map || RowTable.empty()) return;
  const int32_t LastRow = int32_t(RowTable.size()) - 1;
  // Items deeper than the table count from its last row, their anchor shortened accordingly.
  auto AnchorAt = [&](const TMapItem& S) {
    return S.Y < RowCount ? int32_t(S.DepthAnchor) : int32_t(S.DepthAnchor) - (S.Y - RowCount) - 1;
  };
  // 1. The first item and the tallest anchor of every depth row. Items at depth row 0 start a
  // row too, so that they are drawn like all others.
  int32_t Depth = -1, Current = -1, Anchor = 0;
  int32_t Guard = Map->ItemCount;
  for (uint16_t i = Map->FirstItem; i != 0 && Guard-- > 0;) {
    const TMapItem* S = Map->Item(i);
    if (!S) break;
    const uint16_t Index = i;
    i = S->Next;
    if (S->Y < 0) continue;
    if (S->Y == Depth) {
      Anchor = std::max(Anchor, AnchorAt(*S));
      continue;
    }
    if (Current >= 0) RowTable[size_t(Current)].TallestAnchor = std::max(RowTable[size_t(Current)].TallestAnchor, Anchor);
    Current = std::min(S->Y, RowCount);
    Anchor = AnchorAt(*S);
    if (RowTable[size_t(Current)].RowFirstItem == 0) RowTable[size_t(Current)].RowFirstItem = Index;
    Depth = S->Y;
  }
  if (Current >= 0) RowTable[size_t(Current)].TallestAnchor = std::max(RowTable[size_t(Current)].TallestAnchor, Anchor);

  // 2, 3. The rows that strips hang down into look back to the strips' depth rows.
  for (int32_t r = 0; r <= LastRow; ++r) RowTable[size_t(r)].FirstDrawRow = r;
  Guard = Map->ItemCount;
  for (uint16_t i = Map->FirstItem; i != 0 && Guard-- > 0;) {
    const TMapItem* S = Map->Item(i);
    if (!S) break;
    i = S->Next;
    const int32_t B = std::min<int32_t>(S->Y - S->DepthAnchor + S->Height, LastRow);
    if (B < 0) continue;
    for (int32_t r = std::max(S->Y + 1, 0); r <= B; ++r)
      if (S->Y < RowTable[size_t(r)].FirstDrawRow) RowTable[size_t(r)].FirstDrawRow = std::max(S->Y, 0);
  }

  // 4. Upwards from the last row: rows without items take the next deeper row's first item, and
  // the deepest depth row whose tallest strip starts above a row is that row's last reach.
  uint16_t Next = 0;
  int32_t I = RowCount;
  for (int32_t r = RowCount; r >= 0; --r) {
    TRowUpdateInfo& Row = RowTable[size_t(r)];
    if (Row.RowFirstItem == 0)
      Row.RowFirstItem = Next;
    else
      Next = Row.RowFirstItem;
    while (I > 1 && I - RowTable[size_t(I)].TallestAnchor + 1 > r) --I;
    Row.LastReachRow = I;
  }
}

// ---- the map buffer ---------------------------------------------------------------------------

void TAniView::UpdateMap() {
  if (!Map) return;
  const int32_t TW = Map->TileWidth, TH = Map->TileHeight;
  const int32_t NewCol = FloorDiv(ViewX, TW), NewRow = FloorDiv(ViewY, TH);
  if (NewCol != BufferCol || NewRow != BufferRow) {
    const int32_t Dc = BufferCol - NewCol, Dr = BufferRow - NewRow;
    // What stays valid moves with one blit of the buffer onto itself.
    TRect Src = Rect(0, 0, BufferWidth, BufferHeight);
    int32_t DestX = 0, DestY = 0;
    if (Dc > 0) {
      Src.Right = BufferWidth - Dc * TW;
      DestX = Dc * TW;
    } else if (Dc < 0) {
      Src.Left = -Dc * TW;
    }
    if (Dr > 0) {
      Src.Bottom = BufferHeight - Dr * TH;
      DestY = Dr * TH;
    } else if (Dr < 0) {
      Src.Top = -Dr * TH;
    }
    if (MapBuffer && !Src.IsEmpty()) {
      const HRESULT R = MapBuffer->BltFast(DestX, DestY, MapBuffer.get(), &Src, DDBLTFAST_WAIT);
      if (Failed(R) && CurrDbgLvl >= 3 && Log)
        Log->Log("TAniView.UpdateMap : " + DDErrorString(R) + " " + IntToStr(Src.Left) + "|" + IntToStr(Src.Top) +
                 "|" + IntToStr(Src.Right) + "|" + IntToStr(Src.Bottom));
    }
    if (std::abs(Dc) > BufferCols || std::abs(Dr) > BufferRows) {
      BufferCol = NewCol;
      BufferRow = NewRow;
      RedrawMap();
    } else {
      // The exposed whole-tile columns, then the exposed rows of the other columns.
      const int32_t ColFrom = Dc > 0 ? 0 : BufferCols + Dc, ColTo = Dc > 0 ? Dc : BufferCols;
      const int32_t RowFrom = Dr > 0 ? 0 : BufferRows + Dr, RowTo = Dr > 0 ? Dr : BufferRows;
      if (Dc != 0)
        for (int32_t b = 0; b < BufferRows; ++b)
          for (int32_t j = ColFrom; j < ColTo; ++j) DrawExposedCell(NewCol + j, NewRow + b, j, b);
      if (Dr != 0)
        for (int32_t b = RowFrom; b < RowTo; ++b)
          for (int32_t j = 0; j < BufferCols; ++j)
            if (Dc == 0 || j < ColFrom || j >= ColTo) DrawExposedCell(NewCol + j, NewRow + b, j, b);
      const int32_t OldCol = BufferCol, OldRow = BufferRow;
      BufferCol = NewCol;
      BufferRow = NewRow;
      int32_t X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
      if (NewCol < OldCol) {
        X1 = NewCol * TW;
        X2 = OldCol * TW;
      } else if (NewCol > OldCol) {
        X1 = (OldCol + BufferCols) * TW;
        X2 = (NewCol + BufferCols) * TW;
      }
      if (NewRow < OldRow) {
        Y1 = NewRow * TH;
        Y2 = OldRow * TH;
      } else if (NewRow > OldRow) {
        Y1 = (OldRow + BufferRows) * TH;
        Y2 = (NewRow + BufferRows) * TH;
      }
      DrawItemsClip(X1, X2, Y1, Y2);
    }
  }
  BufferOffsetX = FloorMod(ViewX, TW);
  BufferOffsetY = FloorMod(ViewY, TH);
}

// A cell outside the map shows black rather than whatever the buffer held before.
void TAniView::DrawExposedCell(int32_t MapCol, int32_t MapRow, int32_t BufCol, int32_t BufRow) {
  TMapCell* C = Map->Cell(MapCol, MapRow);
  if (!C) {
    FillRect(MapBuffer.get(), Bounds(BufCol * Map->TileWidth, BufRow * Map->TileHeight, Map->TileWidth, Map->TileHeight), 0);
    return;
  }
  DrawBufferCell(C, BufCol + 1, BufRow + 1, 0);
  DrawBufferCell(C, BufCol + 1, BufRow + 1, 1);
}

void TAniView::RebuildMap() {
  if (!Map) return;
  BufferCol = FloorDiv(ViewX, Map->TileWidth);
  BufferRow = FloorDiv(ViewY, Map->TileHeight);
  BufferOffsetX = FloorMod(ViewX, Map->TileWidth);
  BufferOffsetY = FloorMod(ViewY, Map->TileHeight);
  RedrawMap();
}

void TAniView::RedrawMap() {
  if (!Map || !MapBuffer) return;
  const bool Inside = BufferCol >= 0 && BufferRow >= 0 && BufferCol + BufferCols <= Map->Width &&
                      BufferRow + BufferRows <= Map->Height;
  if (!Inside) FillRect(MapBuffer.get(), Rect(0, 0, BufferWidth, BufferHeight), 0);
  for (int32_t Layer = 0; Layer <= 1; ++Layer)
    for (int32_t b = 0; b < BufferRows; ++b)
      for (int32_t j = 0; j < BufferCols; ++j)
        if (TMapCell* C = Map->Cell(BufferCol + j, BufferRow + b)) DrawBufferCell(C, j + 1, b + 1, Layer);
  DrawItems();
}

void TAniView::DrawBufferCell(TMapCell* Cell, int32_t BufCol, int32_t BufRow, int32_t Layer) {
  if (!Cell || !Map) return;
  CopyTile(MapBuffer.get(), Cell, (BufCol - 1) * Map->TileWidth, (BufRow - 1) * Map->TileHeight, Layer, nullptr);
  Cell->Flags |= CellDrawn;
}

void TAniView::CopyTile(TDDSurface* Surface, TMapCell* Cell, int32_t X, int32_t Y, int32_t Layer,
                        const TRect* ClipRect) {
  if (!Surface || !Cell || !Map || Layer < 0 || Layer > 1) return;
  const int32_t TW = Map->TileWidth, TH = Map->TileHeight, HW = TW / 2, HH = TH / 2;
  const TRect Clip = ClipRect ? *ClipRect : SurfaceRect(Surface);
  if (Layer == 1 && (Cell->Flags & CellDiamond)) {
    struct TQuarter {
      TRect Part;  // the half of the quarter's tile that is drawn
      int32_t Dx, Dy;
      const char* FailText;
    };
    const TQuarter Quarters[4] = {{Rect(0, HH, TW, TH), 0, 0, "TAniView.CopyTile 1 : "},
                                  {Rect(0, 0, HW, TH), HW, 0, "TAniView.CopyTile 2 : "},
                                  {Rect(0, 0, TW, HH), 0, HH, "TAniView.CopyTile 3 : "},
                                  {Rect(HW, 0, TW, TH), 0, 0, "TAniView.CopyTile 4 : "}};
    for (int32_t q = 0; q < 4; ++q) {
      const uint16_t T = uint16_t(Cell->Tiles[q + 1]);
      TZone* Z = Map->Zone(Cell->TileZones[q + 1]);
      TRect R;
      if (T == 0xFFFF || !Z || !Z->TileRect(T, R)) continue;
      const TQuarter& Q = Quarters[q];
      const TRect Src = Rect(R.Left + Q.Part.Left, R.Top + Q.Part.Top, R.Left + Q.Part.Right, R.Top + Q.Part.Bottom);
      LogErrorFailure(Q.FailText, ClippedBltFast(Surface, X + Q.Dx, Y + Q.Dy, Z->TileAtlas.get(), Src,
                                                 Keyed, Clip, TileAtlasRect(*Z)));
    }
    return;
  }
  const uint16_t T = uint16_t(Cell->Tiles[Layer]);
  TZone* Z = Map->Zone(Cell->TileZones[Layer]);
  if (T == 0xFFFF || !Z) return;
  int32_t K = T;
  if (Z->IsLightZone() && Z->InVideo) {
    // The map buffer keeps holes where animated lights lie; RefreshLight fills them every frame.
    if (Surface == MapBuffer.get()) {
      if (Layer == 0)
        LogFailure("TAniView.CopyTile : ",
                   FillRect(Surface, Intersect(Bounds(X, Y, TW, TH), Clip), Map->GetTransparentPixel()));
      return;
    }
    const TLightZone* L = static_cast<const TLightZone*>(Z);
    K -= (L->StateCount - L->State) * L->TilesPerState;
  }
  TRect R;
  if (!Z->TileRect(K, R)) return;
  const HRESULT Res = ClippedBltFast(Surface, X, Y, Z->TileAtlas.get(), R, Layer == 0 ? Plain : Keyed, Clip, TileAtlasRect(*Z));
  LogFailure(Layer == 0 ? "TAniView.CopyTile : " : "TAniView.CopyTile 6 : ", Res);
}

// ---- items into the map buffer ----------------------------------------------------------------

// The part of a strip that lies inside Area (map pixels) and inside the buffer, keyed.
void TAniView::DrawItemPart(const TMapItem& S, const TRect& Area, const char* FailText) {
  TZone* Z = Map->Zone(S.Zone);
  if (!Z || !Z->ItemAtlas) return;
  const int32_t StripTop = S.Y - S.DepthAnchor;
  const int32_t Bl = BufferCol * Map->TileWidth, Bt = BufferRow * Map->TileHeight;
  const TRect Part = Intersect(Area, Bounds(S.X, StripTop, S.Width, S.Height));
  if (Part.IsEmpty()) return;
  const TRect Src = Bounds(S.AtlasX + (Part.Left - S.X), S.AtlasY + (Part.Top - StripTop), Part.Width(), Part.Height());
  LogDebugFailure(FailText, ClippedBltFast(MapBuffer.get(), Part.Left - Bl, Part.Top - Bt, Z->ItemAtlas.get(), Src,
                                           Keyed, Rect(0, 0, BufferWidth, BufferHeight), ItemAtlasRect(*Z)));
}

void TAniView::ForEachBufferItem(const std::function<void(const TMapItem& Strip, const TZone& Zone)>& Visit) {
  if (!Map || !MapBuffer || RowTable.empty()) return;
  const int32_t TW = Map->TileWidth, TH = Map->TileHeight;
  if (RowCount < BufferRow * TH) return;
  const int32_t Bt = BufferRow * TH, Bb = (BufferRow + BufferRows) * TH;
  const int32_t Bl = BufferCol * TW, Br = (BufferCol + BufferCols) * TW;
  const int32_t End = ItemWalkEnd(Bb);
  int32_t Guard = Map->ItemCount;
  for (uint16_t i = ItemWalkStart(Bt); i != 0 && Guard-- > 0;) {
    const TMapItem* S = Map->Item(i);
    if (!S || (S->Y > End && S->Y <= RowCount)) break;
    i = S->Next;
    if (!ItemVisible(*S)) continue;
    const TZone* Z = Map->Zone(S->Zone);
    // Animated lights draw their own items; a zone without items has nothing to draw.
    if (!Z || !Z->ItemAtlas || (Z->IsLightZone() && Z->InVideo)) continue;
    const int32_t StripTop = S->Y - S->DepthAnchor;
    if (S->X < Br && StripTop + S->Height >= Bt && Bl < S->X + S->Width && StripTop < Bb) Visit(*S, *Z);
  }
}

void TAniView::DrawItems() {
  if (!Map) return;
  const TRect Area = Rect(BufferCol * Map->TileWidth, BufferRow * Map->TileHeight,
                          (BufferCol + BufferCols) * Map->TileWidth, (BufferRow + BufferRows) * Map->TileHeight);
  ForEachBufferItem([&](const TMapItem& S, const TZone& Z) {
    DrawItemPart(S, Area, Z.IsLightZone() ? "TAniView.DrawItems 1: " : "TAniView.DrawItems 2: ");
  });
}

// The parts of the items inside the vertical band X1..X2 and the horizontal band Y1..Y2 (each
// over the whole buffer area) that a scroll exposed; a band of equal ends is empty.
void TAniView::DrawItemsClip(int32_t X1, int32_t X2, int32_t Y1, int32_t Y2) {
  if (!Map) return;
  const int32_t Bt = BufferRow * Map->TileHeight, Bb = (BufferRow + BufferRows) * Map->TileHeight;
  const int32_t Bl = BufferCol * Map->TileWidth, Br = (BufferCol + BufferCols) * Map->TileWidth;
  ForEachBufferItem([&](const TMapItem& S, const TZone&) {
    if (X1 < X2) DrawItemPart(S, Rect(X1, Bt, X2, Bb), "TAniView.DrawItemsClip : ");
    if (Y1 < Y2) DrawItemPart(S, Rect(Bl, Y1, Br, Y2), "TAniView.DrawItemsClip : ");
  });
}

// ---- straight into the back buffer ------------------------------------------------------------

void TAniView::RefreshRegion(int32_t X, int32_t Y, int32_t W, int32_t H) {
  if (!Map || !lpDDSBack || RowTable.empty()) return;
  const int32_t TW = Map->TileWidth, TH = Map->TileHeight, SW = Map->SubCellWidth;
  const int32_t Cl = FloorDiv(X, SW) * SW, Cr = (FloorDiv(X + W, SW) + 1) * SW;
  const int32_t C0 = std::max(FloorDiv(X, TW), 0), C1 = std::min(FloorDiv(X + W, TW), Map->Width - 1);
  const int32_t R0 = std::max(FloorDiv(Y, TH), 0), R1 = std::min(FloorDiv(Y + H, TH), Map->Height - 1);
  const TRect Clip = Intersect(Rect(Cl - ViewX + Left, Y - ViewY + Top, Cr - ViewX + Left, Y + H - ViewY + Top),
                               Rect(0, 0, ScreenWidth, ScreenHeight));
  if (Clip.IsEmpty()) return;
  for (int32_t Layer = 0; Layer <= 1; ++Layer)
    for (int32_t r = R0; r <= R1; ++r)
      for (int32_t c = C0; c <= C1; ++c)
        CopyTile(lpDDSBack, Map->Cell(c, r), c * TW - ViewX + Left, r * TH - ViewY + Top, Layer, &Clip);
  // The items' parts below their depth lines: the floor they stand on.
  const int32_t End = ItemWalkEnd(Y + H);
  int32_t Guard = Map->ItemCount;
  for (uint16_t i = ItemWalkStart(Y); i != 0 && Guard-- > 0;) {
    const TMapItem* S = Map->Item(i);
    if (!S || (S->Y > End && S->Y <= RowCount)) break;
    i = S->Next;
    if (!ItemVisible(*S) || S->X < Cl || S->X >= Cr || S->DepthAnchor >= S->Height) continue;
    const TZone* Z = Map->Zone(S->Zone);
    if (!Z || !Z->ItemAtlas) continue;
    const int32_t Sx = StripSourceX(*S, *Z);
    const TRect Src = Rect(Sx, S->AtlasY + S->DepthAnchor, Sx + S->Width, S->AtlasY + S->Height);
    LogDebugFailure("TAniView.RefreshRegion : ", ClippedBltFast(lpDDSBack, S->X - ViewX + Left, S->Y - ViewY + Top,
                                                               Z->ItemAtlas.get(), Src, Keyed, Clip, ItemAtlasRect(*Z)));
  }
}

// ---- flickering lights ------------------------------------------------------------------------

void TAniView::StepLightState(TLightZone& Z, int32_t& NewState) {
  const int32_t S = Z.State, N = Z.StateCount;
  NewState = S;
  if (Z.Flicker < 1 || Z.Flicker > 3) return;
  if (Z.Countdown > 0) {
    --Z.Countdown;
    return;
  }
  switch (Z.Flicker) {
    case 1:
      if (S == N) {
        NewState = Random(3) + 1;
        if (Random(8) == 0) {
          Z.Countdown = Random(10) + 5;
          Z.Phase = false;
        } else {
          Z.Countdown = Random(2) + 4;
        }
      } else if (Z.Phase || Random(32) == 0) {
        NewState = N;
        Z.Countdown = Random(2) + 4;
        Z.Phase = true;
      } else {
        NewState = Random(3) + 1;
        Z.Countdown = Random(10) + 5;
      }
      break;
    case 2:
      NewState = Random(3) + 1;
      Z.Countdown = Random(8) + 1;
      break;
    case 3:
      NewState = S == N ? 1 : N;
      Z.Countdown = Random(2) != 0 ? 1 : Random(50) + 5;
      break;
  }
  NewState = std::clamp(NewState, 1, std::max(N, 1));
}

// The light's cells and strips of the new state are composed in the work surface, and merged into
// the back buffer under everything that is not the map's transparent colour there: the holes the
// map buffer keeps for the light's cells take the new state, all else stays in front.
void TAniView::RefreshLight(TLightZone* Zone) {
  if (!Zone || !Map) return;
  int32_t NewState = Zone->State;
  StepLightState(*Zone, NewState);
  const int32_t Shift = Zone->StateCount - NewState;
  const int32_t TW = Map->TileWidth, TH = Map->TileHeight;
  const int32_t Zl = Zone->X1 * TW - ViewX, Zt = Zone->Y1 * TH - ViewY;
  const int32_t Zw = (Zone->X2 - Zone->X1 + 1) * TW, Zh = (Zone->Y2 - Zone->Y1 + 1) * TH;
  TDDSurface* Work = WorkBuffer.get();
  if (!Work || !lpDDSBack || Zw <= 0 || Zh <= 0) {
    Zone->State = NewState;
    return;
  }
  const TRect WorkRect = SurfaceRect(Work);
  for (int32_t Layer = 0; Layer <= 1; ++Layer)
    for (int32_t r = Zone->Y1; r <= Zone->Y2; ++r)
      for (int32_t c = Zone->X1; c <= Zone->X2; ++c) {
        const TMapCell* C = Map->Cell(c, r);
        if (!C || C->TileZones[Layer] != Zone->Index || uint16_t(C->Tiles[Layer]) == 0xFFFF) continue;
        TRect R;
        if (!Zone->TileRect(uint16_t(C->Tiles[Layer]) - Shift * Zone->TilesPerState, R)) continue;
        LogErrorFailure("TAniView.RefreshList : ",
                        ClippedBltFast(Work, (c - Zone->X1) * TW, (r - Zone->Y1) * TH, Zone->TileAtlas.get(), R,
                                       Layer == 0 ? Plain : Keyed, WorkRect, TileAtlasRect(*Zone)));
      }
  const TRect ViewRect = Bounds(Left, Top, Width, Height);
  for (const TMapItem* S : Zone->LitItems) {
    if (!S || !ItemVisible(*S) || !Zone->ItemAtlas) continue;
    const int32_t Sx = S->X - ViewX, StripTop = S->Y - S->DepthAnchor - ViewY;
    const int32_t SrcX = S->AtlasX - Shift * Zone->StateWidth;
    // Inside the light's rectangle: into the composition.
    const int32_t InFrom = std::max({StripTop, Zt, 0}), InTo = std::min(StripTop + int32_t(S->Height), Zt + Zh);
    if (InFrom < InTo)
      LogErrorFailure("TAniView.RefreshList : ",
                      ClippedBltFast(Work, Sx - Zl, InFrom - Zt, Zone->ItemAtlas.get(),
                                     Bounds(SrcX, S->AtlasY + (InFrom - StripTop), S->Width, InTo - InFrom), Keyed,
                                     WorkRect, ItemAtlasRect(*Zone)));
    // Above it: straight onto the screen.
    const int32_t UpFrom = std::max(StripTop, 0), UpTo = std::min(StripTop + int32_t(S->Height), Zt);
    if (UpFrom < UpTo)
      LogErrorFailure("TAniView.RefreshLight : ",
                      ClippedBltFast(lpDDSBack, Left + Sx, Top + UpFrom, Zone->ItemAtlas.get(),
                                     Bounds(SrcX, S->AtlasY + (UpFrom - StripTop), S->Width, UpTo - UpFrom), Keyed,
                                     ViewRect, ItemAtlasRect(*Zone)));
  }
  Zone->State = NewState;
  // The merge, cut to the view and to the work surface.
  TRect Screen = Intersect(Bounds(Zl, Zt, Zw, Zh), Rect(0, 0, Width, Height));
  const int32_t Wx = Screen.Left - Zl, Wy = Screen.Top - Zt;
  Screen.Right = std::min(Screen.Right, Screen.Left + Work->Width() - Wx);
  Screen.Bottom = std::min(Screen.Bottom, Screen.Top + Work->Height() - Wy);
  if (Screen.IsEmpty()) return;
  const TRect OnBack = Rect(Left + Screen.Left, Top + Screen.Top, Left + Screen.Right, Top + Screen.Bottom);
  LogErrorFailure("TAniView.RefreshList : ", ClippedBltFast(Work, Wx, Wy, lpDDSBack, OnBack, Keyed, WorkRect, OnBack));
  LogErrorFailure("TAniView.RefreshLight : ",
                  ClippedBltFast(lpDDSBack, OnBack.Left, OnBack.Top, Work, Bounds(Wx, Wy, Screen.Width(), Screen.Height()),
                                 Plain, ViewRect, WorkRect));
}
