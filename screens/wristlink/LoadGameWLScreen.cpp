// The in-game load page: the saved games, the chosen one's details and thumbnail; Return or the
// Load button report the chosen game (1) to the main page.
#include "base/ErrorGuard.h"
#include "base/fileFunctions.h"
#include "control/saves/SavedGames.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "screens/widgets/Difficulties.h"
#include "screens/wristlink/VScrollWLScreen.h"

namespace {

// Display pixels. Each arrow area is 10 x 9, the size of the lit arrow picture that
// UpdateTheScreen draws at its top left corner, (372, 125) or (372, 405), so area and picture must
// move together.
constexpr TRect ListArrowUp{372, 125, 382, 134}, ListArrowDown{372, 405, 382, 414};
constexpr TRect LoadSlider{372, 134, 381, 406}, LoadListArea{185, 122, 370, 409};
// The wheel area spans the list and its scroll bar: it starts where LoadListArea does and reaches
// right to 385 and down to 414, past the arrows and the knob's track.
constexpr TRect LoadWheelArea{185, 122, 385, 414}, LoadButton{226, 420, 305, 441};
// Eleven rows; the knob runs from 134 to 405 - 9, a dragged knob shows (y - 135) div step first.
constexpr TListScrollLayout LoadLayout{11, 134, 396, 271, 135};
// A further value of PressedButton, set while the mouse is over the Load button. It shares that
// field with the rim and list row codes, so it must differ from those in the switch of
// UpdateTheScreen.
constexpr uint8_t LoadLit = 7;

// The caller owns the new bitmap. The brush is made solid first because the whole area is to be
// painted, not left as the bitmap was created.
std::unique_ptr<TBitmap> BlackBitmap(int32_t W, int32_t H) {
  auto B = std::make_unique<TBitmap>(W, H);
  TCanvas& C = *B->Canvas();
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = clBlack;
  C.FillRect(TRect{0, 0, W, H});
  return B;
}

}  // namespace

// The layout is set here so that it is in place before Init resets the scroller.
TLoadGameWLScreen::TLoadGameWLScreen() { Scroller.Layout = LoadLayout; }
// Called from this destructor because virtual calls made here still reach this class's overrides;
// in a base destructor they no longer would.
TLoadGameWLScreen::~TLoadGameWLScreen() { ReleaseIfActive(); }

// The saves are listed first, since the scroller is reset to their number, and the bitmaps and
// surfaces are made before the first redraw needs them. That redraw passes (0, 0), which stands
// for no mouse position.
void TLoadGameWLScreen::Init() {
  Guard("TLoadGameWLScreen.Init", [&] {
    TVScrollWLScreen::Init();
    Items = ListSavedGames();
    DetailsBitmap = BlackBitmap(129, 75);
    // Not painted black like the other two: it is drawn only after a save's picture has been
    // loaded into it.
    ThumbnailBitmap = std::make_unique<TBitmap>(226, 160);
    ListBitmap = BlackBitmap(185, 287);
    LoadSurfaces();
    Scroller.Reset(int32_t(Items.size()));
    SliderRect = LoadSlider;
    ListRect = LoadWheelArea;
    UpdateTheScreen(0, 0);
  });
}

void TLoadGameWLScreen::LoadSurfaces() {
  TWristLinkInterface::LoadSurfaces();
  DXLoad = LoadInterfaceSurface("interface\\LoadWatch.bmp", clFuchsia);
  DXLoadButton = LoadInterfaceSurface("interface\\LoadGmeWatch_D.bmp", clAqua);
  DXListArrows[0] = LoadInterfaceSurface("interface\\ScrlUp_D.bmp", clAqua);
  DXListArrows[1] = LoadInterfaceSurface("interface\\ScrlDwn_D.bmp", clAqua);
  DXListSlider = LoadInterfaceSurface("interface\\ScrlSlid.bmp", clAqua);
}

// Drops only the surfaces made by LoadSurfaces. The three work bitmaps stay until Release, so the
// surfaces can be loaded again without building those anew.
void TLoadGameWLScreen::FreeSurfaces() {
  DXLoad.reset();
  DXLoadButton.reset();
  DXListArrows[0].reset();
  DXListArrows[1].reset();
  DXListSlider.reset();
  TWristLinkInterface::FreeSurfaces();
}

// With the bitmaps gone, DrawLoadGameList and DrawLoadGameDetails return at their null tests.
void TLoadGameWLScreen::Release() {
  DetailsBitmap.reset();
  ThumbnailBitmap.reset();
  ListBitmap.reset();
  TVScrollWLScreen::Release();
}

void TLoadGameWLScreen::KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  Guard("Error TLoadGameWLScreen.KeyDown :", [&] {
    if (Shift & ssAlt) return;
    TVScrollWLScreen::KeyDown(Sender, Key, Shift);
    if (Key == VK_ESCAPE) return;  // gone back: nothing more
    if (Key == VK_RETURN) {
      ChooseGame();
    } else if (Key == VK_UP || Key == VK_DOWN) {
      if (Key == VK_UP)
        SelectAbove();
      else
        SelectBelow();
      // (0, 0) keeps a held list row from picking a row by position, which would undo the step
      // made by the key.
      UpdateTheScreen(0, 0);
    }
  });
}

void TLoadGameWLScreen::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                                  int32_t MapX, int32_t MapY) {
  Guard("Error TLoadGameWLScreen.MouseDown :", [&] {
    TVScrollWLScreen::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
    if (PressedButton == 0) {
      // Reached only if the base handler left no button pressed. Back ends the handler without a
      // redraw, while a press elsewhere may still hit the Load button, which lies below the list.
      const TListPress Press = ListPress({ListArrowUp, ListArrowDown, LoadListArea}, X, Y);
      if (Press == TListPress::Back) return;
      if (Press == TListPress::Elsewhere) {
        PressedButton = 0;
        if (InRect(LoadButton, X, Y)) {
          ChooseGame();
          return;
        }
      }
    }
    UpdateTheScreen(X, Y);
  });
}

void TLoadGameWLScreen::MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                                  int32_t MapY) {
  Guard("Error TLoadGameWLScreen.MouseMove :", [&] {
    TWristLinkInterface::MouseMove(Sender, Shift, X, Y, MapX, MapY);
    // With no button pressed, the mouse either lights the Load button or, anywhere else, may drag
    // the knob.
    if (PressedButton == 0) {
      if (InRect(LoadButton, X, Y))
        PressedButton = LoadLit;
      else
        DragKnob(X, Y);
    }
    UpdateTheScreen(X, Y);
  });
}

void TLoadGameWLScreen::ChooseGame() {
  // A negative selection means no game is chosen, as with an empty list, so neither Return nor the
  // button closes the page.
  if (Scroller.Selected() < 0) return;
  // The exit code and the name are set before Close, because the main page's CloseDialog reads
  // both from this page.
  ExitCode = WLLoadGame;
  SelectedGame = Items[size_t(Scroller.Selected())];
  LoadGameDetails(SelectedGame);
  Close();
}

void TLoadGameWLScreen::LoadGameDetails(const std::string& Name) {
  Guard("Error TLoadGameWLScreen.LoadGameDetails :", [&] {
    // Cleared first, so that a save without a folder shows blanks and not the details of the game
    // selected before.
    CharacterName.clear();
    MapName.clear();
    Difficulty = 0;
    const std::string Folder = SaveFolderOf(Name);
    if (Folder.empty()) return;
    const TMemIniFile Index(Folder + "\\game.idx");  // as the game reads it: values as written
    CharacterName = Index.ReadString("player", "charactername", "");
    MapName = Index.ReadString("MapInfo", "Name", "");
    Difficulty = Index.ReadInteger("player", "difficultylvl", 0);
  });
}

void TLoadGameWLScreen::SetSelectedLoadGameIndex(int32_t X, int32_t Y) {
  Guard("Error TLoadGameWLScreen.SetSelectedLoadGameIndex :", [&] { Scroller.SelectRowAt(ListHitRows, X, Y); });
}

void TLoadGameWLScreen::UpdateTheScreen(int32_t X, int32_t Y) {
  Guard("Error TLoadGameWLScreen.UpdateTheScreen :", [&] {
    DrawElement(DXLoad.get(), PageX, PageY, TRect{0, 0, PageWidth, PageHeight},
                "Error TLoadGameWLScreen.UpdateTheScreen - DXLoad : ");
    const char* const Error = "Error TLoadGameWLScreen.UpdateTheScreen : ";
    switch (PressedButton) {
      case RimUp: DrawElement(DXListArrows[0].get(), 372, 125, TRect{0, 0, 10, 9}, Error); break;
      case RimDown: DrawElement(DXListArrows[1].get(), 372, 405, TRect{0, 0, 10, 9}, Error); break;
      case ListRowPressed:
        // Redraws that don't come from the mouse pass (0, 0) and leave the selection alone. The
        // row is picked before the list is drawn, so the new selection shows in this same redraw.
        if (X != 0 && Y != 0) SetSelectedLoadGameIndex(X, Y);
        break;
      case LoadLit: DrawElement(DXLoadButton.get(), 239, 419, TRect{0, 0, 52, 22}, Error); break;
      default: break;
    }
    DrawLoadGameList(Scroller.SelectedIndex);
    DrawElement(DXListSlider.get(), 372, Scroller.SliderY, TRect{0, 0, 10, 9},
                "Error TSaveGameWLScreen.UpdateTheScreen - DXListSlider : ");
    // The details are read again on every redraw with a selection, so they follow the selection
    // however it was changed.
    if (Scroller.Selected() >= 0) {
      LoadGameDetails(Items[size_t(Scroller.Selected())]);
      DrawLoadGameDetails();
    }
    TWristLinkInterface::UpdateTheScreen(X, Y);
  });
}

// The selection drawn is the scroller's own.
void TLoadGameWLScreen::DrawLoadGameList(int32_t) {
  Guard("Error TWristLink.DrawLoadGameList :", [&] {
    if (!ListBitmap) return;
    DrawListRows(*ListBitmap, Items, Scroller, ListTextRows, clBlack);
    DrawPicture(*ListBitmap, 185, 122, clFuchsia, "Error TWristLink.DrawLoadGameList : ");
  });
}

void TLoadGameWLScreen::DrawLoadGameDetails() {
  Guard("Error TWristLink.DrawLoadGameDetails :", [&] {
    if (!DetailsBitmap) return;
    // A fresh black bitmap wipes the text of the last game; drawing over the old one would mix
    // both texts.
    DetailsBitmap = BlackBitmap(129, 75);
    TCanvas& C = *DetailsBitmap->Canvas();
    C.Font.Name = "Tahoma";
    C.Font.Size = 8;
    C.Font.Bold = true;
    C.Font.Color = clWhite;
    C.Brush.Style = TBrushStyle::bsClear;
    C.TextOut(5, 2, CharacterName);
    C.TextOut(5, 29, UpperCase(DifficultyName(Difficulty)));
    // Only the file name is shown, without the folders that MapName may hold.
    C.TextOut(5, 58, UpperCase(ExtractFileName(MapName)));
    DrawPicture(*DetailsBitmap, 489, 320, clFuchsia, "Error TLoadGameWLScreen.DrawLoadGameDetails - DXTxt : ");
    // The thumbnail, when the save has one; a bad picture file shows none.
    const std::string Folder = SaveFolderOf(Items[size_t(Scroller.Selected())]);
    // The item is indexed without a test, so this method needs a selection; UpdateTheScreen calls
    // it only when there is one. An empty path means no picture was found, and the text alone is
    // shown.
    const std::string Thumbnail = Folder.empty() ? std::string() : ResolveFile(Folder + "\\image.bmp");
    if (Thumbnail.empty() || !ThumbnailBitmap) return;
    ThumbnailBitmap->LoadFromFile(Thumbnail);
    DrawPicture(*ThumbnailBitmap, 394, 126, clFuchsia, "Error TLoadGameWLScreen.DrawLoadGameDetails - DXSavedGame: ");
  });
}
