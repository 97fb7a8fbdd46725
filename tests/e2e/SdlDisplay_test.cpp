// The SDL2 window backend end to end, on SDL's "dummy" video driver (no display needed): frames
// presented through the display come back from the window as they were drawn, scaled into a
// letterbox, with the gamma ramp applied; the pointer moved in a scaled window comes back as a
// mouse message in display coordinates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/FrameConvert.h"
#include "platform/display/SdlBackend.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// While it lives, what this thread allocates is left out of the leak check (a sanitized build).
struct TSystemLibraryAllocations {
#if defined(__SANITIZE_ADDRESS__)
  TSystemLibraryAllocations() { __lsan_disable(); }
  ~TSystemLibraryAllocations() { __lsan_enable(); }
#endif
};

// Red falling, green rising, blue rising at half the rate: every channel bent its own way.
TDDGammaRamp CrossedRamp() {
  TDDGammaRamp Ramp;
  for (int I = 0; I < 256; ++I) {
    Ramp.Red[I] = uint16_t((255 - I) << 8);
    Ramp.Green[I] = uint16_t(I << 8);
    Ramp.Blue[I] = uint16_t((I / 2) << 8);
  }
  return Ramp;
}

uint32_t Xrgb(TColor C) { return (uint32_t(GetRValue(C)) << 16) | (uint32_t(GetGValue(C)) << 8) | GetBValue(C); }

struct SdlDisplay : ::testing::Test {
  TSdlBackend* Sdl = nullptr;
  std::unique_ptr<TDirectDraw> DD;
  TDDSurface* Front = nullptr;
  TDDSurface* Back = nullptr;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    TSdlOptions O;
    O.FullScreen = false;
    auto B = std::make_unique<TSdlBackend>(O);
    Sdl = B.get();
    std::string Error;
    ASSERT_TRUE(Sdl->InitVideo(Error)) << Error;
    DD = std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::move(B));
    ASSERT_EQ(DD->SetDisplayMode(800, 600, 16), DD_OK);
    ASSERT_EQ(DD->BackendName(), "window");
    ASSERT_TRUE(Sdl->Opened());
    ASSERT_EQ(DD->CreatePrimary(Front, Back), DD_OK);
  }
  void TearDown() override { DD.reset(); }

  // A picture whose pixels tell where they are: x in red, y in green, a blue stripe every 50 rows.
  void DrawTestPicture(TDDSurface& S) {
    for (int32_t Y = 0; Y < S.Height(); ++Y)
      for (int32_t X = 0; X < S.Width(); ++X)
        S.Row(Y)[X] = ColorTo16(RGB(uint8_t(X * 255 / 799), uint8_t(Y * 255 / 599), (Y / 50) % 2 ? 255 : 0),
                                TPixelFormat::pf565);
  }
  uint32_t Expected(int32_t X, int32_t Y) const { return Xrgb(ColorFrom16(Front->Row(Y)[X], TPixelFormat::pf565)); }
};

TEST_F(SdlDisplay, PresentedFramesComeBackFromTheWindow) {
  EXPECT_TRUE(Sdl->UsesWindowSurface()) << "the dummy driver has only the software renderer";
  DrawTestPicture(*Back);
  ASSERT_EQ(DD->Flip(), DD_OK);
  std::vector<uint32_t> Shown;
  int32_t W = 0, H = 0;
  ASSERT_TRUE(Sdl->ReadBack(Shown, W, H));
  ASSERT_EQ(W, 800);
  ASSERT_EQ(H, 600);
  for (int32_t Y = 0; Y < 600; Y += 13)
    for (int32_t X = 0; X < 800; X += 7) ASSERT_EQ(Shown[size_t(Y) * 800 + size_t(X)], Expected(X, Y)) << X << "," << Y;

  // Drawing straight on the primary shows with Present.
  TDDBltFx Fx;
  Fx.FillColor = ColorTo16(clWhite, TPixelFormat::pf565);
  TRect Corner = Rect(0, 0, 10, 10);
  Front->Blt(&Corner, nullptr, nullptr, DDBLT_COLORFILL, &Fx);
  DD->Present();
  ASSERT_TRUE(Sdl->ReadBack(Shown, W, H));
  EXPECT_EQ(Shown[5 * 800 + 5], 0xFFFFFFu & Xrgb(clWhite));
}

TEST_F(SdlDisplay, ScaledWindowsShowTheFrameLetterboxed) {
  DrawTestPicture(*Back);
  DD->Flip();
  std::vector<uint32_t> Shown;
  int32_t W = 0, H = 0;

  Sdl->SetWindowSize(1600, 1200);  // twice the size: every pixel a 2 x 2 block
  DD->Present();
  ASSERT_TRUE(Sdl->ReadBack(Shown, W, H));
  ASSERT_EQ(W, 1600);
  ASSERT_EQ(H, 1200);
  for (int32_t Y = 0; Y < 1200; Y += 11)
    for (int32_t X = 0; X < 1600; X += 9)
      ASSERT_EQ(Shown[size_t(Y) * 1600 + size_t(X)], Expected(X / 2, Y / 2)) << X << "," << Y;

  Sdl->SetWindowSize(1000, 600);  // wider than the picture: black bars left and right
  DD->Present();
  ASSERT_TRUE(Sdl->ReadBack(Shown, W, H));
  ASSERT_EQ(W, 1000);
  EXPECT_EQ(Sdl->PictureRect(), Rect(100, 0, 900, 600));
  for (int32_t Y = 0; Y < 600; Y += 17) {
    EXPECT_EQ(Shown[size_t(Y) * 1000 + 50], 0u);
    EXPECT_EQ(Shown[size_t(Y) * 1000 + 950], 0u);
    EXPECT_EQ(Shown[size_t(Y) * 1000 + 100], Expected(0, Y));
    EXPECT_EQ(Shown[size_t(Y) * 1000 + 899], Expected(799, Y));
  }
}

// What the pointer does: a square drawn straight onto the shown picture and presented alone shows
// in the window, scaled as the whole picture is, while the rest of the window keeps the frame shown
// last (a square drawn elsewhere and not presented does not show).
TEST_F(SdlDisplay, APresentedRectangleShowsOnlyThatPartAtEveryWindowSize) {
  const uint16_t White = ColorTo16(clWhite, TPixelFormat::pf565), Black = 0;
  for (const TPoint Size : {TPoint{800, 600}, TPoint{1000, 700}, TPoint{1600, 1200}, TPoint{640, 480}}) {
    DrawTestPicture(*Back);
    ASSERT_EQ(DD->Flip(), DD_OK);
    Sdl->SetWindowSize(Size.X, Size.Y);
    DD->Present();
    std::vector<uint32_t> Picture(800 * 600);
    for (int32_t Y = 0; Y < 600; ++Y)
      for (int32_t X = 0; X < 800; ++X) Picture[size_t(Y) * 800 + size_t(X)] = Expected(X, Y);
    const TRect Square = Rect(300, 200, 332, 232), Elsewhere = Rect(600, 400, 632, 432);
    TDDBltFx Fx;
    Fx.FillColor = White;
    Front->Blt(&Square, nullptr, nullptr, DDBLT_COLORFILL, &Fx);
    Fx.FillColor = Black;
    Front->Blt(&Elsewhere, nullptr, nullptr, DDBLT_COLORFILL, &Fx);
    DD->PresentRect(Square);
    std::vector<uint32_t> Shown;
    int32_t W = 0, H = 0;
    ASSERT_TRUE(Sdl->ReadBack(Shown, W, H));
    ASSERT_EQ(W, Size.X);
    const TRect Pic = Sdl->PictureRect();
    int32_t WhiteShown = 0;
    for (int32_t Y = Pic.Top; Y < Pic.Bottom; ++Y)
      for (int32_t X = Pic.Left; X < Pic.Right; ++X) {
        const int32_t SX = NearestSource(X - Pic.Left, Pic.Width(), 800), SY = NearestSource(Y - Pic.Top, Pic.Height(), 600);
        const bool InSquare = SX >= Square.Left && SX < Square.Right && SY >= Square.Top && SY < Square.Bottom;
        WhiteShown += InSquare;
        ASSERT_EQ(Shown[size_t(Y) * size_t(W) + size_t(X)], InSquare ? Xrgb(clWhite) : Picture[size_t(SY) * 800 + size_t(SX)])
            << Size.X << ": " << X << "," << Y;
      }
    EXPECT_GT(WhiteShown, 0);
    if (Pic.Left > 0) {
      EXPECT_EQ(Shown[size_t(H / 2) * size_t(W)], 0u) << "the bars stay black";
    }
  }
}

TEST_F(SdlDisplay, GammaRampShowsInTheWindowAtOnce) {
  const uint16_t Grey = ColorTo16(RGB(128, 128, 128), TPixelFormat::pf565);
  TDDBltFx Fx;
  Fx.FillColor = Grey;
  Back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &Fx);
  DD->Flip();
  TDDGammaRamp Ramp;
  for (int I = 0; I < 256; ++I) {
    Ramp.Red[I] = uint16_t(255 << 8);  // red full on
    Ramp.Green[I] = uint16_t((I / 4) << 8);
    Ramp.Blue[I] = 0;
  }
  DD->SetGammaRamp(Ramp);  // no new frame: the window changes with the ramp
  std::vector<uint32_t> Shown;
  int32_t W = 0, H = 0;
  ASSERT_TRUE(Sdl->ReadBack(Shown, W, H));
  const TColor G = ColorFrom16(Grey, TPixelFormat::pf565);
  EXPECT_EQ(Shown[300 * 800 + 400], Xrgb(RGB(255, GetGValue(G) / 4, 0)));
  EXPECT_EQ(Front->Row(300)[400], Grey);
}

// A window drawn anew (here for a new ramp) shows the frame presented last with the squares
// presented over it since (the pointer's), through the new ramp, at every window size.
TEST_F(SdlDisplay, AWindowDrawnAnewShowsTheFrameAndTheSquaresPresentedSince) {
  const TDDGammaRamp Ramp = CrossedRamp();
  TGammaTable Gamma;
  Gamma.SetRamp(Ramp);
  const uint32_t* Table = Gamma.Table(TPixelFormat::pf565, XrgbLayout);
  for (const TPoint Size : {TPoint{800, 600}, TPoint{1000, 700}}) {
    DD->SetGammaRamp(IdentityGammaRamp());
    Sdl->SetWindowSize(Size.X, Size.Y);
    DrawTestPicture(*Back);
    ASSERT_EQ(DD->Flip(), DD_OK);
    const TRect Square = Rect(300, 200, 332, 232);
    TDDBltFx Fx;
    Fx.FillColor = ColorTo16(clWhite, TPixelFormat::pf565);
    Front->Blt(&Square, nullptr, nullptr, DDBLT_COLORFILL, &Fx);
    DD->PresentRect(Square);
    DrawTestPicture(*Back);  // the next frame is drawn meanwhile
    Fx.FillColor = 0;
    Back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &Fx);
    ASSERT_EQ(DD->SetGammaRamp(Ramp), DD_OK);
    std::vector<uint32_t> Shown;
    int32_t W = 0, H = 0;
    ASSERT_TRUE(Sdl->ReadBack(Shown, W, H));
    ASSERT_EQ(W, Size.X);
    const TRect Pic = Sdl->PictureRect();
    for (int32_t Y = Pic.Top; Y < Pic.Bottom; Y += 3)
      for (int32_t X = Pic.Left; X < Pic.Right; X += 5) {
        const int32_t SX = NearestSource(X - Pic.Left, Pic.Width(), 800), SY = NearestSource(Y - Pic.Top, Pic.Height(), 600);
        ASSERT_EQ(Shown[size_t(Y) * size_t(W) + size_t(X)], Table[Front->Row(SY)[SX]]) << Size.X << ": " << X << "," << Y;
      }
    EXPECT_EQ(Front->Row(210)[310], ColorTo16(clWhite, TPixelFormat::pf565));
  }
}

// A frame that differs from the one shown in a few places (the first and last pixels, a block in
// the middle, a whole row), or nowhere, and then the first frame again, each comes back from the
// window as the whole frame would, at its own size, magnified and shrunk.
TEST_F(SdlDisplay, AFrameThatDiffersInPlacesShowsAsTheWholeFrameWould) {
  const uint16_t White = ColorTo16(clWhite, TPixelFormat::pf565);
  const auto DrawChanged = [&](TDDSurface& S) {
    DrawTestPicture(S);
    S.Row(0)[0] = S.Row(599)[799] = White;
    for (int32_t Y = 290; Y < 310; ++Y)
      for (int32_t X = 395; X < 421; ++X) S.Row(Y)[X] = White;
    for (int32_t X = 0; X < 800; ++X) S.Row(450)[X] = 0;
  };
  for (const TPoint Size : {TPoint{800, 600}, TPoint{1000, 700}, TPoint{1600, 1200}, TPoint{640, 480}}) {
    Sdl->SetWindowSize(Size.X, Size.Y);
    DrawTestPicture(*Back);
    ASSERT_EQ(DD->Flip(), DD_OK);
    for (int Step = 0; Step < 3; ++Step) {  // the changes, the same frame again, the first frame again
      if (Step < 2)
        DrawChanged(*Back);
      else
        DrawTestPicture(*Back);
      ASSERT_EQ(DD->Flip(), DD_OK);
      std::vector<uint32_t> Shown;
      int32_t W = 0, H = 0;
      ASSERT_TRUE(Sdl->ReadBack(Shown, W, H));
      ASSERT_EQ(W, Size.X);
      const TRect Pic = Sdl->PictureRect();
      for (int32_t Y = Pic.Top; Y < Pic.Bottom; ++Y)
        for (int32_t X = Pic.Left; X < Pic.Right; ++X) {
          const int32_t SX = NearestSource(X - Pic.Left, Pic.Width(), 800), SY = NearestSource(Y - Pic.Top, Pic.Height(), 600);
          ASSERT_EQ(Shown[size_t(Y) * size_t(W) + size_t(X)], Expected(SX, SY))
              << Size.X << " step " << Step << ": " << X << "," << Y;
        }
    }
  }
}

TEST_F(SdlDisplay, PointerMovesComeBackAsDisplayCoordinates) {
  std::vector<TMessage> Got;
  TWindowHandle Window = AllocateWindow([&](TMessage& M) { Got.push_back(M); });
  SetInputWindow(Window);
  Sdl->SetWindowSize(1600, 1200);
  ProcessMessages();
  Got.clear();
  SetCursorPos(123, 456);  // warps the window's pointer to the middle of the 2 x 2 block
  EXPECT_EQ(GetCursorPos(), (TPoint{123, 456}));
  ProcessMessages();       // the window's motion event becomes WM_MOUSEMOVE
  SetInputWindow(0);
  DeallocateWindow(Window);
  bool Moved = false;
  for (const TMessage& M : Got)
    if (M.Msg == WM_MOUSEMOVE) {
      Moved = true;
      EXPECT_EQ(GET_X_LPARAM(M.LParam), 123);
      EXPECT_EQ(GET_Y_LPARAM(M.LParam), 456);
    }
  EXPECT_TRUE(Moved);
}

// The window system is asked once a clock tick, but what SDL queues between two passes (here the
// pointer's warps, passes well within one tick) comes in the very next pass.
TEST_F(SdlDisplay, EventsQueuedBetweenPassesComeInTheNextPass) {
  std::vector<TMessage> Got;
  TWindowHandle Window = AllocateWindow([&](TMessage& M) { Got.push_back(M); });
  SetInputWindow(Window);
  ProcessMessages();
  for (const int32_t X : {100, 200, 300}) {
    Got.clear();
    SetCursorPos(X, 50);
    ProcessMessages();
    ASSERT_FALSE(Got.empty()) << X;
    EXPECT_EQ(Got.back().Msg, WM_MOUSEMOVE);
    EXPECT_EQ(GET_X_LPARAM(Got.back().LParam), X);
  }
  SetInputWindow(0);
  DeallocateWindow(Window);
}

// Through a renderer's streaming texture (SDL's "offscreen" driver offers OpenGL where Mesa is
// installed): the frame comes back as drawn, and the frame kept on the way is what a new gamma
// ramp shows again.
TEST(SdlDisplayTexture, FramesThroughTheTextureComeBackAndAreKept) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // The system GL driver that the offscreen driver loads keeps allocations it never frees and is
  // unloaded before a sanitized run's leak check could name it: they are not this program's leaks.
  [[maybe_unused]] TSystemLibraryAllocations NotOurs;
  TSdlOptions O;
  O.FullScreen = false;
  O.KeepAnyRenderer = true;
  auto B = std::make_unique<TSdlBackend>(O);
  TSdlBackend* Sdl = B.get();
  std::string Error;
  if (!Sdl->InitVideo(Error)) GTEST_SKIP() << Error;
  TDirectDraw DD(TPixelFormat::pf565, std::move(B));
  ASSERT_EQ(DD.SetDisplayMode(800, 600, 16), DD_OK);
  if (!Sdl->Opened() || Sdl->UsesWindowSurface()) GTEST_SKIP() << "no renderer on the offscreen driver";
  TDDSurface *Front = nullptr, *Back = nullptr;
  ASSERT_EQ(DD.CreatePrimary(Front, Back), DD_OK);
  for (int32_t Y = 0; Y < 600; ++Y)
    for (int32_t X = 0; X < 800; ++X) Back->Row(Y)[X] = uint16_t(X * 83 + Y * 2311);
  ASSERT_EQ(DD.Flip(), DD_OK);
  const TDDGammaRamp Ramp = CrossedRamp();
  TGammaTable Gamma;
  for (const bool Bent : {false, true}) {
    if (Bent) {
      Back->Row(0)[0] ^= 0xFFFF;  // the next frame is drawn meanwhile: the ramp shows the kept one
      DD.SetGammaRamp(Ramp);
      Gamma.SetRamp(Ramp);
    }
    const uint32_t* Table = Gamma.Table(TPixelFormat::pf565, XrgbLayout);
    std::vector<uint32_t> Shown;
    int32_t W = 0, H = 0;
    ASSERT_TRUE(Sdl->ReadBack(Shown, W, H));
    ASSERT_EQ(W, 800);
    ASSERT_EQ(H, 600);
    for (int32_t Y = 0; Y < 600; Y += 7)
      for (int32_t X = 0; X < 800; X += 3)
        ASSERT_EQ(Shown[size_t(Y) * 800 + size_t(X)], Table[Front->Row(Y)[X]]) << X << "," << Y << " bent " << Bent;
  }
  unsetenv("SDL_VIDEODRIVER");
}

// A machine whose video system cannot start runs headless and says so.
TEST(SdlDisplayFallback, AVideoSystemThatFailsGivesHeadless) {
  const char* Old = std::getenv("SDL_VIDEODRIVER");
  const std::string Saved = Old ? Old : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  std::vector<std::string> Lines;
  DisplayLogHook = [&](const std::string& L) { Lines.push_back(L); };
  TBackendChoice Choice{TBackendKind::Window, ""};
  auto Backend = CreateDisplayBackend(Choice);
  DisplayLogHook = nullptr;
  if (Old)
    setenv("SDL_VIDEODRIVER", Saved.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
  if (Backend->Name() != "headless") GTEST_SKIP() << "SDL video was already running in this process";
  EXPECT_EQ(Choice.Kind, TBackendKind::Headless);
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_EQ(Lines[0].rfind("Display: running headless (SDL video could not start: ", 0), 0u) << Lines[0];
}

}  // namespace
