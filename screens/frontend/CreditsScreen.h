// The credits: two full-screen pages. The left-hand button leaves; the right-hand one turns to the
// second page, and on the second page leaves; Page Up and Page Down turn the pages, Esc leaves.
#pragma once

#include <cstdint>
#include <memory>

#include "screens/FullScreenInterface.h"

namespace credits {
constexpr TRect LeftButton{44, 563, 179, 587}, RightButton{617, 563, 752, 587};
constexpr uint8_t FirstPageShown = 2, SecondPageShown = 1;
}  // namespace credits

class TCreditsScreen : public TFullScreenInterface {
 public:
  ~TCreditsScreen() override;

  std::unique_ptr<TDDSurface> DXCreditPage1;  // "interface\CreditsPage1.bmp"
  std::unique_ptr<TDDSurface> DXCreditPage2;  // "interface\CreditsPage2.bmp"
  uint8_t CreditPage = credits::FirstPageShown;  // 2 while the first page shows, 1 for the second

  void Init() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;
};
