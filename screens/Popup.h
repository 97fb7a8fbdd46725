// The small texts that follow the pointer over the play, drawn last of all overlays each frame:
// the display name of the power under the pointer on the power bar (refreshed every 30 frames),
// else the pointer message (MouseMessage), else, with character pop-ups chosen, the name of the
// figure under the pointer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/Display.h"

constexpr int32_t PopupBoxWidth = 100, PopupBoxHeight = 42;

class TPopup : public TObject {
 public:
  std::unique_ptr<TDDSurface> TipSurface;
  int32_t FrameCounter = 0;
  int32_t TipX = 0, TipY = 0;
  int32_t TipWidth = 0;

  void Draw();

  // Where a box of the pointer message or the figure name goes for the pointer at (X, Y).
  static TPoint BoxPlace(int32_t X, int32_t Y);
  // Lower case, the first letter after each run of delimiters upper case ("DR. JOHN" -> "Dr. John").
  static std::string ProperCase(const std::string& Text);

 private:
  // The cell of the shown power bar under the pointer (0 for its first power, possibly past its
  // last), or -1 when the pointer is not on the bar.
  static int32_t PowerRowUnderPointer(TPoint At);
  // Renders the tooltip of the bar's power in Row for the pointer at At; none for a row without a
  // power or a power without a display name (the old tooltip stays).
  void MakeTip(int32_t Row, TPoint At);
  // False when drawing it raised.
  bool DrawTip();
  static void DrawBox(const std::string& Text, int32_t Points, TPoint At, const std::string& ErrorText);
};
