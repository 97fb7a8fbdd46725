/*
 * Runs the front menu as a small state machine over ShowSubMenu and HoverIndex. Mouse moves turn
 * the point into a HoverIndex through HoverAt and redraw; UpdateTheScreen draws from those two
 * fields and ignores the point it is given. Clicks and Escape either switch the sub-menu or end in
 * Choose, which stores the result and closes. Surfaces have to be loaded before the first redraw,
 * as Init does.
 */
#include "screens/MainMenu.h"

#include "base/ErrorGuard.h"
#include "mapengine/view/AniView.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/SysUtils.h"
#include "screens/MousePtr.h"
#include "screens/ScreensLayer.h"

const char* const MenuCaptionPictures[5] = {"interface\\NewGameRollOver.bmp", "interface\\LoadGameRollOver.bmp",
                                            "interface\\OptionsRollOver.bmp", "interface\\CreditsRollover.bmp",
                                            "interface\\ExitRollover.bmp"};

namespace {

// Right and Bottom lie outside: SubMenuSelect takes x 251 to 545 and y 308 to 350.
bool Inside(const TRect& R, int32_t X, int32_t Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

}  // namespace

TMainMenu::~TMainMenu() { ReleaseIfActive(); }

void TMainMenu::Init() {
  if (Active) return;
  GuardTag("TMainMenu.Init", [&] {
    TFullScreenInterface::Init();
    // A menu opened again starts at the captions, even if it was last left with the sub-menu open.
    ShowSubMenu = false;
    LoadSurfaces();
    HoverIndex = 0;
    UpdateTheScreen(0, 0);
    SetCursorPos(395, 420);
  });
}

void TMainMenu::LoadSurfaces() {
  DXBack = LoadInterfaceSurface("interface\\QuelvaneCover2.bmp", clAqua);
  DXSelect = LoadInterfaceSurface("interface\\select.bmp", clAqua);
  DXHighlight[0] = LoadInterfaceSurface("interface\\create_d.bmp", clAqua);
  DXHighlight[1] = LoadInterfaceSurface("interface\\select_d.bmp", clAqua);
  for (size_t I = 0; I < Captions.size(); ++I) {
    TBitmap Picture;
    LoadInterfaceBitmap(Picture, MenuCaptionPictures[I]);
    // MakeRect leaves Enabled alone, so loading again keeps each caption's state. Enabled starts
    // false and no method of this class sets it: a caption neither lights up nor reacts until the
    // menu's user enables it.
    MakeRect(Captions[I], MenuCaptionX, MenuCaptionY[I], Picture);
  }
}

void TMainMenu::FreeSurfaces() {
  for (TMainMenuRect& C : Captions) C.Surface.reset();
  DXSelect.reset();
  DXBack.reset();
  for (auto& H : DXHighlight) H.reset();
}

void TMainMenu::UpdateTheScreen(int32_t, int32_t) {
  // The cover is drawn opaque over the whole display, which also wipes the highlight of the
  // previous redraw.
  DrawElement(DXBack.get(), 0, 0, TRect{0, 0, 800, 600}, "Error TMainMenu.UpdateTheScreen - DXBack : ", true);
  if (ShowSubMenu) {
    DrawElement(DXSelect.get(), 230, 250, TRect{0, 0, 339, 116}, "Error TMainMenu.UpdateTheScreen - DXSelect : ");
    if (HoverIndex == HoverCreate)
      DrawElement(DXHighlight[0].get(), 305, 274, TRect{0, 0, 193, 21},
                  "Error TMainMenu.UpdateTheScreen - DXHighlight[ 1 ] : ");
    if (HoverIndex == HoverSelect)
      DrawElement(DXHighlight[1].get(), 259, 325, TRect{0, 0, 282, 23},
                  "Error TMainMenu.UpdateTheScreen - DXHighlight[ 2 ] : ");
  } else if (HoverIndex >= 1 && HoverIndex <= 5) {
    // HoverIndex can still be 7 or 8 right after Escape has closed the sub-menu; the range test
    // above keeps such a value from indexing past the five captions.
    const TMainMenuRect& C = Captions[size_t(HoverIndex - 1)];
    DrawElement(C.Surface.get(), C.Rect.Left, C.Rect.Top,
                TRect{0, 0, C.Rect.Right - C.Rect.Left, C.Rect.Bottom - C.Rect.Top},
                "Error TMainMenu.UpdateTheScreen - Captions[ " + IntToStr(HoverIndex) + "] :");
  }
  ShowComposed("Error TMainMenu.UpdateTheScreen - Flip : ");
}

int32_t TMainMenu::HoverAt(int32_t X, int32_t Y) const {
  // The sub-menu hides the captions from the mouse: while it is open, a point over a caption
  // counts as 0.
  if (ShowSubMenu) {
    if (Inside(SubMenuCreate, X, Y)) return HoverCreate;
    if (Inside(SubMenuSelect, X, Y)) return HoverSelect;
    return 0;
  }
  for (size_t I = 0; I < Captions.size(); ++I)
    if (Captions[I].Enabled && Inside(Captions[I].Rect, X, Y)) return int32_t(I) + 1;
  return 0;
}

void TMainMenu::MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) {
  GuardTag("TMainMenu.MouseMove", [&] {
    TFullScreenInterface::MouseMove(Sender, Shift, X, Y, MapX, MapY);
    // The index has to be set before the redraw, which picks the highlight from it.
    HoverIndex = HoverAt(X, Y);
    UpdateTheScreen(X, Y);
  });
}

void TMainMenu::Choose(int32_t Result) {
  // The result is stored first because the close callback acts on it. That callback may release
  // the menu, so the callers touch no member after Choose.
  MenuResult = Result;
  Close();
}

void TMainMenu::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                          int32_t MapX, int32_t MapY) {
  GuardTag("TMainMenu.MouseDown", [&] {
    TFullScreenInterface::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
    if (ShowSubMenu) {
      const int32_t Choice = Inside(SubMenuCreate, X, Y) ? MenuResultCreate
                             : Inside(SubMenuSelect, X, Y) ? MenuResultSelect
                                                           : 0;
      // For example, (300, 300) lies below the create entry, which ends at 297, and above the
      // select entry, which begins at 308.
      if (Choice == 0) return;  // the band between the entries and outside the box choose nothing
      PlayClickSound();
      ShowSubMenu = false;
      Choose(Choice);
      return;
    }
    int32_t Choice = 0;
    for (size_t I = 0; I < Captions.size(); ++I)
      if (Captions[I].Enabled && Inside(Captions[I].Rect, X, Y)) {
        PlaySelectSound();
        Choice = int32_t(I) + 1;
      }
    if (Choice == 1) {
      // HoverIndex keeps its caption value here, which matches neither sub-menu entry, so nothing
      // is lit until the mouse moves.
      ShowSubMenu = true;
      UpdateTheScreen(X, Y);
    } else if (Choice > 1) {
      // Load game is Captions[1], so Choice is 2 and the result is MenuCaptionResult[1], 8. The
      // exit caption gives 3, the same as MenuResultQuit.
      Choose(MenuCaptionResult[size_t(Choice - 1)]);
    }
  });
}

void TMainMenu::KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  if (Shift & ssAlt) return;
  TFullScreenInterface::KeyDown(Sender, Key, Shift);
  if (Key != VK_ESCAPE) return;
  // Escape goes back one level at a time: the first press closes an open sub-menu, the next one
  // quits.
  if (ShowSubMenu) {
    ShowSubMenu = false;
    UpdateTheScreen(0, 0);
    if (MousePointer) MousePointer->SetPlotDirty(false);
  } else {
    Choose(MenuResultQuit);
  }
}
