// The settings file "zarn.ini" in the game folder: every section and key the program reads or
// writes, with its default and its reading rule, in one place. Every reader of the game takes its
// keys from here.
//
// Reading rules, the same for every key:
// - a value is read as the platform's profile calls read it: one pair of matching quotes (' or ")
//   round the whole value is dropped (TitlesDB="my titles.db" names my titles.db);
// - a missing text reads as its default;
// - an integer that is missing, empty or not a whole number reads as its default, and a value
//   outside the range the game can use is brought into it;
// - a Boolean is read as an integer (non-zero is true) and written as "1" or "0";
// - an on/off text is on only when it is "true" in any letter case;
// - a folder gets a trailing backslash; a file or folder given relative is taken from the game
//   folder (the program does not run from its own folder); a path key present but empty reads as
//   its default;
// - section and key names ignore letter case ([Interface] and [InterFace] are one section).
// The file is never written as a whole: each writer replaces or adds its own lines and keeps the
// others; a missing file gives every default.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "control/KeyActions.h"
#include "platform/Profile.h"

extern const char* const SettingsFileName;  // "zarn.ini"
// GamePath + "zarn.ini".
std::string SettingsFile();
// The settings file as it is on disk now (empty when missing), read by the rules above. A file
// that exists but cannot be read is logged and gives every default.
std::unique_ptr<TMemIniFile> OpenSettings();

// ---- keys and their rules ----

struct TIntegerKey {
  const char* Section;
  const char* Name;
  int32_t Default;
  int32_t Min, Max;  // a value read outside is brought into the range
};
struct TBooleanKey {
  const char* Section;
  const char* Name;
  bool Default;
};
struct TOnOffKey {
  const char* Section;
  const char* Name;
};
struct TTextKey {
  const char* Section;
  const char* Name;
  const char* Default;
};

int32_t ReadSetting(const TCustomIniFile& Ini, const TIntegerKey& Key);
bool ReadSetting(const TCustomIniFile& Ini, const TBooleanKey& Key);
bool ReadSetting(const TCustomIniFile& Ini, const TOnOffKey& Key);
std::string ReadSetting(const TCustomIniFile& Ini, const TTextKey& Key);
bool WriteSetting(TCustomIniFile& Ini, const TIntegerKey& Key, int32_t Value);
bool WriteSetting(TCustomIniFile& Ini, const TBooleanKey& Key, bool Value);

namespace ZarnIni {

constexpr int32_t NoMin = INT32_MIN, NoMax = INT32_MAX;  // an integer taken as it is

// [Settings]: start-up.
constexpr TOnOffKey LogCombat{"Settings", "LogCombat"};
constexpr TOnOffKey ShowRepaint{"Settings", "ShowRepaint"};
constexpr TOnOffKey UseCharacterPopUps{"Settings", "UseCharacterPopUps"};
constexpr TOnOffKey UseTimer{"Settings", "UseTimer"};
constexpr TTextKey Transition{"Settings", "Transition", ""};
// Written by the options screens when they close (unless there is no sound device).
constexpr TIntegerKey SoundVolume{"Settings", "SoundVolume", 127, 0, 255};
constexpr TIntegerKey MusicVolume{"Settings", "MusicVolume", 255, 0, 255};
constexpr TIntegerKey Shadows{"Settings", "Shadows", 1, NoMin, NoMax};  // non-zero: on
// Milliseconds per frame: 0 or less would spin the loop, more than a second is no game.
constexpr TIntegerKey Interval{"Settings", "Interval", 30, 1, 1000};
// The gamma step, as the options slider sets it: below 10 the display goes black with no way back.
constexpr TIntegerKey Gamma{"Settings", "Gamma", 255, 10, 511};
// Read by the log itself when it is made (low two bits the level, the rest the groups).
constexpr TIntegerKey Debug{"Settings", "Debug", 0, NoMin, NoMax};
// [Settings]: a new game and the ending.
constexpr TTextKey StartFile{"Settings", "StartFile", ""};
constexpr TTextKey TestFile{"Settings", "TestFile", ""};
constexpr TTextKey JournalIntro{"Settings", "JournalIntro", ""};  // comma-separated page names
constexpr TTextKey Ending{"Settings", "Ending", ""};

// [Music]
constexpr TTextKey MusicFile{"Music", "file", "fill_S1.ogg,fill_S2.ogg,fill_S3.ogg,fill_S4.ogg"};

// [Interface]: the power bar and the conversation window.
constexpr TIntegerKey PowerBarLeft{"Interface", "left", 752, NoMin, NoMax};
constexpr TIntegerKey PowerBarTop{"Interface", "top", 10, NoMin, NoMax};
constexpr TBooleanKey PowerBarVert{"Interface", "vert", true};
constexpr TBooleanKey PowerBarEnabled{"Interface", "enabled", true};
constexpr TBooleanKey ConversationBlended{"Interface", "Blended", true};

// [HealthBar]: the defaults depend on the view's size (see ReadHealthBarSettings).
constexpr TBooleanKey HealthBarVert{"HealthBar", "vert", true};

}  // namespace ZarnIni

// ---- [Settings] as the start-up reads it ----

struct TStartupSettings {
  std::string ItemDBFile, XRefDBFile, TitlesDBFile;
  bool LogCombat = false;
  std::string ArtPath;  // the folders end in a backslash
  // The six archives: ArtPath + the setting's file name, the whole lower-cased.
  std::string SpriteLib, StaticLib, EngineLib, InterfacePak, GameLib, SoundFxPak;
  std::string InterfacePath, TilePath, SoundPath;
  std::string MapPath;  // empty unless set; then with its backslash
  std::string SaveGamePath;
  std::string DefaultTransition;  // Transition + ".bmp"; empty when not set
  bool ShowRepaint = false;
  int32_t SoundVolume = 127, MusicVolume = 255;
  bool PlotShadows = true;
  bool UseCharacterPopUps = false;
  bool UseTimer = false;
  int32_t Interval = 30;
  int32_t Gamma = 255;
};
// Every [Settings] key of the start-up, folders and files taken from GameFolder.
TStartupSettings ReadStartupSettings(const TCustomIniFile& Ini, const std::string& GameFolder);

// ---- [HotKeys] ----

// Each line code=action binds the decimal key code (0..255) to the action of that name (an unknown
// name binds kaUnknown); lines whose code is not such a number are skipped. A section without any
// line gives the nine default keys.
TKeyMap ReadHotKeys(const TCustomIniFile& Ini);
// Replaces [HotKeys] with one line per bound key, in ascending key-code order; the file's other
// lines stay. False when the file cannot be read or written.
bool WriteHotKeys(const std::string& FileName, const TKeyMap& Map);

// ---- what the options screens write when they close ----

struct TOptionSettings {
  TKeyMap Keys{};
  bool WriteVolumes = true;  // false without a sound device: the volumes on disk stay
  int32_t SoundVolume = 127, MusicVolume = 255;
  int32_t Gamma = 255;
};
// [HotKeys] as WriteHotKeys writes it, [Settings] SoundVolume and MusicVolume (when WriteVolumes)
// and Gamma, the file's other lines kept, in one write that replaces the file whole: false, and
// the file as it was, when it cannot be read or written.
bool WriteOptionSettings(const std::string& FileName, const TOptionSettings& Options);

// ---- [Character]: the character sound lists, each read into the global of its key's name ----

struct TCharacterSoundKey {
  const char* Name;
  std::string* List;
};
constexpr int32_t CharacterSoundKeyCount = 18;
// In the order they are read.
extern const std::array<TCharacterSoundKey, CharacterSoundKeyCount> CharacterSoundKeys;

// ---- [MapNames] ----

// The name shown for a map file: [MapNames] under the file's name without folder and extension,
// lower-cased; that name itself when the key is missing.
std::string MapDisplayName(const TCustomIniFile& Ini, const std::string& MapFileName);

// ---- the heads-up display: positions and flags, written back when its parts are freed ----

struct TPowerBarSettings {
  int32_t Left = 752, Top = 10;
  bool Vert = true, Enabled = true;
};
TPowerBarSettings ReadPowerBarSettings(const TCustomIniFile& Ini);
bool WritePowerBarSettings(TCustomIniFile& Ini, const TPowerBarSettings& Bar);

struct THealthBarSettings {
  int32_t Left = 0, Top = 0;
  bool Vert = true;
};
// Defaults: left ViewWidth - 48, top ViewHeight - 122.
THealthBarSettings ReadHealthBarSettings(const TCustomIniFile& Ini, int32_t ViewWidth, int32_t ViewHeight);
bool WriteHealthBarSettings(TCustomIniFile& Ini, const THealthBarSettings& Bar);

// [WatchIcon] and [MapIcon].
struct TIconSettings {
  int32_t Left = 10, Top = 552;
  bool Vertical = true;  // "0" is false, any other value or none true
  bool Visible = true;   // the same
  bool Broken = false;   // [WatchIcon] only: "1" is true, anything else false
};
// A section whose left or top is not a number is logged under "TIconInterface.Create" and gives
// the defaults; WasRead (when given) tells whether the section was read whole.
TIconSettings ReadIconSettings(const TCustomIniFile& Ini, const std::string& Section, bool* WasRead = nullptr);
// Writes top, then left.
bool WriteIconPosition(TCustomIniFile& Ini, const std::string& Section, int32_t Top, int32_t Left);
