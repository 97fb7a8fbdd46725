// The loading picture shown while a map loads, with a progress bar along its bottom edge drawn
// straight onto the visible surface (so it shows without a flip), each phase in its own colour.
// The picture is "transition\" + PictureName, else "interface\" + PictureName, keyed aqua.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/Display.h"
#include "platform/Types.h"

constexpr int32_t LoaderBarTop = 592, LoaderBarBottom = 600;

class TLoaderBox : public TObject {
 public:
  TLoaderBox();  // the fill is pure yellow

  std::unique_ptr<TDDSurface> PictureSurface;
  int32_t LastBarX = 0;
  TDDBltFx BarFill;
  bool Shown = false;  // nothing sets it
  int32_t BarMax = 0;
  std::string PictureName;

  // Shows the picture in both buffers.
  void Init();
  // Value <= 0 starts a new phase at the left edge; otherwise the bar grows to Value of BarMax
  // (steps of 2 pixels or less wait until they add up). Nothing is drawn while BarMax is 0.
  void SetBar(int32_t Value);
  void SetBarColor(TColor Color);
  void Release();
};
