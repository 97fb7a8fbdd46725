// One line to the game's log, when the log is open.
#pragma once

#include <string>

#include "base/LogFile.h"

inline void LogLine(const std::string& Text) {
  if (Log) Log->Log(Text);
}
