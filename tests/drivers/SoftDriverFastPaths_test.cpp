// The effects driver's fast paths against its first, pixel-at-a-time draws (EffectsReference.h):
// every effect in both pixel modes on random pictures, planes, positions, offsets and amounts,
// clipped at every edge, must give exactly the same pixels, and nothing outside the destination,
// with each set of instructions the driver may choose.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/glimrax.h"
#include "tests/drivers/EffectsReference.h"
#include "tests/drivers/DriverTestData.h"
#include "tests/support/ScopedEnv.h"

namespace {

struct Rng {
  uint64_t S;
  uint32_t Next() {
    S = S * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(S >> 33);
  }
  int32_t In(int32_t Lo, int32_t Hi) { return Lo + int32_t(Next() % uint32_t(Hi - Lo + 1)); }
  template <class T, size_t N> T Pick(const T (&A)[N]) { return A[Next() % N]; }
};

// A picture with a key colour: speckled, in long runs, nearly solid, or empty.
struct Picture {
  int32_t W, H, Mode;
  uint16_t Key;
  std::vector<uint16_t> Px;
  TBitPlaneDesc Desc(int32_t OffsetX, int32_t OffsetY) {
    return {Px.data(), W, H, Mode, 2 * W, OffsetX, OffsetY};
  }
};

Picture RandomPicture(Rng& R, int32_t Mode) {
  const bool Large = R.Next() % 8 == 0;  // now and then the size of a character
  Picture P{Large ? R.In(60, 110) : R.In(1, 40), Large ? R.In(60, 120) : R.In(1, 30), Mode, uint16_t(R.Next()), {}};
  const int32_t Kind = R.In(0, 3);
  P.Px.resize(size_t(P.W) * P.H);
  bool Solid = false;
  for (uint16_t& V : P.Px) {
    switch (Kind) {
      case 0: Solid = R.Next() % 10 < 6; break;
      case 1: if (R.Next() % 9 == 0) Solid = !Solid; break;
      case 2: Solid = R.Next() % 20 != 0; break;
      default: Solid = false;
    }
    V = Solid ? uint16_t(R.Next()) : P.Key;
    if (Solid && V == P.Key) V ^= 1;
  }
  return P;
}

// A destination of random size and pixels with a guard border and a pitch that may be wider
// than its rows.
struct Plane : GuardedPlane {
  Plane(Rng& R, int32_t Mode) : GuardedPlane(R.In(1, 130), R.In(1, 90), Mode, R.In(0, 3)) {
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) At(X, Y) = uint16_t(R.Next());
  }
};

int32_t RandomAmount(Rng& R) {
  const int32_t Usual[] = {0, 1, 30, 50, 70, 99, 100, 101, 150, 200, 1023, 1024, 5000, -1, -200};
  return R.Next() % 3 == 0 ? R.In(-20, 1100) : R.Pick(Usual);
}

TBlitEffect RandomEffect(Rng& R, bool Frames) {
  TBlitEffect E;
  const int32_t FrameModes[] = {beNormal, beMono, beBlend, beColorize};
  const int32_t PlaneModes[] = {beNormal, beMono, beBlend, beColorize, beShadow, beShadow, beShadow, beOutline, beOutlineOnly};
  E.Mode = Frames ? R.Pick(FrameModes) : R.Pick(PlaneModes);
  E.A = RandomAmount(R);
  E.B = RandomAmount(R);
  if (R.Next() % 6 == 0) E.A = 100, E.B = 0;  // the copy among the weighs
  E.Red = uint8_t(R.Next()), E.Green = uint8_t(R.Next()), E.Blue = uint8_t(R.Next());
  for (int32_t C = 0; C < 3; ++C) E.Amount[C] = RandomAmount(R), E.Base[C] = RandomAmount(R);
  const int32_t Directions[] = {0, 20, 45, 90, 180, 270, 340, 360, -20};
  E.Direction = R.Next() % 2 ? R.Pick(Directions) : R.In(-400, 800);
  const int32_t Scales[] = {100, 100, 100, 0, 1, 7, 1000, -3};
  E.LengthScale = R.Pick(Scales);
  const int32_t Lengths[] = {0, 1, 30, 50, 54, 100, 140, 250, -5};
  E.Length = R.Next() % 2 ? R.Pick(Lengths) : R.In(-10, 400);
  return E;
}

// Each instruction set the driver may choose: the best (AVX-512 where the processor has it), AVX2,
// SSE2 and none.
class SoftDriverFastPathsTest : public testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(GlimraxInit(ZARN_GAME_DIR), -1); }
  static void TearDownTestSuite() { GlimraxDone(); }
  void TearDown() override {
    if (Handle) GlimraxFreeDriver(Handle);
  }
  void Start(int32_t Mode) {
    if (Handle) GlimraxFreeDriver(Handle);
    Handle = 0;
    TScopedEnv Simd("ZARN_VRX_SIMD", GetParam());  // read by the start
    for (const TGlimraxDriver& D : GlimraxDrivers)
      if (D.Path.ends_with("/vrx_soft.so")) Handle = GlimraxLoadDriver(D.Text, Mode);
    ASSERT_NE(Handle, 0u);
  }
  uint32_t Handle = 0;
};

std::string Describe(const TBlitEffect& E, int32_t Mode, int32_t X, int32_t Y, int32_t Case) {
  return "case " + std::to_string(Case) + " mode " + std::to_string(Mode) + " effect " + std::to_string(E.Mode) +
         " A/B " + std::to_string(E.A) + "/" + std::to_string(E.B) + " direction " + std::to_string(E.Direction) +
         " length " + std::to_string(E.Length) + "/" + std::to_string(E.LengthScale) + " at " + std::to_string(X) +
         "," + std::to_string(Y);
}

// A random case in Mode: a picture, a plane, the effect Effect(R) makes, a place within Margin of
// the plane and, WithOffsets, the offsets of the plane and of the picture's ground point; drawn by
// the driver and by the first draws. Where the two differ first, or "" when they agree.
template <class EffectFn>
std::string RandomCase(Rng& R, uint32_t Handle, int32_t Mode, int32_t Case, int32_t Margin, bool WithOffsets,
                       EffectFn&& Effect) {
  Picture P = RandomPicture(R, Mode);
  Plane Got(R, Mode);
  Plane Want = Got;
  const TBlitEffect E = Effect(R);
  const int32_t X = R.In(-P.W - Margin, Got.W + Margin), Y = R.In(-P.H - Margin, Got.H + Margin);
  int32_t DOX = 0, DOY = 0, SOX = 0, SOY = 0;
  if (WithOffsets) {
    DOX = R.In(-12, 12), DOY = R.In(-12, 12);
    // The ground point of shadows: usually inside the picture, now and then far away.
    SOX = R.In(-4, P.W + 4) - DOX, SOY = R.In(-4, P.H + 4) - DOY;
    if (R.Next() % 40 == 0) SOX = R.In(-3000000, 3000000), SOY = R.In(-3000000, 3000000);
  }
  const TBitPlaneDesc Src = P.Desc(SOX, SOY);
  TBitPlaneDesc GotDest = Got.Desc(DOX, DOY), WantDest = Want.Desc(DOX, DOY);
  const std::string Where = Describe(E, Mode, X, Y, Case) + " picture " + std::to_string(P.W) + "x" +
                            std::to_string(P.H) + " plane " + std::to_string(Got.W) + "x" + std::to_string(Got.H);
  if (!GlimraxDrawBitPlane(Handle, &Src, X, Y, P.Key, &E, &GotDest)) return "refused: " + Where;
  effectsref::DrawPlane(Src, X, Y, P.Key, WantDest, E);
  const std::string Differs = FirstDifference(Got, Want);
  return Differs.empty() ? "" : Differs + " " + Where;
}

TEST_P(SoftDriverFastPathsTest, PlaneEffectsGiveTheFirstDrawsPixels) {
  Rng R{2024};
  for (int32_t Mode : {VRXMode555, VRXMode565}) {
    Start(Mode);
    for (int32_t Case = 0; Case < 6000; ++Case)
      ASSERT_EQ(RandomCase(R, Handle, Mode, Case, 6, true, [](Rng& R) { return RandomEffect(R, false); }), "");
  }
}

// Planes blended half and half, as the game blends a figure's plane, at every width (runs shorter
// than a register, a register and a few over) and clipped at every edge.
TEST_P(SoftDriverFastPathsTest, PlanesBlendedHalfAndHalfGiveTheFirstDrawsPixels) {
  Rng R{66};
  TBlitEffect E;
  E.Mode = beBlend, E.A = 50, E.B = 50;
  for (int32_t Mode : {VRXMode555, VRXMode565}) {
    Start(Mode);
    for (int32_t Case = 0; Case < 1500; ++Case)
      ASSERT_EQ(RandomCase(R, Handle, Mode, Case, 2, false, [&E](Rng&) { return E; }), "");
  }
}

// Shadows of a character-sized figure at the sun's and the lamps' angles and lengths, over the
// whole circle, the ground point at its feet.
TEST_P(SoftDriverFastPathsTest, ShadowsOfAFigureOverTheWholeCircle) {
  Rng R{77};
  for (int32_t Mode : {VRXMode555, VRXMode565}) {
    Start(Mode);
    Picture P{96, 100, Mode, 0x1234, {}};
    P.Px.assign(size_t(P.W) * P.H, P.Key);
    for (int32_t Y = 8; Y < 92; ++Y)
      for (int32_t X = 30 + Y % 7; X < 66 - Y % 5; ++X) P.Px[size_t(Y) * P.W + X] = uint16_t(R.Next() | 1);
    for (int32_t Direction = 0; Direction < 360; Direction += 7)
      for (int32_t Length : {20, 54, 100, 173, 400}) {
        Rng PlaneRng{uint64_t(Direction * 1000 + Length)};
        Plane Got(PlaneRng, Mode);
        Plane Want = Got;
        TBlitEffect E;
        E.Mode = beShadow, E.A = 50, E.B = 50, E.Direction = Direction, E.LengthScale = 100, E.Length = Length;
        const int32_t X = R.In(-60, Got.W), Y = R.In(-60, Got.H);
        const TBitPlaneDesc Src = P.Desc(48 + 5, 90 - 7);
        TBitPlaneDesc GotDest = Got.Desc(-5, 7), WantDest = Want.Desc(-5, 7);
        ASSERT_TRUE(GlimraxDrawBitPlane(Handle, &Src, X, Y, P.Key, &E, &GotDest));
        effectsref::DrawPlane(Src, X, Y, P.Key, WantDest, E);
        ASSERT_EQ(FirstDifference(Got, Want), "") << Describe(E, Mode, X, Y, Direction);
      }
  }
}

// Planes as the engine composes them for shadows, drawn in stretches: one colour (an ellipse
// with a gap, thin lines, holes, a block touching the plane's edges), and a few colours by row
// and in runs. Angles on and beside the axes, lengths that magnify and minify, ground points on
// pixel borders, every edge clipped.
Picture SilhouettePlane(Rng& R, int32_t Mode, int32_t Kind) {
  Picture P{R.In(1, 70), R.In(1, 90), Mode, uint16_t(R.Next()), {}};
  const uint16_t Colors[3] = {uint16_t(P.Key ^ 0x0421), uint16_t(P.Key ^ 0x8000), uint16_t(P.Key ^ 1)};
  P.Px.assign(size_t(P.W) * P.H, P.Key);
  const double CX = P.W / 2.0, CY = P.H / 2.0, RX = P.W * 0.45 + 0.3, RY = P.H * 0.47 + 0.3;
  for (int32_t Y = 0; Y < P.H; ++Y)
    for (int32_t X = 0; X < P.W; ++X) {
      const double DX = (X + 0.5 - CX) / RX, DY = (Y + 0.5 - CY) / RY;
      bool Solid = false;
      uint16_t Color = Colors[0];
      switch (Kind) {
        case 0: Solid = DX * DX + DY * DY < 1 && !(Y > P.H * 0.7 && std::abs(X - CX) < P.W * 0.06 + 0.5); break;
        case 1: Solid = X == P.W / 3 || Y == P.H / 2 || X == Y; break;
        case 2: Solid = DX * DX + DY * DY < 1 && R.Next() % 13 != 0; break;
        case 3: Solid = true; break;
        case 4: Solid = DX * DX + DY * DY < 1, Color = Colors[Y * 3 / P.H]; break;
        default: Solid = (X / 3 + Y) % 4 != 0, Color = Colors[(X / 7 + Y / 5) % 2]; break;
      }
      if (Solid) P.Px[size_t(Y) * P.W + X] = Color;
    }
  return P;
}

TEST_P(SoftDriverFastPathsTest, ShadowsOfSilhouettesInStretches) {
  Rng R{4242};
  const int32_t Directions[] = {0, 1, 2, 45, 89, 90, 91, 135, 179, 180, 181, 225, 269, 270, 271, 315, 340, 359, -90, 450};
  const int32_t Lengths[] = {3, 10, 20, 37, 54, 100, 150, 200, 400, 800, 1600, 5000};
  for (int32_t Mode : {VRXMode555, VRXMode565}) {
    Start(Mode);
    for (int32_t Case = 0; Case < 6000; ++Case) {
      Picture P = SilhouettePlane(R, Mode, Case % 6);
      Plane Got(R, Mode);
      Plane Want = Got;
      TBlitEffect E;
      E.Mode = beShadow, E.A = R.In(-10, 120), E.B = R.In(-10, 120);
      E.Direction = R.Next() % 4 ? R.Pick(Directions) : R.In(-360, 720);
      E.LengthScale = R.Next() % 5 ? 100 : R.In(1, 300);
      E.Length = R.Next() % 3 ? R.Pick(Lengths) : R.In(1, 2000);
      const int32_t X = R.In(-P.W - 6, Got.W + 6), Y = R.In(-P.H - 6, Got.H + 6);
      const int32_t DOX = R.In(-8, 8), DOY = R.In(-8, 8);
      const TBitPlaneDesc Src = P.Desc(R.In(-3, P.W + 3) - DOX, R.In(-3, P.H + 3) - DOY);
      TBitPlaneDesc GotDest = Got.Desc(DOX, DOY), WantDest = Want.Desc(DOX, DOY);
      ASSERT_TRUE(GlimraxDrawBitPlane(Handle, &Src, X, Y, P.Key, &E, &GotDest));
      effectsref::DrawPlane(Src, X, Y, P.Key, WantDest, E);
      ASSERT_EQ(FirstDifference(Got, Want), "") << Describe(E, Mode, X, Y, Case) << " picture " << P.W << "x" << P.H
                                                << " kind " << Case % 6;
    }
  }
}

// The shadow the engine casts most: a character's silhouette (one colour on the key, a figure's
// ellipse with a gap between the legs) at the sun's and the lamps' angles, over a patterned ground,
// whole and cut by the plane's edges. Every pixel equals the pixel-at-a-time draw, and all the
// planes together hash to the value the driver gave before its sampling was rewritten.
TEST_P(SoftDriverFastPathsTest, TheEnginesSilhouetteShadowIsUnchanged) {
  uint64_t Hash = 1469598103934665603ull;
  for (int32_t Mode : {VRXMode555, VRXMode565}) {
    Start(Mode);
    constexpr int32_t W = 96, H = 128;
    const uint16_t Key = Mode == VRXMode555 ? 0x7C1F : 0xF81F;
    Picture P{W, H, Mode, Key, std::vector<uint16_t>(size_t(W) * H, Key)};
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) {
        const double DX = (X - W / 2.0) / (W * 0.42), DY = (Y - H / 2.0) / (H * 0.48);
        const bool Legs = Y > H * 0.7 && X > W * 0.45 && X < W * 0.55;
        if (DX * DX + DY * DY < 1 && !Legs) P.Px[size_t(Y) * W + X] = 0;
      }
    const TBitPlaneDesc Src = P.Desc(W / 2, H - 10);
    struct {
      int32_t Direction, Length, X, Y;
    } Cases[] = {{340, 54, 120, 100}, {340, 54, -30, 180}, {340, 54, 250, -20}, {20, 54, 100, 120},
                 {90, 100, 140, 90}, {180, 173, 60, 60},   {250, 140, 200, 60}, {315, 20, 10, 120},
                 {45, 400, 150, 130}, {0, 100, 40, 40}};
    for (const auto& C : Cases) {
      GuardedPlane Got(300, 260, Mode, 5);
      for (int32_t Y = 0; Y < Got.H; ++Y)
        for (int32_t X = 0; X < Got.W; ++X) Got.At(X, Y) = uint16_t((X * 2654435761u + Y * 40503u) >> 9);
      const GuardedPlane Ground = Got;
      GuardedPlane Want = Got;
      TBlitEffect E;
      E.Mode = beShadow, E.A = 50, E.B = 50, E.Direction = C.Direction, E.LengthScale = 100, E.Length = C.Length;
      TBitPlaneDesc GotDest = Got.Desc(), WantDest = Want.Desc();
      ASSERT_TRUE(GlimraxDrawBitPlane(Handle, &Src, C.X, C.Y, Key, &E, &GotDest));
      effectsref::DrawPlane(Src, C.X, C.Y, Key, WantDest, E);
      ASSERT_EQ(FirstDifference(Got, Want), "") << Describe(E, Mode, C.X, C.Y, C.Direction);
      int32_t Shaded = 0;
      for (size_t I = 0; I < Got.Mem.size(); ++I) Shaded += Got.Mem[I] != Ground.Mem[I];
      EXPECT_GT(Shaded, 400) << Describe(E, Mode, C.X, C.Y, C.Direction);
      for (uint16_t V : Got.Mem) Hash = (Hash ^ V) * 1099511628211ull;
    }
  }
  EXPECT_EQ(Hash, 16712109537283620915ull);
}

// The shadows the driver benchmark times (bench/driver_bench.cpp): its 96 x 128 figure, in its many
// colours and as the one-colour silhouette the engine casts, at the sun's angle onto a plane of the
// benchmark's size and ground, give the first draws' pixels with every set of instructions.
TEST_P(SoftDriverFastPathsTest, TheBenchmarksShadowsGiveTheFirstDrawsPixels) {
  for (int32_t Mode : {VRXMode555, VRXMode565}) {
    Start(Mode);
    constexpr int32_t W = 96, H = 128;
    const uint16_t Key = Mode == VRXMode555 ? 0x7C1F : 0xF81F;
    Picture Figure{W, H, Mode, Key, std::vector<uint16_t>(size_t(W) * H, Key)};
    Picture Silhouette = Figure;
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) {
        const double DX = (X - W / 2.0) / (W * 0.42), DY = (Y - H / 2.0) / (H * 0.48);
        const bool Legs = Y > H * 0.7 && X > W * 0.45 && X < W * 0.55;
        if (DX * DX + DY * DY >= 1 || Legs) continue;
        const uint16_t Colour = uint16_t(X * 613 + Y * 97);
        Figure.Px[size_t(Y) * W + X] = Colour;
        if (Colour != Key) Silhouette.Px[size_t(Y) * W + X] = 0;
      }
    for (Picture* P : {&Figure, &Silhouette}) {
      GuardedPlane Got(896, 640, Mode);
      for (uint16_t& V : Got.Mem) V = 0x4208;
      const GuardedPlane Ground = Got;
      GuardedPlane Want = Got;
      TBlitEffect E;
      E.Mode = beShadow, E.A = 50, E.B = 50, E.Direction = 340, E.LengthScale = 100, E.Length = 54;
      const TBitPlaneDesc Src = P->Desc(W / 2, H - 10);
      TBitPlaneDesc GotDest = Got.Desc(), WantDest = Want.Desc();
      ASSERT_TRUE(GlimraxDrawBitPlane(Handle, &Src, 400, 300, Key, &E, &GotDest));
      effectsref::DrawPlane(Src, 400, 300, Key, WantDest, E);
      EXPECT_EQ(FirstDifference(Got, Want), "") << (P == &Figure ? "figure" : "silhouette") << " mode " << Mode;
      EXPECT_NE(Got.Mem, Ground.Mem);
    }
  }
}

TEST_P(SoftDriverFastPathsTest, FrameEffectsGiveTheFirstDrawsPixelsAlsoOfDamagedRuns) {
  Rng R{555};
  for (int32_t Mode : {VRXMode555, VRXMode565}) {
    Start(Mode);
    for (int32_t Case = 0; Case < 5000; ++Case) {
      Picture P = RandomPicture(R, Mode);
      if (Mode == VRXMode555)  // frames are built in the driver's mode
        for (uint16_t& V : P.Px) V = V == P.Key ? V : uint16_t(V & 0x7FFF);
      const TBitPlaneDesc Src = P.Desc(0, 0);
      DriverFrame F = BuildDriverFrame(Handle, Src, P.Key);
      ASSERT_FALSE(F.Data.empty());
      const bool Damaged = R.Next() % 5 == 0;
      if (Damaged)
        for (int32_t K = 0; K < 3; ++K) F.Data[R.Next() % F.Data.size()] = uint8_t(R.Next());
      Plane Got(R, Mode);
      Plane Want = Got;
      TBlitEffect E = RandomEffect(R, true);
      if (Case % 8 == 0) E.Mode = beBlend, E.A = 50, E.B = 50;  // the sun's shadows as the game draws them
      if (Case % 8 == 4) {  // a lit figure: its tint alone, now and then above full
        E.Mode = beColorize;
        for (int32_t C = 0; C < 3; ++C) E.Amount[C] = Case % 16 == 4 ? R.In(0, 100) : R.In(0, 800), E.Base[C] = 0;
      }
      const int32_t X = R.In(-P.W - 6, Got.W + 6), Y = R.In(-P.H - 6, Got.H + 6);
      const int32_t DOX = R.In(-12, 12), DOY = R.In(-12, 12);
      TBitPlaneDesc GotDest = Got.Desc(DOX, DOY), WantDest = Want.Desc(DOX, DOY);
      const bool Drawn = GlimraxDrawRLE(Handle, F.Header(), X, Y, &E, &GotDest);
      const bool Whole = effectsref::DrawFrame(*F.Header(), X, Y, WantDest, E);
      if (!Damaged) {
        ASSERT_TRUE(Drawn && Whole) << Describe(E, Mode, X, Y, Case);
      }
      ASSERT_EQ(FirstDifference(Got, Want), "") << Describe(E, Mode, X, Y, Case) << (Damaged ? " damaged" : "");
    }
  }
}

// The frame data of FORMAT.md written the plain way: the rows from the first to the last holding
// a pixel that is not the key, each with its longest stretches of such pixels, left to right.
std::vector<uint8_t> ReferenceFrame(const Picture& P) {
  auto Solid = [&](int32_t X, int32_t Y) { return P.Px[size_t(Y) * P.W + X] != P.Key; };
  int32_t Top = -1, Bottom = -1;
  for (int32_t Y = 0; Y < P.H; ++Y)
    for (int32_t X = 0; X < P.W; ++X)
      if (Solid(X, Y)) {
        if (Top < 0) Top = Y;
        Bottom = Y;
      }
  const int32_t Rows = Top < 0 ? 0 : Bottom - Top + 1;
  std::vector<uint8_t> Out(4 + 4 * size_t(Rows));
  auto Put16 = [&](size_t At, uint32_t V) { Out[At] = uint8_t(V), Out[At + 1] = uint8_t(V >> 8); };
  Put16(0, uint32_t(std::max(Top, 0)));
  Put16(2, uint32_t(Rows));
  for (int32_t R = 0; R < Rows; ++R) {
    const uint32_t At = uint32_t(Out.size());
    for (int32_t B = 0; B < 4; ++B) Out[4 + 4 * size_t(R) + B] = uint8_t(At >> (8 * B));
    Out.resize(Out.size() + 2);
    uint32_t Count = 0;
    for (int32_t X = 0; X < P.W;) {
      if (!Solid(X, Top + R)) {
        ++X;
        continue;
      }
      int32_t End = X;
      while (End < P.W && Solid(End, Top + R)) ++End;
      const size_t Run = Out.size();
      Out.resize(Run + 4 + 2 * size_t(End - X));
      Put16(Run, uint32_t(X));
      Put16(Run + 2, uint32_t(End - X));
      for (int32_t I = X; I < End; ++I) Put16(Run + 4 + 2 * size_t(I - X), P.Px[size_t(Top + R) * P.W + I]);
      ++Count;
      X = End;
    }
    Put16(At, Count);
  }
  Out.resize((Out.size() + 3) & ~size_t(3));
  return Out;
}

TEST_P(SoftDriverFastPathsTest, FramesAreBuiltAsThePlainWayWritesThem) {
  Rng R{77};
  for (int32_t Mode : {VRXMode555, VRXMode565}) {
    Start(Mode);
    for (int32_t Case = 0; Case < 3000; ++Case) {
      Picture P = RandomPicture(R, Mode);
      if (Case % 3 == 0) {  // rows across the masks' borders: 15, 16, 17, 63, 64, 65 pixels and more
        const int32_t Widths[] = {15, 16, 17, 31, 63, 64, 65, 127, 128, 129, 200};
        Picture Wide = RandomPicture(R, Mode);
        P.W = R.Pick(Widths);
        P.Px.assign(size_t(P.W) * P.H, P.Key);
        for (size_t I = 0; I < P.Px.size(); ++I) P.Px[I] = Wide.Px[I % Wide.Px.size()] == Wide.Key ? P.Key : uint16_t(P.Key ^ (1 + I % 7));
      }
      const DriverFrame F = BuildDriverFrame(Handle, P.Desc(0, 0), P.Key);
      ASSERT_EQ(F.Data, ReferenceFrame(P)) << "case " << Case << " picture " << P.W << "x" << P.H;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Simd, SoftDriverFastPathsTest, testing::Values("best", "avx2", "sse2", "none"),
                         [](const testing::TestParamInfo<const char*>& P) { return std::string(P.param); });

}  // namespace
