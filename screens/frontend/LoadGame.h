// The front end's load screen: the saved games by name, the selected one's details from its
// "game.idx" and its thumbnail "image.bmp", the slider, Load and Cancel. It reports Cancelled, or
// the chosen save in SelectedGame; the main window then loads it or shows the main menu again.
//
// The list is the folder the saved games are loaded from. A save whose game.idx is damaged, or whose
// thumbnail is, says so in its place; a damaged save cannot be chosen (the loader would refuse it).
// Every redraw reads the selected save's game.idx and thumbnail afresh.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "screens/FullScreenInterface.h"
#include "screens/widgets/ListScroller.h"

namespace loadgame {
constexpr TListScrollLayout ListLayout{14, 144, 451, 315, 143};
constexpr TRowGrid RowHits{110, 138, 377, 24, 24};      // on the display
constexpr TRowGrid RowTexts{10, 15, 267, 24, 20};       // in the list bitmap
constexpr TRect ListArea{110, 127, 379, 476}, WheelArea{106, 123, 409, 478};
constexpr TRect UpArrow{387, 123, 407, 141}, DownArrow{387, 463, 407, 481}, SliderTrack{385, 144, 409, 459};
constexpr TRect LoadButton{440, 443, 554, 467}, CancelButton{564, 443, 679, 467};
constexpr TPoint ListAt{110, 128}, ThumbAt{448, 128}, DetailsAt{448, 320};
constexpr int32_t ThumbWidth = 226, ThumbHeight = 160;
}  // namespace loadgame

class TLoadGame : public TFullScreenInterface {
 public:
  TLoadGame();
  ~TLoadGame() override;

  std::unique_ptr<TDDSurface> DXBack;       // "interface\LoadGameUp.bmp"
  std::unique_ptr<TDDSurface> DXLoadLit;    // "interface\LGLoad_d.bmp"
  std::unique_ptr<TDDSurface> DXCancelLit;  // "interface\LGCancel_d.bmp"
  std::array<std::unique_ptr<TDDSurface>, 2> DXListArrows;  // pressed up and down arrows
  std::unique_ptr<TDDSurface> DXListSlider;  // the knob
  TListScroller List{loadgame::ListLayout};
  std::vector<std::string> SaveList;
  std::unique_ptr<TBitmap> DetailsBitmap, ThumbBitmap, ListBitmap;
  // 0 none, 1 select the row under the point at the next redraw, 2 up arrow, 3 down arrow,
  // 4 Load, 5 Cancel.
  uint8_t PressedButton = 0;
  int32_t VisibleRows = 14;
  bool Cancelled = false;
  int32_t DetailDifficulty = 0;
  std::string DetailGender, DetailName, DetailScene, DetailMap;
  bool DetailDamaged = false;  // the selected save's game.idx cannot be read or is cut short
  bool DetailMissing = false;  // the selected save has no game.idx
  std::string SelectedGame;

  void Init() override;
  void Release() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) override;
  void MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
               int32_t MapY) override;
  void MouseWheel(TObject* Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos, bool& Handled) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;

  void ChooseGame();
  void LoadGameDetails(const std::string& Name);
  void WriteGameDetails();
  void WriteGameList(int32_t Selected);
  void SetSelectedIndex(int32_t X, int32_t Y);
  void ScrollListUp();
  void ScrollListDown();
  void SetSliderPosition(int32_t Y);

 private:
  std::string LoggedDamage;  // the last damaged file logged (each once while it stays selected)
  void LogDamageOnce(const std::string& What);
  void DrawThumbnail(const std::string& Name);
};
