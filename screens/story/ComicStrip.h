// The comic strip: picture panels a script lays over the game screen, each at its own screen
// point, shown until the player clicks (the player stands and cannot be targeted meanwhile, the
// heads-up display hides) or for a number of frames. The one strip is ComicStrip, made with the
// overlays; the commands loadcomicstrip, showcomicstrip and showtimecomicstrip drive it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Display.h"
#include "platform/Messages.h"

// One panel: its picture (keyed fuchsia), the screen point of its top-left corner and its size.
struct TComicCell {
  std::unique_ptr<TDDSurface> Surface;
  int32_t X = 0, Y = 0;
  int32_t Width = 0, Height = 0;
};

class TComicStrip : public TObject {
 public:
  TComicStrip();
  ~TComicStrip() override;

  std::vector<std::unique_ptr<TComicCell>> Panels;  // in load order, later ones drawn over earlier
  bool Shown = false;
  int32_t FrameCounter = 0;  // frames shown so far (timed)
  int32_t FrameLimit = 0;    // frames to show (timed)
  bool Timed = false;        // closes by itself after FrameLimit + 1 frames

  // Adds the panel "popups\" + FileName (the art folder, else the game archive) at (X, Y). A name
  // that leaves its folder, or a picture that cannot be read, is logged and adds nothing.
  void LoadComicStrip(const std::string& FileName, int32_t X, int32_t Y);
  void ShowTimed(int32_t Frames);
  // Untimed, a change of Shown also hides or shows the heads-up display and holds or frees the
  // player; showing a strip already shown changes nothing.
  void SetEnabled(bool Value);
  // While shown every click is used up; an untimed strip closes on it.
  bool Clicked(int32_t X, int32_t Y, TShiftState Shift, TMouseButton Button);
  // Every frame: the panels while shown, and the count of a timed strip.
  void Display(TDDSurface* Surface);
  // Back to empty and not shown (a game starts or is loaded, a strip ends).
  void ClearComicStrip();
};

extern TComicStrip* ComicStrip;  // made with the overlays; nullptr outside
