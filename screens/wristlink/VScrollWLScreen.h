// The wrist-link pages whose list may be longer than the watch face (the load list, the save list,
// the picture viewer): a first visible row, a slider knob on its track, one-step scrolling with the
// click sound, the wheel inside the list, the rim's up and down buttons. TLoadGameWLScreen is the
// in-game load page: the saved games with the chosen one's player, difficulty, map and thumbnail.
#pragma once

#include <cstdint>
#include <vector>
#include <memory>
#include <string>

#include "screens/widgets/ListScroller.h"
#include "screens/wristlink/WristLinkInterface.h"

class TBitmap;

// The rows of the load and save lists: the hit areas on the display, and where the text goes in
// the list's picture.
constexpr TRowGrid ListHitRows{110, 138, 377, 24, 24};
constexpr TRowGrid ListTextRows{10, 15, 267, 24, 20};
// PressedButton of a press in a list: the next redraw selects the row under the pointer.
constexpr uint8_t ListRowPressed = 5;

class TVScrollWLScreen : public TWristLinkInterface {
 public:
  TVScrollWLScreen();
  ~TVScrollWLScreen() override;

  // The first row on show, the selection and the knob (the picture viewer uses none of them).
  TListScroller Scroller{TListScrollLayout{}};
  TRect SliderRect{0, 0, 0, 0};
  TRect ListRect{0, 0, 0, 0};  // the wheel scrolls only while the pointer is inside
  std::vector<std::string> Items;

  void Init() override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void MouseWheel(TObject* Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos, bool& Handled) override;
  // One row with the click sound, the rim button shown pressed.
  virtual void ScrollUp();
  virtual void ScrollDown();
  void SetSliderPos(int32_t Y) { Scroller.SetSliderPosition(Y); }

 protected:
  // A list page's arrows and list area on the display; ListPress says what a press there did.
  struct TListControls {
    TRect ArrowUp, ArrowDown, ListArea;
    bool SelectSound = false;  // a press in the list clicks
  };
  enum class TListPress { Elsewhere, Back, Taken };
  // After the rim buttons: the centre button goes back (nothing may follow), the arrows scroll, a
  // press in the list marks the row under it for the redraw (5), one on the track moves the knob.
  TListPress ListPress(const TListControls& Controls, int32_t X, int32_t Y);
  // A move with the button down drags the knob along the track.
  void DragKnob(int32_t X, int32_t Y);
  // Up / Down on a list page: the selection moves by one and the list follows when it leaves the
  // rows on show.
  void SelectAbove();
  void SelectBelow();
};

class TLoadGameWLScreen : public TVScrollWLScreen {
 public:
  TLoadGameWLScreen();
  ~TLoadGameWLScreen() override;

  std::unique_ptr<TDDSurface> DXLoad;
  std::unique_ptr<TDDSurface> DXLoadButton;
  std::unique_ptr<TDDSurface> DXListArrows[2];
  std::unique_ptr<TDDSurface> DXListSlider;
  std::unique_ptr<TBitmap> DetailsBitmap;
  std::unique_ptr<TBitmap> ThumbnailBitmap;
  std::unique_ptr<TBitmap> ListBitmap;
  int32_t Difficulty = 0;
  std::string CharacterName;
  std::string MapName;

  void Init() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  void Release() override;
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) override;
  void ChooseGame();
  void LoadGameDetails(const std::string& Name);
  void SetSelectedLoadGameIndex(int32_t X, int32_t Y);

 private:
  void DrawLoadGameList(int32_t Selected);
  void DrawLoadGameDetails();
};
