/*
 * Runs the shared life of full-screen interfaces: taking over input, silencing effect sounds,
 * showing the composed picture and loading art. Init marks a screen active and binds the game's
 * mouse, wheel and key handlers to it; Release marks it inactive and frees its surfaces. A
 * file-wide count of open screens ties the two together, so sounds pause with the first screen and
 * resume with the last. ShowComposed flips the display and, when surfaces are lost, has the screen
 * reload and redraw itself.
 */
#include "screens/FullScreenInterface.h"

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/MainLog.h"
#include "mapengine/view/AniView.h"
#include "platform/Graphics.h"
#include "screens/MousePtr.h"
#include "screens/ScreensLayer.h"

namespace {

constexpr int32_t MusicChannel = 31;
// Goes up once per screen that becomes active and down once when it stops being so, which is why
// Init and Release look at the earlier Active before touching it.
int OpenScreens = 0;

// Every sound channel but the music's, paused or resumed.
void PauseEffectChannels(bool Paused) {
  if (!SoundControl) return;
  const int32_t Count = SoundControl->GetMaxChannels();
  for (int32_t Channel = 0; Channel < Count; ++Channel)
    if (Channel != MusicChannel) SoundControl->SetChannelPaused(Channel, Paused);
}

}  // namespace

int OpenScreenCount() { return OpenScreens; }

TFullScreenInterface::TFullScreenInterface() = default;

TFullScreenInterface::~TFullScreenInterface() {
  Guard("TFullScreenInterface.Destroy", [&] {
    // Derived parts are already destroyed here, so the call names this class's own Release. It
    // keeps the open count right for a screen destroyed while still open.
    if (Active) TFullScreenInterface::Release();
  });
}

void TFullScreenInterface::ReleaseIfActive() {
  if (Active) Release();
}

void TFullScreenInterface::MouseDown(TObject*, TMouseButton, TShiftState, int32_t, int32_t, int32_t, int32_t) {
  MouseIsDown = true;
}
void TFullScreenInterface::MouseMove(TObject*, TShiftState, int32_t, int32_t, int32_t, int32_t) {}
void TFullScreenInterface::MouseUp(TObject*, TMouseButton, TShiftState, int32_t, int32_t, int32_t, int32_t) {
  MouseIsDown = false;
}
void TFullScreenInterface::MouseWheel(TObject*, TShiftState, int32_t, TPoint, bool&) {}
void TFullScreenInterface::MouseWheelDown(TObject*, TShiftState, TPoint, bool&) {}
void TFullScreenInterface::MouseWheelUp(TObject*, TShiftState, TPoint, bool&) {}

void TFullScreenInterface::KeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
  // Without Shift or Alt, capital letter codes become small ones: 'A', 65, becomes 97. Key is a
  // reference, so the caller sees the changed value too.
  if (!(Shift & (ssShift | ssAlt)) && Key >= 'A' && Key <= 'Z') Key = uint16_t(Key + 32);
}

void TFullScreenInterface::Close() {
  Guard("TFullScreenInterface.Close", [&] {
    if (!OnClose) return;
    TNotifyEvent Handler = OnClose;  // the callback may rebind or free this screen
    Handler(this);
  });
}

void TFullScreenInterface::BindInput() {
  if (Game) {
    Game->BindMouse(this, &TFullScreenInterface::MouseDown, &TFullScreenInterface::MouseUp,
                    &TFullScreenInterface::MouseMove);
    // The window's wheel: the view hands it to its parent form first.
    Game->ParentWheelHandler = [this](TMessage& M) -> intptr_t {
      bool Handled = false;
      // These macros keep the sign, which matters because coordinates are negative on a monitor
      // left of or above the main one.
      const TPoint At{GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)};
      MouseWheel(Game, MouseKeysToShiftState(uint32_t(LOWORD(M.WParam))), GET_WHEEL_DELTA_WPARAM(M.WParam), At,
                 Handled);
      // The message counts as dealt with whatever MouseWheel leaves in Handled.
      return 1;
    };
  }
  if (frmMain) frmMain->OnKeyDown = [this](TObject* S, uint16_t& Key, TShiftState Sh) { KeyDown(S, Key, Sh); };
}

void TFullScreenInterface::Init() {
  Guard("TFullScreenInterface.init", [&] {
    const bool WasActive = Active;
    Active = true;
    // Done on every Init, even for a screen already active, so a reopened screen takes the input
    // back.
    BindInput();
    // Opened again while open (a screen that opens itself twice) pauses nothing more.
    if (!WasActive && OpenScreens++ == 0) PauseEffectChannels(true);
  });
}

void TFullScreenInterface::Release() {
  Guard("TFullScreenInterface.Release", [&] {
    // With two screens open the count goes 2, 1, 0 and only the last step resumes the sounds. A
    // repeated Release leaves the count alone but still frees surfaces.
    const bool WasActive = Active;
    Active = false;
    // Only the last screen to close gives the game's sounds back (a message box closing over its
    // parent screen leaves them paused).
    if (WasActive && OpenScreens > 0 && --OpenScreens == 0) PauseEffectChannels(false);
    FreeSurfaces();
  });
}

void TFullScreenInterface::RestoreSurfaces() {
  FreeSurfaces();
  LoadSurfaces();
  UpdateTheScreen(0, 0);
}

void TFullScreenInterface::ShowComposed(const std::string& FlipErrorText) {
  if (!lpDD) return;
  const HRESULT R = lpDD->Flip();
  if (R == DDERR_SURFACELOST) {
    // Restoring gives a DirectDraw surface its memory back but not its picture, so this comes
    // before the reload and redraw.
    if (lpDDSFront) lpDDSFront->Restore();
    if (lpDDSBack) lpDDSBack->Restore();
    // A restore whose own redraw loses the surfaces again does not go round for ever.
    if (RestoreDepth == 0) {
      // RestoreSurfaces redraws, which may lead back into this method; the raised depth makes that
      // inner call skip another reload.
      ++RestoreDepth;
      RestoreSurfaces();
      --RestoreDepth;
    }
    if (MousePointer) MousePointer->ReloadCursorSheet();
  } else if (Failed(R)) {
    LogLine(FlipErrorText + DDErrorString(R));
  }
  if (MousePointer) MousePointer->SetPlotDirty(false);
}

void TFullScreenInterface::DrawElement(TDDSurface* Surface, int32_t X, int32_t Y, const TRect& Source,
                                       const std::string& ErrorText, bool Opaque) {
  if (!lpDDSBack) return;
  // A missing surface is turned into an error code, so it is logged like a failed blit instead of
  // being passed on. Unless Opaque is set, pixels in the source's colour key are left out.
  const HRESULT R = Surface ? lpDDSBack->BltFast(X, Y, Surface, &Source,
                                                 (Opaque ? DDBLTFAST_NOCOLORKEY : DDBLTFAST_SRCCOLORKEY) | DDBLTFAST_WAIT)
                            : DDERR_INVALIDPARAMS;
  if (Failed(R)) LogLine(ErrorText + DDErrorString(R));
}

void MakeRect(TMainMenuRect& Item, int32_t X, int32_t Y, const TBitmap& Bitmap) {
  Guard("Intro.MakeRect", [&] {
    Item.Rect = TRect{X, Y, X + Bitmap.Width(), Y + Bitmap.Height()};
    // Dropped before the new image is made, so an empty bitmap leaves no old picture behind, only
    // a rectangle of no size at X, Y.
    Item.Surface.reset();
    if (!Bitmap.Empty()) DDGetImage(lpDD, &Bitmap, clFuchsia, true, Item.Surface);
  });
}

bool LoadInterfaceBitmap(TBitmap& Bitmap, const std::string& Name) {
  return LoadBitmapFromPAK(Bitmap, InterfacePak, ArtPath, Name);
}

std::unique_ptr<TDDSurface> LoadInterfaceSurface(const std::string& Name, TColor Key) {
  std::unique_ptr<TDDSurface> Surface;
  TBitmap Picture;
  // When the bitmap cannot be read the result is null, which DrawElement accepts and logs.
  if (LoadInterfaceBitmap(Picture, Name)) DDGetImage(lpDD, &Picture, Key, true, Surface);
  return Surface;
}

std::unique_ptr<TBitmap> MakeDimmingPattern() {
  constexpr int32_t DisplayW = 800, DisplayH = 600;
  auto Overlay = std::make_unique<TBitmap>(DisplayW, DisplayH);
  TBitmap Tile;
  TCanvas& C = *Overlay->Canvas();
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = clFuchsia;
  // The tile replaces the solid fuchsia only if it loads; otherwise the whole overlay is filled
  // with that one colour.
  if (LoadInterfaceBitmap(Tile, "interface\\smMask.bmp") && !Tile.Empty()) C.Brush.Bitmap = &Tile;
  C.FillRect(TRect{0, 0, DisplayW, DisplayH});
  // Tile is local and dies on return while the overlay lives on, so its canvas must not keep
  // pointing at it.
  C.Brush.Bitmap = nullptr;
  return Overlay;
}

void PlayClickSound() { PlayGlobalSound("Click1"); }
void PlaySelectSound() { PlayGlobalSound("Click1"); }
void PlayWatchSound() { PlayGlobalSound("Watch"); }
