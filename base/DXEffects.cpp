// Subtractive blits on 16-bit surfaces, worked at the surface's own channel precision.
#include "base/DXEffects.h"

#include <algorithm>

#include "base/ErrorGuard.h"
#include "platform/Graphics.h"

namespace {

// A surface locked for the life of this object (unlocked also when the work raises).
class TLockedSurface {
 public:
  explicit TLockedSurface(TDDSurface* Surface) : S(Surface) { Ok = S && !Failed(S->Lock(nullptr, Desc)); }
  ~TLockedSurface() {
    if (Ok) S->Unlock();
  }
  TLockedSurface(const TLockedSurface&) = delete;
  TLockedSurface& operator=(const TLockedSurface&) = delete;
  bool Ok = false;
  uint16_t* Row(int32_t Y) const {
    return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(Desc.Surface) + ptrdiff_t(Y) * Desc.Pitch);
  }

 private:
  TDDSurface* S;
  TDDSurfaceDesc Desc;
};

struct TChannels {
  int32_t R, G, B;
};

TChannels Split(uint16_t P, TPixelFormat F) {
  if (F == TPixelFormat::pf555) return {(P >> 10) & 31, (P >> 5) & 31, P & 31};
  return {P >> 11, (P >> 5) & 63, P & 31};
}

uint16_t Pack(const TChannels& C, TPixelFormat F) {
  if (F == TPixelFormat::pf555) return uint16_t((C.R << 10) | (C.G << 5) | C.B);
  return uint16_t((C.R << 11) | (C.G << 5) | C.B);
}

uint16_t Subtract(uint16_t Dest, const TChannels& S, TPixelFormat F) {
  const TChannels D = Split(Dest, F);
  return Pack({std::max(D.R - S.R, 0), std::max(D.G - S.G, 0), std::max(D.B - S.B, 0)}, F);
}

TRect ClipTo(const TRect& R, const TDDSurface& S) {
  return TRect{std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, S.Width()), std::min(R.Bottom, S.Height())};
}

}  // namespace

void DrawSub(TDDSurface* Dest, const TRect& DestRect, const TRect& SrcRect, TDDSurface* Src, bool Transparent,
             int32_t Alpha) {
  Guard("Error DXEffect.DrawSub ", [&] {
    if (!Dest || !Src) throw EPlatformError("Invalid surface (nil)");
    const int64_t DW = DestRect.Width(), DH = DestRect.Height(), SW = SrcRect.Width(), SH = SrcRect.Height();
    if (DW <= 0 || DH <= 0 || SW <= 0 || SH <= 0) return;
    const TRect D = ClipTo(DestRect, *Dest), S = ClipTo(SrcRect, *Src);
    if (D.IsEmpty() || S.IsEmpty()) return;
    TLockedSurface DL(Dest);
    if (!DL.Ok) return;
    TLockedSurface SL(Src);
    if (!SL.Ok) return;
    TDDColorKey Key;
    const bool Keyed = Transparent && !Failed(Src->GetColorKey(DDCKEY_SRCBLT, Key));
    const int32_t A = std::clamp(Alpha, 0, 255);
    const TPixelFormat DF = Dest->Format(), SF = Src->Format();
    for (int32_t Y = D.Top; Y < D.Bottom; ++Y) {
      const int32_t SY = int32_t(SrcRect.Top + (Y - DestRect.Top) * SH / DH);
      if (SY < S.Top || SY >= S.Bottom) continue;
      const uint16_t* SRow = SL.Row(SY);
      uint16_t* DRow = DL.Row(Y);
      for (int32_t X = D.Left; X < D.Right; ++X) {
        const int32_t SX = int32_t(SrcRect.Left + (X - DestRect.Left) * SW / DW);
        if (SX < S.Left || SX >= S.Right) continue;
        uint16_t P = SRow[SX];
        if (Keyed && P == Key.Low) continue;
        if (SF != DF) P = ColorTo16(ColorFrom16(P, SF), DF);
        TChannels C = Split(P, DF);
        if (A < 255) C = {(C.R * A) >> 8, (C.G * A) >> 8, (C.B * A) >> 8};
        DRow[X] = Subtract(DRow[X], C, DF);
      }
    }
  });
}

void FillRectSub(TDDSurface* Dest, const TRect& Rect, TColor Color) {
  Guard("Error DXEffect.FillRectSub ", [&] {
    if (!Dest) throw EPlatformError("Invalid surface (nil)");
    const TRect R = ClipTo(Rect, *Dest);
    if (R.IsEmpty()) return;
    TLockedSurface DL(Dest);
    if (!DL.Ok) return;
    const TPixelFormat F = Dest->Format();
    const TChannels C = Split(ColorTo16(ColorToRGB(Color) & 0xFFFFFF, F), F);
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y) {
      uint16_t* Row = DL.Row(Y);
      for (int32_t X = R.Left; X < R.Right; ++X) Row[X] = Subtract(Row[X], C, F);
    }
  });
}
