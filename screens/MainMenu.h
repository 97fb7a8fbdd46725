// The front-end menu: the cover with five roll-over captions (new game, load game, options,
// credits, exit); new game opens a sub-menu with its two ways to a character (create, select).
// The choice goes to MenuResult and the menu closes; the main window turns it into the next screen.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "screens/FullScreenInterface.h"

constexpr int32_t MenuCaptionX = 337;
constexpr std::array<int32_t, 5> MenuCaptionY{409, 447, 485, 523, 560};
// MenuResult of each caption (0: the new-game caption opens the sub-menu instead).
constexpr std::array<int32_t, 5> MenuCaptionResult{0, 8, 7, 6, 3};
constexpr TRect SubMenuCreate{251, 260, 546, 297}, SubMenuSelect{251, 308, 546, 351};
constexpr int32_t MenuResultQuit = 3, MenuResultCreate = 4, MenuResultSelect = 5;
constexpr int32_t HoverCreate = 7, HoverSelect = 8;

class TMainMenu : public TFullScreenInterface {
 public:
  ~TMainMenu() override;

  bool ShowSubMenu = false;
  std::unique_ptr<TDDSurface> DXBack;                     // "interface\QuelvaneCover2.bmp"
  std::unique_ptr<TDDSurface> DXSelect;                   // "interface\select.bmp"
  std::array<std::unique_ptr<TDDSurface>, 2> DXHighlight;  // "create_d.bmp", "select_d.bmp"
  int32_t HoverIndex = 0;  // 0 none, 1..5 a caption, 7 create, 8 select
  std::array<TMainMenuRect, 5> Captions;  // Captions[0] is the new-game entry
  int32_t MenuResult = 0;

  void Init() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;

  // What a point is over: 1..5 an enabled caption, 7 / 8 a sub-menu entry (with the sub-menu), 0.
  int32_t HoverAt(int32_t X, int32_t Y) const;

 private:
  void Choose(int32_t Result);
};

// The caption pictures, in caption order.
extern const char* const MenuCaptionPictures[5];
