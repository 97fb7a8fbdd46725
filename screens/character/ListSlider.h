// The arithmetic of a scrolling list with arrows and a slider knob, as the gallery list and the
// power selection use it: Visible rows of Count entries from TopIndex, the knob at SliderY between
// TrackTop and TrackBottom moving Step pixels a row (Span div the rows beyond the visible ones).
#pragma once

#include <algorithm>
#include <cstdint>

struct TListSlider {
  int32_t Visible = 6;
  int32_t TrackTop = 0, TrackBottom = 0;  // the knob's top runs TrackTop..TrackBottom
  int32_t Span = 0;
  int32_t Count = 0, TopIndex = 0, SliderY = 0, Step = 0;

  // A new list of ACount entries, scrolled to the top.
  void Reset(int32_t ACount) {
    Count = ACount;
    TopIndex = 0;
    SliderY = TrackTop;
    Step = Count - Visible >= 1 ? Span / (Count - Visible) : 0;
  }
  void Up() {
    if (TopIndex > 0) --TopIndex;
    SliderY = std::max(SliderY - Step, TrackTop);
  }
  void Down() {
    if (Count > Visible && Count - TopIndex > Visible) ++TopIndex;
    SliderY = std::min(SliderY + Step, TrackBottom);
  }
  // The knob dragged or the track pressed at Y.
  void SetSlider(int32_t Y) {
    SliderY = std::clamp(Y, TrackTop, TrackBottom);
    if (Step > 0) TopIndex = (SliderY - TrackTop + 1) / Step;
    TopIndex = std::clamp(TopIndex, 0, std::max(0, Count - Visible));
  }
};
