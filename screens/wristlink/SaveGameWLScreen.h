// The wrist-link's save page: "Create New" over the saved games with their dates. The player types
// a name into the selected row; Save writes the game under it through the saved games' writer
// (which puts a whole new save in place of an old one of that name, never half of one) and says
// how it went; Delete asks, then removes the folder of the selected row as it was listed. The page
// lists, writes and deletes in one folder, the one the games are loaded from; "AutoSave" is not
// offered. The page ends only with 4 (back).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screens/wristlink/VScrollWLScreen.h"

extern const char* const CreateNewText;      // "Create New", row 0 until it is typed into
extern const char* const SaveCompleteText;   // "\r\nSave Complete!"
extern const char* const SaveFailedText;     // shown when the writer refused or failed
constexpr int32_t MaxSaveNameChars = 12;

// "DD-MMM-YY HH:MM" of a packed DOS date and time.
std::string FormatSaveStamp(uint32_t DosTime);
// The name a row's text saves under: its text without blanks at either end; "" for a blank text
// and for the placeholder.
std::string SaveNameOfRow(const std::string& Text);

class TSaveGameWLScreen : public TVScrollWLScreen {
 public:
  TSaveGameWLScreen();
  ~TSaveGameWLScreen() override;

  std::unique_ptr<TDDSurface> DXSave;
  std::unique_ptr<TDDSurface> DXHighlight[2];
  std::unique_ptr<TDDSurface> DXListArrows[2];
  std::unique_ptr<TDDSurface> DXListSlider;
  std::unique_ptr<TBitmap> ListBitmap;

  void Init() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  void Release() override;
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
                 int32_t MapY) override;
  void MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) override;

  void RefreshGameList();
  void SaveGame();
  void DeleteItem(int32_t X, int32_t Y);
  void SetSelectedSaveGameIndex(int32_t X, int32_t Y);

  // The saved-game folder a row stands for ("" for row 0 and past the end).
  std::string ListedFolder(int32_t Row) const;
  // The folder the open delete question asks about.
  const std::string& FolderToDelete() const { return PendingDelete; }

 protected:
  void CloseDialog(TFullScreenInterface* AChild) override;

 private:
  struct TListedSave {
    std::string Folder;  // the folder's name as listed; "" for row 0
    uint32_t Stamp = 0;
  };
  std::vector<TListedSave> Listed;  // one per row of Items
  std::string PendingDelete;

  void DrawSaveGameList(int32_t Selected);
  void EditRow(uint16_t Key);
};
