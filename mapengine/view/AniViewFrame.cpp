// The frame: the camera, the map buffer copy, flickering lights, what lies under the mouse, the
// x-ray window, the figure pass (animation, paths, movement, events), the row loop that draws
// figures back to front between the item strips covering them, the flip and every figure's own
// step after it. Also how one figure is drawn and lit.
#include <algorithm>
#include <cmath>
#include <functional>

#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "base/LogFile.h"
#include "base/Random.h"
#include "mapengine/view/AniView.h"
#include "mapengine/view/AniViewInternal.h"
#include "mapengine/EngineSeams.h"
#include "mapengine/resources/Resource.h"
#include "platform/Input.h"

using namespace aniview;

namespace {
// Runs its action however the scope is left, an exception included.
class TScopeExit {
 public:
  explicit TScopeExit(std::function<void()> AAction) : Action(std::move(AAction)) {}
  ~TScopeExit() { Action(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  std::function<void()> Action;
};

}  // namespace

// An exception from a figure or a handler passes on to the caller, but the frame's state is
// reset on the way out, so the next frame is drawn as usual.
void TAniView::DrawFrame() {
  if (InFrame) return;
  FrameStart = GetTickCount();
  InFrame = true;
  TScopeExit Done([this] {
    InFrame = false;
    FreeGraveyard();
  });
  if (!Map || RowTable.empty()) return;
  const int32_t HalfW = Width / 2, HalfH = Height / 2;
  if (KeyFigure) MoveCamera(HalfW, HalfH);
  if (!Map || RowTable.empty()) return;
  ClampView();

  if (RedrawPending) {
    RebuildMap();
    RedrawPending = false;
  } else {
    UpdateMap();
  }
  if (lpDDSBack && MapBuffer) {
    const TRect R = Bounds(BufferOffsetX, BufferOffsetY, Width, Height);
    LogDebugFailure("TAniView.DrawFrame : ", lpDDSBack->BltFast(Left, Top, MapBuffer.get(), &R, DDBLTFAST_WAIT));
  }

  for (int32_t i = 1; i < Map->GetZoneCount(); ++i) {
    TZone* Z = Map->Zone(i);
    if (Z && Z->IsLightZone() && Z->InVideo) RefreshLight(static_cast<TLightZone*>(Z));
  }

  UpdateMouseCell();
  SetUpXRay();
  if (XRay.On) RefreshRegion(XRay.XL, XRay.XT, XRayWidth, XRayHeight);

  const int32_t EndRow = std::min(RowCount, ViewY + Height + MaxAboveFoot);
  int32_t StartRow = std::max(ViewY - MaxBelowFoot, 0);
  StartRow = std::min(StartRow, RowTable[size_t(RowIndex(ViewY))].FirstDrawRow);
  const int32_t LastRow =
      std::max(RowTable[size_t(RowIndex(std::min(ViewY + Height, RowCount)))].LastReachRow, EndRow);
  std::fill(ColumnTable.begin(), ColumnTable.end(), TMapColumn{});
  for (int32_t r = StartRow; r <= LastRow && size_t(r) < RowTable.size(); ++r) RowTable[size_t(r)].RowFigures = nullptr;
  FigurePass(StartRow, LastRow);
  if (Map && !RowTable.empty()) RowLoop(StartRow, LastRow, EndRow);

  if (OnBeforeDisplay) {
    TNotifyEvent Handler = OnBeforeDisplay;
    Handler(this);
  }
  if (KeepDisplayedPicture)
    KeepDisplayedPicture = false;
  else
    FlipFrame();
  if (OnAfterDisplay) {
    TNotifyEvent Handler = OnAfterDisplay;
    Handler(this);
  }
  EndFrameFigures();
  ++FrameCounter;
}

// ---- camera and view --------------------------------------------------------------------------

// The key figure moves first, so that the camera follows where it is in this frame.
void TAniView::MoveCamera(int32_t HalfW, int32_t HalfH) {
  TAniFigure* K = KeyFigure;
  if (K->PathWanted) StartPath(K);
  if (KeyFigure == K && K->NeedCellUpdate) UpdateFigureCell(K);
  if (KeyFigure == K && K->Moving) MoveFigure(K);
  if (!CameraFollowsKeyFigure() || KeyFigure != K) return;
  if (EarthQuakeActive) {
    const int32_t ShakeX = Random(10), ShakeY = Random(10);
    CameraX = K->X + ShakeX - 5;
    CameraY = K->Y + ShakeY - 5;
    return;
  }
  const int32_t Dx = CameraX - K->X, Dy = CameraY - K->Y;
  if (std::abs(Dx) > HalfW || std::abs(Dy) > HalfH || ScreenSnapForced) {
    CameraX = K->X;
    CameraY = K->Y;
    return;
  }
  const int32_t D = CameraDivisor(K);
  CameraX -= Dx / D;
  CameraY -= Dy / (2 * D);
}

// Twice the figure's walk and run speeds plus one, less its own speed: the faster it can go
// compared with how fast it goes, the slower the camera closes in. At least 2.
int32_t TAniView::CameraDivisor(const TAniFigure* Figure) const {
  const TResource* R = dynamic_cast<const TResource*>(Figure->Resource);
  if (!R) return 2;
  const int64_t D = 2 * (int64_t(R->RunSpeed) + R->Speed + 1 - arith::TruncInt(Figure->Speed));
  return int32_t(std::clamp<int64_t>(D, 2, 1 << 20));
}

// On a map smaller than the view the upper limit wins, so the view may start left of the map.
void TAniView::ClampView() {
  const int32_t TW = Map->TileWidth, TH = Map->TileHeight;
  ViewX = CameraX - Width / 2;
  ViewY = CameraY - Height / 2;
  ViewX = std::max<int32_t>(ViewX, TW);
  ViewY = std::max<int32_t>(ViewY, TH);
  ViewX = std::min<int32_t>(ViewX, Map->PixelWidth - Width - TW);
  ViewY = std::min<int32_t>(ViewY, Map->PixelHeight - Height - TH);
  ViewRight = ViewX + Width;
  ViewBottom = ViewY + Height;
}

void TAniView::UpdateMouseCell() {
  const TPoint P = GetCursorPos();
  MousePos = TPoint{P.X - Left, P.Y - Top};
  FigureUnderMouse = HighlightUnderMouse = nullptr;
  CellUnderMouse = nullptr;
  if (MousePos.X < 0 || MousePos.X >= Width || MousePos.Y < 0 || MousePos.Y >= Height) return;
  const int32_t Cx = FloorDiv(MousePos.X + ViewX, Map->TileWidth);
  const int32_t Cy = FloorDiv(MousePos.Y + ViewY, Map->TileHeight);
  CellUnderMouse = Map->Cell(Cx, Cy);
}

void TAniView::SetUpXRay() {
  XRay = TXRayWindow{};
  const TAniFigure* K = KeyFigure;
  if (!K || !K->AutoTransparent || !XRayMask) return;
  const int32_t SW = Map->SubCellWidth;
  XRay.On = true;
  XRay.XL = K->X - XRayWidth / 2;
  XRay.XT = K->Y - K->OffsetY;
  XRay.XR = XRay.XL + XRayWidth;
  XRay.XB = XRay.XT + XRayHeight;
  XRay.SpanLeft = FloorDiv(XRay.XL, SW) * SW;
  XRay.SpanRight = (FloorDiv(XRay.XR, SW) + 1) * SW;
  XRay.KeyX = K->X;
  XRay.KeyY = K->Y;
}

// ---- the figure pass --------------------------------------------------------------------------

// Figures are walked by index: handlers may add figures, and replaced ones stay alive (disabled)
// until the frame ends. They lie far apart in memory: here and in the walk after the flip, the
// fields of the figure a few places on are asked for while the current one has its turn.
namespace {
void PrefetchFigureAhead(const std::vector<std::unique_ptr<TAniFigure>>& Figures, size_t i) {
  constexpr size_t Lead = 2;
  if (i + Lead < Figures.size())
    if (const TAniFigure* Ahead = Figures[i + Lead].get()) TAniFigure::PrefetchLines(Ahead, sizeof(TAniFigure));
}
}  // namespace

void TAniView::FigurePass(int32_t StartRow, int32_t LastRow) {
  for (size_t i = 0; i < FigureList.size(); ++i) {
    PrefetchFigureAhead(FigureList, i);
    TAniFigure* F = FigureList[i].get();
    if (!F) continue;
    if (!F->Enabled) {
      if (F->InCellLists) DisableFigure(F);
      continue;
    }
    F->Drawn = false;
    F->UpDateScript();
    if (F->InCellLists) F->NeedCellUpdate = true;
    if (F != KeyFigure) {
      if (F->PathWanted) StartPath(F);
      if (F->NeedCellUpdate) UpdateFigureCell(F);
      if (F->Moving) MoveFigure(F);
    }
    F->FireNotify(F->OnMove);
    HitTest(F);
    if (StartRow <= F->Y && F->Y <= LastRow && size_t(F->Y) < RowTable.size()) {
      F->NextInRow = RowTable[size_t(F->Y)].RowFigures;
      RowTable[size_t(F->Y)].RowFigures = F;
    } else {
      F->NextInRow = nullptr;
    }
  }
}

// The larger foot row is nearer the viewer; on equal rows the figure earlier in the list stays.
void TAniView::HitTest(TAniFigure* F) {
  if (!F->HitTestable) return;
  const int32_t Sx = F->X - F->OffsetX - ViewX, Sy = F->Y - F->OffsetY - F->Z - ViewY;
  const TRect& C = F->CollisionRect;
  if (MousePos.X < C.Left + Sx || MousePos.X >= C.Right + Sx || MousePos.Y < C.Top + Sy || MousePos.Y >= C.Bottom + Sy)
    return;
  if (!FigureUnderMouse || FigureUnderMouse->Y < F->Y) FigureUnderMouse = F;
  if (F->Highlightable && (!HighlightUnderMouse || HighlightUnderMouse->Y < F->Y)) HighlightUnderMouse = F;
}

// ---- the row loop -----------------------------------------------------------------------------

// An item strip whose depth row is Y0 is repainted after the figures standing above Y0 and before
// those standing on Y0 or below it.
void TAniView::RowLoop(int32_t StartRow, int32_t LastRow, int32_t EndRow) {
  const int32_t TW = Map->TileWidth, SW = Map->SubCellWidth;
  uint16_t Cursor = RowTable[size_t(RowIndex(StartRow))].RowFirstItem;
  // The figures drawn after the one being drawn, walked ahead of the loop without changing the
  // rows' lists: the next one is asked to prefetch what its draw reads, and the one after it has
  // its own fields fetched first, so that the asking does not wait for them.
  const int32_t LastDrawn = std::min(LastRow, EndRow);
  int32_t FarRow = NextFigureRow(StartRow - 1, LastDrawn);
  TAniFigure* Far = FiguresOfRow(FarRow);
  const auto Advance = [&] {
    if (Far && Far->NextInRow) {
      Far = Far->NextInRow;
      return;
    }
    FarRow = NextFigureRow(FarRow, LastDrawn);
    Far = FarRow <= LastDrawn ? FiguresOfRow(FarRow) : nullptr;
  };
  Advance();
  for (int32_t r = StartRow; r <= LastRow && size_t(r) < RowTable.size(); ++r) {
    while (Cursor != 0) {
      const TMapItem* S = Map->Item(Cursor);
      if (!S || !(S->Y <= r || r == RowCount)) break;
      if (ItemVisible(*S)) {
        const int32_t C = FloorDiv(S->X - BufferCol * TW, SW);
        if (C >= 0 && C < ColumnCount) RepaintStrip(*S, C);
      }
      Cursor = S->Next;
    }
    TAniFigure* F = RowTable[size_t(r)].RowFigures;
    if (!F || r > EndRow) continue;
    RowTable[size_t(r)].RowFigures = nullptr;
    while (F) {
      TAniFigure* Next = F->NextInRow;
      F->NextInRow = nullptr;
      if (TAniFigure* Near = Far) {
        Advance();
        if (Far) TAniFigure::PrefetchLines(Far, sizeof(TAniFigure));
        Near->PrefetchDraw();
      }
      if (F->Enabled) {
        if (F->Visible) RecordColumns(F, r);
        DrawFigure(F);
      }
      F = Next;
    }
  }
}

// The first row after Row, up to Last, that holds figures (past Last: Last + 1 or more).
int32_t TAniView::NextFigureRow(int32_t Row, int32_t Last) const {
  int32_t R = Row + 1;
  while (R <= Last && size_t(R) < RowTable.size() && !RowTable[size_t(R)].RowFigures) ++R;
  return R;
}

TAniFigure* TAniView::FiguresOfRow(int32_t Row) const {
  return Row >= 0 && size_t(Row) < RowTable.size() ? RowTable[size_t(Row)].RowFigures : nullptr;
}

// The sub-cell columns and rows the figure covers, so the strips in front of it are repainted.
// While the x-ray window is on, the key figure claims the whole window instead.
void TAniView::RecordColumns(TAniFigure* F, int32_t Row) {
  const int32_t SW = Map->SubCellWidth, Base = BufferCol * Map->TileWidth;
  int32_t First, Count, TopRow, BottomRow;
  if (F == KeyFigure && XRay.On) {
    First = FloorDiv(XRay.SpanLeft - Base, SW);
    Count = (XRay.SpanRight - XRay.SpanLeft) / SW;
    TopRow = XRay.XT;
    BottomRow = XRay.XB;
  } else {
    First = FloorDiv(F->X - F->OffsetX - Base, SW);
    Count = F->ImageWidth / SW + 1 + (F->ImageWidth % SW != 0 ? 1 : 0);
    TopRow = Row - F->OffsetY - F->Z;
    BottomRow = TopRow + F->ImageHeight;
  }
  if (First < 0) {
    Count += First;
    First = 0;
  }
  for (int32_t c = First; c < First + Count && c < ColumnCount; ++c) {
    TMapColumn& Col = ColumnTable[size_t(c)];
    if (Col.Used) {
      Col.Top = std::min(Col.Top, TopRow);
      Col.Bottom = std::max(Col.Bottom, BottomRow);
    } else {
      Col.Top = TopRow;
      Col.Bottom = BottomRow;
      Col.Used = true;
    }
  }
}

// The map buffer already shows every visible strip; it is drawn again only where a figure was
// drawn over it in this frame or where the x-ray window lies, and cut open when the key figure
// stands behind its depth line.
void TAniView::RepaintStrip(const TMapItem& S, int32_t Column) {
  const TMapColumn& Col = ColumnTable[size_t(Column)];
  const int32_t StripTop = S.Y - S.DepthAnchor;
  const bool InXRay = XRay.On && S.X >= XRay.SpanLeft && S.X < XRay.SpanRight && S.Y > XRay.XT && StripTop <= XRay.XB;
  const bool Occupied = Col.Used && Col.Bottom >= StripTop;
  if (!InXRay && !Occupied) return;
  TZone* Z = Map->Zone(S.Zone);
  if (!Z || !Z->ItemAtlas) return;
  int32_t SourceX = S.AtlasX;
  if (Z->IsLightZone()) {
    const TLightZone* L = static_cast<const TLightZone*>(Z);
    if (L->Flicker != 0) SourceX -= (L->StateCount - L->State) * L->StateWidth;
  }
  bool Cut = InXRay && S.XRayable && (S.XRayId == 0 || S.XRayId == FilterID);
  if (Cut && S.DepthAnchor == 0) Cut = false;
  if (Cut) {
    const TMapItem* R = Map->Item(S.RootStrip);
    if (!R) R = &S;
    const int64_t CutY = int64_t(RoundInt(double(XRay.KeyX - R->X) * double(R->XRaySlope))) + R->Y;
    Cut = XRay.KeyY < CutY;
  }
  const uint32_t Keyed = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT;
  if (!Cut) {
    int32_t From, To;
    if (Col.Used) {
      From = Col.Top;
      To = Col.Bottom + 1;
      if (InXRay) {
        From = std::min(From, XRay.XT);
        To = std::max(To, XRay.XB + 1);
      }
    } else {
      From = XRay.XT;
      To = XRay.XB + 1;
    }
    DrawStripRows(S, Z, SourceX, From, To, BltFlags, "TAniView.DrawFrame Dithered BLT here : ");
    return;
  }
  if (Col.Used) {
    DrawStripRows(S, Z, SourceX, std::max(Col.Top, XRay.XB), Col.Bottom + 1, Keyed, "TAniView.DrawFrame : ");
    DrawStripRows(S, Z, SourceX, Col.Top, std::min(Col.Bottom + 1, XRay.XT), Keyed, "TAniView.DrawFrame : ");
  }
  CutStripRows(S, Z, SourceX);
}

// Map rows [FromRow, ToRow) of the strip, straight from its atlas onto the back buffer.
void TAniView::DrawStripRows(const TMapItem& S, TZone* Z, int32_t SourceX, int32_t FromRow, int32_t ToRow,
                             uint32_t Flags, const char* FailText) {
  const int32_t StripTop = S.Y - S.DepthAnchor;
  const int32_t From = std::max(FromRow, StripTop), To = std::min(ToRow, StripTop + int32_t(S.Height));
  if (From >= To) return;
  const TRect Src = Rect(SourceX, S.AtlasY + (From - StripTop), SourceX + S.Width, S.AtlasY + (To - StripTop));
  const TRect ViewRect = Bounds(Left, Top, Width, Height);
  const TRect Atlas = Rect(0, 0, Z->ItemAtlasWidth, Z->ItemAtlasHeight);
  LogDebugFailure(FailText, ClippedBltFast(lpDDSBack, Left + S.X - ViewX, Top + From - ViewY, Z->ItemAtlas.get(),
                                           Src, Flags, ViewRect, Atlas));
}

// The strip's rows inside the x-ray window, see-through where the mask holds the map's
// transparent colour: copied to the work surface, the mask laid over it, and drawn keyed.
void TAniView::CutStripRows(const TMapItem& S, TZone* Z, int32_t SourceX) {
  if (!WorkBuffer || !lpDDSBack) return;
  const int32_t StripTop = S.Y - S.DepthAnchor;
  const int32_t From = std::max({XRay.XT, StripTop, ViewY});
  const int32_t To = std::min({XRay.XB, StripTop + int32_t(S.Height), ViewY + Height});
  const int32_t X0 = std::max(S.X, ViewX), X1 = std::min(S.X + int32_t(S.Width), ViewX + Width);
  if (From >= To || X0 >= X1) return;
  const int32_t W = X1 - X0, H = To - From;
  if (W > WorkBuffer->Width() || H > WorkBuffer->Height()) return;
  const TRect Src = Bounds(SourceX + (X0 - S.X), S.AtlasY + (From - StripTop), W, H);
  if (!Z->ItemRectInside(Src)) return;
  LogDebugFailure("TAniView.DrawFrame : ", WorkBuffer->BltFast(0, 0, Z->ItemAtlas.get(), &Src, DDBLTFAST_WAIT));
  int32_t MaskX = X0 - XRay.XL, DestX = 0;
  const int32_t MaskY = From - XRay.XT, MaskRight = std::min(MaskX + W, XRayWidth);
  if (MaskX < 0) {
    DestX = -MaskX;
    MaskX = 0;
  }
  if (MaskRight > MaskX && MaskY >= 0 && MaskY + H <= XRayHeight) {
    const TRect MaskRect = Rect(MaskX, MaskY, MaskRight, MaskY + H);
    LogDebugFailure("TAniView.DrawFrame : ", WorkBuffer->BltFast(DestX, 0, XRayMask.get(), &MaskRect,
                                                                DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT));
  }
  const uint16_t Key = Map->GetTransparentPixel();
  const TDDColorKey ColorKey{Key, Key};
  WorkBuffer->SetColorKey(DDCKEY_SRCBLT, &ColorKey);
  const TRect Part = Rect(0, 0, W, H);
  LogDebugFailure("TAniView.DrawFrame : ", lpDDSBack->BltFast(Left + X0 - ViewX, Top + From - ViewY, WorkBuffer.get(),
                                                              &Part, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT));
}

// ---- after the figures ------------------------------------------------------------------------

void TAniView::FlipFrame() {
  if (!lpDD) return;
  const HRESULT R = lpDD->Flip();
  if (R == DDERR_SURFACELOST) {
    if (lpDDSFront) lpDDSFront->Restore();
    if (lpDDSBack) lpDDSBack->Restore();
    if (ScreenSeam) ScreenSeam->RestoreSurfaces();
  } else {
    LogFailure("Error TAniView.DrawFrame - Flip : ", R);
  }
}

void TAniView::EndFrameFigures() {
  for (size_t i = 0; i < FigureList.size(); ++i) {
    PrefetchFigureAhead(FigureList, i);
    TAniFigure* F = FigureList[i].get();
    if (F && F->Enabled) F->DoFrame();
  }
  for (auto& F : FigureList)
    if (F) F->Drawn = false;
}

// ---- one figure -------------------------------------------------------------------------------

void TAniView::DrawFigure(TAniFigure* Figure) {
  Figure->ScreenX = Figure->X - Figure->OffsetX - ViewX;
  if (Figure->ScreenX + Figure->ImageWidth < 0 || Figure->ScreenX >= Width) return;
  Figure->ScreenY = Figure->Y - Figure->OffsetY - Figure->Z - ViewY;
  if (Figure->UseLighting && Map && Map->UseLighting) {
    ComputeLighting(Figure);
  } else {
    Figure->LightR = Figure->LightG = Figure->LightB = 255;
  }
  Figure->Drawn = true;
  Figure->Render();
}

// The ambient light plus every light of the figure's light zone that reaches it unblocked. A
// light state whose radius shrank to nothing gives no light.
void TAniView::ComputeLighting(TAniFigure* Figure) {
  if (!Map) return;
  Figure->LitFrame = int32_t(FrameCounter);
  double R = Map->AmbientRed, G = Map->AmbientGreen, B = Map->AmbientBlue;
  // The cell's zone number is read in full: the figure's own copy is only a byte wide.
  const int32_t ZoneIndex = Figure->Cell ? Figure->Cell->TileZones[0] : Figure->LightZoneIndex;
  const TZone* Z = Map->Zone(ZoneIndex);
  if (Z && Z->IsLightZone()) {
    int32_t N = 0;
    for (const TLightZone* L : static_cast<const TLightZone*>(Z)->Lights) {
      if (!L) continue;
      const size_t S = size_t(std::clamp(L->State, 1, int32_t(L->StateX.size())) - 1);
      const int32_t Lx = L->StateX[S], Ly = L->StateY[S], Lz = L->StateZ[S];
      const int32_t Radius = L->StateRadius[S];
      if (Radius <= 0) continue;
      const double Dx = double(Lx) - Figure->X, Dy = 2.0 * (double(Ly) - Figure->Y);
      const double Dz = double(Lz) - Figure->ImageHeight / 2;
      const double D = std::sqrt(Dx * Dx + Dy * Dy + Dz * Dz) / Radius;
      if (D > 1 || !Map->LineOfSight(Lx, Ly, Figure->X, Figure->Y)) continue;
      const double T = (1 - D) * L->StateIntensity[S] / 100.0;
      Figure->AddLight(N, Lx, Ly, Lz, T, Radius);
      R += T * (L->Color & 0xFF);
      G += T * ((L->Color >> 8) & 0xFF);
      B += T * ((L->Color >> 16) & 0xFF);
      ++N;
    }
  }
  Figure->LightR = RoundInt(R);
  Figure->LightG = RoundInt(G);
  Figure->LightB = RoundInt(B);
  Figure->Brightness = float(std::max({R, G, B}) / 255.0);
}
