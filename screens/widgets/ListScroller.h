// The scrolling list of the screens that show more rows than fit (the load screens, the save page,
// the gallery, the power choice): which row is first on show, which is selected, and where the
// slider's knob stands. The screens differ only in their numbers, given as a TListScrollLayout; the
// sound, the pressed-arrow picture and the redraw stay with each screen.
//
// The knob moves by SliderStep pixels per row scrolled, SliderStep being the track's length shared
// out among the rows that do not fit (0 when all fit). The knob moves by its step even when the
// list is already at its end; it stops only at the end of its track. A dragged knob shows the row
// (knob y - DragOrigin) div SliderStep first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

class TBitmap;

struct TListScrollLayout {
  int32_t VisibleRows = 1;
  int32_t KnobTop = 0, KnobBottom = 0;  // the knob's top, highest and lowest
  int32_t TrackPixels = 0;              // shared out among the rows that do not fit
  int32_t DragOrigin = 0;
};

// Rows on the display: row r (0 from the first on show) is (Left, Top + Pitch r)-(Right,
// Top + Pitch r + Height).
struct TRowGrid {
  int32_t Left = 0, Top = 0, Right = 0, Pitch = 24, Height = 24;
  TRect Row(int32_t R) const { return TRect{Left, Top + Pitch * R, Right, Top + Pitch * R + Height}; }
};

class TListScroller {
 public:
  explicit TListScroller(const TListScrollLayout& ALayout) : Layout(ALayout) { Reset(0); }

  TListScrollLayout Layout;
  int32_t Count = 0;
  int32_t TopIndex = 0;
  int32_t SelectedIndex = 0;
  int32_t SliderY = 0;
  int32_t SliderStep = 0;

  // A list of ACount rows, the first on show and selected, the knob at the top of its track.
  void Reset(int32_t ACount);
  static int32_t StepFor(const TListScrollLayout& Layout, int32_t Count);

  void ScrollUp();
  void ScrollDown();
  // The knob dragged or clicked to Y.
  void SetSliderPosition(int32_t Y);
  // The key Up and Down: true when the selection has left the rows on show (the screen scrolls
  // then, with its sound).
  bool SelectPrevious();
  bool SelectNext();
  // The first row on show under (X, Y) that is not selected becomes selected; false when none.
  bool SelectRowAt(const TRowGrid& Rows, int32_t X, int32_t Y);
  // Rows on show: from TopIndex, at most VisibleRows, never past the list's end.
  int32_t RowsShown() const;
  bool Empty() const { return Count <= 0; }
  // The selected row's index, or -1 when the selection is not a row of the list.
  int32_t Selected() const { return SelectedIndex >= 0 && SelectedIndex < Count ? SelectedIndex : -1; }
};

// The colour of the selected row's text (and of the hot key awaited): red 255, green 209, blue 87.
constexpr TColor clSelectedRow = 0x0057D1FF;

// The rows on show written into List (filled with Background first), each word-wrapped into
// Rows.Row(r) of the bitmap, the selected one in clSelectedRow, the others in white, in bold
// Tahoma 10.
void DrawListRows(TBitmap& List, const std::vector<std::string>& Items, const TListScroller& Scroller,
                  const TRowGrid& Rows, TColor Background);
