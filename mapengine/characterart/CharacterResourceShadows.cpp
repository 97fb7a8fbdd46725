// The sun shadows of layered characters: the reach of a shadow, the cast straight into runs (its
// blocks for AVX2 and AVX-512 are in CharacterResourceShadowsAvx2.cpp and ...Avx512.cpp), and the
// cast by the driver onto a plane that it falls back to.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/VRX.h"
#include "mapengine/characterart/CharacterResourceComposites.h"
#include "mapengine/characterart/CharacterResourceCompositesInternal.h"
#include "mapengine/characterart/CharacterResourceRuns.h"

bool CastShadowsInBlocks = true;
bool CastShadowsInWideBlocks = true;

namespace {

constexpr int32_t MaxShadowSide = 1024;  // a shadow longer or wider than this is cast afresh each time

// M aimed for the sun in Direction and a shadow K times the figure's height, as Aim aims it: the
// last aim is kept, for the sun seldom moves and every shadow of a frame shares it.
void AimAtSun(TShadowMapping& M, int32_t Direction, double K) {
  struct TAim {
    int32_t Direction = 0;
    double K = 0;  // no aim yet: K is never 0 here
    TShadowMapping M;
  };
  thread_local TAim Last;
  if (Direction != Last.Direction || K != Last.K) {
    Last.M.Aim(Direction, K);
    Last.Direction = Direction, Last.K = K;
  }
  M.Cx = Last.M.Cx, M.Cy = Last.M.Cy, M.Lx = Last.M.Lx, M.Ly = Last.M.Ly, M.Det = Last.M.Det;
}

// The destination offsets from the ground point that the shadow of Box (plane coordinates, the
// ground point at Ground) can reach, generously: every plane point within two pixels of the box
// mapped forward, two pixels wider. Empty when no shadow is cast. M is left aimed (when not empty).
TRect ShadowReach(const TRect& Box, TPoint Ground, int32_t Direction, int32_t Length, TShadowMapping& M) {
  const double K = std::min(Length / 100.0, 16.0);
  if (!(K > 0)) return TRect{};
  AimAtSun(M, Direction, K);
  const double Cx = M.Cx, Cy = M.Cy, Lx = M.Lx, Ly = M.Ly;
  double X0 = 1e18, X1 = -1e18, Y0 = 1e18, Y1 = -1e18;
  for (double U : {double(Box.Left - Ground.X - 2), double(Box.Right + 1 - Ground.X)})
    for (double H : {double(Ground.Y - Box.Top + 2), double(Ground.Y - Box.Bottom - 1)}) {
      const double X = U * Cx + H * Lx, Y = U * Cy + H * Ly;
      X0 = std::min(X0, X), X1 = std::max(X1, X), Y0 = std::min(Y0, Y), Y1 = std::max(Y1, Y);
    }
  if (X1 - X0 > MaxShadowSide || Y1 - Y0 > MaxShadowSide) return Rect(0, 0, MaxShadowSide + 1, 1);
  return Rect(int32_t(std::floor(X0)) - 2, int32_t(std::floor(Y0)) - 2, int32_t(std::ceil(X1)) + 3,
              int32_t(std::ceil(Y1)) + 3);
}

// A clean plane of at least W x H pixels in Like's pixel mode and key, kept for the next shadow
// (it is cleared where the last one was cast).
TBitPlane& CastPlane(int32_t W, int32_t H, const TBitPlane& Like) {
  thread_local std::unique_ptr<TBitPlane> Cast;
  if (!Cast || Cast->Desc.Width < W || Cast->Desc.Height < H || Cast->Desc.Format != Like.Desc.Format) {
    const int32_t OldW = Cast ? Cast->Desc.Width : 0, OldH = Cast ? Cast->Desc.Height : 0;
    Cast = std::make_unique<TBitPlane>(std::max(W, OldW), std::max(H, OldH));
    Cast->Desc.Format = Like.Desc.Format;
    Cast->SetKeyColor(Like.KeyColor);
    Cast->Clear();
  } else {
    const uint32_t Key = Cast->DriverKeyColor;
    Cast->SetKeyColor(Like.KeyColor);  // the driver's pixel of the key may have changed with its mode
    if (Cast->DriverKeyColor != Key) Cast->Clear();
  }
  Cast->ClearDirty();
  return *Cast;
}


// Each row's columns [X0, X1) where its pixels may map inside the silhouette, as BandColumns gives
// them for the bands F and T.
void BandRows(const TCastBand& F, const TCastBand& T, int32_t W, int32_t H, TCastRow* Rows) {
  const double Left = -4, Right = double(W) + 4;
  for (int32_t Y = 0; Y < H; ++Y) {
    const double R = double(Y);
    BandColumns(W, FloorOf(std::clamp(F.From - R * F.Rate, Left, Right)),
                -FloorOf(-std::clamp(F.To - R * F.Rate, Left, Right)),
                FloorOf(std::clamp(T.From - R * T.Rate, Left, Right)),
                -FloorOf(-std::clamp(T.To - R * T.Rate, Left, Right)), Rows[Y].X0, Rows[Y].X1);
  }
}

// The shadow cast straight into runs, without a plane: each pixel of the reach takes the
// silhouette pixel it maps to, and each row's stretches of silhouette pixels are its runs. The
// mapping is stepped along a row in 32.32 fixed point, as the driver steps it (within 2^-15 of the
// exact value over the reach, under the same bounds), and worked out exactly where the stepped
// value comes within 2^-12 of a pixel border, so every pixel maps as the driver maps it. This is the
// frame the driver builds from the shadow cast at full strength onto a clean plane (a weigh at
// full strength keeps a 5-5-5 pixel's top bit clear). False, with nothing made, where the stepping
// does not hold or the driver refuses the frame.
// M is aimed as ShadowReach left it.
bool CastRuns(TLayerComposite& Composite, const TLayerComposite& Silhouette, const TBitPlane& Plane, TPoint Ground,
              TShadowMapping M, const TRect& Reach) {
  if (Plane.Desc.Format != DriverPixelMode) return false;
  constexpr int64_t One = int64_t(1) << 32, Half = One / 2;
  const TRect& Box = Silhouette.Box;
  M.GX = Ground.X - Box.Left, M.GY = Ground.Y - Box.Top;  // the ground point on the silhouette
  M.PX = -Reach.Left, M.PY = -Reach.Top;                  // and in the reach
  const int32_t W = Reach.Width(), H = Reach.Height();
  const int64_t SW = Box.Width(), SH = Box.Height();
  bool Holds = std::fabs(M.Det) >= 0x1p-10 && std::abs(M.GX) <= (int64_t(1) << 28) &&
               std::abs(M.GY) <= (int64_t(1) << 28);
  for (int64_t X : {int64_t(0), int64_t(W) - 1})
    for (int64_t Y : {int64_t(0), int64_t(H) - 1}) {
      const double DX = double(X - M.PX), DY = double(Y - M.PY);
      Holds = Holds && std::fabs(DX) <= 0x1p16 && std::fabs(DY) <= 0x1p16 && std::fabs(M.U(DX, DY)) <= 0x1p26 &&
              std::fabs(M.H(DX, DY)) <= 0x1p26;
    }
  if (!Holds) return false;
  const int64_t UStep = RoundAway(M.Ly / M.Det * 0x1p32), URowStep = RoundAway(-M.Lx / M.Det * 0x1p32);
  const int64_t HStep = RoundAway(-M.Cy / M.Det * 0x1p32), HRowStep = RoundAway(M.Cx / M.Det * 0x1p32);
  for (int64_t Step : {UStep, URowStep, HStep, HRowStep})
    if (std::abs(Step) > (int64_t(1) << 45)) return false;

  const TCastRows Cast{M, Silhouette.Pixels.data(), SW, SH, UStep, -HStep, uint16_t(Plane.DriverKeyColor),
                       uint16_t(Plane.Desc.Format == VRXMode555 ? 0x7FFF : 0xFFFF)};
#if defined(__x86_64__)
  static const bool Blocks = __builtin_cpu_supports("avx2");
  static const bool WideBlocks = Blocks && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                 __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
  // The gather reads a pixel's neighbour too: a silhouette of one pixel is cast pixel by pixel.
  const bool InBlocks = CastShadowsInBlocks && Blocks && SW * SH >= 2 && SW * SH < (int64_t(1) << 30);
#endif
  const uint32_t Words = (uint32_t(W) + 63) / 64;
  const size_t Stride = size_t(W) + 8;
  thread_local std::vector<uint16_t> Vals;  // each row's pixels, Stride to a row
  thread_local std::vector<uint64_t> Bits;  // each row's run pixels, Words to a row
  thread_local std::vector<TCastRow> Rows;
  thread_local std::vector<uint32_t> Near;  // the pixels left to be mapped exactly: row << 16 | column
  if (Vals.size() < Stride * size_t(H)) Vals.resize(Stride * size_t(H));
  Bits.assign(size_t(Words) * size_t(H), 0);
  Rows.resize(size_t(H));
  // Where the stepped column and row lie within the silhouette or within 2^-12 of a pixel of it:
  // elsewhere they are the exact ones (and outside), and there the exact ones differ from them by
  // a pixel at most.
  const int64_t Row0 = -M.PY;
  const TCastBand Across(M.GX * One + Half + M.PX * -UStep + Row0 * URowStep, URowStep, UStep, -int64_t(NearMargin),
                         SW * One + NearMargin);
  const TCastBand Up((M.GY + 1) * One - 1 - (Half + M.PX * -HStep + Row0 * HRowStep), -HRowStep, -HStep,
                     -int64_t(NearMargin), SH * One + NearMargin);
#if defined(__x86_64__)
  if (InBlocks)
    BandRowsAvx2(Across, Up, W, H, Rows.data());
  else
#endif
    BandRows(Across, Up, W, H, Rows.data());
  for (int32_t Y = 0; Y < H; ++Y) {
    // S and T at column 0: the plane column is S >> 32, the row T >> 32 (GY - floor(H + 0.5)).
    const int64_t DY = Y - M.PY;
    const int64_t S0 = M.GX * One + Half + M.PX * -UStep + DY * URowStep;
    const int64_t T0 = (M.GY + 1) * One - 1 - (Half + M.PX * -HStep + DY * HRowStep);
    TCastRow& R = Rows[size_t(Y)];
    R.S = S0 + R.X0 * UStep, R.T = T0 - R.X0 * HStep;
  }
  // The pixel of column X of row Y, mapped one by one.
  auto Put = [&](int32_t Y, int32_t X) {
    const TCastRow& R = Rows[size_t(Y)];
    const int64_t I = X - R.X0;
    const uint16_t P = Cast.Pixel(X, Y, R.S + I * UStep, R.T - I * HStep);
    if (P == Cast.Key) return;
    Vals[size_t(Y) * Stride + size_t(X)] = P;
    Bits[size_t(Y) * Words + (size_t(X) >> 6)] |= uint64_t(1) << (X & 63);
  };
#if defined(__x86_64__)
  if (InBlocks) {
    if (Near.size() < Stride * size_t(H)) Near.resize(Stride * size_t(H));
    const auto CastBlocks = WideBlocks && CastShadowsInWideBlocks ? CastBlocksAvx512 : CastBlocksAvx2;
    const int32_t Nears = CastBlocks(Cast, Rows.data(), H, Vals.data(), Stride, Bits.data(), Words, Near.data());
    for (int32_t K = 0; K < Nears; ++K) Put(int32_t(Near[size_t(K)] >> 16), int32_t(Near[size_t(K)] & 0xFFFF));
  } else
#endif
  {
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = Rows[size_t(Y)].X0; X < Rows[size_t(Y)].X1; ++X) Put(Y, X);
  }
  // The rows from the first with a run to the last, as the driver builds them.
  auto Empty = [&](int32_t Y) {
    for (uint32_t I = 0; I < Words; ++I)
      if (Bits[size_t(Y) * Words + I]) return false;
    return true;
  };
  int32_t Top = 0, Bottom = H - 1;
  while (Top < H && Empty(Top)) ++Top;
  if (Top == H) {
    Composite.Frame = std::make_unique<TRLESprite>();  // nothing cast: no frames
    return true;
  }
  while (Empty(Bottom)) --Bottom;
  thread_local TRunFrameWriter Writer;
  Writer.Start(uint32_t(Top), uint32_t(Bottom - Top + 1), uint32_t(W));
  for (int32_t Y = Top; Y <= Bottom; ++Y) {
    Writer.NextRow();
    WriteMarkedRuns(Writer, Vals.data() + size_t(Y) * Stride, Bits.data() + size_t(Y) * Words, uint32_t(W));
  }
  uint32_t Size = 0;
  const uint8_t* Data = Writer.Finish(Size);
  std::unique_ptr<TRLESprite> Frame = NewFrame(Composite);
  if (!Frame->LoadFromRuns(uint32_t(W), uint32_t(H), Plane.Desc.Format, Data, Size)) return false;
  Composite.Frame = std::move(Frame);
  Composite.Box = Reach;  // the frame is the whole cast
  return true;
}


}  // namespace

void MakeShadowComposite(TLayerComposite& Composite, const TLayerComposite& Silhouette, const TBitPlane& Plane,
                         TPoint Ground, int32_t Direction, int32_t Length) {
  TShadowMapping M;
  const TRect Reach =
      Silhouette.Box.IsEmpty() ? TRect{} : ShadowReach(Silhouette.Box, Ground, Direction, Length, M);
  if (Reach.Width() > MaxShadowSide || Reach.Height() > MaxShadowSide) return;  // cast afresh each time
  if (Reach.IsEmpty()) {
    Composite.Frame = std::make_unique<TRLESprite>();
    return;
  }
  if (!CastRuns(Composite, Silhouette, Plane, Ground, M, Reach))
    MakeShadowCompositeOnPlane(Composite, Silhouette, Plane, Ground, Direction, Length);
}

void MakeShadowCompositeOnPlane(TLayerComposite& Composite, const TLayerComposite& Silhouette, const TBitPlane& Plane,
                                TPoint Ground, int32_t Direction, int32_t Length) {
  TShadowMapping M;
  const TRect Reach =
      Silhouette.Box.IsEmpty() ? TRect{} : ShadowReach(Silhouette.Box, Ground, Direction, Length, M);
  if (Reach.Width() > MaxShadowSide || Reach.Height() > MaxShadowSide) return;  // cast afresh each time
  Composite.Frame = std::make_unique<TRLESprite>();
  if (Reach.IsEmpty()) return;
  // Cast at full strength onto the key: the shadow's pixels become the silhouette's colour.
  TBitPlane& Cast = CastPlane(Reach.Width(), Reach.Height(), Plane);
  const TRect Area = Rect(0, 0, Reach.Width(), Reach.Height());
  TBitPlaneDesc Source = SilhouettePixels(Silhouette, Plane);
  const int32_t X = Silhouette.Box.Left, Y = Silhouette.Box.Top;
  TBitPlaneDesc Dest = Cast.Part(Area);
  Cast.MarkDirty(Area);
  Dest.OffsetX = Ground.X + Reach.Left;  // the ground point lands at (-Reach.Left, -Reach.Top)
  Dest.OffsetY = Ground.Y + Reach.Top;
  Source.OffsetX = Ground.X - X - Dest.OffsetX;
  Source.OffsetY = Ground.Y - Y - Dest.OffsetY;
  Cast.DrawShadow(Source, X, Y, Dest, 100, 0, Direction, Length);
  // The whole cast is built (a frame leaves out the rows and columns without a pixel of their own);
  // its runs then tell whether anything was cast, where the plane need not be looked at again.
  Composite.Frame->LoadFromBitPlane(Cast, Area);
  if (Composite.Frame->FrameCount != 1) {
    Composite.Frame.reset();
    return;
  }
  TRect Solid;
  if (!Composite.Frame->FrameBox(0, Solid) && SolidPixels(Cast, Area, Solid) == 0) Solid = TRect{};
  if (Solid.IsEmpty()) {
    Composite.Frame = std::make_unique<TRLESprite>();  // nothing cast: no frames
    return;
  }
  Composite.Box = Reach;  // the frame is the whole cast
}
