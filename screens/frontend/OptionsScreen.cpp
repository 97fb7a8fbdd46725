/*
 * Runs the options screen: three sliders that apply their value as soon as they move, and a table
 * of hot keys to rebind. Init takes the key map, builds the entries and only then loads the
 * surfaces, because LoadSurfaces paints the entries' names into the background and works out the
 * rectangles that clicks and labels use. A click on a frame sets RebindIndex and Rebinding, and
 * KeyDown then offers the next key to the map. Leaving goes through Close, which writes the
 * settings first.
 */
#include "screens/frontend/OptionsScreen.h"

#include "base/ErrorGuard.h"
#include "platform/Messages.h"
#include "screens/widgets/ListScroller.h"
#include "screens/widgets/Pictures.h"

using namespace options;

namespace {

bool Inside(const TRect& R, int32_t X, int32_t Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

// Entry 0 stands at (95, 352), so its frame covers x 245 to 294 and y 342 to 369.
constexpr int32_t FrameDX = 150, FrameDY = -10, FrameW = 50, FrameH = 28;

}  // namespace

// Entries fill the rows from left to right: index 5 is odd and in row 2, which gives (480, 432).
TPoint options::EntryPlace(int32_t Index) { return TPoint{Index % 2 == 0 ? 95 : 480, 352 + 40 * (Index / 2)}; }

// Made once and kept across openings; UpdateTheScreen uses it without a null check.
TOptionsScreen::TOptionsScreen() : KeyLabelBitmap(std::make_unique<TBitmap>(800, 600)) {}

TOptionsScreen::~TOptionsScreen() { ReleaseIfActive(); }

void TOptionsScreen::ClearHotKeyRecords() { HotKeyRecords.clear(); }

void TOptionsScreen::Init() {
  GuardTag("TOptionsScreen.Init ", [&] {
    TFullScreenInterface::Init();
    // A map named by the opener is kept; otherwise the live one is taken and stays for later
    // openings.
    if (!KeyMap) KeyMap = LiveKeyMap();
    ClearHotKeyRecords();
    if (KeyMap) HotKeyRecords = HotKeyEntries(*KeyMap);
    LoadSurfaces();
    SoundSliderX = Track().KnobForVolume(CurrentSoundVolume());
    MusicSliderX = Track().KnobForVolume(CurrentMusicVolume());
    GammaSliderX = Track().KnobForGamma(CurrentGamma());
    UpdateTheScreen(0, 0);
  });
}

void TOptionsScreen::LoadSurfaces() {
  TBitmap Frame;
  LoadInterfaceBitmap(Frame, "interface\\HKeyFrme1.bmp");
  DXSliderKnob = LoadInterfaceSurface("interface\\Slider.bmp", clFuchsia);
  TBitmap Back;
  LoadInterfaceBitmap(Back, "interface\\MainMenuOptions.bmp");
  TCanvas& C = *Back.Canvas();
  C.Font.Name = "Tahoma";
  C.Font.Size = 12;
  C.Font.Bold = true;
  C.Brush.Style = TBrushStyle::bsClear;
  for (size_t I = 0; I < HotKeyRecords.size(); ++I) {
    const TPoint At = EntryPlace(int32_t(I));
    THotKeyEntry& E = HotKeyRecords[I];
    C.Font.Color = clBlack;
    C.TextOut(At.X + 1, At.Y + 1, E.Name);
    C.Font.Color = clWhite;
    C.TextOut(At.X, At.Y, E.Name);
    // Without the frame picture the rectangle is still set, so the entry can be clicked.
    if (!Frame.Empty()) C.Draw(At.X + FrameDX, At.Y + FrameDY, Frame);
    E.Record.Rect = TRect{At.X + FrameDX, At.Y + FrameDY, At.X + FrameDX + FrameW, At.Y + FrameDY + FrameH};
  }
  DXOptions = KeyedSurface(Back, clFuchsia);
  Rebinding = false;
}

void TOptionsScreen::FreeSurfaces() {
  DXOptions.reset();
  DXSliderKnob.reset();
}

void TOptionsScreen::CloseOptions() {
  ExitCode = 4;
  Close();
}

// The settings are written on every way out; a write that fails is logged and leaves the file as
// it was, and the screen still closes.
void TOptionsScreen::Close() {
  if (KeyMap)
    WriteOptionsToSettings(*KeyMap);
  else
    WriteOptionsToSettings();
  TFullScreenInterface::Close();
}

// ---- the sliders ----

void TOptionsScreen::SetMusicSlider(int32_t X) {
  // The volume is worked out from the clamped position, so it agrees with the knob even when the
  // click lies beyond the track's end.
  MusicSliderX = Track().Clamp(X);
  ApplyMusicVolume(Track().VolumeForKnob(MusicSliderX));
}

void TOptionsScreen::SetSoundSlider(int32_t X) {
  SoundSliderX = Track().Clamp(X);
  ApplySoundVolume(Track().VolumeForKnob(SoundSliderX));
}

void TOptionsScreen::SetGammaSlider(int32_t X) {
  GammaSliderX = Track().Clamp(X);
  ApplyGamma(Track().GammaForKnob(GammaSliderX));
}

bool TOptionsScreen::MoveSliderAt(int32_t X, int32_t Y) {
  // The pointer has to be over a bar for each step of a drag: at y 130, between the music and
  // sound bars, nothing moves.
  if (Inside(MusicBar, X, Y))
    SetMusicSlider(X);
  else if (Inside(SoundBar, X, Y))
    SetSoundSlider(X);
  else if (Inside(GammaBar, X, Y))
    SetGammaSlider(X);
  else
    return false;
  return true;
}

// ---- drawing ----

void TOptionsScreen::UpdateTheScreen(int32_t, int32_t) {
  Guard("Error TOptionsScreen.UpdateTheScreen :", [&] {
    DrawElement(DXOptions.get(), 0, 0, TRect{0, 0, 800, 600}, "Error TOptionsScreen.UpdateTheScreen - DXOptions : ");
    const TRect Knob{0, 0, 5, 15};
    DrawElement(DXSliderKnob.get(), MusicSliderX, MusicKnobY, Knob,
                "Error TOptionsScreen.UpdateTheScreen - DXMusicSlider : ");
    DrawElement(DXSliderKnob.get(), SoundSliderX, SoundKnobY, Knob,
                "Error TOptionsScreen.UpdateTheScreen - DXSoundSlider : ");
    DrawElement(DXSliderKnob.get(), GammaSliderX, GammaKnobY, Knob,
                "Error TOptionsScreen.UpdateTheScreen - DXGammaSlider : ");
    // Wipes the old labels; what stays in the key colour lets the layers below show through.
    FillBitmap(*KeyLabelBitmap, clFuchsia);
    TCanvas& C = *KeyLabelBitmap->Canvas();
    C.Font.Name = "Tahoma";
    C.Font.Size = 10;
    C.Font.Bold = true;
    C.Font.Quality = TFontQuality::fqNonAntialiased;  // on the key colour
    C.Brush.Style = TBrushStyle::bsClear;
    for (size_t I = 0; I < HotKeyRecords.size(); ++I) {
      const THotKeyRecord& R = HotKeyRecords[I].Record;
      // RebindIndex starts at 0 and keeps its last value after a rebind, so Rebinding must be
      // tested too.
      C.Font.Color = Rebinding && int32_t(I) == RebindIndex ? clSelectedRow : clWhite;
      // The 10 undoes FrameDY, which puts the label level with the name: entry 0 has both at y
      // 352.
      C.TextOut(R.Rect.Left + 18, R.Rect.Top + 10, KeyLabel(R.Key));
    }
    DrawElement(KeyedSurface(*KeyLabelBitmap, clFuchsia).get(), 0, 0, TRect{0, 0, 800, 600},
                "Error TOptionsScreen.UpdateTheScreen - DXPlayerKeys : ");
    ShowComposed("Error TOptionsScreen.UpdateTheScreen - Flip : ");
  });
}

// ---- input ----

void TOptionsScreen::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                               int32_t MapX, int32_t MapY) {
  Guard("Error TOptionsWLScreen.MouseDown :", [&] {
    TFullScreenInterface::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
    if (Inside(LeftExit, X, Y) || Inside(RightExit, X, Y)) {
      PlayClickSound();
      CloseOptions();
      return;
    }
    if (!MoveSliderAt(X, Y)) {
      for (size_t I = 0; I < HotKeyRecords.size(); ++I)
        if (Inside(HotKeyRecords[I].Record.Rect, X, Y)) {
          RebindIndex = int32_t(I);
          Rebinding = true;
          break;
        }
    }
    UpdateTheScreen(X, Y);
  });
}

void TOptionsScreen::MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) {
  Guard("Error TOptionsWLScreen.MouseMove :", [&] {
    TFullScreenInterface::MouseMove(Sender, Shift, X, Y, MapX, MapY);
    if (MouseIsDown && MoveSliderAt(X, Y)) UpdateTheScreen(X, Y);
  });
}

// Codes arrive as delivered (no lower-casing): the key map holds the upper-case letter codes.
void TOptionsScreen::KeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
  if (Shift & ssAlt) return;
  // Tested before the rebinding, so Esc leaves even during a wait and cannot be bound here.
  if (Key == VK_ESCAPE) {
    CloseOptions();
    return;
  }
  if (!Rebinding || RebindIndex < 0 || size_t(RebindIndex) >= HotKeyRecords.size() || !KeyMap) return;
  // On any other result the wait goes on, and the next key is tried.
  if (Rebind(*KeyMap, HotKeyRecords[size_t(RebindIndex)].Record, Key) == TRebindResult::Rebound) Rebinding = false;
  UpdateTheScreen(0, 0);
}
