// Surface helpers: keyed surfaces from bitmaps, colour matching, sizes, blit clipping, gamma.
#include "base/DXUtil.h"

#include <algorithm>
#include <cstring>

#include "base/ErrorGuard.h"
#include "platform/Graphics.h"

namespace {

TDDSurface& Need(TDDSurface* Surface) {
  if (!Surface) throw EPlatformError("Invalid surface (nil)");
  return *Surface;
}

// An off-screen surface where asked, else (or when that fails) in system memory; nil when neither
// can be made. Placement is only a hint to the display, which keeps every surface in memory.
std::unique_ptr<TDDSurface> CreateOffscreen(TDirectDraw* DirectDraw, int32_t Width, int32_t Height, bool VideoMem) {
  if (!DirectDraw) throw EPlatformError("Invalid display object (nil)");
  if (Width < 1 || Height < 1) return nullptr;
  const uint32_t Caps = DDSCAPS_OFFSCREENPLAIN | (VideoMem ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
  std::unique_ptr<TDDSurface> Surface = DirectDraw->CreateSurface(Width, Height, Caps);
  if (!Surface) Surface = DirectDraw->CreateSurface(Width, Height, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
  return Surface;
}

void SetSourceKey(TDDSurface& Surface, uint32_t Key) {
  const TDDColorKey K{Key, Key};
  Surface.SetColorKey(DDCKEY_SRCBLT, &K);
}

// The body shared by the two fill routines: the new surface's key value, or nothing made.
void MakeKeyedSurface(TDirectDraw* DirectDraw, int32_t Width, int32_t Height, TColor Color, bool VideoMem,
                      uint32_t& KeyValue, std::unique_ptr<TDDSurface>& Surface) {
  Surface.reset();
  Surface = CreateOffscreen(DirectDraw, Width, Height, VideoMem);
  if (!Surface) return;
  KeyValue = DDColorMatch(Surface.get(), Color);
  SetSourceKey(*Surface, KeyValue);
  TDDBltFx Fx;
  Fx.FillColor = KeyValue;
  Surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &Fx);
}

}  // namespace

uint32_t DDColorMatch(TDDSurface* Surface, TColor Color) {
  return GuardValue<uint32_t>("DXUtil.DDColorMatch", 0, [&]() -> uint32_t {
    TDDSurface& S = Need(Surface);
    if (S.Width() < 1 || S.Height() < 1) return 0;
    // Let the surface itself turn the colour into its pixel value: write it at (0, 0), read it back.
    const TColor Rgb = ColorToRGB(Color);
    const bool Valid = Rgb != CLR_INVALID;
    TCanvas DC(S);
    TColor Saved = 0;
    if (Valid) {
      Saved = DC.Pixels(0, 0);
      DC.SetPixels(0, 0, Rgb);
    }
    uint32_t Value = 0;
    TDDSurfaceDesc Desc;
    if (!Failed(S.Lock(nullptr, Desc))) {
      // Only the first pixel's bytes: a one-pixel surface has no 32-bit word to read.
      const uint32_t Bits = std::min<uint32_t>(Desc.RGBBitCount, 32);
      std::memcpy(&Value, Desc.Surface, (Bits + 7) / 8);
      if (Bits < 32) Value &= (uint32_t(1) << Bits) - 1;
      S.Unlock();
    }
    if (Valid) DC.SetPixels(0, 0, Saved);
    return Value;
  });
}

void DDGetImage(TDirectDraw* DirectDraw, const TBitmap* Bitmap, TColor ColorKey, bool VideoMem,
                std::unique_ptr<TDDSurface>& Surface) {
  Guard("DXUtil.DDGetImage", [&] {
    Surface.reset();
    if (!Bitmap) throw EPlatformError("Invalid bitmap (nil)");
    Surface = CreateOffscreen(DirectDraw, Bitmap->Width(), Bitmap->Height(), VideoMem);
    if (!Surface) return;
    TCanvas DC(*Surface);
    DC.Draw(0, 0, *Bitmap);
    SetSourceKey(*Surface, DDColorMatch(Surface.get(), ColorKey));
  });
}

void DDGetSurface1(TDirectDraw* DirectDraw, int32_t Width, int32_t Height, TColor Color, bool VideoMem,
                   std::unique_ptr<TDDSurface>& Surface) {
  Guard("DXUtil.DDGetSurface1", [&] {
    uint32_t Key = 0;
    MakeKeyedSurface(DirectDraw, Width, Height, Color, VideoMem, Key, Surface);
  });
}

void DDGetSurface2(TDirectDraw* DirectDraw, int32_t Width, int32_t Height, TColor Color, bool VideoMem,
                   uint32_t& KeyValue, std::unique_ptr<TDDSurface>& Surface) {
  Guard("DXUtil.DDGetSurface2",
        [&] { MakeKeyedSurface(DirectDraw, Width, Height, Color, VideoMem, KeyValue, Surface); });
}

void GetSurfaceDims(int32_t& Width, int32_t& Height, const TDDSurface* Surface) {
  Guard("DXUtil.GetSurfaceDims", [&] {
    if (!Surface) throw EPlatformError("Invalid surface (nil)");
    TDDSurfaceDesc Desc;
    Surface->GetSurfaceDesc(Desc);
    Width = Desc.Width;
    Height = Desc.Height;
  });
}

bool ClipBlitRects(TRect& DestRect, TRect& SrcRect, const TRect& DestClip, const TRect& SrcClip) {
  // Left and top of each rectangle against its clip, the other rectangle following.
  if (DestRect.Left < DestClip.Left) { SrcRect.Left += DestClip.Left - DestRect.Left; DestRect.Left = DestClip.Left; }
  if (DestRect.Top < DestClip.Top) { SrcRect.Top += DestClip.Top - DestRect.Top; DestRect.Top = DestClip.Top; }
  if (SrcRect.Left < SrcClip.Left) { DestRect.Left += SrcClip.Left - SrcRect.Left; SrcRect.Left = SrcClip.Left; }
  if (SrcRect.Top < SrcClip.Top) { DestRect.Top += SrcClip.Top - SrcRect.Top; SrcRect.Top = SrcClip.Top; }
  // Then right and bottom.
  if (DestClip.Right < DestRect.Right) { SrcRect.Right -= DestRect.Right - DestClip.Right; DestRect.Right = DestClip.Right; }
  if (DestClip.Bottom < DestRect.Bottom) { SrcRect.Bottom -= DestRect.Bottom - DestClip.Bottom; DestRect.Bottom = DestClip.Bottom; }
  if (SrcClip.Right < SrcRect.Right) { DestRect.Right -= SrcRect.Right - SrcClip.Right; SrcRect.Right = SrcClip.Right; }
  if (SrcClip.Bottom < SrcRect.Bottom) { DestRect.Bottom -= SrcRect.Bottom - SrcClip.Bottom; SrcRect.Bottom = SrcClip.Bottom; }
  return DestRect.Left < DestRect.Right && DestRect.Top < DestRect.Bottom && SrcRect.Left < SrcRect.Right &&
         SrcRect.Top < SrcRect.Bottom;
}

TDDGammaRamp GammaRampForStep(int32_t Step) {
  TDDGammaRamp Ramp;
  const int32_t Half = Step / 2, Quarter = Step / 4, Sixth = Step / 6;
  uint32_t Level = 0;
  for (size_t I = 0; I < 256; ++I) {
    Ramp.Red[I] = Ramp.Green[I] = Ramp.Blue[I] = uint16_t(Level);
    Level += uint32_t(Step);
    if (Step >= 256) {  // brighten the dark end, flatten the bright end
      if (Level > 56000) Level -= uint32_t(Half);
      if (Level > 48000) Level -= uint32_t(Quarter);
      if (Level > 24000) Level -= uint32_t(Sixth);
    }
    if (Level > 65535) Level = 65535;
  }
  return Ramp;
}

HRESULT SetGammaLevel(TDirectDraw* GammaControl, int32_t Step) {
  if (!GammaControl || Step <= 0) return DDERR_INVALIDPARAMS;
  TDDGammaRamp Ramp{};
  const HRESULT Read = GammaControl->GetGammaRamp(Ramp);
  if (Failed(Read)) return Read;
  Ramp = GammaRampForStep(Step);
  return GammaControl->SetGammaRamp(Ramp);
}
