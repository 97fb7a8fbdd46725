// The wrist-link's first page and its dispatcher: eight menu rows on the watch face. A pending
// action, preset by the main window or chosen with the mouse, opens a viewer, a page or a message
// box as the page's child at the next redraw; the page reports the final result (load a game,
// resume, quit) to the main window, which opens it as MainWLScreen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screens/wristlink/WristLinkInterface.h"

class TStringList;

struct TMenuOption {
  std::string Caption;
  std::string IconFile;
  uint8_t Action = 0;
  TRect Rect{0, 0, 0, 0};  // display pixels
  bool Disabled = false;   // grey, neither hovered nor chosen
};

// The pending actions.
enum TWristLinkAction : uint8_t {
  waMenu = 1,
  waMessages = 2,
  waVillainBios = 3,
  waNewsPapers = 4,
  waArchives = 5,
  waMissions = 6,
  waLoadGame = 7,
  waSaveGame = 8,
  waOptions = 9,
  waHotKeys = 10,
  waQuitQuestion = 11,
  waResume = 12,
};

extern const char* const QuitQuestionText;  // "\r\nAre you sure you wish to exit the game?"
// The empty list's box text for a viewer's action: "\r\nNo new Message Information has arrived!" ...
std::string EmptyListText(uint8_t Action);

class TMainWLScreen : public TWristLinkInterface {
 public:
  ~TMainWLScreen() override;

  std::unique_ptr<TDDSurface> DXMainScreen;
  std::vector<TMenuOption> MenuOptions;
  uint8_t HoverIndex = 0;     // 1-based row under the mouse; 0 none
  uint8_t PendingAction = 0;  // run by the next redraw
  bool QuitPending = false;
  int32_t FirstRowTop = 50;

  void Init() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  void Release() override;
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) override;
  void MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
               int32_t MapY) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;

  // The game state's list of a viewer's action; null for another action or without a game state.
  static const TStringList* ListOf(uint8_t Action);

 protected:
  void CloseDialog(TFullScreenInterface* AChild) override;

 private:
  void BuildRows();
  void DrawMenu();
  void DrawHoverCaption();
  void OpenViewer(uint8_t Action, int32_t X, int32_t Y);
  void OpenPage(uint8_t Action);
  void AskToQuit(int32_t X, int32_t Y);
  void ShowMenuAgain();
  void Finish(uint8_t Code);
};
