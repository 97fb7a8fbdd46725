// The game's own mouse pointer: a 32 x 32 cell of the cursor sheet drawn straight onto the visible
// (primary) surface by a 10 ms window timer, with the pixels under it saved and put back as it
// moves. Every flip makes the saved pixels stale, so whoever flips calls SetPlotDirty (false)
// (the pointer is drawn afresh on the new picture); whoever draws from what is on screen first
// calls Cleanup. The sheet holds six cells a row; "interface\cursorsheet.bmp", keyed fuchsia.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Classes.h"
#include "platform/Display.h"
#include "platform/Types.h"
#include "platform/WindowTimer.h"

constexpr int32_t CursorCellSize = 32;
constexpr int32_t CursorCellsPerRow = 6;
constexpr uint32_t MouseTimerInterval = 10;

class TMousePtr : public TObject {
 public:
  TMousePtr();  // loads the sheet; the timer is made disabled
  ~TMousePtr() override;
  TMousePtr(const TMousePtr&) = delete;
  TMousePtr& operator=(const TMousePtr&) = delete;

  void LoadCursorSheet();
  // After the display surfaces were lost: both surfaces again; position, cells and Plotted stay.
  void ReloadCursorSheet();
  void SetEnabled(bool Value);
  bool Enabled() const { return FEnabled; }
  // False: what was saved is stale (a flip): the background is saved afresh and the cell drawn.
  void SetPlotDirty(bool Value);
  // Puts back what the cell covers, so the display holds no pointer.
  void Cleanup();
  void SetFrame(int32_t Cell);
  void RestoreFrame(int32_t Cell) { SetFrame(Cell); }
  // One tick (Sender is the timer), or a redraw without advancing the animation (nullptr).
  void MouseTimerEvent(TObject* Sender);

  // Where the cell of CurrentCell lies on the sheet.
  static TRect CellRect(int32_t Cell);
  // Columns / rows cut off at the right / bottom edge for a cell at that position.
  static int32_t ClipOf(int32_t Pos, int32_t DisplaySide);

  std::unique_ptr<TDDSurface> SheetSurface;
  std::unique_ptr<TDDSurface> SaveUnder;
  std::unique_ptr<TTimer> Timer;
  TPoint Position{0, 0};
  int32_t Counter = 0;
  int32_t CurrentCell = 0;
  int32_t Delay = 0;
  int32_t FirstCell = 0, EndCell = 0;
  bool Loop = false;
  int32_t NextFirstCell = 0, NextDelay = 0;
  bool NextLoop = false;
  bool Plotted = false;
  int32_t ClipX = 0, ClipY = 0;
  int32_t OldClipX = 0, OldClipY = 0;
  TDDSurface* Primary = nullptr;

 private:
  bool FEnabled = false;
  void LoadSurfaces();
  void SaveBackground();
  void PutBackBackground(TPoint At, int32_t AClipX, int32_t AClipY);
  // The display area the cell covers at At with those clips.
  static TRect CellArea(TPoint At, int32_t AClipX, int32_t AClipY);
  // Puts Area of the primary on the screen (only that rectangle), when the pointer draws on the
  // displayed surface.
  void Present(const TRect& Area);
};
