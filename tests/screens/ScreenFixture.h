// A headless display of 800 x 600 (the view's globals set), an art folder of its own for the
// screens' pictures, and helpers to read what the display shows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/globalDeclare.h"
#include "mapengine/view/AniView.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/display/HeadlessBackend.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/DemoFrontEnd.h"
#include "tools/writers/DemoScreens.h"

namespace screenfixture {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SavedArtPath = ArtPath;
    ArtPath = Art.Path + "/";
    auto Backend = std::make_unique<THeadlessBackend>(4);
    Headless = Backend.get();
    View = std::make_unique<TAniView>();
    View->InitDX(0, 800, 600, 16, std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::move(Backend)));
    Game = View.get();
    ResetInputState();
  }
  void TearDown() override {
    if (Game == View.get()) Game = nullptr;
    View->CloseDX();
    View.reset();
    ArtPath = SavedArtPath;
    ResetInputState();
  }
  void WritePicture(const std::string& Name, const TBitmap& Picture) {
    WriteBmpFile(Art.File(Name), Picture);
  }
  // The demo's front-door pictures into the art folder.
  void WriteFrontEndPictures() { WriteDemoFrontEnd(Art.Path); }
  // The load, options, credits and defeat pictures.
  void WriteScreenPictures() { WriteDemoScreens(Art.Path); }
  static std::unique_ptr<TBitmap> Solid(int32_t W, int32_t H, TColor C) {
    auto B = std::make_unique<TBitmap>(W, H);
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) B->SetPixel(X, Y, C);
    return B;
  }
  static uint16_t Px(TColor C) { return ColorTo16(C, TPixelFormat::pf565); }
  static uint16_t Front(int32_t X, int32_t Y) { return lpDDSFront->Row(Y)[X]; }
  static uint16_t Back(int32_t X, int32_t Y) { return lpDDSBack->Row(Y)[X]; }
  static void Fill(TDDSurface* S, TColor C) {
    TDDBltFx Fx;
    Fx.FillColor = Px(C);
    S->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &Fx);
  }
  // The colour of the last presented frame at (X, Y), as 16 bits.
  uint16_t Shown(int32_t X, int32_t Y) const { return Headless->LastFrame().Pixel16(X, Y); }

  TTempFolder Art{"zarn_screens_"};
  std::string SavedArtPath;
  std::unique_ptr<TAniView> View;
  THeadlessBackend* Headless = nullptr;
};

}  // namespace screenfixture
