// Hit words: the comic-book sound words that flash up for 25 frames where a blow lands, while the
// player has the mode on; a small icon in the top-left corner shows whether it is.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Display.h"

// One word on the screen: its top-left corner, its 60 x 60 cell in the word sheet, its frames.
struct TPow {
  int32_t X = 0, Y = 0;
  int32_t SourceX = 0, SourceY = 0;
  int32_t FramesLeft = 0;
};

class TCheese {
 public:
  // The mode on; the word sheet "interface\cheese.bmp" and the mode icon "interface\smcheese.bmp".
  TCheese();
  TCheese(const TCheese&) = delete;
  TCheese& operator=(const TCheese&) = delete;

  void RestoreSurfaces();
  // Word Kind centred on the screen point (X, Y) for 25 frames; nothing while the mode is off, the
  // sheet is missing or Kind has no cell in it.
  void AddPow(int32_t Kind, int32_t X, int32_t Y);
  // Switching off takes every word away at once.
  void SetEnabled(bool Value);
  void Clear();
  // The mode icon at (3, 3), every word in order, then each word's count from the last to the
  // first, a word leaving after its last frame.
  void Display(TDDSurface* Surface);

  std::vector<TPow> Words;
  std::unique_ptr<TDDSurface> WordSheet;
  std::unique_ptr<TDDSurface> ModeIcon;
  bool Enabled = true;
};
