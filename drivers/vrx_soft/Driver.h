// The inside of the software effects driver: its state, pixel helpers and the entry bodies.
// Every entry body returns nullptr on success or its error text; the gate turns that into the
// contract's failure flag. Formats and semantics are written down in FORMAT.md.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "drivers/PixelRuns.h"
#include "drivers/RLESpriteRecords.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the frame data is little-endian");

namespace vrx {

using Failure = const char*;

constexpr const char* IdentityText = "Glimmerax software effects driver 1.0";
constexpr uint32_t FrameFormatWord = 0x524C0001;  // "RL", version 1
constexpr uint32_t MaxFrameSide = 65535;

struct WeighTable;

// The driver's state: the pixel mode of the latest start, how many starts are open and the
// weighs chosen at the latest start (the best the processor has until then).
struct DriverState {
  int32_t Mode = 0;
  int32_t Starts = 0;
  const WeighTable* Weighs = nullptr;
};
extern DriverState State;
inline bool Started() { return State.Starts > 0; }
constexpr const char* NotStarted = "The driver is not started.";

// Values of the gate.
inline int32_t IntOf(uintptr_t V) { return int32_t(uint32_t(V)); }
template <class T> T* PtrOf(uintptr_t V) { return reinterpret_cast<T*>(V); }
template <class T> uintptr_t ValueOf(T* P) { return reinterpret_cast<uintptr_t>(P); }

// ---- pixels -------------------------------------------------------------------------------
// Channel layout of a pixel mode: red and green shifts, channel maxima (blue sits at bit 0).
struct Layout {
  uint32_t RShift, GShift;
  uint32_t RMax, GMax, BMax;
};
constexpr Layout Layout555{10, 5, 31, 31, 31};
constexpr Layout Layout565{11, 5, 31, 63, 31};
inline bool KnownMode(int32_t Mode) { return Mode == VRXMode555 || Mode == VRXMode565; }
inline const Layout& LayoutOf(int32_t Mode) { return Mode == VRXMode555 ? Layout555 : Layout565; }

inline uint16_t PixelOfRGB(uint32_t R, uint32_t G, uint32_t B, int32_t Mode) {
  if (Mode == VRXMode555) return uint16_t((R >> 3) << 10 | (G >> 3) << 5 | B >> 3);
  return uint16_t((R >> 3) << 11 | (G >> 2) << 5 | B >> 3);
}
inline uint16_t Pixel555To565(uint16_t P) {
  uint32_t G = (P >> 5) & 31;
  return uint16_t((P & 0x7C00) << 1 | ((G << 1) | (G >> 4)) << 5 | (P & 31));
}
inline uint16_t Pixel565To555(uint16_t P) { return uint16_t(((P >> 1) & 0x7FE0) | (P & 31)); }
inline uint16_t ConvertPixel(uint16_t P, int32_t From, int32_t To) {
  if (From == To) return P;
  return To == VRXMode555 ? Pixel565To555(P) : Pixel555To565(P);
}

// Eight pixels in one vector register.
using U16x8 = uint16_t __attribute__((vector_size(16)));

inline uint16_t Load16(const void* P) { uint16_t V; std::memcpy(&V, P, 2); return V; }
inline uint32_t Load32(const void* P) { uint32_t V; std::memcpy(&V, P, 4); return V; }
inline void Store16(void* P, uint16_t V) { std::memcpy(P, &V, 2); }
inline void Store32(void* P, uint32_t V) { std::memcpy(P, &V, 4); }

// N pixels of Color: eight per store, the last stores overlapping the ones before.
inline void FillRun(uint16_t* D, int32_t N, uint16_t Color) {
  if (N >= 8) {
    const U16x8 Eight = U16x8{} + Color;
    for (int32_t I = 0; I + 8 < N; I += 8) std::memcpy(D + I, &Eight, 16);
    std::memcpy(D + N - 8, &Eight, 16);
    return;
  }
  const uint64_t Four = 0x0001000100010001ull * Color;
  if (N >= 4) {
    std::memcpy(D, &Four, 8), std::memcpy(D + N - 4, &Four, 8);
  } else if (N >= 2) {
    std::memcpy(D, &Four, 4), std::memcpy(D + N - 2, &Four, 4);
  } else if (N == 1) {
    D[0] = Color;
  }
}

// ---- planes -------------------------------------------------------------------------------
Failure CheckPlane(const TBitPlaneDesc* Plane);
// A plane without a pixel (its pixel pointer may then be null).
inline bool IsEmpty(const TBitPlaneDesc& Plane) { return Plane.Width == 0 || Plane.Height == 0; }
inline uint16_t* RowOf(const TBitPlaneDesc& P, int64_t Y) {
  return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(P.Bits) + Y * P.Pitch);
}

// The part of a W x H picture placed at (OriginX, OriginY) of Dest that lies inside Dest.
struct ClipBox {
  int32_t SrcX = 0, SrcY = 0;   // first visible pixel of the picture
  int32_t DstX = 0, DstY = 0;   // where it lands
  int32_t Width = 0, Height = 0;
  bool Empty() const { return Width <= 0 || Height <= 0; }
};
ClipBox ClipTo(const TBitPlaneDesc& Dest, int64_t OriginX, int64_t OriginY, int64_t W, int64_t H);

// ---- frames -------------------------------------------------------------------------------
constexpr uint32_t FrameTable = 4;  // where a frame's row table starts
// A frame's header words and data as the walker needs them.
struct Frame {
  uint8_t* Data = nullptr;
  uint32_t Size = 0;
  uint32_t Width = 0, Height = 0;
  int32_t Mode = 0;
  uint32_t Top = 0, Rows = 0;
};

// ---- spans --------------------------------------------------------------------------------
// What a draw does to one stretch of pixels, prepared once per draw from the effect record.
struct SpanEffect;
// Every run of frame F inside Box drawn weighed onto Dest (the frame's origin at OX, OY); false at
// the first run that would lead outside the frame (Runs.h).
using WeighFrameFn = bool (*)(const SpanEffect& E, const Frame& F, const ClipBox& Box, const TBitPlaneDesc& Dest,
                              int64_t OX, int64_t OY);
using WeighKeyedFn = void (*)(const SpanEffect& E, uint16_t* D, const uint16_t* S, int32_t N, uint16_t Key);
struct SpanEffect {
  enum Kind { Copy, Fill, Weigh } Kind = Copy;
  int32_t Mode = VRXMode565;
  uint16_t Color = 0;
  uint32_t Src[3] = {}, Dst[3] = {};  // per cent of red, green, blue
  // Src then Dst, each amount repeated for a register of sixteen lanes (set when bound).
  alignas(32) uint16_t Lanes[6][16];
  // The weighs for the mode, the amounts and the processor, bound when the effect is made.
  WeighKeyedFn Keyed = nullptr;
  WeighFrameFn Frame = nullptr;
};
// A row of a shadow stepped in 32.32 fixed point (PlaneEffects.cpp): the plane column is S >> 32
// and the plane row T >> 32, both stepped once a pixel. Gather functions fill Out[0..N) with the
// plane pixels (the key outside the plane) and list in Exact the pixels whose S or T lies within
// StepMargin of a pixel border, which the caller maps exactly; they return how many they listed.
struct SteppedRow {
  int64_t S = 0, T = 0, SStep = 0, TStep = 0;
  uint64_t Width = 0, Height = 0;
  const uint8_t* Bits = nullptr;
  int64_t Pitch = 0;
  uint16_t Key = 0;
};
constexpr uint32_t StepMargin = 1u << 20;  // 2^-12 of a pixel
inline bool NearBorder(int64_t F) { return uint32_t(uint32_t(F) + StepMargin) < 2 * StepMargin; }
using GatherFn = int32_t (*)(const SteppedRow& R, int32_t N, uint16_t* Out, int32_t* Exact);
int32_t GatherPortable(const SteppedRow& R, int32_t N, uint16_t* Out, int32_t* Exact);
GatherFn ChosenGather();
// Rows of a shadow sampled and drawn in one pass (where the instruction set has it): for each job,
// each of D[0..N) whose plane pixel is solid weighed with it by E (a weigh), except the pixels its
// stepping lists as a gather lists them, which are left for the caller: they are put in Exact +
// K MaxRow for job K and counted in its Exacts, -1 when the job's row was not taken at all (the
// caller then gathers and weighs it). The jobs share all of R but S and T.
struct ShadowRowJob {
  static constexpr int32_t MaxRow = 256;  // the most pixels of one job
  SteppedRow R;
  int32_t N = 0;
  uint16_t* D = nullptr;
  int32_t Exacts = 0;
};
// One's tables, when given, are the weigh of the plane's first solid colour: a shadow is mostly
// cast by a silhouette of one colour.
struct OneColour {
  uint16_t Colour = 0;
  // The weighed channel in place for each destination channel value: red by (D >> red's shift)
  // mod 32, green by (D >> 5) mod 64, blue by D mod 32, each pixel the three ORed.
  alignas(64) uint16_t R[32], G[64], B[32];
};
using ShadowRowsFn = void (*)(ShadowRowJob* Jobs, int32_t Count, const SpanEffect& E, const OneColour& One,
                              int32_t* Exact);
ShadowRowsFn ChosenShadowRows();  // nullptr where there is none
// Whether those rows read a OneColour's tables, for rows stepped as R is.
using ShadowTablesFn = bool (*)(const SteppedRow& R);
bool ChosenShadowTables(const SteppedRow& R);
// The smallest box [Box[0], Box[1]] x [Box[2], Box[3]] (columns, rows; inclusive) holding every
// solid pixel of a plane of at least one pixel; false when there is none.
using SolidBoxFn = bool (*)(const TBitPlaneDesc& Src, uint16_t Key, int64_t* Box);
SolidBoxFn ChosenSolidBox();  // nullptr where the portable search is the one

// Whether every pixel of Row[0..N) is the key (the shadow's solid box).
using AllKeyFn = bool (*)(const uint16_t* Row, int32_t N, uint16_t Key);
bool AllKeyPortable(const uint16_t* Row, int32_t N, uint16_t Key);
AllKeyFn ChosenAllKey();

// One destination row of an outline (PlaneEffects.cpp): Up, Row and Down are the plane rows
// around, key outside the plane, read from one column before to one after each of D[0..N); the
// pixels that are the key but touch a solid one become Color. With WithPlane, solid pixels are
// copied as well.
using OutlineFn = void (*)(uint16_t* D, int32_t N, const uint16_t* Up, const uint16_t* Row, const uint16_t* Down,
                           uint16_t Key, uint16_t Color, bool WithPlane);
void OutlinePortable(uint16_t* D, int32_t N, const uint16_t* Up, const uint16_t* Row, const uint16_t* Down,
                     uint16_t Key, uint16_t Color, bool WithPlane);
OutlineFn ChosenOutline();

// Modes 0, 2, 4 and 2048; any other gives its failure text.
Failure MakeSpanEffect(const TBlitEffect* Effect, int32_t Mode, SpanEffect& Out);
SpanEffect WeighEffect(int32_t Mode, int32_t SrcAmount, int32_t DstAmount);
// Binds E.Keyed and E.Frame for E's mode and amounts (the effect makers above do it).
void BindWeighs(SpanEffect& E);
// The weighs a start chooses (see Spans.cpp).
const WeighTable& ChooseWeighs();
// The non-key pixels of Src[0..N) onto Dest[0..N); key pixels leave Dest as it is.
void ApplyKeyedSpan(const SpanEffect& E, uint16_t* Dest, const uint16_t* Src, int32_t N, uint16_t Key);
uint16_t WeighPixel(const SpanEffect& E, uint16_t S, uint16_t D);
uint16_t ColorOf(const TBlitEffect& Effect, int32_t Mode);

// ---- entry bodies -------------------------------------------------------------------------
Failure BuildFrame(uintptr_t* V);
Failure ConvertFrame(uintptr_t* V);
Failure DrawFrame(uintptr_t* V);
Failure DrawPlane(uintptr_t* V);

// Plane effects that are not spans (PlaneEffects.cpp).
Failure DrawPlaneShadow(const TBitPlaneDesc& Src, uint16_t Key, const TBitPlaneDesc& Dest, int32_t X,
                        int32_t Y, const TBlitEffect& Effect);
void DrawPlaneOutline(const TBitPlaneDesc& Src, uint16_t Key, const TBitPlaneDesc& Dest, int64_t OriginX,
                      int64_t OriginY, uint16_t Color, bool WithPlane);
void DrawPlaneSpans(const TBitPlaneDesc& Src, uint16_t Key, const TBitPlaneDesc& Dest, int64_t OriginX,
                    int64_t OriginY, const SpanEffect& E);

}  // namespace vrx
