// The journal: the pages of the adventure log, full-screen pictures shown one over another on
// what the display showed, turned by one next-page button; the click after the last page closes
// the journal. It draws only when it opens and when a page turns; no key turns a page.
//
// Pages are "journal\" + the page's name (the art folder or the interface archive), their aqua
// transparent, so a page may leave the picture under it (the game, the page before) showing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "screens/FullScreenInterface.h"

class TAdventureLog;

constexpr TRect JournalNextPageButton{721, 571, 799, 598};

class TJournal : public TFullScreenInterface {
 public:
  ~TJournal() override;

  std::unique_ptr<TDDSurface> DXPage;  // the page shown
  int32_t PageWidth = 0, PageHeight = 0;
  TObject* MainForm = nullptr;  // set by the opener
  int32_t PageIndex = -1;       // set by the main window; the screen does not read it
  int32_t PageX = 0, PageY = 0;
  TAdventureLog* AdventureLog = nullptr;  // the log shown; set by the opener

  // Nothing while open. Starts from the picture on the display and shows the log's page Index.
  void Init() override;
  void Release() override;
  // Shows the page Name over what both buffers hold; nothing for an empty name.
  void ShowText(const std::string& Name);
  void LoadSurfaces() override {}
  void FreeSurfaces() override;
  void UpdateTheScreen(int32_t, int32_t) override {}
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void MouseMove(TObject*, TShiftState, int32_t, int32_t, int32_t, int32_t) override {}
  void MouseUp(TObject*, TMouseButton, TShiftState, int32_t, int32_t, int32_t, int32_t) override {}
};

// The page file of a page name ("journal\" + Name); "" for a name that would leave the folder.
std::string JournalPageFile(const std::string& Name);
