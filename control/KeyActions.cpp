/*
 * Translates hot-key actions to names and back through one table indexed by the action's numeric
 * value, and builds the default key map. Both directions share the table, so a name written by one
 * is found again by the other.
 */
#include "control/KeyActions.h"

#include "platform/SysUtils.h"

namespace {

// The order must follow TKeyAction exactly, or names would bind to the wrong actions.
const char* const ActionNames[KeyActionCount] = {
    "kaNone",         "kaPauseGame",      "kaQuickLoad",      "kaQuickSave",    "kaScreenShot",   "kaShowMap",
    "kaShowWristLink", "kaShowArchives",  "kaShowLoadGame",   "kaShowSaveGame", "kaShowMessages", "kaShowNewsPapers",
    "kaShowVillainBio", "kaShowOptions",  "kaToggleCheese",   "kaToggleInterfaces", "kaToggleXRay", "kaEscape",
};

}  // namespace

std::string KeyActionName(TKeyAction Action) {
  const auto Index = static_cast<int32_t>(Action);
  return Index < KeyActionCount ? ActionNames[Index] : "";
}

bool KeyActionFromName(const std::string& Name, TKeyAction& Action) {
  for (int32_t I = 0; I < KeyActionCount; ++I)
    if (SameText(Name, ActionNames[I])) {
      Action = static_cast<TKeyAction>(I);
      return true;
    }
  // Action keeps the caller's value here.
  return false;
}

TKeyMap DefaultKeyMap() {
  // Zero is kaNone, so every key not set below stays unbound.
  TKeyMap Map{};
  Map['B'] = TKeyAction::kaShowVillainBio;
  Map['I'] = TKeyAction::kaToggleInterfaces;
  Map['M'] = TKeyAction::kaShowMap;
  Map['P'] = TKeyAction::kaPauseGame;
  Map['W'] = TKeyAction::kaShowWristLink;
  Map['X'] = TKeyAction::kaToggleXRay;
  Map[109] = TKeyAction::kaScreenShot;  // numeric-pad minus
  Map[113] = TKeyAction::kaQuickSave;   // F2
  Map[114] = TKeyAction::kaQuickLoad;   // F3
  return Map;
}
