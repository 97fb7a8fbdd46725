// Planes, clipping and the span work every draw comes down to: copy, fill and weigh a stretch
// of pixels.
#include <cstdlib>
#include <string_view>

#include "drivers/vrx_soft/Driver.h"
#include "drivers/vrx_soft/Packed.h"
#include "drivers/vrx_soft/Runs.h"

namespace vrx {

// Returns nullptr when the plane can be used, otherwise the reason. A plane with no width or
// height passes before its pixels and pitch are looked at, so success does not mean that Bits is
// set.
Failure CheckPlane(const TBitPlaneDesc* Plane) {
  if (!Plane) return "No plane description.";
  if (!KnownMode(Plane->Format)) return "Pixel mode of the plane not supported.";
  if (Plane->Width < 0 || Plane->Height < 0) return "Bad plane size.";
  if (Plane->Width == 0 || Plane->Height == 0) return nullptr;
  if (!Plane->Bits) return "The plane has no pixels.";
  if (Plane->Pitch < 2 * int64_t(Plane->Width)) return "Bad plane pitch.";
  // One test covers the low bits of both values: with an even base and an even pitch, every row
  // starts on an even address, as 16-bit pixel access needs.
  if ((ValueOf(Plane->Bits) | uintptr_t(Plane->Pitch)) & 1) return "The plane is not aligned.";
  return nullptr;
}

// Intersects the W by H source placed at the origin with the plane, in 64 bits so that far-off
// origins do not wrap. With OriginX -5, W 20 and a plane 100 wide, X0 is 0 and X1 is 15, giving
// SrcX 5, DstX 0 and Width 15.
ClipBox ClipTo(const TBitPlaneDesc& Dest, int64_t OriginX, int64_t OriginY, int64_t W, int64_t H) {
  int64_t X0 = std::max<int64_t>(OriginX, 0), Y0 = std::max<int64_t>(OriginY, 0);
  int64_t X1 = std::min<int64_t>(OriginX + W, Dest.Width), Y1 = std::min<int64_t>(OriginY + H, Dest.Height);
  ClipBox Box;
  if (X1 <= X0 || Y1 <= Y0) return Box;
  Box.SrcX = int32_t(X0 - OriginX);
  Box.SrcY = int32_t(Y0 - OriginY);
  Box.DstX = int32_t(X0);
  Box.DstY = int32_t(Y0);
  Box.Width = int32_t(X1 - X0);
  Box.Height = int32_t(Y1 - Y0);
  return Box;
}

namespace {

// Amounts are hundredths. The upper limit lets each fit a 16-bit lane, and keeps the sums in Weigh
// small: at most 2 * 63 * 1023 = 128898 for a six-bit channel.
uint32_t AmountOf(int32_t V) { return uint32_t(std::clamp(V, 0, 1023)); }

template <int32_t Mode>
inline uint16_t Weigh(const SpanEffect& E, uint32_t S, uint32_t D) {
  constexpr Layout L = Mode == VRXMode555 ? Layout555 : Layout565;
  // Each channel is weighed apart and rounded down: source 20 and destination 11 at 50 each give
  // 1550 / 100 = 15.
  uint32_t R = ((S >> L.RShift & L.RMax) * E.Src[0] + (D >> L.RShift & L.RMax) * E.Dst[0]) / 100;
  uint32_t G = ((S >> L.GShift & L.GMax) * E.Src[1] + (D >> L.GShift & L.GMax) * E.Dst[1]) / 100;
  uint32_t B = ((S & L.BMax) * E.Src[2] + (D & L.BMax) * E.Dst[2]) / 100;
  // Amounts that add up to more than 100 can pass a channel's maximum. Without the clamp before
  // the shift, the excess would spill into the neighbouring channel.
  return uint16_t(std::min(R, L.RMax) << L.RShift | std::min(G, L.GMax) << L.GShift | std::min(B, L.BMax));
}

template <int32_t Mode, bool WithDest>
void PortableWeighRun(const SpanEffect& E, uint16_t* D, const uint8_t* S, int32_t N) {
  for (int32_t I = 0; I < N; ++I) D[I] = Weigh<Mode>(E, Load16(S + 2 * I), D[I]);
}

template <int32_t Mode, bool WithDest>
void PortableWeighKeyed(const SpanEffect& E, uint16_t* D, const uint16_t* S, int32_t N, uint16_t Key) {
  for (int32_t I = 0; I < N; ++I)
    if (S[I] != Key) D[I] = Weigh<Mode>(E, S[I], D[I]);
}

template <int32_t Mode, bool WithDest>
bool PortableWeighFrame(const SpanEffect& E, const Frame& F, const ClipBox& Box, const TBitPlaneDesc& Dest, int64_t OX,
                        int64_t OY) {
  return DrawRunsOf(F, Box, Dest, OX, OY,
                    [&E](uint16_t* D, const uint8_t* S, int32_t N) { PortableWeighRun<Mode, WithDest>(E, D, S, N); });
}

// The weighs of the best instruction set the processor has, asked of it once. The environment
// variable "ZARN_VRX_SIMD" ("avx2", "sse2", "none") asks for a lesser one, read when the driver is
// started: the tests compare every set with the first draws.
#if VRX_PACKED
bool HasAvx2() {
  static const bool Has = __builtin_cpu_supports("avx2");
  return Has;
}
bool HasAvx512() {
  static const bool Has = HasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
  return Has;
}
#endif

const WeighTable& BestWeighs() {
#if VRX_PACKED
  static const WeighTable& Best = HasAvx512() ? Avx512Weighs() : HasAvx2() ? Avx2Weighs() : Sse2Weighs();
  return Best;
#else
  return PortableWeighs();
#endif
}

// With no set chosen in State the best one serves, so a draw that does not ask for Started(), such
// as DrawFrame, still finds its functions.
const WeighTable& Weighs() { return State.Weighs ? *State.Weighs : BestWeighs(); }

// The keyed forms: pixels of S that are the key leave D as it is, the others become themselves
// (a copy) or Color (a fill), eight at a time through a mask.
template <bool Fill>
void SelectKeyed(uint16_t* D, const uint16_t* S, int32_t N, uint16_t Key, uint16_t Color) {
  int32_t I = 0;
  const U16x8 Eight = U16x8{} + Color;
  for (; I + 8 <= N; I += 8) {
    U16x8 SV, DV;
    std::memcpy(&SV, S + I, 16);
    std::memcpy(&DV, D + I, 16);
    // The comparison gives all ones in each lane equal to the key and zeros elsewhere, so Keep
    // selects whole pixels bit by bit.
    U16x8 Keep = U16x8(SV == Key);
    DV = (DV & Keep) | ((Fill ? Eight : SV) & ~Keep);
    std::memcpy(D + I, &DV, 16);
  }
  // The last N % 8 pixels go one by one, so nothing past the span is read or written: N = 21 takes
  // two blocks and five single pixels.
  for (; I < N; ++I) D[I] = S[I] == Key ? D[I] : Fill ? Color : S[I];
}

// At 100 and 0 a channel value v comes back as v * 100 / 100 = v, so the weighing can be replaced
// by a plain copy.
bool IsCopy(const SpanEffect& E) {
  for (int C = 0; C < 3; ++C)
    if (E.Src[C] != 100 || E.Dst[C] != 0) return false;
  return true;
}

}  // namespace

// The same object must come back from each call: ChosenSolidBits compares its address with
// State.Weighs to recognise the portable set.
const WeighTable& PortableWeighs() {
  // The pairs are ordered by mode, 555 then 565, and within each by WithDest, false then true.
  // BindWeighs indexes them in that order.
  static const WeighTable Table{{{PortableWeighKeyed<VRXMode555, false>, PortableWeighKeyed<VRXMode555, true>},
                                 {PortableWeighKeyed<VRXMode565, false>, PortableWeighKeyed<VRXMode565, true>}},
                                {{PortableWeighFrame<VRXMode555, false>, PortableWeighFrame<VRXMode555, true>},
                                 {PortableWeighFrame<VRXMode565, false>, PortableWeighFrame<VRXMode565, true>}},
                                GatherPortable, AllKeyPortable, OutlinePortable};
  return Table;
}

#if VRX_PACKED
const WeighTable& Sse2Weighs() {
  static const WeighTable Table = PackedTable<Sse2Ops>(GatherPortable);
  return Table;
}
#endif

// A variable that is not set, an unknown name, or "avx2" on a processor without it falls through
// to the best set.
const WeighTable& ChooseWeighs() {
  const char* Asked = std::getenv("ZARN_VRX_SIMD");
  const std::string_view Set = Asked ? Asked : "";
#if VRX_PACKED
  if (Set == "avx2" && HasAvx2()) return Avx2Weighs();
  if (Set == "sse2") return Sse2Weighs();
#endif
  if (Set == "none") return PortableWeighs();
  return BestWeighs();
}

GatherFn ChosenGather() { return Weighs().Gather; }
ShadowRowsFn ChosenShadowRows() { return Weighs().ShadowRows; }
// A set may have no ShadowTables function; the answer is then false.
bool ChosenShadowTables(const SteppedRow& R) { return Weighs().ShadowTables && Weighs().ShadowTables(R); }
SolidBoxFn ChosenSolidBox() { return Weighs().SolidBox; }
OutlineFn ChosenOutline() { return Weighs().Outline; }
AllKeyFn ChosenAllKey() { return Weighs().AllKey; }

// The lighter weighs when no destination amount counts.
void BindWeighs(SpanEffect& E) {
  // Mode, Src and Dst must be final before this call, as the lanes and both function choices are
  // derived from them.
  const bool Mode565 = E.Mode == VRXMode565, WithDest = (E.Dst[0] | E.Dst[1] | E.Dst[2]) != 0;
  for (int C = 0; C < 3; ++C)
    for (uint16_t& L : E.Lanes[C]) L = uint16_t(E.Src[C]);
  for (int C = 0; C < 3; ++C)
    for (uint16_t& L : E.Lanes[3 + C]) L = uint16_t(E.Dst[C]);
  E.Keyed = Weighs().Keyed[Mode565][WithDest];
  E.Frame = Weighs().Frame[Mode565][WithDest];
}

uint16_t ColorOf(const TBlitEffect& Effect, int32_t Mode) {
  return PixelOfRGB(Effect.Red, Effect.Green, Effect.Blue, Mode);
}

SpanEffect WeighEffect(int32_t Mode, int32_t SrcAmount, int32_t DstAmount) {
  SpanEffect E;
  E.Kind = SpanEffect::Weigh;
  E.Mode = Mode;
  for (int C = 0; C < 3; ++C) {
    E.Src[C] = AmountOf(SrcAmount);
    E.Dst[C] = AmountOf(DstAmount);
  }
  if (IsCopy(E)) E.Kind = SpanEffect::Copy;
  BindWeighs(E);
  return E;
}

// Out is changed even when the mode is refused. For a plain copy or a fill Keyed and Frame are not
// bound here, so callers must go by Kind before using them.
Failure MakeSpanEffect(const TBlitEffect* Effect, int32_t Mode, SpanEffect& Out) {
  if (!Effect) return "No effect record.";
  Out.Kind = SpanEffect::Copy;
  Out.Mode = Mode;
  switch (Effect->Mode) {
    case beNormal:
      return nullptr;
    case beMono:
      Out.Kind = SpanEffect::Fill;
      Out.Color = ColorOf(*Effect, Mode);
      return nullptr;
    case beBlend:
      Out = WeighEffect(Mode, Effect->A, Effect->B);
      return nullptr;
    case beColorize:
      Out.Kind = SpanEffect::Weigh;
      for (int C = 0; C < 3; ++C) {
        Out.Src[C] = AmountOf(Effect->Amount[C]);
        Out.Dst[C] = AmountOf(Effect->Base[C]);
      }
      // This test needs all three channels filled in, since one channel that differs from 100 and
      // 0 rules out the copy.
      if (IsCopy(Out)) Out.Kind = SpanEffect::Copy;
      BindWeighs(Out);
      return nullptr;
    default:
      return "Effect mode not supported.";
  }
}

uint16_t WeighPixel(const SpanEffect& E, uint16_t S, uint16_t D) {
  return E.Mode == VRXMode555 ? Weigh<VRXMode555>(E, S, D) : Weigh<VRXMode565>(E, S, D);
}

void ApplyKeyedSpan(const SpanEffect& E, uint16_t* Dest, const uint16_t* Src, int32_t N, uint16_t Key) {
  switch (E.Kind) {
    case SpanEffect::Copy:
      SelectKeyed<false>(Dest, Src, N, Key, 0);
      break;
    case SpanEffect::Fill:
      SelectKeyed<true>(Dest, Src, N, Key, E.Color);
      break;
    case SpanEffect::Weigh:
      // Keyed is the function BindWeighs picked, so an effect of this kind must have passed
      // through it.
      E.Keyed(E, Dest, Src, N, Key);
      break;
  }
}

}  // namespace vrx
