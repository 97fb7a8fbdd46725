// The screens layer as the main window sees it: the one implementation of IScreensLayer (what the
// start-up and the shut-down make and free), of IPlayOverlays (what the play draws over the map
// each frame, the clicks the overlays take, the pointer, the screens the play opens) and of the map
// engine's IScreenSeam (the loading box's bar while a map is read, the overlays' surfaces again
// after the display lost them) and of the game objects' IObjectInventory (a container opened
// without a script, handed to the main window's object-inventory operation).
//
// Every overlay is composed here, in its order; each part plugs into the marked place of
// ScreensLayer.cpp when it lands (the power bar, the health bar, the icons, the balloons and hit
// words, the comic strip and cut-scene border, the wrist-link, the street map, the other screens).
//
// The program entry installs it (InstallScreensLayer) before the main window starts and removes it
// after the window is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "control/ControlSeams.h"
#include "mapengine/EngineSeams.h"
#include "objects/Container.h"

class TCreditsScreen;
class TLoadGame;
class TCharacterCreation;
class TCharacterSelection;
class TJournal;
class TLoaderBox;
class TPowersSelectionScreen;
class TMainWLScreen;
class TOptionsScreen;
class TShowGraphic;
class TMainMenu;
class TMousePtr;
class TPopup;
class TSplashScreen;
class TStreetMap;
class TYesNoOKScreen;

// The layer's long-lived objects, as the rest of the screens reach them; null outside their life
// (made by the start-up's steps, freed by FreeScreens).
extern TMousePtr* MousePointer;
extern TPopup* Popup;
extern TLoaderBox* LoadingBox;
extern TSplashScreen* SplashScreen;
extern TMainMenu* MainMenuScreen;
extern TYesNoOKScreen* YesNoOKScreen;
extern TJournal* JournalScreen;
extern TPowersSelectionScreen* PowersSelectionScreen;
extern TCharacterCreation* CharacterCreationScreen;
extern TCharacterSelection* CharacterSelectionScreen;

class TScreensLayer : public IScreensLayer, public IPlayOverlays, public IScreenSeam, public IObjectInventory {
 public:
  TScreensLayer();
  ~TScreensLayer() override;
  TScreensLayer(const TScreensLayer&) = delete;
  TScreensLayer& operator=(const TScreensLayer&) = delete;

  // ---- IScreensLayer ----
  void CreatePopup() override;
  void CreateMousePointer() override;
  void EnableMousePointer() override;
  void CreateOverlays(const std::string& InterfacePath) override;
  void CreateScreens() override;
  bool StartSplashScreen() override;
  bool ScreenMessage(uint32_t Msg) override;
  void FreeScreens() override;

  // ---- IPlayOverlays ----
  void DrawOverlays() override;
  bool ConversationOpen() const override;
  bool ComicOrCutSceneShown() const override;
  bool TakeClick(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  bool HoldsPointer(int32_t X, int32_t Y) const override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) override;
  void MouseUp(int32_t X, int32_t Y) override;
  void SetPointerEnabled(bool Value) override;
  void ShowPointerFrame(int32_t Frame) override;
  void RedrawPointer() override;
  void RemovePointer() override;
  bool WatchAvailable() const override;
  bool WatchVisible() const override;
  bool WatchBroken() const override;
  bool MapIconUsable() const override;
  void CloseAllDialogs() override;
  void BeginWristLink(int32_t Page) override;
  void BeginMap() override;
  void BeginJournal() override;
  void BeginPowersSelector() override;
  void BeginYesNoOK(int32_t Kind, const std::string& Text) override;
  void ShowInterface(bool Value) override;
  void TogglePowerSlot(int32_t Slot) override;
  void InitLoader(const std::string& Picture) override;
  void SetLoaderPercent(int32_t Percent) override;
  void ReleaseLoader() override;
  void GiveIconsBack() override;
  void BeginDeath() override;
  void BeginEnding() override;
  void ForgetEndedGame() override;

  // ---- IScreenSeam ----
  void SetLoadingBarMax(int32_t Value) override;
  void SetLoadingBar(int32_t Value) override;
  void SetLoadingBarColor(TColor Color) override;
  void RestoreSurfaces() override;

  // ---- IObjectInventory ----
  // The main window's object-inventory operation has no effect: the game has no inventory screen,
  // and a container opened without a script shows nothing.
  void BeginObjInventory(TCharacter* Character, TSpriteObject* Container) override;

 private:
  std::unique_ptr<TMousePtr> Pointer;
  std::unique_ptr<TPopup> ThePopup;
  std::unique_ptr<TLoaderBox> Loader;
  std::unique_ptr<TSplashScreen> Splash;
  std::unique_ptr<TMainMenu> Menu;
  std::unique_ptr<TStreetMap> StreetMap;
  std::unique_ptr<TYesNoOKScreen> MessageBox;
  std::unique_ptr<TLoadGame> LoadGame;
  std::unique_ptr<TCreditsScreen> Credits;
  std::unique_ptr<TOptionsScreen> Options;
  std::unique_ptr<TShowGraphic> ShowGraphic;
  std::unique_ptr<TJournal> Journal;
  std::unique_ptr<TPowersSelectionScreen> PowersSelection;
  std::unique_ptr<TCharacterCreation> Creation;
  std::unique_ptr<TCharacterSelection> Selection;
  std::unique_ptr<TMainWLScreen> WristLink;
  TColor LoadingBarColor = 0;   // the colour the map reader asked for last
  bool LoadingBarDrawn = false;  // the bar grew since the last phase ended
  void LoadingBarPhaseEnds();
};

// Makes the layer and sets ScreensLayer, PlayOverlays and ScreenSeam to it; RemoveScreensLayer
// undoes it.
void InstallScreensLayer();
void RemoveScreensLayer();
