// The new-character screen: on top of the shared character menu the player picks the gender, a
// costume, an accent and an accessory (three pictures each; accent and accessory may be left
// off) and four colours (body, costume, accent, hair) from the sixteen-swatch palettes of
// "interface\colors.dat". The preview is the global Player drawn from its layers in those
// colours; Done writes the choices into the player's look and closes the screen.
//
// "interface\colors.dat" is ini text (art folder first, else the interface archive) with the
// sections body, costume, hair and accent; swatch n of a section is the keys n + "red",
// n + "green", n + "blue" (n = 1..16), each an integer, 100 when missing or not a number. The three
// numbers are the red, green and blue per cent of the colourised drawing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "mapengine/characterart/CharacterResource.h"
#include "screens/character/CharacterMenu.h"

class TCustomIniFile;
class TRLESprite;
class TResource;

using TPalette = std::array<TTint, 16>;
// The palette of one section of colors.dat.
TPalette ReadPalette(const TCustomIniFile& Ini, const std::string& Section);
extern const char* const ColorsFileName;  // "interface\colors.dat"
extern const char* const PaletteSections[4];  // "costume", "accent", "body", "hair" (by colour target)

// ---- the screen's places ----
constexpr TRect GenderButton{62, 152, 202, 182};
// Left and right arrows of the costume, accent and accessory rows.
constexpr std::array<TRect, 3> LookLeftArrows{TRect{309, 186, 331, 207}, TRect{309, 222, 331, 243},
                                              TRect{309, 257, 331, 278}};
constexpr std::array<TRect, 3> LookRightArrows{TRect{436, 187, 458, 208}, TRect{436, 223, 458, 244},
                                               TRect{436, 258, 458, 279}};
constexpr std::array<TRect, 3> LookWheelRows{TRect{309, 185, 458, 208}, TRect{309, 222, 458, 244},
                                             TRect{309, 257, 458, 278}};
// The colour-target buttons by target: 0 costume, 1 accent, 2 body, 3 hair.
constexpr std::array<TRect, 4> ColorTargetButtons{TRect{63, 290, 197, 313}, TRect{63, 256, 197, 279},
                                                  TRect{63, 188, 197, 205}, TRect{63, 222, 197, 245}};
constexpr std::array<TPoint, 4> ColorTargetLit{TPoint{62, 290}, TPoint{62, 256}, TPoint{62, 187}, TPoint{62, 222}};
constexpr TPoint ColorPickPlace{205, 116};
constexpr TRect ColorPickCloseButton{410, 290, 453, 319};
constexpr TRect CurrentColorSquare{416, 175, 449, 208};
constexpr TRect CreationPreview{570, 170, 648, 300};
// Swatch K (1..16) of the colour selector.
TRect SwatchRect(int32_t K);

class TCharacterCreation : public TCharacterMenu {
 public:
  TCharacterCreation();
  ~TCharacterCreation() override;

  std::unique_ptr<TDDSurface> DXColorPick;
  std::unique_ptr<TRLESprite> SwatchSprite;
  std::unique_ptr<TDDSurface> DXCostumeLit, DXAccentLit, DXBodyLit, DXHairLit;
  std::unique_ptr<TDDSurface> DXMaleFemaleSel;
  std::unique_ptr<TDDSurface> DXCustAccScroll;
  TPalette AccentColors{}, CostumeColors{}, BodyColors{}, HairColors{};
  std::array<TRect, 16> SwatchRects{};
  int32_t AccentColorIndex = 4, CostumeColorIndex = 4, BodyColorIndex = 4, HairColorIndex = 4;
  uint8_t ColorTarget = 0;  // 0 costume, 1 accent, 2 body, 3 hair
  bool IsMale = false;
  bool AccentOn = false, AccessoryOn = false;
  int32_t PreviewFrame = 0;
  int32_t AccentIndex = 0, CostumeIndex = 1, AccessoryIndex = 0;
  std::array<TResource*, 10> Layers{};  // 1..3 costumes, 4..6 accents, 7 hair, 8..10 accessories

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
  void ClickedCloseButton() override;

  void DrawColorSelector();
  void UpDateColorSelector(int32_t X, int32_t Y);
  void CloseColorSelector();
  void DrawTheGuy();
  void TogglePlayerImage();
  // Layers := the ten look layers of the layer folder Folder ("MalePlayerLayers\").
  void LoadLayers(const std::string& Folder);
  void SetBodyColors();
  void SetCostumColors();
  void SetHairColors();
  void SetAccentColors();
  void BuildSwatchRects();
  void NextCostume();
  void PrevCostume();
  void NextAccent();
  void PrevAccent();
  void NextAccessory();
  void PrevAccessory();

  // The palette and swatch index of a colour target.
  TPalette& PaletteOf(uint8_t Target);
  int32_t& ColorIndexOf(uint8_t Target);

 protected:
  std::string NameRefusal() const override;
  void DrawPreview() override { DrawTheGuy(); }

 private:
  bool DrawSwatch(const TRect& Area, const TTint& Color, const std::string& LockErrorText);
  void DrawPressedArrow();
};
