/*
 * Shows two full-display pictures one after the other and then closes. The timer, a mouse press
 * and a key all lead to Advance, which moves from the first picture to the second and from the
 * second to Close. FirstPicture is the only state between those steps, and UpdateTheScreen picks
 * the surface by it. A picture that did not load is passed over, so the screen can close while
 * Init is still running.
 */
#include "screens/SplashScreen.h"

#include "base/ErrorGuard.h"
#include "platform/Graphics.h"
#include "platform/Input.h"

namespace {
const TRect WholeDisplay{0, 0, 800, 600};
}  // namespace

TSplashScreen::TSplashScreen() {
  SplashTimer = std::make_unique<TTimer>();
  SplashTimer->SetEnabled(false);
}

TSplashScreen::~TSplashScreen() {
  // Called here because a base destructor no longer reaches this class's overrides, and the
  // surfaces and timer would already be gone.
  ReleaseIfActive();
  SplashTimer.reset();
}

void TSplashScreen::Init() {
  TFullScreenInterface::Init();
  LoadSurfaces();
  FirstPicture = true;
  // The callback holds a bare this, so the timer must not outlive the screen.
  SplashTimer->OnTimer = [this](TObject*) { Advance(); };
  SplashTimer->SetInterval(SplashInterval);
  SplashTimer->SetEnabled(true);
  UpdateTheScreen(0, 0);
  // Closed already (no picture at all): the pointer stays where it is.
  if (Active) SetCursorPos(400, 300);
}

void TSplashScreen::Release() {
  // Stopped first, so that no tick calls Advance while the base takes the screen down.
  SplashTimer->SetEnabled(false);
  TFullScreenInterface::Release();
}

void TSplashScreen::LoadSurfaces() {
  DXSplashScreen = LoadInterfaceSurface("interface\\Splash1.bmp", clFuchsia);
  DXBrellixLogo = LoadInterfaceSurface("interface\\Splash.bmp", clFuchsia);
}

void TSplashScreen::FreeSurfaces() {
  DXSplashScreen.reset();
  DXBrellixLogo.reset();
}

void TSplashScreen::Advance() {
  if (FirstPicture) {
    FirstPicture = false;
    UpdateTheScreen(0, 0);
    SetCursorPos(400, 300);
  } else {
    Close();
  }
}

void TSplashScreen::UpdateTheScreen(int32_t, int32_t) {
  Guard("TSplashScreen.UpdateTheScreen :", [&] {
    bool Drawn = false;
    if (FirstPicture) {
      if (DXSplashScreen) {
        DrawElement(DXSplashScreen.get(), 0, 0, WholeDisplay, "Error TSplashScreen.UpdateTheScreen - DXSplashScreen : ");
        Drawn = true;
      } else {
        // Without the first picture the test below succeeds in this same call, and the second
        // picture is drawn at once.
        FirstPicture = false;
      }
    }
    if (!FirstPicture) {
      if (!DXBrellixLogo) {
        Close();
        return;
      }
      DrawElement(DXBrellixLogo.get(), 0, 0, WholeDisplay, "Error TSplashScreen.UpdateTheScreen - DXBrellixLogo : ");
      Drawn = true;
    }
    if (Drawn) ShowComposed("Error TSplashScreen.UpdateTheScreen - Flip : ");
  });
}

void TSplashScreen::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                              int32_t MapX, int32_t MapY) {
  TFullScreenInterface::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
  Advance();
}

void TSplashScreen::MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) {
  TFullScreenInterface::MouseMove(Sender, Shift, X, Y, MapX, MapY);
  UpdateTheScreen(X, Y);
}

void TSplashScreen::KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  TFullScreenInterface::KeyDown(Sender, Key, Shift);
  Advance();
}
