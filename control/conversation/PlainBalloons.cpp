/*
 * Turns a line of speech or thought into a picture once, so that drawing the balloon is a plain
 * blit. Both maker methods go through MakeBalloon and differ just in the frame colour: it measures
 * the wrapped text, paints box and text on a bitmap and converts that into a surface the balloon
 * then owns. A file-wide pointer remembers the maker installed here, so that freeing it leaves
 * another maker in BalloonMaker alone.
 */
#include "control/conversation/PlainBalloons.h"

#include <algorithm>
#include <memory>
#include <string>

#include "base/DXUtil.h"
#include "mapengine/AniView.h"
#include "platform/Display.h"
#include "platform/Graphics.h"

namespace {
constexpr int32_t TextWidth = 180;  // the widest line before it wraps
constexpr int32_t Margin = 6;

class TPlainBalloon : public TBalloon {
 public:
  explicit TPlainBalloon(std::unique_ptr<TDDSurface> Picture) : Surface(std::move(Picture)) {
    Height = Surface ? Surface->Height() : 0;
  }
  void Draw(int32_t X, int32_t Y, TDDSurface* Target) override {
    if (!Surface || !Target) return;
    TRect Dest = Rect(X, Y, X + Surface->Width(), Y + Surface->Height());
    TRect Src = Rect(0, 0, Surface->Width(), Surface->Height());
    // BltFast is given a corner and no clip area, so a balloon partly off the target is cut here
    // first, with Src cut to match.
    if (!ClipBlitRects(Dest, Src, Rect(0, 0, Target->Width(), Target->Height()), Src)) return;
    Target->BltFast(Dest.Left, Dest.Top, Surface.get(), &Src, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
  }

 private:
  std::unique_ptr<TDDSurface> Surface;
};

std::unique_ptr<TBalloon> MakeBalloon(const std::string& Text, TColor Color, TColor Frame) {
  TFont Font;
  Font.Name = "Arial";
  Font.Size = 9;
  Font.Color = Color;
  Font.Quality = TFontQuality::fqNonAntialiased;
  // Text can be measured only through a canvas, and the real bitmap needs the measured size first,
  // so a one-pixel bitmap serves for the measuring.
  TBitmap Measure(1, 1);
  TCanvas& Sizer = *Measure.Canvas();
  Sizer.Font = Font;
  TRect Box = Rect(0, 0, TextWidth, 0);
  Sizer.DrawText(Text, Box, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  // DT_CALCRECT widens the box for a single word longer than the line, hence the cap. A text of
  // 100 x 28 gives a picture of 112 x 40.
  const int32_t Width = std::min(Box.Width(), TextWidth) + 2 * Margin;
  const int32_t Height = Box.Height() + 2 * Margin;
  TBitmap Picture(Width, Height);
  TCanvas& Canvas = *Picture.Canvas();
  Canvas.Brush.Color = clFuchsia;
  Canvas.FillRect(Rect(0, 0, Width, Height));
  Canvas.Brush.Color = clWhite;
  Canvas.Pen.Color = Frame;
  Canvas.Rectangle(Rect(0, 0, Width, Height));
  Canvas.Font = Font;
  Canvas.Brush.Style = TBrushStyle::bsClear;
  TRect TextBox = Rect(Margin, Margin, Width - Margin, Height - Margin);
  Canvas.DrawText(Text, TextBox, DT_WORDBREAK | DT_NOPREFIX);
  std::unique_ptr<TDDSurface> Surface;
  DDGetImage(lpDD, &Picture, clFuchsia, false, Surface);
  return std::make_unique<TPlainBalloon>(std::move(Surface));
}

TPlainBalloonMaker* Installed = nullptr;
}  // namespace

std::unique_ptr<TBalloon> TPlainBalloonMaker::WordBalloon(const std::string& Text, TColor Color) {
  return MakeBalloon(Text, Color, clBlack);
}

std::unique_ptr<TBalloon> TPlainBalloonMaker::ThoughtBalloon(const std::string& Text, TColor Color) {
  return MakeBalloon(Text, Color, clGray);
}

void InstallPlainBalloons() {
  // A maker already in place stays, which also makes a second call harmless.
  if (BalloonMaker) return;
  Installed = new TPlainBalloonMaker();
  BalloonMaker = Installed;
}

void FreePlainBalloons() {
  if (BalloonMaker == Installed) BalloonMaker = nullptr;
  delete Installed;
  Installed = nullptr;
}
