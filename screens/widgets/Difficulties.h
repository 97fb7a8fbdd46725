// The names of the three difficulty levels, wherever a level is shown as text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Levels 1..3; index 0 is unused.
inline const std::array<std::string, 4> Difficulties{"", "Don't Hurt Me", "I'm Ready", "Bring It On"};
// The name of Level; "" for a level outside 1..3 (a save's number is outside input).
inline std::string DifficultyName(int32_t Level) {
  return Level >= 1 && Level <= 3 ? Difficulties[size_t(Level)] : std::string();
}
