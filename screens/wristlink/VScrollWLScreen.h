// The wrist-link pages whose list may be longer than the watch face (the load list, the save list,
// the picture viewer): a first visible row, a slider knob on its track, one-step scrolling with the
// click sound, the wheel inside the list, the rim's up and down buttons. TLoadGameWLScreen is the
// in-game load page: the saved games with the chosen one's player, difficulty, map and thumbnail.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "screens/wristlink/WristLinkInterface.h"

class TBitmap;

// The one folder the wrist-link's pages list, save into, delete from and load from: the saved
// games' own folder (GamePath + "savegames\"), with its separator.
std::string WristLinkSaveFolder();
// A listed saved-game folder that the pages offer: a plain save name, never "AutoSave" when
// HideAutoSave.
bool IsListedSave(const std::string& Name, bool HideAutoSave);
// The selected row of the lists (red 255, green 209, blue 87).
constexpr TColor SelectedRowColour = 0x0057D1FF;

class TVScrollWLScreen : public TWristLinkInterface {
 public:
  TVScrollWLScreen();
  ~TVScrollWLScreen() override;

  int32_t SliderY = 0;
  int32_t SliderTop = 0;
  int32_t SliderBottom = 0;  // the knob's lowest top is SliderBottom - 9
  int32_t SliderStep = 0;    // knob pixels per row; 0 when the list fits
  int32_t TopIndex = 0;
  int32_t VisibleRows = 0;
  TRect SliderRect{0, 0, 0, 0};
  TRect ListRect{0, 0, 0, 0};
  TStringList Items;

  void Init() override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void MouseWheel(TObject* Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos, bool& Handled) override;
  virtual void ScrollUp();
  virtual void ScrollDown();
  void SetSliderPos(int32_t Y);

 protected:
  // The knob's pixels per row for a track from Top to Bottom: (Bottom - Top) div (rows beyond the
  // visible ones), 0 when the list fits.
  int32_t StepFor(int32_t Top, int32_t Bottom) const;
  // Up / Down on the selected row of a list page: the selection moves by one within the list and
  // the list follows when it leaves the visible rows.
  void SelectAbove(int32_t& Selected);
  void SelectBelow(int32_t& Selected);
  // The visible rows of Items written into List in Tahoma 10 bold (24 pixels a row from y 15, the
  // text from x 10 to 267, broken at blanks): the Selected row in the selection colour with Mark
  // appended, the others white; Stamp, when given, gives a row's second column (x 275 to 580).
  void DrawRows(TBitmap& List, int32_t Selected, const std::string& Mark,
                const std::function<std::string(int32_t)>& Stamp) const;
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
  int32_t SelectedIndex = 0;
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

// The row r (from the top) of a list page's hit rectangle: (110, 138 + 24 r)-(377, 162 + 24 r).
TRect ListRowRect(int32_t Row);
