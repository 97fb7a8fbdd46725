// Fixtures for the art resource tests: the real software driver, a fresh art folder, a log file,
// ".pox" files written with the writer, and a small 16-bit back buffer the view seam hands out.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/LogFile.h"
#include "base/RLESprite.h"
#include "base/VRX.h"
#include "base/globalDeclare.h"
#include "mapengine/EngineSeams.h"
#include "mapengine/resources/Resource.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "tools/writers/IniWriter.h"
#include "tools/writers/PoxWriter.h"

namespace resfixtures {

// A back buffer of its own for the figure drawing, at the view origin given.
class TTestCanvas : public IFigureCanvas {
 public:
  TTestCanvas(int32_t W, int32_t H, TPoint Origin = {})
      : Surface(std::make_unique<TDDSurface>(W, H, TPixelFormat::pf565)), Origin(Origin) {
    Fill(Background);
  }
  TDDSurface* BackBuffer() const override { return Surface.get(); }
  int32_t ScreenWidth() const override { return Surface->Width(); }
  int32_t ScreenHeight() const override { return Surface->Height(); }
  TPoint ViewOrigin() const override { return Origin; }

  void Fill(uint16_t Pixel) {
    for (int32_t Y = 0; Y < Surface->Height(); ++Y)
      for (int32_t X = 0; X < Surface->Width(); ++X) Surface->Row(Y)[X] = Pixel;
  }
  uint16_t At(int32_t X, int32_t Y) const { return Surface->Row(Y)[X]; }
  TColor ColorAt(int32_t X, int32_t Y) const { return ColorFrom16(At(X, Y), TPixelFormat::pf565); }
  // Pixels that differ from the background.
  int32_t Changed() const {
    int32_t N = 0;
    for (int32_t Y = 0; Y < Surface->Height(); ++Y)
      for (int32_t X = 0; X < Surface->Width(); ++X) N += At(X, Y) != Background;
    return N;
  }

  static constexpr uint16_t Background = 0x8410;  // mid grey in 5-6-5
  std::unique_ptr<TDDSurface> Surface;
  TPoint Origin;
};

class ResourceTestBase : public testing::Test {
 protected:
  void SetUp() override {
    Dir = CreateUniqueFolder(testing::TempDir(), "pox");
    ASSERT_FALSE(Dir.empty());
    Dir += "/";
    TheLog = std::make_unique<TLog>(Dir + "Zarn.log", std::vector<std::string>{}, Dir + "zarn.ini");
    Log = TheLog.get();
    ASSERT_EQ(GlimraxInit(ZARN_GAME_DIR), -1);
    ASSERT_FALSE(GlimraxDrivers.empty());
    DriverPixelMode = VRXMode565;
    DriverHandle = GlimraxLoadDriver(GlimraxDrivers[0].Text, VRXMode565);
    ASSERT_NE(DriverHandle, 0u);
    ArtPath = Dir + "art/";
    ForceDirectories(ArtPath);
  }
  void TearDown() override {
    FigureCanvas = nullptr;
    GameSeam = nullptr;
    PlotShadows = false;
    ShadowMode = 0;
    ShadowBlob = nullptr;
    ArtPath.clear();
    GamePath.clear();
    VRXShutDown();
    DriverPixelMode = 0;
    Log = nullptr;
    TheLog.reset();
    DeleteTree(Dir, testing::TempDir());
  }

  std::string LogText() {
    TheLog->Flush();
    std::string Bytes;
    ReadFileBytes(Dir + "Zarn.log", Bytes);
    return Bytes;
  }
  // Writes a ".pox" under the art folder.
  void WriteArt(const std::string& Name, const TPoxFile& File) { WritePoxFile(ArtPath + Name, File); }
  void WriteArtBytes(const std::string& Name, const std::string& Bytes) { WriteFileAtomic(ArtPath + Name, Bytes); }
  // Frames of W x H, frame i a solid block of Colors[i] (magenta: transparent).
  std::unique_ptr<TRLESprite> Blocks(int32_t Count, int32_t W, int32_t H, std::vector<TColor> Colors,
                                     int32_t Inset = 0) {
    return PoxBlockFrames(Count, W, H, Colors, Inset);
  }

  std::string Dir;
  std::unique_ptr<TLog> TheLog;
};

}  // namespace resfixtures
