// The actions a hot key can be bound to, and the key map: one action per virtual-key code.
//
// The names ("kaPauseGame", ...) are what [HotKeys] of "zarn.ini" stores; the options screens show
// them without their two-letter prefix.
#pragma once

#include <array>
#include <cstdint>
#include <string>

enum class TKeyAction : uint8_t {
  kaNone,
  kaPauseGame,
  kaQuickLoad,
  kaQuickSave,
  kaScreenShot,
  kaShowMap,
  kaShowWristLink,
  kaShowArchives,
  kaShowLoadGame,
  kaShowSaveGame,
  kaShowMessages,
  kaShowNewsPapers,
  kaShowVillainBio,
  kaShowOptions,
  kaToggleCheese,
  kaToggleInterfaces,
  kaToggleXRay,
  kaEscape,
};
constexpr int32_t KeyActionCount = 18;
// What a [HotKeys] line with an unknown action name binds: a value no action handles.
constexpr TKeyAction kaUnknown = static_cast<TKeyAction>(255);

constexpr int32_t KeyMapSize = 256;
using TKeyMap = std::array<TKeyAction, KeyMapSize>;

// "kaPauseGame" for kaPauseGame; "" for a value that is no action.
std::string KeyActionName(TKeyAction Action);
// The action of that name, ignoring case; false when there is none.
bool KeyActionFromName(const std::string& Name, TKeyAction& Action);
// The nine keys bound when [HotKeys] has no lines: B, I, M, P, W, X, numeric-pad minus, F2, F3.
TKeyMap DefaultKeyMap();
