// The first step of the demo builder: the settings file "zarn.ini" and the six archives.
//
// Later steps add their keys to "zarn.ini" with WriteProfileString (platform/Profile.h) and their
// files and archive entries beside these, so the base is written first.
#pragma once

#include <string>

// The settings file name and the six archive names the demo writes (the defaults of the settings).
extern const char* const DemoIniName;
extern const char* const DemoArchiveNames[6];
// The map a new game begins on, [Settings] StartFile: the town the demo's maps step writes.
extern const char* const DemoFirstMap;  // "town.lvl"

// Writes GameDir + "zarn.ini" and the six archives into GameDir (created when missing).
// Raises std::runtime_error when a file cannot be written.
void WriteDemoBase(const std::string& GameDir);
