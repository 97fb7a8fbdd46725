// The power selection: when a script offers the player new powers, the offered ones (the game
// state's OfferedPowers) are listed four rows at a time, each with its icon, name and description,
// in a dialog over a dimmed copy of the game picture; the player picks one with the mouse or the
// arrow keys and OK, Return or Esc. It always ends with ExitCode 8; the main window then gives the
// player the power named by GetSelectedPowerName.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screens/FullScreenInterface.h"
#include "screens/widgets/ListScroller.h"

class TBitmap;
class TPowers;

struct TSuperPower {
  std::string DisplayName;
  std::string Description;
  TRect SelectedIconRect{0, 0, 0, 0};
  TRect IconRect{0, 0, 0, 0};
};

constexpr uint8_t ExitCodePowerChosen = 8;
constexpr int32_t PowerSelectionRows = 4;
// Row R (0..3) of the list for the mouse, in display pixels wherever the dialog stands.
TRect PowerSelectionRow(int32_t R);

class TPowersSelectionScreen : public TFullScreenInterface {
 public:
  TPowersSelectionScreen();
  ~TPowersSelectionScreen() override;

  int32_t Y = 0, X = 0;  // the dialog's corner (centred by LoadSurfaces)
  std::unique_ptr<TDDSurface> DXPowersSelection;
  std::unique_ptr<TDDSurface> DXPowerIcons;
  std::unique_ptr<TDDSurface> DXScrollArrows[2];
  std::unique_ptr<TDDSurface> DXListSlider;
  std::vector<TSuperPower> Items;
  std::vector<TPowers*> Offered;  // the powers of Items, in order (not owned)
  int32_t SelectedIndex = 0;
  uint8_t PressedButton = 0;  // 0 none, 1 up, 2 down, 3 a list click to resolve, 4 OK
  std::unique_ptr<TBitmap> ListBitmap;  // 452 x 208
  TListScroller List{TListScrollLayout{PowerSelectionRows}};  // TopIndex, SliderY and the step; placed by SetCorner

  // Opens on the powers offered (the game state's list unless set before).
  void Init() override;
  void Release() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  void UpdateTheScreen(int32_t PX, int32_t PY) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t PX, int32_t PY, int32_t MapX,
                 int32_t MapY) override;
  void MouseMove(TObject* Sender, TShiftState Shift, int32_t PX, int32_t PY, int32_t MapX, int32_t MapY) override;
  void MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t PX, int32_t PY, int32_t MapX,
               int32_t MapY) override;
  void MouseWheel(TObject* Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos, bool& Handled) override;

  void ScrollUp();
  void ScrollDown();
  void SetSliderPos(int32_t PY);
  void SetSelectedPowerIndex(int32_t PX, int32_t PY);
  void ChoosePower();
  void DrawPowersList(int32_t Selected);
  // The script name of the chosen power; false (Name empty) when nothing was offered.
  bool GetSelectedPowerName(std::string& Name) const;

  // The places of the dialog's parts, from its corner.
  TRect ListClickArea() const { return TRect{X + 28, Y + 73, X + 481, Y + 282}; }
  TRect WheelArea() const { return TRect{X + 28, Y + 73, X + 503, Y + 282}; }
  TRect UpArrow() const { return TRect{X + 482, Y + 75, X + 504, Y + 97}; }
  TRect DownArrow() const { return TRect{X + 482, Y + 261, X + 504, Y + 283}; }
  TRect SliderTrack() const { return TRect{X + 482, Y + 96, X + 503, Y + 261}; }
  TRect OKButton() const { return TRect{X + 404, Y + 293, X + 484, Y + 321}; }

 private:
  void SetCorner(int32_t AX, int32_t AY);
};
