// Writing a saved game: the in-memory game index, "game.idx", the map files and the thumbnail,
// into a scratch folder that takes the old save's place only once it is whole.
#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/globalDeclare.h"
#include "control/AdventureLog.h"
#include "control/saves/SavedGames.h"
#include "control/state/GlobalGameControl.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "platform/SysUtils.h"

namespace {

// IsValidSaveName refuses a leading dot, so a folder with this prefix is never listed as a save
// and no save can take its name.
constexpr const char* ScratchPrefix = ".saving-";
constexpr const char* WriterError = "Error TfrmMain.SaveMapDataToDisk ";

void LogLine(const std::string& Text) {
  if (Log) Log->Log(Text);
}

std::string PlayerSection() {
  return ::Player && !::Player->GUID.empty() ? ::Player->GUID : std::string("Player");
}

// The file need not exist: PlayerArtOf falls back to a gallery figure when it is not found on
// loading.
std::string PlayerArtPath() { return "playergallery\\" + (::Player ? ::Player->GetName() : std::string()) + ".pox"; }

void WritePlayerAndGameState(TMemIniFile& Ini) {
  TStringList Lines;
  if (::Player) ::Player->SaveProperties(Lines);
  WriteLines(Ini, PlayerSection(), Lines);
  Lines.Clear();
  // Without a MasterControlObject no line is written and the section does not come into being, so
  // SaveIndexIsWhole does not ask for its "cheesemode" key.
  if (MasterControlObject) MasterControlObject->SaveProperties(Lines);
  WriteLines(Ini, "mastgameobject", Lines);
}

void WritePowers(TMemIniFile& Ini, bool ForMemory) {
  if (!SavedPowerBar) return;
  for (const TBarPowerState& P : SavedPowerBar->BarPowers()) {
    // A power with Active true and SaveActive false is written as off for a map change but as on
    // in game.idx.
    Ini.WriteBool("PowerActive", P.Name, ForMemory ? P.Active && P.SaveActive : P.Active);
    Ini.WriteBool("PowerEnabled", P.Name, P.Enabled);
  }
}

// The companions in the party, in party order: [Party] N = GUID, and each one's whole form in its
// own section, so that a load gives them back wherever the save was made.
void WriteParty(TMemIniFile& Ini) {
  // K walks the party while N numbers the companions written, so skipped members leave no gaps:
  // with the player at 0 and a companion at 1, the companion gets key 0. A GUID with brackets or
  // line breaks is skipped because it would break the "[Party ...]" header that SaveFileText
  // writes.
  for (int32_t K = 0, N = 0; PartyList && K < PartyList->Count(); ++K) {
    auto* C = static_cast<TCharacter*>(PartyList->Get(K));
    if (!C || C == ::Player || C->Dead || C->GUID.empty() || C->GUID.find_first_of("[]\r\n") != std::string::npos) continue;
    TStringList Lines;
    C->SaveWholeForm = true;
    C->SaveProperties(Lines);
    C->SaveWholeForm = false;
    Ini.WriteString(PartySection, IntToStr(N++), C->GUID);
    WriteLines(Ini, CompanionSection(C->GUID), Lines);
  }
}

// Scratch folders of saves that were cut off, and old saves a swap could not remove.
void RemoveLeftovers(const std::string& Root) {
  for (const TFoundFile& F : FindFiles(Root, ".*"))
    if (F.IsDirectory && (F.Name.rfind(ScratchPrefix, 0) == 0 || F.Name.find(".old-") != std::string::npos))
      DeleteTree(IncludeTrailingBackslash(Root) + F.Name, Root);
}

}  // namespace

// Replaces the whole index, so a pointer from MemoryGameIndex is no longer valid afterwards. The
// journal and the companions are not put in; LoadPlayerFromMemory does not read them.
void TSavedGames::BuildMemoryGameIndex() {
  MemoryIndex = std::make_unique<TMemIniFile>();
  TMemIniFile& Ini = *MemoryIndex;
  Ini.WriteString("MapInfo", "Name", *Host.MapName);
  Ini.WriteString("MapInfo", "Scene", *Host.Scene);
  Ini.WriteString("GameInfo", "DeathScreen", *Host.DeathScreen);
  Ini.WriteString("ArtResource", "path", PlayerArtPath());
  WritePowers(Ini, true);
  for (size_t I = 0; I < MapStates.size(); ++I) Ini.WriteString("Maps", IntToStr(int64_t(I)), MapStates[I].first);
  WritePlayerAndGameState(Ini);
}

void TSavedGames::WriteGameIndex(TMemIniFile& Ini) {
  Ini.WriteString("MapInfo", "Name", *Host.MapName);
  Ini.WriteString("MapInfo", "Scene", *Host.Scene);
  Ini.WriteString("GameInfo", "DeathScreen", *Host.DeathScreen);
  Ini.WriteString("ArtResource", "path", PlayerArtPath());
  std::string List;
  if (Host.Journal)
    for (int I = 0; I < Host.Journal->Entries.Count(); ++I) List += (I ? "," : "") + Host.Journal->Entries[I];
  Ini.WriteString("AdventureLog", "List", List);
  Ini.WriteInteger("AdventureLog", "Index", Host.Journal ? Host.Journal->Index : 0);
  for (size_t I = 0; I < MapStates.size(); ++I) Ini.WriteString("Maps", IntToStr(int64_t(I)), MapStates[I].first);
  WritePlayerAndGameState(Ini);
  WritePowers(Ini, false);
  WriteParty(Ini);
}

// Saving does not call this: WriteSaveFolder stores whatever picture Host.Image gives, so the
// capture has to be made beforehand, while the wanted screen is shown.
void TSavedGames::CaptureSaveImage() {
  GuardTag("TfrmMain.CaptureSaveImage", [&] {
    if (Host.CaptureImage) Host.CaptureImage();
  });
}

bool TSavedGames::SaveMapDataToDisk(const std::string& Name) {
  if (!IsValidSaveName(Name)) {
    LogLine(WriterError + std::string("refused the save name \"") + Name + "\"");
    return false;
  }
  // During a map change MapName already names the next map, so a save would pair that name with
  // the old map's objects.
  if (Host.MapChangePending && Host.MapChangePending()) {
    LogLine(WriterError + std::string("no save while the map changes: ") + Name);
    return false;
  }
  // WriteSaveFolder writes from MapStates alone, so the current map has to be stored there first.
  StoreMapState();
  return WriteSaveFolder(Name);
}

bool TSavedGames::WriteSaveFolder(const std::string& Name) {
  const std::string Root = GamePath + SaveGamesFolder;
  // Declared outside the guard because it also tells the cleanup what to do: while it is not
  // empty, the scratch folder has not been swapped in and is deleted at the end.
  std::string Scratch;
  const auto Step = [](const std::string& What) {
    if (SaveHooks.AfterStep) SaveHooks.AfterStep(What);
  };
  const bool Written = Guard(WriterError, [&] {
    if (!ForceDirectories(Root)) throw EWriteError("cannot make " + Root);
    // Runs before the new scratch folder is made, which would otherwise match the prefix and be
    // removed too.
    RemoveLeftovers(Root);
    Scratch = CreateUniqueFolder(Root, ScratchPrefix);
    if (Scratch.empty()) throw EWriteError("cannot make a folder in " + Root);
    const auto Write = [&](const std::string& File, const std::string& Text) {
      if (!WriteFileAtomic(Scratch + "/" + File, Text)) throw EWriteError("cannot write " + File);
      Step(File);
    };
    TMemIniFile Index;
    WriteGameIndex(Index);
    Write("game.idx", SaveFileText(Index));
    for (const auto& [File, State] : MapStates) {
      // The reader applies the same test to each [Maps] value, so a bad name stops the save here
      // and the old one stays.
      if (!IsMapStateFileName(File)) throw EWriteError("not a map file name: " + File);
      Write(File, SaveFileText(*State));
    }
    // The thumbnail has its own guard, whose result is ignored: a picture that cannot be written
    // does not cost the player the save.
    Guard(WriterError, [&] {
      if (TBitmap* Image = Host.Image ? Host.Image() : nullptr) Image->SaveToFile(Scratch + "/image.bmp");
    });
    Step("image.bmp");
    if (!ReplaceFolder(Scratch, Root + Name)) throw EWriteError("cannot put the save in place: " + Name);
    Scratch.clear();
    Step("done");
  });
  if (!Scratch.empty()) DeleteTree(Scratch, Root);
  return Written;
}

void TSavedGames::ClearGame() {
  MapStates.clear();
  LoadedParty.clear();
  MemoryIndex.reset();
  Pending.reset();
}
