// The wrist-link's options page (music and sound-effect volume, gamma, the comic hit words, the way
// to the hot keys; every change acts at once and leaving the page writes "zarn.ini") and its
// hot-key page (every bound key with its action; an action moves to a free key).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/KeyActions.h"
#include "screens/wristlink/WristLinkInterface.h"

class TBitmap;

// The knob column of a volume (0..255) and of a gamma step on the tracks from 442 to 567, and back.
int32_t VolumeKnobColumn(int32_t Volume);
int32_t GammaKnobColumn(int32_t Gamma);
int32_t VolumeOfKnob(int32_t Column);
// What a key frame shows for a virtual-key code ("SPC", "F9" ...; the character itself otherwise).
std::string HotKeyLabel(uint16_t Key);
// The live key map the play uses; null when there is no main window.
TKeyMap* LiveKeyMap();
// The settings the options page writes: [HotKeys] from the key map, the two volumes (unless there
// is no sound device) and gamma. False when the file cannot be written.
bool WriteWristLinkSettings(const std::string& FileName);

class TKeysWLScreen;

class TOptionsWLScreen : public TWristLinkInterface {
 public:
  TOptionsWLScreen();
  ~TOptionsWLScreen() override;

  std::unique_ptr<TDDSurface> DXOptions;
  std::unique_ptr<TDDSurface> DXCheckBox;
  std::unique_ptr<TDDSurface> DXSlider;
  int32_t MusicSliderX = 0;
  int32_t SoundSliderX = 0;
  int32_t GammaSliderX = 0;
  int32_t SliderRight = 567;  // the tracks run from SliderRight - 125 to SliderRight

  void Init() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;
  // Writes the settings, then reports; when they cannot be written the page stays open.
  void Close() override;

  void SetMusicSlider(int32_t X);
  void SetSoundSlider(int32_t X);
  void SetGammaSlider(int32_t X);

 protected:
  void CloseDialog(TFullScreenInterface* AChild) override;

 private:
  void SetCheeseMode(bool On);
  bool SetSliderAt(int32_t X, int32_t Y);
};

class TKeysWLScreen : public TWristLinkInterface {
 public:
  struct TBinding {
    std::string Name;  // the action's name without its "ka"
    uint16_t Key = 0;
    TKeyAction Action = TKeyAction::kaNone;
    TRect KeyRect{0, 0, 0, 0};  // display pixels
  };

  TKeysWLScreen();
  ~TKeysWLScreen() override;

  std::vector<TBinding> Bindings;
  std::unique_ptr<TBitmap> OverlayBitmap;
  std::unique_ptr<TDDSurface> DXKeys;
  int32_t EditIndex = 0;
  bool Waiting = false;

  void Init() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  void Release() override;
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) override;
  void MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
               int32_t MapY) override;
  // Rebinding: the waiting binding's action moves to the pressed key when that key is free.
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;
};
