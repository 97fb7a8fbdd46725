// A speech balloon's words as the game draws them, and a search for them in a screenshot: the
// e2e tests read what a character says off the screen.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "screens/hud/Balloons.h"
#include "tests/e2e/GameProgram.h"

namespace gameprogram {

// The words of a speech balloon as it draws them: black, Comic Sans MS 10 bold on white, wrapped
// and centred in the box the balloon gives them.
inline std::unique_ptr<TBitmap> BalloonWords(const std::string& Text) {
  const TSize Size = BalloonTextSize(Text);
  auto Words = std::make_unique<TBitmap>(Size.cx, Size.cy);
  TCanvas& Canvas = *Words->Canvas();
  Canvas.Brush.Color = clWhite;
  Canvas.FillRect(Rect(0, 0, Size.cx, Size.cy));
  Canvas.Font.Name = "Comic Sans MS";
  Canvas.Font.Size = 10;
  Canvas.Font.Bold = true;
  Canvas.Font.Color = clBlack;
  Canvas.Brush.Style = TBrushStyle::bsClear;
  TRect Box = Rect(0, 0, Size.cx, Size.cy);
  Canvas.DrawText(Text, Box, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
  return Words;
}

// Shot shows Picture somewhere, each pixel within Tolerance (a screenshot went through 16 bits).
inline bool Shows(const TBitmap& Shot, const TBitmap& Picture, int Tolerance = 16) {
  if (Picture.Width() == 0 || Picture.Height() == 0) return false;
  // The darkest pixels first: a wrong place fails on them at once.
  std::vector<TPoint> Order;
  for (int32_t Y = 0; Y < Picture.Height(); ++Y)
    for (int32_t X = 0; X < Picture.Width(); ++X) Order.push_back({X, Y});
  const auto Lightness = [&](TPoint P) { return GetRValue(Picture.Pixel(P.X, P.Y)) + GetGValue(Picture.Pixel(P.X, P.Y)); };
  std::stable_sort(Order.begin(), Order.end(), [&](TPoint A, TPoint B) { return Lightness(A) < Lightness(B); });
  for (int32_t Y = 0; Y + Picture.Height() <= Shot.Height(); ++Y)
    for (int32_t X = 0; X + Picture.Width() <= Shot.Width(); ++X)
      if (std::all_of(Order.begin(), Order.end(), [&](TPoint P) {
            return CountNear(Shot, Rect(X + P.X, Y + P.Y, X + P.X + 1, Y + P.Y + 1), Picture.Pixel(P.X, P.Y), Tolerance) == 1;
          }))
        return true;
  return false;
}

}  // namespace gameprogram
