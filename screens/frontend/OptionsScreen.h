// The front end's options screen: three sliders (music, sound effects, display gamma) that act at
// once, and the table of hot keys, where a click on a key's frame awaits a new key for its action.
// Every way out (either exit button, Esc) writes the hot keys, the volumes and the gamma to
// "zarn.ini"; the main window then shows the main menu again.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Graphics.h"
#include "screens/FullScreenInterface.h"
#include "screens/widgets/HotKeys.h"
#include "screens/widgets/Sliders.h"

namespace options {
constexpr TRect MusicBar{463, 105, 700, 121}, SoundBar{463, 148, 700, 164}, GammaBar{463, 191, 700, 207};
constexpr int32_t MusicKnobY = 105, SoundKnobY = 148, GammaKnobY = 191;
constexpr TRect LeftExit{44, 563, 179, 586}, RightExit{617, 563, 752, 586};
// Entry i of the table: its name at (x, y), x 95 for even i and 480 for odd, y 352 + 40 (i div 2).
TPoint EntryPlace(int32_t Index);
}  // namespace options

class TOptionsScreen : public TFullScreenInterface {
 public:
  TOptionsScreen();
  ~TOptionsScreen() override;

  std::unique_ptr<TDDSurface> DXOptions;     // "interface\MainMenuOptions.bmp" with the table on it
  std::unique_ptr<TDDSurface> DXSliderKnob;  // "interface\Slider.bmp"
  int32_t MusicSliderX = 0, SoundSliderX = 0, GammaSliderX = 0;
  std::vector<THotKeyEntry> HotKeyRecords;  // sorted by name
  std::unique_ptr<TBitmap> KeyLabelBitmap;
  int32_t RebindIndex = 0;
  bool Rebinding = false;
  int32_t SliderRight = 692;
  // The key map the table edits: the play's own unless the opener names another.
  TKeyMap* KeyMap = nullptr;

  void Init() override;
  void Close() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;

  void ClearHotKeyRecords();
  void CloseOptions();
  void SetMusicSlider(int32_t X);
  void SetSoundSlider(int32_t X);
  void SetGammaSlider(int32_t X);

 private:
  TSliderTrack Track() const { return TSliderTrack{SliderRight}; }
  // Moves the slider whose bar holds (X, Y); false when none does.
  bool MoveSliderAt(int32_t X, int32_t Y);
};
