// The first screen after the start-up: "interface\Splash1.bmp", then "interface\Splash.bmp", each
// advanced by a key, a click or the 10-second timer (which keeps its rhythm whatever advances it),
// then it closes; the main window opens the main menu then. It reports no result.
#pragma once

#include <memory>

#include "platform/WindowTimer.h"
#include "screens/FullScreenInterface.h"

constexpr uint32_t SplashInterval = 10000;

class TSplashScreen : public TFullScreenInterface {
 public:
  TSplashScreen();
  ~TSplashScreen() override;

  std::unique_ptr<TDDSurface> DXSplashScreen;  // "interface\Splash1.bmp"
  std::unique_ptr<TDDSurface> DXBrellixLogo;   // "interface\Splash.bmp"
  std::unique_ptr<TTimer> SplashTimer;
  bool FirstPicture = true;

  void Init() override;
  void Release() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;

  // The first picture gives way to the second; the second closes the screen.
  void Advance();
};
