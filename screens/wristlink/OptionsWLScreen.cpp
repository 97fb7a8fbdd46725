/*
 * Runs the options page, with its three sliders and the cheese mode switch, and the hot-key page
 * it opens as a child. On the options page a press or drag goes through SetSliderAt, which moves a
 * knob and applies its value at once; closing the page writes the settings. The hot-key page works
 * on Bindings, which Init fills from the live key map before LoadSurfaces draws the names and
 * places the key areas. A click on a key area starts waiting, and the next key that Rebind accepts
 * ends it.
 */
#include "screens/wristlink/OptionsWLScreen.h"

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "mapengine/view/AniView.h"
#include "objects/Character.h"
#include "platform/Graphics.h"
#include "platform/Text.h"
#include "screens/hud/Hud.h"
#include "screens/widgets/ListScroller.h"

namespace {

// All three sliders span the same columns, which lets them share one Track. Their tops, 105, 148
// and 191, are also the lines where UpdateTheScreen draws the knobs.
constexpr TRect MusicSlider{438, 105, 575, 121}, SoundSlider{438, 148, 575, 164}, GammaSlider{438, 191, 575, 207};
// The left edges 477 and 555 are used again for the check mark in UpdateTheScreen.
constexpr TRect CheeseOn{477, 240, 497, 260}, CheeseOff{555, 240, 575, 260}, KeysButton{185, 303, 286, 327};

}  // namespace

// ---- the options page ----

TOptionsWLScreen::TOptionsWLScreen() { SliderRight = 567; }
TOptionsWLScreen::~TOptionsWLScreen() { ReleaseIfActive(); }

void TOptionsWLScreen::Init() {
  Guard("TOptionsWLScreen.Init", [&] {
    TWristLinkInterface::Init();
    LoadSurfaces();
    // The knobs are placed from the current settings without the Set methods, which would apply a
    // value rounded to a knob position back to the sound or display.
    SoundSliderX = Track().KnobForVolume(CurrentSoundVolume());
    MusicSliderX = Track().KnobForVolume(CurrentMusicVolume());
    GammaSliderX = Track().KnobForGamma(CurrentGamma());
    UpdateTheScreen(0, 0);
  });
}

void TOptionsWLScreen::LoadSurfaces() {
  TWristLinkInterface::LoadSurfaces();
  DXOptions = LoadInterfaceSurface("interface\\OptionsWatch.bmp", clFuchsia);
  DXCheckBox = LoadInterfaceSurface("interface\\ChckBx_Red.bmp", clFuchsia);
  DXSlider = LoadInterfaceSurface("interface\\Slider.bmp", clFuchsia);
}

void TOptionsWLScreen::FreeSurfaces() {
  DXOptions.reset();
  DXCheckBox.reset();
  DXSlider.reset();
  TWristLinkInterface::FreeSurfaces();
}

void TOptionsWLScreen::SetMusicSlider(int32_t X) {
  // Clamped first, so a press near the end of the slider area gives the volume of the track's end
  // and the knob stays on the track.
  MusicSliderX = Track().Clamp(X);
  ApplyMusicVolume(Track().VolumeForKnob(MusicSliderX));
}

void TOptionsWLScreen::SetSoundSlider(int32_t X) {
  SoundSliderX = Track().Clamp(X);
  ApplySoundVolume(Track().VolumeForKnob(SoundSliderX));
}

// The display follows at once; the step stays within 10..511.
void TOptionsWLScreen::SetGammaSlider(int32_t X) {
  GammaSliderX = Track().Clamp(X);
  ApplyGamma(Track().GammaForKnob(GammaSliderX));
}

void TOptionsWLScreen::SetCheeseMode(bool On) {
  // The switch has two holders, the Cheese object and the player's flag, and both are set here.
  // Without a player only the first changes.
  if (Cheese) Cheese->SetEnabled(On);
  if (!Player) return;
  if (On)
    Player->AddFlag("cheesemode");
  else
    Player->RemoveFlag("cheesemode");
}

// The slider under (X, Y) follows X; false when there is none.
bool TOptionsWLScreen::SetSliderAt(int32_t X, int32_t Y) {
  // The slider is looked up anew for each position. A drag that leaves the area stops moving the
  // knob, and one that enters another slider's area moves that one.
  if (InRect(MusicSlider, X, Y))
    SetMusicSlider(X);
  else if (InRect(SoundSlider, X, Y))
    SetSoundSlider(X);
  else if (InRect(GammaSlider, X, Y))
    SetGammaSlider(X);
  else
    return false;
  return true;
}

void TOptionsWLScreen::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                                 int32_t MapX, int32_t MapY) {
  Guard("Error TOptionsWLScreen.MouseDown :", [&] {
    TWristLinkInterface::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
    // A button already pressed after the base handler has taken the press, so the page's own
    // controls are not tested.
    if (PressedButton == 0) {
      if (InRect(CentreButtonRect, X, Y)) {
        PlayClickSound();
        Cancel();
        return;
      }
      // The branch is empty because the test itself moves the slider; it only keeps the areas
      // below from being tested.
      if (SetSliderAt(X, Y)) {
      } else if (InRect(CheeseOn, X, Y)) {
        SetCheeseMode(true);
      } else if (InRect(CheeseOff, X, Y)) {
        SetCheeseMode(false);
      } else if (InRect(KeysButton, X, Y)) {
        // Returns without a redraw, since the child is now open; CloseDialog redraws this page
        // when it comes back.
        OpenChild(std::make_unique<TKeysWLScreen>());
        return;
      } else {
        PressedButton = 0;
      }
    }
    UpdateTheScreen(X, Y);
  });
}

void TOptionsWLScreen::MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                                 int32_t MapY) {
  Guard("Error TOptionsWLScreen.MouseMove :", [&] {
    TWristLinkInterface::MouseMove(Sender, Shift, X, Y, MapX, MapY);
    // A move counts as a drag only while the mouse button is held; otherwise passing over a slider
    // would change it.
    if (PressedButton == 0 && MouseIsDown) SetSliderAt(X, Y);
    UpdateTheScreen(X, Y);
  });
}

void TOptionsWLScreen::KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  Guard("Error TOptionsWLScreen.KeyDown :", [&] { TWristLinkInterface::KeyDown(Sender, Key, Shift); });
}

// The settings are written on every way out; a write that fails is logged and leaves the file as
// it was, and the page still closes (were it kept open, a file that cannot be written would lock
// the player in the page, whose only ways out come here).
void TOptionsWLScreen::Close() {
  WriteOptionsToSettings();
  TWristLinkInterface::Close();
}

void TOptionsWLScreen::CloseDialog(TFullScreenInterface* AChild) {
  Guard("Error TOptionsWLScreen.CloseDialog :", [&] {
    // The child's exit code is not used: the hot-key page changes the live key map itself and has
    // no result to report.
    TakeBackChild(AChild);
    UpdateTheScreen(0, 0);
  });
}

void TOptionsWLScreen::UpdateTheScreen(int32_t X, int32_t Y) {
  Guard("Error TOptionsWLScreen.UpdateTheScreen :", [&] {
    const std::string E = "Error TOptionsWLScreen.UpdateTheScreen - ";
    DrawElement(DXOptions.get(), PageX, PageY, TRect{0, 0, PageWidth, PageHeight}, E + "DXOptions : ");
    // The part of the slider picture that is drawn, 5 x 15 pixels, the same for all three knobs.
    const TRect Knob{0, 0, 5, 15};
    DrawElement(DXSlider.get(), MusicSliderX, 105, Knob, E + "DXMusicSlider : ");
    DrawElement(DXSlider.get(), SoundSliderX, 148, Knob, E + "DXSoundSlider : ");
    DrawElement(DXSlider.get(), GammaSliderX, 191, Knob, E + "DXGammaSlider : ");
    // Read from the Cheese object at each redraw and not kept in the page, so the mark shows the
    // real state; without the object it stands at off.
    const bool CheeseShown = Cheese && Cheese->Enabled;
    DrawElement(DXCheckBox.get(), CheeseShown ? 477 : 555, 239, TRect{0, 0, 26, 21}, E + "DXCheckBox : ");
    TWristLinkInterface::UpdateTheScreen(X, Y);
  });
}

// ---- the hot-key page ----

TKeysWLScreen::TKeysWLScreen() : OverlayBitmap(std::make_unique<TBitmap>(800, 600)) {}
TKeysWLScreen::~TKeysWLScreen() { ReleaseIfActive(); }

void TKeysWLScreen::Init() {
  Guard("TKeysWLScreen.Init", [&] {
    TWristLinkInterface::Init();
    // Cleared first, so without a live key map the page opens with no bindings.
    Bindings.clear();
    if (const TKeyMap* Map = LiveKeyMap()) Bindings = HotKeyEntries(*Map);
    // Must follow the filling of Bindings, as it draws their names and sets their areas.
    LoadSurfaces();
    Waiting = false;
    UpdateTheScreen(0, 0);
  });
}

// The page picture with each binding's name and key frame, two bindings a row.
void TKeysWLScreen::LoadSurfaces() {
  TWristLinkInterface::LoadSurfaces();
  TBitmap Page, Frame;
  LoadInterfaceBitmap(Page, "interface\\KeysWatch.bmp");
  // Without the frame picture the names are still drawn and the key areas still work.
  const bool HasFrame = LoadInterfaceBitmap(Frame, "interface\\HKeyFrme1.bmp") && !Frame.Empty();
  TCanvas& C = *Page.Canvas();
  C.Font.Name = "Tahoma";
  C.Font.Size = 10;
  C.Font.Bold = true;
  C.Font.Color = clWhite;
  C.Brush.Style = TBrushStyle::bsClear;
  for (size_t I = 0; I < Bindings.size(); ++I) {
    // Even entries go to the left column and odd ones to the right. Entry 3 gets X = 245 and Y =
    // 70 + 40 * 1 = 110.
    const int32_t X = I % 2 == 0 ? 45 : 245, Y = 70 + 40 * int32_t(I / 2);
    C.TextOut(X, Y, Bindings[I].Name);
    if (HasFrame) C.Draw(X + 115, Y - 10, Frame);
    // In display pixels, unlike the drawing above, which is relative to the page. Entry 3, at
    // (245, 110), gets the area from (534, 139) to (584, 167), over its frame.
    Bindings[I].Record.Rect = TRect{X + 289, Y + 29, X + 339, Y + 57};
  }
  DXKeys.reset();
  // Without the page picture there is no surface, but the areas set above remain.
  if (!Page.Empty()) DDGetImage(lpDD, &Page, clFuchsia, true, DXKeys);
}

void TKeysWLScreen::FreeSurfaces() {
  DXKeys.reset();
  TWristLinkInterface::FreeSurfaces();
}

void TKeysWLScreen::Release() {
  // With no bindings left, the range test in KeyDown turns away every key.
  Bindings.clear();
  TWristLinkInterface::Release();
}

void TKeysWLScreen::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                              int32_t MapX, int32_t MapY) {
  Guard("TKeysWLScreen.MouseDown", [&] {
    TFullScreenInterface::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
    if (PressedButton == 0)
      for (size_t I = 0; I < Bindings.size(); ++I)
        if (InRect(Bindings[I].Record.Rect, X, Y)) {
          // A click on another key while waiting moves the wait there; the first binding stays as
          // it was.
          EditIndex = int32_t(I);
          Waiting = true;
          break;
        }
    UpdateTheScreen(X, Y);
  });
}

void TKeysWLScreen::MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) {
  TWristLinkInterface::MouseMove(Sender, Shift, X, Y, MapX, MapY);
  UpdateTheScreen(X, Y);
}

// The only way off the page: a release on the centre button.
void TKeysWLScreen::MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                            int32_t MapX, int32_t MapY) {
  Guard("TKeysWLScreen.MouseUp", [&] {
    TFullScreenInterface::MouseUp(Sender, Button, Shift, X, Y, MapX, MapY);
    // Only the place of the release counts, wherever the press was made.
    if (!InRect(CentreButtonRect, X, Y)) return;
    PlayClickSound();
    Cancel();
  });
}

// Letters arrive as typed (65..90). Esc, the digits (they switch powers) and a key that already
// has an action change nothing; the page keeps waiting.
void TKeysWLScreen::KeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
  Guard("TKeysWLScreen.KeyDown", [&] {
    if (Shift & ssAlt) return;
    TKeyMap* Map = LiveKeyMap();
    // The index is tested against the list because EditIndex outlives it: Init fills Bindings
    // again but resets only Waiting.
    if (!Waiting || !Map || EditIndex < 0 || EditIndex >= int32_t(Bindings.size())) return;
    const TRebindResult Result = Rebind(*Map, Bindings[size_t(EditIndex)].Record, Key);
    // A refused key changes nothing on the screen, so no redraw is needed. Of the other results
    // only Rebound ends the wait.
    if (Result == TRebindResult::Refused) return;
    if (Result == TRebindResult::Rebound) Waiting = false;
    UpdateTheScreen(0, 0);
  });
}

void TKeysWLScreen::UpdateTheScreen(int32_t X, int32_t Y) {
  Guard("TKeysWLScreen.UpdateTheScreen", [&] {
    DrawElement(DXKeys.get(), PageX, PageY, TRect{0, 0, PageWidth, PageHeight},
                "Error TKeysWLScreen.UpdateTheScreen - DXKeys : ");
    TCanvas& C = *OverlayBitmap->Canvas();
    // The brush must be made solid again, because the last redraw left it clear for the text.
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = clFuchsia;
    // The overlay is as large as the display, so the labels can use the display pixels of the key
    // areas directly. Filling it with the key colour wipes the old labels and leaves the page
    // visible around the new ones.
    C.FillRect(TRect{0, 0, 800, 600});
    C.Font.Name = "Tahoma";
    C.Font.Size = 10;
    C.Font.Bold = true;
    C.Font.Quality = TFontQuality::fqNonAntialiased;  // the labels lie on the key colour
    C.Brush.Style = TBrushStyle::bsClear;
    for (size_t I = 0; I < Bindings.size(); ++I) {
      const THotKeyRecord& B = Bindings[I].Record;
      // The binding that waits for a key is shown in the selection colour. EditIndex alone is not
      // enough, as it keeps its value after the wait ends.
      C.Font.Color = Waiting && int32_t(I) == EditIndex ? clSelectedRow : clWhite;
      // Entry 0 has its area at (334, 99), so its label starts at (352, 109).
      C.TextOut(B.Rect.Left + 18, B.Rect.Top + 10, KeyLabel(B.Key));
    }
    DrawPicture(*OverlayBitmap, 0, 0, clFuchsia, "Error TKeysWLScreen.UpdateTheScreen - DXPlayerKeys : ");
    TWristLinkInterface::UpdateTheScreen(X, Y);
  });
}
