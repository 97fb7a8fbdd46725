#include "screens/hud/Balloons.h"

#include <algorithm>

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "mapengine/view/AniView.h"
#include "mapengine/EngineLists.h"
#include "objects/character/SpriteObject.h"
#include "platform/Graphics.h"
#include "screens/hud/HudArt.h"

TBalloonConstructionSet* WordBalloonSet = nullptr;
TBalloonConstructionSet* ThoughtBalloonSet = nullptr;

namespace {
constexpr int32_t TextBoxWidth = 128;
constexpr int32_t MarginWidth = 32, MarginHeight = 48;
constexpr uint32_t WhitePixel = 0xFFFF;
// Balloons taller or wider than this are not made: no text on a screen needs them.
constexpr int32_t LargestBalloonSide = 4096;

TFont BalloonFont(TColor Color) {
  TFont Font;
  Font.Name = "Comic Sans MS";
  Font.Size = 10;
  Font.Bold = true;
  Font.Color = Color;
  return Font;
}

// How many steps of Step past the two corners Size needs; one more than fits, so the frame
// always has room around the words.
int32_t TileCount(int32_t Size, int32_t Corner, int32_t Step) {
  if (Size <= 2 * Corner || Step <= 0) return 0;
  return (Size - 2 * Corner) / Step + 1;
}

void Opaque(TDDSurface& Target, int32_t X, int32_t Y, TDDSurface* Piece, int32_t Width, int32_t Height) {
  BlitClipped(&Target, X, Y, Piece, Rect(0, 0, Width, Height), false);
}
}  // namespace

TBalloonConstructionSet::TBalloonConstructionSet(const std::string& ASetName) : SetName(ASetName) {
  RestoreSurfaces();
}

void TBalloonConstructionSet::RestoreSurfaces() {
  TopLeft = LoadInterfacePicture(SetName + "topleft.bmp");
  TopExpansion = LoadInterfacePicture(SetName + "topexpansion.bmp");
  TopRight = LoadInterfacePicture(SetName + "topright.bmp");
  RightExpansion = LoadInterfacePicture(SetName + "rightexpansion.bmp");
  BottomRight = LoadInterfacePicture(SetName + "bottomright.bmp");
  BottomExpansion = LoadInterfacePicture(SetName + "bottomexpansion.bmp");
  BottomLeft = LoadInterfacePicture(SetName + "bottomleft.bmp");
  LeftExpansion = LoadInterfacePicture(SetName + "leftexpansion.bmp");
  GetSurfaceDims(CornerWidth, CornerHeight, TopLeft.get());
  int32_t Unused = 0;
  GetSurfaceDims(EdgeTileWidth, Unused, TopExpansion.get());
  GetSurfaceDims(Unused, RowHeight, RightExpansion.get());
  GetSurfaceDims(SideTileWidth, SideTileHeight, RightExpansion.get());
}

void TBalloonConstructionSet::BuildBalloon(int32_t& Width, int32_t& Height, std::unique_ptr<TDDSurface>& Surface) const {
  Surface.reset();
  const int32_t Columns = TileCount(Width, CornerWidth, EdgeTileWidth);
  const int32_t Rows = TileCount(Height, CornerHeight, RowHeight);
  // A set without tiles of a kind keeps the asked size along that axis.
  if (EdgeTileWidth > 0) Width = Columns * EdgeTileWidth + 2 * CornerWidth;
  if (RowHeight > 0) Height = Rows * RowHeight + 2 * CornerHeight;
  if (Width <= 0 || Height <= 0 || Width > LargestBalloonSide || Height > LargestBalloonSide || !lpDD) return;
  DDGetSurface1(lpDD, Width, Height, clFuchsia, true, Surface);
  if (!Surface) return;
  TDDBltFx Fill;
  Fill.FillColor = WhitePixel;
  Surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &Fill);
  const int32_t CW = CornerWidth, CH = CornerHeight;
  Opaque(*Surface, 0, 0, TopLeft.get(), CW, CH);
  Opaque(*Surface, Width - CW, 0, TopRight.get(), CW, CH);
  Opaque(*Surface, Width - CW, Height - CH, BottomRight.get(), CW, CH);
  Opaque(*Surface, 0, Height - CH, BottomLeft.get(), CW, CH);
  for (int32_t I = 0; I < Columns; ++I) {
    const int32_t X = CW + I * EdgeTileWidth;
    Opaque(*Surface, X, 0, TopExpansion.get(), EdgeTileWidth, CH);
    Opaque(*Surface, X, Height - CH, BottomExpansion.get(), EdgeTileWidth, CH);
  }
  for (int32_t J = 0; J < Rows; ++J) {
    const int32_t Y = CH + J * RowHeight;
    Opaque(*Surface, 0, Y, LeftExpansion.get(), SideTileWidth, SideTileHeight);
    Opaque(*Surface, Width - CW, Y, RightExpansion.get(), SideTileWidth, SideTileHeight);
  }
}

TSize BalloonTextSize(const std::string& Text) {
  TBitmap Measure(1, 1);
  TCanvas& Canvas = *Measure.Canvas();
  Canvas.Font = BalloonFont(clBlack);
  TRect Box = Rect(0, 0, TextBoxWidth, 0);
  Canvas.DrawText(Text, Box, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_CALCRECT);
  return TSize{Box.Width(), Box.Height()};
}

TSetBalloon::TSetBalloon(const TBalloonConstructionSet& Set, const std::string& Text, TColor Color) : BalloonSet(&Set) {
  Render(Text, Color);
}

void TSetBalloon::Render(const std::string& Text, TColor Color) {
  const TSize Words = BalloonTextSize(Text);
  Width = Words.cx + MarginWidth;
  Height = Words.cy + MarginHeight;
  BalloonSet->BuildBalloon(Width, Height, Surface);
  if (!Surface || Words.cx <= 0 || Words.cy <= 0) return;
  TBitmap Picture(Words.cx, Words.cy);  // white
  TCanvas& Canvas = *Picture.Canvas();
  Canvas.Font = BalloonFont(Color);
  Canvas.Brush.Style = TBrushStyle::bsClear;
  TRect Box = Rect(0, 0, Words.cx, Words.cy);
  Canvas.DrawText(Text, Box, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
  std::unique_ptr<TDDSurface> Lines;
  DDGetImage(lpDD, &Picture, clFuchsia, true, Lines);
  if (Lines) BlitClipped(Surface.get(), (Width - Words.cx) / 2, (Height - Words.cy) / 2, Lines.get(),
                         Rect(0, 0, Words.cx, Words.cy), false);
}

// Balloons come first of the overlays: an open conversation window then lays its translucent shade
// over any part of one that lies under its panels, greying it behind the words.
void TSetBalloon::Draw(int32_t X, int32_t Y, TDDSurface* Target) {
  if (Surface) BlitKeyedClipped(Target, X, Y, Surface.get(), Rect(0, 0, Width, Height));
}

namespace {
// A balloon that could not be made (no surface) is no balloon: the speaker stays out of the list.
std::unique_ptr<TBalloon> Shown(std::unique_ptr<TSetBalloon> Balloon) {
  if (!Balloon->Surface) return nullptr;
  return Balloon;
}
}  // namespace

std::unique_ptr<TBalloon> TBalloonMaker::WordBalloon(const std::string& Text, TColor Color) {
  if (!WordBalloonSet) return nullptr;
  return Shown(std::make_unique<TWordBalloon>(Text, Color));
}

std::unique_ptr<TBalloon> TBalloonMaker::ThoughtBalloon(const std::string& Text, TColor Color) {
  if (!ThoughtBalloonSet) return nullptr;
  return Shown(std::make_unique<TThoughtBalloon>(Text, Color));
}

void UpdateBalloons() {
  if (!SayList) return;
  for (int I = SayList->Count() - 1; I >= 0; --I) {
    if (I >= SayList->Count()) continue;  // an update before took more than one entry away
    static_cast<TSpriteObject*>(SayList->Get(I))->UpdateBalloon();
  }
}
