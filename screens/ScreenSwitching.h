// The main window's side of the screens: the front-end messages, opening a screen (OpenDialog),
// the return to the game (CloseAllDialogs), each screen's close callback and the in-game Begin
// operations. The window's own fields (InScreen, StayStopped, GameInProgress, LastZoneId ...)
// stay in the window; this unit sets them as the screens come and go.
//
// The StayStopped hand-shake: a key that opens a screen from the play sets StayStopped, closes
// what is open (CloseAllDialogs then leaves the loop stopped and clears the flag) and opens the
// next screen, so the game loop never runs a frame between the two.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Classes.h"

class TFullScreenInterface;

namespace screens {

// The message texts the close callbacks recognise.
extern const char* const ExitQuestion;      // "\r\nAre you sure you wish exit to the main menu?"
extern const char* const NotAvailableNote;  // "\r\nI am sorry, this feature ...\r\n\r\nClick OK to Continue."

void OpenDialog(TFullScreenInterface* Screen, TNotifyEvent OnClose);
void CloseAllDialogs(TObject* Sender);

// ---- the front end ----
// A front-end message: true when it was handled (a screen opened, or one that is not there yet
// logged and the main menu shown again).
bool HandleScreenMessage(uint32_t Msg);
void WMStartMainMenu();
void WMStartSplashScreen();
void CloseIntroDialog(TObject* Sender);
void CloseSplashScreen(TObject* Sender);
void WMStartOptions();
void CloseOptions(TObject* Sender);
void WMStartCredits();
void CloseCredits(TObject* Sender);
void WMStartLoadGame();
void CloseLoadDialog(TObject* Sender);
// The saved game Name replaces the one being played (from the load screen or the wrist-link): the
// journal, the story's state and the shape shifts' creature looks of the last game go first.
bool LoadChosenGame(const std::string& Name);

// ---- a new game (character/NewCharacter.cpp) ----
// $0405: the creation screen on a fresh male preview; $040C: the selection screen on the
// gallery's own hero. Both first clear what the last game left.
void WMStartNewCharacter();
void WMStartSelectCharacter();
// Both screens' close callback: back to the main menu, or the player made and the game started.
void CloseCreateDialog(TObject* Sender);

// ---- in the game ----
void BeginYesNoOK(uint8_t Kind, const std::string& Text);
void CloseYesNoOK(TObject* Sender);
// The journal on the adventure log's page Index; its close returns to the game.
void BeginJournal();
// The ending's pages in the journal (the log's Index on the first of them); its close releases
// the journal and lets the main window free the map and bring the menu (CloseEnding).
void BeginEnding();
void CloseEnding(TObject* Sender);
// The power selection on the offered powers (nothing when none are offered); its close adds the
// chosen power to the player.
void BeginPowersSelector();
void ClosePowerSelector(TObject* Sender);
// The street map, the clocks paused while it is up. Back to the game (4) the loop starts again; a
// chosen zone (2) runs its script, which usually changes the map, and when it started no map
// change the loop starts again as well.
// The defeat picture after the player's death; its close returns to the main menu.
void BeginDeath();
void CloseShow(TObject* Sender);
void BeginMap();
void CloseMap(TObject* Sender);

}  // namespace screens
