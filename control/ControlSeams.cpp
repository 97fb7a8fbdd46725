/*
 * Defines four of the pointers to the layers above, and builds the seam report by passing one list
 * by reference through each layer's report function in turn, lowest layer first.
 */
#include "control/ControlSeams.h"

#include "base/SeamReport.h"
#include "control/PlayOrders.h"
#include "control/conversation/Conversation.h"
#include "control/saves/SavedGames.h"
#include "control/script/ScriptSeams.h"
#include "control/state/CharacterWorld.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/EngineSeams.h"
#include "objects/ObjectSeams.h"

// These nulls are constant initialisation, done before any dynamic initialiser runs, so a pointer
// set during another file's static start-up is not reset here.
IPowersLayer* PowersLayer = nullptr;
IScreensLayer* ScreensLayer = nullptr;
IPlayOverlays* PlayOverlays = nullptr;
ISavedGames* SavedGames = nullptr;

void ReportControlSeams(TSeamStates& States) {
  AddSeam(States, "PlayOrders", PlayOrders);
  AddSeam(States, "PowersLayer", PowersLayer);
  AddSeam(States, "ScreensLayer", ScreensLayer);
  AddSeam(States, "PlayOverlays", PlayOverlays);
  AddSeam(States, "SavedGames", SavedGames);
  AddSeam(States, "SavedPowerBar", SavedPowerBar);
  AddSeam(States, "ConversationHost", ConversationHost);
  AddSeam(States, "AIClasses", AIClasses);
  AddSeam(States, "CharacterEffects", CharacterEffects);
  AddSeam(States, "GameStateScreens", GameStateScreens);
  AddSeam(States, "ScriptScreens", ScriptScreens);
  AddSeam(States, "ScriptStory", ScriptStory);
  AddSeam(States, "ScriptEffects", ScriptEffects);
}

TSeamStates ReportAllSeams() {
  TSeamStates States;
  ReportBaseSeams(States);
  ReportMapEngineSeams(States);
  ReportObjectSeams(States);
  ReportControlSeams(States);
  // With no powers layer its own seams are left out of the report, but ReportControlSeams has
  // already added the entry for the null PowersLayer itself.
  if (PowersLayer) PowersLayer->ReportSeams(States);
  return States;
}
