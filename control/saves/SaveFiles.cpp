// Save names, their folders and the file form of "game.idx" and the map files; the check of a
// save read from disk.
#include "base/globalDeclare.h"
#include "control/saves/SavedGames.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/SysUtils.h"

const char* const SaveGamesFolder = "savegames\\";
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

// A save is whole when game.idx names a map that is there, holds the player's section and the game
// state up to its last line, and every map file it lists is there with its last line.
bool ParseSaveGame(const std::string& IndexText, const std::function<bool(const std::string&, std::string&)>& MapFileText,
                   const std::function<bool(const std::string&)>& MapExists, TSaveGameData& Data, std::string& Error) {
  Data.Index = std::make_unique<TMemIniFile>();
  Data.Index->SetText(IndexText);
  const TMemIniFile& Index = *Data.Index;
  const std::string Map = Index.ReadString("MapInfo", "Name", "");
  if (Map.empty()) return Error = "no map named", false;
  if (MapExists && !MapExists(ExtractFileName(Map))) return Error = "the map " + Map + " is not there", false;
  if (!Index.SectionExists("Player")) return Error = "no player", false;
  if (!Index.ValueExists("mastgameobject", "cheesemode")) return Error = "the game state is cut short", false;
  TStringList Maps;
  Index.ReadSection("Maps", Maps);
  Data.MapFiles.clear();
  for (int I = 0; I < Maps.Count(); ++I) {
    const std::string File = Index.ReadString("Maps", Maps[I], "");
    if (!IsMapStateFileName(File)) return Error = "a bad map file name: " + File, false;
    std::string Text;
    if (!MapFileText(File, Text)) return Error = "the map file " + File + " is missing", false;
    auto State = std::make_unique<TMemIniFile>();
    State->SetText(Text);
    if (!State->ValueExists("mastgameobject", "PopOnlist")) return Error = "the map file " + File + " is cut short", false;
    Data.MapFiles.emplace_back(File, std::move(State));
  }
  return true;
}
