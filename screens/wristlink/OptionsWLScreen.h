// The wrist-link's options page (music and sound-effect volume, gamma, the comic hit words, the way
// to the hot keys; every change acts at once and leaving the page writes "zarn.ini") and its
// hot-key page (every bound key with its action; an action moves to a free key).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/KeyActions.h"
#include "screens/widgets/HotKeys.h"
#include "screens/widgets/Sliders.h"
#include "screens/wristlink/WristLinkInterface.h"

class TBitmap;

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
  TSliderTrack Track() const { return TSliderTrack{SliderRight}; }

  void Init() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;
  // Writes the settings, then reports; a write that fails is logged and the page still closes.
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
  TKeysWLScreen();
  ~TKeysWLScreen() override;

  std::vector<THotKeyEntry> Bindings;  // sorted by name; each record's Rect is its key frame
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
