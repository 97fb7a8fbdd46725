// Fixtures for the view's tests: a headless display, a small map built with the map writer, and
// figures drawn as solid boxes (so the flipped frame's pixels show exactly what was drawn where).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mapengine/view/AniView.h"
#include "mapengine/EngineSeams.h"
#include "platform/Input.h"
#include "platform/display/HeadlessBackend.h"
#include "tools/writers/MapWriter.h"

namespace viewfixtures {

// Draws a figure as a box of its image size in one colour, dimmed by the light at the figure.
class TBoxResource : public TAniResource {
 public:
  explicit TBoxResource(TColor AColor) : Color(AColor) {}
  TColor Color;
  int32_t Draws = 0;
  void Draw(TAniFigure* F) override {
    ++Draws;
    if (!F->Visible || !FigureCanvas || !FigureCanvas->BackBuffer()) return;
    TDDSurface* Back = FigureCanvas->BackBuffer();
    auto Lit = [&](uint8_t C) { return uint8_t(std::clamp<int32_t>(C * std::min(F->LightR, 255) / 255, 0, 255)); };
    const TColor Shown = F->UseLighting ? RGB(Lit(GetRValue(Color)), Lit(GetGValue(Color)), Lit(GetBValue(Color))) : Color;
    const TPoint O = FigureCanvas->ViewOrigin();
    TRect R = Bounds(O.X + F->ScreenX, O.Y + F->ScreenY, F->ImageWidth, F->ImageHeight);
    R = Rect(std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, Back->Width()), std::min(R.Bottom, Back->Height()));
    if (R.IsEmpty()) return;
    TDDBltFx Fx;
    Fx.FillColor = ColorTo16(Shown, Back->Format());
    Back->Blt(&R, nullptr, nullptr, DDBLT_COLORFILL, &Fx);
  }
  void FreeResources() override {}
};

// A figure that counts its frames and its destruction.
class TCountingFigure : public TAniFigure {
 public:
  TCountingFigure(int32_t X, int32_t Y, int* ADestroyed = nullptr) : TAniFigure(X, Y, 0, 1, true), Destroyed(ADestroyed) {}
  ~TCountingFigure() override {
    if (Destroyed) ++*Destroyed;
  }
  void DoFrame() override { ++Frames; }
  int Frames = 0;
  int* Destroyed;
};

// A box figure of W x H with its foot point at the bottom centre.
inline std::unique_ptr<TCountingFigure> BoxFigure(TAniResource* R, int32_t X, int32_t Y, int32_t W = 32, int32_t H = 48,
                                                  int32_t Radius = 8, int* Destroyed = nullptr) {
  auto F = std::make_unique<TCountingFigure>(X, Y, Destroyed);
  F->SetResource(R);
  F->ImageWidth = W;
  F->ImageHeight = H;
  F->OffsetX = W / 2;
  F->OffsetY = H - 1;
  F->CollisionRadius = Radius;
  F->CollisionRect = Rect(0, 0, W, H);
  F->Speed = 4;
  return F;
}

// The view on a headless 800 x 600 display, with its map. Each test builds the map it needs
// with Writer and then calls Bind().
// The game's answers the view asks for: no player, a camera that follows while Follows is set.
class TCameraSeam : public IGameSeam {
 public:
  bool Follows = true;
  TAniFigure* PlayerFigure() const override { return nullptr; }
  bool CameraFollows() const override { return Follows; }
};

class TViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInputState();
    SetCursorPos(799, 599);  // out of every test's way
    Map = std::make_unique<TAniMap>();
    GameMap = Map.get();
    View = std::make_unique<TAniView>();
    auto Backend = std::make_unique<THeadlessBackend>();
    Screen = Backend.get();
    View->InitDX(0, 800, 600, 16, std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::move(Backend)));
    View->PrecreateMap(896, 640);
    Writer = std::make_unique<TMapWriter>(*Map);
    Camera.Follows = true;
    GameSeam = &Camera;
  }
  void TearDown() override {
    View->FreeResource();
    View->uncreateMap();
    View->CloseDX();
    View.reset();
    GameMap = nullptr;
    Map.reset();
    GameSeam = nullptr;
    ResetInputState();
  }

  // A plain map of Width x Height cells with one grey floor tile everywhere.
  void PlainMap(int32_t Width, int32_t Height, uint16_t TileSize = 4) {
    Writer->Begin(Width, Height, TileSize);
    auto Floor = Writer->NewPicture(Map->TileWidth, Map->TileHeight);
    for (int32_t y = 0; y < Map->TileHeight; ++y)
      for (int32_t x = 0; x < Map->TileWidth; ++x) Floor->Row(y)[x] = Writer->Pixel(FloorColor);
    FloorTile = Writer->DefineTile(*Floor);
    Writer->FillFloor(FloorTile);
  }
  // A solid item of Width x Height pixels; with Depth, its footprint of that depth blocks walking.
  uint16_t SolidItem(int32_t Width, int32_t Height, TColor Color, int32_t Depth = 0, bool XRayable = false) {
    auto P = Writer->NewPicture(Width, Height);
    for (int32_t y = 0; y < Height; ++y)
      for (int32_t x = 0; x < Width; ++x) P->Row(y)[x] = Writer->Pixel(Color);
    TItemMasks Masks;
    if (Depth > 0) Masks.CollisionMasks = Masks.LineOfSightMasks = Writer->FootprintMasks(Width, Depth);
    Masks.XRayable = XRayable;
    Masks.DepthAnchors.assign(size_t((Width + Map->SubCellWidth - 1) / Map->SubCellWidth), uint16_t(Height));
    return Writer->DefineItem(*P, Masks);
  }
  void Bind() {
    View->SetMap(Map.get());
    View->RedrawPending = true;
  }
  // The camera starts centred on (X, Y).
  void LookAt(int32_t X, int32_t Y) {
    View->CameraX = X;
    View->CameraY = Y;
  }
  TAniFigure* Add(std::unique_ptr<TAniFigure> F) { return View->AddFigure(std::move(F)); }
  void Frames(int N) {
    for (int i = 0; i < N; ++i) View->DrawFrame();
  }
  // The colour the last flipped frame shows at a screen point.
  TColor Shown(int32_t X, int32_t Y) const {
    return ColorFrom16(Screen->LastFrame().Pixel16(X, Y), TPixelFormat::pf565);
  }
  // The colour as the 16-bit display keeps it.
  static TColor As16(TColor C) { return ColorFrom16(ColorTo16(C, TPixelFormat::pf565), TPixelFormat::pf565); }

  static constexpr TColor FloorColor = RGB(96, 96, 96);
  std::unique_ptr<TAniMap> Map;
  std::unique_ptr<TAniView> View;
  TCameraSeam Camera;
  std::unique_ptr<TMapWriter> Writer;
  THeadlessBackend* Screen = nullptr;
  uint16_t FloorTile = 0;
};

}  // namespace viewfixtures
