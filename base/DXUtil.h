// Surface helpers: bitmaps into keyed off-screen surfaces, key-filled scratch surfaces, the pixel
// value of a colour on a surface, surface sizes, clipping a blit's rectangle pair, the gamma ramp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Display.h"
#include "platform/Types.h"

class TBitmap;

// The pixel value Color takes on Surface, read back from the surface itself; 0 when the surface
// cannot be locked or on error. The pixel at (0, 0) is left as it was.
uint32_t DDColorMatch(TDDSurface* Surface, TColor Color);

// Surface := a new off-screen surface holding a copy of Bitmap, whose source colour key is the
// pixel value of ColorKey on it. Surface stays nil when no surface can be made.
void DDGetImage(TDirectDraw* DirectDraw, const TBitmap* Bitmap, TColor ColorKey, bool VideoMem,
                std::unique_ptr<TDDSurface>& Surface);
// Surface := a new Width x Height off-screen surface keyed with Color's value and filled with it.
void DDGetSurface1(TDirectDraw* DirectDraw, int32_t Width, int32_t Height, TColor Color, bool VideoMem,
                   std::unique_ptr<TDDSurface>& Surface);
// As DDGetSurface1; KeyValue receives the key's pixel value.
void DDGetSurface2(TDirectDraw* DirectDraw, int32_t Width, int32_t Height, TColor Color, bool VideoMem,
                   uint32_t& KeyValue, std::unique_ptr<TDDSurface>& Surface);

void GetSurfaceDims(int32_t& Width, int32_t& Height, const TDDSurface* Surface);

// Clips one blit's equally sized DestRect and SrcRect, each against its own clip rectangle, the
// other rectangle following each cut; true when both stay non-empty.
bool ClipBlitRects(TRect& DestRect, TRect& SrcRect, const TRect& DestClip, const TRect& SrcClip);

// The gamma ramp of a step: 0, Step, 2 x Step ... per entry (Step 255 is the straight ramp); steps
// of 256 and more taper the bright end. Never above 65535.
TDDGammaRamp GammaRampForStep(int32_t Step);
// Reads the display's ramp (its failure is returned), then writes the ramp of Step. A step of 0
// or less would give a black (or inverted) picture: it is refused with DDERR_INVALIDPARAMS and the
// ramp stays as it is. Every positive step is taken as it is (the options store 10 to 511).
HRESULT SetGammaLevel(TDirectDraw* GammaControl, int32_t Step);
// The standard description text of a display result code, for the end of an error line.
inline std::string DirectDrawErrorText(HRESULT Result) { return DDErrorString(Result); }
