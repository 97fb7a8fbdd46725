/*
 * Supplies what the wrist-link pages share: the watch frame with its lamps and rim buttons, going
 * back, and the opening and closing of child screens. A derived page draws its own content first
 * and then calls this redraw, which lays the frame on top, shows the picture and resets
 * PressedButton. OpenChild hooks the child's OnClose to CloseDialog, where TakeBackChild releases
 * the child, takes input back and returns its exit code. Closed children are parked in
 * ClosedChildren and freed later, because they are still running their own callback at that point.
 */
#include "screens/wristlink/WristLinkInterface.h"

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "control/state/GlobalGameControl.h"
#include "platform/Graphics.h"
#include "screens/MousePtr.h"
#include "screens/ScreensLayer.h"
#include "screens/YesNoOKScreen.h"
#include "screens/hud/Hud.h"

// Global, so a lamp stays lit from one page to the next; nothing in Init puts it out again.
bool MessageWaitingLamp = false;
bool BioWaitingLamp = false;

namespace {

const char* const FrameError = "Error TWristLinkInterface.UpdateTheScreen ";

}  // namespace

TWristLinkInterface::TWristLinkInterface() = default;

TWristLinkInterface::~TWristLinkInterface() {
  Guard("TWristLinkInterface.Destroy", [&] {
    // Children go while this object is still whole, since their OnClose callbacks hold a pointer
    // to it.
    ChildScreen.reset();
    ClosedChildren.clear();
  });
}

void TWristLinkInterface::Init() {
  Guard("Error TWristLinkInterface.Init : ", [&] {
    TFullScreenInterface::Init();
    if (MousePointer) MousePointer->SetFrame(WristLinkCursorCell);
    if (MasterControlObject) {
      // The flag is used up here and handed on to the lamp, so one message lights it once.
      if (MasterControlObject->NewMessage) {
        MessageWaitingLamp = true;
        MasterControlObject->NewMessage = false;
      }
      if (MasterControlObject->NewVillainBio) {
        BioWaitingLamp = true;
        MasterControlObject->NewVillainBio = false;
      }
    }
    if (WatchIcon) WatchIcon->SetFlashing(false);
  });
}

void TWristLinkInterface::LoadSurfaces() {
  DXWatch = LoadInterfaceSurface("interface\\Main.bmp", clFuchsia);
  DXMessWaiting = LoadInterfaceSurface("interface\\MessWaiting_Up.bmp", clFuchsia);
  DXBioWaiting = LoadInterfaceSurface("interface\\BioWaiting_Up.bmp", clFuchsia);
  DXScrollUp = LoadInterfaceSurface("interface\\MainNavUp_D.bmp", clFuchsia);
  DXScrollDown = LoadInterfaceSurface("interface\\MainNavDn_D.bmp", clFuchsia);
  DXScrollPrevious = LoadInterfaceSurface("interface\\MainNavL_D.bmp", clFuchsia);
  DXScrollNext = LoadInterfaceSurface("interface\\MainNavR_D.bmp", clFuchsia);
  DXMainButton = LoadInterfaceSurface("interface\\MainNav_D.bmp", clFuchsia);
}

void TWristLinkInterface::FreeSurfaces() {
  DXWatch.reset();
  DXMessWaiting.reset();
  DXBioWaiting.reset();
  DXScrollUp.reset();
  DXScrollDown.reset();
  DXScrollPrevious.reset();
  DXScrollNext.reset();
  DXMainButton.reset();
}

void TWristLinkInterface::UpdateTheScreen(int32_t, int32_t) {
  Guard("Error TWristLinkInterface.UpdateTheScreen :", [&] {
    const std::string E = FrameError;
    // Covers the full 800 by 600 display; the fuchsia key colour lets the page drawn beneath show
    // through.
    DrawElement(DXWatch.get(), 0, 0, TRect{0, 0, 800, 600}, E + "DXWatch : ");
    if (MessageWaitingLamp) DrawElement(DXMessWaiting.get(), 670, 233, TRect{0, 0, 76, 46}, E + "DXMessWaiting : ");
    if (BioWaitingLamp) DrawElement(DXBioWaiting.get(), 64, 234, TRect{0, 0, 76, 46}, E + "DXBioWaiting : ");
    switch (PressedButton) {
      case RimUp: DrawElement(DXScrollUp.get(), 395, 474, TRect{0, 0, 20, 16}, E + "DXScrollUp : "); break;
      case RimDown: DrawElement(DXScrollDown.get(), 395, 543, TRect{0, 0, 20, 16}, E + "DXScrollDown : "); break;
      case RimNext: DrawElement(DXScrollNext.get(), 477, 501, TRect{0, 0, 44, 27}, E + "DXScrollNext : "); break;
      case RimPrevious:
        DrawElement(DXScrollPrevious.get(), 283, 501, TRect{0, 0, 44, 27}, E + "DXScrollPrevious : ");
        break;
      case CentreButton: DrawElement(DXMainButton.get(), 373, 510, TRect{0, 0, 64, 22}, E + "DXMainButton : "); break;
      default: break;
    }
    // The range test needs the four rim codes to stay numbered side by side.
    if (PressedButton >= RimUp && PressedButton <= RimPrevious) PlayWatchSound();
    ShowComposed(E + ": ");
    // A pressed look lasts for one redraw. Pages rely on finding 0 here when the next click
    // arrives.
    PressedButton = 0;
  });
}

void TWristLinkInterface::MouseMove(TObject*, TShiftState, int32_t X, int32_t Y, int32_t, int32_t) {
  // Overwrites any earlier code, so a derived page must set its own highlight after calling this.
  PressedButton = InRect(CentreButtonRect, X, Y) ? CentreButton : 0;
}

void TWristLinkInterface::KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  if (Shift & ssAlt) return;
  TFullScreenInterface::KeyDown(Sender, Key, Shift);
  if (Key == VK_ESCAPE) Cancel();
}

void TWristLinkInterface::Cancel() {
  // Set before Close, because the owner reads the exit code while the page is closing.
  ExitCode = WLBack;
  Close();
}

// ---- the child protocol ----

void TWristLinkInterface::CloseDialog(TFullScreenInterface* AChild) {
  TakeBackChild(AChild);
  UpdateTheScreen(0, 0);
}

void TWristLinkInterface::FreeClosedChildren() { ClosedChildren.clear(); }

// A page taken down with a child still open (the main window closing every dialog) takes the
// child down with it.
void TWristLinkInterface::Release() {
  // The child goes first, while the page beneath it is still active.
  if (ChildScreen && ChildScreen->Active) ChildScreen->Release();
  TFullScreenInterface::Release();
}

void TWristLinkInterface::OpenChild(std::unique_ptr<TFullScreenInterface> AChild) {
  FreeClosedChildren();
  // A child still held is parked rather than destroyed on the spot.
  if (ChildScreen) ClosedChildren.push_back(std::move(ChildScreen));
  ChildScreen = std::move(AChild);
  TFullScreenInterface* Opened = ChildScreen.get();
  // Hooked up before Init, so that a child closing during its own Init is still reported.
  Opened->OnClose = [this](TObject* Sender) { CloseDialog(static_cast<TFullScreenInterface*>(Sender)); };
  Opened->Init();
}

uint8_t TWristLinkInterface::TakeBackChild(TFullScreenInterface* AChild) {
  if (!AChild) return 0;
  AChild->Release();
  // Comes after the child's Release, so that this page's input handlers are the ones left in
  // place.
  BindInput();
  MouseIsDown = false;  // the press that closed the child was the child's, not this page's
  const uint8_t Code = AChild->ExitCode;
  // Moved, not destroyed: this usually runs inside the child's own OnClose, and the caller's
  // pointer must stay valid.
  if (ChildScreen.get() == AChild) ClosedChildren.push_back(std::move(ChildScreen));
  return Code;
}

void TWristLinkInterface::ShowFrameForBox(int32_t X, int32_t Y) {
  if (MousePointer) MousePointer->Cleanup();
  // The qualified call draws only the shared frame and bypasses the derived page's own redraw.
  TWristLinkInterface::UpdateTheScreen(X, Y);
}

void TWristLinkInterface::OpenMessageBox(uint8_t Kind, const std::string& Message) {
  auto Box = std::make_unique<TYesNoOKScreen>();
  // All fields are filled in before OpenChild, which runs the box's Init.
  Box->X = MessageBoxX;
  Box->Y = MessageBoxY;
  Box->Kind = Kind;
  Box->Message = Message;
  OpenChild(std::move(Box));
}

void TWristLinkInterface::DrawPicture(const TBitmap& Bitmap, int32_t X, int32_t Y, TColor Key,
                                      const std::string& ErrorText) {
  // Built anew on every call and freed on return, so changes to the bitmap show at the next
  // redraw. An empty bitmap leaves it null.
  std::unique_ptr<TDDSurface> Surface;
  if (!Bitmap.Empty()) DDGetImage(lpDD, &Bitmap, Key, false, Surface);
  DrawElement(Surface.get(), X, Y, TRect{0, 0, Bitmap.Width(), Bitmap.Height()}, ErrorText);
}
