// Changing maps: the request, the fade-out on the 10 ms timer (the gamma ramp, or darkening the
// screen where the display has none), the change itself and the start on the new map.
#include "base/DXEffects.h"
#include "base/ErrorGuard.h"
#include "base/DXUtil.h"
#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/script/ScriptSeams.h"
#include "control/ControlSeams.h"
#include "control/MainLog.h"
#include "control/MapLoading.h"
#include "control/PlayOrders.h"
#include "control/saves/SavedGames.h"
#include "control/state/GlobalGameControl.h"
#include "base/FModCntrlUnit.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "mapengine/figures/AniFigure.h"
#include "mapengine/view/AniView.h"
#include "mapengine/resources/Resource.h"
#include "objects/projectiles/SpriteManager.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/SysUtils.h"

namespace {

constexpr int32_t GammaFadeSteps = 50, DarkenFadeSteps = 2;
constexpr uint8_t FadeLevelStep = 5;

std::string WithMapExtension(const std::string& FileName) {
  return ExtractFileExt(FileName).empty() ? FileName + ".lvl" : FileName;
}

// "NW" 0 ... "WW" 7 (any case); -1 for anything else.
int32_t FacingOfCode(const std::string& Code) {
  static const char* const Codes[] = {"NW", "NN", "NE", "EE", "SE", "SS", "SW", "WW"};
  for (int32_t I = 0; I < 8; ++I)
    if (SameText(Code, Codes[I])) return I;
  return -1;
}

}  // namespace

bool TfrmMain::MapExists(const std::string& FileName) {
  const std::string Name = ExtractFileName(WithMapExtension(FileName));
  // A map's name from a script is one file name: a path part never leaves the maps folder.
  if (Name.empty() || Name == "." || Name == "..") return false;
  if (FileExists(ArtPath + "maps\\" + Name)) return true;
  return GameLib && GameLib->IsInPAK("maps\\" + Name);
}

void TfrmMain::LoadNewMap(const std::string& FileName, const std::string& Scene, const std::string& AStartPoint,
                          const std::string& Transition, const std::string& Facing) {
  GuardTag("Main.LoadNewMap", [&] {
    SetGameRunning(false);
    const std::string Name = WithMapExtension(FileName);
    TAniFigure* P = PlayOrders->PlayerFigure();
    if (SameText(ExtractFileName(Name), ExtractFileName(CurrentMapName))) {
      if (P) PlayOrders->Think(P, "I'm aready here!", 0);
      // Back into the game at once, without a fade.
      SetGameRunning(true);
      return;
    }
    if (!MapExists(Name)) {
      LogLine("*** Error: Map not found: " + Name);
      return;
    }
    SetPointerEnabled(false);
    const int32_t Code = FacingOfCode(Facing);
    if (P && Code >= 0) PlayOrders->SetFacing(P, Code);
    TransitionPicture = Transition;
    if (SavedGames) SavedGames->StoreMapState();
    CurrentMapName = Name;
    CurrentScene = Scene;
    StartPoint = AStartPoint;
    FadeCounter = HasGamma ? GammaFadeSteps : DarkenFadeSteps;
    InScreen = true;
    StartFade();
  });
}

void TfrmMain::SetPointerEnabled(bool Value) {
  PointerEnabled = Value;
  if (PlayOverlays) PlayOverlays->SetPointerEnabled(Value);
}

void TfrmMain::StartFade() {
  SetTimer(Window, FadeTimerId, FadeTimerInterval, [this](TWindowHandle, uint32_t) { Timer2Timer(); });
}

void TfrmMain::Timer2Timer() {
  GuardTag("Main.Timer2Timer", [&] {
    if (FadeCounter > 0) {
      // The last step changes the map: it waits (the timer ticks on) while a script or a frame
      // still holds the map's objects.
      if (FadeCounter == 1 && !AtSafePoint()) return;
      FadeStep(FadeLevelStep, "Timer2Timer");
      if (--FadeCounter > 0) return;
      KillTimer(Window, FadeTimerId);
      // The change runs with the timer stopped, so a slow load never re-enters it.
      TransitionToANewMap();
      if (Application && Application->Terminated) return;
      FadeCounter = -1;
      StartFade();
    } else if (FadeCounter < 0) {
      if (++FadeCounter == 0) FinishMapChange();
    } else {
      KillTimer(Window, FadeTimerId);
    }
  });
}

void TfrmMain::FadeStep(uint8_t LevelStep, const char* TimerName) {
  const std::string Where = std::string("Error TfrmMain.") + TimerName;
  if (HasGamma) {
    for (int32_t I = 0; I < 256; ++I)
      FadeGammaRamp.Red[I] = FadeGammaRamp.Green[I] = FadeGammaRamp.Blue[I] = uint16_t(I * FadeLevel);
    if (lpDD) {
      const HRESULT R = lpDD->SetGammaRamp(FadeGammaRamp);
      if (R != DD_OK) LogLine(Where + " FGammaControl.SetGammaRamp : " + DirectDrawErrorText(R));
    }
    FadeLevel = FadeLevel > LevelStep ? uint8_t(FadeLevel - LevelStep) : 0;
    return;
  }
  ++DarkenSteps;
  if (!lpDD || !lpDDSFront || !lpDDSBack) return;
  const TRect Screen{0, 0, 800, 600};
  lpDDSBack->BltFast(0, 0, lpDDSFront, &Screen, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
  FillRectSub(lpDDSBack, Screen, 0x202020);
  const HRESULT R = lpDD->Flip();
  if (R != DD_OK) LogLine(Where + " - Flip : " + DirectDrawErrorText(R));
  if (PlayOverlays) PlayOverlays->RedrawPointer();
}

void TfrmMain::FinishMapChange() {
  KillTimer(Window, FadeTimerId);
  InScreen = false;
  LogLine("Start level");
  if (View) View->RedrawPending = true;
  SetGameRunning(true);
  Paused = false;
  ShowPointer(DefaultCursorFrame);
  LastZoneId = -1;
  SetPointerEnabled(true);
  if (JournalQueued) {
    JournalQueued = false;
    if (PlayOverlays) PlayOverlays->BeginJournal();
  }
}

bool TfrmMain::TransitionToANewMap() {
  bool Result = true;
  GuardTag("Main.TransitionToANewMap", [&] {
    FreeFigureImages();
    TakeTravellingCompanions();
    ClearResources(false);
    if (SoundControl) SoundControl->ClearMapsSounds();
    // The player arrives whole: no damage and no power used carried over.
    if (SavedGames && SavedGames->LoadPlayerFromMemory() && ::Player) {
      ::Player->SetHitDrain(0);
      ::Player->SetPowerDrain(0);
    }
    // The pop lists of the map left are in its stored state; the next map brings its own.
    if (MasterControlObject) MasterControlObject->ClearPopLists();
    if (!LoadMapFile(false, true)) {
      Travellers.clear();
      FreeUnplacedPlayer();
      Result = false;
      return;
    }
    LogLine("Saving \"Start of Level\"");
    if (SavedGames) {
      SavedGames->CaptureSaveImage();
      SavedGames->SaveMapDataToDisk("AutoSave");
    }
  });
  return Result;
}

bool TfrmMain::LoadASaveGame(const std::string& SaveName) {
  return GuardValue("Main.LoadASaveGame", true, [&] {
    // The save is read whole and checked first: a missing or damaged one leaves the game as it is;
    // so does a map change under way (its fade would end on the loaded game).
    if (FadeCounter > 0 || !SavedGames || !SavedGames->ReadSaveGame(SaveName)) return false;
    FreeFigureImages();
    ClearResources(false);
    if (SoundControl) SoundControl->ClearMapsSounds();
    if (ScriptStory) ScriptStory->ClearComicStrip();
    TransitionPicture.clear();
    if (!SavedGames->LoadPlayer(SaveName)) return false;
    if (::Player) XRayOn = ::Player->AutoTransparent;
    if (Saves && SavedGames == Saves.get()) TakeSavedCompanions(Saves->TakeLoadedParty());
    if (LoadMapFile(false, false)) return true;
    Travellers.clear();
    FreeUnplacedPlayer();
    return false;
  });
}

bool TfrmMain::ClearResources(bool KeepResources) {
  bool Cleared = false;
  GuardTag("Main.ClearResources", [&] {
    if (MasterControlObject) MasterControlObject->ClearCombatControl();
    HighlightedObject = nullptr;
    LastZoneId = -1;
    Cleared = !View || !Map || ClearMapResources(*View, *Map, KeepResources);
    Player = nullptr;
    ::Player = ::Current = nullptr;
    // No power of the player that went waits for a click any more (x-ray vision, teleport): the
    // pointer's normal cell, until a power switched on again with the next map sets its own.
    DefaultCursorFrame = 0;
    // The view freed the pool's sprites with the map's figures: fresh ones before the next map's.
    if (SpriteManager) SpriteManager->ReAlloc();
  });
  return Cleared;
}

// The view owns the figures it took in. A player it never took (its map failed to load, or loaded
// without taking it) belongs to nobody else: it goes here, out of the registry, the party and the
// key figure first, so that nothing frees it again or points at it.
void TfrmMain::FreeUnplacedPlayer() {
  TCharacter* Made = ::Player;
  if (!Made || Made->View) return;
  if (FigureInstances) {
    const int I = FigureInstances->IndexOfObject(Made);
    if (I >= 0) FigureInstances->PutObject(I, nullptr);
  }
  if (PartyList) PartyList->Remove(Made);
  if (Player == Made) Player = nullptr;
  if (View && View->KeyFigure == Made) View->KeyFigure = nullptr;
  if (HighlightedObject == Made) HighlightedObject = nullptr;
  ::Player = ::Current = nullptr;
  delete Made;
}

// The bit planes of the art go with the map; art that is drawn again builds its plane anew.
void TfrmMain::FreeFigureImages() {
  GuardTag("Main.FreeFigureImages", [&] {
    for (int32_t I = 0; Figures && I < Figures->Count(); ++I)
      if (auto* Art = dynamic_cast<TResource*>(Figures->Objects(I))) Art->FreeBitPlane();
  });
}

void TfrmMain::PlaceNPCList() {
  GuardTag("Main.PlaceNPCList", [&] {
    if (StartPoint.empty()) {
      LogLine("*** Minor Problem: No starting point specified");
      return;
    }
    std::vector<TAniFigure*> Corners = StartPointCorners(StartPoint);
    if (Corners.empty()) {
      LogLine("*** Minor Problem: Starting point not found: " + StartPoint);
      return;
    }
    const int32_t Members = PartyList && PartyList->Count() > 0 ? PartyList->Count() : (Player ? 1 : 0);
    for (int32_t I = 0; I < Members && I < int32_t(Corners.size()); ++I) {
      auto* Member = PartyList && PartyList->Count() > 0 ? static_cast<TAniFigure*>(PartyList->Get(I)) : Player;
      if (Member) Member->SetPos(Corners[size_t(I)]->X, Corners[size_t(I)]->Y, Corners[size_t(I)]->Z);
    }
  });
}
