// Save names, their folders and the file form of "game.idx" and the map files; the check of a
// save read from disk.
#include "base/fileFunctions.h"
#include "base/globalDeclare.h"
#include "control/saves/SavedGames.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/SysUtils.h"

const char* const SaveGamesFolder = "savegames\\";
const char* const PartySection = "Party";
TSaveHooks SaveHooks;
ISavedPowerBar* SavedPowerBar = nullptr;

namespace {

constexpr size_t MaxSaveNameLength = 64;

bool IsNameCharacter(char C) {
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == ' ' || C == '_' ||
         C == '-' || C == '.';
}

}  // namespace

bool IsValidSaveName(const std::string& Name) {
  if (Name.empty() || Name.size() > MaxSaveNameLength) return false;
  if (Name.front() == ' ' || Name.back() == ' ' || Name.front() == '.') return false;
  for (char C : Name)
    if (!IsNameCharacter(C)) return false;
  return true;
}

std::string SaveFolderOf(const std::string& Name) {
  return IsValidSaveName(Name) ? GamePath + SaveGamesFolder + Name : std::string();
}

std::string CompanionSection(const std::string& Guid) { return "Party " + Guid; }

std::string MapStateKey(const std::string& MapFileName) {
  return ChangeFileExt(ExtractFileName(MapFileName), ".dat");
}

bool IsMapStateFileName(const std::string& Name) {
  return IsSafeRelativeName(Name) && Name.find_first_of("/\\") == std::string::npos && Name.size() > 4 &&
         SameText(ExtractFileExt(Name), ".dat");
}

std::string SaveFileText(const TMemIniFile& Ini) {
  TStringList Sections, Values;
  Ini.ReadSections(Sections);
  std::string Text;
  for (int I = 0; I < Sections.Count(); ++I) {
    Text += "[" + Sections[I] + "]\r\n";
    Ini.ReadSectionValues(Sections[I], Values);
    for (int K = 0; K < Values.Count(); ++K) Text += Values[K] + "\r\n";
    Text += "\r\n";
  }
  return Text;
}

void WriteLines(TMemIniFile& Ini, const std::string& Section, const TStringList& Lines) {
  for (int I = 0; I < Lines.Count(); ++I) {
    const std::string& L = Lines[I];
    const size_t Eq = L.find('=');
    if (Eq == std::string::npos || Eq == 0) continue;
    Ini.WriteString(Section, L.substr(0, Eq), L.substr(Eq + 1));
  }
}

TSaveGameData::TSaveGameData() = default;
TSaveGameData::~TSaveGameData() = default;

namespace {

// Every section of the files a save writes ends with an empty line: a file that does not was
// cut short.
bool EndsWhole(const std::string& Text) {
  return Text.size() >= 4 && (Text.compare(Text.size() - 4, 4, "\r\n\r\n") == 0 || Text.compare(Text.size() - 2, 2, "\n\n") == 0);
}

}  // namespace

bool SaveIndexIsWhole(const std::string& IndexText, const TMemIniFile& Index, std::string& Error) {
  if (Index.SectionExists("mastgameobject") && !Index.ValueExists("mastgameobject", "cheesemode"))
    return Error = "the game state is cut short", false;
  if (!EndsWhole(IndexText)) return Error = "game.idx is cut short", false;
  return true;
}

std::string SavedGamesFolder() { return GamePath + SaveGamesFolder; }

std::vector<TListedSaveGame> ListSavedGameFolders(bool HideAutoSave) {
  TStringList Folders;
  ListSubfolders(SavedGamesFolder(), Folders);
  std::vector<TListedSaveGame> Saves;
  for (int I = 0; I < Folders.Count(); ++I) {
    const std::string& Name = Folders[I];
    if (!IsValidSaveName(Name) || (HideAutoSave && SameText(Name, "AutoSave"))) continue;
    Saves.push_back({Name, SubfolderTime(Folders, I)});
  }
  return Saves;
}

std::vector<std::string> ListSavedGames(bool HideAutoSave) {
  std::vector<std::string> Names;
  for (TListedSaveGame& Save : ListSavedGameFolders(HideAutoSave)) Names.push_back(std::move(Save.Name));
  return Names;
}

// A save is whole when game.idx and every map file it lists end as the writer ends them, the game
// state (when there) reaches its last line, and the map it names (when it names one) is there.
bool ParseSaveGame(const std::string& IndexText,
                   const std::function<TSaveFileRead(const std::string&, std::string&)>& MapFileText,
                   const std::function<bool(const std::string&)>& MapExists, TSaveGameData& Data, std::string& Error) {
  Data.Index = std::make_unique<TMemIniFile>();
  Data.Index->SetText(IndexText);
  const TMemIniFile& Index = *Data.Index;
  if (!SaveIndexIsWhole(IndexText, Index, Error)) return false;
  const std::string Map = Index.ReadString("MapInfo", "Name", "");
  if (!Map.empty() && MapExists && !MapExists(ExtractFileName(Map))) return Error = "the map " + Map + " is not there", false;
  TStringList Maps;
  Index.ReadSection("Maps", Maps);
  Data.MapFiles.clear();
  for (int I = 0; I < Maps.Count(); ++I) {
    const std::string File = Index.ReadString("Maps", Maps[I], "");
    if (!IsMapStateFileName(File)) return Error = "a bad map file name: " + File, false;
    std::string Text;
    const TSaveFileRead Read = MapFileText(File, Text);
    if (Read == TSaveFileRead::Unreadable) return Error = "the map file " + File + " cannot be read", false;
    auto State = std::make_unique<TMemIniFile>();
    // An empty file is an empty state (a map whose file was missing when the save was loaded
    // is saved again as one), as a missing file is.
    if (Read == TSaveFileRead::Read && !Text.empty()) {
      State->SetText(Text);
      if (!EndsWhole(Text) || !State->ValueExists("mastgameobject", "PopOnlist"))
        return Error = "the map file " + File + " is cut short", false;
    }
    Data.MapFiles.emplace_back(File, std::move(State));
  }
  return true;
}
