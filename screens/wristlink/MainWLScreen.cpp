/*
 * Draws the wrist-link's menu and turns a chosen row into a child page, a picture viewer or a
 * message box. A click only stores the row's action in PendingAction; UpdateTheScreen reads it and
 * either opens the child or draws the menu. When the child closes, CloseDialog takes back its exit
 * code and either ends the wrist-link through Finish or goes back to the menu. The mouse handlers
 * search the rectangles that BuildRows stores, so the surfaces must be loaded before a row can be
 * hit.
 */
#include "screens/wristlink/MainWLScreen.h"

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "control/state/GlobalGameControl.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "screens/MousePtr.h"
#include "screens/ScreensLayer.h"
#include "screens/YesNoOKScreen.h"
#include "screens/hud/Hud.h"
#include "screens/wristlink/AllScrollWLScreen.h"
#include "screens/wristlink/OptionsWLScreen.h"
#include "screens/wristlink/SaveGameWLScreen.h"
#include "screens/wristlink/VScrollWLScreen.h"

const char* const QuitQuestionText = "\r\nAre you sure you wish to exit the game?";

namespace {

// The fixed part of a row. BuildRows adds what depends on the moment: the hit area, and whether a
// broken watch greys the row.
struct TRowDefinition {
  const char* Caption;
  const char* IconFile;
  uint8_t Action;
  bool BrokenWatchGreys;
};
// The order here is the order on the screen. News papers, archives and hot keys have actions but
// no row, so they run only when PendingAction is preset from outside.
constexpr TRowDefinition Rows[] = {
    {"MESSAGES", "interface\\MessIcon.bmp", waMessages, true},
    {"VILLAIN BIO", "interface\\BioIcon.bmp", waVillainBios, true},
    {"MISSION OBJECTIVES", "interface\\MissIcon.bmp", waMissions, true},
    {"LOAD GAME", "interface\\LoadIcon.bmp", waLoadGame, false},
    {"SAVE GAME", "interface\\SaveIcon.bmp", waSaveGame, false},
    {"OPTIONS", "interface\\OptIcon.bmp", waOptions, false},
    {"RESUME GAME", "interface\\RtrnGameIcon.bmp", waResume, false},
    {"QUIT GAME", "interface\\ExitGameIcon.bmp", waQuitQuestion, false},
};
// RowCount must match the length of Rows: BuildRows indexes the table up to it, and a larger value
// would read past the end.
constexpr int32_t RowCount = 8, RowPitch = 40;

void SetMenuFont(TCanvas& C, TColor Colour) {
  C.Font.Name = "Tahoma";
  C.Font.Size = 10;
  C.Font.Bold = true;
  C.Font.Color = Colour;
  C.Brush.Style = TBrushStyle::bsClear;
}

void FillBlack(TBitmap& B) {
  TCanvas& C = *B.Canvas();
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = clBlack;
  C.FillRect(TRect{0, 0, B.Width(), B.Height()});
}

// Relies on the five viewer actions being consecutive, 2 to 6; a new action put between them would
// count as a viewer.
bool IsViewer(uint8_t Action) { return Action >= waMessages && Action <= waMissions; }

}  // namespace

// The word is found by distance from waMessages: waMissions gives 6 - 2 = 4, "Mission". The words
// must therefore keep the order of the actions. Any other action gets an empty word.
std::string EmptyListText(uint8_t Action) {
  static const char* const Words[] = {"Message", "Villain", "News Paper", "Archive", "Mission"};
  const char* Word = IsViewer(Action) ? Words[Action - waMessages] : "";
  return Format("\r\nNo new %s Information has arrived!", {Word});
}

// The pointer leads into the game state, which keeps the list; the caller must not free it.
const TStringList* TMainWLScreen::ListOf(uint8_t Action) {
  if (!MasterControlObject) return nullptr;
  switch (Action) {
    case waMessages: return &MasterControlObject->Messages;
    case waVillainBios: return &MasterControlObject->VillainBios;
    case waNewsPapers: return &MasterControlObject->NewsPapers;
    case waArchives: return &MasterControlObject->Archives;
    case waMissions: return &MasterControlObject->Missions;
    default: return nullptr;
  }
}

TMainWLScreen::~TMainWLScreen() { ReleaseIfActive(); }

// PendingAction is deliberately not touched, so an action preset before the opening is run by the
// redraw at the end.
void TMainWLScreen::Init() {
  TWristLinkInterface::Init();
  FreeClosedChildren();  // the children of the last opening have long returned
  QuitPending = false;
  LoadSurfaces();
  HoverIndex = 0;
  UpdateTheScreen(0, 0);
}

void TMainWLScreen::LoadSurfaces() {
  TWristLinkInterface::LoadSurfaces();
  BuildRows();
}

// The rows and the menu picture: icon and caption of row k at the top T = 50 + 40 k of a black
// 468 x 420 picture shown at (170, 40); a row's hit area runs from 2 pixels left of its icon to 13
// pixels right of its caption.
void TMainWLScreen::BuildRows() {
  // Without a watch icon the watch counts as whole and no row is greyed.
  const bool Broken = WatchIcon && WatchIcon->Broken;
  MenuOptions.clear();
  TBitmap Page(PageWidth, PageHeight);
  FillBlack(Page);
  TCanvas& C = *Page.Canvas();
  // Centres the rows on the page: (420 - 40 * 8) / 2 = 50.
  FirstRowTop = (PageHeight - RowPitch * RowCount) / 2;
  for (int32_t K = 0; K < RowCount; ++K) {
    const TRowDefinition& D = Rows[K];
    TMenuOption Row{D.Caption, D.IconFile, D.Action, {}, D.BrokenWatchGreys && Broken};
    const int32_t T = FirstRowTop + RowPitch * K;
    TBitmap Icon;
    // A missing icon leaves the row with its caption only; it can still be chosen.
    if (LoadInterfaceBitmap(Icon, Row.IconFile) && !Icon.Empty()) C.Draw(50, T, Icon);
    // The grey is painted into the page picture, so a change of the watch's state shows only after
    // the surfaces are loaded again.
    SetMenuFont(C, Row.Disabled ? clGrayText : clWhite);
    C.TextOut(95, T + 10, Row.Caption);
    const int32_t W = C.TextWidth(Row.Caption);
    // Page positions become display positions by adding (170, 40). The first row, T = 50, takes
    // the lines from 89 to 121 and the second those from 129, so a gap of 8 pixels between rows
    // hits nothing.
    Row.Rect = TRect{218, T + 39, 278 + W, T + 71};
    MenuOptions.push_back(std::move(Row));
  }
  DXMainScreen.reset();
  DDGetImage(lpDD, &Page, clFuchsia, true, DXMainScreen);
}

void TMainWLScreen::FreeSurfaces() {
  DXMainScreen.reset();
  TWristLinkInterface::FreeSurfaces();
}

void TMainWLScreen::Release() {
  // The rows are blanked but keep their number; BuildRows clears the vector when the page is
  // opened again.
  for (TMenuOption& Row : MenuOptions) Row = TMenuOption{};
  TWristLinkInterface::Release();
}

// ---- the dispatcher ----

void TMainWLScreen::UpdateTheScreen(int32_t X, int32_t Y) {
  // Opening a child doesn't reset PendingAction. It keeps its value until a handler changes it,
  // and the values with no branch here, such as 0 and waMenu, draw the menu.
  Guard("Error TMainWLScreen.UpdateTheScreen :", [&] {
    if (IsViewer(PendingAction)) {
      OpenViewer(PendingAction, X, Y);
    } else if (PendingAction >= waLoadGame && PendingAction <= waHotKeys) {
      OpenPage(PendingAction);
    } else if (PendingAction == waQuitQuestion) {
      AskToQuit(X, Y);
    } else {
      DrawMenu();
      TWristLinkInterface::UpdateTheScreen(X, Y);
    }
  });
}

void TMainWLScreen::DrawMenu() {
  DrawElement(DXMainScreen.get(), PageX, PageY, TRect{0, 0, PageWidth, PageHeight},
              "Error TMainWLScreen.UpdateTheScreen - DXMainScreen : ");
  DrawHoverCaption();
}

// The caption of the row under the mouse again in yellow, over the white one.
void TMainWLScreen::DrawHoverCaption() {
  // HoverIndex is 1-based, hence the - 1. MouseMove also sets it for greyed rows; they are left
  // out here.
  if (HoverIndex == 0 || HoverIndex > MenuOptions.size() || MenuOptions[HoverIndex - 1].Disabled) return;
  TBitmap Text(338, 32);
  FillBlack(Text);
  TCanvas& C = *Text.Canvas();
  SetMenuFont(C, clYellow);
  C.TextOut(10, 8, MenuOptions[HoverIndex - 1].Caption);
  DrawPicture(Text, 254, 50 + RowPitch * HoverIndex, clFuchsia, "Error TMainWLScreen.UpdateTheScreen - DxText : ");
}

void TMainWLScreen::OpenViewer(uint8_t Action, int32_t X, int32_t Y) {
  const TStringList* List = ListOf(Action);
  if (List && List->Count() > 0) {
    // The lamps go out only when there is something to show; an empty list leaves them as they
    // are.
    if (Action == waMessages) MessageWaitingLamp = false;
    if (Action == waVillainBios) BioWaitingLamp = false;
    auto Viewer = std::make_unique<TAllScrollWLScreen>();
    // The viewer gets its own list of names, so it does not read the game state's list while it is
    // open.
    for (int I = 0; I < List->Count(); ++I) Viewer->Items.push_back((*List)[I]);
    OpenChild(std::move(Viewer));
    return;
  }
  ShowFrameForBox(X, Y);
  OpenMessageBox(0, EmptyListText(Action));
}

void TMainWLScreen::OpenPage(uint8_t Action) {
  switch (Action) {
    case waLoadGame: OpenChild(std::make_unique<TLoadGameWLScreen>()); break;
    case waSaveGame: OpenChild(std::make_unique<TSaveGameWLScreen>()); break;
    case waOptions: OpenChild(std::make_unique<TOptionsWLScreen>()); break;
    case waHotKeys: OpenChild(std::make_unique<TKeysWLScreen>()); break;
    default: break;
  }
}

void TMainWLScreen::AskToQuit(int32_t X, int32_t Y) {
  // Marks the box as the quit question, so that CloseDialog takes a Yes as leaving the game.
  QuitPending = true;
  ShowFrameForBox(X, Y);
  OpenMessageBox(1, QuitQuestionText);
}

// ---- input ----

void TMainWLScreen::MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                              int32_t MapX, int32_t MapY) {
  Guard("Error TMainWLScreen.MouseDown :", [&] {
    TWristLinkInterface::MouseDown(Sender, Button, Shift, X, Y, MapX, MapY);
    if (PressedButton != 0) return;
    // A press beside the rows, or on a greyed one, leaves 0, and the redraw below just draws the
    // menu.
    PendingAction = 0;
    for (const TMenuOption& Row : MenuOptions)
      if (!Row.Disabled && InRect(Row.Rect, X, Y)) {
        PendingAction = Row.Action;
        break;
      }
    // Resume opens no child, so it ends the page here; the dispatcher has no branch for it.
    if (PendingAction == waResume) {
      Finish(WLResume);
      return;
    }
    UpdateTheScreen(X, Y);
  });
}

void TMainWLScreen::MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) {
  Guard("Error TMainWLScreen.MouseMove :", [&] {
    TWristLinkInterface::MouseMove(Sender, Shift, X, Y, MapX, MapY);
    HoverIndex = 0;
    for (size_t I = 0; I < MenuOptions.size(); ++I)
      if (InRect(MenuOptions[I].Rect, X, Y)) {
        HoverIndex = uint8_t(I + 1);
        break;
      }
    UpdateTheScreen(X, Y);
  });
}

void TMainWLScreen::MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                            int32_t MapX, int32_t MapY) {
  Guard("Error TMainWLScreen.MouseUp :", [&] {
    // Only a press made on this page: the release of the press that closed a child page with its
    // own centre button does not end the wrist-link as well.
    const bool PressedHere = MouseIsDown;
    TFullScreenInterface::MouseUp(Sender, Button, Shift, X, Y, MapX, MapY);
    if (!PressedHere || !InRect(CentreButtonRect, X, Y)) return;
    PlayClickSound();
    Finish(WLResume);
  });
}

// On the main page Esc resumes the game.
void TMainWLScreen::KeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
  // The base handler is not called, so keys other than Esc do nothing on this page.
  Guard("Error TMainWLScreen.KeyDown :", [&] {
    if (Shift & ssAlt) return;
    if (Key == VK_ESCAPE) Finish(WLResume);
  });
}

void TMainWLScreen::Finish(uint8_t Code) {
  // The code must be in place before Close, which ends the page with it.
  ExitCode = Code;
  Close();
}

// ---- a child closed ----

void TMainWLScreen::CloseDialog(TFullScreenInterface* AChild) {
  Guard("Error TMainWLScreen.CloseDialog :", [&] {
    // Null for a message box, which is no wrist-link page; the chosen name is then empty. The name
    // is copied before TakeBackChild, so the child need not be touched afterwards.
    auto* Page = dynamic_cast<TWristLinkInterface*>(AChild);
    const std::string Chosen = Page ? Page->SelectedGame : std::string();
    switch (TakeBackChild(AChild)) {
      case WLLoadGame:
        SelectedGame = Chosen;
        // Without this the page would still hold the load action, and its next redraw would open
        // the load page again.
        PendingAction = waMenu;
        Finish(WLLoadGame);
        break;
      case ExitCodeYes:
        if (QuitPending) {
          Finish(WLQuit);
          break;
        }
        ShowMenuAgain();
        break;
      case WLBack:
      case ExitCodeOK:
      case ExitCodeNo: ShowMenuAgain(); break;
      default:
        HoverIndex = 0;
        UpdateTheScreen(0, 0);
        break;
    }
  });
}

void TMainWLScreen::ShowMenuAgain() {
  QuitPending = false;
  // Must come before the redraw, which would otherwise open the same child or box again.
  PendingAction = waMenu;
  HoverIndex = 0;
  UpdateTheScreen(0, 0);
}
