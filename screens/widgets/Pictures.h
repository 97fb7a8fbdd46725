// Pictures the screens compose at run time (text bitmaps, thumbnails) turned into surfaces.
#pragma once

#include <memory>

#include "platform/Display.h"
#include "platform/Types.h"

class TBitmap;

// Bitmap as a surface whose pixels of Key are transparent; null for an empty bitmap or without
// a display.
std::unique_ptr<TDDSurface> KeyedSurface(const TBitmap& Bitmap, TColor Key);
// Fills the whole bitmap with Color.
void FillBitmap(TBitmap& Bitmap, TColor Color);
