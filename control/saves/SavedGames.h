// Saved games: the folders below "savegames\", the state of every map visited in the game being
// played, and the in-memory game index that carries the player across a map change.
//
// A saved game is a folder: "game.idx" (the map, the journal, the player's lines, the game state,
// the power bar), one ".dat" file per map visited (the lines of that map's objects) and
// "image.bmp" (the thumbnail). A save is written into a scratch folder beside the old one and
// swapped in only once every file is on disk, so a crash, a kill or a full disk leaves the old save
// or the new one, never neither and never a mixture. A save is read whole and checked before
// anything of the running game is given up; a damaged one is logged and refused.
//
// Files: SaveFiles.cpp (names, folders, the file form), MapStates.cpp (the per-map states),
// SaveWriter.cpp (writing), SaveReader.cpp (reading and the player), SaveImage.cpp (the thumbnail),
// PlayerArt.cpp (the player's art file).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "control/ControlSeams.h"
#include "platform/Profile.h"

class TAdventureLog;
class TBitmap;
class TCharacter;

// ---- the power bar, as the saved games see it (implemented by the powers' layer) ----
struct TBarPowerState {
  std::string Name;  // the power's script name
  bool Active = false;
  bool Enabled = true;
  bool SaveActive = false;  // whether a map change keeps it on
};
class ISavedPowerBar {
 public:
  virtual ~ISavedPowerBar() = default;
  // The powers on the bar, in bar order.
  virtual std::vector<TBarPowerState> BarPowers() const = 0;
  // The player's power objects from its power list, its statistics recalculated, the bar rebuilt.
  virtual void RebuildBar(TCharacter& Player) = 0;
  // On: switched on for the player without its activation effect; off: Active cleared.
  virtual void SetPowerState(TCharacter& Player, const std::string& Name, bool On, bool Enabled) = 0;
};
extern ISavedPowerBar* SavedPowerBar;  // null: an empty bar

// ---- names and the file form ----
extern const char* const SaveGamesFolder;  // "savegames\"
// A save's name is one plain folder name: letters, digits, blanks, "_", "-" and "." inside, at
// most 64 characters, no blank at either end, not "." or "..". Anything else never reaches a path.
bool IsValidSaveName(const std::string& Name);
// GamePath + "savegames\" + Name; "" for a name that is not valid.
std::string SaveFolderOf(const std::string& Name);
// The key of a map's state: the map file's name without its folder, with ".dat".
std::string MapStateKey(const std::string& MapFileName);
// A [Maps] value that may name a file of the save: a bare name ending in ".dat".
bool IsMapStateFileName(const std::string& Name);
// The file form of the saves: each section as "[name]", its lines, then an empty line; CR LF.
std::string SaveFileText(const TMemIniFile& Ini);
// The companions of a save: [Party] 0, 1, ... name their GUIDs, each one's lines are in the section
// CompanionSection(GUID).
extern const char* const PartySection;  // "Party"
std::string CompanionSection(const std::string& Guid);
// A companion of a loaded save, to be brought onto the loaded map.
struct TSavedCompanion {
  std::string GUID;
  std::vector<std::string> Lines;  // "name=value"
};
// Adds "name=value" lines as keys of Section (lines without "=" are skipped).
void WriteLines(TMemIniFile& Ini, const std::string& Section, const TStringList& Lines);

// What the saved games read and write of the main window.
struct TSaveHost {
  std::string* MapName = nullptr;      // the current map's file name
  std::string* Scene = nullptr;        // its scene
  std::string* DeathScreen = nullptr;  // the picture of the death screen
  TAdventureLog* Journal = nullptr;
  std::function<TBitmap*()> Image;     // the thumbnail (may give null)
  std::function<void()> CaptureImage;  // takes the thumbnail from the screen
  // A map of that name is there to be loaded.
  std::function<bool(const std::string&)> MapExists;
  // A map change has named the next map while the old one is still loaded: no save then.
  std::function<bool()> MapChangePending;
};

// A saved game read from disk and checked, not yet applied.
struct TSaveGameData {
  std::string Name;
  std::unique_ptr<TMemIniFile> Index;                                          // game.idx
  std::vector<std::pair<std::string, std::unique_ptr<TMemIniFile>>> MapFiles;  // [Maps] order
  TSaveGameData();
  ~TSaveGameData();
};

// How a file of a save was read.
enum class TSaveFileRead { Read, Missing, Unreadable };
// Checks a game.idx and its map files given as texts (the reader's whole judgement of a save);
// false with the reason in Error. MapFileText gives a map file's text. A game.idx or a map file
// cut short, or one that cannot be read, refuses the save; a section that game.idx lacks leaves
// its values at their defaults, and a listed map file that is missing or empty gives that map an
// empty state (which is saved again as an empty file).
bool ParseSaveGame(const std::string& IndexText,
                   const std::function<TSaveFileRead(const std::string&, std::string&)>& MapFileText,
                   const std::function<bool(const std::string&)>& MapExists, TSaveGameData& Data, std::string& Error);

// ---- the saved games as the load lists show them ----
// The folder saves are written into and loaded from: GamePath + "savegames\".
std::string SavedGamesFolder();
// The saves there (folders whose names are save names; a save being written or swapped in is not
// one), in name order, each with its folder's time (as SubfolderTime gives it); HideAutoSave
// leaves out "AutoSave" (a save page never offers it to be written over).
struct TListedSaveGame {
  std::string Name;
  uint32_t Stamp = 0;
};
std::vector<TListedSaveGame> ListSavedGameFolders(bool HideAutoSave);
// The names of ListSavedGameFolders.
std::vector<std::string> ListSavedGames(bool HideAutoSave = false);
// Whether a game.idx text ends as the writer ends it and its game state reaches its last line;
// false with the reason in Error.
bool SaveIndexIsWhole(const std::string& IndexText, const TMemIniFile& Index, std::string& Error);
enum class TSaveIndexState { Whole, Missing, Damaged };
// The game.idx of the save Name into Index, judged as the loader judges it before it reads the
// map files: Damaged when it cannot be read or is cut short (Index is empty unless Whole).
TSaveIndexState ReadSaveIndex(const std::string& Name, TMemIniFile& Index);

// ---- the player's art file ("playergallery\" + name + ".pox") ----
// The player's own frames with the template text "engine\playerdata\playertemplate.dat" (under
// ArtPath) and the player's gender as its third line. Raises on failure; the file is then as it was.
void WritePoxToDisk(const std::string& FileName);
// The same with the frames flattened from the player's layers and worn equipment; a failure is
// logged ("Error: WriteLayeredPoxToDisk: ") and the file is as it was.
void WriteLayeredPoxToDisk(const std::string& FileName);

// Points where a test may stop a save (after each file written, before the swap).
struct TSaveHooks {
  std::function<void(const std::string& Step)> AfterStep;
};
extern TSaveHooks SaveHooks;

class TSavedGames : public ISavedGames {
 public:
  explicit TSavedGames(TSaveHost AHost);
  ~TSavedGames() override;

  // ---- the seam ----
  void CaptureSaveImage() override;
  bool SaveMapDataToDisk(const std::string& Name) override;
  void StoreMapState() override;
  void RestoreMapState() override;
  bool LoadPlayerFromMemory() override;
  bool ReadSaveGame(const std::string& Name) override;
  bool LoadPlayer(const std::string& Name) override;
  void ClearGame() override;

  // ---- the parts ----
  // Fills the in-memory game index from the current game.
  void BuildMemoryGameIndex();
  // The game.idx of the current game, in its order (the map states as they stand).
  void WriteGameIndex(TMemIniFile& Ini);
  // The state of the current map: its objects' lines and the map's game-state lines.
  std::unique_ptr<TMemIniFile> CurrentMapState();

  // ---- the per-map states, in the order the maps were first left ----
  int32_t MapStateCount() const { return int32_t(MapStates.size()); }
  const std::string& MapStateName(int32_t I) const { return MapStates[size_t(I)].first; }
  TMemIniFile* MapState(const std::string& Key) const;
  void ClearMapStates() { MapStates.clear(); }
  TMemIniFile* MemoryGameIndex() const { return MemoryIndex.get(); }
  // The companions of the save LoadPlayer has just loaded (taken once).
  std::vector<TSavedCompanion> TakeLoadedParty() { return std::move(LoadedParty); }

 private:
  TSaveHost Host;
  std::vector<std::pair<std::string, std::unique_ptr<TMemIniFile>>> MapStates;
  std::unique_ptr<TMemIniFile> MemoryIndex;
  std::unique_ptr<TSaveGameData> Pending;  // read by ReadSaveGame, taken by LoadPlayer
  std::vector<TSavedCompanion> LoadedParty;

  void PutMapState(const std::string& Key, std::unique_ptr<TMemIniFile> State);
  bool WriteSaveFolder(const std::string& Name);
  // LoadPlayer's and LoadPlayerFromMemory's first steps: a new player from an index's lines.
  TCharacter* CreatePlayer(const TMemIniFile& Index, const char* SetPropsError);
  void LoadPlayerLines(TCharacter& Player, const TMemIniFile& Index, bool FromMemory, const char* PowerError);
};
