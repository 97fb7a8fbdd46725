#include "screens/wristlink/AllScrollWLScreen.h"

#include <algorithm>

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "control/MainLog.h"
#include "mapengine/view/AniView.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

namespace {

constexpr TRect NextButton{474, 497, 520, 530}, PreviousButton{280, 497, 330, 530};
constexpr TRect ViewerWheelArea{189, 51, 621, 444};
constexpr int32_t PictureLeft = 170, ScrollStep = 50, FirstPictureY = 90;

}  // namespace

TAllScrollWLScreen::~TAllScrollWLScreen() { ReleaseIfActive(); }

void TAllScrollWLScreen::Init() {
  Guard("Error TAllScrollWLScreen.Init :", [&] {
    TVScrollWLScreen::Init();
    LoadSurfaces();
    TopLimit = 25;
    BottomMargin = 135;
    ListRect = ViewerWheelArea;
    PictureY = FirstPictureY;
    // The first redraw scrolls up once: the picture's top comes to 25, the up button shows pressed.
    PressedButton = RimUp;
    UpdateTheScreen(0, 0);
  });
}

void TAllScrollWLScreen::LoadSurfaces() {
  TWristLinkInterface::LoadSurfaces();
  CurrentIndex = int32_t(Items.size()) - 1;
  LoadPicture();
}

// The picture of CurrentIndex; a name that would leave the pictures' folder, or a missing file,
// gives an empty picture (its blit then fails and is logged).
void TAllScrollWLScreen::LoadPicture() {
  DXInfoList.reset();
  PictureWidth = PictureHeight = 0;
  if (CurrentIndex < 0 || CurrentIndex >= int32_t(Items.size())) return;
  const std::string& Name = Items[size_t(CurrentIndex)];
  if (!IsSafeRelativeName(Name)) {
    LogLine("Error TAllScrollWLScreen.LoadSurfaces : refused the picture name \"" + Name + "\"");
    return;
  }
  // A name without an extension is that name's bitmap.
  const std::string File = ExtractFileExt(Name).empty() ? Name + ".bmp" : Name;
  TBitmap Picture;
  if (!LoadInterfaceBitmap(Picture, "watch\\" + File) || Picture.Empty()) return;
  PictureWidth = Picture.Width();
  PictureHeight = Picture.Height();
  DDGetImage(lpDD, &Picture, clFuchsia, true, DXInfoList);
}

void TAllScrollWLScreen::FreeSurfaces() {
  DXInfoList.reset();
  TWristLinkInterface::FreeSurfaces();
}

void TAllScrollWLScreen::ScrollUp() {
  PictureY = std::min(PictureY + ScrollStep, TopLimit);
  Place();
}

// A picture shorter than the face never moves from its top row; a taller one moves up until its
// bottom edge is BottomMargin above the display's bottom.
void TAllScrollWLScreen::ScrollDown() {
  PictureY -= ScrollStep;
  const int32_t Lowest = ScreenHeight - (BottomMargin + PictureHeight);
  if (PictureY < Lowest) PictureY = Lowest;
  if (PictureY > 0) PictureY = TopLimit;
  Place();
}

void TAllScrollWLScreen::Place() {
  SourceRect = TRect{0, 0, PictureWidth, PictureHeight};
  TRect Dest{PictureLeft, PictureY, PictureLeft + PictureWidth, PictureY + PictureHeight};
  if (!ClipBlitRects(Dest, SourceRect, TRect{0, 0, ScreenWidth, ScreenHeight},
                     TRect{0, 0, PictureWidth, PictureHeight}))
    SourceRect = TRect{0, 0, 0, 0};
  DrawX = Dest.Left;
  DrawY = Dest.Top;
}

void TAllScrollWLScreen::ShowPicture(int32_t Index) {
  CurrentIndex = Index;
  LoadPicture();
  PictureY = TopLimit;
  Place();
}

void TAllScrollWLScreen::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                                   int32_t MapX, int32_t MapY) {
  Guard("Error TAllScrollWLScreen.MouseDown :", [&] {
    TVScrollWLScreen::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
    if (PressedButton == 0) {
      if (InRect(CentreButtonRect, X, Y)) {
        PlayClickSound();
        Cancel();
        return;
      }
      if (InRect(NextButton, X, Y))
        PressedButton = RimNext;
      else if (InRect(PreviousButton, X, Y))
        PressedButton = RimPrevious;
    }
    UpdateTheScreen(X, Y);
  });
}

void TAllScrollWLScreen::MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                                   int32_t MapY) {
  TWristLinkInterface::MouseMove(Sender, Shift, X, Y, MapX, MapY);
  UpdateTheScreen(X, Y);
}

void TAllScrollWLScreen::UpdateTheScreen(int32_t X, int32_t Y) {
  Guard("Error TAllScrollWLScreen.UpdateTheScreen - General :", [&] {
    switch (PressedButton) {
      case RimUp: ScrollUp(); break;
      case RimDown: ScrollDown(); break;
      case RimNext:
        if (CurrentIndex < int32_t(Items.size()) - 1) ShowPicture(CurrentIndex + 1);
        break;
      case RimPrevious:
        if (CurrentIndex > 0) ShowPicture(CurrentIndex - 1);
        break;
      default: break;
    }
    // Around the picture the face shows what the back buffer held before.
    DrawElement(DXInfoList.get(), DrawX, DrawY, SourceRect, "Error TAllScrollWLScreen.UpdateTheScreen - DXInfoList : ");
    TWristLinkInterface::UpdateTheScreen(X, Y);
  });
}
