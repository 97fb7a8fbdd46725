/*
 * Builds the message box as one display-sized surface and turns a press or a key into an exit
 * code. LoadSurfaces has ComposeBox make the box picture for Kind and Message, then copies it onto
 * the dimming pattern, so that UpdateTheScreen needs a single draw. Kind, Message, X and Y must
 * therefore be set before Init. MouseDown and KeyDown both end in Answer, which stores the code
 * and closes.
 */
#include "screens/YesNoOKScreen.h"

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "control/MainLog.h"
#include "mapengine/view/AniView.h"
#include "platform/Graphics.h"
#include "platform/Text.h"

namespace {

const char* const BoxPictureName = "interface\\YesNoOK.bmp";
constexpr int32_t DisplayW = 800, DisplayH = 600;

bool Inside(int32_t PX, int32_t PY, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  return PX >= Left && PX < Right && PY >= Top && PY < Bottom;
}

// Fills one button with the colour that LoadSurfaces treats as transparent, so the dimmed display
// shows through there instead of the button. For the OK button that is columns 118 to 197 and rows
// 150 to 172 of the box.
void PaintOut(TBitmap& Box, int32_t Column) {
  TCanvas& C = *Box.Canvas();
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = clFuchsia;
  C.FillRect(TRect{Column, BoxButtonRow, Column + BoxButtonWidth, BoxButtonRow + BoxButtonHeight});
}

}  // namespace

TYesNoOKScreen::~TYesNoOKScreen() { ReleaseIfActive(); }

std::unique_ptr<TBitmap> TYesNoOKScreen::ComposeBox(uint8_t AKind, const std::string& AMessage) {
  auto Box = std::make_unique<TBitmap>();
  // Without the picture there is nothing to paint on; LoadSurfaces tests for the empty bitmap and
  // shows the dimming alone.
  if (!LoadInterfaceBitmap(*Box, BoxPictureName)) return Box;
  if (AKind == 1) {
    PaintOut(*Box, BoxOKColumn);
  } else {
    PaintOut(*Box, BoxYesColumn);
    PaintOut(*Box, BoxNoColumn);
  }
  TCanvas& C = *Box->Canvas();
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = clBlack;
  C.FillRect(BoxTextArea);
  C.Font.Name = "Tahoma";
  C.Font.Size = 12;
  C.Font.Bold = true;
  C.Font.Color = clWhite;
  C.Brush.Style = TBrushStyle::bsClear;
  TRect Area = BoxTextArea;
  C.DrawText(AMessage, Area, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
  return Box;
}

void TYesNoOKScreen::LoadSurfaces() {
  Guard("Error TYesNoOKScreen.Init :", [&] {
    DXYesNoOK.reset();
    const std::unique_ptr<TBitmap> Box = ComposeBox(Kind, Message);
    std::unique_ptr<TDDSurface> BoxSurface;
    if (!Box->Empty()) DDGetImage(lpDD, Box.get(), clFuchsia, true, BoxSurface);
    const std::unique_ptr<TBitmap> Overlay = MakeDimmingPattern();
    DDGetImage(lpDD, Overlay.get(), clFuchsia, true, DXYesNoOK);
    if (DXYesNoOK && BoxSurface) {
      TRect Whole{0, 0, BoxSurface->Width(), BoxSurface->Height()};
      TRect Dest{X, Y, X + Whole.Right, Y + Whole.Bottom};
      // BltFast does no clipping of its own, so the box is cut to the display first. At the
      // default place a 314 x 172 box covers 235..549 by 150..322 and loses nothing; only another
      // X or Y can push it over an edge.
      if (ClipBlitRects(Dest, Whole, TRect{0, 0, DisplayW, DisplayH}, Whole))
        DXYesNoOK->BltFast(Dest.Left, Dest.Top, BoxSurface.get(), &Whole, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
    }
  });
}

void TYesNoOKScreen::FreeSurfaces() { DXYesNoOK.reset(); }

void TYesNoOKScreen::Init() {
  TFullScreenInterface::Init();
  LoadSurfaces();
  UpdateTheScreen(0, 0);
}

void TYesNoOKScreen::UpdateTheScreen(int32_t, int32_t) {
  Guard("TYesNoOKScreen.UpdateTheScreen :", [&] {
    DrawElement(DXYesNoOK.get(), 0, 0, TRect{0, 0, DisplayW, DisplayH},
                "Error TYesNoOKScreen.UpdateTheScreen - DXYesNoOK : ");
    ShowComposed("Error TYesNoOKScreen.UpdateTheScreen Flip : ");
  });
}

void TYesNoOKScreen::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t PX, int32_t PY,
                               int32_t MapX, int32_t MapY) {
  TFullScreenInterface::MouseDown(Sender, Button, Shift, PX, PY, MapX, MapY);
  const int32_t Top = Y + BoxButtonRow, Bottom = Y + BoxButtonRow + BoxButtonHeight;
  // A quick test for the strip that holds all three buttons. At the default place it runs from 258
  // to 526 across and 300 to 322 down, and the OK button at 353..432 lies inside it.
  if (!Inside(PX, PY, X + BoxYesColumn, Top, X + BoxNoColumn + BoxButtonWidth, Bottom)) return;
  const auto Over = [&](int32_t Column) { return Inside(PX, PY, X + Column, Top, X + Column + BoxButtonWidth, Bottom); };
  if (Kind == 0) {
    if (Over(BoxOKColumn)) AnswerOK();
  } else if (Kind == 1) {
    if (Over(BoxYesColumn))
      AnswerYes();
    else if (Over(BoxNoColumn))
      AnswerNo();
  }
}

// The letters arrive as typed (65..90): the base's lower-casing is not used here.
void TYesNoOKScreen::KeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
  if (Shift & ssAlt) return;
  // Escape gives the answer that agrees to nothing: OK on a plain message, No on a question.
  if (Kind == 0 && (Key == VK_ESCAPE || Key == 'O')) AnswerOK();
  else if (Kind == 1 && (Key == VK_ESCAPE || Key == 'N')) AnswerNo();
  else if (Kind == 1 && Key == 'X') AnswerYes();
}

void TYesNoOKScreen::Answer(uint8_t Code) {
  // Stored first, because the box may no longer exist once Close has run.
  ExitCode = Code;
  Close();  // the callback may free this box: nothing of it is touched after
}

void TYesNoOKScreen::AnswerOK() { Answer(ExitCodeOK); }
void TYesNoOKScreen::AnswerYes() { Answer(ExitCodeYes); }
void TYesNoOKScreen::AnswerNo() { Answer(ExitCodeNo); }
