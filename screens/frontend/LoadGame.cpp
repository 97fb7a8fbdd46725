/*
 * Shows the saved games with the selected one's details and picture, and lets the player pick one
 * or cancel. The input handlers mostly record what was pressed in PressedButton and then call
 * UpdateTheScreen, which acts on it, paints everything again and sets it back to 0. A click on a
 * row therefore changes the selection during the redraw, before the list is drawn. Init must fill
 * SaveList and create the bitmaps before the first redraw. The outcome is left in Cancelled and
 * SelectedGame, which Release does not touch.
 */
#include "screens/frontend/LoadGame.h"

#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "control/MainLog.h"
#include "control/saves/SavedGames.h"
#include "mapengine/view/AniView.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/SysUtils.h"
#include "screens/widgets/Difficulties.h"
#include "screens/widgets/Pictures.h"

using namespace loadgame;

namespace {

// The right and bottom edges are outside: with UpArrow, x 387 to 406 hits and 407 does not.
bool Inside(const TRect& R, int32_t X, int32_t Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

void SetFont(TBitmap& B, const char* Face, int32_t Size) {
  TCanvas& C = *B.Canvas();
  C.Font.Name = Face;
  C.Font.Size = Size;
  C.Font.Bold = true;
  C.Font.Color = clWhite;
  C.Brush.Style = TBrushStyle::bsClear;
}

// A picture that would reach past the display from the thumbnail's place is not one the game wrote.
constexpr int32_t DisplayW = 800, DisplayH = 600;

// With ThumbAt at (448, 128) the limit is 352 by 472 pixels; a picture of exactly that size still
// fits.
bool FitsTheDisplay(const TBitmap& Picture) {
  return Picture.Width() <= DisplayW - ThumbAt.X && Picture.Height() <= DisplayH - ThumbAt.Y;
}

const char* const BlitError = "Error TLoadGame.UpdateTheScreen : ";

}  // namespace

TLoadGame::TLoadGame() {
  GuardTag("TLoadGame.Create", [&] { VisibleRows = ListLayout.VisibleRows; });
}

TLoadGame::~TLoadGame() {
  Guard("TLoadGame.Destroy", [&] { ReleaseIfActive(); });
}

void TLoadGame::Init() {
  GuardTag("TLoadGame.Init", [&] {
    TFullScreenInterface::Init();
    SaveList = ListSavedGames();
    List.Reset(int32_t(SaveList.size()));
    DetailsBitmap = std::make_unique<TBitmap>(228, 95);
    ThumbBitmap = std::make_unique<TBitmap>(ThumbWidth, ThumbHeight);
    ListBitmap = std::make_unique<TBitmap>(267, 345);
    LoadSurfaces();
    // With no button pending, the redraw at (0, 0) below neither selects a row nor lights a
    // button.
    PressedButton = 0;
    // Forgetting the last message lets the same damage be logged again at the next opening.
    LoggedDamage.clear();
    UpdateTheScreen(0, 0);
  });
}

void TLoadGame::Release() {
  Guard("Error TLoadGame.Release :", [&] {
    ListBitmap.reset();
    ThumbBitmap.reset();
    DetailsBitmap.reset();
    SaveList.clear();
  });
  TFullScreenInterface::Release();
}

void TLoadGame::LoadSurfaces() {
  DXBack = LoadInterfaceSurface("interface\\LoadGameUp.bmp", clAqua);
  DXLoadLit = LoadInterfaceSurface("interface\\LGLoad_d.bmp", clAqua);
  DXCancelLit = LoadInterfaceSurface("interface\\LGCancel_d.bmp", clAqua);
  DXListArrows[0] = LoadInterfaceSurface("interface\\ListTopArrow.bmp", clAqua);
  DXListArrows[1] = LoadInterfaceSurface("interface\\ListBotArrow.bmp", clAqua);
  DXListSlider = LoadInterfaceSurface("interface\\ListSlider.bmp", clAqua);
}

void TLoadGame::FreeSurfaces() {
  DXBack.reset();
  DXLoadLit.reset();
  DXCancelLit.reset();
  for (auto& A : DXListArrows) A.reset();
  DXListSlider.reset();
}

// ---- drawing ----

void TLoadGame::UpdateTheScreen(int32_t X, int32_t Y) {
  Guard("Error TLoadGame.UpdateTheScreen:", [&] {
    DrawElement(DXBack.get(), 0, 0, TRect{0, 0, 800, 600}, BlitError);
    switch (PressedButton) {
      // Must run before WriteGameList, so that the new row is marked and its details are read in
      // this same redraw. X and Y matter in this case alone.
      case 1: SetSelectedIndex(X, Y); break;
      case 2: DrawElement(DXListArrows[0].get(), 383, 119, TRect{0, 0, 27, 25}, BlitError); break;
      case 3: DrawElement(DXListArrows[1].get(), 383, 459, TRect{0, 0, 27, 25}, BlitError); break;
      case 4: DrawElement(DXLoadLit.get(), 442, 443, TRect{0, 0, 110, 26}, BlitError); break;
      case 5: DrawElement(DXCancelLit.get(), 564, 443, TRect{0, 0, 114, 24}, BlitError); break;
      default: break;
    }
    if (!SaveList.empty()) {
      WriteGameList(List.SelectedIndex);
      DrawElement(DXListSlider.get(), 385, List.SliderY, TRect{0, 0, 25, 8}, BlitError);
      if (List.Selected() >= 0) {
        LoadGameDetails(SaveList[size_t(List.Selected())]);
        WriteGameDetails();
      }
    }
    ShowComposed("Error TLoadGame.UpdateTheScreen - Flip : ");
    // A press counts for one redraw: without this the next one would select again under a new
    // point, or keep a button lit.
    PressedButton = 0;
  });
}

void TLoadGame::WriteGameList(int32_t Selected) {
  Guard("Error TLoadGame.WriteGameList:", [&] {
    if (!ListBitmap) return;
    List.SelectedIndex = Selected;
    // RowTexts is in the bitmap's own coordinates; the blit below moves the rows to ListAt, while
    // clicks are matched with RowHits on the display.
    DrawListRows(*ListBitmap, SaveList, List, RowTexts, clBlack);
    DrawElement(KeyedSurface(*ListBitmap, clFuchsia).get(), ListAt.X, ListAt.Y, TRect{0, 0, 267, 345},
                "Error TLoadGame.WriteGameList : ");
  });
}

// Redraws read the files again, and mouse moves cause redraws, so an unchanged message would flood
// the log. Just the latest one is kept: messages A, A, B, A are logged as A, B, A.
void TLoadGame::LogDamageOnce(const std::string& What) {
  if (What == LoggedDamage) return;
  LoggedDamage = What;
  LogLine("Error TLoadGame.LoadGameDetails : " + What);
}

void TLoadGame::LoadGameDetails(const std::string& Name) {
  Guard("Error TLoadGame.LoadGameDetails :", [&] {
    TMemIniFile Index;
    const TSaveIndexState State = ReadSaveIndex(Name, Index);
    // Damaged and Missing are kept apart since the details panel reports the first alone, while
    // ChooseGame refuses both.
    DetailDamaged = State == TSaveIndexState::Damaged;
    DetailMissing = State == TSaveIndexState::Missing;
    if (DetailDamaged) LogDamageOnce("the game.idx of the save " + Name + " is damaged");
    // Keys that are absent give an empty text or 0, so nothing from the save selected before stays
    // in the fields.
    DetailName = Index.ReadString("player", "charactername", "");
    DetailGender = Index.ReadString("player", "gender", "");
    DetailDifficulty = Index.ReadInteger("player", "difficultylvl", 0);
    DetailMap = Index.ReadString("MapInfo", "Name", "");
    DetailScene = Index.ReadString("MapInfo", "Scene", "");
  });
}

void TLoadGame::WriteGameDetails() {
  Guard("Error TLoadGame.WriteGameDetails:", [&] {
    if (!DetailsBitmap) return;
    FillBitmap(*DetailsBitmap, clBlack);
    SetFont(*DetailsBitmap, "Courier New", 8);
    TCanvas& C = *DetailsBitmap->Canvas();
    if (DetailDamaged) {
      C.TextOut(5, 10, "This saved game is damaged");
      C.TextOut(5, 25, "and cannot be loaded.");
    } else {
      C.TextOut(5, 10, "Character Name : " + DetailName);
      C.TextOut(5, 25, "Gender . . . . : " + UpperCase(DetailGender));
      C.TextOut(5, 40, "Difficulty . . : " + DifficultyName(DetailDifficulty));
      C.TextOut(5, 55, "Map Name . . . : " + UpperCase(ExtractFileName(DetailMap)));
      C.TextOut(5, 70, "Map Scene. . . : " + UpperCase(DetailScene));
    }
    DrawElement(KeyedSurface(*DetailsBitmap, clFuchsia).get(), DetailsAt.X, DetailsAt.Y, TRect{0, 0, 228, 95},
                "Error TLoadGame.WriteGameDetails : ");
    if (List.Selected() >= 0) DrawThumbnail(SaveList[size_t(List.Selected())]);
  });
}

// The thumbnail at its own size; one that cannot be read, or that would not fit, is shown as a
// damaged picture in its place.
void TLoadGame::DrawThumbnail(const std::string& Name) {
  const std::string Folder = SaveFolderOf(Name);
  // A save without a picture does not count as damaged: the background simply shows in its place.
  if (Folder.empty() || !FileExists(Folder + "\\image.bmp")) return;
  auto Picture = std::make_unique<TBitmap>();
  bool Whole = true;
  // A load that throws is caught here, so it ends in the substitute picture instead of leaving the
  // function.
  try {
    Picture->LoadFromFile(ResolvePath(Folder + "\\image.bmp"));
    Whole = !Picture->Empty() && FitsTheDisplay(*Picture);
  } catch (const std::exception&) {
    Whole = false;
  }
  if (!Whole) {
    LogDamageOnce("the thumbnail of the save " + Name + " is damaged");
    Picture = std::make_unique<TBitmap>(ThumbWidth, ThumbHeight);
    FillBitmap(*Picture, RGB(40, 40, 48));
    SetFont(*Picture, "Courier New", 8);
    TRect Box{0, 0, ThumbWidth, ThumbHeight};
    // The four line breaks move the words down to the fifth line of the box.
    Picture->Canvas()->DrawText("\r\n\r\n\r\n\r\nPicture damaged", Box, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
  }
  ThumbBitmap = std::move(Picture);
  DrawElement(KeyedSurface(*ThumbBitmap, clFuchsia).get(), ThumbAt.X, ThumbAt.Y,
              TRect{0, 0, ThumbBitmap->Width(), ThumbBitmap->Height()}, "Error TLoadGame.WriteGameDetails : ");
}

// ---- the list ----

void TLoadGame::SetSelectedIndex(int32_t X, int32_t Y) {
  Guard("Error TLoadGame.SetSelectedIndex :", [&] { List.SelectRowAt(RowHits, X, Y); });
}

// Marks the arrow and moves the list, but the caller must redraw. The wheel and the keys clear
// PressedButton afterwards, so the arrow lights up for a click on it alone.
void TLoadGame::ScrollListUp() {
  PlayClickSound();
  PressedButton = 2;
  List.ScrollUp();
}

void TLoadGame::ScrollListDown() {
  PlayClickSound();
  PressedButton = 3;
  List.ScrollDown();
}

void TLoadGame::SetSliderPosition(int32_t Y) { List.SetSliderPosition(Y); }

void TLoadGame::ChooseGame() {
  // Nothing to load: an empty list, or a save the loader would refuse.
  if (List.Selected() < 0) return;
  const std::string& Name = SaveList[size_t(List.Selected())];
  // Read again at the moment of choice, so that the two flags describe this save as it is now.
  LoadGameDetails(Name);
  if (DetailDamaged || DetailMissing) return;
  // Init does not reset this, so a cancel from an earlier opening would otherwise still stand.
  Cancelled = false;
  // Name refers into SaveList, which Release clears, so the text is copied before Close.
  SelectedGame = Name;
  Close();
}

// ---- input ----

void TLoadGame::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                          int32_t MapX, int32_t MapY) {
  Guard("Error TLoadGame.MouseDown :", [&] {
    TFullScreenInterface::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
    PressedButton = 0;
    if (Inside(UpArrow, X, Y)) {
      ScrollListUp();
    } else if (Inside(DownArrow, X, Y)) {
      ScrollListDown();
    } else if (Inside(ListArea, X, Y)) {
      PlaySelectSound();
      PressedButton = 1;
    } else if (Inside(LoadButton, X, Y)) {
      // Pressing just lights the button; MouseUp does the loading.
      PressedButton = 4;
    } else if (Inside(CancelButton, X, Y)) {
      PlayClickSound();
      PressedButton = 5;
    } else if (Inside(SliderTrack, X, Y)) {
      SetSliderPosition(Y);
    }
    UpdateTheScreen(X, Y);
  });
}

void TLoadGame::MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                        int32_t MapY) {
  Guard("Error TLoadGame.MouseUp :", [&] {
    TFullScreenInterface::MouseUp(Sender, Button, Shift, X, Y, MapX, MapY);
    // The point of release decides, so sliding off the button before letting go calls the choice
    // off.
    if (Inside(LoadButton, X, Y)) {
      ChooseGame();
    } else if (Inside(CancelButton, X, Y)) {
      Cancelled = true;
      Close();
    }
  });
}

void TLoadGame::MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) {
  Guard("Error TLoadGame.MouseMove :", [&] {
    TFullScreenInterface::MouseMove(Sender, Shift, X, Y, MapX, MapY);
    PressedButton = 0;
    if (MouseIsDown && Inside(SliderTrack, X, Y)) SetSliderPosition(Y);
    UpdateTheScreen(X, Y);
  });
}

void TLoadGame::MouseWheel(TObject*, TShiftState, int32_t WheelDelta, TPoint MousePos, bool&) {
  if (!Inside(WheelArea, MousePos.X, MousePos.Y) || WheelDelta == 0) return;
  // Just the sign counts: deltas of -120 and -240 both call ScrollListDown once.
  if (WheelDelta < 0)
    ScrollListDown();
  else
    ScrollListUp();
  PressedButton = 0;
  UpdateTheScreen(0, 0);
}

void TLoadGame::KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  if (Shift & ssAlt) return;
  Guard("Error TLoadGame.KeyDown :", [&] {
    TFullScreenInterface::KeyDown(Sender, Key, Shift);
    switch (Key) {
      case VK_RETURN:
        PressedButton = 4;
        // Drawn before the choice, since a successful one closes the screen; a refused one leaves
        // the list open.
        UpdateTheScreen(0, 0);
        ChooseGame();
        break;
      case VK_ESCAPE:
        Cancelled = true;
        Close();
        break;
      case VK_UP:
        if (List.SelectPrevious()) {
          ScrollListUp();
          PressedButton = 0;
        }
        UpdateTheScreen(0, 0);
        break;
      case VK_DOWN:
        if (List.SelectNext()) {
          ScrollListDown();
          PressedButton = 0;
        }
        UpdateTheScreen(0, 0);
        break;
      default: break;
    }
  });
}
