#include "screens/Popup.h"

#include <algorithm>

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "control/MainLog.h"
#include "mapengine/AniFigure.h"
#include "mapengine/AniView.h"
#include "objects/character/SpriteObject.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "screens/MousePtr.h"
#include "screens/ScreensLayer.h"

namespace {

bool IsDelimiter(uint8_t C) {
  return C <= 34 || (C >= 40 && C <= 47) || (C >= 58 && C <= 63) || (C >= 91 && C <= 94) || (C >= 123 && C <= 125);
}

bool PointerOn() { return MousePointer && MousePointer->Enabled(); }

}  // namespace

std::string TPopup::ProperCase(const std::string& Text) {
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
  return {std::clamp(X + 20, 0, 800 - PopupBoxWidth), std::clamp(Y + 30, 0, 600 - 50)};
}

int32_t TPopup::PowerRowUnderPointer(TPoint) const {
  // The power bar's cell under the pointer comes here with the power bar.
  return -1;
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
  int32_t Row = 0;
  const TPoint At = GetCursorPos();
  if (FrameCounter > 29 && PointerOn()) {
    FrameCounter = 0;
    Row = PowerRowUnderPointer(At);
    if (Row < 0) TipSurface.reset();
  }
  if (Row != -1 && TipSurface) {
    const TRect Source{0, 0, TipWidth, 16};
    if (lpDDSBack) lpDDSBack->BltFast(TipX, TipY, TipSurface.get(), &Source, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
    return;
  }
  Guard("Error TPopUp.Draw Name: ", [&] {
    if (!PointerOn()) return;
    if (!MouseMessage.empty()) {
      DrawBox(MouseMessage, 10, At, "Error TPopUp.Drawing - DXTxt1 : ");
      return;
    }
    if (!UseCharacterPopUps || !Game) return;
    TAniFigure* F = Game->FigureUnderMouse;
    auto* Sprite = dynamic_cast<TSpriteObject*>(F);
    if (!Sprite || !F->Highlightable) return;
    const std::string Name = Sprite->GetName();
    if (!Name.empty()) DrawBox(ProperCase(Name), 12, At, "Error TPopUp.Drawing - DXTxt2 : ");
  });
}
