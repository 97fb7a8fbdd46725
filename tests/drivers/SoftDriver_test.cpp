// The software effects driver, driven through the engine's call gate: every effect mode against a
// plain per-pixel reference on small planes with a guard border, in both pixel modes, at every
// edge; building, converting and refusing damaged frames.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/glimrax.h"
#include "platform/Display.h"
#include "tests/drivers/DriverTestData.h"

namespace {

// ---- a plain reference of the pixel arithmetic -------------------------------------------------

struct Channels {
  // Values stay in the pixel's own width: R and B run 0 to 31, G runs 0 to 31 in 5-5-5 and 0 to 63
  // in 5-6-5.
  int R, G, B;
};
int GreenMax(int Mode) { return Mode == VRXMode555 ? 31 : 63; }
Channels Split(uint16_t P, int Mode) {
  if (Mode == VRXMode555) return {(P >> 10) & 31, (P >> 5) & 31, P & 31};
  return {P >> 11, (P >> 5) & 63, P & 31};
}
// Nothing is clamped here, so a channel above its maximum would spill into its neighbour; callers
// must pass values already in range.
uint16_t Join(Channels C, int Mode) {
  return uint16_t(Mode == VRXMode555 ? (C.R << 10 | C.G << 5 | C.B) : (C.R << 11 | C.G << 5 | C.B));
}
// Percentages outside 0 to 1023 are pulled to the nearest end, so the table's -5/2000 blend is
// computed as 0/1023.
int Amount(int V) { return std::min(std::max(V, 0), 1023); }
// Both products are added before the one truncating division, and the cap comes last. At 50/50 two
// channels of 1 give (50 + 50) / 100 = 1, where dividing each product first would give 0. At
// 80/100 a source of 20 over 10 gives 26, while 31 over 31 gives 55 and is capped at 31.
uint16_t RefWeigh(int Mode, uint16_t S, uint16_t D, std::array<int, 3> SA, std::array<int, 3> DA) {
  Channels Src = Split(S, Mode), Dst = Split(D, Mode);
  auto One = [](int Sc, int Dc, int A, int B, int Max) { return std::min(Max, (Sc * Amount(A) + Dc * Amount(B)) / 100); };
  return Join({One(Src.R, Dst.R, SA[0], DA[0], 31), One(Src.G, Dst.G, SA[1], DA[1], GreenMax(Mode)),
               One(Src.B, Dst.B, SA[2], DA[2], 31)},
              Mode);
}
// Low bits are cut off, not rounded. (10, 200, 90) becomes 1, 50, 11 in 5-6-5, which joins to
// 0x0E4B, and 1, 25, 11 in 5-5-5.
uint16_t RefColor(uint8_t R, uint8_t G, uint8_t B, int Mode) {
  return Join({R >> 3, Mode == VRXMode555 ? G >> 3 : G >> 2, B >> 3}, Mode);
}
uint16_t Ref565To555(uint16_t P) {
  Channels C = Split(P, VRXMode565);
  return Join({C.R, C.G >> 1, C.B}, VRXMode555);
}
// The top green bit is repeated at the bottom so that the ends of the range survive: 0 stays 0 and
// 31 becomes 63, while 15 becomes 30 and 16 becomes 33.
uint16_t Ref555To565(uint16_t P) {
  Channels C = Split(P, VRXMode555);
  return Join({C.R, (C.G << 1) | (C.G >> 4), C.B}, VRXMode565);
}

// A deterministic pixel source.
struct Lcg {
  uint32_t S;
  uint32_t Next() { return S = S * 1664525u + 1013904223u; }
  // The low byte is dropped because the low bits of such a generator repeat after short periods.
  // In 5-5-5 bit 15 is kept clear, so Split followed by Join returns the same value.
  uint16_t Pixel(int Mode) { return uint16_t((Next() >> 8) & (Mode == VRXMode555 ? 0x7FFF : 0xFFFF)); }
};

// A picture: the source of frames and planes. Key pixels are transparent.
struct Picture {
  int W, H, Mode;
  uint16_t Key;
  // Row by row without padding, W * H entries; At does no range check.
  std::vector<uint16_t> Px;
  uint16_t At(int X, int Y) const { return Px[size_t(Y) * W + X]; }
  // The descriptor points into Px, so it is valid only while this Picture lives and Px is not
  // resized. The pitch is in bytes, two per pixel. The cast is there because the descriptor takes
  // a pointer to writable pixels even for a source.
  TBitPlaneDesc Desc(int OffsetX = 0, int OffsetY = 0) const {
    return {const_cast<uint16_t*>(Px.data()), W, H, Mode, 2 * W, OffsetX, OffsetY};
  }
};

// 7 x 6 with a transparent first row, a transparent middle row, holes and a solid run.
Picture Figure(int Mode, uint32_t Seed = 7) {
  Lcg R{Seed};
  Picture P{7, 6, Mode, RefColor(255, 0, 255, Mode), {}};
  for (int Y = 0; Y < P.H; ++Y)
    for (int X = 0; X < P.W; ++X) {
      uint16_t V = R.Pixel(Mode);
      // A random pixel that happens to equal the key would turn into an unplanned hole; flipping
      // its lowest blue bit keeps it solid.
      if (V == P.Key) V ^= 1;
      // The top four bits of the random word are below 4 in about a quarter of the cases. In rows
      // 0 and 3 the second Next is skipped, so changing the row tests also changes the pixels that
      // follow.
      bool Hole = Y == 0 || Y == 3 || (R.Next() >> 28) < 4;
      P.Px.push_back(Hole ? P.Key : V);
    }
  return P;
}

// A destination plane of deterministic pixels inside its guard border.
struct Plane : GuardedPlane {
  // Planes of equal size, mode and seed start out with the same pixels. The tests depend on this:
  // Got and Want are built separately, and a later difference comes from the drawing.
  Plane(int W, int H, int Mode, uint32_t Seed = 3) : GuardedPlane(W, H, Mode) {
    Lcg R{Seed};
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) At(X, Y) = R.Pixel(Mode);
  }
};
std::string Diff(const Plane& Got, const Plane& Want) { return FirstDifference(Got, Want); }

using PixelOp = std::function<uint16_t(uint16_t S, uint16_t D)>;

// The reference draw: every non-key pixel of P at (X - OffsetX + x, Y - OffsetY + y) inside Dest.
void RefDraw(Plane& Dest, const Picture& P, int X, int Y, int OffsetX, int OffsetY, const PixelOp& Op) {
  for (int SY = 0; SY < P.H; ++SY)
    for (int SX = 0; SX < P.W; ++SX) {
      // The offset is subtracted: with X = 2 and OffsetX = -2 column 0 lands on 4, and with Y = 2
      // and OffsetY = 3 row 0 lands on -1 and is clipped.
      int DX = X - OffsetX + SX, DY = Y - OffsetY + SY;
      if (P.At(SX, SY) == P.Key || DX < 0 || DY < 0 || DX >= Dest.W || DY >= Dest.H) continue;
      Dest.At(DX, DY) = Op(P.At(SX, SY), Dest.At(DX, DY));
    }
}

// ---- the effects of the table ------------------------------------------------------------------

struct EffectCase {
  std::string Name;
  TBlitEffect Effect;
  // The mode is a parameter, so one table of cases serves both pixel modes.
  std::function<uint16_t(int Mode, uint16_t S, uint16_t D)> Ref;
};

TBlitEffect Blend(int A, int B) {
  TBlitEffect E;
  E.Mode = beBlend, E.A = A, E.B = B;
  return E;
}
TBlitEffect Colorize(std::array<int, 3> A, int Base) {
  TBlitEffect E;
  E.Mode = beColorize;
  for (int I = 0; I < 3; ++I) E.Amount[I] = A[I], E.Base[I] = Base;
  return E;
}
// Mode can be replaced because the outline effects take their colour from the same three fields.
TBlitEffect Mono(uint8_t R, uint8_t G, uint8_t B, int Mode = beMono) {
  TBlitEffect E;
  E.Mode = Mode, E.Red = R, E.Green = G, E.Blue = B;
  return E;
}

std::vector<EffectCase> SpanCases() {
  std::vector<EffectCase> Cases = {
      {"plain", TBlitEffect{}, [](int, uint16_t S, uint16_t) { return S; }},
      {"mono", Mono(10, 200, 90), [](int M, uint16_t, uint16_t) { return RefColor(10, 200, 90, M); }},
  };
  // The pairs cover plain copying, even mixing, sums that saturate and amounts outside the clamp.
  // With -5/2000 a destination channel of 3 becomes 3 * 1023 / 100 = 30, and one of 4 would be 40
  // and is capped at 31. A and B are captured by value because the functions outlive the loop.
  for (auto [A, B] : std::vector<std::pair<int, int>>{{100, 0}, {50, 50}, {80, 100}, {30, 70}, {100, 100}, {0, 100}, {-5, 2000}})
    Cases.push_back({"blend " + std::to_string(A) + "/" + std::to_string(B), Blend(A, B),
                     [A = A, B = B](int M, uint16_t S, uint16_t D) { return RefWeigh(M, S, D, {A, A, A}, {B, B, B}); }});
  // The source amounts differ per channel, so channels mixed up by the driver would show. 400
  // drives blue into the cap: a source of 8 alone already gives 32.
  for (auto [C, Base] : std::vector<std::pair<std::array<int, 3>, int>>{
           {{117, 39, 39}, 0}, {{25, 100, 400}, 100}, {{100, 100, 100}, 0}, {{50, 0, 75}, 50}})
    Cases.push_back({"colorize " + std::to_string(C[0]) + "," + std::to_string(C[1]) + "," + std::to_string(C[2]) +
                         "/" + std::to_string(Base),
                     Colorize(C, Base),
                     [C = C, Base = Base](int M, uint16_t S, uint16_t D) { return RefWeigh(M, S, D, C, {Base, Base, Base}); }});
  return Cases;
}

// Positions of a 7 x 6 picture on a 12 x 9 plane: inside, across each edge and corner, outside.
const std::vector<std::pair<int, int>> Positions = {{2, 2},  {-3, 1}, {8, 2},   {3, -2},  {4, 6},  {-5, -4},
                                                    {9, 7},  {20, 0}, {-7, 0},  {0, -6},  {0, 9},  {5, 3}};
const int Modes[] = {VRXMode555, VRXMode565};

// ---- the driver under test ---------------------------------------------------------------------

class SoftDriverTest : public testing::Test {
 protected:
  // Runs once for the whole suite, so the driver list and the driver's state carry over from test
  // to test; each test has to leave its starts balanced.
  static void SetUpTestSuite() { ASSERT_EQ(GlimraxInit(ZARN_GAME_DIR), -1); }
  static void TearDownTestSuite() { GlimraxDone(); }
  void TearDown() override {
    // One free per recorded load, even when the same handle was recorded twice, because loads are
    // counted.
    for (uint32_t H : Handles) GlimraxFreeDriver(H);
  }

  // The driver started in Mode (the latest start decides the driver's mode).
  uint32_t Start(int Mode) {
    // The driver is found by its file name, not by its place in the list. If none matches, the
    // result is 0, the same as for a refused start.
    for (const TGlimraxDriver& D : GlimraxDrivers)
      if (D.Path.ends_with("/vrx_soft.so")) {
        uint32_t H = GlimraxLoadDriver(D.Text, Mode);
        // A refused start is not recorded, so TearDown will not undo its load; a test that
        // provokes one has to clear up by itself.
        if (H) Handles.push_back(H);
        return H;
      }
    return 0;
  }

  using Frame = DriverFrame;
  static Frame Build(uint32_t Handle, const TBitPlaneDesc& Src, uint16_t Key) { return BuildDriverFrame(Handle, Src, Key); }

  std::vector<uint32_t> Handles;
};

TEST_F(SoftDriverTest, IdentifiesAsTheFamily) {
  ASSERT_FALSE(GlimraxDrivers.empty());
  EXPECT_TRUE(GlimraxDrivers[0].Text.starts_with("Glimmerax"));
  EXPECT_EQ(GlimraxDrivers[0].RefCount, 0u);  // registration unloads again
}

TEST_F(SoftDriverTest, StartsOnlyIn555And565AndCountsStarts) {
  EXPECT_EQ(Start(VRXMode888), 0u);  // counted as a load, refused as a start
  // Drops the load left by the refused start, which is not in Handles. The driver list must
  // outlive this call, since the next Start looks the driver up in it again.
  GlimraxDone();
  uint32_t H = Start(VRXMode565);
  ASSERT_NE(H, 0u);
  // A second start on top of the one made by Start, so two stops succeed below and the third is
  // refused.
  EXPECT_TRUE(CallVRX(H, VRXStart, VRXMode555, 0, 1, 0, 0, 0));
  EXPECT_TRUE(CallVRX(H, VRXStop, 0, 0, 0, 0, 0, 0));
  // White tells the modes apart: 0x7FFF in 5-5-5, where 5-6-5 would give 0xFFFF.
  EXPECT_EQ(GlimraxConvertColor(H, 255, 255, 255), 0x7FFFu);  // still started, in the latest mode
  EXPECT_TRUE(CallVRX(H, VRXStop, 0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(CallVRX(H, VRXStop, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(VRXErrorText, "The driver is not started.");
  EXPECT_FALSE(CallVRX(H, 5, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(VRXErrorText, "Entry not supported.");
  GlimraxDone();
  // GlimraxDone has already ended these loads; without this TearDown would free them a second
  // time.
  Handles.clear();
}

TEST_F(SoftDriverTest, ColoursMatchTheDisplayConversion) {
  // Several values sit beside a step of the reduction: 7 >> 3 is 0 but 8 >> 3 is 1, and a green of
  // 4 is 1 in six bits but 0 in five.
  const TColor Colors[] = {clBlack, clWhite, clFuchsia, RGB(1, 2, 3), RGB(7, 3, 250), RGB(8, 4, 8), RGB(255, 0, 127),
                           RGB(128, 129, 130), RGB(33, 66, 99)};
  for (int Mode : Modes) {
    uint32_t H = Start(Mode);
    ASSERT_NE(H, 0u);
    for (TColor C : Colors)
      EXPECT_EQ(GlimraxConvertColor(H, GetRValue(C), GetGValue(C), GetBValue(C)),
                ColorTo16(C, TPixelFormat(Mode)))
          << "colour " << C << " mode " << Mode;
  }
}

TEST_F(SoftDriverTest, FrameEffectsMatchTheReferenceAtEveryEdge) {
  for (int Mode : Modes) {
    uint32_t H = Start(Mode);
    ASSERT_NE(H, 0u);
    Picture P = Figure(Mode);
    // Built once and drawn for every effect, position and offset below, so a draw that altered the
    // frame would spoil the cases after it.
    Frame F = Build(H, P.Desc(), P.Key);
    ASSERT_FALSE(F.Data.empty());
    for (const EffectCase& C : SpanCases())
      for (auto [X, Y] : Positions)
        for (auto [OX, OY] : std::vector<std::pair<int, int>>{{0, 0}, {-2, 3}}) {
          SCOPED_TRACE(C.Name + " mode " + std::to_string(Mode) + " at " + std::to_string(X) + "," +
                       std::to_string(Y) + " offset " + std::to_string(OX) + "," + std::to_string(OY));
          Plane Got(12, 9, Mode), Want(12, 9, Mode);
          // The offset travels in the destination descriptor; RefDraw gets the same pair as plain
          // arguments.
          TBitPlaneDesc Dest = Got.Desc(OX, OY);
          EXPECT_TRUE(GlimraxDrawRLE(H, F.Header(), X, Y, &C.Effect, &Dest));
          RefDraw(Want, P, X, Y, OX, OY, [&](uint16_t S, uint16_t D) { return C.Ref(Mode, S, D); });
          EXPECT_EQ(Diff(Got, Want), "");
        }
  }
}

TEST_F(SoftDriverTest, PlaneEffectsMatchTheReferenceAtEveryEdge) {
  for (int Mode : Modes) {
    uint32_t H = Start(Mode);
    ASSERT_NE(H, 0u);
    Picture P = Figure(Mode, 11);
    TBitPlaneDesc Src = P.Desc();
    for (const EffectCase& C : SpanCases())
      for (auto [X, Y] : Positions) {
        SCOPED_TRACE(C.Name + " mode " + std::to_string(Mode) + " at " + std::to_string(X) + "," + std::to_string(Y));
        Plane Got(12, 9, Mode), Want(12, 9, Mode);
        // A fixed nonzero offset, so that ignoring it would show: position (2, 2) lands on (1, 3).
        TBitPlaneDesc Dest = Got.Desc(1, -1);
        EXPECT_TRUE(GlimraxDrawBitPlane(H, &Src, X, Y, P.Key, &C.Effect, &Dest));
        RefDraw(Want, P, X, Y, 1, -1, [&](uint16_t S, uint16_t D) { return C.Ref(Mode, S, D); });
        EXPECT_EQ(Diff(Got, Want), "");
      }
  }
}

// The outline reference: pixels of the plane's area widened by one that are not solid but touch
// a solid pixel left, right, above or below.
void RefOutline(Plane& Dest, const Picture& P, int X, int Y, uint16_t Color, bool WithPlane) {
  // The bounds are tested before At is called, so neighbours beyond the picture count as
  // transparent and are not read.
  auto Solid = [&](int SX, int SY) {
    return SX >= 0 && SY >= 0 && SX < P.W && SY < P.H && P.At(SX, SY) != P.Key;
  };
  if (WithPlane) RefDraw(Dest, P, X, Y, 0, 0, [](uint16_t S, uint16_t) { return S; });
  // The loops run one pixel past the picture on each side, because a solid pixel on the border has
  // its outline outside the picture.
  for (int SY = -1; SY <= P.H; ++SY)
    for (int SX = -1; SX <= P.W; ++SX) {
      int DX = X + SX, DY = Y + SY;
      if (DX < 0 || DY < 0 || DX >= Dest.W || DY >= Dest.H || Solid(SX, SY)) continue;
      // Solidity is looked up in the source, not on the destination, so clipped pixels still cast
      // an outline. At X = -7 the whole picture lies left of the plane, yet column 7 falls on
      // destination column 0 and is coloured wherever column 6 is solid. Diagonal contact does not
      // count.
      if (Solid(SX - 1, SY) || Solid(SX + 1, SY) || Solid(SX, SY - 1) || Solid(SX, SY + 1)) Dest.At(DX, DY) = Color;
    }
}

TEST_F(SoftDriverTest, OutlineWithAndWithoutThePlane) {
  for (int Mode : Modes) {
    uint32_t H = Start(Mode);
    ASSERT_NE(H, 0u);
    Picture P = Figure(Mode, 5);
    TBitPlaneDesc Src = P.Desc();
    for (bool WithPlane : {true, false})
      for (auto [X, Y] : Positions) {
        SCOPED_TRACE("mode " + std::to_string(Mode) + (WithPlane ? " with plane" : " outline only") + " at " +
                     std::to_string(X) + "," + std::to_string(Y));
        Plane Got(12, 9, Mode), Want(12, 9, Mode);
        TBitPlaneDesc Dest = Got.Desc();
        TBlitEffect E = Mono(255, 0, 0, WithPlane ? beOutline : beOutlineOnly);
        EXPECT_TRUE(GlimraxDrawBitPlane(H, &Src, X, Y, P.Key, &E, &Dest));
        RefOutline(Want, P, X, Y, RefColor(255, 0, 0, Mode), WithPlane);
        EXPECT_EQ(Diff(Got, Want), "");
      }
  }
}

// With LengthScale fixed at 100, Length reads as a percentage of the figure's height. Blend fills
// the weights first and its mode is then replaced.
TBlitEffect Shadow(int Direction, int Length, int A = 50, int B = 50) {
  TBlitEffect E = Blend(A, B);
  E.Mode = beShadow, E.Direction = Direction, E.LengthScale = 100, E.Length = Length;
  return E;
}

TEST_F(SoftDriverTest, ShadowStraightUpAtFullLengthIsThePlaneWeighed) {
  for (int Mode : Modes) {
    uint32_t H = Start(Mode);
    Picture P = Figure(Mode, 9);
    // The ground point sits in the source's offset fields. The reference draws with offset 0, 0,
    // so those fields must not move the plane itself.
    TBitPlaneDesc Src = P.Desc(3, 5);  // any ground point: the mapping is the identity
    for (auto [X, Y] : Positions) {
      Plane Got(12, 9, Mode), Want(12, 9, Mode);
      TBitPlaneDesc Dest = Got.Desc();
      // Unequal weights, so that swapping source and destination would be noticed.
      TBlitEffect E = Shadow(0, 100, 30, 70);
      EXPECT_TRUE(GlimraxDrawBitPlane(H, &Src, X, Y, P.Key, &E, &Dest));
      RefDraw(Want, P, X, Y, 0, 0, [&](uint16_t S, uint16_t D) { return RefWeigh(Mode, S, D, {30, 30, 30}, {70, 70, 70}); });
      EXPECT_EQ(Diff(Got, Want), "") << "at " << X << "," << Y;
    }
  }
}

// A one-pixel-wide post, 8 pixels tall, standing on its ground point.
Picture Post(int Mode) {
  Picture P{3, 8, Mode, RefColor(255, 0, 255, Mode), {}};
  P.Px.assign(size_t(P.W) * P.H, P.Key);
  for (int Y = 0; Y < P.H; ++Y) P.Px[size_t(Y) * P.W + 1] = RefColor(0, 0, 0, Mode);
  return P;
}

TEST_F(SoftDriverTest, ShadowFollowsDirectionAndLength) {
  uint32_t H = Start(VRXMode565);
  Picture P = Post(VRXMode565);
  // Ground point (1, 7) of the plane; plane drawn at (10, 10) of a 30 x 30 plane.
  struct Case {
    int Direction, Length;
    std::vector<std::pair<int, int>> Shadowed;  // destination pixels that must be darkened
    std::vector<std::pair<int, int>> Untouched;
  };
  // The ground point lands on (10 + 1, 10 + 7) = (11, 17) and the post's top, 7 pixels higher, on
  // (11, 10). Full length to the right therefore ends at 11 + 7 = 18, leaving 19 untouched. Half
  // length is 3.5 pixels, so to the left 8 is reached and 7 is not.
  const Case Cases[] = {
      {0, 50, {{11, 17}, {11, 14}}, {{11, 12}, {11, 10}, {12, 17}}},      // half as long, straight up
      {90, 100, {{11, 17}, {14, 17}, {18, 17}}, {{11, 14}, {11, 10}, {19, 17}}},  // laid out to the right
      {270, 50, {{11, 17}, {8, 17}}, {{11, 13}, {7, 17}, {14, 17}}},     // half length to the left
      {180, 100, {{11, 17}, {11, 21}, {11, 24}}, {{11, 14}, {11, 25}}},  // toward the viewer
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE("direction " + std::to_string(C.Direction) + " length " + std::to_string(C.Length));
    Plane Got(30, 30, VRXMode565);
    // Copied before the draw, since Got is changed in place and the expected values come from the
    // old pixels.
    Plane Before = Got;
    TBitPlaneDesc Dest = Got.Desc(), Src = P.Desc(1, 7);
    TBlitEffect E = Shadow(C.Direction, C.Length, 0, 50);  // half the destination: always darker
    ASSERT_TRUE(GlimraxDrawBitPlane(H, &Src, 10, 10, P.Key, &E, &Dest));
    // The source weight is 0, so any source pixel would do here. The exact comparison also shows
    // that a pixel is darkened once: a green of 41 must become 20, where a second pass would leave
    // 10.
    for (auto [X, Y] : C.Shadowed) EXPECT_EQ(Got.At(X, Y), RefWeigh(VRXMode565, 0, Before.At(X, Y), {0, 0, 0}, {50, 50, 50})) << X << "," << Y;
    for (auto [X, Y] : C.Untouched) EXPECT_EQ(Got.At(X, Y), Before.At(X, Y)) << X << "," << Y;
  }
}

TEST_F(SoftDriverTest, ShadowNeverLeavesTheDestination) {
  uint32_t H = Start(VRXMode555);
  Picture P = Figure(VRXMode555, 13);
  for (int Direction = 0; Direction < 360; Direction += 15)
    for (int Length : {0, 30, 54, 100, 250})
      for (auto [X, Y] : Positions) {
        Plane Got(12, 9, VRXMode555);
        // The ground point comes to (1, 6), one row below the figure's last row, so the mapping is
        // also tried with a point outside the picture.
        TBitPlaneDesc Dest = Got.Desc(2, -1), Src = P.Desc(3 - 2, 5 + 1);
        TBlitEffect E = Shadow(Direction, Length);
        ASSERT_TRUE(GlimraxDrawBitPlane(H, &Src, X, Y, P.Key, &E, &Dest));
        // Only the border is checked; the shape of the shadow is left to the tests above.
        ASSERT_TRUE(Got.GuardIntact()) << Direction << " " << Length << " at " << X << "," << Y;
      }
}

TEST_F(SoftDriverTest, BuildsFromAnotherPixelModeAndConvertsInPlace) {
  Picture P565 = Figure(VRXMode565, 21);
  Picture P555 = P565;  // the same picture as a 5-5-5 driver sees it
  P555.Mode = VRXMode555;
  P555.Key = RefColor(255, 0, 255, VRXMode555);
  // V is compared with the 5-6-5 key before it is overwritten, so holes stay holes under the new
  // key.
  for (uint16_t& V : P555.Px) V = V == P565.Key ? P555.Key : Ref565To555(V);

  uint32_t H565 = Start(VRXMode565);
  Frame Native = Build(H565, P565.Desc(), P565.Key);
  uint32_t H555 = Start(VRXMode555);  // the driver now works in 5-5-5
  // Both loads give one handle, so there is a single driver with a single mode. Native has to be
  // built before the second Start for that reason.
  ASSERT_EQ(H555, H565);
  Frame FromSheet = Build(H555, P565.Desc(), P555.Key);  // a 5-6-5 sheet, the key in 5-5-5
  EXPECT_EQ(FromSheet.H.Words[3], uint32_t(VRXMode555));

  TBlitEffect Plain;
  // Conversion rewrites the frame where it lies and updates the mode word in its header, which is
  // checked next.
  ASSERT_TRUE(GlimraxConvertRLE(H555, Native.Header(), uint32_t(Native.Data.size())));
  EXPECT_EQ(Native.H.Words[3], uint32_t(VRXMode555));
  for (Frame* F : {&Native, &FromSheet}) {
    Plane Got(12, 9, VRXMode555), Want(12, 9, VRXMode555);
    TBitPlaneDesc Dest = Got.Desc();
    EXPECT_TRUE(GlimraxDrawRLE(H555, F->Header(), 2, 1, &Plain, &Dest));
    RefDraw(Want, P555, 2, 1, 0, 0, [](uint16_t S, uint16_t) { return S; });
    EXPECT_EQ(Diff(Got, Want), "");
  }
  // Back to 5-6-5: green widened by its top bit.
  ASSERT_TRUE(CallVRX(H555, VRXStart, VRXMode565, 0, 1, 0, 0, 0));
  ASSERT_TRUE(GlimraxConvertRLE(H555, Native.Header(), uint32_t(Native.Data.size())));
  Plane Got(12, 9, VRXMode565), Want(12, 9, VRXMode565);
  TBitPlaneDesc Dest = Got.Desc();
  EXPECT_TRUE(GlimraxDrawRLE(H555, Native.Header(), 2, 1, &Plain, &Dest));
  // The expectation starts from the 5-5-5 picture because the first conversion lost a green bit:
  // 40 becomes 20 and returns as 41.
  RefDraw(Want, P555, 2, 1, 0, 0, [](uint16_t S, uint16_t) { return Ref555To565(S); });
  EXPECT_EQ(Diff(Got, Want), "");
  // Balances the direct VRXStart above; the two loads made through Start are freed by TearDown.
  CallVRX(H555, VRXStop, 0, 0, 0, 0, 0, 0);
}

TEST_F(SoftDriverTest, RefusesMismatchedAndUnusableInput) {
  uint32_t H = Start(VRXMode565);
  Picture P = Figure(VRXMode565);
  Frame F = Build(H, P.Desc(), P.Key);
  Plane Got(12, 9, VRXMode555);
  const Plane Before = Got;
  TBlitEffect Plain, Unknown;
  Unknown.Mode = 77;
  TBitPlaneDesc Dest555 = Got.Desc(), Src = P.Desc();
  EXPECT_FALSE(GlimraxDrawRLE(H, F.Header(), 0, 0, &Plain, &Dest555));  // 5-6-5 frame, 5-5-5 plane
  EXPECT_FALSE(GlimraxDrawBitPlane(H, &Src, 0, 0, P.Key, &Plain, &Dest555));
  // The same memory relabelled as 5-6-5. The mode now matches the frame, so the refusals that
  // follow must come from the one thing each changes.
  TBitPlaneDesc Bad = Dest555;
  Bad.Format = VRXMode565;
  EXPECT_FALSE(GlimraxDrawRLE(H, F.Header(), 0, 0, &Unknown, &Bad));
  EXPECT_FALSE(GlimraxDrawRLE(H, F.Header(), 0, 0, nullptr, &Bad));
  TBitPlaneDesc Short = Bad;
  // Two bytes cannot hold a row of 12 pixels, which takes 24.
  Short.Pitch = 2;
  EXPECT_FALSE(GlimraxDrawRLE(H, F.Header(), 0, 0, &Plain, &Short));
  TBitPlaneDesc Deep = Bad;
  Deep.Format = VRXMode888;
  EXPECT_FALSE(GlimraxDrawRLE(H, F.Header(), 0, 0, &Plain, &Deep));
  TRLEFrameHeader Empty;  // a frame whose build failed
  EXPECT_FALSE(GlimraxDrawRLE(H, &Empty, 0, 0, &Plain, &Bad));
  // One comparison covers every refusal, because all the descriptors point at Got's pixels.
  EXPECT_EQ(Diff(Got, Before), "");
}

// Damaged frames: each is refused by the check before anything is converted.
TEST_F(SoftDriverTest, ConvertRefusesDamagedFrames) {
  uint32_t H = Start(VRXMode565);
  Picture P = Figure(VRXMode565);
  const Frame Good = Build(H, P.Desc(), P.Key);
  const uint32_t Size = uint32_t(Good.Data.size());
  struct Case {
    const char* Name;
    std::function<void(Frame&)> Damage;
    uint32_t Available;
  };
  // The frame is a byte vector; memcpy writes wider values into it without alignment or aliasing
  // trouble.
  auto Put16 = [](Frame& F, size_t At, uint16_t V) { std::memcpy(&F.Data[At], &V, 2); };
  auto Put32 = [](Frame& F, size_t At, uint32_t V) { std::memcpy(&F.Data[At], &V, 4); };
  uint32_t Row0;
  std::memcpy(&Row0, &Good.Data[4], 4);
  // The edits show the layout: a 16-bit row table position at byte 2, 32-bit row offsets from byte
  // 4, and at each offset a 16-bit run count followed by a start and a length. Start 6 and length
  // 3 end at 9, past the width of 7. The 4000-pixel run also raises the width to 9000, so that the
  // width check does not catch it before the data size does.
  const Case Cases[] = {
      {"size beyond the bytes available", [](Frame&) {}, Size - 4},
      {"size word grown", [&](Frame& F) { F.H.Words[6] = Size + 4; }, Size},
      {"size not a multiple of 4", [&](Frame& F) { F.H.Words[6] = Size - 2; }, Size},
      {"width too large", [](Frame& F) { F.H.Words[0] = 70000; }, Size},
      {"height below the rows", [](Frame& F) { F.H.Words[1] = 2; }, Size},
      {"pixel mode 3", [](Frame& F) { F.H.Words[3] = 3; }, Size},
      {"row table past the end", [&](Frame& F) { Put16(F, 2, uint16_t(Size)); }, Size},
      {"row offset past the end", [&](Frame& F) { Put32(F, 4, Size); }, Size},
      {"row offset odd", [&](Frame& F) { Put32(F, 4, Row0 + 1); }, Size},
      {"row offset inside the table", [&](Frame& F) { Put32(F, 4, 4); }, Size},
      {"run count too big", [&](Frame& F) { Put16(F, Row0, 500); }, Size},
      {"run past the width", [&](Frame& F) { Put16(F, Row0 + 2, 6), Put16(F, Row0 + 4, 3); }, Size},
      {"two rows sharing one run list", [&](Frame& F) { Put32(F, 8, Row0); }, Size},
      {"run longer than the data", [&](Frame& F) { Put16(F, Row0 + 2, 0), Put16(F, Row0 + 4, 4000); F.H.Words[0] = 9000; }, Size},
  };
  for (const Case& C : Cases) {
    Frame F = Good;
    C.Damage(F);
    // Taken after the damage, so the comparison shows what the conversion did and not what the
    // test did.
    std::vector<uint8_t> Kept = F.Data;
    EXPECT_FALSE(GlimraxConvertRLE(H, F.Header(), C.Available)) << C.Name;
    EXPECT_EQ(VRXErrorText, "Bad run-length frame.") << C.Name;
    EXPECT_EQ(F.Data, Kept) << C.Name;
  }
  Frame Other = Good;
  Other.H.Words[2] = 0x524C0002;
  EXPECT_FALSE(GlimraxConvertRLE(H, Other.Header(), Size));
  EXPECT_EQ(VRXErrorText, "Not a frame of this driver.");
  Frame Fine = Good;
  // The undamaged copy must pass, which ties the refusals above to the damage.
  EXPECT_TRUE(GlimraxConvertRLE(H, Fine.Header(), Size));
  EXPECT_TRUE(GlimraxConvertRLE(H, Fine.Header(), 0));  // 0: the header's size is trusted
}

// Random damage to the run data (the header's size kept, as the checked load guarantees): a draw
// stops at the first bad run and never writes outside the destination.
TEST_F(SoftDriverTest, DamagedRunsNeverWriteOutsideTheDestination) {
  uint32_t H = Start(VRXMode565);
  Picture P = Figure(VRXMode565, 3);
  const Frame Good = Build(H, P.Desc(), P.Key);
  Lcg R{99};
  TBlitEffect Plain;
  for (int I = 0; I < 3000; ++I) {
    Frame F = Good;
    // Bytes are hit anywhere in the data, row table and run counts included. The modulo needs a
    // frame that is not empty, which the figure's solid pixels provide.
    for (int K = 0; K < 3; ++K) F.Data[R.Next() % F.Data.size()] = uint8_t(R.Next() >> 24);
    Plane Got(12, 9, VRXMode565);
    TBitPlaneDesc Dest = Got.Desc();
    // X runs from -4 to 11 and Y from -4 to 9, so many draws are clipped as well. The result is
    // ignored because damage to a pixel value leaves a valid frame.
    GlimraxDrawRLE(H, F.Header(), int(R.Next() % 16) - 4, int(R.Next() % 14) - 4, &Plain, &Dest);
    ASSERT_TRUE(Got.GuardIntact()) << "case " << I;
  }
}

TEST_F(SoftDriverTest, EmptyAndKeyOnlySourcesGiveEmptyFrames) {
  uint32_t H = Start(VRXMode565);
  Picture P = Figure(VRXMode565);
  std::fill(P.Px.begin(), P.Px.end(), P.Key);
  Frame F = Build(H, P.Desc(), P.Key);
  // A frame without a solid pixel still has four bytes of data, and Words[6] in the header repeats
  // that size. Words[4] and Words[5] equal the picture's full width and height.
  EXPECT_EQ(F.Data.size(), 4u);
  EXPECT_EQ(F.H.Words[0], 7u);
  EXPECT_EQ(F.H.Words[4], 7u);
  EXPECT_EQ(F.H.Words[5], 6u);
  EXPECT_EQ(F.H.Words[6], 4u);
  Plane Got(12, 9, VRXMode565);
  const Plane Before = Got;
  TBitPlaneDesc Dest = Got.Desc();
  TBlitEffect Plain;
  EXPECT_TRUE(GlimraxDrawRLE(H, F.Header(), 1, 1, &Plain, &Dest));
  EXPECT_EQ(Diff(Got, Before), "");
  TBitPlaneDesc None{nullptr, 0, 0, VRXMode565, 0, 0, 0};
  // With no output buffer the call just reports the size, and an empty source gives the same 4
  // bytes as a source of key pixels.
  EXPECT_EQ(GlimraxCreateRLE(H, &None, 0, &F.H, nullptr, nullptr), 4u);
}

// What the fuzzer found: a plane 0 pixels wide or high has no pixels to look at (its pointer may
// be null), and every effect draws nothing for it; a frame 0 pixels wide that claims rows is refused.
TEST_F(SoftDriverTest, EmptyPlanesDrawNothingAndEmptyFramesWithRowsAreRefused) {
  uint32_t H = Start(VRXMode565);
  Picture P = Figure(VRXMode565);
  Plane Got(12, 9, VRXMode565);
  const Plane Before = Got;
  TBitPlaneDesc Dest = Got.Desc();
  const TBlitEffect Effects[] = {Mono(255, 0, 0, beOutline), Mono(255, 0, 0, beOutlineOnly), Blend(50, 50),
                                 Shadow(45, 100), TBlitEffect{}};
  for (const TBitPlaneDesc& Empty : {TBitPlaneDesc{nullptr, 0, 6, VRXMode565, 0, 0, 0},
                                     TBitPlaneDesc{nullptr, 5, 0, VRXMode565, 10, 0, 0}})
    for (const TBlitEffect& E : Effects) {
      EXPECT_TRUE(GlimraxDrawBitPlane(H, &Empty, 2, 2, P.Key, &E, &Dest)) << int(E.Mode);
      // The reverse case: a real source on a destination without pixels also counts as success.
      TBitPlaneDesc Src = P.Desc(), NoDest = Empty;
      EXPECT_TRUE(GlimraxDrawBitPlane(H, &Src, 0, 0, P.Key, &E, &NoDest)) << int(E.Mode);
    }
  EXPECT_EQ(Diff(Got, Before), "");
  Frame F = Build(H, P.Desc(), P.Key);
  // Only the width is changed, so the data still holds rows that no longer fit the header.
  F.H.Words[0] = 0;
  TBlitEffect Plain;
  EXPECT_FALSE(GlimraxDrawRLE(H, F.Header(), 0, 0, &Plain, &Dest));
  EXPECT_EQ(VRXErrorText, "Bad run-length frame.");
  EXPECT_EQ(Diff(Got, Before), "");
}

TEST_F(SoftDriverTest, NeverWritesPastTheOutputItWasGiven) {
  uint32_t H = Start(VRXMode565);
  Picture P = Figure(VRXMode565);
  TBitPlaneDesc Src = P.Desc();
  TRLEFrameHeader Header;
  // The first call, without an output, measures; the caller then allocates that many bytes and
  // calls again.
  const uint32_t Size = GlimraxCreateRLE(H, &Src, P.Key, &Header, nullptr, nullptr);
  // The filler makes a partial write visible: after the refusal every byte must still be 0xAB.
  std::vector<uint8_t> Out(Size, 0xAB);
  EXPECT_EQ(GlimraxCreateRLE(H, &Src, P.Key, &Header, Out.data(), nullptr, Size - 4), 0u);
  EXPECT_EQ(VRXErrorText, "Output buffer too small.");
  EXPECT_EQ(Out, std::vector<uint8_t>(Size, 0xAB));
  EXPECT_EQ(GlimraxCreateRLE(H, &Src, P.Key, &Header, Out.data(), nullptr, Size), Size);
}

}  // namespace
