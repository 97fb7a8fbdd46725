// The seams through which the main window reaches the layers above it (powers and screens) while
// it starts and ends. Each layer implements its interface and sets the global pointer once; a null
// pointer means the layer is not there, and its steps make nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/SeamReport.h"
#include "platform/Messages.h"

// The powers, spells and effects (the power registry, the spell list, the effect art).
class TCharacter;
class TPowers;

class IPowersLayer {
 public:
  virtual ~IPowersLayer() = default;
  virtual void InitSuperPowers() = 0;
  // False when the spells could not be loaded: the start-up then fails.
  virtual bool LoadSpells() = 0;
  virtual void LoadEffects() = 0;
  // Frees what the three made; safe after a start-up that stopped half-way, and twice.
  virtual void FreePowers() = 0;
  // ---- the power registry in play ----
  // The power under its script name (any case); null when there is none.
  virtual TPowers* FindPower(const std::string&) { return nullptr; }
  // Every power in registry order.
  virtual std::vector<TPowers*> SuperPowers() { return {}; }
  // The power bar switches every power off (the player has used up its power points).
  virtual void DeActivateAllPowers() {}
  // The powers the player may be offered at Level, in registry order (the owned powers' exclusions
  // are applied first and stay applied).
  virtual std::vector<TPowers*> BuildPowerList(int32_t) { return {}; }
  // The player's owned powers from its titles, and the power bar rebuilt from them.
  virtual void RebuildPowerBar(TCharacter&) {}
  // ---- the program's report of its seams ----
  // The seams the powers layer declares, as they stand.
  virtual void ReportSeams(TSeamStates&) const {}
};
extern IPowersLayer* PowersLayer;

// The screens, the overlays, the heads-up display, the pop-up and the mouse pointer.
class IScreensLayer {
 public:
  virtual ~IScreensLayer() = default;
  virtual void CreatePopup() = 0;
  virtual void CreateMousePointer() = 0;  // also hides the system cursor
  virtual void EnableMousePointer() = 0;
  // The heads-up display (health bar, power bar, watch and map icons, then ShowInterface), the hit
  // words, comic strip, cut-scene border and the two balloon sets, in that order.
  virtual void CreateOverlays(const std::string& InterfacePath) = 0;
  // The screens and the loading box, in their order.
  virtual void CreateScreens() = 0;
  // Opens the splash screen; false when there is none to open.
  virtual bool StartSplashScreen() = 0;
  // One of the main window's front-end messages ($0401 main menu, $0402 options, $0405 and $040C
  // the character screens, $0407 credits, $040D load game): opens its screen; false when the
  // layer has no screen for it (the main window then does without).
  virtual bool ScreenMessage(uint32_t Msg) = 0;
  // Frees everything the layer made; safe after a start-up that stopped half-way, and twice.
  virtual void FreeScreens() = 0;
};
extern IScreensLayer* ScreensLayer;


// The overlays, the heads-up display, the screens the play opens and the mouse pointer, as the
// main window's play uses them (the screens layer). Null: none of them is there; the play then
// goes on with nothing drawn over the map and no click taken by an overlay.
class IPlayOverlays {
 public:
  virtual ~IPlayOverlays() = default;
  // The before-display steps: balloons (last first), hit words, health and power bar, watch and
  // map icon, conversation window, comic strip, cut-scene border, count-down clock, pop-up.
  // (The conversation window is game control's own; the layer draws it in its place.)
  virtual void DrawOverlays() = 0;
  // The map's hover stops while one of these is up.
  virtual bool ConversationOpen() const = 0;
  virtual bool ComicOrCutSceneShown() const = 0;
  // The mouse-down chain's overlay steps (conversation, cut-scene border, power bar, health bar,
  // comic strip, watch and map icon): true when one of them took the click.
  virtual bool TakeClick(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) = 0;
  // The held-button walk does not start on the bars, their grip strips, or while anything drags.
  virtual bool HoldsPointer(int32_t X, int32_t Y) const = 0;
  // The x-ray eye's placement, then the bars' and icons' dragging and hovering unless a
  // conversation is open (the main window moves its hovered response itself).
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) = 0;
  // Ends the drags; the icons' releases (their clicks reach ProcessKeys).
  virtual void MouseUp(int32_t X, int32_t Y) = 0;
  // ---- the pointer ----
  virtual void SetPointerEnabled(bool Value) = 0;
  virtual void ShowPointerFrame(int32_t Frame) = 0;
  virtual void RedrawPointer() = 0;
  virtual void RemovePointer() = 0;
  // ---- what keys open ----
  virtual bool WatchAvailable() const = 0;
  virtual bool WatchVisible() const = 0;
  virtual bool WatchBroken() const = 0;
  virtual bool MapIconUsable() const = 0;  // enabled and available
  virtual void CloseAllDialogs() = 0;
  virtual void BeginWristLink(int32_t Page) = 0;
  virtual void BeginMap() = 0;
  // The journal on the adventure log's page Index; the power selection on the game state's
  // offered powers (nothing when none are offered).
  virtual void BeginJournal() = 0;
  virtual void BeginPowersSelector() = 0;
  virtual void BeginYesNoOK(int32_t Kind, const std::string& Text) = 0;
  virtual void ShowInterface(bool Value) = 0;
  // A digit key: switches the power in that slot of the power bar on or off (0..9).
  virtual void TogglePowerSlot(int32_t Slot) = 0;
  // The loading box of map loads: its picture, its bar in per cent, and away.
  virtual void InitLoader(const std::string& Picture) = 0;
  virtual void SetLoaderPercent(int32_t Percent) = 0;
  virtual void ReleaseLoader() = 0;
  // A map load gives the icons back: both enabled and available, the watch no longer broken.
  virtual void GiveIconsBack() = 0;
  // The death screen, once the map of the dead player has been cleared: the defeat picture (or
  // the one a script set), whose close calls the main window's CloseDeath.
  virtual void BeginDeath() = 0;
  // The journal from the adventure log's page Index for the ending's pages, whose close calls the
  // main window's CloseEnding.
  virtual void BeginEnding() = 0;
  // A game has ended: what the overlays still hold of it goes (a comic strip shown and a cut scene
  // running, without their scripts; the watch's flashing for messages of that game).
  virtual void ForgetEndedGame() = 0;
};
extern IPlayOverlays* PlayOverlays;

// Saved games (the autosave, quick save and load, the map states): null does nothing.
class ISavedGames {
 public:
  virtual ~ISavedGames() = default;
  virtual void CaptureSaveImage() = 0;
  // Writes the game as the save Name; false (logged) when it was not written, the old one kept.
  virtual bool SaveMapDataToDisk(const std::string& Name) = 0;
  // Files the current map's state before it is left.
  virtual void StoreMapState() = 0;
  // Gives the objects of the map just read their stored state (between their set-up and their
  // load scripts).
  virtual void RestoreMapState() = 0;
  // The player and the game state again from the in-memory index after a map change.
  virtual bool LoadPlayerFromMemory() = 0;
  // Reads and checks the save Name whole; false (logged) when it is missing or damaged. Nothing of
  // the running game changes.
  virtual bool ReadSaveGame(const std::string& Name) = 0;
  // Makes the player and the game state from the save ReadSaveGame has just read.
  virtual bool LoadPlayer(const std::string& Name) = 0;
  // Forgets the map states and the in-memory index (a new game).
  virtual void ClearGame() = 0;
};
extern ISavedGames* SavedGames;

// Game control's own seams as they stand, and every seam of the program: those of the layers
// below, game control's, and the powers layer's (through PowersLayer), in the layers' order.
void ReportControlSeams(TSeamStates& States);
TSeamStates ReportAllSeams();
