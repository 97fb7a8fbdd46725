// The driver registry and selection: discovery in a folder (the real driver, a file that is no
// shared object, names that do not match), handles and reference counts, the call gate, and the
// choice of 5-5-5 or 5-6-5 by the back buffer. In-process fake drivers stand behind the library
// seam where a test needs drivers that identify or start in particular ways.
#include "base/VRX.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/LogFile.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "tests/support/DriverFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// ---- fake drivers -------------------------------------------------------------------------

struct FakeDriver {
  std::string Text = "Glimmerax fake";
  bool HasStartup = true;
  bool StartFails = false;
  std::vector<uintptr_t> StartModes;
  std::vector<uintptr_t> StartValues;  // 2nd and 3rd values of the last start
  int Stops = 0, Loads = 0, Frees = 0;
};
constexpr int FakeSlots = 3;
FakeDriver Fakes[FakeSlots];
std::map<std::string, int> FakeFiles;  // file name -> slot

// The driver entries are plain functions with no room for an object, so the slot is a template
// parameter and each instance reaches its own Fakes[N]. The text goes back through V[4].
template <int N> int32_t FakeIdentify(uintptr_t* V) {
  V[4] = reinterpret_cast<uintptr_t>(Fakes[N].Text.c_str());
  return 0;
}
// V[0] is the pixel mode, V[1] and V[2] the two values after it. A failing start still records the
// call, then returns 1 with its message in V[4]; success is 0.
template <int N> int32_t FakeStart(uintptr_t* V) {
  Fakes[N].StartModes.push_back(V[0]);
  Fakes[N].StartValues = {V[1], V[2]};
  if (!Fakes[N].StartFails) return 0;
  V[4] = reinterpret_cast<uintptr_t>("no such mode");
  return 1;
}
template <int N> int32_t FakeStop(uintptr_t*) {
  ++Fakes[N].Stops;
  return 0;
}
// A fixed answer, so a test that reads 0x1234 knows that the call reached this entry and that its
// result came back through V[0].
template <int N> int32_t FakeColor(uintptr_t* V) {
  V[0] = 0x1234;
  return 0;
}
// Entries 0 to 2 and 12 are filled; the empty ones let a test call an entry the driver does not
// offer. The table is static because its address is returned.
template <int N> const TVRXEntry* FakeTable() {
  static const TVRXEntry Table[VRXEntryCount] = {FakeIdentify<N>, FakeStart<N>, FakeStop<N>, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                 FakeColor<N>};
  return Table;
}
const TVRXStartup FakeStartups[FakeSlots] = {FakeTable<0>, FakeTable<1>, FakeTable<2>};

TLibHandle FakeLoad(const std::string& FileName) {
  auto It = FakeFiles.find(std::filesystem::path(FileName).filename().string());
  if (It == FakeFiles.end()) return nullptr;
  ++Fakes[It->second].Loads;
  // Slot plus one, so that slot 0 does not become the null handle that means a failed load; SlotOf
  // takes the one off again.
  return reinterpret_cast<TLibHandle>(uintptr_t(It->second + 1));
}
int SlotOf(TLibHandle Lib) { return int(reinterpret_cast<uintptr_t>(Lib)) - 1; }
void* FakeGetProc(TLibHandle Lib, const std::string& Name) {
  // A slot with HasStartup false loads normally but lacks the export, which gives a test a
  // loadable module that is no driver.
  if (Name != "StartupLibrary" || !Fakes[SlotOf(Lib)].HasStartup) return nullptr;
  return reinterpret_cast<void*>(FakeStartups[SlotOf(Lib)]);
}
bool FakeFree(TLibHandle Lib) {
  ++Fakes[SlotOf(Lib)].Frees;
  return true;
}

class VRXTest : public testing::Test {
 protected:
  // Shutdown comes first, while the fake library functions and counters are still in place, so a
  // fake handle goes back to FakeFree and not to the real unloader. Only then is the registry
  // emptied and the real operations restored.
  void TearDown() override {
    VRXShutDown();
    GlimraxDrivers.clear();
    GlimraxLibraryOps = RealOps;
    for (FakeDriver& F : Fakes) F = FakeDriver{};
    FakeFiles.clear();
    DriverPixelMode = 0;
  }

  void Touch(const std::string& Name, const std::string& Bytes = "not a shared object") { Temp.Write(Name, Bytes); }
  // Fake driver files: each name is a file in Dir served by fake slot N.
  void UseFakes(const std::map<std::string, int>& Files) {
    GlimraxLibraryOps = {FakeLoad, FakeGetProc, FakeFree};
    for (const auto& [Name, Slot] : Files) {
      Touch(Name);
      FakeFiles[Name] = Slot;
    }
  }
  std::string LogText() { return TheLog.Text(); }

  const TGlimraxLibraryOps RealOps = GlimraxLibraryOps;
  TTempFolder Temp{"vrx"};
  const std::string Dir = Temp.Path + "/";
  TLogCapture TheLog{Temp};
};

TEST_F(VRXTest, FindsTheRealDriverAndSkipsForeignFiles) {
  std::filesystem::copy_file(RealDriverFile(), Dir + "VRX_Soft.SO");
  Touch("vrx_fake.so");                        // no shared object at all
  Touch("vrx_notes.txt");                      // not the pattern
  ASSERT_TRUE(ForceDirectories(Dir + "vrx_folder.so"));
  // -1 is the result of a completed scan, even one that registers nothing. vrx_folder.so fits the
  // name pattern but is a folder, so it is passed over.
  ASSERT_EQ(GlimraxInit(Dir), -1);
  ASSERT_EQ(GlimraxDrivers.size(), 1u);
  EXPECT_TRUE(GlimraxDrivers[0].Text.starts_with("Glimmerax"));
  EXPECT_TRUE(GlimraxDrivers[0].Path.ends_with("/VRX_Soft.SO"));
  // The scan loads a driver only to identify it, so it is registered with no module held and no
  // users.
  EXPECT_EQ(GlimraxDrivers[0].RefCount, 0u);
  EXPECT_EQ(GlimraxDrivers[0].Module, nullptr);
  EXPECT_EQ(GlimraxDrivers[0].Capabilities, VRXHonoursBuildBound);  // said when identified

  TDDSurface Back(8, 8, TPixelFormat::pf565);
  EXPECT_TRUE(VRXInit(Dir, &Back));
  EXPECT_EQ(DriverPixelMode, VRXMode565);
  EXPECT_TRUE(GlimraxValidHandle(DriverHandle));
  EXPECT_THAT(LogText(), HasSubstr("Using 565 Driver"));
  VRXShutDown();
  EXPECT_EQ(DriverHandle, 0u);
  EXPECT_EQ(GlimraxDrivers[0].RefCount, 0u);
}

TEST_F(VRXTest, NoDriverMeansNoUsingLineButAnError) {
  Touch("vrx_fake.so");
  EXPECT_FALSE(VRXInit(Dir));
  EXPECT_EQ(DriverHandle, 0u);
  EXPECT_FALSE(VRXInit(Dir + "missing"));
  std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Using 5")));
  EXPECT_THAT(Text, HasSubstr("VRXInit no effects driver for this display in "));
  // Every later call fails quietly through the handle check.
  EXPECT_EQ(GlimraxConvertColor(DriverHandle, 255, 255, 255), 0xFFFFFFFFu);
  EXPECT_EQ(VRXErrorText, "Bad Glimmerax driver handle.");
}

TEST_F(VRXTest, RegistersOnlyTheFamilyByItsFirstNineCharacters) {
  // vrx_c.so and vrx_d.so share slot 2, whose text fails on case alone, so that slot counts two
  // loads. VRX_B.SO is expected after vrx_a.so although its capitals sort first by byte value.
  UseFakes({{"vrx_a.so", 0}, {"VRX_B.SO", 1}, {"vrx_c.so", 2}, {"vrx_d.so", 2}, {"other.so", 0}});
  Fakes[1].Text = "Glimmerax" + std::string(80, 'x');  // longer than the registry keeps
  Fakes[2].Text = "glimmerax in lower case";
  ASSERT_EQ(GlimraxInit(Dir), -1);
  ASSERT_EQ(GlimraxDrivers.size(), 2u);
  EXPECT_EQ(GlimraxDrivers[0].Text, "Glimmerax fake");
  EXPECT_EQ(GlimraxDrivers[1].Text, Fakes[1].Text.substr(0, GlimraxMaxText));
  EXPECT_EQ(GlimraxDrivers[0].Capabilities, 0u);  // a driver that says nothing of itself
  for (const FakeDriver& F : Fakes) EXPECT_EQ(F.Loads, F.Frees);  // each unloaded again
  EXPECT_EQ(Fakes[0].Loads, 1);  // other.so never looked at
  EXPECT_EQ(Fakes[2].Loads, 2);
}

TEST_F(VRXTest, SkipsModulesWithoutTheExport) {
  UseFakes({{"vrx_a.so", 0}});
  Fakes[0].HasStartup = false;
  ASSERT_EQ(GlimraxInit(Dir), -1);
  EXPECT_TRUE(GlimraxDrivers.empty());
  EXPECT_EQ(GlimraxLoadDriver("Glimmerax fake", VRXMode565), 0u);
}

TEST_F(VRXTest, LoadsAreCountedAndShareOneHandle) {
  UseFakes({{"vrx_a.so", 0}, {"vrx_b.so", 1}});
  Fakes[1].Text = "Glimmerax other";
  ASSERT_EQ(GlimraxInit(Dir), -1);
  uint32_t H1 = GlimraxLoadDriver("Glimmerax fake", VRXMode565);
  uint32_t H2 = GlimraxLoadDriver("Glimmerax fake", VRXMode555);
  // The low part of the handle is the driver's index in the registry: 0x56520000 is the first
  // driver, 0x56520001 the second.
  EXPECT_EQ(H1, 0x56520000u);
  EXPECT_EQ(H2, H1);
  EXPECT_EQ(GlimraxDrivers[0].RefCount, 2u);
  EXPECT_EQ(Fakes[0].Loads, 2);  // once to identify, once for use
  // The second load reuses the module but starts it again in its own mode, so both are recorded:
  // 5-6-5 (2), then 5-5-5 (1).
  EXPECT_EQ(Fakes[0].StartModes, (std::vector<uintptr_t>{2, 1}));
  EXPECT_NE(Fakes[0].StartValues[0], 0u);  // the work buffer
  EXPECT_EQ(Fakes[0].StartValues[1], 1u);
  EXPECT_EQ(GlimraxConvertColor(H1, 1, 2, 3), 0x1234u);

  EXPECT_TRUE(GlimraxFreeDriver(H1));
  EXPECT_EQ(GlimraxDrivers[0].RefCount, 1u);
  // The one free so far dates from identification. Each GlimraxFreeDriver calls the stop entry,
  // but the module and work buffer go only when the count falls from 1 to 0.
  EXPECT_EQ(Fakes[0].Frees, 1);  // still loaded
  EXPECT_TRUE(GlimraxFreeDriver(H2));
  EXPECT_EQ(Fakes[0].Frees, 2);
  EXPECT_EQ(GlimraxDrivers[0].WorkBuffer, nullptr);
  EXPECT_EQ(Fakes[0].Stops, 2);
  EXPECT_FALSE(GlimraxFreeDriver(H1));
}

TEST_F(VRXTest, BadHandlesAndEntriesAreRefused) {
  UseFakes({{"vrx_a.so", 0}, {"vrx_b.so", 1}});
  ASSERT_EQ(GlimraxInit(Dir), -1);
  uint32_t H = GlimraxLoadDriver("Glimmerax fake", VRXMode565);  // the first of two equal texts
  ASSERT_EQ(H, 0x56520000u);
  for (uint32_t Bad : {0u, 0x56520001u /* registered, not loaded */, 0x56520002u /* beyond */, 0x12340000u}) {
    EXPECT_FALSE(CallVRX(Bad, VRXConvertColor, 0, 0, 0, 0, 0, 0)) << Bad;
    EXPECT_EQ(VRXErrorText, "Bad Glimmerax driver handle.");
  }
  EXPECT_FALSE(CallVRX(H, VRXDrawFrame, 0, 0, 0, 0, 0, 0));  // an entry the fake leaves empty
  // 13 is the first index past the colour entry at 12, and -1 lies below the table; both must be
  // rejected before the table is read.
  EXPECT_FALSE(CallVRX(H, 13, 0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(CallVRX(H, -1, 0, 0, 0, 0, 0, 0));
  EXPECT_TRUE(CallVRX(H, VRXConvertColor, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(VRXErrorText, "");
  EXPECT_EQ(GlimraxLoadDriver("Glimmerax unknown", VRXMode565), 0u);
}

TEST_F(VRXTest, AFailedStartStaysLoadedUntilDone) {
  UseFakes({{"vrx_a.so", 0}});
  Fakes[0].StartFails = true;
  ASSERT_EQ(GlimraxInit(Dir), -1);
  EXPECT_EQ(GlimraxLoadDriver("Glimmerax fake", VRXMode565), 0u);
  EXPECT_EQ(VRXErrorText, "no such mode");
  // The failed start returns no handle, yet the module stays loaded with a count of 1. The caller
  // cannot release it by handle, so GlimraxDone has to.
  EXPECT_EQ(GlimraxDrivers[0].RefCount, 1u);
  EXPECT_FALSE(GlimraxFreeDriver(0));
  GlimraxDone();
  EXPECT_EQ(GlimraxDrivers[0].RefCount, 0u);
  EXPECT_EQ(Fakes[0].Loads, Fakes[0].Frees);
  EXPECT_EQ(Fakes[0].Stops, 0);  // done frees without stopping
}

TEST_F(VRXTest, Selects555Or565ByTheBackBuffersWhite) {
  UseFakes({{"vrx_a.so", 0}});
  TDDSurface Back565(4, 4, TPixelFormat::pf565), Back555(4, 4, TPixelFormat::pf555);
  EXPECT_TRUE(VRXInit(Dir, &Back565));
  EXPECT_EQ(DriverPixelMode, VRXMode565);
  EXPECT_EQ(Fakes[0].StartModes, (std::vector<uintptr_t>{1, 2}));  // 5-5-5 tried first, freed
  EXPECT_EQ(Fakes[0].Stops, 1);
  VRXShutDown();
  EXPECT_EQ(Fakes[0].Stops, 2);

  Fakes[0].StartModes.clear();
  EXPECT_TRUE(VRXInit(Dir, &Back555));
  EXPECT_EQ(DriverPixelMode, VRXMode555);
  EXPECT_EQ(Fakes[0].StartModes, (std::vector<uintptr_t>{1}));
  std::string Text = LogText();
  EXPECT_THAT(Text, HasSubstr("Using 565 Driver"));
  EXPECT_THAT(Text, HasSubstr("Using 555 Driver"));

  // A back buffer that cannot be read (locked) is not taken for 5-5-5.
  VRXShutDown();
  TDDSurfaceDesc Locked;
  // The lock is held across VRXInit so that reading the white back fails; a failed read has to
  // lead on to 5-6-5.
  ASSERT_EQ(Back565.Lock(nullptr, Locked), DD_OK);
  EXPECT_TRUE(VRXInit(Dir, &Back565));
  EXPECT_EQ(DriverPixelMode, VRXMode565);
  Back565.Unlock();
}

TEST_F(VRXTest, EveryDriverIsTriedInEachModeInOrder) {
  UseFakes({{"vrx_a.so", 0}, {"vrx_b.so", 1}});
  Fakes[0].StartFails = true;
  Fakes[1].Text = "Glimmerax second";
  TDDSurface Back(4, 4, TPixelFormat::pf565);
  EXPECT_TRUE(VRXInit(Dir, &Back));
  // The drivers keep separate lists, so this proves the order of modes within each driver, not how
  // the drivers alternate. The first fails in both modes; the second starts in 5-5-5, does not fit
  // the buffer and is kept in 5-6-5.
  EXPECT_EQ(Fakes[0].StartModes, (std::vector<uintptr_t>{1, 2}));
  EXPECT_EQ(Fakes[1].StartModes, (std::vector<uintptr_t>{1, 2}));
  EXPECT_EQ(DriverHandle, 0x56520001u);
}

// Two files reporting the same text (two copies of one driver) are still two drivers: the
// enumeration loads each by its place in the registry, not the first of that text again.
TEST_F(VRXTest, DriversOfTheSameTextAreEachTried) {
  UseFakes({{"vrx_a.so", 0}, {"vrx_b.so", 1}});
  Fakes[0].StartFails = true;
  ASSERT_EQ(Fakes[0].Text, Fakes[1].Text);
  TDDSurface Back(4, 4, TPixelFormat::pf565);
  EXPECT_TRUE(VRXInit(Dir, &Back));
  EXPECT_EQ(Fakes[1].StartModes, (std::vector<uintptr_t>{1, 2}));
  EXPECT_EQ(DriverHandle, 0x56520001u);
}

TEST_F(VRXTest, EnumerationStopsWhenTheCallbackSaysSo) {
  UseFakes({{"vrx_a.so", 0}, {"vrx_b.so", 1}, {"vrx_c.so", 2}});
  ASSERT_EQ(GlimraxInit(Dir), -1);
  std::vector<std::string> Seen;
  EXPECT_TRUE(GlimraxEnumDrivers([&](TGlimraxDriver* D) {
    Seen.push_back(D->Path);
    // False after the second driver, so the third is not visited; stopping early still counts as
    // success.
    return Seen.size() < 2;
  }));
  EXPECT_EQ(Seen.size(), 2u);
  GlimraxDrivers.clear();
  // With an empty registry the callback must not run, so running it is itself the failure; the
  // result is still true.
  EXPECT_TRUE(GlimraxEnumDrivers([&](TGlimraxDriver*) { return ADD_FAILURE(), true; }));
}

TEST_F(VRXTest, KeepsAtMost33Drivers) {
  std::map<std::string, int> Files;
  for (int I = 0; I < 35; ++I) Files["vrx_" + std::to_string(100 + I) + ".so"] = 0;
  UseFakes(Files);
  ASSERT_EQ(GlimraxInit(Dir), -1);
  EXPECT_EQ(GlimraxDrivers.size(), 33u);
  EXPECT_THAT(LogText(), HasSubstr("GlimraxInit too many drivers, ignoring "));
}

TEST_F(VRXTest, ClearFillsWidthTimesHeightPixelsIgnoringThePitch) {
  std::vector<uint16_t> Pixels(30, 7);
  // The plane is 4 by 3, so 12 pixels in a row are filled. With 40 as the pitch, a fill that
  // stepped by it would leave a gap after the fourth pixel. The other 18 pixels check that nothing
  // is written past the end.
  TBitPlaneDesc Desc{Pixels.data(), 4, 3, VRXMode565, 40, 0, 0};
  VRXClearBitPlane(Desc, 0xF81F);
  for (size_t I = 0; I < Pixels.size(); ++I) EXPECT_EQ(Pixels[I], I < 12 ? 0xF81F : 7) << I;
}

}  // namespace
