// The gallery screen: on top of the shared character menu a scrolling list of the player gallery
// (the built-in hero "Zarnik" first, then every ".pox" file of "playergallery\" under the art
// folder) with a preview of the selected character and its name, which the player may edit: the
// game then starts with that character under the edited name.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screens/character/CharacterMenu.h"
#include "screens/widgets/ListScroller.h"

constexpr TPoint GalleryListPlace{67, 160};
constexpr TRect GalleryListArea{67, 160, 330, 307};
constexpr TRect GalleryUpArrow{332, 159, 356, 180};
constexpr TRect GalleryDownArrow{332, 288, 356, 311};
constexpr TRect GallerySliderTrack{332, 182, 357, 288};
constexpr TRect GalleryWheelArea{63, 156, 356, 313};
constexpr TRect SelectionPreview{570, 170, 718, 300};
constexpr int32_t GalleryRows = 6;
// Row I (0..5) of the list.
TRect GalleryRow(int32_t I);
// The gallery's names: "Zarnik", then the top folder's ".pox" files without extension, each name
// once (letter case aside), in the folder's order.
std::vector<std::string> GalleryNames(const std::string& GalleryFolder);

class TCharacterSelection : public TCharacterMenu {
 public:
  TCharacterSelection();
  ~TCharacterSelection() override;

  int32_t SelectedIndex = 0;
  std::unique_ptr<TBitmap> ListBitmap;  // 263 x 145
  std::array<std::unique_ptr<TDDSurface>, 2> DXListArrows;
  std::unique_ptr<TDDSurface> DXListSlider;
  std::vector<std::string> GalleryList;
  // TopIndex, SliderY and the step of the gallery list: 6 rows, the knob's top 182..281, 106
  // pixels shared out; a dragged knob shows the row (y - 181) div the step first.
  TListScroller List{TListScrollLayout{GalleryRows, 182, 281, 106, 181}};
  int32_t PreviewFrame = 0;

  void Init() override;
  void Release() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) override;
  void MouseWheel(TObject* Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos, bool& Handled) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;
  void ClosePick3() override;
  void ClickedCloseButton() override;

  void WriteCharacterList(int32_t Selected);
  // A press at (X, Y): the row under it is selected; the selected entry's character is loaded.
  void SelectPlayerImage(int32_t X, int32_t Y);
  void DrawtheGuy();
  void ScrollCharacterListUp();
  void ScrollCharacterListDown();
  void SetSliderPosition(int32_t Y);

 protected:
  std::string NameRefusal() const override;
  void DrawPreview() override { DrawtheGuy(); }
};
