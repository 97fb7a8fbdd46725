// Shared set-up of the heads-up display tests: a game folder of its own holding the demo's HUD
// pictures and a settings file, a captured log, and a headless 800 x 600 display whose back buffer
// the parts draw on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/globalDeclare.h"
#include "mapengine/view/AniView.h"
#include "platform/Display.h"
#include "platform/Graphics.h"
#include "platform/display/HeadlessBackend.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/DemoHud.h"

class HudTest : public testing::Test {
 protected:
  HudTest() {
    GamePath = ArtPath = Folder.Path + "/";
    for (const std::string& Name : DemoHudPictureNames())
      WriteBmpFile(Folder.File("interface/" + Name), *MakeHudPicture(Name));
    Display = std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::make_unique<THeadlessBackend>(2));
    EXPECT_EQ(Display->SetDisplayMode(800, 600, 16), DD_OK);
    EXPECT_EQ(Display->CreatePrimary(Front, Back), DD_OK);
    lpDD = Display.get();
    lpDDSBack = Back;
    ScreenWidth = 800;
    ScreenHeight = 600;
    Clear();
  }
  ~HudTest() override {
    lpDD = nullptr;
    lpDDSBack = nullptr;
    GamePath.clear();
    ArtPath.clear();
  }

  std::string Ini() const { return Folder.File("zarn.ini"); }
  void WriteIni(const std::string& Text) { Folder.Write("zarn.ini", Text); }
  std::string Logged() { return Capture.Text(); }

  // The back buffer filled with a colour no picture uses.
  void Clear() {
    TDDBltFx Fx;
    Fx.FillColor = ColorTo16(Ground, TPixelFormat::pf565);
    Back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &Fx);
  }
  // A colour as the 16-bit back buffer holds it.
  static TColor As16(TColor C) { return ColorFrom16(ColorTo16(C, TPixelFormat::pf565), TPixelFormat::pf565); }
  TColor At(int32_t X, int32_t Y) const { return ColorFrom16(Back->Row(Y)[X], TPixelFormat::pf565); }
  int32_t CountIn(const TRect& R, TColor Color) const {
    int32_t N = 0;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) N += At(X, Y) == As16(Color);
    return N;
  }
  // Pixels of R that are no longer the ground.
  int32_t DrawnIn(const TRect& R) const {
    int32_t N = 0;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) N += At(X, Y) != As16(Ground);
    return N;
  }
  int32_t DrawnAnywhere() const { return DrawnIn(Rect(0, 0, 800, 600)); }

  static constexpr TColor Ground = RGB(0, 96, 0);
  TTempFolder Folder{"zarn_hud_"};
  TLogCapture Capture{Folder};
  std::unique_ptr<TDirectDraw> Display;
  TDDSurface *Front = nullptr, *Back = nullptr;
};
