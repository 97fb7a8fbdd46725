// The hot-key tables of the options screens: one record per bound key, listed under its action's
// name without the "ka" prefix and sorted by it, the three-letter labels of the keys, and moving an
// action to another key. The front-end options screen and the wrist-link's hot-key page share it;
// each places the records' frames itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "control/KeyActions.h"
#include "platform/Types.h"

struct THotKeyRecord {
  uint16_t Key = 0;  // virtual-key code
  TKeyAction Action = TKeyAction::kaNone;
  TRect Rect{0, 0, 0, 0};  // the key frame on the display
};

struct THotKeyEntry {
  std::string Name;  // "PauseGame" for kaPauseGame
  THotKeyRecord Record;
};

// "TAB", "RTN", "F1" ...; a code without a label shows as the one character of that code.
std::string KeyLabel(uint16_t Code);
// Every bound key of Map, sorted by name without regard to case (keys of one action in code
// order). A key bound to a name no action has (a hand-edited file) is left out: it keeps its line in
// the file and cannot be moved here.
std::vector<THotKeyEntry> HotKeyEntries(const TKeyMap& Map);

enum class TRebindResult {
  Rebound,      // the action moved to the key; its old key is free
  NotWaiting,   // no entry awaits a key
  Refused,      // Esc or a digit (the digits switch the powers)
  KeyTaken,     // the key already has an action: the entry still waits
};
// Moves Record's action to Key when Key is free; the key map and the record change together.
TRebindResult Rebind(TKeyMap& Map, THotKeyRecord& Record, uint16_t Key);

// ---- the live hot keys and the settings the options screens write ----
// The key map the play reads; null outside the main window's life.
TKeyMap* LiveKeyMap();
// [HotKeys], the two volumes (unless there is no sound device) and the gamma step into
// "zarn.ini", in one write: false (logged, the file as it was) when it could not be written.
bool WriteOptionsToSettings();
// The same with Keys as the hot keys.
bool WriteOptionsToSettings(const TKeyMap& Keys);
