// The effects driver's draws as they were first written: one pixel at a time, the shadow mapped
// back with floating-point division per pixel. Slow and plain; the driver's fast paths must give
// these pixels exactly. Callers check the planes and the pixel modes first, as the driver does.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "drivers/RLESpriteRecords.h"

namespace effectsref {

// Turns a blit effect into weights per colour channel and draws a colour-keyed picture or a
// run-length frame with them, one destination pixel at a time. DrawPlane and DrawFrame are the
// ways in: DrawPlane hands the work to Spans, Outline or Shadow, while DrawFrame walks the frame's
// runs itself. WeightsOf chooses between copy, fill and weighing once per draw, and Apply carries
// that choice out for each pixel. No state is kept between calls.
struct Weights {
  enum Kind { Copy, Fill, Weigh } Kind = Copy;
  int32_t Mode = VRXMode565;
  uint16_t Color = 0;
  uint32_t Src[3] = {}, Dst[3] = {};
};

// Amounts are percentages held to 0..1023, so -200 becomes 0 and 5000 becomes 1023.
inline uint32_t AmountOf(int32_t V) { return uint32_t(std::clamp(V, 0, 1023)); }

// Drops the low bits of each channel: pure red 255 gives 0x7C00 in 555 and 0xF800 in any other
// mode, where green keeps six bits.
inline uint16_t ColorOf(const TBlitEffect& E, int32_t Mode) {
  if (Mode == VRXMode555) return uint16_t((E.Red >> 3) << 10 | (E.Green >> 3) << 5 | E.Blue >> 3);
  return uint16_t((E.Red >> 3) << 11 | (E.Green >> 2) << 5 | E.Blue >> 3);
}

inline bool IsCopy(const Weights& W) {
  for (int C = 0; C < 3; ++C)
    if (W.Src[C] != 100 || W.Dst[C] != 0) return false;
  return true;
}

inline Weights Weighed(int32_t Mode, int32_t A, int32_t B) {
  Weights W;
  W.Kind = Weights::Weigh;
  W.Mode = Mode;
  for (int C = 0; C < 3; ++C) W.Src[C] = AmountOf(A), W.Dst[C] = AmountOf(B);
  // Only Kind changes and the weights stay filled in, as Shadow calls Weigh whatever Kind says.
  // The copy matters in 555: it keeps bit 15, which Weigh would drop, turning 0x8001 into 0x0001.
  if (IsCopy(W)) W.Kind = Weights::Copy;
  return W;
}

// False for an effect mode the span draws do not know.
inline bool WeightsOf(const TBlitEffect& E, int32_t Mode, Weights& W) {
  W = Weights{};
  W.Mode = Mode;
  switch (E.Mode) {
    case beNormal: return true;
    case beMono: W.Kind = Weights::Fill, W.Color = ColorOf(E, Mode); return true;
    case beBlend: W = Weighed(Mode, E.A, E.B); return true;
    case beColorize:
      W.Kind = Weights::Weigh;
      // Index 0 is red, 1 green and 2 blue, the order Weigh reads them in.
      for (int C = 0; C < 3; ++C) W.Src[C] = AmountOf(E.Amount[C]), W.Dst[C] = AmountOf(E.Base[C]);
      if (IsCopy(W)) W.Kind = Weights::Copy;
      return true;
    default: return false;
  }
}

// Both products are summed before the one division, so 31 and 1 at 50/50 give 1600 / 100 = 16,
// where separate divisions would give 15. White over black at 50/50 in 565 gives 15, 31, 15, or
// 0x7BEF. The minimum keeps a sum above full from spilling into the next channel.
inline uint16_t Weigh(const Weights& W, uint32_t S, uint32_t D) {
  const uint32_t RS = W.Mode == VRXMode555 ? 10 : 11, GMax = W.Mode == VRXMode555 ? 31 : 63;
  uint32_t R = ((S >> RS & 31) * W.Src[0] + (D >> RS & 31) * W.Dst[0]) / 100;
  uint32_t G = ((S >> 5 & GMax) * W.Src[1] + (D >> 5 & GMax) * W.Dst[1]) / 100;
  uint32_t B = ((S & 31) * W.Src[2] + (D & 31) * W.Dst[2]) / 100;
  return uint16_t(std::min(R, 31u) << RS | std::min(G, GMax) << 5 | std::min(B, 31u));
}

inline uint16_t Apply(const Weights& W, uint16_t S, uint16_t D) {
  switch (W.Kind) {
    case Weights::Copy: return S;
    case Weights::Fill: return W.Color;
    default: return Weigh(W, S, D);
  }
}

// Pitch counts bytes, not pixels, hence the step through a byte pointer.
inline uint16_t* RowOf(const TBitPlaneDesc& P, int64_t Y) {
  return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(P.Bits) + Y * P.Pitch);
}
inline bool Inside(const TBitPlaneDesc& P, int64_t X, int64_t Y) {
  return X >= 0 && Y >= 0 && X < P.Width && Y < P.Height;
}
// Anything outside the picture counts as key. Inside is tested first, so no pixel beyond the edges
// is read.
inline bool Solid(const TBitPlaneDesc& Src, uint16_t Key, int64_t X, int64_t Y) {
  return Inside(Src, X, Y) && RowOf(Src, Y)[X] != Key;
}

// Every non-key pixel of Src at (OX + x, OY + y) of Dest.
inline void Spans(const TBitPlaneDesc& Src, uint16_t Key, const TBitPlaneDesc& Dest, int64_t OX, int64_t OY,
                  const Weights& W) {
  for (int64_t Y = 0; Y < Src.Height; ++Y)
    for (int64_t X = 0; X < Src.Width; ++X) {
      const uint16_t S = RowOf(Src, Y)[X];
      if (S == Key || !Inside(Dest, OX + X, OY + Y)) continue;
      uint16_t& D = RowOf(Dest, OY + Y)[OX + X];
      D = Apply(W, S, D);
    }
}

inline void Outline(const TBitPlaneDesc& Src, uint16_t Key, const TBitPlaneDesc& Dest, int64_t OX, int64_t OY,
                    uint16_t Color) {
  // Starts one pixel before the picture and ends one past it, so a solid pixel on the border gets
  // its outline too.
  for (int64_t Y = -1; Y <= Src.Height; ++Y)
    for (int64_t X = -1; X <= Src.Width; ++X) {
      if (!Inside(Dest, OX + X, OY + Y) || Solid(Src, Key, X, Y)) continue;
      // Diagonal neighbours do not count: a lone solid pixel gets four outline pixels. Key holes
      // inside the picture are coloured as well.
      if (Solid(Src, Key, X - 1, Y) || Solid(Src, Key, X + 1, Y) || Solid(Src, Key, X, Y - 1) ||
          Solid(Src, Key, X, Y + 1))
        RowOf(Dest, OY + Y)[OX + X] = Color;
    }
}

// Lays the picture down along two vectors from its ground point: (Cx, Cy) for a step across and
// (Lx, Ly) for a step up. Direction 0 with Length equal to Scale gives (1, 0) and (0, -1), an
// upright copy. Each destination pixel is mapped back to one source pixel, so it is blended at
// most once even where the shadow shrinks.
inline void Shadow(const TBitPlaneDesc& Src, uint16_t Key, const TBitPlaneDesc& Dest, int32_t X, int32_t Y,
                   const TBlitEffect& Effect) {
  const double Scale = Effect.LengthScale > 0 ? Effect.LengthScale : 100;
  // A length of 5000 at scale 100 would be 50 and is held to 16.
  const double K = std::min(Effect.Length / Scale, 16.0);
  if (!(K > 0) || Src.Width == 0 || Src.Height == 0) return;
  const double Theta = Effect.Direction * (std::numbers::pi / 180.0), Sin = std::sin(Theta), Cos = std::cos(Theta);
  const double Norm = std::sqrt(Sin * Sin + 4 * Cos * Cos);
  const double Cx = 2 * Cos / Norm, Cy = Sin / (2 * Norm), Lx = K * Sin, Ly = -K * Cos;
  // Works out to -K * Norm / 2 with Norm between 1 and 2, so it cannot be zero once K is above
  // zero.
  const double Det = Cx * Ly - Cy * Lx;
  // The ground point inside the picture: a source offset of 53 and a plane offset of -5 give 48.
  // PX and PY are the same point on the plane.
  const int64_t GX = int64_t(Src.OffsetX) + Dest.OffsetX, GY = int64_t(Src.OffsetY) + Dest.OffsetY;
  const int64_t PX = int64_t(X) - Dest.OffsetX + GX, PY = int64_t(Y) - Dest.OffsetY + GY;
  double MinX = 1e18, MaxX = -1e18, MinY = 1e18, MaxY = -1e18;
  // The corners are taken one pixel beyond the picture on each side, so rounding cannot cut off an
  // edge of the shadow.
  for (double U : {double(-GX - 1), double(Src.Width - GX + 1)})
    for (double H : {double(GY + 1), double(GY - Src.Height - 1)}) {
      double SX = U * Cx + H * Lx, SY = U * Cy + H * Ly;
      MinX = std::min(MinX, SX), MaxX = std::max(MaxX, SX), MinY = std::min(MinY, SY), MaxY = std::max(MaxY, SY);
    }
  const int64_t Left = PX + int64_t(std::floor(MinX)), Top = PY + int64_t(std::floor(MinY));
  const int64_t Right = PX + int64_t(std::ceil(MaxX)) + 1, Bottom = PY + int64_t(std::ceil(MaxY)) + 1;
  const Weights W = Weighed(Dest.Format, Effect.A, Effect.B);
  for (int64_t DYI = std::max<int64_t>(Top, 0); DYI < std::min<int64_t>(Bottom, Dest.Height); ++DYI)
    for (int64_t DXI = std::max<int64_t>(Left, 0); DXI < std::min<int64_t>(Right, Dest.Width); ++DXI) {
      const double DX = double(DXI - PX), DY = double(DYI - PY);
      const double U = (Ly * DX - Lx * DY) / Det, H = (Cx * DY - Cy * DX) / Det;
      // Floor after adding a half rounds to the nearest pixel on both sides of zero; a plain cast
      // would round negatives towards zero. Rows count downwards and H upwards, hence the minus.
      const int64_t SX = GX + int64_t(std::floor(U + 0.5)), SY = GY - int64_t(std::floor(H + 0.5));
      if (Solid(Src, Key, SX, SY)) {
        uint16_t& D = RowOf(Dest, DYI)[DXI];
        D = Weigh(W, RowOf(Src, SY)[SX], D);
      }
    }
}

// The plane draw of entry 9 for a checked source and destination of one pixel mode.
inline void DrawPlane(const TBitPlaneDesc& Src, int32_t X, int32_t Y, uint16_t Key, const TBitPlaneDesc& Dest,
                      const TBlitEffect& E) {
  const int64_t OX = int64_t(X) - Dest.OffsetX, OY = int64_t(Y) - Dest.OffsetY;
  Weights W;
  switch (E.Mode) {
    case beShadow: Shadow(Src, Key, Dest, X, Y, E); return;
    // The picture is copied first, then the case below adds the outline around it.
    case beOutline: Spans(Src, Key, Dest, OX, OY, Weights{}); [[fallthrough]];
    case beOutlineOnly: Outline(Src, Key, Dest, OX, OY, ColorOf(E, Dest.Format)); return;
    default:
      if (WeightsOf(E, Dest.Format, W)) Spans(Src, Key, Dest, OX, OY, W);
  }
}

// The frame draw of entry 6 for a checked header: nothing when the row table does not fit the
// frame, else the runs in order, each clipped to Dest, until the first run that would lead outside
// the frame's bytes or width. False when the frame was refused or had such a run.
inline bool DrawFrame(const TRLEFrameHeader& H, int32_t X, int32_t Y, const TBitPlaneDesc& Dest, const TBlitEffect& E) {
  Weights W;
  if (!WeightsOf(E, Dest.Format, W)) return false;
  const uint8_t* Data = H.Data;
  const uint32_t Size = H.Words[6], Width = H.Words[0];
  // Copying the bytes allows reads at any alignment.
  auto L16 = [&](uint64_t At) { uint16_t V; std::memcpy(&V, Data + At, 2); return uint32_t(V); };
  auto L32 = [&](uint64_t At) { uint32_t V; std::memcpy(&V, Data + At, 4); return uint64_t(V); };
  const uint32_t Top = L16(0), Rows = L16(2);
  const uint64_t TableEnd = 4 + 4 * uint64_t(Rows);
  // Three rows need a table of 4 + 12 = 16 bytes. The sums are 64 bits wide and cannot wrap.
  if (uint64_t(Top) + Rows > H.Words[1] || TableEnd > Size) return false;  // refused whole
  const int64_t OX = int64_t(X) - Dest.OffsetX, OY = int64_t(Y) - Dest.OffsetY;
  for (uint32_t Row = 0; Row < Rows; ++Row) {
    const int64_t DY = OY + Top + Row;
    // Rows off the plane are skipped before their runs are looked at, so damage there does not
    // make the result false.
    if (DY < 0 || DY >= Dest.Height) continue;
    uint64_t At = L32(4 + 4 * uint64_t(Row));
    // A row must start after the table, at an even offset, with room for its run count.
    if (At < TableEnd || (At & 1) || At + 2 > Size) return false;
    const uint32_t Count = L16(At);
    At += 2;
    for (uint32_t C = 0; C < Count; ++C) {
      if (At + 4 > Size) return false;
      const uint32_t RX = L16(At), N = L16(At + 2);
      At += 4;
      // Checked before any of the run is drawn: at width 40, a run of 3 from column 38 ends the
      // draw. Runs drawn earlier stay.
      if (RX + N > Width || At + 2 * uint64_t(N) > Size) return false;
      for (uint32_t I = 0; I < N; ++I) {
        const int64_t DX = OX + RX + I;
        if (DX < 0 || DX >= Dest.Width) continue;
        uint16_t& D = RowOf(Dest, DY)[DX];
        D = Apply(W, uint16_t(L16(At + 2 * I)), D);
      }
      At += 2 * uint64_t(N);
    }
  }
  return true;
}

}  // namespace effectsref
