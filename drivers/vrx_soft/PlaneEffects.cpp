// Drawing a keyed bit plane into another: the span effects, the outline and the shadow.
#include <cmath>
#include <numbers>
#include <vector>

#include "drivers/ShadowMapping.h"
#include "drivers/vrx_soft/Driver.h"
#include "drivers/vrx_soft/Packed.h"

namespace vrx {
namespace {

// Whether plane pixel (X, Y) exists and is not the key.
inline bool Solid(const TBitPlaneDesc& Src, uint16_t Key, int64_t X, int64_t Y) {
  return X >= 0 && Y >= 0 && X < Src.Width && Y < Src.Height && RowOf(Src, Y)[X] != Key;
}

// ---- the outline ----------------------------------------------------------------------------

// Three plane rows in turn, each with key pixels before and after it, so that the neighbours of
// every column of the widened area can be read a register at a time; a row of key pixels stands
// for the rows outside the plane. Kept per thread between draws.
class PaddedRows {
 public:
  static constexpr size_t Before = 2, Pad = Before + 2 + 16;
  PaddedRows(const TBitPlaneDesc& Src, uint16_t Key) : Src(Src), Stride(size_t(Src.Width) + Pad), Pixels(Buffer()) {
    Pixels.assign(4 * Stride, Key);  // the padding stays key from here on
  }
  // Plane row Y in slot Slot (0 to 2), or the key row when Y is outside the plane.
  const uint16_t* Fill(int32_t Slot, int64_t Y) {
    if (Y < 0 || Y >= Src.Height) return Pixels.data() + 3 * Stride;
    uint16_t* P = Pixels.data() + size_t(Slot) * Stride;
    std::memcpy(P + Before, RowOf(Src, Y), size_t(Src.Width) * 2);
    return P;
  }

 private:
  static std::vector<uint16_t>& Buffer() {
    thread_local std::vector<uint16_t> Rows;
    return Rows;
  }
  const TBitPlaneDesc& Src;
  size_t Stride;
  std::vector<uint16_t>& Pixels;
};

}  // namespace

bool AllKeyPortable(const uint16_t* Row, int32_t N, uint16_t Key) {
  for (int32_t X = 0; X < N; ++X)
    if (Row[X] != Key) return false;
  return true;
}

void OutlinePortable(uint16_t* D, int32_t N, const uint16_t* Up, const uint16_t* Row, const uint16_t* Down,
                     uint16_t Key, uint16_t Color, bool WithPlane) {
  for (int32_t X = 0; X < N; ++X)
    if (Row[X] != Key)
      D[X] = WithPlane ? Row[X] : D[X];
    else if (Row[X - 1] != Key || Row[X + 1] != Key || Up[X] != Key || Down[X] != Key)
      D[X] = Color;
}

namespace {

// ---- the shadow -----------------------------------------------------------------------------

// The smallest rectangle holding every solid pixel of the plane; Empty when there is none.
struct SolidBox {
  int64_t X0 = 0, Y0 = 0, X1 = -1, Y1 = -1;  // inclusive
  bool Empty() const { return X1 < X0; }
};

// The first solid column of a row from the left (Width when none) and from the right (-1).
int32_t FirstSolid(const uint16_t* Row, int32_t Width, uint16_t Key) {
  int32_t X = 0;
#if VRX_PACKED
  const __m128i KeyV = Sse2Ops::Set(Key);
  for (; X + 8 <= Width; X += 8)
    if (const int Keys = _mm_movemask_epi8(Sse2Ops::Equal(Sse2Ops::Load(Row + X), KeyV)); Keys != 0xFFFF)
      return X + __builtin_ctz(unsigned(~Keys)) / 2;
#endif
  while (X < Width && Row[X] == Key) ++X;
  return X;
}
int32_t LastSolid(const uint16_t* Row, int32_t Width, uint16_t Key) {
  int32_t X = Width;
#if VRX_PACKED
  const __m128i KeyV = Sse2Ops::Set(Key);
  for (; X >= 8; X -= 8)
    if (const int Keys = _mm_movemask_epi8(Sse2Ops::Equal(Sse2Ops::Load(Row + X - 8), KeyV)); Keys != 0xFFFF)
      return X - 8 + (31 - __builtin_clz(unsigned(~Keys) & 0xFFFF)) / 2;
#endif
  while (X > 0 && Row[X - 1] == Key) --X;
  return X - 1;
}

// Whether Row[From, To) of a row of W pixels is all key. The margins of a figure's box are mostly
// a few pixels: those are read as one register of the row and masked.
inline bool AllKeyIn(AllKeyFn AllKey, const uint16_t* Row, int32_t From, int32_t To, int32_t W, uint16_t Key) {
#if VRX_PACKED
  if (To - From <= 8 && W >= 8) {
    const int32_t At = std::min(From, W - 8);  // eight pixels of the row holding [From, To)
    const int Keys = _mm_movemask_epi8(Sse2Ops::Equal(Sse2Ops::Load(Row + At), Sse2Ops::Set(Key)));
    const int Wanted = ((1 << (2 * (To - From))) - 1) << (2 * (From - At));
    return (Keys & Wanted) == Wanted;
  }
#endif
  return AllKey(Row + From, To - From, Key);
}

// Only the empty rows at the top and bottom are read whole; the rows between are read left of
// the box found so far and right of it.
SolidBox SolidBoxOf(const TBitPlaneDesc& Src, uint16_t Key) {
  if (const SolidBoxFn Find = ChosenSolidBox()) {
    int64_t Found[4];
    SolidBox B;
    if (Find(Src, Key, Found)) B.X0 = Found[0], B.X1 = Found[1], B.Y0 = Found[2], B.Y1 = Found[3];
    return B;
  }
  const int32_t W = Src.Width;
  const AllKeyFn AllKey = ChosenAllKey();
  auto Empty = [&](int32_t Y) { return AllKey(RowOf(Src, Y), W, Key); };
  int32_t Top = 0, Bottom = Src.Height - 1;
  while (Top < Src.Height && Empty(Top)) ++Top;
  if (Top == Src.Height) return SolidBox{};
  while (Empty(Bottom)) --Bottom;
  SolidBox B;
  B.Y0 = Top, B.Y1 = Bottom;
  B.X0 = W, B.X1 = -1;
  for (int32_t Y = Top; Y <= Bottom; ++Y) {
    const uint16_t* Row = RowOf(Src, Y);
    if (!AllKeyIn(AllKey, Row, 0, int32_t(B.X0), W, Key)) B.X0 = FirstSolid(Row, int32_t(B.X0), Key);
    const int32_t From = int32_t(B.X1) + 1;
    if (!AllKeyIn(AllKey, Row, From, W, W, Key)) B.X1 = From + LastSolid(Row + From, W - From, Key);
  }
  return B;
}

// The mapping of a destination pixel back to the plane pixel whose shadow it shows (the one the
// engine casts with too), and the plane pixel it takes.
struct ShadowMapping : TShadowMapping {
  // The plane pixel for destination pixel (X, Y), the key when it is not a solid one.
  uint16_t Sample(const TBitPlaneDesc& Src, uint16_t Key, int64_t X, int64_t Y) const {
    int64_t SX, SY;
    Source(X, Y, SX, SY);
    return Solid(Src, Key, SX, SY) ? RowOf(Src, SY)[SX] : Key;
  }
};

// floor(V) for values well inside the 64-bit range (others are clamped far outside any plane).
inline int64_t FloorOf(double V) {
  V = std::clamp(V, -0x1p40, 0x1p40);
  const int64_t T = int64_t(V);
  return T - (V < double(T));
}
// V rounded half away from zero to 64 bits (|V| < 2^62).
inline int64_t RoundOf(double V) { return int64_t(V + (V < 0 ? -0.5 : 0.5)); }

// The destination columns of a row where a value linear in both, Slope x DX + PerRow x DY, may
// lie in [Lo, Hi]: DX in [A0 - R DY, B0 - R DY], worked out once per draw.
class Band {
 public:
  Band(double Slope, double PerRow, double Lo, double Hi) {
    Flat = std::fabs(Slope) < 1e-12;
    if (Flat) {
      this->Lo = Lo, this->Hi = Hi, this->PerRow = PerRow;
      return;
    }
    A0 = Lo / Slope, B0 = Hi / Slope, R = PerRow / Slope;
    if (A0 > B0) std::swap(A0, B0);
    // In 32.32 fixed point where the values allow: the ends moved out by 2^-14, more than the
    // rounding of the three values over 2^16 rows, so that the columns are never fewer.
    Fixed = std::fabs(A0) < 0x1p29 && std::fabs(B0) < 0x1p29 && std::fabs(R) < 0x1p13;
    if (Fixed) {
      A0F = int64_t(std::floor((A0 - 0x1p-14) * 0x1p32)), B0F = int64_t(std::ceil((B0 + 0x1p-14) * 0x1p32));
      RF = RoundOf(R * 0x1p32);
    }
  }
  // Narrows [X0, X1) (offsets from the ground point), a column wider on each side; DY is at most
  // 2^16 from the ground point.
  __attribute__((always_inline)) void Narrow(int64_t DY, int64_t& X0, int64_t& X1) const {
    if (Flat) {
      const double At = PerRow * double(DY);
      if (At < Lo || At > Hi) X1 = X0;
      return;
    }
    if (Fixed) {
      X0 = std::max(X0, ((A0F - DY * RF) >> 32) - 1);
      X1 = std::max(X0, std::min(X1, ((B0F - DY * RF) >> 32) + 3));
      return;
    }
    X0 = std::max(X0, FloorOf(A0 - R * double(DY)) - 1);
    X1 = std::max(X0, std::min(X1, FloorOf(B0 - R * double(DY)) + 3));
  }

  // Whether Narrow works in fixed point: then its ends for row DY are Low(DY) >> 32 and
  // High(DY) >> 32, each a step of -PerRowFixed() from the row before.
  bool Steps() const { return !Flat && Fixed; }
  int64_t Low(int64_t DY) const { return A0F - DY * RF; }
  int64_t High(int64_t DY) const { return B0F - DY * RF; }
  int64_t PerRowFixed() const { return RF; }

 private:
  bool Flat = false, Fixed = false;
  double A0 = 0, B0 = 0, R = 0, Lo = 0, Hi = 0, PerRow = 0;
  int64_t A0F = 0, B0F = 0, RF = 0;
};

// The mapping stepped along a row in 32.32 fixed point: two additions a pixel in place of two
// divisions and two floors. Where the stepped value comes within 2^-12 of a pixel border the
// pixel is mapped exactly as above, so the result never differs. The stepped value stays within
// 2^-15 of the exact one when, over the reach, offsets are at most 2^16, values at most 2^26,
// |Det| at least 2^-10 and the ground point within 2^28; other draws map every pixel exactly.
class SteppedShadow {
 public:
  SteppedShadow(const ShadowMapping& M, const TBitPlaneDesc& Src, const ClipBox& Box, const SolidBox& Solids)
      : M(M), Src(Src), Solids(Solids),
        // Plane column GX + floor(U + 0.5) and row GY - floor(H + 0.5) inside the solid box, a
        // pixel wider.
        Across(M.Ly / M.Det, -M.Lx / M.Det, double(Solids.X0 - M.GX) - 1.5, double(Solids.X1 - M.GX) + 1.5),
        Up(-M.Cy / M.Det, M.Cx / M.Det, double(M.GY - Solids.Y1) - 1.5, double(M.GY - Solids.Y0) + 1.5) {
    Stepped = std::fabs(M.Det) >= 0x1p-10 && std::abs(M.GX) <= (int64_t(1) << 28) &&
              std::abs(M.GY) <= (int64_t(1) << 28);
    for (int64_t X : {int64_t(Box.DstX), int64_t(Box.DstX) + Box.Width - 1})
      for (int64_t Y : {int64_t(Box.DstY), int64_t(Box.DstY) + Box.Height - 1}) {
        const double DX = double(X - M.PX), DY = double(Y - M.PY);
        Stepped = Stepped && std::fabs(DX) <= 0x1p16 && std::fabs(DY) <= 0x1p16 &&
                  std::fabs(M.U(DX, DY)) <= 0x1p26 && std::fabs(M.H(DX, DY)) <= 0x1p26;
      }
    if (!Stepped) return;
    // The steps of U and H a column and a row along, so that every start is a lattice point from
    // the ground point: 2^-33 of error a step, under 2^-16 over the reach. Larger steps would
    // overflow the products; such draws map every pixel exactly.
    UStep = RoundOf(M.Ly / M.Det * 0x1p32), URowStep = RoundOf(-M.Lx / M.Det * 0x1p32);
    HStep = RoundOf(-M.Cy / M.Det * 0x1p32), HRowStep = RoundOf(M.Cx / M.Det * 0x1p32);
    for (int64_t Step : {UStep, URowStep, HStep, HRowStep}) Stepped = Stepped && std::abs(Step) <= (int64_t(1) << 45);
  }

  // Narrows the destination rows [Y0, Y1) to those the solid box's shadow can reach: the box
  // widened by two pixels, mapped forward at its corners (as the reach of the whole plane is),
  // a row wider.
  void Rows(int64_t& Y0, int64_t& Y1) const {
    if (!Stepped) return;
    double Min = 1e18, Max = -1e18;
    for (double U : {double(Solids.X0 - M.GX - 2), double(Solids.X1 - M.GX + 2)})
      for (double H : {double(M.GY - Solids.Y0 + 2), double(M.GY - Solids.Y1 - 2)}) {
        const double DY = U * M.Cy + H * M.Ly;
        Min = std::min(Min, DY), Max = std::max(Max, DY);
      }
    Y0 = std::max(Y0, M.PY + FloorOf(Min) - 1);
    Y1 = std::max(Y0, std::min(Y1, M.PY + FloorOf(Max) + 2));
  }

  // The destination columns [X0, X1) of row Y (within [Lo, Hi)) that may show a solid pixel.
  __attribute__((always_inline)) void Reach(int64_t Y, int64_t Lo, int64_t Hi, int64_t& X0, int64_t& X1) const {
    X0 = Lo, X1 = Hi;
    if (!Stepped) return;
    const int64_t DY = Y - M.PY;
    int64_t From = Lo - M.PX, To = Hi - M.PX;
    Across.Narrow(DY, From, To);
    Up.Narrow(DY, From, To);
    X0 = From + M.PX, X1 = To + M.PX;
  }

  // The stepping of row Y from destination column X0 on.
  SteppedRow RowAt(int64_t Y, int64_t X0, uint16_t Key) const {
    const int64_t DX = X0 - M.PX, DY = Y - M.PY;
    // The plane column is S >> 32; the row, T >> 32 with T = (GY + 1) 2^32 - 1 - fixed(H + 0.5),
    // which is GY - floor(H + 0.5). U and H are 0 at the ground point.
    constexpr int64_t One = int64_t(1) << 32, Half = One / 2;
    SteppedRow R;
    R.S = M.GX * One + Half + DX * UStep + DY * URowStep;
    R.T = (M.GY + 1) * One - 1 - (Half + DX * HStep + DY * HRowStep);
    R.SStep = UStep, R.TStep = -HStep;
    R.Width = uint64_t(Src.Width), R.Height = uint64_t(Src.Height);
    R.Bits = reinterpret_cast<const uint8_t*>(Src.Bits), R.Pitch = Src.Pitch;
    R.Key = Key;
    return R;
  }

  // Row Y's plane pixels for the destination columns [X0, X0 + N) into Out (the key where none).
  void Gather(int64_t Y, int64_t X0, int32_t N, uint16_t Key, uint16_t* Out) const {
    if (!Stepped) {
      for (int32_t I = 0; I < N; ++I) Out[I] = M.Sample(Src, Key, X0 + I, Y);
      return;
    }
    const SteppedRow R = RowAt(Y, X0, Key);
    int32_t Exact[MaxRow];
    const int32_t Exacts = Sampler(R, N, Out, Exact);
    for (int32_t K = 0; K < Exacts; ++K) Out[Exact[K]] = M.Sample(Src, Key, X0 + Exact[K], Y);
  }

  // The jobs' rows darkened by E where they show a solid pixel (DrawsRows): job K is row Ys[K]
  // from destination column Xs[K] on.
  void DrawJobs(ShadowRowJob* Jobs, const int64_t* Ys, const int64_t* Xs, int32_t Count, uint16_t Key,
                const SpanEffect& E, const OneColour& One) const {
    int32_t Exact[ShadowBatch * ShadowRowJob::MaxRow];
    RowsAtOnce(Jobs, Count, E, One, Exact);
    for (int32_t K = 0; K < Count; ++K) {
      const ShadowRowJob& J = Jobs[K];
      if (J.Exacts < 0) {
        uint16_t Pixels[MaxRow];
        Gather(Ys[K], Xs[K], J.N, Key, Pixels);
        ApplyKeyedSpan(E, J.D, Pixels, J.N, Key);
        continue;
      }
      for (const int32_t* X = Exact + K * ShadowRowJob::MaxRow; X < Exact + K * ShadowRowJob::MaxRow + J.Exacts; ++X)
        if (const uint16_t P = M.Sample(Src, Key, Xs[K] + *X, Ys[K]); P != Key) J.D[*X] = WeighPixel(E, P, J.D[*X]);
    }
  }

  static constexpr int32_t ShadowBatch = 16;  // the rows one DrawJobs takes

  // Whether rows are sampled and weighed in one pass (DrawJobs), with a OneColour (and its tables
  // where those rows read them).
  bool DrawsRows() const { return Stepped && RowsAtOnce; }

  // The rows [Y0, Y1) drawn in jobs, as Reach and RowAt give them, in one pass that steps every
  // row's values from the row before (both bands in fixed point): Put(Y, X0, N, S, T) for each
  // stretch of at most MaxRow pixels from column X0 of row Y.
  template <class PutFn>
  bool WalkRows(int64_t Y0, int64_t Y1, int64_t Lo, int64_t Hi, PutFn&& Put) const {
    if (!Stepped || !Across.Steps() || !Up.Steps()) return false;
    constexpr int64_t One = int64_t(1) << 32, Half = One / 2;
    const int64_t PX = M.PX, DY0 = Y0 - M.PY, First = Lo - PX, Last = Hi - PX;
    int64_t AL = Across.Low(DY0), AH = Across.High(DY0), UL = Up.Low(DY0), UH = Up.High(DY0);
    const int64_t AStep = Across.PerRowFixed(), UStepRow = Up.PerRowFixed();
    // S and T at the ground point's column of each row.
    int64_t S = M.GX * One + Half + DY0 * URowStep, T = (M.GY + 1) * One - 1 - (Half + DY0 * HRowStep);
    for (int64_t Y = Y0; Y < Y1; ++Y) {
      int64_t From = std::max(First, (AL >> 32) - 1), To = std::max(From, std::min(Last, (AH >> 32) + 3));
      From = std::max(From, (UL >> 32) - 1), To = std::max(From, std::min(To, (UH >> 32) + 3));
      for (int64_t At = From; At < To; At += MaxRow)
        Put(Y, At + PX, int32_t(std::min<int64_t>(MaxRow, To - At)), S + At * UStep, T - At * HStep);
      AL -= AStep, AH -= AStep, UL -= UStepRow, UH -= UStepRow;
      S += URowStep, T -= HRowStep;
    }
    return true;
  }

  static constexpr int32_t MaxRow = 256;  // the most pixels one Gather or job takes

 private:
  const ShadowMapping& M;
  const TBitPlaneDesc& Src;
  const SolidBox& Solids;
  Band Across, Up;
  GatherFn Sampler = ChosenGather();
  ShadowRowsFn RowsAtOnce = ChosenShadowRows();
  bool Stepped = false;
  int64_t UStep = 0, URowStep = 0, HStep = 0, HRowStep = 0;
};

}  // namespace

int32_t GatherPortable(const SteppedRow& R, int32_t N, uint16_t* Out, int32_t* Exact) {
  int32_t Exacts = 0;
  int64_t S = R.S, T = R.T;
  for (int32_t I = 0; I < N; ++I, S += R.SStep, T += R.TStep) {
    if (NearBorder(S) || NearBorder(T)) Exact[Exacts++] = I;
    const uint64_t SX = uint64_t(S >> 32), SY = uint64_t(T >> 32);
    Out[I] = SX < R.Width && SY < R.Height ? Load16(R.Bits + int64_t(SY) * R.Pitch + int64_t(2 * SX)) : R.Key;
  }
  return Exacts;
}

void DrawPlaneSpans(const TBitPlaneDesc& Src, uint16_t Key, const TBitPlaneDesc& Dest, int64_t OriginX,
                    int64_t OriginY, const SpanEffect& E) {
  ClipBox Box = ClipTo(Dest, OriginX, OriginY, Src.Width, Src.Height);
  for (int32_t Y = 0; Y < Box.Height; ++Y)
    ApplyKeyedSpan(E, RowOf(Dest, Box.DstY + Y) + Box.DstX, RowOf(Src, Box.SrcY + Y) + Box.SrcX, Box.Width, Key);
}

void DrawPlaneOutline(const TBitPlaneDesc& Src, uint16_t Key, const TBitPlaneDesc& Dest, int64_t OriginX,
                      int64_t OriginY, uint16_t Color, bool WithPlane) {
  // The plane's area widened by one pixel on every side.
  ClipBox Box = ClipTo(Dest, OriginX - 1, OriginY - 1, int64_t(Src.Width) + 2, int64_t(Src.Height) + 2);
  if (Box.Empty()) return;
  PaddedRows Rows(Src, Key);
  const OutlineFn Outline = ChosenOutline();
  // Padded column of the first destination pixel: plane column Box.SrcX - 1, at least -1.
  const size_t At = size_t(int64_t(Box.SrcX) - 1 + int64_t(PaddedRows::Before));
  const int64_t SY0 = int64_t(Box.SrcY) - 1;
  int32_t UpSlot = 0, MidSlot = 1, Free = 2;
  const uint16_t* Up = Rows.Fill(UpSlot, SY0 - 1);
  const uint16_t* Mid = Rows.Fill(MidSlot, SY0);
  for (int32_t Y = 0; Y < Box.Height; ++Y) {
    const uint16_t* Down = Rows.Fill(Free, SY0 + Y + 1);
    Outline(RowOf(Dest, Box.DstY + Y) + Box.DstX, Box.Width, Up + At, Mid + At, Down + At, Key, Color, WithPlane);
    const int32_t Done = UpSlot;  // the row above is not needed again: its slot takes the next one
    UpSlot = MidSlot, MidSlot = Free, Free = Done;
    Up = Mid, Mid = Down;
  }
}

Failure DrawPlaneShadow(const TBitPlaneDesc& Src, uint16_t Key, const TBitPlaneDesc& Dest, int32_t X, int32_t Y,
                        const TBlitEffect& Effect) {
  const double Scale = Effect.LengthScale > 0 ? Effect.LengthScale : 100;
  const double K = std::min(Effect.Length / Scale, 16.0);
  if (!(K > 0) || Src.Width == 0 || Src.Height == 0) return nullptr;
  ShadowMapping M;
  M.Aim(Effect.Direction, K);
  // The ground point in plane coordinates and on the destination.
  M.GX = int64_t(Src.OffsetX) + Dest.OffsetX, M.GY = int64_t(Src.OffsetY) + Dest.OffsetY;
  M.PX = int64_t(X) - Dest.OffsetX + M.GX, M.PY = int64_t(Y) - Dest.OffsetY + M.GY;
  // Reach: the mapped corners of the plane, one pixel wider.
  double MinX = 1e18, MaxX = -1e18, MinY = 1e18, MaxY = -1e18;
  for (double U : {double(-M.GX - 1), double(Src.Width - M.GX + 1)})
    for (double H : {double(M.GY + 1), double(M.GY - Src.Height - 1)}) {
      double SX = U * M.Cx + H * M.Lx, SY = U * M.Cy + H * M.Ly;
      MinX = std::min(MinX, SX), MaxX = std::max(MaxX, SX), MinY = std::min(MinY, SY), MaxY = std::max(MaxY, SY);
    }
  const int64_t Left = M.PX + int64_t(std::floor(MinX)), Top = M.PY + int64_t(std::floor(MinY));
  ClipBox Box = ClipTo(Dest, Left, Top, M.PX + int64_t(std::ceil(MaxX)) + 1 - Left,
                       M.PY + int64_t(std::ceil(MaxY)) + 1 - Top);
  if (Box.Empty()) return nullptr;
  // Always weighed, also at (100, 0): a weigh keeps a 5-5-5 pixel's top bit clear, a copy would not.
  SpanEffect E = WeighEffect(Dest.Format, Effect.A, Effect.B);
  E.Kind = SpanEffect::Weigh;
  BindWeighs(E);
  const SolidBox Solids = SolidBoxOf(Src, Key);
  if (Solids.Empty()) return nullptr;
  const SteppedShadow Stepper(M, Src, Box, Solids);
  constexpr int32_t Chunk = SteppedShadow::MaxRow;
  OneColour One;
  if (Stepper.DrawsRows()) {
    const uint16_t* Top = RowOf(Src, Solids.Y0);
    One.Colour = Top[FirstSolid(Top, Src.Width, Key)];
  }
  if (Stepper.DrawsRows() && ChosenShadowTables(Stepper.RowAt(Box.DstY, Box.DstX, Key))) {
    // Each channel as the weigh works it out (WeighPixel), for every destination value.
    const Layout& L = LayoutOf(E.Mode);
    auto Fill = [&](uint16_t* Table, uint32_t Count, int32_t Channel, uint32_t Shift, uint32_t Max) {
      const uint32_t S = (One.Colour >> Shift & Max) * E.Src[Channel];
      for (uint32_t C = 0; C < Count; ++C) Table[C] = uint16_t(std::min((S + (C & Max) * E.Dst[Channel]) / 100, Max) << Shift);
    };
    Fill(One.R, 32, 0, L.RShift, L.RMax);
    Fill(One.G, 64, 1, L.GShift, L.GMax);
    Fill(One.B, 32, 2, 0, L.BMax);
  }
  int64_t FirstRow = Box.DstY, EndRow = int64_t(Box.DstY) + Box.Height;
  Stepper.Rows(FirstRow, EndRow);
  const bool InJobs = Stepper.DrawsRows();
  ShadowRowJob Jobs[SteppedShadow::ShadowBatch];
  int64_t Ys[SteppedShadow::ShadowBatch], Xs[SteppedShadow::ShadowBatch];
  int32_t Count = 0;
  uint16_t Pixels[Chunk];
  const SteppedRow Row = Stepper.RowAt(FirstRow, 0, Key);  // for the jobs: all but S and T
  if (InJobs) {
    const bool Walked = Stepper.WalkRows(FirstRow, EndRow, Box.DstX, int64_t(Box.DstX) + Box.Width,
                                         [&](int64_t DY, int64_t At, int32_t N, int64_t S, int64_t T) {
      // S and T stored on their own after the copy: a copy of a row just stored field by field
      // would wait for those stores.
      Jobs[Count].R = Row, Jobs[Count].R.S = S, Jobs[Count].R.T = T;
      Jobs[Count].N = N, Jobs[Count].D = RowOf(Dest, DY) + At;
      Ys[Count] = DY, Xs[Count] = At;
      if (++Count == SteppedShadow::ShadowBatch) Stepper.DrawJobs(Jobs, Ys, Xs, Count, Key, E, One), Count = 0;
    });
    if (Walked) FirstRow = EndRow;
  }
  for (int64_t DY = FirstRow; DY < EndRow; ++DY) {
    int64_t X0, X1;
    Stepper.Reach(DY, Box.DstX, int64_t(Box.DstX) + Box.Width, X0, X1);
    uint16_t* D = RowOf(Dest, DY);
    for (int64_t At = X0; At < X1; At += Chunk) {
      const int32_t N = int32_t(std::min<int64_t>(Chunk, X1 - At));
      if (!InJobs) {
        Stepper.Gather(DY, At, N, Key, Pixels);
        ApplyKeyedSpan(E, D + At, Pixels, N, Key);
        continue;
      }
      const SteppedRow R = Stepper.RowAt(DY, At, Key);
      Jobs[Count].R = Row, Jobs[Count].R.S = R.S, Jobs[Count].R.T = R.T;  // as above
      Jobs[Count].N = N, Jobs[Count].D = D + At;
      Ys[Count] = DY, Xs[Count] = At;
      if (++Count == SteppedShadow::ShadowBatch) Stepper.DrawJobs(Jobs, Ys, Xs, Count, Key, E, One), Count = 0;
    }
  }
  if (Count) Stepper.DrawJobs(Jobs, Ys, Xs, Count, Key, E, One);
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
  // An empty plane may have no pixels at all: nothing to draw, and nothing of it is touched.
  if (IsEmpty(*Src) || IsEmpty(*Dest)) return nullptr;
  const int64_t OX = int64_t(X) - Dest->OffsetX, OY = int64_t(Y) - Dest->OffsetY;
  switch (Effect->Mode) {
    case beShadow:
      return DrawPlaneShadow(*Src, Key, *Dest, X, Y, *Effect);
    case beOutline:  // the plane copied in the same pass: its solid pixels are never outline
    case beOutlineOnly:
      DrawPlaneOutline(*Src, Key, *Dest, OX, OY, ColorOf(*Effect, Dest->Format), Effect->Mode == beOutline);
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
