// The wrist-link's picture viewer: one of the game state's lists of "watch\" pictures (messages,
// villain biographies, newspapers, archive entries, mission objectives) on the watch face. It
// opens on the newest picture, scrolls a tall one by 50 pixels, and steps to the next or previous
// picture with the rim's right and left buttons.
#pragma once

#include <cstdint>
#include <memory>

#include "screens/wristlink/VScrollWLScreen.h"

class TAllScrollWLScreen : public TVScrollWLScreen {
 public:
  ~TAllScrollWLScreen() override;

  std::unique_ptr<TDDSurface> DXInfoList;
  int32_t CurrentIndex = -1;
  TRect SourceRect{0, 0, 0, 0};
  int32_t PictureY = 0;
  int32_t DrawX = 0, DrawY = 0;
  int32_t PictureWidth = 0, PictureHeight = 0;
  int32_t TopLimit = 25;
  int32_t BottomMargin = 135;

  void Init() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) override;
  void ScrollUp() override;
  void ScrollDown() override;
  void Place();

 private:
  void LoadPicture();
  void ShowPicture(int32_t Index);
};
