// Drawing a keyed bit plane into another: the span effects, the outline and the shadow.
#include <cmath>
#include <numbers>

#include "drivers/vrx_soft/Driver.h"

namespace vrx {
namespace {

// Whether plane pixel (X, Y) exists and is not the key.
inline bool Solid(const TBitPlaneDesc& Src, uint16_t Key, int64_t X, int64_t Y) {
  return X >= 0 && Y >= 0 && X < Src.Width && Y < Src.Height && RowOf(Src, Y)[X] != Key;
}

// Non-key pixels copied eight at a time through a mask, without a branch per pixel.
void CopyKeyed(uint16_t* D, const uint16_t* S, int32_t N, uint16_t Key) {
  int32_t I = 0;
  for (; I + 8 <= N; I += 8) {
    U16x8 SV, DV;
    std::memcpy(&SV, S + I, 16);
    std::memcpy(&DV, D + I, 16);
    U16x8 Keep = U16x8(SV == Key);
    DV = (DV & Keep) | (SV & ~Keep);
    std::memcpy(D + I, &DV, 16);
  }
  for (; I < N; ++I) D[I] = S[I] == Key ? D[I] : S[I];
}

void SpanStretches(const SpanEffect& E, uint16_t* D, const uint16_t* S, int32_t N, uint16_t Key) {
  int32_t X = 0;
  while (X < N) {
    while (X < N && S[X] == Key) ++X;
    int32_t Start = X;
    while (X < N && S[X] != Key) ++X;
    if (X > Start) ApplySpan(E, D + Start, reinterpret_cast<const uint8_t*>(S + Start), X - Start);
  }
}

}  // namespace

void DrawPlaneSpans(const TBitPlaneDesc& Src, uint16_t Key, const TBitPlaneDesc& Dest, int64_t OriginX,
                    int64_t OriginY, const SpanEffect& E) {
  ClipBox Box = ClipTo(Dest, OriginX, OriginY, Src.Width, Src.Height);
  for (int32_t Y = 0; Y < Box.Height; ++Y) {
    const uint16_t* S = RowOf(Src, Box.SrcY + Y) + Box.SrcX;
    uint16_t* D = RowOf(Dest, Box.DstY + Y) + Box.DstX;
    if (E.Kind == SpanEffect::Copy)
      CopyKeyed(D, S, Box.Width, Key);
    else
      SpanStretches(E, D, S, Box.Width, Key);
  }
}

void DrawPlaneOutline(const TBitPlaneDesc& Src, uint16_t Key, const TBitPlaneDesc& Dest, int64_t OriginX,
                      int64_t OriginY, uint16_t Color) {
  // The plane's area widened by one pixel on every side.
  ClipBox Box = ClipTo(Dest, OriginX - 1, OriginY - 1, int64_t(Src.Width) + 2, int64_t(Src.Height) + 2);
  for (int32_t Y = 0; Y < Box.Height; ++Y) {
    int64_t SY = int64_t(Box.SrcY) + Y - 1;
    uint16_t* D = RowOf(Dest, Box.DstY + Y) + Box.DstX;
    for (int32_t X = 0; X < Box.Width; ++X) {
      int64_t SX = int64_t(Box.SrcX) + X - 1;
      if (Solid(Src, Key, SX, SY)) continue;
      if (Solid(Src, Key, SX - 1, SY) || Solid(Src, Key, SX + 1, SY) || Solid(Src, Key, SX, SY - 1) ||
          Solid(Src, Key, SX, SY + 1))
        D[X] = Color;
    }
  }
}

Failure DrawPlaneShadow(const TBitPlaneDesc& Src, uint16_t Key, const TBitPlaneDesc& Dest, int32_t X, int32_t Y,
                        const TBlitEffect& Effect) {
  const double Scale = Effect.LengthScale > 0 ? Effect.LengthScale : 100;
  const double K = std::min(Effect.Length / Scale, 16.0);
  if (!(K > 0) || Src.Width == 0 || Src.Height == 0) return nullptr;
  const double Theta = Effect.Direction * (std::numbers::pi / 180.0), Sin = std::sin(Theta), Cos = std::cos(Theta);
  const double Norm = std::sqrt(Sin * Sin + 4 * Cos * Cos);
  // Columns of the mapping (across, height) -> screen: C and k L.
  const double Cx = 2 * Cos / Norm, Cy = Sin / (2 * Norm), Lx = K * Sin, Ly = -K * Cos;
  const double Det = Cx * Ly - Cy * Lx;
  // The ground point in plane coordinates and on the destination.
  const int64_t GX = int64_t(Src.OffsetX) + Dest.OffsetX, GY = int64_t(Src.OffsetY) + Dest.OffsetY;
  const int64_t PX = int64_t(X) - Dest.OffsetX + GX, PY = int64_t(Y) - Dest.OffsetY + GY;
  // Reach: the mapped corners of the plane, one pixel wider.
  double MinX = 1e18, MaxX = -1e18, MinY = 1e18, MaxY = -1e18;
  for (double U : {double(-GX - 1), double(Src.Width - GX + 1)})
    for (double H : {double(GY + 1), double(GY - Src.Height - 1)}) {
      double SX = U * Cx + H * Lx, SY = U * Cy + H * Ly;
      MinX = std::min(MinX, SX), MaxX = std::max(MaxX, SX), MinY = std::min(MinY, SY), MaxY = std::max(MaxY, SY);
    }
  const int64_t Left = PX + int64_t(std::floor(MinX)), Top = PY + int64_t(std::floor(MinY));
  ClipBox Box = ClipTo(Dest, Left, Top, PX + int64_t(std::ceil(MaxX)) + 1 - Left,
                       PY + int64_t(std::ceil(MaxY)) + 1 - Top);
  const SpanEffect E = WeighEffect(Dest.Format, Effect.A, Effect.B);
  for (int32_t RY = 0; RY < Box.Height; ++RY) {
    const double DY = double(Box.DstY + RY - PY);
    uint16_t* D = RowOf(Dest, Box.DstY + RY) + Box.DstX;
    for (int32_t RX = 0; RX < Box.Width; ++RX) {
      const double DX = double(Box.DstX + RX - PX);
      const double U = (Ly * DX - Lx * DY) / Det, H = (Cx * DY - Cy * DX) / Det;
      const int64_t SX = GX + int64_t(std::floor(U + 0.5)), SY = GY - int64_t(std::floor(H + 0.5));
      if (Solid(Src, Key, SX, SY)) D[RX] = WeighPixel(E, RowOf(Src, SY)[SX], D[RX]);
    }
  }
  return nullptr;
}

Failure DrawPlane(uintptr_t* V) {
  const TBitPlaneDesc* Src = PtrOf<const TBitPlaneDesc>(V[0]);
  const int32_t X = IntOf(V[1]), Y = IntOf(V[2]);
  const uint16_t Key = uint16_t(V[3]);
  const TBitPlaneDesc* Dest = PtrOf<const TBitPlaneDesc>(V[4]);
  const TBlitEffect* Effect = PtrOf<const TBlitEffect>(V[5]);
  if (Failure F = CheckPlane(Src)) return F;
  if (Failure F = CheckPlane(Dest)) return F;
  if (Src->Format != Dest->Format) return "Pixel mode of the source differs from the destination.";
  if (!Effect) return "No effect record.";
  const int64_t OX = int64_t(X) - Dest->OffsetX, OY = int64_t(Y) - Dest->OffsetY;
  switch (Effect->Mode) {
    case beShadow:
      return DrawPlaneShadow(*Src, Key, *Dest, X, Y, *Effect);
    case beOutline:
      DrawPlaneSpans(*Src, Key, *Dest, OX, OY, SpanEffect{});
      DrawPlaneOutline(*Src, Key, *Dest, OX, OY, ColorOf(*Effect, Dest->Format));
      return nullptr;
    case beOutlineOnly:
      DrawPlaneOutline(*Src, Key, *Dest, OX, OY, ColorOf(*Effect, Dest->Format));
      return nullptr;
    default: {
      SpanEffect E;
      if (Failure F = MakeSpanEffect(Effect, Dest->Format, E)) return F;
      DrawPlaneSpans(*Src, Key, *Dest, OX, OY, E);
      return nullptr;
    }
  }
}

}  // namespace vrx
