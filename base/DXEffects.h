// Subtractive blits: darkening a surface by a picture (the shadow blob under figures) or by a colour.
#pragma once

#include <cstdint>

#include "platform/Display.h"
#include "platform/Types.h"

// Subtracts Src's SrcRect, stretched to DestRect, from Dest channel by channel, each channel
// stopping at 0. Alpha below 255 first scales each source channel by Alpha / 256; with
// Transparent, source pixels equal to Src's source colour key are skipped. DestRect is clipped to
// Dest. Nothing is drawn when a surface cannot be locked.
void DrawSub(TDDSurface* Dest, const TRect& DestRect, const TRect& SrcRect, TDDSurface* Src, bool Transparent,
             int32_t Alpha);
// Subtracts Color's red, green and blue from every pixel of Rect (clipped to Dest), stopping at 0.
void FillRectSub(TDDSurface* Dest, const TRect& Rect, TColor Color);
