// The picture screen: one full-screen picture from the interface folder (the defeat picture when
// the player dies) until a key or a click closes it.
//
// The view covers the whole window, so a click reaches the screen through the view's mouse events
// alone: no second hook on the window is needed, and nothing stays bound once it has closed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "screens/FullScreenInterface.h"

class TfrmMain;

class TShowGraphic : public TFullScreenInterface {
 public:
  ~TShowGraphic() override;

  std::unique_ptr<TDDSurface> PictureSurface;
  std::string PictureName;       // below "interface\", set by the opener
  TfrmMain* MainForm = nullptr;  // set by the opener

  void FreeSurfaces() override;
  void LoadSurfaces() override;
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;
  void Init() override;
  void Release() override;
};
