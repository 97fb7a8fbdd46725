// Run-length sprites and bit planes on the real driver: sheets cut into frames, planes built and
// grown, the effect records each draw hands the driver, the stream form and its round trips, and
// damaged streams that must leave no sprite.
#include "base/RLESprite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/LogFile.h"
#include "base/VRX.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A destination plane of its own.
struct Canvas {
  int W, H;
  std::vector<uint16_t> Px;
  Canvas(int W, int H, uint16_t Fill = 0) : W(W), H(H), Px(size_t(W) * H, Fill) {}
  TBitPlaneDesc Desc(int32_t Mode) { return {Px.data(), W, H, Mode, 2 * W, 0, 0}; }
  uint16_t At(int X, int Y) const { return Px[size_t(Y) * W + X]; }
};

TColor CellColor(int Column, int Row) { return RGB(uint8_t(40 * Column + 8), uint8_t(60 * Row + 16), 200); }

// 100 x 70: 3 x 2 cells of 32 x 32 and partial cells at the right and bottom. Each cell is its
// own colour with a magenta (key) diagonal; the partial parts are white.
std::unique_ptr<TBitmap> Sheet() {
  auto B = std::make_unique<TBitmap>(100, 70);
  for (int Y = 0; Y < 70; ++Y)
    for (int X = 0; X < 100; ++X) {
      int C = X / 32, R = Y / 32;
      TColor Color = C > 2 || R > 1 ? clWhite : (X % 32 == Y % 32 ? clFuchsia : CellColor(C, R));
      B->SetPixel(X, Y, Color);
    }
  return B;
}

class RLESpriteTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Driver.Registered) << "no effects driver in " << ZARN_GAME_DIR; }
  // The driver selected in Mode, as VRXInit leaves it.
  void Use(int32_t Mode) { ASSERT_TRUE(Driver.Use(Mode)); }
  std::string LogText() { return TheLog.Text(); }
  static std::string Bytes(TMemoryStream& S) { return std::string(reinterpret_cast<const char*>(S.Memory()), size_t(S.Size())); }
  static void Load(TMemoryStream& S, const std::string& Bytes) {
    S.Clear();
    S.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
    S.SetPosition(0);
  }
  // A keyed plane with a pattern of its own.
  TBitPlane& Plane(int W, int H, int Seed) {
    Planes.push_back(std::make_unique<TBitPlane>(W, H));
    TBitPlane& P = *Planes.back();
    P.SetKeyColor(clFuchsia);
    P.Clear();
    for (int I = Seed % 3; I < W * H; I += 2) P.Desc.Bits[I] = uint16_t(0x0841 * (Seed + I % 5));
    return P;
  }

  TTempFolder Temp{"rle"};
  TLogCapture TheLog{Temp};
  std::vector<std::unique_ptr<TBitPlane>> Planes;
  TRealDriver Driver;
};

TEST_F(RLESpriteTest, ASheetIsCutRowByRowLeavingPartialCellsOut) {
  for (int32_t Mode : {VRXMode565, VRXMode555}) {
    Use(Mode);
    TRLESprite S;
    S.LoadFromBitmap(*Sheet(), 32, 32, clFuchsia);
    ASSERT_EQ(S.FrameCount, 6u);
    const TPixelFormat Format = TPixelFormat(Mode);
    for (int I = 0; I < 6; ++I) {
      Canvas C(40, 40, 0x0001);
      S.Draw(I, 4, 4, C.Desc(Mode));
      const uint16_t Want = ColorTo16(CellColor(I % 3, I / 3), Format);
      EXPECT_EQ(C.At(4, 4), 0x0001) << "the key diagonal is transparent";
      EXPECT_EQ(C.At(5, 4), Want) << "frame " << I << " mode " << Mode;
      EXPECT_EQ(C.At(35, 34), Want);
      EXPECT_EQ(C.At(36, 36), 0x0001);  // outside the frame
    }
  }
  TRLESprite S;
  S.LoadFromBitmap(*Sheet(), 0, 32, clFuchsia);
  EXPECT_EQ(S.FrameCount, 0u);
  EXPECT_THAT(LogText(), HasSubstr("TRLESprite.LoadFromBitmap "));
}

TEST_F(RLESpriteTest, IndexesOutOfRangeDrawNothingAndLogNothing) {
  Use(VRXMode565);
  TRLESprite S;
  S.LoadFromBitmap(*Sheet(), 32, 32, clFuchsia);
  Canvas C(40, 40, 0x0001);
  TBitPlaneDesc D = C.Desc(VRXMode565);
  for (int32_t Index : {6, -1, int32_t(0x80000000)}) {
    S.Draw(Index, 0, 0, D);
    S.DrawBlend(Index, 0, 0, D, 50, 50);
    S.DrawMono(Index, 0, 0, D, clRed);
    S.DrawColorized(Index, 0, 0, D, 100, 100, 100, 100, 0);
    EXPECT_EQ(S.GetImage(Index), nullptr);
  }
  EXPECT_EQ(C.Px, Canvas(40, 40, 0x0001).Px);
  EXPECT_THAT(LogText(), Not(HasSubstr("TRLESprite")));
}

TEST_F(RLESpriteTest, DrawsHandTheirEffectsToTheDriver) {
  Use(VRXMode565);
  TBitPlane& P = Plane(1, 1, 0);
  P.Desc.Bits[0] = ColorTo16(RGB(248, 252, 232), TPixelFormat::pf565);  // red 31, green 63, blue 29
  TRLESprite S;
  S.LoadFromBitPlane(P);
  const uint16_t Back = ColorTo16(RGB(80, 80, 80), TPixelFormat::pf565);  // 10, 20, 10
  auto Drawn = [&](const std::function<void(const TBitPlaneDesc&)>& Draw) {
    Canvas C(3, 3, Back);
    Draw(C.Desc(VRXMode565));
    return C.At(1, 1);
  };
  auto Pixel = [](int R, int G, int B) { return uint16_t(R << 11 | G << 5 | B); };
  EXPECT_EQ(Drawn([&](auto& D) { S.Draw(0, 1, 1, D); }), P.Desc.Bits[0]);
  EXPECT_EQ(Drawn([&](auto& D) { S.DrawBlend(0, 1, 1, D, 50, 50); }), Pixel(20, 41, 19));
  EXPECT_EQ(Drawn([&](auto& D) { S.DrawMono(0, 1, 1, D, clLime); }), ColorTo16(clLime, TPixelFormat::pf565));
  // Amount x C / 100 rounded half to even: 50 x 25 / 100 = 12.5 gives 12; 50 x 27 / 100 = 13.5 gives 14.
  EXPECT_EQ(Drawn([&](auto& D) { S.DrawColorized(0, 1, 1, D, 25, 200, 100, 50, 0); }), Pixel(31 * 12 / 100, 63, 29 / 2));
  EXPECT_EQ(Drawn([&](auto& D) { S.DrawColorized(0, 1, 1, D, 100, 0, 27, 50, 100); }),
            Pixel((31 * 50 + 10 * 100) / 100, 20, (29 * 14 + 10 * 100) / 100));
  // The plane's own draws.
  EXPECT_EQ(Drawn([&](auto& D) { P.DrawBlend(1, 1, D, 100, 100); }), Pixel(31, 63, 31));
  EXPECT_EQ(Drawn([&](auto& D) { P.DrawOutLine(1, 1, D, clRed, true); }), P.Desc.Bits[0]);
  EXPECT_EQ(Drawn([&](auto& D) { P.DrawOutLine(1, 1, D, clRed, false); }), Back);
  EXPECT_EQ(Drawn([&](auto& D) { P.DrawOutLine(0, 1, D, clRed, false); }), ColorTo16(clRed, TPixelFormat::pf565));
  EXPECT_EQ(Drawn([&](auto& D) { P.DrawShadow(1, 1, D, 50, 50, 0, 100); }), Pixel(20, 41, 19));
  EXPECT_EQ(Drawn([&](auto& D) { P.DrawShadow(1, 1, D, 50, 50, 0, 0); }), Back);
}

TEST_F(RLESpriteTest, PlanesGrowASpriteFrameByFrame) {
  Use(VRXMode555);
  TRLESprite S;
  S.LoadFromBitPlane(Plane(5, 4, 1));
  for (int Seed = 2; Seed <= 9; ++Seed) S.LoadMoreFromBitPlane(Plane(5 + Seed % 3, 4, Seed));
  ASSERT_EQ(S.FrameCount, 9u);
  uint32_t Sum = 0;
  for (uint32_t I = 0; I < S.FrameCount; ++I) {
    EXPECT_EQ(S.GetImage(int32_t(I))->Data, S.DataBlock() + Sum) << "frame " << I << " in the one block";
    EXPECT_EQ(S.GetImage(int32_t(I))->Words[4], S.GetImage(int32_t(I))->Words[0]);
    Sum += S.GetImage(int32_t(I))->Words[6];
    TBitPlane& P = *Planes[I];
    Canvas C(P.Desc.Width, P.Desc.Height, 0x1111);
    S.Draw(int32_t(I), 0, 0, C.Desc(VRXMode555));
    for (int K = 0; K < P.Desc.Width * P.Desc.Height; ++K)
      ASSERT_EQ(C.Px[K], P.Desc.Bits[K] == P.DriverKeyColor ? 0x1111 : P.Desc.Bits[K]) << "frame " << I;
  }
  EXPECT_EQ(S.DataSize, Sum);
  S.LoadFromBitPlane(Plane(2, 2, 4));  // replaces everything
  EXPECT_EQ(S.FrameCount, 1u);
}

// The box of a frame's run pixels and whether one of them is a given pixel, as the draws show
// them; a frame whose words or data the driver would refuse tells nothing.
TEST_F(RLESpriteTest, FramesTellTheBoxOfTheirRunsAndWhetherTheyHoldAPixel) {
  Use(VRXMode565);
  TBitPlane& P = Plane(40, 12, 0);
  P.Clear();
  const uint16_t Red = uint16_t(0xF800), Blue = uint16_t(0x001F);
  for (int X = 5; X < 33; ++X) P.Desc.Bits[3 * 40 + X] = Red;  // across the eight-pixel blocks
  P.Desc.Bits[8 * 40 + 2] = Blue;
  TRLESprite S;
  S.LoadFromBitPlane(P);
  S.LoadMoreFromBitPlane(*[&] { P.Clear(); return &P; }());  // an empty frame
  TRect Box;
  bool Holds = true;
  ASSERT_TRUE(S.FrameRuns(0, Blue, Box, Holds));
  EXPECT_EQ(Box, Rect(2, 3, 33, 9));
  EXPECT_TRUE(Holds);
  ASSERT_TRUE(S.FrameRuns(0, 0x07E0, Box, Holds));
  EXPECT_FALSE(Holds);
  ASSERT_TRUE(S.FrameRuns(0, Red, Box, Holds));  // asked again with another pixel
  EXPECT_TRUE(Holds);
  ASSERT_TRUE(S.FrameBox(0, Box));
  EXPECT_EQ(Box, Rect(2, 3, 33, 9));
  ASSERT_TRUE(S.FrameRuns(1, Red, Box, Holds));
  EXPECT_TRUE(Box.IsEmpty());
  EXPECT_FALSE(Holds);
  EXPECT_FALSE(S.FrameRuns(2, Red, Box, Holds));  // out of range
  // A run that reaches past the frame's width, and a header of another layout.
  TRLEFrameHeader& H = *S.GetImage(0);
  const uint32_t Width = H.Words[0];
  H.Words[0] = 20;
  EXPECT_FALSE(S.FrameRuns(0, Red, Box, Holds));
  EXPECT_FALSE(S.FrameBox(0, Box));
  H.Words[0] = Width;
  H.Words[2] ^= 1;
  EXPECT_FALSE(S.FrameRuns(0, Red, Box, Holds));
  H.Words[2] ^= 1;
  EXPECT_TRUE(S.FrameRuns(0, Red, Box, Holds));
}

// Runs written row by row (as the composites of layered characters are made) give the very frame
// the driver builds from a plane holding them: its words and bytes, wider than a 64-pixel mask,
// with an empty row inside; its rows read back run by run. A frame the driver refuses is not kept.
TEST_F(RLESpriteTest, RunsWrittenRowByRowAreTheFrameTheDriverBuilds) {
  Use(VRXMode565);
  const int W = 150, H = 7;
  TBitPlane& P = Plane(W, H, 0);
  P.Clear();
  const uint16_t Key = uint16_t(P.DriverKeyColor);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if (Y != 3 && (X * 7 + Y * 3) % 11 < 6 + Y % 3) P.Desc.Bits[Y * W + X] = uint16_t(0x0841 * (X % 13) + Y);
  TRLESprite Built;
  Built.LoadFromBitPlane(P);
  TRunFrameWriter Writer;
  Writer.Start(0, H, W);
  for (int Y = 0; Y < H; ++Y) {
    Writer.NextRow();
    const uint16_t* Row = P.Desc.Bits + Y * W;
    for (int X = 0; X < W;) {
      if (Row[X] == Key) {
        ++X;
        continue;
      }
      int End = X;
      while (End < W && Row[End] != Key) ++End;
      std::memcpy(Writer.Run(uint32_t(X), uint32_t(End - X)), Row + X, size_t(End - X) * 2);
      X = End;
    }
  }
  uint32_t Size = 0;
  const uint8_t* Data = Writer.Finish(Size);
  TRLESprite Written;
  ASSERT_TRUE(Written.LoadFromRuns(W, H, VRXMode565, Data, Size));
  ASSERT_EQ(Written.FrameCount, 1u);
  const TRLEFrameHeader& A = *Built.GetImage(0);
  const TRLEFrameHeader& B = *Written.GetImage(0);
  EXPECT_TRUE(std::equal(A.Words, A.Words + 7, B.Words));
  ASSERT_EQ(Written.DataSize, Built.DataSize);
  EXPECT_EQ(std::memcmp(A.Data, B.Data, Built.DataSize), 0);
  TRect Box;
  bool Holds = false;
  ASSERT_TRUE(Written.FrameRuns(0, Key, Box, Holds));
  const TRunRows Rows = Written.RunRows(0);
  EXPECT_EQ(Rows.Rows, uint32_t(H));
  const uint8_t* Row3 = Rows.Row(3);
  ASSERT_NE(Row3, nullptr);
  EXPECT_EQ(TRunRows::Read16(Row3), 0);  // the empty row: no runs
  EXPECT_EQ(Rows.Row(H), nullptr);
  const uint8_t* Row0 = Rows.Row(0);
  EXPECT_EQ(TRunRows::Read16(Row0 + 2), 0);  // the first run starts at column 0
  // A run past the width: the driver refuses the frame.
  TRunFrameWriter Bad;
  Bad.Start(0, 1, 4);
  Bad.NextRow();
  std::fill_n(Bad.Run(2, 4), 4, uint16_t(1));
  Data = Bad.Finish(Size);
  TRLESprite Refused;
  EXPECT_FALSE(Refused.LoadFromRuns(4, 1, VRXMode565, Data, Size));
  EXPECT_EQ(Refused.FrameCount, 0u);
}

// A frame's runs as pieces: row by row, left to right, a long run cut every 32 pixels, an empty row
// leaving none, each piece pointing at its own pixels in the frame's data.
TEST_F(RLESpriteTest, RunsCutIntoPiecesPointAtTheirPixels) {
  Use(VRXMode565);
  struct TRun {
    uint32_t Row, X, N;
  };
  const TRun Runs[] = {{0, 2, 75}, {1, 0, 3}, {1, 10, 33}, {3, 40, 32}};
  TRunFrameWriter Writer;
  Writer.Start(0, 4, 80);
  uint32_t Row = 0;
  Writer.NextRow();
  for (const TRun& R : Runs) {
    while (Row < R.Row) Writer.NextRow(), ++Row;
    uint16_t* Pixels = Writer.Run(R.X, R.N);
    for (uint32_t I = 0; I < R.N; ++I) Pixels[I] = uint16_t(R.Row << 12 | (R.X + I));
  }
  uint32_t Size = 0;
  const uint8_t* Data = Writer.Finish(Size);
  TRLESprite Frame;
  ASSERT_TRUE(Frame.LoadFromRuns(80, 4, VRXMode565, Data, Size));
  TRect Box;
  bool Holds = false;
  ASSERT_TRUE(Frame.FrameRuns(0, 0xFFFF, Box, Holds));
  const std::vector<TRunPiece>& Pieces = Frame.RunPieces(0);
  const std::vector<std::array<uint32_t, 3>> Expected = {{0, 2, 32},  {0, 34, 32}, {0, 66, 11},
                                                         {1, 0, 3},   {1, 10, 32}, {1, 42, 1}, {3, 40, 32}};
  ASSERT_EQ(Pieces.size(), Expected.size());
  const uint8_t* Block = Frame.GetImage(0)->Data;
  for (size_t I = 0; I < Pieces.size(); ++I) {
    const TRunPiece& P = Pieces[I];
    EXPECT_EQ((std::array<uint32_t, 3>{P.Y, P.X, P.N}), Expected[I]) << "piece " << I;
    for (uint32_t K = 0; K < P.N; ++K) {
      uint16_t Pixel;
      std::memcpy(&Pixel, Block + P.At + 2 * K, 2);
      EXPECT_EQ(Pixel, uint16_t(P.Y << 12 | (P.X + K))) << "piece " << I << ", pixel " << K;
    }
  }
  EXPECT_EQ(&Frame.RunPieces(0), &Pieces) << "kept for the next question";
}

TEST_F(RLESpriteTest, SavedAndLoadedSpritesKeepHeadersDataAndLooks) {
  Use(VRXMode565);
  TRLESprite S;
  S.LoadFromBitmap(*Sheet(), 32, 32, clFuchsia);
  TMemoryStream Stream;
  S.SaveToStream(Stream);
  EXPECT_EQ(Stream.Size(), 8 + 32 * 6 + int64_t(S.DataSize));
  Stream.SetPosition(0);
  TRLESprite T;
  ASSERT_TRUE(T.LoadFromStream(Stream));
  ASSERT_EQ(T.FrameCount, S.FrameCount);
  ASSERT_EQ(T.DataSize, S.DataSize);
  EXPECT_EQ(std::memcmp(T.DataBlock(), S.DataBlock(), S.DataSize), 0);
  for (int I = 0; I < 6; ++I) {
    EXPECT_EQ(std::memcmp(T.GetImage(I)->Words, S.GetImage(I)->Words, 28), 0);
    EXPECT_EQ(T.GetImage(I)->Data - T.DataBlock(), S.GetImage(I)->Data - S.DataBlock());
  }
  // Another writer's base for the data positions: only the differences count.
  std::string Raw = Bytes(Stream);
  for (int I = 0; I < 6; ++I) {
    uint32_t W7;
    std::memcpy(&W7, &Raw[8 + 32 * I + 28], 4);
    W7 += 0xFFFFFF00u;  // wraps around: still the same differences
    std::memcpy(&Raw[8 + 32 * I + 28], &W7, 4);
  }
  TMemoryStream Other;
  Load(Other, Raw);
  TRLESprite U;
  ASSERT_TRUE(U.LoadFromStream(Other));
  // Loaded into a 5-5-5 driver, the frames are converted and look the same.
  Use(VRXMode555);
  Stream.SetPosition(0);
  TRLESprite V;
  ASSERT_TRUE(V.LoadFromStream(Stream));
  Canvas C565(32, 32), C555(32, 32);
  Use(VRXMode565);
  U.Draw(3, 0, 0, C565.Desc(VRXMode565));
  EXPECT_EQ(C565.At(1, 0), ColorTo16(CellColor(0, 1), TPixelFormat::pf565));
  V.Draw(3, 0, 0, C555.Desc(VRXMode555));
  EXPECT_EQ(C555.At(1, 0), ColorTo16(CellColor(0, 1), TPixelFormat::pf555));
}

TEST_F(RLESpriteTest, AnEmptySpriteIsEightZeroBytes) {
  Use(VRXMode565);
  TRLESprite S;
  TMemoryStream Stream;
  S.SaveToStream(Stream);
  EXPECT_EQ(Bytes(Stream), std::string(8, '\0'));
  Stream.SetPosition(0);
  EXPECT_TRUE(S.LoadFromStream(Stream));
  EXPECT_EQ(S.FrameCount, 0u);
  EXPECT_EQ(Stream.Position(), 8);
}

TEST_F(RLESpriteTest, DamagedStreamsLeaveNoSpriteAndALogLine) {
  Use(VRXMode565);
  TRLESprite Good;
  Good.LoadFromBitmap(*Sheet(), 32, 32, clFuchsia);
  TMemoryStream Stream;
  Good.SaveToStream(Stream);
  const std::string Raw = Bytes(Stream);
  auto Put32 = [](std::string& S, size_t At, uint32_t V) { std::memcpy(&S[At], &V, 4); };
  auto Word7 = [](int Frame) { return size_t(8 + 32 * Frame + 28); };
  uint32_t Frame1;
  std::memcpy(&Frame1, &Raw[Word7(1)], 4);
  struct Case {
    std::string Name;
    std::function<void(std::string&)> Damage;
  };
  std::vector<Case> Cases = {
      {"a huge frame count", [&](std::string& S) { Put32(S, 0, 0x08000000); }},
      {"a frame count past the end", [&](std::string& S) { Put32(S, 0, 7); }},
      {"a huge data size", [&](std::string& S) { Put32(S, 4, 0xFFFFFFF0); }},
      {"a data position before frame 0's", [&](std::string& S) { Put32(S, Word7(1), 0xFFFFFFFF); }},
      {"data positions going back", [&](std::string& S) { Put32(S, Word7(2), Frame1 - 4); }},
      {"a data position past the data", [&](std::string& S) { Put32(S, Word7(5), Good.DataSize + 4); }},
      {"a frame size beyond its share", [&](std::string& S) { Put32(S, 8 + 24, 4 + Frame1); }},
      {"a damaged row table", [&](std::string& S) { Put32(S, 8 + 32 * 6 + 4, 0x7FFFFFF0); }},
  };
  for (size_t Cut : {size_t(0), size_t(3), size_t(7), size_t(8), size_t(100), Raw.size() - 1})
    Cases.push_back({"cut to " + std::to_string(Cut) + " bytes", [Cut](std::string& S) { S.resize(Cut); }});
  for (const Case& C : Cases) {
    std::string Bad = Raw;
    C.Damage(Bad);
    TMemoryStream In;
    Load(In, Bad);
    TRLESprite S;
    S.LoadFromBitmap(*Sheet(), 32, 32, clFuchsia);  // replaced even when the load fails
    EXPECT_FALSE(S.LoadFromStream(In)) << C.Name;
    EXPECT_EQ(S.FrameCount, 0u) << C.Name;
    EXPECT_EQ(S.DataSize, 0u) << C.Name;
  }
  std::string Text = LogText();
  EXPECT_THAT(Text, HasSubstr("TRLESprite.LoadFromStream Run-length stream too short"));
  EXPECT_THAT(Text, HasSubstr("TRLESprite.LoadFromStream Bad frame data position"));
  EXPECT_THAT(Text, HasSubstr("TRLESprite.LoadFromStream Bad run-length frame 0"));
}

TEST_F(RLESpriteTest, WithoutADriverNothingIsBuiltOrDrawnEvenLater) {
  Use(VRXMode565);
  TRLESprite Saved;
  Saved.LoadFromBitmap(*Sheet(), 32, 32, clFuchsia);
  TMemoryStream Stream;
  Saved.SaveToStream(Stream);
  VRXShutDown();

  TRLESprite Built, Loaded;
  Built.LoadFromBitmap(*Sheet(), 32, 32, clFuchsia);
  EXPECT_EQ(Built.FrameCount, 6u);
  EXPECT_EQ(Built.DataSize, 0u);
  Stream.SetPosition(0);
  EXPECT_TRUE(Loaded.LoadFromStream(Stream));  // kept, but its frames were never checked
  EXPECT_EQ(Loaded.FrameCount, 6u);
  Use(VRXMode565);
  Canvas C(32, 32, 0x0001);
  Built.Draw(0, 0, 0, C.Desc(VRXMode565));
  Loaded.Draw(0, 0, 0, C.Desc(VRXMode565));
  EXPECT_EQ(C.Px, Canvas(32, 32, 0x0001).Px);
  TMemoryStream Again;  // the unchecked frames keep their words: saved again, the same bytes
  Loaded.SaveToStream(Again);
  EXPECT_EQ(Bytes(Again), Bytes(Stream));
}

TEST_F(RLESpriteTest, AFrameWithoutDataKeepsItsWordsButNeverDraws) {
  Use(VRXMode565);
  TRLESprite Good;
  Good.LoadFromBitmap(*Sheet(), 32, 32, clFuchsia);
  TMemoryStream Stream;
  Good.SaveToStream(Stream);
  std::string Raw = Bytes(Stream);
  // The last frame given an empty share of the data: its position moved to the data's end.
  const uint32_t End = Good.DataSize;
  std::memcpy(&Raw[8 + 32 * 5 + 28], &End, 4);
  TMemoryStream In;
  Load(In, Raw);
  TRLESprite S;
  ASSERT_TRUE(S.LoadFromStream(In));
  EXPECT_EQ(std::memcmp(S.GetImage(5)->Words, Good.GetImage(5)->Words, 28), 0);
  Canvas C(32, 32, 0x0001);
  S.Draw(5, 0, 0, C.Desc(VRXMode565));
  EXPECT_EQ(C.Px, Canvas(32, 32, 0x0001).Px);
  S.Draw(4, 0, 0, C.Desc(VRXMode565));
  EXPECT_NE(C.Px, Canvas(32, 32, 0x0001).Px);
  TMemoryStream Again;
  S.SaveToStream(Again);
  EXPECT_EQ(Bytes(Again), Raw);
}

// A plane that only the marked areas were drawn into clears only them; a part of the plane that
// holds all its solid pixels draws (blend, outline, shadow: ground point kept) as the whole does.
TEST_F(RLESpriteTest, APlaneClearsWhatWasMarkedAndItsPartsDrawAsTheWholePlane) {
  Use(VRXMode565);
  TBitPlane P(20, 16);
  P.SetKeyColor(clFuchsia);
  const uint16_t Key = uint16_t(P.DriverKeyColor);
  auto Fill = [&](const TRect& R, uint16_t Value) {
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X) P.Desc.Bits[Y * 20 + X] = Value;
  };
  auto Keys = [&] { return std::count(P.Desc.Bits, P.Desc.Bits + 20 * 16, Key); };
  EXPECT_EQ(P.DirtyArea(), Rect(0, 0, 20, 16)) << "a new plane holds anything";
  P.ClearDirty();
  EXPECT_EQ(Keys(), 20 * 16);
  Fill(Rect(3, 2, 7, 5), 0x1234);
  Fill(Rect(10, 9, 12, 14), 0x4321);
  Fill(Rect(0, 15, 1, 16), 0x0001);  // not marked: stays
  P.MarkDirty(Rect(3, 2, 7, 5));
  P.MarkDirty(Rect(10, 9, 12, 14));
  EXPECT_EQ(P.DirtyArea(), Rect(3, 2, 12, 14));
  P.ClearDirty();
  EXPECT_EQ(Keys(), 20 * 16 - 1);
  P.Clear();
  Fill(Rect(0, 0, 20, 1), 0x0002);  // after Clear, draws are not tracked
  P.ClearDirty();
  EXPECT_EQ(Keys(), 20 * 16);

  // A figure-like shape with a hole, and a part holding it.
  for (int Y = 3; Y < 13; ++Y)
    for (int X = 5 + Y % 3; X < 15 - Y % 2; ++X)
      if ((X * 7 + Y) % 11) P.Desc.Bits[Y * 20 + X] = uint16_t(0x0841 * (X + Y));
  const TRect Box = Rect(5, 3, 15, 13);
  const TBitPlaneDesc Part = P.Part(Box);
  EXPECT_EQ(Part.Bits, P.Desc.Bits + 3 * 20 + 5);
  EXPECT_EQ(Part.Width, 10);
  EXPECT_EQ(Part.Height, 10);
  EXPECT_EQ(Part.Pitch, P.Desc.Pitch);
  EXPECT_EQ(P.Part(Rect(18, 14, 30, 30)).Width, 2) << "cut to the plane";
  EXPECT_EQ(P.Part(Rect(25, 0, 30, 30)).Width, 0);
  const uint16_t Back = ColorTo16(RGB(80, 120, 40), TPixelFormat::pf565);
  auto Same = [&](const std::function<void(const TBitPlaneDesc& Source, int X, int Y, const TBitPlaneDesc& Dest)>& Draw) {
    Canvas Whole(60, 50, Back), Cut(60, 50, Back);
    TBitPlaneDesc Source = P.Desc;
    Draw(Source, 0, 0, Whole.Desc(VRXMode565));
    Draw(Part, Box.Left, Box.Top, Cut.Desc(VRXMode565));
    return Whole.Px == Cut.Px && std::count(Whole.Px.begin(), Whole.Px.end(), Back) < 60 * 50;
  };
  for (int X : {-8, 4, 50})
    for (int Y : {-6, 3, 44}) {
      SCOPED_TRACE(std::to_string(X) + ", " + std::to_string(Y));
      EXPECT_TRUE(Same([&](auto& S, int SX, int SY, auto& D) { P.DrawBlend(S, X + SX, Y + SY, D, 60, 40); }));
      EXPECT_TRUE(Same([&](auto& S, int SX, int SY, auto& D) { P.DrawOutLine(S, X + SX, Y + SY, D, clRed, true); }));
    }
  // The shadow: the ground point (a foot point below the shape, on the destination at (30, 40))
  // is nearer a part by its corner.
  for (int Direction : {0, 20, 90, 135, 200, 290, 340})
    for (int Length : {30, 54, 100, 180}) {
      SCOPED_TRACE(std::to_string(Direction) + " degrees, " + std::to_string(Length));
      EXPECT_TRUE(Same([&](auto& S, int SX, int SY, auto& D) {
        TBitPlaneDesc Source = S;
        TBitPlaneDesc Dest = D;
        Dest.OffsetX = -20, Dest.OffsetY = -26;
        Source.OffsetX = 10 - Dest.OffsetX - SX, Source.OffsetY = 14 - Dest.OffsetY - SY;
        P.DrawShadow(Source, SX, SY, Dest, 50, 50, Direction, Length);
      }));
    }
}

TEST_F(RLESpriteTest, BitPlanesTakeTheDriversModeAndKey) {
  Use(VRXMode555);
  TBitPlane P(6, 3);
  EXPECT_EQ(P.Desc.Format, VRXMode555);
  EXPECT_EQ(P.Desc.Pitch, 12);
  EXPECT_EQ(P.GetBits(), &P.Desc);
  P.SetKeyColor(RGB(255, 0, 255));
  EXPECT_EQ(P.KeyColor, RGB(255, 0, 255));
  EXPECT_EQ(P.KeyRed, 255);
  EXPECT_EQ(P.KeyGreen, 0);
  EXPECT_EQ(P.KeyBlue, 255);
  EXPECT_EQ(P.DriverKeyColor, ColorTo16(clFuchsia, TPixelFormat::pf555));
  P.Desc.Pitch = 100;  // a caller's change: Clear still fills the plane's own pixels
  P.Clear();
  for (int I = 0; I < 18; ++I) EXPECT_EQ(P.Desc.Bits[I], 0x7C1F);

  TBitPlane Bad(-1, 4);
  EXPECT_EQ(Bad.Desc.Bits, nullptr);
  EXPECT_THAT(LogText(), HasSubstr("TBitPlane.Create "));
}

}  // namespace
