// The main window's shut-down. Every step tolerates what a start-up that stopped half-way left
// behind, and a step that fails does not keep the others from running.
#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/LogFile.h"
#include "base/PAKControl.h"
#include "base/VRX.h"
#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/MapLoading.h"
#include "control/MainGlobals.h"
#include "control/MainLog.h"
#include "control/saves/SavedGames.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/view/AniView.h"
#include "mapengine/resources/Parts.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"

namespace {

void FreeManager(TPakManager*& Manager) {
  delete Manager;
  Manager = nullptr;
}

}  // namespace

// The steps and their log lines in the order of the shut-down.
void TfrmMain::FreeAll() {
  if (FreedAll) return;
  FreedAll = true;
  SetGameRunning(false);
  GuardTag("Main.FreeAll", [&] { FreeScene(); });
  GuardTag("Main.FreeAll", [&] {
    LogLine("Freeing globals");
    FreeGlobals();
  });
  GuardTag("Main.FreeAll", [&] {
    LogLine("Freeing dialogs");
    FreeLayersAbove();
  });
  GuardTag("Main.FreeAll", [&] {
    LogLine("Freeing console");
    FreeConsole();
  });
  GuardTag("Main.FreeAll", [&] {
    LogLine("Freeing MasterGameObject");
    FreeGameState();
  });
  GuardTag("Main.FreeAll", [&] { FreePakManagers(); });
  GuardTag("Main.FreeAll", [&] {
    LogLine("Clearing tmp files");
    if (Saves) Saves->ClearGame();
  });
  GuardTag("Main.FreeAll", [&] { FreeDisplay(); });
  GuardTag("Main.FreeAll", [&] { FreeSound(); });
}

// The figures go before the art they show, and the art before the driver that drew it.
void TfrmMain::FreeScene() {
  LogLine("Freeing resources");
  if (View) View->SetActive(false);
  if (View && Map) ClearMapResources(*View, *Map);
  Player = nullptr;
  ::Player = ::Current = nullptr;
  CameraFollows = false;
  if (View) View->uncreateMap();
  if (Sound) Sound->ClearMapsSounds();
}

void TfrmMain::FreePakManagers() {
  LogLine("Freeing PAK managers");
  FreeManager(InterfacePak);
  FreeManager(SpriteLib);
  FreeManager(StaticLib);
  FreeManager(EngineLib);
  FreeManager(GameLib);
  FreeManager(SoundFxPak);
}

void TfrmMain::FreeDisplay() {
  LogLine("Terminating VRX");
  VRXShutDown();
  LogLine("Terminating DX...");
  if (View) View->CloseDX();
  LogLine("DX terminated");
}

// The sound control goes last, once nothing can ask it for a sound any more.
void TfrmMain::FreeSound() {
  if (!Sound) return;
  LogLine("Freeing music");
  Sound->ClearMapsSounds();
  if (SoundControl == Sound.get()) SoundControl = nullptr;
  Sound.reset();
}

