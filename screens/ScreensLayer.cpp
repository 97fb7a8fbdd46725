#include "screens/ScreensLayer.h"

#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/KeyActions.h"
#include "control/conversation/Conversation.h"
#include "mapengine/view/AniView.h"
#include "control/MainLog.h"
#include "platform/Input.h"
#include "objects/character/Plugins.h"
#include "powers/PerceptionPowers.h"
#include "screens/LoaderBox.h"
#include "screens/MainMenu.h"
#include "screens/MousePtr.h"
#include "screens/Popup.h"
#include "screens/ScreenSwitching.h"
#include "screens/SplashScreen.h"
#include "screens/YesNoOKScreen.h"
#include "screens/frontend/CreditsScreen.h"
#include "screens/frontend/FrontEndScreens.h"
#include "screens/frontend/LoadGame.h"
#include "screens/frontend/OptionsScreen.h"
#include "screens/frontend/ShowGraphic.h"
#include "screens/hud/Hud.h"
#include "screens/Journal.h"
#include "screens/character/CharacterCreation.h"
#include "screens/character/CharacterSelection.h"
#include "screens/character/PowersSelectionScreen.h"
#include "screens/wristlink/MainWLScreen.h"
#include "screens/wristlink/WristLinkSwitching.h"
#include "screens/story/StoryOverlays.h"
#include "screens/story/StreetMap.h"
#include "control/state/GlobalGameControl.h"

TMousePtr* MousePointer = nullptr;
TPopup* Popup = nullptr;
TLoaderBox* LoadingBox = nullptr;
TSplashScreen* SplashScreen = nullptr;
TMainMenu* MainMenuScreen = nullptr;
TYesNoOKScreen* YesNoOKScreen = nullptr;
TLoadGame* LoadGameScreen = nullptr;
TOptionsScreen* OptionsScreen = nullptr;
TCreditsScreen* CreditsScreen = nullptr;
TShowGraphic* ShowGraphicScreen = nullptr;
TJournal* JournalScreen = nullptr;
TPowersSelectionScreen* PowersSelectionScreen = nullptr;
TCharacterCreation* CharacterCreationScreen = nullptr;
TCharacterSelection* CharacterSelectionScreen = nullptr;

namespace {
std::unique_ptr<TScreensLayer> TheLayer;
}  // namespace

TScreensLayer::TScreensLayer() = default;

TScreensLayer::~TScreensLayer() { FreeScreens(); }

// ---- the start-up's steps, in their order ----

void TScreensLayer::CreatePopup() {
  ThePopup = std::make_unique<TPopup>();
  Popup = ThePopup.get();
}

void TScreensLayer::CreateMousePointer() {
  GuardTag("Main.FormShow", [&] {
    Pointer = std::make_unique<TMousePtr>();
    MousePointer = Pointer.get();
    ShowSystemCursor(false);
  });
}

void TScreensLayer::EnableMousePointer() {
  if (Pointer) Pointer->SetEnabled(true);
}

void TScreensLayer::CreateOverlays(const std::string& /*InterfacePath*/) {
  // In this order: the health bar, the power bar (which reads InterfaceEnabled), the watch and map
  // icons, then ShowInterface; the hit words, the comic strip, the cut-scene border and the word
  // and thought balloon sets.
  CreateHealthBar();
  CreatePowerBar();
  // An icon's click is the key action of its tag (6 the wrist-link, 5 the street map).
  CreateIcons([](uint8_t Tag) {
    if (frmMain) frmMain->ProcessKeys(TKeyAction(Tag));
  });
  ::ShowInterface(InterfaceEnabled);
  CreateCheese();
  CreateStoryOverlays();
  CreateBalloonSets();
}

namespace {
template <class T>
void Make(std::unique_ptr<T>& Owner, T*& Global) {
  Owner = std::make_unique<T>();
  Global = Owner.get();
}
template <class T>
void Free(std::unique_ptr<T>& Owner, T*& Global) {
  if (Global == Owner.get()) Global = nullptr;
  Owner.reset();
}
}  // namespace

void TScreensLayer::CreateScreens() {
  // In their order: the journal, the loading box, the main menu, the splash, the load screen, the
  // street map, the wrist-link, the message box, the credits, the power selection, the options,
  // the picture screen, then the two character screens.
  Make(Journal, JournalScreen);
  Make(Loader, LoadingBox);
  Make(Menu, MainMenuScreen);
  Make(Splash, SplashScreen);
  Make(LoadGame, LoadGameScreen);
  Make(StreetMap, StreetMapScreen);
  Make(WristLink, MainWLScreen);
  Make(MessageBox, YesNoOKScreen);
  Make(Credits, CreditsScreen);
  Make(PowersSelection, PowersSelectionScreen);
  Make(Options, OptionsScreen);
  Make(ShowGraphic, ShowGraphicScreen);
  Make(Creation, CharacterCreationScreen);
  Make(Selection, CharacterSelectionScreen);
}

bool TScreensLayer::StartSplashScreen() {
  if (!SplashScreen) return false;
  screens::WMStartSplashScreen();
  return true;
}

bool TScreensLayer::ScreenMessage(uint32_t Msg) { return screens::HandleScreenMessage(Msg); }

void TScreensLayer::FreeScreens() {
  FreeHud();  // the bars and the icons write their places back
  FreeStoryOverlays();
  // The screens first (each releases itself when open, which draws the pointer once more).
  Free(ShowGraphic, ShowGraphicScreen);
  Free(Options, OptionsScreen);
  Free(Credits, CreditsScreen);
  Free(Selection, CharacterSelectionScreen);
  Free(Creation, CharacterCreationScreen);
  Free(PowersSelection, PowersSelectionScreen);
  Free(Journal, JournalScreen);
  Free(MessageBox, YesNoOKScreen);
  Free(LoadGame, LoadGameScreen);
  Free(WristLink, MainWLScreen);
  Free(Splash, SplashScreen);
  Free(Menu, MainMenuScreen);
  Free(StreetMap, StreetMapScreen);
  Free(Loader, LoadingBox);
  Free(ThePopup, Popup);
  Free(Pointer, MousePointer);
}

// ---- each frame of the play ----

void TScreensLayer::DrawOverlays() {
  // In this order: the balloons (last first) and the hit words, the health bar and the power bar,
  // the watch and map icons, the conversation window, the comic strip, the cut-scene border, the
  // count-down clock, and last the pop-up.
  UpdateBalloons();
  if (Cheese) Cheese->Display(lpDDSBack);
  if (HealthBar) HealthBar->Display(lpDDSBack);
  if (ZarnInterface) ZarnInterface->Display(lpDDSBack);
  if (WatchIcon) WatchIcon->Display(lpDDSBack);
  if (MapIcon) MapIcon->Display(lpDDSBack);
  if (ConversationWindow) ConversationWindow->Draw();
  DrawStoryOverlays();
  if (MasterControlObject) MasterControlObject->DrawCountDown();
  if (Popup) Popup->Draw();
}

bool TScreensLayer::ConversationOpen() const { return ConversationWindow && ConversationWindow->Active; }

bool TScreensLayer::ComicOrCutSceneShown() const { return ::ComicOrCutSceneShown(); }

bool TScreensLayer::TakeClick(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // In this order: the cut-scene border, the power bar, the health bar, the comic strip, the watch
  // and map icons (the conversation window takes its clicks in the main window).
  return CutSceneClicked(Button, Shift, X, Y) || PowerBarClicked(Button, Shift, X, Y) ||
         HealthBarClicked(Button, Shift, X, Y) || ComicStripClicked(Button, Shift, X, Y) ||
         IconsClicked(Button, Shift, X, Y);
}

bool TScreensLayer::HoldsPointer(int32_t X, int32_t Y) const {
  // The power bar, the health bar, their grip strips, and any drag in progress.
  return HudHoldsPointer(X, Y);
}

void TScreensLayer::MouseMove(TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) {
  PlaceXRayEye(MapX, MapY);  // the see-through window follows the pointer
  // The bars' and icons' drags and hovers; none while a conversation is open (a press made before
  // it opened drags nothing under it).
  if (!ConversationOpen()) HudMouseMove(Shift, X, Y);
}

void TScreensLayer::MouseUp(int32_t X, int32_t Y) {
  // The bars' drags end; the icons' releases.
  HudMouseUp(TMouseButton::mbLeft, 0, X, Y);
}

// ---- the pointer ----

void TScreensLayer::SetPointerEnabled(bool Value) {
  if (Pointer) Pointer->SetEnabled(Value);
}

void TScreensLayer::ShowPointerFrame(int32_t Frame) {
  if (Pointer) Pointer->SetFrame(Frame);
}

void TScreensLayer::RedrawPointer() {
  if (Pointer) Pointer->SetPlotDirty(false);
}

void TScreensLayer::RemovePointer() {
  if (Pointer) Pointer->Cleanup();
}

// ---- the icons and the bar (the heads-up issue and the powers' issue) ----

// Esc opens the wrist-link while the watch is available, else the exit question.
bool TScreensLayer::WatchAvailable() const { return MainWLScreen && WatchIcon && WatchIcon->Available; }
bool TScreensLayer::WatchVisible() const { return WatchIcon && WatchIcon->Visible; }
bool TScreensLayer::WatchBroken() const { return !WatchIcon || WatchIcon->Broken; }
bool TScreensLayer::MapIconUsable() const { return MapIcon && MapIcon->Enabled && MapIcon->Available; }
void TScreensLayer::ShowInterface(bool Value) { ::ShowInterface(Value); }
void TScreensLayer::TogglePowerSlot(int32_t Slot) {
  if (ZarnInterface) ZarnInterface->TogglePowerSlot(Slot);
}

// ---- the screens the play opens ----

void TScreensLayer::CloseAllDialogs() { screens::CloseAllDialogs(nullptr); }
void TScreensLayer::BeginWristLink(int32_t Page) { screens::BeginWristLink(uint8_t(Page)); }
void TScreensLayer::BeginMap() { screens::BeginMap(); }
void TScreensLayer::BeginJournal() { screens::BeginJournal(); }
void TScreensLayer::BeginPowersSelector() { screens::BeginPowersSelector(); }
void TScreensLayer::BeginYesNoOK(int32_t Kind, const std::string& Text) { screens::BeginYesNoOK(uint8_t(Kind), Text); }
void TScreensLayer::BeginDeath() { screens::BeginDeath(); }
void TScreensLayer::BeginEnding() { screens::BeginEnding(); }

// ---- the loading box ----

void TScreensLayer::InitLoader(const std::string& Picture) {
  if (!LoadingBox) return;
  LoadingBox->PictureName = Picture;
  LoadingBox->Init();
  LoadingBarDrawn = false;
}

// The map loads report per cent: the bar's whole width is 100.
void TScreensLayer::SetLoaderPercent(int32_t Percent) {
  if (!LoadingBox) return;
  LoadingBox->BarMax = 100;
  SetLoadingBar(Percent);
}

void TScreensLayer::ReleaseLoader() {
  if (!LoadingBox) return;
  LoadingBarPhaseEnds();  // the bar as the load leaves it
  LoadingBox->Release();
}

// A test run keeps a picture of each phase of the bar (the run option "loadshots").
void TScreensLayer::LoadingBarPhaseEnds() {
  if (LoadingBarDrawn && frmMain) frmMain->WriteLoadShot();
  LoadingBarDrawn = false;
}

// ---- the map reader's bar and lost surfaces ----

void TScreensLayer::SetLoadingBarMax(int32_t Value) {
  if (LoadingBox) LoadingBox->BarMax = Value;
}

void TScreensLayer::SetLoadingBar(int32_t Value) {
  if (!LoadingBox) return;
  LoadingBox->SetBar(Value);
  LoadingBarDrawn = LoadingBarDrawn || Value > 0;
}

// A new colour starts the next phase of the read: the bar of the one before is complete.
void TScreensLayer::SetLoadingBarColor(TColor Color) {
  if (!LoadingBox) return;
  if (Color != LoadingBarColor) LoadingBarPhaseEnds();
  LoadingBarColor = Color;
  LoadingBox->SetBarColor(Color);
}

// The view's list: the power bar, the health bar, the watch and map icons, then the pointer's sheet.
void TScreensLayer::RestoreSurfaces() {
  if (ZarnInterface) ZarnInterface->RestoreSurfaces();
  if (HealthBar) HealthBar->RestoreSurfaces();
  if (WatchIcon) WatchIcon->RestoreSurfaces();
  if (MapIcon) MapIcon->RestoreSurfaces();
  if (Pointer) Pointer->ReloadCursorSheet();
}

// ---- the icons at a map load, and the end of a game ----

void TScreensLayer::GiveIconsBack() { ::GiveIconsBack(); }

void TScreensLayer::ForgetEndedGame() {
  DropStoryOverlays();
  if (WatchIcon) WatchIcon->SetFlashing(false);
}

// ---- a container opened without a script ----

void TScreensLayer::BeginObjInventory(TCharacter*, TSpriteObject*) {}

// ---- installing ----

void InstallScreensLayer() {
  if (TheLayer) return;
  TheLayer = std::make_unique<TScreensLayer>();
  ScreensLayer = TheLayer.get();
  PlayOverlays = TheLayer.get();
  ScreenSeam = TheLayer.get();
  ObjectInventory = TheLayer.get();
}

void RemoveScreensLayer() {
  if (ScreensLayer == TheLayer.get()) ScreensLayer = nullptr;
  if (PlayOverlays == TheLayer.get()) PlayOverlays = nullptr;
  if (ScreenSeam == TheLayer.get()) ScreenSeam = nullptr;
  if (ObjectInventory == TheLayer.get()) ObjectInventory = nullptr;
  TheLayer.reset();
}
