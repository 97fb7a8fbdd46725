// Picture helpers of the map engine: the image-and-mask pair of a bitmap, the lowest opaque row of
// each vertical strip of a mask, the angle of a vector and one-dimensional span clipping.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Types.h"

class TBitmap;

// Frees what Image and Mask hold, then Mask := a monochrome copy of Bitmap with the pixels of
// TransparentColor white and all others black, and Image := a colour copy of Bitmap whose
// transparent pixels are black. Drawing Mask with cmSrcAnd, then Image with cmSrcPaint, shows the
// bitmap transparently.
void CreateMask(std::unique_ptr<TBitmap>& Image, std::unique_ptr<TBitmap>& Mask, const TBitmap* Bitmap,
                TColor TransparentColor);

// One value per vertical strip of StripWidth pixels, left to right (the last strip may be narrower):
// the 1-based row, counted from the top, of the strip's lowest black (opaque) pixel of Mask; 0 for
// a strip without any. Width x Height is the area examined; pixels beyond the mask count as white.
void GetStripHeights(std::vector<uint16_t>& Heights, const TBitmap* Mask, uint16_t Width, uint16_t Height,
                     uint16_t StripWidth);

// The direction of (X, Y) in radians, in [0, 2 pi).
float VectorAngle(float X, float Y);

// Cuts the destination span [DestStart, DestEnd] to [Min, Max], the source span following.
void ClipRange(int32_t Min, int32_t Max, int32_t& DestStart, int32_t& DestEnd, int32_t& SrcStart, int32_t& SrcEnd);
// As ClipRange, the destination's end given by the source span's length.
void ClipRangeBySource(int32_t Min, int32_t Max, int32_t& DestStart, int32_t& SrcStart, int32_t& SrcEnd);
