/*
 * Lets the player save the game under a typed name and delete existing saves. Each row has its
 * editable text in Items and its folder and date at the same index in Listed, so the two must stay
 * equally long. Mouse handlers mostly just set PressedButton; the redraw acts on it, selecting the
 * row under the pointer or lighting a button, and the base redraw then clears it. Saving and
 * deleting each end in a message box, and CloseDialog picks the work up again from the box's exit
 * code, with PendingDelete carrying the folder name across that gap.
 */
#include "screens/wristlink/SaveGameWLScreen.h"

#include "base/ErrorGuard.h"
#include "base/fileFunctions.h"
#include "control/ControlSeams.h"
#include "control/MainLog.h"
#include "control/saves/SavedGames.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "screens/MousePtr.h"
#include "screens/ScreensLayer.h"
#include "screens/YesNoOKScreen.h"

const char* const CreateNewText = "Create New";
const char* const SaveCompleteText = "\r\nSave Complete!";
const char* const SaveFailedText = "\r\nThe game could not be saved!";

namespace {

constexpr TRect SaveArrowUp{599, 124, 609, 133}, SaveArrowDown{599, 404, 609, 413};
constexpr TRect SaveSlider{599, 133, 608, 405}, SaveListArea{200, 120, 478, 407};
// Wider than SaveListArea: it also takes in the arrow and slider column, so the wheel works over
// those too.
constexpr TRect SaveWheelArea{200, 120, 609, 413};
constexpr TRect SaveButton{217, 418, 296, 440}, DeleteButton{496, 418, 575, 440};
// Eleven rows, row 0 among them; the knob runs from 133 to 404 - 9.
constexpr TListScrollLayout SaveLayout{11, 133, 395, 271, 134};
// These share PressedButton with the rim codes and ListRowPressed (5), so no value may collide
// with those.
constexpr uint8_t SaveLit = 9, SavePressed = 10, DeleteLit = 11, DeletePressed = 12;

// Letters and digits only, so no dot or path separator can be typed into a save name.
bool TypesCharacter(uint16_t Key) {
  return (Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z') || (Key >= 'a' && Key <= 'z');
}

}  // namespace

std::string FormatSaveStamp(uint32_t DosTime) {
  static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The high 16 bits hold the date (7 bits of years since 1980, 4 of month, 5 of day), the low 16
  // the time (5 bits of hour, 6 of minute, the rest dropped). 0x586F7280 gives year 44, month 3,
  // day 15, hour 14, minute 20: "15-Mar-24 14:20".
  const uint32_t Year = 1980 + (DosTime >> 25), Month = (DosTime >> 21) & 15, Day = (DosTime >> 16) & 31;
  const uint32_t Hour = (DosTime >> 11) & 31, Minute = (DosTime >> 5) & 63;
  const char* MonthName = Month >= 1 && Month <= 12 ? Months[Month - 1] : "???";
  return Format("%.2d-%s-%.2d %.2d:%.2d",
                {int64_t(Day), std::string(MonthName), int64_t(Year % 100), int64_t(Hour), int64_t(Minute)});
}

std::string SaveNameOfRow(const std::string& Text) {
  const std::string Name = Trim(Text);
  // Compared after trimming and with case, so "CREATE NEW" counts as an ordinary name.
  return Name == CreateNewText ? std::string() : Name;
}

// The layout has to be in place before Init resets the scroller.
TSaveGameWLScreen::TSaveGameWLScreen() { Scroller.Layout = SaveLayout; }
// Called in this body because once it ends, virtual calls no longer reach this class's overrides.
TSaveGameWLScreen::~TSaveGameWLScreen() { ReleaseIfActive(); }

void TSaveGameWLScreen::Init() {
  Guard("TSaveGameWLScreen.InitSaveGame", [&] {
    TVScrollWLScreen::Init();
    // Fills Items first, since the scroller's reset below takes its row count from it.
    RefreshGameList();
    ListBitmap = std::make_unique<TBitmap>(391, 287);
    LoadSurfaces();
    Scroller.Reset(int32_t(Items.size()));  // row 0 counts
    PendingDelete.clear();
    SliderRect = SaveSlider;
    ListRect = SaveWheelArea;
    // With the 0, 0 passed to the redraw this code selects no row, and the redraw leaves
    // PressedButton at 0.
    PressedButton = ListRowPressed;
    UpdateTheScreen(0, 0);
  });
}

void TSaveGameWLScreen::LoadSurfaces() {
  // The base loader has no check of its own and would load the whole frame again.
  if (!DXWatch) TWristLinkInterface::LoadSurfaces();
  // DXSave stands for the page's whole set: FreeSurfaces drops them together, so one test is
  // enough.
  if (DXSave) return;
  DXSave = LoadInterfaceSurface("interface\\SaveGms.bmp", clFuchsia);
  DXHighlight[0] = LoadInterfaceSurface("interface\\SaveGm_D.bmp", clAqua);
  DXHighlight[1] = LoadInterfaceSurface("interface\\DeleteGm_D.bmp", clAqua);
  DXListArrows[0] = LoadInterfaceSurface("interface\\ScrlUp_D.bmp", clAqua);
  DXListArrows[1] = LoadInterfaceSurface("interface\\ScrlDwn_D.bmp", clAqua);
  DXListSlider = LoadInterfaceSurface("interface\\ScrlSlid.bmp", clAqua);
}

void TSaveGameWLScreen::FreeSurfaces() {
  DXSave.reset();
  DXHighlight[0].reset();
  DXHighlight[1].reset();
  DXListArrows[0].reset();
  DXListArrows[1].reset();
  DXListSlider.reset();
  TWristLinkInterface::FreeSurfaces();
}

void TSaveGameWLScreen::Release() {
  // DrawSaveGameList does nothing without this bitmap; Init makes a new one.
  ListBitmap.reset();
  TVScrollWLScreen::Release();
}

// The saves listed afresh from the folder the writer writes into; typed text is dropped. The
// selection and the slider stay as they are (the row keys check the selection).
void TSaveGameWLScreen::RefreshGameList() {
  Items.assign(1, CreateNewText);
  Listed.assign(1, TListedSave{});
  for (const TListedSaveGame& Save : ListSavedGameFolders(true)) {
    Items.push_back(Save.Name);
    Listed.push_back({Save.Name, Save.Stamp});
  }
  Scroller.Count = int32_t(Items.size());
}

std::string TSaveGameWLScreen::ListedFolder(int32_t Row) const {
  return Row > 0 && Row < int32_t(Listed.size()) ? Listed[size_t(Row)].Folder : std::string();
}

// ---- the keyboard ----

void TSaveGameWLScreen::KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  Guard("Error TSaveGameWLScreen.KeyDown :", [&] {
    // Repeated here because the base's own return on Alt ends only the base handler, not this one.
    if (Shift & ssAlt) return;
    TVScrollWLScreen::KeyDown(Sender, Key, Shift);
    if (Key == VK_ESCAPE) return;  // gone back: nothing more
    // Without this, typing A on the untouched row would give "Create NewA".
    if (Scroller.SelectedIndex == 0 && Items[0] == CreateNewText) Items[0].clear();
    // A refresh can leave the selection past the end, for instance after the last row was deleted;
    // EditRow would then index outside Items.
    if (Scroller.Selected() < 0) return;
    switch (Key) {
      // Saving and deleting return at once: either may have opened a message box, which the redraw
      // below would paint over.
      case VK_RETURN: SaveGame(); return;
      case VK_DELETE: DeleteItem(0, 0); return;
      case VK_UP: SelectAbove(); break;
      case VK_DOWN: SelectBelow(); break;
      default:
        if (Key != VK_BACK && Key != VK_SPACE && !TypesCharacter(Key)) return;
        EditRow(Key);
        break;
    }
    UpdateTheScreen(0, 0);
  });
}

// Needs a valid selection, which KeyDown has checked. Only Items changes, never Listed: after an
// existing row is retyped, Save uses the new text while Delete still means the folder as listed.
void TSaveGameWLScreen::EditRow(uint16_t Key) {
  std::string& Text = Items[size_t(Scroller.Selected())];
  if (Key == VK_BACK) {
    if (!Text.empty()) Text.pop_back();
  } else if (int32_t(Text.size()) < MaxSaveNameChars) {
    // The narrowing loses nothing: the keys KeyDown lets through are all below 128, and VK_SPACE
    // is the space character itself. At 12 characters further keys are ignored.
    Text += char(Key);
  }
}

// ---- the mouse ----

void TSaveGameWLScreen::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                                  int32_t MapX, int32_t MapY) {
  Guard("Error TSaveGameWLScreen.MouseDown :", [&] {
    TVScrollWLScreen::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
    // A non-zero code means the base has already taken the press, such as a rim button; the redraw
    // then does the scrolling.
    if (PressedButton == 0) {
      const TListPress Press = ListPress({SaveArrowUp, SaveArrowDown, SaveListArea, true}, X, Y);
      // The page has already closed itself, so it must not be drawn again.
      if (Press == TListPress::Back) return;
      if (Press == TListPress::Elsewhere) {
        PressedButton = 0;
        if (InRect(SaveButton, X, Y)) {
          SaveGame();
          return;
        }
        if (InRect(DeleteButton, X, Y)) {
          DeleteItem(X, Y);
          return;
        }
      }
    }
    UpdateTheScreen(X, Y);
  });
}

void TSaveGameWLScreen::MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                                  int32_t MapY) {
  Guard("Error TSaveGameWLScreen.SaveScreenMouseMove :", [&] {
    TWristLinkInterface::MouseMove(Sender, Shift, X, Y, MapX, MapY);
    // The base has just set this to the centre button or to 0, so any earlier highlight is gone
    // and the centre button wins.
    if (PressedButton == 0) {
      if (InRect(SaveButton, X, Y))
        PressedButton = SaveLit;
      else if (InRect(DeleteButton, X, Y))
        PressedButton = DeleteLit;
      else
        DragKnob(X, Y);
    }
    UpdateTheScreen(X, Y);
  });
}

void TSaveGameWLScreen::SetSelectedSaveGameIndex(int32_t X, int32_t Y) {
  Guard("Error TSaveGameWLScreen.SetSelectedSaveGameIndex :", [&] {
    if (Scroller.SelectRowAt(ListHitRows, X, Y) && Scroller.SelectedIndex == 0) Items[0].clear();  // ready for typing
    // Leaving row 0 blank brings the placeholder back; a half-typed "ABC" stays there.
    if (Scroller.SelectedIndex != 0 && Items[0].empty()) Items[0] = CreateNewText;
  });
}

// ---- saving and deleting ----

// A blank name, or the placeholder, writes nothing. A name that is there already is replaced
// whole by the writer: the old save stays until the new one is complete.
void TSaveGameWLScreen::SaveGame() {
  // Nothing to save leaves no pressed state behind to swallow the next click.
  PressedButton = 0;
  if (Scroller.Selected() < 0) return;
  const std::string Name = SaveNameOfRow(Items[size_t(Scroller.Selected())]);
  if (Name.empty()) return;
  PressedButton = SavePressed;
  // Without a writer object the save counts as failed, so the player still gets a message.
  const bool Saved = SavedGames && SavedGames->SaveMapDataToDisk(Name);
  if (MousePointer) MousePointer->Cleanup();
  // The page is redrawn before the box opens, so the box lies on top. The list is read again only
  // when the box closes with ExitCodeOK.
  UpdateTheScreen(0, 0);
  OpenMessageBox(0, Saved ? SaveCompleteText : SaveFailedText);
}

// Asks about the folder of the selected row as listed (not its edited text); row 0 and a selection
// past the end have none, and nothing is asked.
void TSaveGameWLScreen::DeleteItem(int32_t X, int32_t Y) {
  Guard("Error TSaveGameWLScreen.DeleteItem :", [&] {
    PressedButton = 0;
    // The raw index will do here, because ListedFolder checks the range itself.
    const std::string Folder = ListedFolder(Scroller.SelectedIndex);
    if (Folder.empty()) return;
    PressedButton = DeletePressed;
    // The answer arrives later in CloseDialog, so the folder is kept here and not looked up again
    // from a selection.
    PendingDelete = Folder;
    if (MousePointer) MousePointer->Cleanup();
    UpdateTheScreen(X, Y);
    OpenMessageBox(1, Format("\r\nAre you sure you wish to delete, \r\n\"%s\"?", {Folder}));
  });
}

void TSaveGameWLScreen::CloseDialog(TFullScreenInterface* AChild) {
  Guard("Error TSaveGameWLScreen.CloseDialog :", [&] {
    // Must come first: it gives input back to this page and fetches the box's answer.
    const uint8_t Code = TakeBackChild(AChild);
    const std::string Folder = PendingDelete;
    // Cleared whatever the answer, so a later box cannot act on an old question.
    PendingDelete.clear();
    if (Code == ExitCodeOK) {
      RefreshGameList();
    } else if (Code == ExitCodeYes && !Folder.empty()) {
      // Only a folder strictly inside the saved games' folder goes, never that folder itself.
      const std::string Path = SaveFolderOf(Folder);
      // A folder that is already gone is skipped without a log line. A failed delete is only
      // logged, and the list is read again either way.
      if (!Path.empty() && DirectoryExists(Path) && !DeleteTree(Path, SavedGamesFolder()))
        LogLine("Error TSaveGameWLScreen.DeleteItem : could not delete " + Folder);
      RefreshGameList();
    }
    UpdateTheScreen(0, 0);
  });
}

// ---- drawing ----

void TSaveGameWLScreen::UpdateTheScreen(int32_t X, int32_t Y) {
  Guard("Error TSaveGameWLScreen.UpdateTheScreen :", [&] {
    // The page picture goes down first, since the highlights, rows and knob are drawn over it.
    DrawElement(DXSave.get(), PageX, PageY, TRect{0, 0, PageWidth, PageHeight},
                "Error TSaveGameWLScreen.UpdateTheScreen - DXSave : ");
    // A list arrow has scrolled already: the list moves once more, the knob does not.
    const int32_t Count = int32_t(Items.size()), Rows = Scroller.Layout.VisibleRows;
    int32_t& TopIndex = Scroller.TopIndex;
    switch (PressedButton) {
      case RimUp:
        if (TopIndex > 0) --TopIndex;
        DrawElement(DXListArrows[0].get(), 599, 124, TRect{0, 0, 10, 9},
                    "Error TSaveGameWLScreen.UpdateTheScreen - DXListArrows[ 0 ]: ");
        break;
      case RimDown:
        // Stops when the last row is showing: with 20 rows and 11 visible, TopIndex 8 moves to 9
        // (12 > 11), and 9 stays (11 is not).
        if (Count > Rows && Count - TopIndex > Rows) ++TopIndex;
        DrawElement(DXListArrows[1].get(), 599, 404, TRect{0, 0, 10, 9},
                    "Error TSaveGameWLScreen.UpdateTheScreen - DXListArrows[ 1 ]: ");
        break;
      case ListRowPressed:
        // 0, 0 marks a redraw with no pointer position. Selecting before the list is drawn shows
        // the new selection in the same frame.
        if (X != 0 && Y != 0) SetSelectedSaveGameIndex(X, Y);
        break;
      case SaveLit:
        DrawElement(DXHighlight[0].get(), 235, 421, TRect{0, 0, 42, 14},
                    "Error TSaveGameWLScreen.UpdateTheScreen - DXHighlight[ 0 ]: ");
        break;
      case DeleteLit:
        DrawElement(DXHighlight[1].get(), 502, 422, TRect{0, 0, 66, 14},
                    "Error TSaveGameWLScreen.UpdateTheScreen - DXHighlight[ 1 ] : ");
        break;
      default: break;
    }
    DrawSaveGameList(Scroller.SelectedIndex);
    DrawElement(DXListSlider.get(), 599, Scroller.SliderY, TRect{0, 0, 10, 9},
                "Error TSaveGameWLScreen.UpdateTheScreen - DXListSlider : ");
    // Last, because it lays the watch frame over the page, shows the result and clears
    // PressedButton.
    TWristLinkInterface::UpdateTheScreen(X, Y);
  });
}

// The selected row carries the typing mark; every listed save shows its date beside its name.
void TSaveGameWLScreen::DrawSaveGameList(int32_t Selected) {
  Guard("Error TSaveGameWLScreen.DrawSaveGameList :", [&] {
    if (!ListBitmap) return;
    // A copy, so that the typing mark never gets into Items and from there into a save's name.
    std::vector<std::string> Shown = Items;
    if (Selected >= 0 && Selected < int32_t(Shown.size())) Shown[size_t(Selected)] += "_";
    DrawListRows(*ListBitmap, Shown, Scroller, ListTextRows, clFuchsia);
    TCanvas& C = *ListBitmap->Canvas();
    C.Font.Color = clWhite;
    for (int32_t R = 0; R < Scroller.RowsShown(); ++R) {
      const int32_t I = Scroller.TopIndex + R;
      if (I <= 0 || I >= int32_t(Listed.size())) continue;
      // Uses the same start of 15 and step of 24 as ListTextRows, so dates line up with names: the
      // third row (R = 2) runs from 63 to 83.
      TRect Stamp{275, 15 + 24 * R, 580, 35 + 24 * R};
      C.DrawText(FormatSaveStamp(Listed[size_t(I)].Stamp).substr(0, 15), Stamp, DT_WORDBREAK | DT_NOPREFIX);
    }
    DrawPicture(*ListBitmap, 200, 120, clFuchsia, "Error TSaveGameWLScreen.DrawSaveGameList : ");
  });
}
