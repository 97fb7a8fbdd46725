// How a sprite has its frames built by drivers of the two kinds: one that knows only the family's
// contract (the size asked with a nil buffer, then the frame written into a buffer of that size)
// and one that says at identification that it writes no more than the buffer it is given. Both
// are in-process tables behind the library seam, writing frames of a layout of their own whose
// size is chosen per test: smaller or larger than the most a frame of the software driver takes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/RLESprite.h"
#include "base/VRX.h"
#include "platform/Graphics.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

// One call of the build entry as the driver saw it.
struct TBuildCall {
  bool Output;     // a buffer was given (else: the size query)
  uintptr_t Bound; // the 3rd value
};

struct TTestDriver {
  bool SaysBound = false;       // sets VRXHonoursBuildBound when identified
  uint32_t BytesPerPixel = 2;   // the size of its frames: 4 + this x width x height
  bool Asked = false;           // a size query came before the fill
  bool WrotePast = false;       // a fill into a buffer the engine could not know was large enough
  std::vector<TBuildCall> Calls;
};
TTestDriver Driver;

uint32_t FrameSize(const TBitPlaneDesc& Source) {
  return 4 + Driver.BytesPerPixel * uint32_t(Source.Width) * uint32_t(Source.Height);
}

int32_t Identify(uintptr_t* V) {
  if (Driver.SaysBound && V[1]) *reinterpret_cast<uint32_t*>(V[1]) |= VRXHonoursBuildBound;
  V[4] = reinterpret_cast<uintptr_t>("Glimmerax test driver");
  return 0;
}
int32_t Nothing(uintptr_t*) { return 0; }
int32_t ConvertColor(uintptr_t* V) {
  V[0] = uint16_t(V[0]);
  return 0;
}
// The frame: its width and height, then every source pixel's low byte repeated.
int32_t Build(uintptr_t* V) {
  const auto* Source = reinterpret_cast<const TBitPlaneDesc*>(V[4]);
  auto* Header = reinterpret_cast<TRLEFrameHeader*>(V[5]);
  auto* Out = reinterpret_cast<uint8_t*>(V[1]);
  const uint32_t Size = FrameSize(*Source);
  Driver.Calls.push_back({Out != nullptr, V[2]});
  V[0] = Size;
  if (!Out) {
    Driver.Asked = true;
    return 0;
  }
  if (Driver.SaysBound && V[2] && V[2] < Size) {
    V[4] = reinterpret_cast<uintptr_t>("Output buffer too small.");
    return 1;
  }
  if (!Driver.SaysBound && !Driver.Asked) {
    Driver.WrotePast = true;  // a driver of the contract alone would have written Size bytes here
    return 0;
  }
  Driver.Asked = false;
  const uint16_t Side[2] = {uint16_t(Source->Width), uint16_t(Source->Height)};
  std::memcpy(Out, Side, 4);
  uint8_t* P = Out + 4;
  for (int32_t Y = 0; Y < Source->Height; ++Y)
    for (int32_t X = 0; X < Source->Width; ++X)
      P = static_cast<uint8_t*>(std::memset(P, Source->Bits[Y * Source->Pitch / 2 + X] & 255, Driver.BytesPerPixel)) +
          Driver.BytesPerPixel;
  Header->Words[0] = uint32_t(Source->Width);
  Header->Words[1] = uint32_t(Source->Height);
  Header->Words[6] = Size;
  return 0;
}
const TVRXEntry* Table() {
  static const TVRXEntry Entries[VRXEntryCount] = {Identify, Nothing, Nothing, Build,   nullptr, nullptr, nullptr,
                                                   nullptr,  nullptr, nullptr, nullptr, nullptr, ConvertColor};
  return Entries;
}
TLibHandle Load(const std::string& File) {
  return std::filesystem::path(File).filename() == "vrx_test.so" ? reinterpret_cast<TLibHandle>(1) : nullptr;
}
void* Proc(TLibHandle, const std::string& Name) {
  return Name == VRXStartupName ? reinterpret_cast<void*>(&Table) : nullptr;
}
bool Free(TLibHandle) { return true; }

class RLESpriteBuildTest : public testing::Test {
 protected:
  void TearDown() override {
    VRXShutDown();
    GlimraxDrivers.clear();
    GlimraxLibraryOps = RealOps;
    Driver = TTestDriver{};
    DriverPixelMode = 0;
  }
  // The test driver, of the kind asked, selected as VRXInit leaves a driver.
  void Select(bool SaysBound, uint32_t BytesPerPixel) {
    Driver.SaysBound = SaysBound;
    Driver.BytesPerPixel = BytesPerPixel;
    GlimraxLibraryOps = {Load, Proc, Free};
    Temp.Write("vrx_test.so", "a table in the test");
    ASSERT_EQ(GlimraxInit(Temp.Path), -1);
    ASSERT_EQ(GlimraxDrivers.size(), 1u);
    DriverPixelMode = VRXMode565;
    DriverHandle = GlimraxLoadDriver(GlimraxDrivers[0].Text, VRXMode565);
    ASSERT_NE(DriverHandle, 0u);
    ASSERT_EQ(GlimraxHonoursBuildBound(DriverHandle), SaysBound);
  }
  // A W x H plane of pixels whose low bytes count up from Seed.
  TBitPlane& Plane(int W, int H, int Seed) {
    Planes.push_back(std::make_unique<TBitPlane>(W, H));
    TBitPlane& P = *Planes.back();
    P.SetKeyColor(clFuchsia);
    for (int I = 0; I < W * H; ++I) P.Desc.Bits[I] = uint16_t(0x0100 + Seed + I);
    return P;
  }
  // The frame the test driver writes for a plane.
  static std::vector<uint8_t> Expected(const TBitPlane& P) {
    std::vector<uint8_t> Bytes = {uint8_t(P.Desc.Width), 0, uint8_t(P.Desc.Height), 0};
    for (int I = 0; I < P.Desc.Width * P.Desc.Height; ++I) Bytes.insert(Bytes.end(), Driver.BytesPerPixel, uint8_t(P.Desc.Bits[I]));
    return Bytes;
  }
  static std::vector<uint8_t> Data(TRLESprite& S, int32_t I) {
    const TRLEFrameHeader* H = S.GetImage(I);
    return H ? std::vector<uint8_t>(H->Data, H->Data + H->Words[6]) : std::vector<uint8_t>();
  }

  const TGlimraxLibraryOps RealOps = GlimraxLibraryOps;
  TTempFolder Temp{"rle-build"};
  TLogCapture TheLog{Temp};
  std::vector<std::unique_ptr<TBitPlane>> Planes;
};

// The most a 6 x 5 frame of the software driver's layout takes is 158 bytes: 2 bytes a pixel fit
// within it, 6 do not.
TEST_F(RLESpriteBuildTest, ADriverOfTheContractAloneIsAskedTheSizeFirstForEveryFrame) {
  for (uint32_t BytesPerPixel : {2u, 6u}) {
    SCOPED_TRACE(BytesPerPixel);
    Select(false, BytesPerPixel);
    TRLESprite S;
    TBitPlane &A = Plane(6, 5, 1), &B = Plane(6, 5, 40);
    S.LoadFromBitPlane(A);
    S.LoadMoreFromBitPlane(B);
    EXPECT_FALSE(Driver.WrotePast);
    const std::vector<TBuildCall> Two = {{false, 0}, {true, 0}};
    EXPECT_EQ(Driver.Calls.size(), 4u);
    for (size_t I = 0; I < Driver.Calls.size(); ++I) {
      EXPECT_EQ(Driver.Calls[I].Output, Two[I % 2].Output) << I;
      EXPECT_EQ(Driver.Calls[I].Bound, 0u) << I;  // the contract's 3rd value
    }
    ASSERT_EQ(S.FrameCount, 2u);
    EXPECT_EQ(Data(S, 0), Expected(A));
    EXPECT_EQ(Data(S, 1), Expected(B));
    EXPECT_EQ(S.DataSize, 2 * (4 + 30 * BytesPerPixel));
    TearDown();
  }
}

// A driver that honours the bound is asked once, into a buffer of the most a frame can take; a
// frame larger than that is refused by the driver and then built in the two calls.
TEST_F(RLESpriteBuildTest, ADriverThatHonoursTheBoundIsAskedOnceWhereTheFrameFits) {
  struct TCase {
    uint32_t BytesPerPixel;
    std::vector<TBuildCall> Calls;
  };
  const TCase Cases[] = {
      {2, {{true, 158}}},
      {6, {{true, 158}, {false, 0}, {true, 184}}},  // the second buffer holds the size asked
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.BytesPerPixel);
    Select(true, C.BytesPerPixel);
    TRLESprite S;
    TBitPlane& A = Plane(6, 5, 1);
    S.LoadFromBitPlane(A);
    ASSERT_EQ(Driver.Calls.size(), C.Calls.size());
    for (size_t I = 0; I < C.Calls.size(); ++I) {
      EXPECT_EQ(Driver.Calls[I].Output, C.Calls[I].Output) << I;
      EXPECT_EQ(Driver.Calls[I].Bound, C.Calls[I].Bound) << I;
    }
    ASSERT_EQ(S.FrameCount, 1u);
    EXPECT_EQ(Data(S, 0), Expected(A));
    EXPECT_EQ(S.GetImage(0)->Words[4], 6u);  // words 0 and 1 copied into 4 and 5
    EXPECT_EQ(S.GetImage(0)->Words[5], 5u);
    TearDown();
  }
}

// A sheet's cells are built the same way: one call each where the driver honours the bound.
TEST_F(RLESpriteBuildTest, SheetsAreBuiltCellByCellByEitherKind) {
  TBitmap Sheet(8, 4);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 8; ++X) Sheet.SetPixel(X, Y, RGB(uint8_t(8 * X), uint8_t(16 * Y), 8));
  for (bool SaysBound : {false, true}) {
    SCOPED_TRACE(SaysBound);
    Select(SaysBound, 3);
    TRLESprite S;
    S.LoadFromBitmap(Sheet, 4, 4, clFuchsia);
    EXPECT_FALSE(Driver.WrotePast);
    EXPECT_EQ(Driver.Calls.size(), SaysBound ? 2u : 4u);
    ASSERT_EQ(S.FrameCount, 2u);
    EXPECT_EQ(S.DataSize, 2 * (4 + 3 * 16u));
    EXPECT_EQ(Data(S, 1).size(), 4 + 3 * 16u);
    TearDown();
  }
}

}  // namespace
