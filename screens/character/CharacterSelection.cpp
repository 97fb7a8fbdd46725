/*
 * Keeps a gallery list in step with a live player object: picking a row by mouse or arrow key
 * frees the current player, builds the chosen one and takes over its name, gender and preview
 * frame. The input handlers change SelectedIndex, List, PressedArrow or MenuMode and then redraw
 * through UpdateTheScreen, which composes the picture from that state. SelectedIndex and
 * List.TopIndex both count entries of GalleryList, so a visible row is their difference. MenuMode
 * 0 routes input to the list and 3 to the power selector. Init has to fill GalleryList before it
 * resets List and draws.
 */
#include "screens/character/CharacterSelection.h"

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/RLESprite.h"
#include "base/globalDeclare.h"
#include "control/MainLog.h"
#include "control/NewGame.h"
#include "mapengine/view/AniView.h"
#include "mapengine/characterart/CharacterResource.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/SysUtils.h"
#include "screens/MousePtr.h"

namespace {

constexpr TColor SelectedRowColor = TColor(0x0057D1FF);

}  // namespace

// Screen rectangle of a visible row, not of a list entry: row 2 spans y 218 to 242. The base of
// 170 is the list's top at 160 plus the 10 pixels that WriteCharacterList leaves above its first
// line, so the two must change together.
TRect GalleryRow(int32_t I) { return TRect{67, 24 * I + 170, 285, 24 * I + 194}; }

std::vector<std::string> GalleryNames(const std::string& GalleryFolder) {
  // The built-in name has to stay at index 0, because NameRefusal recognises the built-in hero by
  // that index.
  std::vector<std::string> Names = {BuiltInGalleryName};
  // Only the folder itself: a character is opened by its name from this folder.
  for (const TFoundFile& F : FindFiles(GalleryFolder, "*.pox")) {
    if (F.IsDirectory) continue;
    const std::string Name = ChangeFileExt(F.Name, "");
    // The built-in name is already in Names, so a file of that name in whatever letter case adds
    // no second entry.
    if (std::none_of(Names.begin(), Names.end(), [&](const std::string& N) { return SameText(N, Name); }))
      Names.push_back(Name);
  }
  return Names;
}

TCharacterSelection::TCharacterSelection() {
  Guard("CharCreation: TCharacterSelection.Create:", [&] {});
}

TCharacterSelection::~TCharacterSelection() {
  // Called here because, once this destructor has finished, virtual calls no longer reach this
  // class's Release and FreeSurfaces.
  Guard("CharCreation: TCharacterSelection.Destroy:", [&] { ReleaseIfActive(); });
}

void TCharacterSelection::Init() {
  // A second Init on an open screen would throw away the current selection and the typed name.
  if (Active) return;
  Guard("TCharacterSelection.Init", [&] {
    TCharacterMenu::Init();
    ListBitmap = std::make_unique<TBitmap>(263, 145);
    GalleryList = GalleryNames(ArtPath + "playergallery");
    Cancelled = false;
    // No character is loaded here: WMStartSelectCharacter has already made the built-in one, so
    // the name and index are just set to match entry 0.
    CharacterName = GalleryList.front();
    List.Reset(int32_t(GalleryList.size()));
    SelectedIndex = 0;
    UpdateTheScreen(0, 0);
  });
}

void TCharacterSelection::Release() {
  Guard("CharCreation: TCharacterSelection.Release:", [&] {
    // WriteCharacterList takes a null ListBitmap as the sign that there is nothing to draw on.
    ListBitmap.reset();
    GalleryList.clear();
    TCharacterMenu::Release();
  });
}

void TCharacterSelection::LoadSurfaces() {
  TCharacterMenu::LoadSurfaces();
  Guard("Error TCharacterSelection.Init : ", [&] {
    DXBack = LoadInterfaceSurface("interface\\CharaList.bmp", clAqua);
    DrawElement(DXBack.get(), 0, 0, TRect{0, 0, 800, 600}, "Error TCharacterSelection.Init : ");
  });
  DXListArrows[0] = LoadInterfaceSurface("interface\\ListTopArrow.bmp", clAqua);
  DXListArrows[1] = LoadInterfaceSurface("interface\\ListBotArrow.bmp", clAqua);
  DXListSlider = LoadInterfaceSurface("interface\\ListSlider.bmp", clAqua);
}

void TCharacterSelection::FreeSurfaces() {
  TCharacterMenu::FreeSurfaces();
  for (auto& A : DXListArrows) A.reset();
  DXListSlider.reset();
}

void TCharacterSelection::ClosePick3() {
  TCharacterMenu::ClosePick3();
  // The redraw comes after the base call so that it shows the state the base leaves behind.
  UpdateTheScreen(0, 0);
}

// ---- the list ----

void TCharacterSelection::WriteCharacterList(int32_t Selected) {
  Guard("Error TCharacterSelection.WriteCharacterList:", [&] {
    if (!ListBitmap) return;
    TCanvas& C = ClearForText(*ListBitmap);
    // Stops at the page's end or the list's end, whichever comes first: with 4 entries just 4 rows
    // are written.
    for (int32_t I = List.TopIndex; I < List.TopIndex + GalleryRows && I < int32_t(GalleryList.size()); ++I) {
      C.Font.Color = I == Selected ? SelectedRowColor : clWhite;
      // Relative to the bitmap: with TopIndex 3, entry 5 lands at 24 * 2 + 10 = 58, which is y 218
      // on the screen and the top of GalleryRow(2).
      const int32_t Top = 24 * (I - List.TopIndex) + 10;
      TRect Row{10, Top, 263, Top + 24};
      // DT_NOPREFIX keeps an ampersand in a file name from being drawn as an underline.
      C.DrawText(GalleryList[size_t(I)], Row, DT_WORDBREAK | DT_NOPREFIX);
    }
    std::unique_ptr<TDDSurface> Text;
    DDGetImage(lpDD, ListBitmap.get(), clFuchsia, false, Text);
    DrawElement(Text.get(), GalleryListPlace.X, GalleryListPlace.Y, TRect{0, 0, 263, 145},
                "Error TCharacterSelection.WriteCharacterList : ");
  });
}

void TCharacterSelection::SelectPlayerImage(int32_t X, int32_t Y) {
  Guard("Error TCharacterSelection.SelectPlayerImage:", [&] {
    // A point outside the rows leaves SelectedIndex alone, and the code below then loads that
    // entry. KeyDown relies on this: it moves the index itself and passes (0, 0).
    for (int32_t I = 0; I < GalleryRows && List.TopIndex + I < int32_t(GalleryList.size()); ++I)
      if (InRect(GalleryRow(I), X, Y) && List.TopIndex + I != SelectedIndex) {
        SelectedIndex = List.TopIndex + I;
        break;
      }
    if (SelectedIndex < 0 || SelectedIndex >= int32_t(GalleryList.size())) return;
    const std::string& Name = GalleryList[size_t(SelectedIndex)];
    FreePlayerCharacter();
    TCharacter* P = NewPlayerCharacter("playergallery\\" + Name + ".pox");
    // Replaces whatever the player had typed, so an edited name lasts until the next selection.
    CharacterName = Name;
    auto* Art = dynamic_cast<TCharacterResource*>(P->Resource);
    // Without character art the gender becomes empty, which CloseCreateDialog takes as "leave the
    // player's gender as it is".
    Gender = Art ? Art->Gender : std::string();
    PreviewFrame = Art ? Art->EditorImage : 0;
    if (!Art) LogLine("Error TCharacterSelection.SelectPlayerImage: no art for " + Name);
  });
}

void TCharacterSelection::ScrollCharacterListUp() {
  PlayClickSound();
  List.ScrollUp();
  // UpdateTheScreen draws the pressed up arrow for 7 and the down arrow for 8. Callers that scroll
  // without a click on the arrow must set this back to 0 before redrawing.
  PressedArrow = 7;
}

void TCharacterSelection::ScrollCharacterListDown() {
  PlayClickSound();
  List.ScrollDown();
  PressedArrow = 8;
}

void TCharacterSelection::SetSliderPosition(int32_t Y) { List.SetSliderPosition(Y); }

void TCharacterSelection::DrawtheGuy() {
  Guard("TCharacterCreation.DrawtheGuy", [&] {
    // Restores the background under the preview first, so that a character without art leaves an
    // empty frame and not the previous picture.
    DrawElement(DXBack.get(), 573, 169, TRect{573, 169, 719, 296}, "Error TCharacterSelection.DrawtheGuy : ");
    auto* Art = ::Player ? dynamic_cast<TResource*>(::Player->Resource) : nullptr;
    if (!Art) return;
    // The image has to be loaded before Image is read; it may still be null afterwards, hence the
    // second test.
    Art->LoadImage();
    TRLESprite* Sprite = Art->Image.get();
    if (!Sprite) return;
    DrawOnBackBuffer(SelectionPreview, "Error TCharacterSelection.DrawtheGuy : ",
                     [&](const TBitPlaneDesc& Plane) { Sprite->Draw(PreviewFrame, 0, 0, Plane); });
  });
}

void TCharacterSelection::UpdateTheScreen(int32_t X, int32_t Y) {
  Guard("Error TCharacterSelection.UpdateTheScreen:", [&] {
    // The background covers the full 800 by 600 picture, so the parts below are drawn again on
    // each call, later ones over earlier ones.
    DrawElement(DXBack.get(), 0, 0, TRect{0, 0, 800, 600}, "Error TCharacterSelection.UpdateTheScreen - DXBack : ");
    WriteCharacterList(SelectedIndex);
    if (PressedArrow == 7)
      DrawElement(DXListArrows[0].get(), 330, 157, TRect{0, 0, 27, 25},
                  "Error TCharacterSelection.ScrollCharacterListUp - DXListArrows[ 1 ] : ");
    if (PressedArrow == 8)
      DrawElement(DXListArrows[1].get(), 330, 288, TRect{0, 0, 27, 25},
                  "Error TCharacterSelection.ScrollCharacterListDown - DXListArrows[ 2 ] : ");
    DrawElement(DXListSlider.get(), 332, List.SliderY, TRect{0, 0, 25, 8},
                "Error TCharacterSelection.UpdateTheScreen - DXListSlider : ");
    DrawMenuParts();
    if (!DrawDescriptionAndAnimation()) {
      // A false result starts the composition over. The nested call presents the picture, so this
      // one returns without presenting it again.
      UpdateTheScreen(X, Y);
      return;
    }
    if (MenuMode == 3) DrawPowerSelector();
    ShowComposed("Error TCharacterSelection.UpdateTheScreen - Flip : ");
  });
}

// ---- input ----

void TCharacterSelection::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                                    int32_t MapX, int32_t MapY) {
  Guard("TCharacterSelection.MouseDown", [&] {
    TFullScreenInterface::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
    if (DialogOpen) return;
    if (MenuMode == 0) {
      if (InRect(CharacterDoneButton, X, Y)) {
        ClickedCloseButton();
        return;
      }
      // The first area that holds the point wins. DifficultyAt reports a miss as 0, while SlotAt
      // needs a negative value for it because slot 0 is a real slot.
      if (InRect(GalleryListArea, X, Y)) {
        PlaySelectSound();
        SelectPlayerImage(X, Y);
      } else if (const int32_t D = DifficultyAt(X, Y)) {
        PlaySelectSound();
        Difficulty = D;
      } else if (const int32_t K = SlotAt(X, Y); K >= 0) {
        StartPowerAnimation(K);
      } else if (InRect(GalleryUpArrow, X, Y)) {
        ScrollCharacterListUp();
      } else if (InRect(GalleryDownArrow, X, Y)) {
        ScrollCharacterListDown();
      } else if (InRect(GallerySliderTrack, X, Y)) {
        SetSliderPosition(Y);
      } else if (InRect(ChoosePowersButton, X, Y)) {
        PlayClickSound();
        MenuMode = 3;
      }
      UpdateTheScreen(X, Y);
    } else if (MenuMode == 3) {
      if (InRect(Pick3CloseButton, X, Y)) {
        PlayClickSound();
        ClosePick3();
      }
      UpDatePowerSelector(X, Y);
    }
    // Stands outside the mode branches so that a press on Cancel is noticed in the list and in the
    // power selector alike.
    CancelPressed(X, Y);
  });
}

void TCharacterSelection::MouseMove(TObject*, TShiftState, int32_t X, int32_t Y, int32_t, int32_t) {
  Guard("TCharacterSelection.MouseMove", [&] {
    if (DialogOpen) return;
    if (MenuMode == 0) {
      if (HoverPowerSlots(X, Y)) return;
      // The knob follows the mouse while the button is held and the pointer stays within the
      // track; outside it the list keeps its last position.
      if (MouseIsDown && InRect(GallerySliderTrack, X, Y)) {
        SetSliderPosition(Y);
        UpdateTheScreen(X, Y);
      }
    } else if (MenuMode == 3) {
      DescribeOfferedPowerAt(X, Y);
      UpdateTheScreen(X, Y);
    }
  });
}

void TCharacterSelection::MouseWheel(TObject*, TShiftState, int32_t WheelDelta, TPoint At, bool&) {
  if (WheelDelta == 0 || DialogOpen || !InRect(GalleryWheelArea, At.X, At.Y)) return;
  if (WheelDelta < 0)
    ScrollCharacterListDown();
  else
    ScrollCharacterListUp();
  // The scroll methods mark an arrow as pressed, but a wheel turn has no button release to clear
  // it.
  PressedArrow = 0;
  UpdateTheScreen(0, 0);
}

void TCharacterSelection::KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  if (Shift & ssAlt) return;
  Guard("TCharacterSelection.Keydown", [&] {
    TCharacterMenu::KeyDown(Sender, Key, Shift);
    // Tested after the base handler, so that its effect on the screen's state counts before the
    // key is used here.
    if (MenuMode != 0 || !Active || DialogOpen) return;
    if (Key == VK_UP) {
      if (SelectedIndex > 0) {
        --SelectedIndex;
        SelectPlayerImage(0, 0);
      }
      // Tested even when the selection is already at entry 0, so the key can still scroll back
      // towards a selection above the visible rows.
      if (SelectedIndex < List.TopIndex) {
        ScrollCharacterListUp();
        PressedArrow = 0;
      }
      UpdateTheScreen(0, 0);
    } else if (Key == VK_DOWN) {
      if (SelectedIndex < int32_t(GalleryList.size()) - 1) {
        ++SelectedIndex;
        SelectPlayerImage(0, 0);
      }
      // With TopIndex 2 the rows show entries 2 to 7, so moving to entry 8 scrolls one row.
      if (SelectedIndex > List.TopIndex + GalleryRows - 1) {
        ScrollCharacterListDown();
        PressedArrow = 0;
      }
      UpdateTheScreen(0, 0);
    } else {
      TypeName(Key);
    }
  });
}

std::string TCharacterSelection::NameRefusal() const {
  // Only the gallery's own hero may go under its name (its file is then left as it is).
  const bool Reserved = SameText(Trim(CharacterName), BuiltInGalleryName);
  const bool ItsOwn = SelectedIndex == 0;
  return Reserved && !ItsOwn ? ReservedNameMessage : std::string();
}

void TCharacterSelection::ClickedCloseButton() {
  Guard("Error TCharacterSelection.ClickedCloseButton:", [&] {
    if (MenuMode == 3) ClosePick3();
    TCharacterMenu::ClickedCloseButton();
    // An open dialog after the base call means the screen has to stay up, so nothing is closed
    // yet.
    if (DialogOpen) return;
    auto* Art = ::Player ? dynamic_cast<TCharacterResource*>(::Player->Resource) : nullptr;
    Gender = Art ? Art->Gender : std::string();
    // Set before Close, because CloseCreateDialog, installed as OnClose, uses it to choose between
    // the main menu and a new game.
    Cancelled = false;
    Close();
  });
}
