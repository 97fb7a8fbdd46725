/*
 * Draws the player's meter and moves it with the pointer. Its place is read from the settings at
 * construction and written back at destruction; in between, SetLeft and SetTop move it, keeping
 * Right and Bottom in step for the hit tests. Clicked only raises Dragging: the caller then feeds
 * the pointer to DragTo and lowers the flag on release. Display turns the player's drains into
 * rows with DrainedRows and lays what is left of each column over the frame.
 */
#include "screens/hud/HealthBar.h"

#include <algorithm>

#include "base/ErrorGuard.h"
#include "control/Settings.h"
#include "mapengine/view/AniView.h"
#include "objects/Character.h"
#include "platform/Profile.h"
#include "screens/hud/HudArt.h"

namespace {
constexpr int32_t MeterWidth = 48, MeterHeight = 122;
constexpr int32_t ColumnTop = 6, ColumnBottom = 113, ColumnRows = 107;
constexpr int32_t PowerCellX = 0, HitCellX = 48, FrameCellX = 96;
// Settings far off any screen are brought back to this span, so the edges cannot overflow.
constexpr int32_t FarEdge = 1 << 20;

int32_t ViewWidth() { return Game ? Game->Width : ScreenWidth; }
int32_t ViewHeight() { return Game ? Game->Height : ScreenHeight; }
}  // namespace

THealthBar::THealthBar(const std::string& AIniFileName) : IniFileName(AIniFileName) {
  Guard("Error HealthBar INI: ", [&] {
    TIniFile Ini(IniFileName);
    const THealthBarSettings Read = ReadHealthBarSettings(Ini, ViewWidth(), ViewHeight());
    SetLeft(Read.Left);
    SetTop(Read.Top);
  });
  RestoreSurfaces();
}

THealthBar::~THealthBar() {
  Guard("Error HealthBar.Destroy: ", [&] {
    TIniFile Ini(IniFileName);
    WriteHealthBarSettings(Ini, THealthBarSettings{Left, Top, Vert});
  });
}

void THealthBar::RestoreSurfaces() { MeterSurface = LoadInterfacePicture("powermeter.bmp"); }

bool THealthBar::Clicked(int32_t X, int32_t Y, TShiftState, TMouseButton Button) {
  if (Button != TMouseButton::mbLeft || !Visible) return false;
  if (X < Left || X > Right || Y < Top || Y > Bottom) return false;
  Dragging = true;
  return true;
}

void THealthBar::SetLeft(int32_t X) {
  Left = std::clamp(X, -FarEdge, FarEdge);
  Right = Left + MeterWidth;
}

void THealthBar::SetTop(int32_t Y) {
  Top = std::clamp(Y, -FarEdge, FarEdge);
  Bottom = Top + MeterHeight;
}

void THealthBar::DragTo(int32_t X, int32_t Y, int32_t W, int32_t H) {
  // 24 and 61 are half the meter's width and height, so it centres on the pointer until an edge
  // stops it. In a view 640 wide, a pointer at 630 reaches past the edge (654), so the left side
  // stays at 592.
  int32_t NewLeft = X - 24, NewTop = Y - 61;
  if (X - 24 <= 0) NewLeft = 0;
  else if (X + 24 >= W) NewLeft = W - MeterWidth;
  if (Y - 61 <= 0) NewTop = 0;
  else if (Y + 61 >= H) NewTop = H - MeterHeight;
  SetTop(NewTop);
  SetLeft(NewLeft);
}

int32_t THealthBar::DrainedRows(int32_t Drain, int32_t Points) {
  // Points of zero or less count as a full column, which also keeps the division below from
  // dividing by zero.
  if (Drain == 0 || Points <= 0) return 0;
  // Exact: Drain x 107 / Points, a half going to the even neighbour.
  const int64_t Used = std::clamp<int64_t>(Drain, 0, Points) * ColumnRows;
  int64_t Rows = Used / Points;
  // Comparing twice the remainder with Points finds the half without floating point. A drain of 1
  // out of 2 is 53.5 rows and goes up to 54; 5 out of 214 is 2.5 and stays at 2.
  const int64_t Twice = 2 * (Used % Points);
  if (Twice > Points || (Twice == Points && Rows % 2 == 1)) ++Rows;
  return int32_t(Rows);
}

void THealthBar::Display(TDDSurface* Surface) {
  if (!Visible) return;
  Guard("Error HealthBar.Display: ", [&] {
    BlitKeyedClipped(Surface, Left, Top, MeterSurface.get(), Rect(FrameCellX, 0, FrameCellX + MeterWidth, 120));
    // With no player the empty frame is still shown.
    if (!Player) return;
    const int32_t H = DrainedRows(Player->HitDrain, Player->HitPoints);
    const int32_t P = DrainedRows(Player->PowerDrain, Player->PowerPoints);
    // The same offset moves the source and the target, so the rest of the column stays in place
    // while its top disappears: at 54 rows used, picture rows 60 to 112 land at Top + 60. With all
    // 107 used the source would be empty, so nothing is drawn.
    if (H < ColumnRows)
      BlitKeyedClipped(Surface, Left, Top + H + ColumnTop, MeterSurface.get(),
                       Rect(HitCellX, H + ColumnTop, HitCellX + MeterWidth, ColumnBottom));
    if (P < ColumnRows)
      BlitKeyedClipped(Surface, Left, Top + P + ColumnTop, MeterSurface.get(),
                       Rect(PowerCellX, P + ColumnTop, PowerCellX + MeterWidth, ColumnBottom));
  });
}
