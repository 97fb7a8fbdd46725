/*
 * Draws the mouse pointer onto the visible surface in a cycle of putting back the old background,
 * saving the new one and blitting the cell. MouseTimerEvent does this on each timer tick and also
 * when SetPlotDirty(false) asks for a redraw. Position, ClipX and ClipY describe the area held in
 * SaveUnder, and Plotted tells whether those pixels may be put back. The constructor loads the
 * surfaces, but nothing is drawn until SetEnabled(true).
 */
#include "screens/MousePtr.h"

#include <algorithm>

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "mapengine/view/AniView.h"
#include "platform/Graphics.h"
#include "platform/Input.h"

namespace {

constexpr int32_t DisplayW = 800, DisplayH = 600;
const char* const CursorSheetName = "interface\\cursorsheet.bmp";

// The system cursor's place, kept on the display: a cell may hang over the right and bottom
// edges (clipped there), never start outside.
TPoint CursorPosition() {
  const TPoint P = GetCursorPos();
  return {std::clamp(P.X, 0, DisplayW - 1), std::clamp(P.Y, 0, DisplayH - 1)};
}

}  // namespace

TMousePtr::TMousePtr() {
  Guard("TMousePtr.Create", [&] {
    LoadCursorSheet();
    Timer = std::make_unique<TTimer>();
    Timer->SetEnabled(false);
    Timer->SetInterval(MouseTimerInterval);
    Timer->OnTimer = [this](TObject* Sender) { MouseTimerEvent(Sender); };
  });
}

TMousePtr::~TMousePtr() {
  Guard("TMousePtr.Destroy", [&] {
    if (Timer) {
      // The timer's handler captures this object and draws from its surfaces, so it is stopped and
      // unhooked before they are freed.
      Timer->SetEnabled(false);
      Timer->OnTimer = nullptr;
      Timer.reset();
    }
    SheetSurface.reset();
    SaveUnder.reset();
  });
}

TRect TMousePtr::CellRect(int32_t Cell) {
  // Cell 8 is in column 8 % 6 = 2 and row 8 / 6 = 1, so its corner on the sheet is (64, 32).
  const int32_t Sx = (Cell % CursorCellsPerRow) * CursorCellSize, Sy = (Cell / CursorCellsPerRow) * CursorCellSize;
  return {Sx, Sy, Sx + CursorCellSize, Sy + CursorCellSize};
}

int32_t TMousePtr::ClipOf(int32_t Pos, int32_t DisplaySide) {
  // At position 790 on a side of 800 the cell would end at 822, so 22 columns are cut and 10
  // remain. The largest position, 799, still leaves one.
  return Pos + CursorCellSize > DisplaySide ? Pos - (DisplaySide - CursorCellSize) : 0;
}

void TMousePtr::LoadSurfaces() {
  SheetSurface.reset();
  SaveUnder.reset();
  TBitmap Sheet;
  // Without the sheet, SheetSurface stays null and the timer event skips the drawing of the cell.
  if (LoadBitmapFromPAK(Sheet, InterfacePak, ArtPath, CursorSheetName))
    DDGetImage(lpDD, &Sheet, clFuchsia, false, SheetSurface);
  DDGetSurface1(lpDD, CursorCellSize, CursorCellSize, clFuchsia, true, SaveUnder);
}

void TMousePtr::LoadCursorSheet() {
  LoadSurfaces();
  Plotted = false;
  Primary = lpDDSFront;
  Position = CursorPosition();
  // The first save is clipped like every other one (a pointer starting near an edge would
  // otherwise ask for pixels outside the display).
  ClipX = ClipOf(Position.X, DisplayW);
  ClipY = ClipOf(Position.Y, DisplayH);
  SaveBackground();
}

void TMousePtr::ReloadCursorSheet() {
  // SaveUnder is a new surface without the pixels saved before, while Plotted is unchanged.
  // SetPlotDirty(false) has to follow before the pointer moves, or the move would put back pixels
  // that were never saved.
  Guard("TMousePtr.ReloadCursorSheet", [&] { LoadSurfaces(); });
}

void TMousePtr::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  Guard("TMousePtr.SetEnabled", [&] {
    // The flag is set before the redraw because MouseTimerEvent returns at once while it is false.
    // When disabling, the timer stops before Cleanup takes the pointer away.
    FEnabled = Value;
    if (Value) {
      SetPlotDirty(false);
      if (Timer) Timer->SetEnabled(true);
    } else {
      if (Timer) Timer->SetEnabled(false);
      Cleanup();
    }
  });
}

void TMousePtr::SetPlotDirty(bool Value) {
  Guard("TMousePtr.SetPlotDirty", [&] {
    Plotted = Value;
    if (!Value) MouseTimerEvent(nullptr);
  });
}

void TMousePtr::Cleanup() {
  Guard("TMousePtr.Cleanup", [&] {
    // Without a plotted pointer the saved pixels may be stale, and putting them back would damage
    // the picture.
    if (!Plotted) return;
    PutBackBackground(Position, ClipX, ClipY);
    // While the pointer is enabled the next tick draws it again, so whatever needs a display
    // without it has to read the surface before then.
    Plotted = false;
    Present(CellArea(Position, ClipX, ClipY));
  });
}

void TMousePtr::SetFrame(int32_t Cell) {
  FirstCell = Cell;
  // A Delay of 0 holds the animation still, so the Next values are not taken up either.
  Delay = 0;
  Loop = false;
  CurrentCell = Cell;
}

void TMousePtr::SaveBackground() {
  if (!Primary || !SaveUnder) return;
  // With Position.X 790 and ClipX 22 this reads columns 790 to 799 and stores them at the left
  // edge of SaveUnder. Putting them back needs the same position and clips.
  const TRect Area{Position.X, Position.Y, Position.X - ClipX + CursorCellSize, Position.Y - ClipY + CursorCellSize};
  SaveUnder->BltFast(0, 0, Primary, &Area, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
}

void TMousePtr::PutBackBackground(TPoint At, int32_t AClipX, int32_t AClipY) {
  if (!Primary || !SaveUnder) return;
  const TRect Saved{0, 0, CursorCellSize - AClipX, CursorCellSize - AClipY};
  Primary->BltFast(At.X, At.Y, SaveUnder.get(), &Saved, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
}

TRect TMousePtr::CellArea(TPoint At, int32_t AClipX, int32_t AClipY) {
  return {At.X, At.Y, At.X + CursorCellSize - AClipX, At.Y + CursorCellSize - AClipY};
}

void TMousePtr::Present(const TRect& Area) {
  if (lpDD && Primary == lpDD->Primary()) lpDD->PresentRect(Area);
}

void TMousePtr::MouseTimerEvent(TObject* Sender) {
  if (!FEnabled) return;
  try {
    const TPoint Old = Position;
    const bool WasPlotted = Plotted;
    const int32_t OldCell = CurrentCell;
    Position = CursorPosition();
    // Counter restarts at 0 and is raised in the same tick, so a Delay of 3 holds each cell for
    // four ticks, nominally 40 ms.
    if (Delay > 0 && Counter > Delay) {
      ++CurrentCell;
      // EndCell is exclusive: a run from 6 with EndCell 9 shows cells 6, 7 and 8. A run that does
      // not loop then passes to the Next values, and a NextDelay of 0 leaves the pointer resting
      // on NextFirstCell.
      if (CurrentCell >= EndCell) {
        if (!Loop) {
          FirstCell = NextFirstCell;
          Delay = NextDelay;
          Loop = NextLoop;
        }
        CurrentCell = FirstCell;
      }
      Counter = 0;
    }
    if (Sender) ++Counter;
    // The old clips belong to the pixels in SaveUnder and are needed to put them back after the
    // new ones are computed.
    OldClipX = ClipX;
    OldClipY = ClipY;
    ClipX = ClipOf(Position.X, DisplayW);
    ClipY = ClipOf(Position.Y, DisplayH);
    const bool Moved = Old.X != Position.X || Old.Y != Position.Y;
    if (!Plotted) {
      SaveBackground();
    } else if (Moved) {
      // The old background goes back before the new one is saved; the two areas may overlap, and
      // the other order would save parts of the old pointer. An unmoved pointer saves nothing, as
      // it would save itself.
      PutBackBackground(Old, OldClipX, OldClipY);
      SaveBackground();
    }
    if (Primary && SheetSurface) {
      const TRect Cell = CellRect(CurrentCell);
      const TRect Part{Cell.Left, Cell.Top, Cell.Right - ClipX, Cell.Bottom - ClipY};
      Primary->BltFast(Position.X, Position.Y, SheetSurface.get(), &Part, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    }
    Plotted = true;
    // The display shows the pointer's squares again only when the pointer changed on them: where
    // it was put back and where it is now (one rectangle when they touch).
    if (!WasPlotted || Moved || OldCell != CurrentCell || !Sender) {
      const TRect Now = CellArea(Position, ClipX, ClipY);
      if (!(WasPlotted && Moved)) {
        Present(Now);
      } else {
        const TRect Before = CellArea(Old, OldClipX, OldClipY);
        const bool Touch = Before.Left <= Now.Right && Now.Left <= Before.Right && Before.Top <= Now.Bottom &&
                           Now.Top <= Before.Bottom;
        // A move from (100, 100) to (110, 100) presents one rectangle from (100, 100) to (142,
        // 132).
        if (Touch) {
          Present(TRect{std::min(Before.Left, Now.Left), std::min(Before.Top, Now.Top), std::max(Before.Right, Now.Right),
                        std::max(Before.Bottom, Now.Bottom)});
        } else {
          Present(Before);
          Present(Now);
        }
      }
    }
  } catch (const std::exception& E) {
    if (Log) Log->Log(std::string("*** Error TMousePtr.MouseTimerEvent ") + E.what());
  }
}
