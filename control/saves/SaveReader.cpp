// Reading a saved game: the folder read whole and checked before the running game is given up,
// then the player, the journal, the game state, the map states and the power bar from it; and
// the player again from the in-memory index after a map change.
#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/globalDeclare.h"
#include "control/AdventureLog.h"
#include "control/saves/SavedGames.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/figures/AniFigure.h"
#include "mapengine/EngineLists.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "platform/SysUtils.h"

namespace {

// Larger files are not a save this game wrote.
constexpr int64_t MaxSaveFileSize = 16 << 20;

void LogLine(const std::string& Text) {
  if (Log) Log->Log(Text);
}

// The size is checked before the read so that an oversized file is not loaded, and again on the
// bytes in case the file grew in between. Missing is kept apart from Unreadable because
// ParseSaveGame takes a missing map file as an empty state but refuses the save for an unreadable
// one.
TSaveFileRead ReadSaveFile(const std::string& Path, std::string& Text) {
  if (!FileExists(Path)) return TSaveFileRead::Missing;
  const int64_t Size = FileSize(Path);
  const bool Read = Size >= 0 && Size <= MaxSaveFileSize && ReadFileBytes(Path, Text) &&
                    int64_t(Text.size()) <= MaxSaveFileSize;
  return Read ? TSaveFileRead::Read : TSaveFileRead::Unreadable;
}

// The path comes from the save, so it is used just when it is a safe relative name and the file
// exists below ArtPath. Otherwise the gender picks a gallery figure: no gender key or "Male" gives
// zarnik.pox, another value such as "female" gives zarnika.pox.
std::string PlayerArtOf(const TMemIniFile& Index) {
  const std::string Path = Index.ReadString("ArtResource", "path", "");
  if (IsSafeRelativeName(Path) && FileExists(ArtPath + Path)) return Path;
  const bool Male = SameText(Index.ReadString("Player", "gender", "male"), "male");
  return Male ? "playergallery\\zarnik.pox" : "playergallery\\zarnika.pox";
}

void GiveArt(TCharacter& Player, const std::string& File) {
  std::unique_ptr<TResource> Art = OpenResource(File);
  if (!Art || !Figures) return;
  // Kept is taken before release() empties Art. The player only borrows the resource, so its entry
  // in Figures has to outlive the player's use of it.
  TResource* Kept = Art.get();
  Figures->AddObject(LowerCase(File), Art.release());  // the art list owns the map's art
  Player.SetResource(Kept);
}

}  // namespace

TSaveIndexState ReadSaveIndex(const std::string& Name, TMemIniFile& Index) {
  Index.Clear();
  const std::string Folder = SaveFolderOf(Name);
  if (Folder.empty()) return TSaveIndexState::Missing;
  std::string Text, Error;
  const TSaveFileRead Read = ReadSaveFile(Folder + "\\game.idx", Text);
  if (Read == TSaveFileRead::Missing) return TSaveIndexState::Missing;
  if (Read == TSaveFileRead::Unreadable) return TSaveIndexState::Damaged;
  Index.SetText(Text);
  if (SaveIndexIsWhole(Text, Index, Error)) return TSaveIndexState::Whole;
  // SetText has already filled Index, so it is emptied again to keep half a save from the caller.
  Index.Clear();
  return TSaveIndexState::Damaged;
}

// Touches nothing of the running game except Pending, which is dropped first so that a refused
// save cannot leave an earlier one waiting for LoadPlayer.
bool TSavedGames::ReadSaveGame(const std::string& Name) {
  Pending.reset();
  const std::string Folder = SaveFolderOf(Name);
  if (Folder.empty()) {
    LogLine("Error LoadASaveGame: refused the save name \"" + Name + "\"");
    return false;
  }
  std::string IndexText, Error;
  const TSaveFileRead IndexRead = ReadSaveFile(Folder + "\\game.idx", IndexText);
  if (IndexRead == TSaveFileRead::Missing) {
    LogLine("Error LoadASaveGame: no game.idx in " + Name);
    return false;
  }
  if (IndexRead == TSaveFileRead::Unreadable) {
    LogLine("Error LoadASaveGame: the save " + Name + " is damaged: game.idx cannot be read");
    return false;
  }
  auto Data = std::make_unique<TSaveGameData>();
  Data->Name = Name;
  // ParseSaveGame passes each name through IsMapStateFileName before it calls this, so File is a
  // bare name and the path stays inside Folder.
  const auto MapFile = [&](const std::string& File, std::string& Text) { return ReadSaveFile(Folder + "\\" + File, Text); };
  if (!ParseSaveGame(IndexText, MapFile, Host.MapExists, *Data, Error)) {
    LogLine("Error LoadASaveGame: the save " + Name + " is damaged: " + Error);
    return false;
  }
  Pending = std::move(Data);
  return true;
}

// Returns null only when the first guarded block fails. A failure while the alliance, GUID or
// registry entry is set still gives a player, and both globals then point to it.
TCharacter* TSavedGames::CreatePlayer(const TMemIniFile& Index, const char* SetPropsError) {
  TCharacter* Player = nullptr;
  Guard("Error LoadPlayer Create Player: ", [&] {
    auto Made = std::make_unique<TCharacter>(400, 400, 0, 1, true);
    GiveArt(*Made, PlayerArtOf(Index));
    Made->IgnoreSave = true;
    TimeSlowLevel = 0;
    FigureDelay = 0;
    if (PartyList) {
      // The new player becomes the sole party member. Companions of a save are not added here;
      // LoadPlayer leaves them in LoadedParty.
      PartyList->Clear();
      PartyList->Add(Made.get());
    }
    Player = Made.release();
  });
  if (!Player) return nullptr;
  Guard(SetPropsError, [&] {
    Player->Alliance = "Party";
    Player->GUID = "Player";
    // The registry frees the player with the map's objects until the view takes it over.
    if (FigureInstances) FigureInstances->AddObject("player", Player);
  });
  ::Player = ::Current = Player;
  return Player;
}

// The order matters: the player's lines bring the power list, RebuildBar makes the bar from it,
// and only then can the power states be set. One guard covers it all, so a failure early on skips
// the later steps, but Stand still runs.
void TSavedGames::LoadPlayerLines(TCharacter& Player, const TMemIniFile& Index, bool FromMemory, const char* PowerError) {
  TStringList Lines;
  Guard(PowerError, [&] {
    Index.ReadSectionValues("Player", Lines);
    Player.LoadProperties(Lines);
    if (SavedPowerBar) SavedPowerBar->RebuildBar(Player);
    else Player.CalcStats();
    if (SavedPowerBar)
      for (const TBarPowerState& P : SavedPowerBar->BarPowers()) {
        // FromMemory decides what a missing key means. For a power with no PowerActive entry, a
        // save from disk switches it on, while the in-memory index keeps the Active value the
        // rebuilt bar reports.
        const bool On = Index.ReadBool("PowerActive", P.Name, FromMemory ? P.Active : true);
        SavedPowerBar->SetPowerState(Player, P.Name, On, Index.ReadBool("PowerEnabled", P.Name, FromMemory ? P.Enabled : true));
      }
    Index.ReadSectionValues("mastgameobject", Lines);
    if (MasterControlObject) MasterControlObject->LoadProperties(Lines);
  });
  Player.Stand();
}

bool TSavedGames::LoadPlayer(const std::string& Name) {
  // A save already checked by ReadSaveGame is not read twice; names are compared without regard to
  // case. A refusal here returns before the running game has lost anything.
  if (!Pending || !SameText(Pending->Name, Name)) {
    if (!ReadSaveGame(Name)) return false;
  }
  // Data takes the save out of Pending, so it is applied once, and keeps Index valid until the
  // function returns.
  std::unique_ptr<TSaveGameData> Data = std::move(Pending);
  Guard("Error LoadPlayer ClearTempSaveGameData: ", [&] { MapStates.clear(); });
  const TMemIniFile& Index = *Data->Index;
  TCharacter* Player = CreatePlayer(Index, "Error LoadPlayer Set Player Props: ");
  if (!Player) return false;
  *Host.MapName = ExtractFileName(Index.ReadString("MapInfo", "Name", ""));
  *Host.Scene = Index.ReadString("MapInfo", "Scene", "");
  *Host.DeathScreen = Index.ReadString("GameInfo", "DeathScreen", "");
  // The game being left must not leak into the loaded one (its journal pages, its clocks).
  if (MasterControlObject) MasterControlObject->Clear();
  if (Host.Journal) {
    Host.Journal->Clear();
    Host.Journal->AddLogEntry(Index.ReadString("AdventureLog", "List", ""));
    Host.Journal->Index = Index.ReadInteger("AdventureLog", "Index", 0);
  }
  // Has to follow MasterControlObject->Clear(), since this loads the saved game state into that
  // same object.
  LoadPlayerLines(*Player, Index, false, "Error LoadPlayer Build Power Menu: ");
  LoadedParty.clear();
  TStringList Members;
  Index.ReadSection(PartySection, Members);
  for (int I = 0; I < Members.Count(); ++I) {
    TSavedCompanion C;
    C.GUID = Index.ReadString(PartySection, Members[I], "");
    // A member without a GUID or without its own section is left out, and the others keep their
    // order.
    if (C.GUID.empty() || !Index.SectionExists(CompanionSection(C.GUID))) continue;
    TStringList Lines;
    Index.ReadSectionValues(CompanionSection(C.GUID), Lines);
    for (int K = 0; K < Lines.Count(); ++K) C.Lines.push_back(Lines[K]);
    LoadedParty.push_back(std::move(C));
  }
  Guard("Error LoadPlayer Cache Game Data: ", [&] {
    for (auto& [File, State] : Data->MapFiles) PutMapState(File, std::move(State));
  });
  return true;
}

// Needs an index made by BuildMemoryGameIndex and returns false without one. Unlike LoadPlayer it
// leaves the map states, the journal, the map name and LoadedParty alone, because the same game
// goes on.
bool TSavedGames::LoadPlayerFromMemory() {
  if (!MemoryIndex) return false;
  TCharacter* Player = CreatePlayer(*MemoryIndex, "Error LoadPlayerFromMemory Set Player Props: ");
  if (!Player) return false;
  LoadPlayerLines(*Player, *MemoryIndex, true, "Error LoadPlayerFromMemory Build Power Menu: ");
  return true;
}
