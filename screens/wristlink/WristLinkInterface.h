// The wrist-link: the hero's watch, the in-game menu. TWristLinkInterface is the frame every page
// of it shares: the watch picture drawn over the page (its face is a key-coloured hole through
// which the page shows), the two lamps that tell of unread messages and villain biographies, the
// rim buttons' pressed pictures with their sound, the centre button, Esc as back, and the way a
// page opens another page or a message box as its child and takes the input back when it closes.
//
// A child reports by storing its ExitCode and calling Close, which calls its parent's CloseDialog
// while the child's own handler is still running. The parent therefore never frees a closed child
// at once: it keeps it until it next opens a child, is opened again, or is freed itself.
//
// Files: WristLinkInterface.cpp (the frame), MainWLScreen.* (the menu and dispatcher),
// VScrollWLScreen.* and LoadGameWLScreen.cpp (the list pages and the load page),
// SaveGameWLScreen.* (the save page), AllScrollWLScreen.* (the picture viewer),
// OptionsWLScreen.* (the options and hot-key pages), WristLinkSwitching.* (the main window's side).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screens/FullScreenInterface.h"

// The lamps outlive the pages: lit when the wrist-link opens on news the game state reports,
// put out only by opening the non-empty list of that kind.
extern bool MessageWaitingLamp;
extern bool BioWaitingLamp;

// The watch's result codes (ExitCode): the pages end with Back; the main page reports the others
// to the main window.
constexpr uint8_t WLLoadGame = 1, WLResume = 2, WLQuit = 3, WLBack = 4;

// The pointer's cell inside the wrist-link.
constexpr int32_t WristLinkCursorCell = 3;

// Values of PressedButton the frame draws.
constexpr uint8_t RimUp = 1, RimDown = 2, RimNext = 3, RimPrevious = 4, CentreButton = 6;

// The centre (return) button, and the rim's up and down buttons as the list pages test them.
constexpr TRect CentreButtonRect{351, 495, 459, 537};
constexpr TRect RimUpRect{376, 469, 430, 493};
constexpr TRect RimDownRect{376, 538, 430, 562};
// Where a page picture sits on the watch face.
constexpr int32_t PageX = 170, PageY = 40, PageWidth = 468, PageHeight = 420;

inline bool InRect(const TRect& R, int32_t X, int32_t Y) {
  return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

class TWristLinkInterface : public TFullScreenInterface {
 public:
  TWristLinkInterface();
  ~TWristLinkInterface() override;

  std::unique_ptr<TDDSurface> DXWatch;
  std::unique_ptr<TDDSurface> DXBioWaiting;
  std::unique_ptr<TDDSurface> DXMessWaiting;
  std::unique_ptr<TDDSurface> DXScrollUp;
  std::unique_ptr<TDDSurface> DXScrollDown;
  std::unique_ptr<TDDSurface> DXScrollPrevious;
  std::unique_ptr<TDDSurface> DXScrollNext;
  std::unique_ptr<TDDSurface> DXMainButton;
  std::string SelectedGame;
  // The rim button or page element shown pressed in the next redraw; every redraw resets it.
  uint8_t PressedButton = 0;

  // The frame's steps of every page's opening: the screen's input, the pointer's wrist-link cell,
  // the lamps from the game state's news flags (which are then cleared), the watch icon still.
  // A page then prepares its data, loads its surfaces and draws itself.
  void Init() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  // Draws the frame over the page already composed in the back buffer and shows it.
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  void MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;
  void Release() override;
  // Back: ExitCode 4, Close.
  void Cancel();

  // The child page or message box open over this page; null when none.
  TFullScreenInterface* Child() const { return ChildScreen.get(); }

 protected:
  // The close callback of every child: a page acts on the child's ExitCode here, after
  // TakeBackChild.
  virtual void CloseDialog(TFullScreenInterface* AChild);
  // Opens AChild over this page: its OnClose reaches this page's CloseDialog, then its Init. The
  // child closed before is freed now (its handlers have long returned).
  void OpenChild(std::unique_ptr<TFullScreenInterface> AChild);
  // The first steps of CloseDialog: the child's Release, and this page's own handlers bound back.
  // Returns the child's ExitCode; the child is kept aside until it is safe to free it.
  uint8_t TakeBackChild(TFullScreenInterface* AChild);
  // The closed children no handler of theirs runs in any more.
  void FreeClosedChildren();
  // The pointer hidden and the frame drawn alone over what the back buffer holds (the picture a
  // message box dims).
  void ShowFrameForBox(int32_t X, int32_t Y);
  // A message box (Kind 0 OK, 1 Yes and No) at (235, 150) as this page's child.
  void OpenMessageBox(uint8_t Kind, const std::string& Message);

  // Bitmap as a system-memory surface keyed Key, blitted whole at (X, Y) of the back buffer; a
  // failure is logged as ErrorText + the description.
  static void DrawPicture(const TBitmap& Bitmap, int32_t X, int32_t Y, TColor Key, const std::string& ErrorText);

  std::unique_ptr<TFullScreenInterface> ChildScreen;

 private:
  std::vector<std::unique_ptr<TFullScreenInterface>> ClosedChildren;
};
