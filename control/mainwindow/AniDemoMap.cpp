// Loading a map into the game, as a new game, a loaded game and a map change do it: the loading
// picture, the map file read and brought to life, the player made the key figure, the zones
// moved to video memory, the theme's music, the load scripts and the party on its start point.
#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/ControlSeams.h"
#include "control/MainGlobals.h"
#include "control/MainLog.h"
#include "control/MapLoading.h"
#include "control/Party.h"
#include "control/Settings.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/view/AniView.h"
#include "mapengine/EngineLists.h"
#include "mapengine/resources/Parts.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "platform/Classes.h"
#include "platform/SysUtils.h"

namespace {

bool SameScene(const std::string& Scene) { return Scene.empty() || SameText(Scene, "default"); }

bool Visited(const std::string& Key) {
  int Index = 0;
  return VisitedMaps && VisitedMaps->Find(LowerCase(Key), Index);
}

}  // namespace

void TfrmMain::SetLoaderPercent(int32_t Percent) {
  LoaderPercent = Percent;
  if (PlayOverlays) PlayOverlays->SetLoaderPercent(Percent);
}

bool TfrmMain::LoadMapFile(bool NewGame, bool PlaceParty) {
  bool Loaded = false;
  GuardTag("Main.LoadMapFile", [&] {
    LogLine(std::string(53, '-'));
    SetPointerEnabled(false);
    const std::string Picture = TransitionPicture.empty() ? DefaultTransition : TransitionPicture + ".bmp";
    LogLine("Init");
    if (PlayOverlays) PlayOverlays->InitLoader(Picture);
    // Every map gives the icons back, whatever the last one's scripts did to them.
    if (PlayOverlays) PlayOverlays->GiveIconsBack();
    EarthQuakeActive = false;
    if (HasGamma && lpDD) {
      const HRESULT R = SetGammaLevel(lpDD, Gamma > 0 ? Gamma : 100);
      if (Failed(R)) LogLine("Error TfrmMain.Timer2Timer FGammaControl.SetGammaRamp : " + DirectDrawErrorText(R));
      FadeLevel = 255;
    }
    View->KeyFigure = nullptr;
    if (SpawnList) SpawnList->Clear();
    const std::string MapName = LowerCase(ChangeFileExt(ExtractFileName(CurrentMapName), ""));
    const std::string SceneName = SameScene(CurrentScene) ? "Default Scene" : CurrentScene;
    LogLine("Loading map...");
    TMapFileRequest Request;
    Request.FileName = CurrentMapName;
    Request.Scene = SceneName;
    Request.MapVisited = Visited(MapName);
    Request.SceneVisited = Visited(MapName + "|" + SceneName);
    Request.ZonesToVideo = true;
    Request.Progress = [this](int32_t Percent) { SetLoaderPercent(Percent); };
    if (!NewGame && SavedGames) Request.RestoreState = [] { SavedGames->RestoreMapState(); };
    if (!::LoadMapFile(*View, *Map, Request)) {
      // The program ends from its message loop: nothing is freed under the loader's feet here.
      if (PlayOverlays) PlayOverlays->ReleaseLoader();
      ReportFailure(std::string(NewGame ? "Could not start the game" : "Could not go on with the game") + ": the map " +
                    CurrentMapName + " could not be loaded");
      Close();
      return;
    }
    {
      const std::unique_ptr<TMemIniFile> Ini = OpenSettings();
      MapDisplayName = ::MapDisplayName(*Ini, CurrentMapName);
    }
    FreeUnplacedPlayer();
    if (PartyList)
      for (int I = 0; I < PartyList->Count(); ++I)
        if (auto* Member = static_cast<TAniFigure*>(PartyList->Get(I))) Member->SetEnabled(true);
    BringTravellingCompanions();
    MakePlayerTheKeyFigure();
    // A new game's player brings the powers it owns (and those a test run gives it): the power bar
    // shows them.
    if (NewGame && ::Player)
      for (const std::string& Power : RunOptions.Powers) ::Player->AddTitle(LowerCase(Power));
    if (NewGame && ::Player && PowersLayer) PowersLayer->RebuildPowerBar(*::Player);
    SetLoaderPercent(99);
    if (PlayOverlays) PlayOverlays->ReleaseLoader();
    LogLine("Initialization complete");
    LogLine("Setting theme");
    CurrentTheme = Themes && Themes->Count() > 0 ? Themes->Names(0) : std::string();
    // The stored pop lists were put back before the map reached the view: show them now.
    if (!NewGame && MasterControlObject) MasterControlObject->RefreshPopLists();
    LogLine("Running load scripts");
    SetLoaderPercent(100);
    SetPointerEnabled(true);
    LogLine("Load complete");
    View->RedrawPending = true;
    if (PlaceParty) PlaceNPCList();
    Loaded = true;
  });
  if (PlayOverlays && !Loaded) PlayOverlays->ReleaseLoader();
  return Loaded;
}

void TfrmMain::MakePlayerTheKeyFigure() {
  Player = RegisteredFigure("player");
  if (!::Player) ::Player = dynamic_cast<TCharacter*>(Player);
  if (::Player) Player = ::Player;
  ::Current = ::Player;
  PutPlayerFirst();
  View->KeyFigure = Player;
  if (::Player) ::Player->SetAIMode(TAIMode::None);
  if (Player) Player->HitTestable = false;  // the focus character is never the figure under the pointer
  if (Player) {
    Player->AutoTransparent = XRayOn;
    LogLine("KeyFigure=" + (::Player ? ::Player->GUID : std::string("player")));
  } else {
    LogLine("*** Error: the map " + CurrentMapName + " has no player");
  }
  SetLoaderPercent(90);
  // The view opens on the player, or on the middle of the map without one.
  const TPoint Start = Player ? TPoint{Player->X, Player->Y} : TPoint{Map->PixelWidth / 2, Map->PixelHeight / 2};
  View->CameraX = Start.X;
  View->CameraY = Start.Y;
  View->ViewX = Start.X - View->Width / 2;
  View->ViewY = Start.Y - View->Height / 2;
  CameraFollows = true;
}
