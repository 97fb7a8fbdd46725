// The main window's start-up, one function per step, in the order FormShow runs them.
#include <algorithm>
#include <cmath>

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/LogFile.h"
#include "base/PAKControl.h"
#include "base/VRX.h"
#include "base/fileFunctions.h"
#include "base/globalDeclare.h"
#include "control/AniDemo.h"
#include "objects/MapObjects.h"
#include "mapengine/EngineLists.h"
#include "mapengine/MapObjectSeam.h"
#include "control/MainLog.h"
#include "mapengine/AniMap.h"
#include "mapengine/AniView.h"
#include "mapengine/CharacterResource.h"
#include "mapengine/Parts.h"
#include "mapengine/Resource.h"
#include "mapengine/XRayMask.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/Profile.h"
#include "platform/SysInfo.h"
#include "platform/SysUtils.h"

namespace {

const char* const Settings = "Settings";
const char* const DefaultSongList = "fill_S1.ogg,fill_S2.ogg,fill_S3.ogg,fill_S4.ogg";
constexpr int32_t DefaultInterval = 30, MaxInterval = 1000;
constexpr int32_t BlobWidth = 74, BlobHeight = 40;

void FlushLog() {
  if (Log) Log->Flush();
}

bool IsSeparator(char C) { return C == '\\' || C == '/'; }

// A path setting. A missing or empty key gives Default; a relative value is taken from the game
// folder (the folder the program runs from is not the game folder on Linux).
std::string PathSetting(const TCustomIniFile& Ini, const std::string& Key, const std::string& Default) {
  std::string Value = Trim(Ini.ReadString(Settings, Key, ""));
  if (Value.empty()) return Default;
  return IsSeparator(Value[0]) ? Value : GamePath + Value;
}

// A folder setting always ends in a separator.
std::string FolderSetting(const TCustomIniFile& Ini, const std::string& Key, const std::string& Default) {
  std::string Folder = PathSetting(Ini, Key, Default);
  return IsSeparator(Folder.back()) ? Folder : Folder + "\\";
}

// A folder global from its setting, logged as Name + "=" + the folder.
void SetFolder(std::string& Folder, const TCustomIniFile& Ini, const std::string& Key, const std::string& Default,
               const std::string& Name) {
  Folder = FolderSetting(Ini, Key, Default);
  LogLine(Name + "=" + Folder);
  FlushLog();
}

// An archive manager on ArtPath + the setting's file name, the whole lower-cased.
TPakManager* OpenArchive(const TCustomIniFile& Ini, const std::string& Key, const std::string& Default) {
  auto* Manager = new TPakManager;
  Manager->SetFileName(LowerCase(ArtPath + Ini.ReadString(Settings, Key, Default)));
  return Manager;
}

// On only for the text "true" in any case.
bool OnOffSetting(const TCustomIniFile& Ini, const std::string& Key) {
  return SameText(Trim(Ini.ReadString(Settings, Key, "")), "true");
}

// A volume of the settings, kept within what the sound control takes.
int32_t VolumeSetting(const TCustomIniFile& Ini, const std::string& Key, int32_t Default) {
  return std::clamp(Ini.ReadInteger(Settings, Key, Default), 0, 255);
}

// The [Character] sound lists, in the order they are read, and the globals they fill.
struct TCharacterSoundKey {
  const char* Key;
  std::string* List;
};
const TCharacterSoundKey CharacterSoundKeys[] = {
    {"NormalHit1Sounds", &NormalHit1Sounds},     {"NormalHit2Sounds", &NormalHit2Sounds},
    {"NormalHit3Sounds", &NormalHit3Sounds},     {"NormalHit4Sounds", &NormalHit4Sounds},
    {"Strength1HitSounds", &Strength1HitSounds}, {"Strength2HitSounds", &Strength2HitSounds},
    {"Normal1MissSounds", &Normal1MissSounds},   {"Normal2MissSounds", &Normal2MissSounds},
    {"Normal3MissSounds", &Normal3MissSounds},   {"Normal4MissSounds", &Normal4MissSounds},
    {"Speed1MissSounds", &Speed1MissSounds},     {"Speed2MissSounds", &Speed2MissSounds},
    {"Speed3MissSounds", &Speed3MissSounds},     {"Speed4MissSounds", &Speed4MissSounds},
    {"MPainSounds", &MPainSounds},               {"MDeathSounds", &MDeathSounds},
    {"FPainSounds", &FPainSounds},               {"FDeathSounds", &FDeathSounds},
};
const char* const InterfaceSounds[] = {"Watch.wav", "WatchAttention.wav", "Watchbuttonmash.wav", "Click1.wav",
                                       "Click2.wav"};

// The blob shadow laid under figures: a soft ellipse that the drawing subtracts from the floor,
// strongest in its middle; black, its colour key, subtracts nothing.
std::unique_ptr<TDDSurface> MakeShadowBlob(TDirectDraw& DD) {
  std::unique_ptr<TDDSurface> S = DD.CreateSurface(BlobWidth, BlobHeight, DDSCAPS_OFFSCREENPLAIN);
  if (!S) return S;
  const TPixelFormat F = S->Format();
  const double Rx = BlobWidth / 2.0, Ry = BlobHeight / 2.0;
  for (int32_t Y = 0; Y < BlobHeight; ++Y)
    for (int32_t X = 0; X < BlobWidth; ++X) {
      const double Dx = (X + 0.5 - Rx) / Rx, Dy = (Y + 0.5 - Ry) / Ry;
      const double D = 1.0 - (Dx * Dx + Dy * Dy);
      const int32_t V = D <= 0 ? 0 : int32_t(std::lround(std::min(1.0, D * 1.6) * 96));
      S->Row(Y)[X] = ColorTo16(RGB(V, V, V), F);
    }
  const TDDColorKey Key{ColorTo16(clBlack, F), ColorTo16(clBlack, F)};
  S->SetColorKey(DDCKEY_SRCBLT, &Key);
  return S;
}

}  // namespace

void TfrmMain::FormShow() {
  const bool Done = GuardTag("Main.FormShow", [&] {
    if (!View || !Map) throw EPlatformError("the window has no view or no map");
    StartLog();
    SetGamePath();
    SetViewBounds();
    LogLine("Read Settings");
    const std::string IniFile = GamePath + "zarn.ini";
    PrepareFileForWrite(IniFile);
    TIniFile Ini(IniFile);
    ReadSettings(Ini);
    LogLine("Create Globals");
    CreateGlobals();
    InitializeSound(Ini);
    LoadCharacterSounds(Ini);
    InitializeEventTimer(Ini);
    InitializeDX(Ini);
    InitializeVRX();
    LogLine("Loading resources...");
    if (!LoadResources()) {
      LogLine("Load failed...");
      FlushLog();
      StartupFailed = true;
      FreeAll();
      Close();
      return;
    }
    StartSongList(Ini);
    LogLine("Load complete");
    FlushLog();
    StartGame();
  });
  // A start-up that stopped half-way has nothing to show and nothing to take input: it ends as a
  // failed resource load does.
  if (!Done) {
    StartupFailed = true;
    Close();
  }
}

void TfrmMain::StartLog() {
  LogLine("Start Zarn");
  DefaultCursorFrame = 0;
}

void TfrmMain::SetGamePath() {
  GamePath = ExeFolder();
  InScreen = true;
}

void TfrmMain::SetViewBounds() {
  LogLine("Set Bounds");
  View->Left = 0;
  View->Top = 0;
  View->Width = 800;
  View->Height = 600;
  LogLine("Mode=DX");
}

void TfrmMain::ReadSettings(const TCustomIniFile& Ini) {
  ReadPathsAndOpenArchives(Ini);
  ReadDisplaySettings(Ini);
}

// The folders, text-table files and archives, in the order the main window sets them; the log is
// flushed after each step.
void TfrmMain::ReadPathsAndOpenArchives(const TCustomIniFile& Ini) {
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
}

void TfrmMain::ReadDisplaySettings(const TCustomIniFile& Ini) {
  if (OnOffSetting(Ini, "ShowRepaint")) {
    View->SetShowRepaint(true);
    LogLine("ShowRepaint=true");
  }
}

// The engine-wide lists; the parts cache makes the loader know the character and layer classes.
void TfrmMain::CreateGlobals() {
  GuardTag("Engine.CreateGlobals", [&] {
    CreateEngineLists();
    MapObjectFactory = GameObjectFactory();
    Parts = std::make_unique<TPartManager>(ItemDBFile, XRefDBFile);
    PartManager = Parts.get();
    RegisterCharacterResourceClasses();
  });
}

void TfrmMain::InitializeSound(const TCustomIniFile& Ini) {
  LogLine("Initializing sound");
  Sound = std::make_unique<TSoundControl>();
  SoundControl = Sound.get();
  SoundControl->SoundPath = SoundPath;
  SoundControl->Setup();
  SoundControl->SetMasterSFXVolume(VolumeSetting(Ini, "SoundVolume", 127));
  SoundControl->SetMusicVolume(VolumeSetting(Ini, "MusicVolume", 255));
}

// Every [Character] list into its global, each of its names preloaded as a character sound; then
// the interface sounds.
void TfrmMain::LoadCharacterSounds(const TCustomIniFile& Ini) {
  for (const TCharacterSoundKey& K : CharacterSoundKeys) {
    *K.List = Ini.ReadString("Character", K.Key, "");
    LoadMeleeSounds(*K.List);
  }
  for (const char* Name : InterfaceSounds) SoundControl->LoadInterfaceSFX(Name);
}

void TfrmMain::InitializeEventTimer(const TCustomIniFile& Ini) {
  LogLine("Initializing event timer");
  PlotShadows = Ini.ReadInteger(Settings, "Shadows", 1) != 0;
  if (PlotShadows) LogLine("PlotShadows enabled");
  UseCharacterPopUps = OnOffSetting(Ini, "UseCharacterPopUps");
  if (UseCharacterPopUps) LogLine("UseCharacterPopUps enabled");
  UseTimer = OnOffSetting(Ini, "UseTimer");
  if (UseTimer) LogLine("UseTimer enabled");
  Loop.UseTimer = UseTimer;
  // An interval of 0 or less would spin the loop; anything longer than a second is no game.
  Interval = Ini.ReadInteger(Settings, "Interval", DefaultInterval);
  if (Interval <= 0) Interval = DefaultInterval;
  Interval = std::min(Interval, MaxInterval);
  LogLine("Interval=" + IntToStr(Interval));
  Map->UseLighting = true;
  Map->UseAmbientOnly = false;
  LogLine("Start event timer");
}

void TfrmMain::InitializeDX(const TCustomIniFile& Ini) {
  LogLine("Initializing DX...");
  View->InitDX(Window, 800, 600, 16);
  if (!DXReady || !lpDD) throw EPlatformError("the display could not be set up");
  HasGamma = lpDD->HasGammaRamp();
  if (HasGamma) {
    const HRESULT R = lpDD->GetGammaRamp(OriginalGammaRamp);
    if (Failed(R)) LogLine("Error TfrmMain.FormShow FGammaControl.GetGammaRamp : " + DDErrorString(R));
    SetGamma(Ini.ReadInteger(Settings, "Gamma", 255));
  }
  View->PrecreateMap(896, 640);
  LogLine("DX initialization complete");
  LogLine(PixelFormat565 ? "Using 565 Driver" : "Using 555 Driver");
  // There is no pointer of the game's own yet: the system's stays visible over the window.
  ShowSystemCursor(true);
}

// The gamma step is clamped to the range that still gives a picture (a hand-edited 0 would
// blacken the display with no way back).
void TfrmMain::SetGamma(int32_t Value) {
  if (Value == Gamma || !lpDD) return;
  Gamma = Value;
  const HRESULT R = SetGammaLevel(lpDD, Value);
  if (Failed(R)) LogLine("Error TfrmMain.SetGamma : " + DDErrorString(R));
}

void TfrmMain::InitializeVRX() {
  LogLine("Initializing VRX...");
  VRXInit(GamePath, lpDDSBack);
}

bool TfrmMain::LoadResources() {
  return GuardTag("Main.LoadResources", [&] {
    LoadConsole();
    View->SetInterval(uint16_t(Interval));
  });
}

// The window's own pictures: the blob shadow and the x-ray window.
void TfrmMain::LoadConsole() {
  LogLine("Loading console...");
  Blob = MakeShadowBlob(*lpDD);
  ShadowBlob = Blob.get();
  std::unique_ptr<TBitmap> Mask = MakeXRayMask(HardXRayRim);
  View->SetXRayMask(Mask.get());
  LogLine("Console load Complete");
}

void TfrmMain::StartSongList(const TCustomIniFile& Ini) {
  SoundControl->SetCurrentSongList(Ini.ReadString("Music", "file", DefaultSongList));
  SoundControl->MusicEnabled = true;
  SoundControl->PlayCurrentSongList();
  SoundControl->TimeLimited = true;
}

// The front end is not built yet: the game starts on the first scene at once. Without a scene there
// is nothing to play; a run with a frame limit then ends, any other waits for Esc.
void TfrmMain::StartGame() {
  if (!LoadMapFile()) {
    if (RunOptions.FrameLimit >= 0) Close();
    return;
  }
  LogLine("Start level");
  InScreen = false;
  GameInProgress = true;
  SetGameRunning(true);
}
