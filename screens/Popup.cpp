/*
 * Draws the small texts that follow the pointer into the back buffer, one kind per call of Draw. A
 * tooltip for the power under the pointer comes first, then MouseMessage, then the name of the
 * figure under the mouse. The bar is checked only once in about thirty calls, and the tooltip made
 * then is kept in TipSurface and drawn again in between. The message and name boxes are built anew
 * on each call.
 */
#include "screens/Popup.h"

#include <algorithm>

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "control/MainLog.h"
#include "mapengine/figures/AniFigure.h"
#include "mapengine/view/AniView.h"
#include "objects/character/SpriteObject.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "screens/MousePtr.h"
#include "screens/ScreensLayer.h"
#include "screens/hud/ZarnInterface.h"
#include "objects/character/Plugins.h"

namespace {

bool IsDelimiter(uint8_t C) {
  // The apostrophe (39), the digits and bytes above 125 are no delimiters, so they do not start a
  // new word; space, hyphen, slash and brackets do.
  return C <= 34 || (C >= 40 && C <= 47) || (C >= 58 && C <= 63) || (C >= 91 && C <= 94) || (C >= 123 && C <= 125);
}

bool PointerOn() { return MousePointer && MousePointer->Enabled(); }

}  // namespace

std::string TPopup::ProperCase(const std::string& Text) {
  // Lower-casing first lets the loop only raise letters: "ORC CHIEF'S half-axe" becomes "Orc
  // Chief's Half-Axe".
  std::string Out = LowerCase(Text);
  bool AfterDelimiter = true;
  for (char& C : Out) {
    const bool Delimiter = IsDelimiter(uint8_t(C));
    if (!Delimiter && AfterDelimiter && C >= 'a' && C <= 'z') C = char(C - 32);
    AfterDelimiter = Delimiter;
  }
  return Out;
}

TPoint TPopup::BoxPlace(int32_t X, int32_t Y) {
  // The box hangs 20 right of and 30 below the pointer. Its left edge is held where the full width
  // fits, and its top edge goes no lower than 550.
  return {std::clamp(X + 20, 0, 800 - PopupBoxWidth), std::clamp(Y + 30, 0, 600 - 50)};
}

int32_t TPopup::PowerRowUnderPointer(TPoint At) {
  const TZarnInterface* Bar = ZarnInterface;
  if (!Bar || !Bar->Visible || At.X < Bar->Left || At.X > Bar->Right || At.Y < Bar->Top || At.Y > Bar->Bottom)
    return -1;
  const int32_t Offset = Bar->Vert ? At.Y - Bar->Top : At.X - Bar->Left;
  // Offsets 1 to Cell belong to row 0 and Cell + 1 begins row 1; offset 0, the bar's own edge,
  // counts as row 0 too.
  return Offset == 0 ? 0 : (Offset - 1) / TZarnInterface::Cell;
}

namespace {
constexpr int32_t TipHeight = 16;
constexpr TColor TipBackground = 0x0000EFFF;  // red 255, green 239, blue 0
}  // namespace

void TPopup::MakeTip(int32_t Row, TPoint At) {
  TPowers* Power = ZarnInterface ? ZarnInterface->PowerAt(Row) : nullptr;
  const std::string Text = Power ? Power->GetDisplayName() : std::string();
  if (Text.empty()) return;
  TFont Font;
  Font.Name = "Times New Roman";
  Font.Size = 10;
  Font.Bold = true;
  Font.Color = clBlack;
  // The extra 4 pixels are a margin of 2 on each side, matching the text's start at x 2. The width
  // has to be measured with the font used for drawing.
  TipWidth = TextExtent(Font, Text).cx + 4;
  TBitmap Tip(TipWidth, TipHeight);
  Tip.SetPixelFormat(TBitmapPixelFormat::pf24bit);
  TCanvas& C = *Tip.Canvas();
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = TipBackground;
  C.FillRect(TRect{0, 0, TipWidth, TipHeight});
  C.Font = Font;
  C.Brush.Style = TBrushStyle::bsClear;
  C.TextOut(2, 0, Text);
  TipSurface.reset();
  DDGetImage(lpDD, &Tip, clAqua, false, TipSurface);
  // For a pointer at (300, 200) and a width of 80 the tooltip goes to (220, 194), left of the
  // pointer. The inner max keeps the upper bound from falling below 0 for a text wider than the
  // display, which std::clamp does not allow.
  TipX = std::clamp(At.X - TipWidth, 0, std::max(0, 800 - TipWidth));
  TipY = std::clamp(At.Y - 6, 0, 600 - TipHeight);
}

bool TPopup::DrawTip() {
  // True makes Draw stop here, since the boxes have no back buffer to go to either.
  if (!lpDDSBack) return true;
  return Guard("Error TPopUp.Drawing Text: ", [&] {
    const TRect Source{0, 0, TipWidth, TipHeight};
    const HRESULT R = lpDDSBack->BltFast(TipX, TipY, TipSurface.get(), &Source, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
    if (!Failed(R)) return;
    LogLine("Error TPopUp.Drawing - Surface : " + DDErrorName(R));
    LogLine("X: " + IntToStr(TipX) + " Y: " + IntToStr(TipY));
    LogLine("Rect := 0,0," + IntToStr(TipWidth) + "," + IntToStr(TipHeight));
    LogLine("FWidth := " + IntToStr(TipWidth));
  });
}

// A box of word-wrapped lime text on the key colour, drawn keyed: the text without smoothing, so
// no fringe of the key shows.
void TPopup::DrawBox(const std::string& Text, int32_t Points, TPoint At, const std::string& ErrorText) {
  if (!lpDDSBack) return;
  TBitmap Box(PopupBoxWidth, PopupBoxHeight);
  TCanvas& C = *Box.Canvas();
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = clAqua;
  C.FillRect(TRect{0, 0, PopupBoxWidth, PopupBoxHeight});
  C.Font.Name = "Times New Roman";
  C.Font.Size = Points;
  C.Font.Bold = true;
  C.Font.Color = clLime;
  C.Font.Quality = TFontQuality::fqNonAntialiased;
  C.Brush.Style = TBrushStyle::bsClear;
  TRect Area{0, 0, PopupBoxWidth, PopupBoxHeight};
  // DT_NOPREFIX keeps an ampersand in the text as a plain character instead of an underline mark.
  C.DrawText(Text, Area, DT_WORDBREAK | DT_NOPREFIX);
  std::unique_ptr<TDDSurface> Surface;
  DDGetImage(lpDD, &Box, clAqua, false, Surface);
  if (!Surface) return;
  const TPoint P = BoxPlace(At.X, At.Y);
  const TRect Source{0, 0, PopupBoxWidth, PopupBoxHeight};
  const HRESULT R = lpDDSBack->BltFast(P.X, P.Y, Surface.get(), &Source, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
  if (Failed(R)) {
    LogLine(ErrorText + DDErrorName(R));
    LogLine("Rect := 0,0," + IntToStr(PopupBoxWidth) + "," + IntToStr(PopupBoxHeight));
  }
}

void TPopup::Draw() {
  ++FrameCounter;
  // Row stays 0 on calls without a check, so a tooltip already made is drawn again at its old
  // place. Only a check that finds the pointer off the bar sets -1.
  int32_t Row = 0;
  const TPoint At = GetCursorPos();
  // While the pointer is off the counter keeps rising, so once it has passed 29 the check runs on
  // the first call with the pointer on.
  if (FrameCounter > 29 && PointerOn()) {
    FrameCounter = 0;
    Row = PowerRowUnderPointer(At);
    if (Row < 0) TipSurface.reset();
    else Guard("Error TPopUp.Draw: ", [&] { MakeTip(Row, At); });
  }
  // A tooltip shown is all; one that failed to draw leaves the pointer message and the name.
  if (Row != -1 && TipSurface && DrawTip()) return;
  Guard("Error TPopUp.Draw Name: ", [&] {
    if (!PointerOn()) return;
    if (!MouseMessage.empty()) {
      DrawBox(MouseMessage, 10, At, "Error TPopUp.Drawing - DXTxt1 : ");
      return;
    }
    if (!UseCharacterPopUps || !Game) return;
    TAniFigure* F = Game->FigureUnderMouse;
    auto* Sprite = dynamic_cast<TSpriteObject*>(F);
    // The cast gives null for a null figure as well, so testing Sprite first also covers the use
    // of F.
    if (!Sprite || !F->Highlightable) return;
    const std::string Name = Sprite->GetName();
    if (!Name.empty()) DrawBox(ProperCase(Name), 12, At, "Error TPopUp.Drawing - DXTxt2 : ");
  });
}
