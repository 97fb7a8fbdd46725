// The main window's start-up (FormShow), one function per step or group of steps, in their order.
#include <algorithm>
#include <cstdio>

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/LogFile.h"
#include "base/PAKControl.h"
#include "base/VRX.h"
#include "base/fileFunctions.h"
#include "base/globalDeclare.h"
#include "control/AdventureLog.h"
#include "control/mainwindow/AniDemo.h"
#include "control/script/ScriptSeams.h"
#include "control/saves/SavedGames.h"
#include "objects/Character.h"
#include "control/ControlSeams.h"
#include "control/MainGlobals.h"
#include "control/MainLog.h"
#include "control/Settings.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/view/AniView.h"
#include "mapengine/resources/Resource.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Profile.h"
#include "platform/SysInfo.h"
#include "platform/SysUtils.h"

namespace {

void FlushLog() {
  if (Log) Log->Flush();
}

// A line of the start-up, flushed at once so that a start-up that dies shows how far it came.
void LogStep(const std::string& Text) {
  LogLine(Text);
  FlushLog();
}

// The game plays on without an archive or with what is left of a damaged one (files on disk may
// stand in), but a town without its people or its ground needs a word: one line for each archive
// that is missing, damaged or empty, in the log and on the terminal.
TPakManager* OpenArchive(const std::string& FileName) {
  auto* Manager = new TPakManager;
  Manager->SetFileName(FileName);
  if (FileName.empty()) return Manager;
  const TPakFile* Pak = Manager->PakFile.get();
  std::string Line;
  if (!FileExists(FileName)) {
    Line = "*** Error: archive not found: " + FileName;
    LogStep(Line);
  } else if (Pak && !Pak->Problem.empty()) {
    Line = Pak->Problem;  // the reader has logged it
    FlushLog();
  } else if (!Pak || Pak->Count() == 0) {
    Line = "*** Error: archive empty or not an archive: " + FileName;
    LogStep(Line);
  }
  if (!Line.empty()) std::fprintf(stderr, "%s\n", Line.c_str());
  return Manager;
}

}  // namespace

void TfrmMain::FormShow() {
  std::string Why = "Unknown exception";
  const bool Done = GuardTag("Main.FormShow", [&] {
    try {
      RunStartup();
    } catch (const std::exception& E) {
      Why = E.what();
      throw;
    }
  });
  // A start-up that stopped half-way has nothing to show and nothing to take input: it ends as a
  // failed resource load does, instead of leaving a window that answers nothing.
  if (!Done) {
    ReportFailure("Could not start the game: " + Why);
    Close();
  }
}

void TfrmMain::ReportFailure(const std::string& Text) {
  if (!ProgramFailed) {
    LogStep(Text);
    std::fprintf(stderr, "%s\n", Text.c_str());
  }
  ProgramFailed = true;
}

void TfrmMain::RunStartup() {
  if (!View || !Map) throw EPlatformError("the window has no view or no map");
  StartLog();                   // 1
  SetGamePath();                // 2
  SetViewBounds();              // 3
  CreateMasterControlObject();  // 4
  LogStep("Read Settings");     // 5
  PrepareFileForWrite(SettingsFile());
  const std::unique_ptr<TMemIniFile> Ini = OpenSettings();
  const TStartupSettings S = ReadStartupSettings(*Ini, GamePath);
  ApplyPathsAndArchives(S);  // 6-14
  ApplyViewSettings(S);      // 15
  LogStep("Create Globals");  // 16
  CreateGlobals();
  InitializeSound(S);      // 17
  LoadCharacterSounds();   // 18
  InitializeEventTimer(S);  // 19, 20
  LoadHotKeys(*Ini);       // 21
  if (ScreensLayer) ScreensLayer->CreatePopup();  // 22
  InitializeDX(S);         // 23-25
  LogStep("Loading cursor");  // 26
  if (ScreensLayer) ScreensLayer->CreateMousePointer();
  InitializeVRX();  // 27
  LogStep("Loading resources...");  // 28
  if (!LoadResources()) {
    LogStep("Load failed...");
    ReportFailure("Could not start the game: its resources could not be loaded (see the log)");
    FreeAll();
    Close();
    return;
  }
  if (ScreensLayer) ScreensLayer->EnableMousePointer();  // 29
  StartSongList(*Ini);
  PostMessage(Window, WM_STARTSPLASHSCREEN);  // 30
  LogStep("Load complete");
  ScheduleNextAfter();
}

void TfrmMain::StartLog() {
  if (Saves) Saves->ClearGame();
  LogStep("Start Zarn");
  DefaultCursorFrame = 0;
}

void TfrmMain::SetGamePath() {
  GamePath = ExeFolder();
  InScreen = true;
}

void TfrmMain::SetViewBounds() {
  LogStep("Set Bounds");
  View->Left = 0;
  View->Top = 0;
  View->Width = 800;
  View->Height = 600;
  LogStep("Mode=DX");
}

// The game state object (MasterControlObject) is made here, before the settings are read. The
// window still keeps the key map and the gamma step itself.
void TfrmMain::CreateMasterControlObject() {
  LogStep("Creating MasterControlObject");
  CreateGameState();
}

// The folders, text-table files and archives, in the order the start-up sets them.
void TfrmMain::ApplyPathsAndArchives(const TStartupSettings& S) {
  ItemDBFile = S.ItemDBFile;
  XRefDBFile = S.XRefDBFile;
  TitlesDBFile = S.TitlesDBFile;
  LogStep("Titles DB=" + TitlesDBFile);
  ::LogCombat = S.LogCombat;  // the characters' setting
  ArtPath = S.ArtPath;
  LogStep("ArtPath=" + ArtPath);
  SpriteLib = OpenArchive(S.SpriteLib);
  StaticLib = OpenArchive(S.StaticLib);
  EngineLib = OpenArchive(S.EngineLib);
  FlushLog();
  InterfacePath = S.InterfacePath;
  LogStep("InterfacePath=" + InterfacePath);
  InterfacePak = OpenArchive(S.InterfacePak);
  GameLib = OpenArchive(S.GameLib);
  FlushLog();
  TilePath = S.TilePath;
  LogStep("TilePath=" + TilePath);
  SoundPath = S.SoundPath;
  LogStep("SoundPath=" + SoundPath);
  SoundFxPak = OpenArchive(S.SoundFxPak);
  FlushLog();
  MapPath = S.MapPath;
  if (!MapPath.empty()) LogStep("MapPath=" + MapPath);
  SaveGamePath = S.SaveGamePath;
  LogStep("SaveGamePath=" + SaveGamePath);
  DefaultTransition = S.DefaultTransition;
  LogStep("DefaultTransition=" + DefaultTransition);
}

void TfrmMain::ApplyViewSettings(const TStartupSettings& S) {
  View->SetShowRepaint(S.ShowRepaint);
  if (S.ShowRepaint) LogStep("ShowRepaint=true");
}

void TfrmMain::InitializeSound(const TStartupSettings& S) {
  LogStep("Initializing sound");
  Sound = std::make_unique<TSoundControl>();
  SoundControl = Sound.get();
  SoundControl->SoundPath = SoundPath;
  SoundControl->Setup();
  SoundControl->SetMasterSFXVolume(S.SoundVolume);
  SoundControl->SetMusicVolume(S.MusicVolume);
}

// The settings file is opened again, as every reader of it does.
void TfrmMain::LoadCharacterSounds() {
  const std::unique_ptr<TMemIniFile> Ini = OpenSettings();
  for (const TCharacterSoundKey& K : CharacterSoundKeys) {
    *K.List = Ini->ReadString("Character", K.Name, "");
    LoadMeleeSounds(*K.List);
  }
  if (!SoundControl) return;
  for (const char* Name : {"Watch.wav", "WatchAttention.wav", "Watchbuttonmash.wav", "Click1.wav", "Click2.wav"})
    SoundControl->LoadInterfaceSFX(Name);
}

void TfrmMain::InitializeEventTimer(const TStartupSettings& S) {
  LogStep("Initializing event timer");
  PlotShadows = S.PlotShadows;
  if (PlotShadows) LogStep("PlotShadows enabled");
  UseCharacterPopUps = S.UseCharacterPopUps;
  if (UseCharacterPopUps) LogStep("UseCharacterPopUps enabled");
  UseTimer = S.UseTimer;
  if (UseTimer) LogStep("UseTimer enabled");
  Loop.UseTimer = UseTimer;
  Interval = S.Interval;
  LogStep("Interval=" + IntToStr(Interval));
  Map->UseLighting = true;
  Map->UseAmbientOnly = false;
  // The adventure log's journal folder (ArtPath + "journal\") is set here once the journal exists.
  LogStep("Start event timer");
}

// The key map belongs to the game state object; until it exists the window holds it.
void TfrmMain::LoadHotKeys(const TCustomIniFile& Ini) { KeyMap = ReadHotKeys(Ini); }

void TfrmMain::InitializeDX(const TStartupSettings& S) {
  LogStep("Initializing DX...");
  View->InitDX(Window, 800, 600, 16);
  if (!DXReady || !lpDD) throw EPlatformError("the display could not be set up");
  // Without a screen the game would run unseen for ever: it ends unless headless was asked for.
  if (lpDD->DisplayMissing()) {
    ProgramFailed = true;  // the display has said so on the terminal already
    throw EPlatformError("no display");
  }
  HasGamma = HasGammaControl();
  if (HasGamma) {
    OriginalGammaRamp = TDDGammaRamp{};
    HRESULT R = lpDD->GetGammaRamp(OriginalGammaRamp);
    if (Failed(R)) LogStep("Error TfrmMain.FormShow FGammaControl.GetGammaRamp : " + DirectDrawErrorText(R));
    FadeGammaRamp = TDDGammaRamp{};
    R = lpDD->GetGammaRamp(FadeGammaRamp);
    if (Failed(R)) LogStep("Error TfrmMain.FormShow FGammaControl.GetGammaRamp : " + DirectDrawErrorText(R));
    SetGamma(S.Gamma);
  }
  View->PrecreateMap(896, 640);
  LogStep("DX initialization complete");
  LogStep(PixelFormat565 ? "Using 565 Driver" : "Using 555 Driver");
  // Without the game's own pointer the system's stays visible over the window.
  if (!ScreensLayer) ShowSystemCursor(true);
}

bool TfrmMain::HasGammaControl() { return lpDD && lpDD->HasGammaRamp(); }

// Nothing happens for the step already applied. The game state object takes this over once it
// exists (it keeps the step for the options screens).
void TfrmMain::SetGamma(int32_t Value) {
  Value = std::clamp(Value, ZarnIni::Gamma.Min, ZarnIni::Gamma.Max);
  if (Value == Gamma || !lpDD) return;
  Gamma = Value;
  const HRESULT R = SetGammaLevel(lpDD, Value);
  if (Failed(R)) LogLine("Error TGameControlObject.SetGamma - UpdateGammaRamp : " + DirectDrawErrorText(R));
}

void TfrmMain::InitializeVRX() {
  LogStep("Initializing VRX...");
  VRXInit(GamePath, lpDDSBack);
}

void TfrmMain::StartSongList(const TCustomIniFile& Ini) {
  if (!SoundControl) return;
  SoundControl->SetCurrentSongList(ReadSetting(Ini, ZarnIni::MusicFile));
  SoundControl->MusicEnabled = true;
  SoundControl->PlayCurrentSongList();
  SoundControl->TimeLimited = true;
}

// ---- after the start-up ----

void TfrmMain::WMStartSplashScreen() {
  if (!RunOptions.StartInMap && ScreensLayer && ScreensLayer->StartSplashScreen()) return;
  StartGame();
}

void TfrmMain::WMDone() {
  FreeAll();
  Close();
}

void TfrmMain::WMStartLoad() {
  DetachInput();
  ShowPointer(DefaultCursorFrame);
  LastZoneId = -1;
}

void TfrmMain::StartDemoGame() {
  GuardTag("Main.WMStartNewCharacter", [&] {
    if (Player) ClearResources(false);
    if (SavedGames) SavedGames->ClearGame();
    if (MasterControlObject) MasterControlObject->Clear();
    if (AdventureLog) AdventureLog->Clear();
    if (ScriptStory) ScriptStory->ClearComicStrip();
    JournalQueued = false;
    StartPoint.clear();
    TransitionPicture.clear();
  });
  StartGame();
}

// The first map the settings name, its scene the default.
void TfrmMain::StartGame() {
  XRayOn = true;  // a new game shows its player through the walls
  CurrentMapName = FirstMapOfSettings(*OpenSettings());
  CurrentScene.clear();
  if (!LoadFirstMap(false)) return;
  LogLine("Start level");
  InScreen = false;
  GameInProgress = true;
  SetPointerEnabled(true);
  SetGameRunning(true);
}
