// Helpers shared by the view's own files: floor division for coordinates that may be negative,
// clipped blits and the failure lines of the drawing code.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Arithmetic.h"
#include "base/DXUtil.h"
#include "base/LogFile.h"
#include "platform/Display.h"
#include "platform/Types.h"

namespace aniview {

using arith::FloorDiv;
using arith::FloorMod;
using arith::RoundInt;

inline TRect SurfaceRect(const TDDSurface* S) { return S ? Rect(0, 0, S->Width(), S->Height()) : TRect{}; }

inline TRect Intersect(const TRect& A, const TRect& B) {
  return Rect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
              std::min(A.Bottom, B.Bottom));
}

// Copies SrcRect of Src to (X, Y) of Dest, both cut together to Clip on Dest and to SrcBounds on
// Src (each also to its surface). Nothing left, or no surface: DD_OK and nothing drawn.
inline HRESULT ClippedBltFast(TDDSurface* Dest, int32_t X, int32_t Y, TDDSurface* Src, TRect SrcRect,
                              uint32_t Flags, const TRect& Clip, const TRect& SrcBounds) {
  if (!Dest || !Src) return DD_OK;
  TRect DestRect = Bounds(X, Y, SrcRect.Width(), SrcRect.Height());
  if (!ClipBlitRects(DestRect, SrcRect, Intersect(Clip, SurfaceRect(Dest)), Intersect(SrcBounds, SurfaceRect(Src))))
    return DD_OK;
  return Dest->BltFast(DestRect.Left, DestRect.Top, Src, &SrcRect, Flags);
}

// A drawing failure that the log shows only at debug level 3 and above.
// (The texts are views: the line is only built when there is a failure to log.)
inline void LogDebugFailure(std::string_view Text, HRESULT R) {
  if (Failed(R) && CurrDbgLvl >= 3 && Log) Log->Log(std::string(Text) + DDErrorString(R));
}
inline void LogFailure(std::string_view Text, HRESULT R) {
  if (Failed(R) && Log) Log->Log(std::string(Text) + DDErrorString(R));
}
inline void LogErrorFailure(std::string_view Text, HRESULT R) {
  if (Failed(R) && Log) Log->LogError(std::string(Text) + DDErrorString(R));
}

}  // namespace aniview
