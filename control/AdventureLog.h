// The journal of the game in progress: the pages the player has been given, in order and each once,
// and the position of the page the journal screen shows next. The main window owns the one log,
// adds pages for the journal commands and when a game starts, and saves it with the game.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Classes.h"

class TAdventureLog : public TObject {
 public:
  TAdventureLog();
  ~TAdventureLog() override;

  TStringList Entries;        // page names, unsorted; no name twice (ignoring case)
  std::string JournalFolder;  // ArtPath + "journal\", set at start-up
  int32_t Index = 0;          // the page shown next

  // Adds every comma field of List that is new (empty fields are names too). Index then points
  // at the first page added, or at the last page when none was. Returns the index of the last
  // page added, -1 when none was.
  int32_t AddLogEntry(const std::string& List);
  // Empties the pages; Index stays.
  void Clear();
  // Moves to the next page and gives its name; an empty name at the end (Index unchanged).
  void NextEntry(std::string& Name);
};
