// The program entry. It opens the log, makes sure only one copy runs, reads the folders and opens
// the archives from "zarn.ini", and shuts down in the reverse order. Each start-up step is its own
// function, so that the main window can take them over as it arrives.
#include <string>
#include <vector>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/PAKControl.h"
#include "base/fileFunctions.h"
#include "base/globalDeclare.h"
#include "platform/Profile.h"
#include "platform/SingleInstance.h"
#include "platform/SysInfo.h"
#include "platform/SysUtils.h"

namespace {

const char* const InstanceLockName = "MorvaskZarnik";
const char* const Settings = "Settings";

std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> Args;
  for (int I = 1; I <= ParamCount(); ++I) Args.push_back(ParamStr(I));
  return Args;
}

// The log in the executable's folder. False when it cannot be made: another copy of the program
// holds it, and this copy ends without a word.
bool CreateLog() {
  try {
    Log = new TLog(ExeFolder() + "Zarn.log", CommandLineArguments(), ExeFolder() + "zarn.ini");
    return true;
  } catch (...) {
    Log = nullptr;
    return false;
  }
}

void FreeLog() {
  if (!Log) return;
  Log->LogText("Terminating application...");
  Log->LogText("Terminating application...");
  Log->LogText("Application terminated");
  delete Log;
  Log = nullptr;
}

void FlushLog() {
  if (Log) Log->Flush();
}

void LogLine(const std::string& Text) {
  if (Log) Log->Log(Text);
}

bool IsSeparator(char C) { return C == '\\' || C == '/'; }

// A path setting. A missing or empty key gives Default; a relative value is taken from the game
// folder (the folder the program runs from is not the game folder on Linux).
std::string PathSetting(const TIniFile& Ini, const std::string& Key, const std::string& Default) {
  std::string Value = Trim(Ini.ReadString(Settings, Key, ""));
  if (Value.empty()) return Default;
  return IsSeparator(Value[0]) ? Value : GamePath + Value;
}

// A folder setting always ends in a separator.
std::string FolderSetting(const TIniFile& Ini, const std::string& Key, const std::string& Default) {
  std::string Folder = PathSetting(Ini, Key, Default);
  return IsSeparator(Folder.back()) ? Folder : Folder + "\\";
}

// An archive manager on ArtPath + the setting's file name, the whole lower-cased.
TPakManager* OpenArchive(const TIniFile& Ini, const std::string& Key, const std::string& Default) {
  auto* Manager = new TPakManager;
  Manager->SetFileName(LowerCase(ArtPath + Ini.ReadString(Settings, Key, Default)));
  return Manager;
}

void SetGamePath() { GamePath = ExeFolder(); }

// A folder global from its setting, logged as Name + "=" + the folder.
void SetFolder(std::string& Folder, const TIniFile& Ini, const std::string& Key, const std::string& Default,
               const std::string& Name) {
  Folder = FolderSetting(Ini, Key, Default);
  LogLine(Name + "=" + Folder);
  FlushLog();
}

// The folders, text-table files and archives, in the order the main window sets them; the log is
// flushed after each step.
void ReadPathsAndOpenArchives() {
  GuardTag("Main.FormShow", [] {
    const std::string IniFile = GamePath + "zarn.ini";
    PrepareFileForWrite(IniFile);
    TIniFile Ini(IniFile);
    ItemDBFile = PathSetting(Ini, "ItemDB", GamePath + "items.db");
    FlushLog();
    XRefDBFile = PathSetting(Ini, "XRefDB", GamePath + "xref.db");
    FlushLog();
    TitlesDBFile = PathSetting(Ini, "TitlesDB", GamePath + "titles.db");
    LogLine("Titles DB=" + TitlesDBFile);
    FlushLog();
    SetFolder(ArtPath, Ini, "ArtPath", GamePath, "ArtPath");
    SpriteLib = OpenArchive(Ini, "spritelib", "sprite.ag");
    StaticLib = OpenArchive(Ini, "staticlib", "static.ag");
    EngineLib = OpenArchive(Ini, "enginelib", "engine.ag");
    FlushLog();
    SetFolder(InterfacePath, Ini, "Interface", ArtPath + "interface", "InterfacePath");
    InterfacePak = OpenArchive(Ini, "interfacepak", "interface.ag");
    GameLib = OpenArchive(Ini, "Gamelib", "game.ag");
    FlushLog();
    SetFolder(TilePath, Ini, "TilePath", GamePath, "TilePath");
    SetFolder(SoundPath, Ini, "SoundPath", GamePath, "SoundPath");
    SoundFxPak = OpenArchive(Ini, "SoundFxPAK", "Sound.ag");
    FlushLog();
    SetFolder(SaveGamePath, Ini, "SaveGamePath", GamePath + "savegames\\", "SaveGamePath");
  });
}

void FreeManager(TPakManager*& Manager) {
  delete Manager;
  Manager = nullptr;
}

void FreePakManagers() {
  LogLine("Freeing PAK managers");
  FreeManager(InterfacePak);
  FreeManager(SpriteLib);
  FreeManager(StaticLib);
  FreeManager(EngineLib);
  FreeManager(GameLib);
  FreeManager(SoundFxPak);
}

}  // namespace

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  SetGamePath();
  if (!CreateLog()) return 0;
  TSingleInstance Instance(InstanceLockName);
  if (Instance.Acquire()) {
    ReadPathsAndOpenArchives();
    LogLine("The game itself is not built yet: the program ends after its start-up steps");
    FlushLog();
    FreePakManagers();
  }
  FreeLog();
  return 0;
}
