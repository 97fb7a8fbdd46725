/*
 * Keeps the first row shown, the selected row and the knob in step for a list longer than its
 * window. Reset sets the count and knob step that the other methods rely on, so it must follow any
 * change of list length. The selection moves apart from the scrolling: its methods report a change
 * and the caller acts on it.
 */
#include "screens/widgets/ListScroller.h"

#include <algorithm>

#include "platform/Graphics.h"
#include "platform/Text.h"

// A 200-pixel track with 10 of 18 rows visible gives 200 / 8 = 25 pixels a row. The division drops
// any remainder.
int32_t TListScroller::StepFor(const TListScrollLayout& L, int32_t ACount) {
  return ACount > L.VisibleRows ? L.TrackPixels / (ACount - L.VisibleRows) : 0;
}

void TListScroller::Reset(int32_t ACount) {
  Count = std::max(0, ACount);
  TopIndex = 0;
  SelectedIndex = 0;
  SliderY = Layout.KnobTop;
  SliderStep = StepFor(Layout, Count);
}

void TListScroller::ScrollUp() {
  if (TopIndex > 0) --TopIndex;
  SliderY = std::max(SliderY - SliderStep, Layout.KnobTop);
}

void TListScroller::ScrollDown() {
  if (Count > Layout.VisibleRows && Count - TopIndex > Layout.VisibleRows) ++TopIndex;
  SliderY = std::min(SliderY + SliderStep, Layout.KnobBottom);
}

void TListScroller::SetSliderPosition(int32_t Y) {
  SliderY = std::clamp(Y, Layout.KnobTop, Layout.KnobBottom);
  // With a step of 25 and DragOrigin 100, a knob at 160 gives row 60 / 25 = 2. The test avoids
  // dividing by 0.
  if (SliderStep > 0) TopIndex = (SliderY - Layout.DragOrigin) / SliderStep;
  // The dropped remainder can carry the quotient past the last full page; this brings it back.
  TopIndex = std::clamp(TopIndex, 0, std::max(0, Count - Layout.VisibleRows));
}

bool TListScroller::SelectPrevious() {
  if (SelectedIndex > 0) --SelectedIndex;
  return SelectedIndex < TopIndex;
}

bool TListScroller::SelectNext() {
  if (SelectedIndex < Count - 1) ++SelectedIndex;
  return SelectedIndex > TopIndex + Layout.VisibleRows - 1;
}

bool TListScroller::SelectRowAt(const TRowGrid& Rows, int32_t X, int32_t Y) {
  for (int32_t R = 0; R < Layout.VisibleRows && TopIndex + R < Count; ++R) {
    const TRect Box = Rows.Row(R);
    const bool Inside = X >= Box.Left && X < Box.Right && Y >= Box.Top && Y < Box.Bottom;
    if (Inside && TopIndex + R != SelectedIndex) {
      SelectedIndex = TopIndex + R;
      return true;
    }
  }
  return false;
}

int32_t TListScroller::RowsShown() const { return std::clamp(Count - TopIndex, 0, Layout.VisibleRows); }

void DrawListRows(TBitmap& List, const std::vector<std::string>& Items, const TListScroller& Scroller,
                  const TRowGrid& Rows, TColor Background) {
  TCanvas& C = *List.Canvas();
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = Background;
  C.FillRect(TRect{0, 0, List.Width(), List.Height()});
  // A clear brush lets the text go over the fill without boxes of its own.
  C.Brush.Style = TBrushStyle::bsClear;
  C.Font.Name = "Tahoma";
  C.Font.Size = 10;
  C.Font.Bold = true;
  // Text on a key-coloured background must not get soft edges of the key colour.
  C.Font.Quality = Background == clFuchsia ? TFontQuality::fqNonAntialiased : TFontQuality::fqDefault;
  const int32_t Shown = Scroller.RowsShown();
  for (int32_t R = 0; R < Shown; ++R) {
    const int32_t I = Scroller.TopIndex + R;
    // Items may be shorter than the scroller's Count; drawing stops at its end.
    if (I < 0 || size_t(I) >= Items.size()) break;
    C.Font.Color = I == Scroller.SelectedIndex ? clSelectedRow : clWhite;
    TRect Box = Rows.Row(R);
    C.DrawText(Items[size_t(I)], Box, DT_WORDBREAK | DT_NOPREFIX);
  }
}
