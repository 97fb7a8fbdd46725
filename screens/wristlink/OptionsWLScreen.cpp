#include "screens/wristlink/OptionsWLScreen.h"

#include <algorithm>
#include <cmath>

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/globalDeclare.h"
#include "control/AniDemo.h"
#include "control/MainLog.h"
#include "control/Settings.h"
#include "control/state/GlobalGameControl.h"
#include "objects/Character.h"
#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "screens/hud/Hud.h"

namespace {

constexpr int32_t TrackLeft = 442, TrackRight = 567;
constexpr TRect MusicSlider{438, 105, 575, 121}, SoundSlider{438, 148, 575, 164}, GammaSlider{438, 191, 575, 207};
constexpr TRect CheeseOn{477, 240, 497, 260}, CheeseOff{555, 240, 575, 260}, KeysButton{185, 303, 286, 327};
constexpr int32_t MinGamma = 10, MaxGamma = 511;

int32_t RoundHalfEven(double V) { return int32_t(std::nearbyint(V)); }

}  // namespace

int32_t VolumeKnobColumn(int32_t Volume) { return std::min(TrackRight, RoundHalfEven(Volume / 2.04) + TrackLeft); }
int32_t GammaKnobColumn(int32_t Gamma) { return std::min(TrackRight, RoundHalfEven(Gamma / 4.0) + TrackLeft); }
int32_t VolumeOfKnob(int32_t Column) { return std::clamp(RoundHalfEven((Column - TrackLeft) * 2.05), 0, 255); }

TKeyMap* LiveKeyMap() { return frmMain ? &frmMain->KeyMap : nullptr; }

bool WriteWristLinkSettings(const std::string& FileName) {
  const TKeyMap* Map = LiveKeyMap();
  if (Map && !WriteHotKeys(FileName, *Map)) return false;
  TIniFile Ini(FileName);
  if (!NoSoundDevice && SoundControl) {
    if (!Ini.WriteInteger("Settings", "SoundVolume", SoundControl->SFXVolume)) return false;
    if (!Ini.WriteInteger("Settings", "MusicVolume", SoundControl->MusicVolume)) return false;
  }
  return Ini.WriteInteger("Settings", "Gamma", MasterControlObject ? MasterControlObject->Gamma : 0);
}

// ---- the options page ----

TOptionsWLScreen::TOptionsWLScreen() { SliderRight = TrackRight; }
TOptionsWLScreen::~TOptionsWLScreen() { ReleaseIfActive(); }

void TOptionsWLScreen::Init() {
  Guard("TOptionsWLScreen.Init", [&] {
    TWristLinkInterface::Init();
    LoadSurfaces();
    SoundSliderX = VolumeKnobColumn(SoundControl ? SoundControl->SFXVolume : 0);
    MusicSliderX = VolumeKnobColumn(SoundControl ? SoundControl->MusicVolume : 0);
    GammaSliderX = GammaKnobColumn(MasterControlObject ? MasterControlObject->Gamma : 0);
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
  MusicSliderX = std::clamp(X, SliderRight - 125, SliderRight);
  if (SoundControl) SoundControl->SetMusicVolume(VolumeOfKnob(MusicSliderX));
}

void TOptionsWLScreen::SetSoundSlider(int32_t X) {
  SoundSliderX = std::clamp(X, SliderRight - 125, SliderRight);
  if (SoundControl) SoundControl->SetMasterSFXVolume(VolumeOfKnob(SoundSliderX));
}

void TOptionsWLScreen::SetGammaSlider(int32_t X) {
  GammaSliderX = std::clamp(X, SliderRight - 125, SliderRight);
  if (!MasterControlObject) return;
  MasterControlObject->SetGamma(uint16_t((GammaSliderX - TrackLeft) * 4));
  if (MasterControlObject->Gamma < MinGamma) MasterControlObject->SetGamma(MinGamma);
  if (MasterControlObject->Gamma > MaxGamma) MasterControlObject->SetGamma(MaxGamma);
}

void TOptionsWLScreen::SetCheeseMode(bool On) {
  if (Cheese) Cheese->SetEnabled(On);
  if (!Player) return;
  if (On)
    Player->AddFlag("cheesemode");
  else
    Player->RemoveFlag("cheesemode");
}

// The slider under (X, Y) follows X; false when there is none.
bool TOptionsWLScreen::SetSliderAt(int32_t X, int32_t Y) {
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
    if (PressedButton == 0) {
      if (InRect(CentreButtonRect, X, Y)) {
        PlayClickSound();
        Cancel();
        return;
      }
      if (SetSliderAt(X, Y)) {
      } else if (InRect(CheeseOn, X, Y)) {
        SetCheeseMode(true);
      } else if (InRect(CheeseOff, X, Y)) {
        SetCheeseMode(false);
      } else if (InRect(KeysButton, X, Y)) {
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
    if (PressedButton == 0 && MouseIsDown) SetSliderAt(X, Y);
    UpdateTheScreen(X, Y);
  });
}

void TOptionsWLScreen::KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  Guard("Error TOptionsWLScreen.KeyDown :", [&] { TWristLinkInterface::KeyDown(Sender, Key, Shift); });
}

void TOptionsWLScreen::Close() {
  if (!WriteWristLinkSettings(GamePath + "zarn.ini")) {
    LogLine("Error TOptionsWLScreen.Close : cannot write " + GamePath + "zarn.ini");
    return;
  }
  TWristLinkInterface::Close();
}

void TOptionsWLScreen::CloseDialog(TFullScreenInterface* AChild) {
  Guard("Error TOptionsWLScreen.CloseDialog :", [&] {
    TakeBackChild(AChild);
    UpdateTheScreen(0, 0);
  });
}

void TOptionsWLScreen::UpdateTheScreen(int32_t X, int32_t Y) {
  Guard("Error TOptionsWLScreen.UpdateTheScreen :", [&] {
    const std::string E = "Error TOptionsWLScreen.UpdateTheScreen - ";
    DrawElement(DXOptions.get(), PageX, PageY, TRect{0, 0, PageWidth, PageHeight}, E + "DXOptions : ");
    const TRect Knob{0, 0, 5, 15};
    DrawElement(DXSlider.get(), MusicSliderX, 105, Knob, E + "DXMusicSlider : ");
    DrawElement(DXSlider.get(), SoundSliderX, 148, Knob, E + "DXSoundSlider : ");
    DrawElement(DXSlider.get(), GammaSliderX, 191, Knob, E + "DXGammaSlider : ");
    const bool CheeseShown = Cheese && Cheese->Enabled;
    DrawElement(DXCheckBox.get(), CheeseShown ? 477 : 555, 239, TRect{0, 0, 26, 21}, E + "DXCheckBox : ");
    TWristLinkInterface::UpdateTheScreen(X, Y);
  });
}

// ---- the hot-key page ----

std::string HotKeyLabel(uint16_t Key) {
  switch (Key) {
    case 9: return "TAB";
    case 13: return "RTN";
    case 16: return "SFT";
    case 17: return "CTL";
    case 19: return "PSE";
    case 27: return "ESC";
    case 32: return "SPC";
    case 33: return "PRR";
    case 34: return "NXT";
    case 35: return "END";
    case 36: return "HME";
    case 37: return "LFT";
    case 38: return "UP";
    case 39: return "RGT";
    case 40: return "DWN";
    case 42: return "PRT";
    case 45: return "INS";
    case 46: return "DEL";
    case 106: return "*";
    case 107: return "+";
    case 109: return "-";
    case 111: return "/";
    case 144: return "NUM";
    case 145: return "SCR";
    default: break;
  }
  if (Key >= 112 && Key <= 123) return "F" + std::to_string(Key - 111);
  return std::string(1, char(Key));
}

TKeysWLScreen::TKeysWLScreen() : OverlayBitmap(std::make_unique<TBitmap>(800, 600)) {}
TKeysWLScreen::~TKeysWLScreen() { ReleaseIfActive(); }

void TKeysWLScreen::Init() {
  Guard("TKeysWLScreen.Init", [&] {
    TWristLinkInterface::Init();
    Bindings.clear();
    if (const TKeyMap* Map = LiveKeyMap())
      for (int32_t Code = 0; Code < KeyMapSize; ++Code) {
        const std::string Name = KeyActionName((*Map)[size_t(Code)]);
        // Unbound keys and lines whose action has no name are not listed.
        if ((*Map)[size_t(Code)] == TKeyAction::kaNone || Name.size() < 3) continue;
        Bindings.push_back({Name.substr(2), uint16_t(Code), (*Map)[size_t(Code)], {}});
      }
    std::stable_sort(Bindings.begin(), Bindings.end(),
                     [](const TBinding& A, const TBinding& B) { return CompareText(A.Name, B.Name) < 0; });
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
  const bool HasFrame = LoadInterfaceBitmap(Frame, "interface\\HKeyFrme1.bmp") && !Frame.Empty();
  TCanvas& C = *Page.Canvas();
  C.Font.Name = "Tahoma";
  C.Font.Size = 10;
  C.Font.Bold = true;
  C.Font.Color = clWhite;
  C.Brush.Style = TBrushStyle::bsClear;
  for (size_t I = 0; I < Bindings.size(); ++I) {
    const int32_t X = I % 2 == 0 ? 45 : 245, Y = 70 + 40 * int32_t(I / 2);
    C.TextOut(X, Y, Bindings[I].Name);
    if (HasFrame) C.Draw(X + 115, Y - 10, Frame);
    Bindings[I].KeyRect = TRect{X + 289, Y + 29, X + 339, Y + 57};
  }
  DXKeys.reset();
  if (!Page.Empty()) DDGetImage(lpDD, &Page, clFuchsia, true, DXKeys);
}

void TKeysWLScreen::FreeSurfaces() {
  DXKeys.reset();
  TWristLinkInterface::FreeSurfaces();
}

void TKeysWLScreen::Release() {
  Bindings.clear();
  TWristLinkInterface::Release();
}

void TKeysWLScreen::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                              int32_t MapX, int32_t MapY) {
  Guard("TKeysWLScreen.MouseDown", [&] {
    TFullScreenInterface::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
    if (PressedButton == 0)
      for (size_t I = 0; I < Bindings.size(); ++I)
        if (InRect(Bindings[I].KeyRect, X, Y)) {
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
    if (Key == VK_ESCAPE || !Waiting || (Key >= '0' && Key <= '9') || (Key >= 96 && Key <= 105)) return;
    TKeyMap* Map = LiveKeyMap();
    if (!Map || Key >= KeyMapSize || EditIndex < 0 || EditIndex >= int32_t(Bindings.size())) return;
    if ((*Map)[Key] == TKeyAction::kaNone) {
      TBinding& B = Bindings[size_t(EditIndex)];
      (*Map)[Key] = B.Action;
      (*Map)[B.Key] = TKeyAction::kaNone;
      B.Key = Key;
      Waiting = false;
    }
    UpdateTheScreen(0, 0);
  });
}

void TKeysWLScreen::UpdateTheScreen(int32_t X, int32_t Y) {
  Guard("TKeysWLScreen.UpdateTheScreen", [&] {
    DrawElement(DXKeys.get(), PageX, PageY, TRect{0, 0, PageWidth, PageHeight},
                "Error TKeysWLScreen.UpdateTheScreen - DXKeys : ");
    TCanvas& C = *OverlayBitmap->Canvas();
    C.Brush.Style = TBrushStyle::bsSolid;
    C.Brush.Color = clFuchsia;
    C.FillRect(TRect{0, 0, 800, 600});
    C.Font.Name = "Tahoma";
    C.Font.Size = 10;
    C.Font.Bold = true;
    C.Font.Quality = TFontQuality::fqNonAntialiased;  // the labels lie on the key colour
    C.Brush.Style = TBrushStyle::bsClear;
    for (size_t I = 0; I < Bindings.size(); ++I) {
      const TBinding& B = Bindings[I];
      C.Font.Color = Waiting && int32_t(I) == EditIndex ? TColor(0x0057D1FF) : clWhite;
      C.TextOut(B.KeyRect.Left + 18, B.KeyRect.Top + 10, HotKeyLabel(B.Key));
    }
    DrawPicture(*OverlayBitmap, 0, 0, clFuchsia, "Error TKeysWLScreen.UpdateTheScreen - DXPlayerKeys : ");
    TWristLinkInterface::UpdateTheScreen(X, Y);
  });
}
