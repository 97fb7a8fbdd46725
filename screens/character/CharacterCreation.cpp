/*
 * Lets the player put together a new character: gender, costume, accent, accessory, four colours,
 * name, difficulty and powers. The choices are kept as indexes, and each redraw builds the preview
 * from them by tinting and stacking layer sprites. MenuMode directs the input and the drawing: 0
 * is the main page, 2 the colour selector and 3 the power selector. Most handlers change an index
 * or the mode and then call UpdateTheScreen, which composes the whole frame again. The chosen
 * layers and tints reach the player's resource only in ClickedCloseButton; until then they exist
 * only in this screen.
 */
#include "screens/character/CharacterCreation.h"

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/PAKControl.h"
#include "base/RLESprite.h"
#include "base/globalDeclare.h"
#include "control/MainLog.h"
#include "control/NewGame.h"
#include "mapengine/view/AniView.h"
#include "mapengine/resources/Parts.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "platform/SysUtils.h"
#include "screens/MousePtr.h"
#include "screens/ScreensLayer.h"

const char* const ColorsFileName = "interface\\colors.dat";
const char* const PaletteSections[4] = {"costume", "accent", "body", "hair"};

namespace {

constexpr int32_t SwatchSide = 34;

// Gives null when the resource is missing, is no layer or has no image; DrawTheGuy then leaves
// that layer out.
TRLESprite* LayerSprite(TResource* R) {
  TLayerResource* L = R ? R->AsLayer() : nullptr;
  return L ? L->LoadedImage() : nullptr;
}

// Null when there is no player or its resource is of another type, so each caller tests the
// result.
TCharacterResource* PlayerArt() { return ::Player ? dynamic_cast<TCharacterResource*>(::Player->Resource) : nullptr; }

// Steps Index through First..Last and round again.
int32_t Stepped(int32_t Index, int32_t First, int32_t Last, int32_t By) {
  // Passing an end lands on the other end, whatever the size of the step: within 1..3, 3 + 1 gives
  // 1 and 1 - 1 gives 3.
  Index += By;
  if (Index > Last) return First;
  if (Index < First) return Last;
  return Index;
}

}  // namespace

// The keys count from 1 ("1red" to "16blue") but the entries from 0, so colour N is found at N -
// 1. A missing component reads as 100.
TPalette ReadPalette(const TCustomIniFile& Ini, const std::string& Section) {
  TPalette P;
  for (int32_t N = 1; N <= 16; ++N) {
    const std::string K = IntToStr(N);
    P[size_t(N - 1)] = TTint{Ini.ReadInteger(Section, K + "red", 100), Ini.ReadInteger(Section, K + "green", 100),
                             Ini.ReadInteger(Section, K + "blue", 100)};
  }
  return P;
}

// K runs from 1 to 16, four squares to a row. K = 6 gives I = 2 and J = 2, so the square is 278,
// 189 to 312, 223. Each is 34 pixels wide on a 36-pixel step, which leaves a gap of 2, so no two
// squares overlap.
TRect SwatchRect(int32_t K) {
  const int32_t I = (K - 1) / 4 + 1, J = (K - 1) % 4 + 1;
  return TRect{36 * J + 206, 36 * I + 117, 36 * J + 240, 36 * I + 151};
}

TCharacterCreation::TCharacterCreation() = default;

TCharacterCreation::~TCharacterCreation() { ReleaseIfActive(); }

void TCharacterCreation::Init() {
  // A second call on an open screen would throw away the choices made so far.
  if (Active) return;
  Guard("TCharacterCreation.init", [&] {
    TCharacterMenu::Init();
    // Index 0 means none for the accent and the accessory. The costume has no such value and
    // starts at 1.
    AccentIndex = 0;
    CostumeIndex = 1;
    AccessoryIndex = 0;
    Cancelled = false;
    CharacterName.clear();
    BuildSwatchRects();
    // Colour indexes count from 1, so 4 is the entry at position 3. They must stay within 1..16,
    // because the drawing code subtracts one without checking.
    AccentColorIndex = CostumeColorIndex = BodyColorIndex = HairColorIndex = 4;
    SetBodyColors();
    SetCostumColors();
    SetHairColors();
    SetAccentColors();
    // TogglePlayerImage below flips this before it loads anything, so the screen opens with the
    // male character.
    IsMale = false;
    AccessoryOn = false;
    AccentOn = false;
    TogglePlayerImage();
    UpdateTheScreen(0, 0);
  });
}

void TCharacterCreation::Release() {
  Guard("TCharacterCreation.Release", [&] { TCharacterMenu::Release(); });
}

void TCharacterCreation::LoadSurfaces() {
  TCharacterMenu::LoadSurfaces();
  Guard("Error TCharacterCreation.Init : ", [&] {
    DXBack = LoadInterfaceSurface("interface\\NewGameUp2.bmp", clAqua);
    DrawElement(DXBack.get(), 0, 0, TRect{0, 0, 800, 600}, "Error TCharacterCreation.Init : ");
  });
  DXColorPick = LoadInterfaceSurface("interface\\ColorPick.bmp", clAqua);
  DXCostumeLit = LoadInterfaceSurface("interface\\Costm_D.bmp", clAqua);
  DXAccentLit = LoadInterfaceSurface("interface\\Acc_D.bmp", clAqua);
  DXBodyLit = LoadInterfaceSurface("interface\\Base_D.bmp", clAqua);
  DXHairLit = LoadInterfaceSurface("interface\\Hair_D.bmp", clAqua);
  DXMaleFemaleSel = LoadInterfaceSurface("interface\\MaleFem_D.bmp", clAqua);
  // One white square serves for all the swatches: DrawSwatch tints it with the wanted colour each
  // time it draws.
  SwatchSprite = std::make_unique<TRLESprite>();
  TBitmap Square;
  if (LoadInterfaceBitmap(Square, "interface\\WhiteSq.bmp") && !Square.Empty())
    SwatchSprite->LoadFromBitmap(Square, SwatchSide, SwatchSide, clBlack);
  DXCustAccScroll = LoadInterfaceSurface("interface\\CostAccLeftRight_D.bmp", clFuchsia);
}

void TCharacterCreation::FreeSurfaces() {
  TCharacterMenu::FreeSurfaces();
  DXColorPick.reset();
  DXCostumeLit.reset();
  DXAccentLit.reset();
  DXBodyLit.reset();
  DXHairLit.reset();
  DXMaleFemaleSel.reset();
  DXCustAccScroll.reset();
  SwatchSprite.reset();
}

// ---- the palettes ----

namespace {
TPalette PaletteFromFile(const char* Section) {
  TMemIniFile Ini;
  LoadStringFromPAK(Ini, InterfacePak, ArtPath, ColorsFileName);
  return ReadPalette(Ini, Section);
}
}  // namespace

void TCharacterCreation::SetBodyColors() {
  Guard("Error TCharacterCreation.SetBodyColors:", [&] { BodyColors = PaletteFromFile("body"); });
}
void TCharacterCreation::SetCostumColors() {
  Guard("Error TCharacterCreation.SetCostumColors:", [&] { CostumeColors = PaletteFromFile("costume"); });
}
void TCharacterCreation::SetHairColors() {
  Guard("Error TCharacterCreation.SetHairColors:", [&] { HairColors = PaletteFromFile("hair"); });
}
void TCharacterCreation::SetAccentColors() {
  Guard("Error TCharacterCreation.SetAccentColors:", [&] { AccentColors = PaletteFromFile("accent"); });
}

// Targets are 0 costume, 1 accent, 2 body and 3 hair, and any other value counts as costume.
// ColorIndexOf uses the same numbering, and the two must stay in step.
TPalette& TCharacterCreation::PaletteOf(uint8_t Target) {
  switch (Target) {
    case 1: return AccentColors;
    case 2: return BodyColors;
    case 3: return HairColors;
    default: return CostumeColors;
  }
}

// Returns a reference because UpDateColorSelector writes the new choice through it.
int32_t& TCharacterCreation::ColorIndexOf(uint8_t Target) {
  switch (Target) {
    case 1: return AccentColorIndex;
    case 2: return BodyColorIndex;
    case 3: return HairColorIndex;
    default: return CostumeColorIndex;
  }
}

void TCharacterCreation::BuildSwatchRects() {
  for (int32_t K = 1; K <= 16; ++K) SwatchRects[size_t(K - 1)] = SwatchRect(K);
}

// ---- the steppers ----

void TCharacterCreation::NextCostume() {
  PlaySelectSound();
  CostumeIndex = Stepped(CostumeIndex, 1, 3, 1);
  // The steppers number the arrows by row, odd for right and even for left: 1 and 2 costume, 3 and
  // 4 accent, 5 and 6 accessory. DrawPressedArrow works the row and side out again from this
  // number.
  PressedArrow = 1;
}
void TCharacterCreation::PrevCostume() {
  PlaySelectSound();
  CostumeIndex = Stepped(CostumeIndex, 1, 3, -1);
  PressedArrow = 2;
}
void TCharacterCreation::NextAccent() {
  PlaySelectSound();
  AccentIndex = Stepped(AccentIndex, 0, 3, 1);
  // AccentOn has to follow the index at every step. With index 0 and the flag still set,
  // DrawTheGuy would take Layers[2], which is a costume.
  AccentOn = AccentIndex != 0;
  PressedArrow = 3;
}
void TCharacterCreation::PrevAccent() {
  PlaySelectSound();
  AccentIndex = Stepped(AccentIndex, 0, 3, -1);
  AccentOn = AccentIndex != 0;
  PressedArrow = 4;
}
void TCharacterCreation::NextAccessory() {
  PlaySelectSound();
  AccessoryIndex = Stepped(AccessoryIndex, 0, 3, 1);
  AccessoryOn = AccessoryIndex != 0;
  PressedArrow = 5;
}
void TCharacterCreation::PrevAccessory() {
  PlaySelectSound();
  AccessoryIndex = Stepped(AccessoryIndex, 0, 3, -1);
  AccessoryOn = AccessoryIndex != 0;
  PressedArrow = 6;
}

// ---- the preview ----

void TCharacterCreation::TogglePlayerImage() {
  Guard("Error in TCharacterCreation.TogglePlayerImage : ", [&] {
    // Flipped first, since the art, the layer folder and the gender text below all follow from it.
    // The chosen indexes and colours are left alone and carry over to the other gender.
    IsMale = !IsMale;
    FreePlayerCharacter();
    const std::string Art = IsMale ? MalePlayerFile : FemalePlayerFile;
    const std::string Folder = IsMale ? MalePlayerLayers : FemalePlayerLayers;
    Gender = IsMale ? "Male" : "Female";
    TCharacter* P = NewPlayerCharacter(Art);
    P->Gender = Gender;
    // Asked for only after the new character is made, because PlayerArt goes through the global
    // Player.
    TCharacterResource* R = PlayerArt();
    if (R) R->Gender = Gender;
    PreviewFrame = R ? R->EditorImage : 0;
    LoadLayers(Folder);
    if (!R) LogLine("Error in TCharacterCreation.TogglePlayerImage : no art in " + Art);
  });
}

// The order of PlayerLookLayers is fixed by how the indexes are used: 0..2 costumes, 3..5 accents,
// 6 hair, 7..9 accessories. An entry is null when there is no part manager.
void TCharacterCreation::LoadLayers(const std::string& Folder) {
  for (size_t K = 0; K < Layers.size(); ++K)
    Layers[K] = PartManager ? PartManager->GetLayerResource(Folder + PlayerLookLayers[K]) : nullptr;
}

// Draws from the bottom up: body, costume, accent, accessory, hair. A later layer covers an
// earlier one, so changing the order changes the look.
void TCharacterCreation::DrawTheGuy() {
  Guard("TCharacterCreation.DrawtheGuy", [&] {
    TCharacterResource* R = PlayerArt();
    if (!R) return;
    DrawOnBackBuffer(CreationPreview, "Error TCharacterCreation.DrawTheGuy : ", [&](const TBitPlaneDesc& Plane) {
      const auto Layer = [&](TRLESprite* Sprite, const TTint& C) {
        if (Sprite) Sprite->DrawColorized(PreviewFrame, 0, 0, Plane, C.R, C.G, C.B, 100, 0);
      };
      Layer(R->NakedLayer ? R->NakedLayer->LoadedImage() : nullptr, BodyColors[size_t(BodyColorIndex - 1)]);
      Layer(LayerSprite(Layers[size_t(CostumeIndex - 1)]), CostumeColors[size_t(CostumeColorIndex - 1)]);
      const TTint& Accent = AccentColors[size_t(AccentColorIndex - 1)];
      // Accent 1 is Layers[3] and accent 3 is Layers[5]; index 0 never gets here because AccentOn
      // is then false.
      if (AccentOn) Layer(LayerSprite(Layers[size_t(AccentIndex + 2)]), Accent);
      // The accessory wears the accent colour.
      if (AccessoryOn) Layer(LayerSprite(Layers[size_t(AccessoryIndex + 6)]), Accent);
      Layer(LayerSprite(Layers[6]), HairColors[size_t(HairColorIndex - 1)]);
    });
  });
}

// ---- the colour selector ----

bool TCharacterCreation::DrawSwatch(const TRect& Area, const TTint& Color, const std::string& LockErrorText) {
  // The result tells whether the back buffer could be drawn on; UpDateColorSelector relies on it
  // before it takes a colour.
  return DrawOnBackBuffer(Area, LockErrorText, [&](const TBitPlaneDesc& Plane) {
    if (SwatchSprite) SwatchSprite->DrawColorized(0, 0, 0, Plane, Color.R, Color.G, Color.B, 100, 0);
  });
}

void TCharacterCreation::DrawColorSelector() {
  Guard("Error Character Create Show Color Selector: ", [&] {
    MenuMode = 2;
    const std::string Failed = "Error TCharacterCreation.DrawColorSelector : ";
    TDDSurface* const Lit[4] = {DXCostumeLit.get(), DXAccentLit.get(), DXBodyLit.get(), DXHairLit.get()};
    // The same fallback to costume as in PaletteOf, which also keeps the index inside the
    // four-entry arrays.
    const size_t T = ColorTarget < 4 ? ColorTarget : 0;
    DrawElement(Lit[T], ColorTargetLit[T].X, ColorTargetLit[T].Y, TRect{0, 0, 140, 30}, Failed);
    DrawElement(DXColorPick.get(), ColorPickPlace.X, ColorPickPlace.Y, TRect{0, 0, 300, 250}, Failed);
    const TPalette& P = PaletteOf(ColorTarget);
    for (size_t K = 0; K < 16; ++K) DrawSwatch(SwatchRects[K], P[K], Failed);
    DrawSwatch(CurrentColorSquare, P[size_t(ColorIndexOf(ColorTarget) - 1)], Failed);
  });
}

void TCharacterCreation::UpDateColorSelector(int32_t X, int32_t Y) {
  Guard("Error TCharacterCreation.UpDateColorSelector:", [&] {
    for (int32_t K = 1; K <= 16; ++K) {
      if (!InRect(SwatchRects[size_t(K - 1)], X, Y)) continue;
      // A square that cannot be drawn does not take the colour.
      if (!DrawSwatch(CurrentColorSquare, PaletteOf(ColorTarget)[size_t(K - 1)],
                      "Error TCharacterCreation.DrawTheGuy - lpDDSBack.Lock : "))
        continue;
      PlaySelectSound();
      // Only the index changes here. The preview shows the new colour at the next UpdateTheScreen,
      // which MouseDown calls straight after.
      ColorIndexOf(ColorTarget) = K;
    }
  });
}

void TCharacterCreation::CloseColorSelector() {
  Guard("Error TCharacterCreation.CloseColorSelector:", [&] {
    // Cleared before the redraw, otherwise UpdateTheScreen would draw the selector again.
    MenuMode = 0;
    DrawElement(DXBack.get(), 53, 112, TRect{53, 112, 508, 384}, "Error TCharacterCreation.CloseColorSelector : ");
    UpdateTheScreen(0, 0);
  });
}

// ---- composing ----

void TCharacterCreation::DrawPressedArrow() {
  // 0 means that no arrow is lit.
  if (PressedArrow < 1 || PressedArrow > 6) return;
  // Arrow 4, for example, gives row (4 - 1) / 2 = 1 and is even, so the left accent arrow lights
  // up.
  const size_t Row = size_t((PressedArrow - 1) / 2);
  const bool Right = PressedArrow % 2 == 1;
  const TRect& At = Right ? LookRightArrows[Row] : LookLeftArrows[Row];
  // The picture holds both arrows side by side, the left one in columns 0..22 and the right one in
  // 22..44.
  DrawElement(DXCustAccScroll.get(), At.Left, At.Top, Right ? TRect{22, 0, 44, 22} : TRect{0, 0, 22, 22},
              "Error TCharacterCreation.UpdateTheScreen : DXCustAccScroll - ");
}

void TCharacterCreation::UpdateTheScreen(int32_t X, int32_t Y) {
  Guard("Error TCharacterCreation.UpdateTheScreen:", [&] {
    // The whole background goes first and wipes the last frame; the selectors come last, so that
    // they lie over the page.
    DrawElement(DXBack.get(), 0, 0, TRect{0, 0, 800, 600}, "Error TCharacterCreation.UpdateTheScreen : ");
    if (IsMale)
      DrawElement(DXBack.get(), GenderButton.Left, GenderButton.Top, GenderButton,
                  "Error TCharacterCreation.UpdateTheScreen : DXBack - ");
    else
      DrawElement(DXMaleFemaleSel.get(), GenderButton.Left, GenderButton.Top, TRect{0, 0, 140, 30},
                  "Error TCharacterCreation.UpdateTheScreen : DXMaleFemaleSel - ");
    DrawMenuParts();
    DrawPressedArrow();
    if (!DrawDescriptionAndAnimation()) {
      // The frame is started again from the background. The nested call shows the finished
      // picture, so this one returns without showing its own.
      UpdateTheScreen(X, Y);
      return;
    }
    if (MenuMode == 2) DrawColorSelector();
    if (MenuMode == 3) DrawPowerSelector();
    ShowComposed("Error TCharacterCreation.UpdateTheScreen - Flip : ");
  });
}

// ---- input ----

void TCharacterCreation::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                                   int32_t MapX, int32_t MapY) {
  Guard("TCharacterCreation.MouseDown", [&] {
    TFullScreenInterface::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
    if (DialogOpen) return;
    if (MenuMode == 0) {
      if (InRect(GenderButton, X, Y)) {
        TogglePlayerImage();
        PlayClickSound();
      } else if (InRect(CharacterDoneButton, X, Y)) {
        ClickedCloseButton();
        // The screen may be closed by now, so neither the redraw nor the cancel test below may
        // follow.
        return;
      } else if (InRect(LookLeftArrows[0], X, Y)) {
        PrevCostume();
      } else if (InRect(LookRightArrows[0], X, Y)) {
        NextCostume();
      } else if (InRect(LookLeftArrows[1], X, Y)) {
        PrevAccent();
      } else if (InRect(LookRightArrows[1], X, Y)) {
        NextAccent();
      } else if (InRect(LookLeftArrows[2], X, Y)) {
        PrevAccessory();
      } else if (InRect(LookRightArrows[2], X, Y)) {
        NextAccessory();
      } else if (const int32_t D = DifficultyAt(X, Y)) {
        // DifficultyAt gives 0 away from its buttons, so any other value is a choice. SlotAt
        // counts from 0, so for it only a negative value means no hit.
        Difficulty = D;
        PlaySelectSound();
      } else if (const int32_t K = SlotAt(X, Y); K >= 0) {
        StartPowerAnimation(K);
      } else if (InRect(ChoosePowersButton, X, Y)) {
        PlayClickSound();
        MenuMode = 3;
      } else {
        // Body, hair, accent and costume, in this order.
        for (uint8_t T : {uint8_t(2), uint8_t(3), uint8_t(1), uint8_t(0)})
          if (InRect(ColorTargetButtons[T], X, Y)) {
            PlayClickSound();
            // Target and mode are set together before the redraw below, which then draws the
            // selector for this target.
            ColorTarget = T;
            MenuMode = 2;
            break;
          }
      }
      UpdateTheScreen(X, Y);
    } else if (MenuMode == 2) {
      if (InRect(ColorPickCloseButton, X, Y)) {
        PlayClickSound();
        CloseColorSelector();
      } else {
        UpDateColorSelector(X, Y);
      }
      UpdateTheScreen(X, Y);
    } else if (MenuMode == 3) {
      if (InRect(Pick3CloseButton, X, Y)) {
        PlayClickSound();
        ClosePick3();
        UpdateTheScreen(X, Y);
      } else {
        UpDatePowerSelector(X, Y);
      }
    }
    // Reached in every mode, so a press is also tested for cancel while a selector is open.
    CancelPressed(X, Y);
  });
}

void TCharacterCreation::MouseMove(TObject*, TShiftState, int32_t X, int32_t Y, int32_t, int32_t) {
  Guard("TCharacterCreation.MouseMove", [&] {
    if (DialogOpen) return;
    if (MenuMode == 0) {
      HoverPowerSlots(X, Y);
    } else if (MenuMode == 3) {
      DescribeOfferedPowerAt(X, Y);
      UpdateTheScreen(X, Y);
    }
  });
}

void TCharacterCreation::MouseWheel(TObject*, TShiftState, int32_t WheelDelta, TPoint At, bool&) {
  if (WheelDelta == 0 || DialogOpen) return;
  using TStep = void (TCharacterCreation::*)();
  // Both tables follow the row order of LookWheelRows: costume, accent, accessory. A negative
  // delta takes the next entry, a positive one the previous.
  const TStep Next[3] = {&TCharacterCreation::NextCostume, &TCharacterCreation::NextAccent,
                         &TCharacterCreation::NextAccessory};
  const TStep Prev[3] = {&TCharacterCreation::PrevCostume, &TCharacterCreation::PrevAccent,
                         &TCharacterCreation::PrevAccessory};
  for (size_t Row = 0; Row < 3; ++Row) {
    if (!InRect(LookWheelRows[Row], At.X, At.Y)) continue;
    (this->*(WheelDelta < 0 ? Next[Row] : Prev[Row]))();
    // The stepper has just marked an arrow as pressed, but the wheel presses none, so the mark is
    // removed before the redraw.
    PressedArrow = 0;
    UpdateTheScreen(0, 0);
    return;
  }
}

void TCharacterCreation::KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  if (Shift & ssAlt) return;
  Guard("TCharacterCreation.Keydown", [&] {
    TCharacterMenu::KeyDown(Sender, Key, Shift);
    TypeName(Key);
  });
}

// Spaces around the name and the case of its letters make no difference to the comparison. The
// result is empty for a name that is not reserved.
std::string TCharacterCreation::NameRefusal() const {
  return SameText(Trim(CharacterName), BuiltInGalleryName) ? ReservedNameMessage : std::string();
}

void TCharacterCreation::ClickedCloseButton() {
  Guard("Error TCharacterCreation.ClickedCloseButton:", [&] {
    // An open selector is put away first, so that MenuMode is back to normal if the base opens a
    // dialog and the screen stays.
    if (MenuMode == 2) CloseColorSelector();
    if (MenuMode == 3) ClosePick3();
    TCharacterMenu::ClickedCloseButton();
    // A dialog opened by the base keeps the screen open; the look is not copied yet and Done has
    // to be pressed again.
    if (DialogOpen) return;
    if (TCharacterResource* R = PlayerArt()) {
      // Uses the same layer positions and colour indexes as DrawTheGuy, so the character in play
      // matches the preview. A change to one must be made in the other.
      R->HeadLayer = Layers[6] ? Layers[6]->AsLayer() : nullptr;
      if (AccentOn) R->AccentLayer = Layers[size_t(AccentIndex + 2)] ? Layers[size_t(AccentIndex + 2)]->AsLayer() : nullptr;
      R->CostumeLayer = Layers[size_t(CostumeIndex - 1)] ? Layers[size_t(CostumeIndex - 1)]->AsLayer() : nullptr;
      if (AccessoryOn)
        R->AccessoryLayer =
            Layers[size_t(AccessoryIndex + 6)] ? Layers[size_t(AccessoryIndex + 6)]->AsLayer() : nullptr;
      R->BodyTint = BodyColors[size_t(BodyColorIndex - 1)];
      R->CostumeTint = CostumeColors[size_t(CostumeColorIndex - 1)];
      R->AccentTint = AccentColors[size_t(AccentColorIndex - 1)];
      R->HeadTint = HairColors[size_t(HairColorIndex - 1)];
    }
    // Set before Close, because the screen may be gone afterwards.
    Cancelled = false;
    Close();
  });
}
