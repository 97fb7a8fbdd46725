/*
 * Collects picture panels, draws them while Shown is set and takes them away on a click or after a
 * count of frames. Panels are loaded first, ShowTimed optionally picks the timed mode, and
 * SetEnabled(true) then shows them. Each way of closing ends in ClearComicStrip, so a strip has to
 * be loaded again for its next showing.
 */
#include "screens/story/ComicStrip.h"

#include <stdexcept>

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "mapengine/view/AniView.h"
#include "objects/Character.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "screens/hud/Hud.h"
#include "screens/hud/HudArt.h"

TComicStrip* ComicStrip = nullptr;

TComicStrip::TComicStrip() = default;

TComicStrip::~TComicStrip() {
  Guard("Error TComicStrip.Destroy ", [&] { Panels.clear(); });
}

void TComicStrip::LoadComicStrip(const std::string& FileName, int32_t X, int32_t Y) {
  Guard("Error TComicStrip.LoadComicStrip ", [&] {
    if (!IsSafeRelativeName(FileName)) throw std::runtime_error("the panel name leaves its folder: " + FileName);
    TBitmap Bitmap;
    if (!LoadBitmapFromPAK(Bitmap, GameLib, ArtPath, "popups\\" + FileName)) return;
    auto Cell = std::make_unique<TComicCell>();
    if (lpDD) DDGetImage(lpDD, &Bitmap, clFuchsia, false, Cell->Surface);
    if (!Cell->Surface) throw std::runtime_error("no surface for " + FileName);
    // The cell joins Panels only once its surface exists, so a failed load leaves no half-filled
    // panel.
    Cell->X = X;
    Cell->Y = Y;
    Cell->Width = Bitmap.Width();
    Cell->Height = Bitmap.Height();
    Panels.push_back(std::move(Cell));
  });
}

void TComicStrip::ShowTimed(int32_t Frames) {
  // Must come before SetEnabled(true), which branches on Timed.
  Timed = true;
  FrameLimit = Frames;
  FrameCounter = 0;
}

void TComicStrip::SetEnabled(bool Value) {
  Guard("Error TComicStrip.SetEnabled", [&] {
    if (Timed) {
      // A timed strip leaves the heads-up display and the player alone.
      Shown = Value;
      if (!Value) ClearComicStrip();
      return;
    }
    // The player's hold is nested: it is taken and given back once per showing.
    const bool Changed = Shown != Value;
    Shown = Value;
    ShowInterface(!Value);
    if (Value) {
      if (Changed && Player) {
        Player->SetAttackable(false);
        Player->StopAndStand();
        Player->WaitFrames(2);
      }
      return;
    }
    if (Changed && Player) Player->SetAttackable(true);
    ClearComicStrip();
  });
}

bool TComicStrip::Clicked(int32_t, int32_t, TShiftState, TMouseButton) {
  // Read first, because closing the strip clears Shown.
  const bool WasShown = Shown;
  if (Shown && !Timed) SetEnabled(false);
  return WasShown;
}

void TComicStrip::Display(TDDSurface* Surface) {
  if (!Shown) return;
  Guard("Error TComicStrip.Display ", [&] {
    for (const auto& Cell : Panels)
      if (Cell->Surface) BlitKeyedClipped(Surface, Cell->X, Cell->Y, Cell->Surface.get(), Rect(0, 0, Cell->Width, Cell->Height));
    if (!Timed) return;
    // Counts after drawing: a limit of 30 closes on the 31st frame. The panels are cleared here,
    // once the loop over them is done.
    if (++FrameCounter > FrameLimit) SetEnabled(false);
  });
}

void TComicStrip::ClearComicStrip() {
  // Does not give back the player's hold; a shown untimed strip needs SetEnabled(false) for that.
  Timed = false;
  FrameLimit = 0;
  FrameCounter = 0;
  Guard("Error TComicStrip.ClearListImages ", [&] { Panels.clear(); });
  Shown = false;
}
