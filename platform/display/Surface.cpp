// Off-screen surfaces: storage, locks, colour keys and the blitter.
//
// The blitter never clips: a rectangle that is not wholly inside its surface is refused with
// DDERR_INVALIDRECT and nothing is drawn (callers clip themselves where they need to). Copies of
// equal size without a key move whole rows; copies between overlapping parts of one surface read
// the source as it was before the blit.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "platform/Display.h"
#include "platform/display/FrameConvert.h"

namespace {

// Rows are padded to a multiple of 8 bytes, so every row starts 8-byte aligned. A width whose
// row cannot be addressed is refused as memory that cannot be had.
int32_t PitchFor(int32_t Width) {
  const int64_t Pitch = ((int64_t(std::max(Width, 0)) * 2) + 7) & ~int64_t(7);
  if (Pitch > INT32_MAX) throw std::bad_alloc();
  return int32_t(Pitch);
}

bool Inside(const TRect& R, int32_t W, int32_t H) {
  return R.Left >= 0 && R.Top >= 0 && R.Right <= W && R.Bottom <= H && R.Left < R.Right && R.Top < R.Bottom;
}

bool Overlap(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

struct TKeyTest {
  uint16_t Low, High;
  bool operator()(uint16_t P) const { return P >= Low && P <= High; }
};

// Source pixels for a blit: the surface itself, or a copy of the source rectangle when the blit
// reads and writes overlapping parts of one surface in an order that would read written pixels.
struct TSourceRows {
  const uint8_t* Bits;
  int32_t Pitch;
  int32_t Left, Top;
  std::vector<uint8_t> Copy;

  TSourceRows(const TDDSurface& S, const TRect& R, bool NeedCopy) {
    if (!NeedCopy) {
      Bits = reinterpret_cast<const uint8_t*>(S.Row(0));
      Pitch = S.Pitch();
      Left = R.Left;
      Top = R.Top;
      return;
    }
    Pitch = R.Width() * 2;
    Copy.resize(size_t(Pitch) * size_t(R.Height()));
    for (int32_t Y = 0; Y < R.Height(); ++Y)
      std::memcpy(Copy.data() + size_t(Y) * Pitch, S.Row(R.Top + Y) + R.Left, size_t(Pitch));
    Bits = Copy.data();
    Left = 0;
    Top = 0;
  }
  const uint16_t* Row(int32_t Y) const {
    return reinterpret_cast<const uint16_t*>(Bits + size_t(Top + Y) * Pitch) + Left;
  }
};

// Asks for the cache lines of Bytes bytes from At, to be read or (Write) written soon.
void PrefetchBytes(const void* At, size_t Bytes, bool Write) {
  const auto* P = static_cast<const uint8_t*>(At);
  for (size_t I = 0; I < Bytes; I += 64) {
    if (Write)
      __builtin_prefetch(P + I, 1);
    else
      __builtin_prefetch(P + I, 0);
  }
}

// A copy this large (a whole frame) finds little of either surface in the caches: the rows a few
// ahead are asked for while one is copied, so that their lines are on their way when it ends (the
// processor's own prefetch stops at every page a row crosses).
constexpr size_t PrefetchedCopyBytes = 256 * 1024;
constexpr int32_t PrefetchRowsAhead = 2;

void CopyRows(TDDSurface& Dest, const TRect& DR, const TDDSurface& Src, const TRect& SR) {
  const size_t Bytes = size_t(DR.Width()) * 2;
  const int32_t H = DR.Height();
  // Moving down within one surface: walk the rows bottom-up so no source row is overwritten first.
  const bool BottomUp = (&Dest == &Src) && DR.Top > SR.Top;
  const bool Prefetch = Bytes * size_t(H) >= PrefetchedCopyBytes;
  for (int32_t I = 0; I < H; ++I) {
    const int32_t Y = BottomUp ? H - 1 - I : I;
    if (Prefetch && I + PrefetchRowsAhead < H) {
      const int32_t Ahead = BottomUp ? Y - PrefetchRowsAhead : Y + PrefetchRowsAhead;
      PrefetchBytes(Src.Row(SR.Top + Ahead) + SR.Left, Bytes, false);
      PrefetchBytes(Dest.Row(DR.Top + Ahead) + DR.Left, Bytes, true);
    }
    std::memmove(Dest.Row(DR.Top + Y) + DR.Left, Src.Row(SR.Top + Y) + SR.Left, Bytes);
  }
}

// Eight pixels at a time (the compiler's portable vector type): every destination pixel is
// rewritten, with itself where the source holds the key.
using TPixels8 = uint16_t __attribute__((vector_size(16)));

void CopyKeyedRow(const uint16_t* In, uint16_t* Out, int32_t W, uint16_t Key) {
  const TPixels8 K = TPixels8{} + Key;
  int32_t X = 0;
  for (; X + 8 <= W; X += 8) {
    TPixels8 P, O;
    std::memcpy(&P, In + X, sizeof P);
    std::memcpy(&O, Out + X, sizeof O);
    const TPixels8 IsKey = reinterpret_cast<TPixels8>(P == K);
    O = (O & IsKey) | (P & ~IsKey);
    std::memcpy(Out + X, &O, sizeof O);
  }
  for (; X < W; ++X)
    if (In[X] != Key) Out[X] = In[X];
}

void CopyKeyed(TDDSurface& Dest, const TRect& DR, const TSourceRows& S, TKeyTest Key) {
  const int32_t W = DR.Width();
  for (int32_t Y = 0; Y < DR.Height(); ++Y) {
    const uint16_t* In = S.Row(Y);
    uint16_t* Out = Dest.Row(DR.Top + Y) + DR.Left;
    if (Key.Low == Key.High) {
      CopyKeyedRow(In, Out, W, Key.Low);
      continue;
    }
    for (int32_t X = 0; X < W; ++X)
      if (!Key(In[X])) Out[X] = In[X];
  }
}

void Stretch(TDDSurface& Dest, const TRect& DR, const TSourceRows& S, const TRect& SR, bool Keyed, TKeyTest Key) {
  const int32_t DW = DR.Width(), DH = DR.Height(), SW = SR.Width(), SH = SR.Height();
  std::vector<int32_t> XMap(static_cast<size_t>(DW));
  for (int32_t X = 0; X < DW; ++X) XMap[size_t(X)] = NearestSource(X, DW, SW);
  for (int32_t Y = 0; Y < DH; ++Y) {
    const uint16_t* In = S.Row(NearestSource(Y, DH, SH));
    uint16_t* Out = Dest.Row(DR.Top + Y) + DR.Left;
    for (int32_t X = 0; X < DW; ++X) {
      uint16_t P = In[XMap[size_t(X)]];
      if (!Keyed || !Key(P)) Out[X] = P;
    }
  }
}

}  // namespace

TDDSurface::TDDSurface(int32_t Width, int32_t Height, TPixelFormat Format, uint32_t Caps)
    : W(std::max(Width, 0)), H(std::max(Height, 0)), PitchBytes(PitchFor(Width)), Fmt(Format),
      CapsBits(Caps), Pixels(size_t(PitchBytes) * size_t(H)) {}

HRESULT TDDSurface::Lock(const TRect* Area, TDDSurfaceDesc& Desc) {
  if (LockCount > 0) return DDERR_SURFACEBUSY;
  TRect R = Area ? *Area : Rect(0, 0, W, H);
  if (W == 0 || H == 0 || !Inside(R, W, H)) return DDERR_INVALIDRECT;
  ++LockCount;
  GetSurfaceDesc(Desc);
  // The room from the locked corner to the surface's edges, so a caller that draws beyond its
  // rectangle still stays inside the surface.
  Desc.Width = W - R.Left;
  Desc.Height = H - R.Top;
  Desc.Surface = Row(R.Top) + R.Left;
  return DD_OK;
}

HRESULT TDDSurface::Unlock() {
  if (LockCount == 0) return DDERR_NOTLOCKED;
  --LockCount;
  return DD_OK;
}

HRESULT TDDSurface::GetSurfaceDesc(TDDSurfaceDesc& Desc) const {
  Desc.Width = W;
  Desc.Height = H;
  Desc.Pitch = PitchBytes;
  Desc.Surface = LockCount > 0 ? const_cast<uint8_t*>(Pixels.data()) : nullptr;
  Desc.RGBBitCount = 16;
  Desc.Format = Fmt;
  return DD_OK;
}

HRESULT TDDSurface::SetColorKey(uint32_t Flags, const TDDColorKey* NewKey) {
  if ((Flags & DDCKEY_SRCBLT) == 0) return DDERR_UNSUPPORTED;
  if (!NewKey) {
    KeySet = false;
    Key = {};
    return DD_OK;
  }
  Key = *NewKey;
  Key.Low &= 0xFFFF;
  Key.High &= 0xFFFF;
  if (Key.High < Key.Low) Key.High = Key.Low;
  KeySet = true;
  return DD_OK;
}

HRESULT TDDSurface::GetColorKey(uint32_t Flags, TDDColorKey& Out) const {
  if ((Flags & DDCKEY_SRCBLT) == 0) return DDERR_UNSUPPORTED;
  if (!KeySet) return DDERR_NOCOLORKEY;
  Out = Key;
  return DD_OK;
}

namespace {

// The checks and the copy that Blt and BltFast share.
HRESULT CopyBlit(TDDSurface& Dest, const TRect& DR, TDDSurface& Src, const TRect& SR, bool Keyed) {
  if (!Inside(DR, Dest.Width(), Dest.Height()) || !Inside(SR, Src.Width(), Src.Height())) return DDERR_INVALIDRECT;
  if (Dest.Locked() || Src.Locked()) return DDERR_SURFACEBUSY;
  TDDColorKey K;
  if (Keyed && Failed(Src.GetColorKey(DDCKEY_SRCBLT, K))) return DDERR_NOCOLORKEY;
  const bool SameSize = DR.Width() == SR.Width() && DR.Height() == SR.Height();
  if (SameSize && !Keyed) {
    CopyRows(Dest, DR, Src, SR);
    return DD_OK;
  }
  const TKeyTest Key{uint16_t(K.Low), uint16_t(K.High)};
  const TSourceRows Rows(Src, SR, &Src == &Dest && Overlap(DR, SR));
  if (SameSize)
    CopyKeyed(Dest, DR, Rows, Key);
  else
    Stretch(Dest, DR, Rows, SR, Keyed, Key);
  return DD_OK;
}

}  // namespace

HRESULT TDDSurface::Blt(const TRect* DestRect, TDDSurface* Src, const TRect* SrcRect, uint32_t Flags,
                        const TDDBltFx* Fx) {
  const TRect DR = DestRect ? *DestRect : Rect(0, 0, W, H);
  if (Flags & DDBLT_COLORFILL) {
    if (!Fx) return DDERR_INVALIDPARAMS;
    if (!Inside(DR, W, H)) return DDERR_INVALIDRECT;
    if (LockCount > 0) return DDERR_SURFACEBUSY;
    // The first row is filled pixel by pixel, the others are copies of it.
    std::fill_n(Row(DR.Top) + DR.Left, DR.Width(), uint16_t(Fx->FillColor));
    for (int32_t Y = DR.Top + 1; Y < DR.Bottom; ++Y)
      std::memcpy(Row(Y) + DR.Left, Row(DR.Top) + DR.Left, size_t(DR.Width()) * 2);
    return DD_OK;
  }
  if (!Src) return DDERR_INVALIDPARAMS;
  const TRect SR = SrcRect ? *SrcRect : Rect(0, 0, Src->W, Src->H);
  return CopyBlit(*this, DR, *Src, SR, (Flags & DDBLT_KEYSRC) != 0);
}

HRESULT TDDSurface::BltFast(int32_t X, int32_t Y, TDDSurface* Src, const TRect* SrcRect, uint32_t Flags) {
  if (!Src) return DDERR_INVALIDPARAMS;
  const TRect SR = SrcRect ? *SrcRect : Rect(0, 0, Src->W, Src->H);
  // Checked before the destination is formed, so its corner arithmetic cannot overflow.
  if (!Inside(SR, Src->W, Src->H) || X < 0 || Y < 0 || X > W || Y > H) return DDERR_INVALIDRECT;
  return CopyBlit(*this, Bounds(X, Y, SR.Width(), SR.Height()), *Src, SR, (Flags & DDBLTFAST_SRCCOLORKEY) != 0);
}
