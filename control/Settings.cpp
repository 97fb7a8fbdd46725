/*
 * Turns the text of the settings file into typed, range-checked values and writes chosen values
 * back. Readers take an ini object, usually from OpenSettings, and put missing or unusable values
 * right through the ReadSetting overloads or the path helpers, so their callers get complete
 * structures. Writing goes two ways: WriteHotKeys and WriteOptionSettings load the file afresh,
 * change their own keys in memory and save once, while the display writers change an ini object
 * that the caller owns and must save if it needs saving. Nothing is cached here, so a value
 * changed on disk is seen at the next OpenSettings.
 */
#include "control/Settings.h"

#include <algorithm>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/globalDeclare.h"
#include "control/MainLog.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

// A const at namespace scope is private to its unit by default; the extern declaration in the
// header, included above, is what makes this one visible to other units.
const char* const SettingsFileName = "zarn.ini";

namespace {

const char* const SettingsSection = "Settings";
const char* const HotKeysSection = "HotKeys";

bool IsSeparator(char C) { return C == '\\' || C == '/'; }

// A file or folder setting; Default when missing or empty; a relative value is taken from the
// game folder.
std::string PathSetting(const TCustomIniFile& Ini, const char* Key, const std::string& Default,
                        const std::string& GameFolder) {
  // Trimmed, so a value of blanks alone counts as empty and gives the default.
  const std::string Value = Trim(Ini.ReadString(SettingsSection, Key, ""));
  if (Value.empty()) return Default;
  // GameFolder must already end in a separator, since none is put between: "data\items.db" becomes
  // GameFolder + "data\items.db", while "\data\items.db" is used as it stands.
  return IsSeparator(Value[0]) ? Value : GameFolder + Value;
}

// An empty folder stays empty. With a backslash it would name the root of the drive, and an unset
// MapPath could no longer be told from a set one. A closing slash of either kind is left alone.
std::string WithBackslash(const std::string& Folder) {
  return Folder.empty() || IsSeparator(Folder.back()) ? Folder : Folder + "\\";
}

std::string FolderSetting(const TCustomIniFile& Ini, const char* Key, const std::string& Default,
                          const std::string& GameFolder) {
  // The default passes through WithBackslash too, which is why ReadStartupSettings can give
  // "interface" without its backslash.
  return WithBackslash(PathSetting(Ini, Key, Default, GameFolder));
}

// An archive below ArtPath; the whole name is lower-cased, as the game's own files are.
std::string ArchiveSetting(const TCustomIniFile& Ini, const char* Key, const char* Default, const std::string& Art) {
  // Art must end in a separator: "C:\Game\Art\" and "sprite.ag" give "c:\game\art\sprite.ag".
  return LowerCase(Art + Ini.ReadString(SettingsSection, Key, Default));
}

// "0" is false, any other value or none true.
bool NotZeroText(const std::string& Value) { return Value != "0"; }

}  // namespace

// GamePath has to be set, with its closing separator, before the first call.
std::string SettingsFile() { return GamePath + SettingsFileName; }

std::unique_ptr<TMemIniFile> OpenSettings() {
  const std::string Name = SettingsFile();
  auto Ini = std::make_unique<TMemIniFile>(TIniValues::Unquoted);  // read as the profile calls read it
  std::string Text;
  // A folder of that name counts as unreadable, but a missing file does not, so it brings no
  // warning. The bytes in Text serve only as a test; the settings themselves are loaded below.
  const bool Unreadable = DirectoryExists(Name) || (FileExists(Name) && !ReadFileBytes(Name, Text));
  if (Unreadable) {
    // The log may not exist yet, and the settings must still be readable then.
    if (Log) Log->Log("*** Warning: " + Name + " could not be read, every setting takes its default");
    return Ini;
  }
  Ini->LoadFromFile(Name);
  return Ini;
}

// ---- the reading rules ----

int32_t ReadSetting(const TCustomIniFile& Ini, const TIntegerKey& Key) {
  // The default passes through the clamp as well, so it should lie in the range, and Min must not
  // exceed Max. With the Interval key (1 to 1000) a 0 in the file reads as 1 and 5000 as 1000.
  return std::clamp(Ini.ReadInteger(Key.Section, Key.Name, Key.Default), Key.Min, Key.Max);
}

bool ReadSetting(const TCustomIniFile& Ini, const TBooleanKey& Key) {
  return Ini.ReadBool(Key.Section, Key.Name, Key.Default);
}

bool ReadSetting(const TCustomIniFile& Ini, const TOnOffKey& Key) {
  // The empty default makes a missing key read as off. So does "1": numbers are for the
  // TBooleanKey settings, not for these.
  return LowerCase(Ini.ReadString(Key.Section, Key.Name, "")) == "true";
}

std::string ReadSetting(const TCustomIniFile& Ini, const TTextKey& Key) {
  return Ini.ReadString(Key.Section, Key.Name, Key.Default);
}

bool WriteSetting(TCustomIniFile& Ini, const TIntegerKey& Key, int32_t Value) {
  // The key's range is not applied on writing. A SoundVolume of 300 is stored as 300 and brought
  // down to 255 only when ReadSetting reads it.
  return Ini.WriteInteger(Key.Section, Key.Name, Value);
}

bool WriteSetting(TCustomIniFile& Ini, const TBooleanKey& Key, bool Value) {
  return Ini.WriteBool(Key.Section, Key.Name, Value);
}

// ---- [Settings] at start-up ----

TStartupSettings ReadStartupSettings(const TCustomIniFile& Ini, const std::string& GameFolder) {
  TStartupSettings S;
  S.ItemDBFile = PathSetting(Ini, "ItemDB", GameFolder + "items.db", GameFolder);
  S.XRefDBFile = PathSetting(Ini, "XRefDB", GameFolder + "xref.db", GameFolder);
  S.TitlesDBFile = PathSetting(Ini, "TitlesDB", GameFolder + "titles.db", GameFolder);
  S.LogCombat = ReadSetting(Ini, ZarnIni::LogCombat);
  // Must come before the archives and InterfacePath, which are built on S.ArtPath; read later,
  // they would be built on an empty path.
  S.ArtPath = FolderSetting(Ini, "ArtPath", GameFolder, GameFolder);
  S.SpriteLib = ArchiveSetting(Ini, "spritelib", "sprite.ag", S.ArtPath);
  S.StaticLib = ArchiveSetting(Ini, "staticlib", "static.ag", S.ArtPath);
  S.EngineLib = ArchiveSetting(Ini, "enginelib", "engine.ag", S.ArtPath);
  S.InterfacePath = FolderSetting(Ini, "Interface", S.ArtPath + "interface", GameFolder);
  S.InterfacePak = ArchiveSetting(Ini, "interfacepak", "interface.ag", S.ArtPath);
  S.GameLib = ArchiveSetting(Ini, "Gamelib", "game.ag", S.ArtPath);
  S.TilePath = FolderSetting(Ini, "TilePath", GameFolder, GameFolder);
  S.SoundPath = FolderSetting(Ini, "SoundPath", GameFolder, GameFolder);
  S.SoundFxPak = ArchiveSetting(Ini, "SoundFxPAK", "Sound.ag", S.ArtPath);
  // The one folder here whose default is empty: it stays empty, so the user of MapPath can see
  // that none was set.
  S.MapPath = FolderSetting(Ini, "MapPath", "", GameFolder);
  S.SaveGamePath = FolderSetting(Ini, "SaveGamePath", GameFolder + "savegames\\", GameFolder);
  const std::string Transition = ReadSetting(Ini, ZarnIni::Transition);
  // The extension is added only to a real name: "fade" gives "fade.bmp", while an empty setting
  // must not turn into a file called ".bmp".
  S.DefaultTransition = Transition.empty() ? "" : Transition + ".bmp";
  S.ShowRepaint = ReadSetting(Ini, ZarnIni::ShowRepaint);
  S.SoundVolume = ReadSetting(Ini, ZarnIni::SoundVolume);
  S.MusicVolume = ReadSetting(Ini, ZarnIni::MusicVolume);
  // The number is kept only as on or off; 2 and -1 both switch the shadows on.
  S.PlotShadows = ReadSetting(Ini, ZarnIni::Shadows) != 0;
  S.UseCharacterPopUps = ReadSetting(Ini, ZarnIni::UseCharacterPopUps);
  S.UseTimer = ReadSetting(Ini, ZarnIni::UseTimer);
  S.Interval = ReadSetting(Ini, ZarnIni::Interval);
  S.Gamma = ReadSetting(Ini, ZarnIni::Gamma);
  return S;
}

// ---- [HotKeys] ----

TKeyMap ReadHotKeys(const TCustomIniFile& Ini) {
  TStringList Codes;
  Ini.ReadSection(HotKeysSection, Codes);
  // Only a section with no lines at all gives the default keys. One whose lines are all skipped
  // below leaves its keys unbound.
  if (Codes.Count() == 0) return DefaultKeyMap();
  TKeyMap Map{};
  for (int I = 0; I < Codes.Count(); ++I) {
    int32_t Code = -1;
    // The range test guards the index into Map; a code such as 300 or -1 would land outside the
    // array.
    if (!TryStrToInt(Codes[I], Code) || Code < 0 || Code >= KeyMapSize) continue;
    TKeyAction Action = kaUnknown;
    // Set again because the failed lookup may have changed Action.
    if (!KeyActionFromName(Ini.ReadString(HotKeysSection, Codes[I], ""), Action)) Action = kaUnknown;
    Map[size_t(Code)] = Action;
  }
  return Map;
}

namespace {

// The file as it is on disk, for a writer that keeps its other lines; false when it exists but
// cannot be read (writing over it would lose them).
bool ReadForRewrite(const std::string& FileName, TMemIniFile& Ini) {
  std::string Text;
  if (DirectoryExists(FileName) || (FileExists(FileName) && !ReadFileBytes(FileName, Text))) return false;
  // For a missing file Text is still empty, so the writer starts from nothing and its save creates
  // the file.
  Ini.SetText(Text);
  return true;
}

void PutHotKeys(TMemIniFile& Ini, const TKeyMap& Map) {
  // The old section goes first; otherwise a key that is no longer bound would keep its old line
  // and come back at the next read.
  Ini.EraseSection(HotKeysSection);
  for (int32_t Code = 0; Code < KeyMapSize; ++Code) {
    const TKeyAction Action = Map[size_t(Code)];
    // Unbound keys get no line, so the section lists just the keys in use.
    if (Action == TKeyAction::kaNone) continue;
    const std::string Name = KeyActionName(Action);
    // A line without a name would read back as no key at all: the key is left out and said so.
    if (Name.empty()) {
      LogLine("Error: the hot key " + IntToStr(Code) + " has the unknown action " + IntToStr(int32_t(Action)) +
              " and is not written");
      continue;
    }
    Ini.WriteString(HotKeysSection, IntToStr(Code), Name);
  }
}

}  // namespace

bool WriteHotKeys(const std::string& FileName, const TKeyMap& Map) {
  TMemIniFile Ini;
  // Returning before the save leaves an unreadable file as it was.
  if (!ReadForRewrite(FileName, Ini)) return false;
  PutHotKeys(Ini, Map);
  return Ini.SaveToFile(FileName);
}

bool WriteOptionSettings(const std::string& FileName, const TOptionSettings& Options) {
  TMemIniFile Ini;
  if (!ReadForRewrite(FileName, Ini)) return false;
  PutHotKeys(Ini, Options.Keys);
  // When the volumes are skipped, the lines read from disk stay in Ini and are saved again
  // unchanged.
  if (Options.WriteVolumes) {
    Ini.WriteInteger(ZarnIni::SoundVolume.Section, ZarnIni::SoundVolume.Name, Options.SoundVolume);
    Ini.WriteInteger(ZarnIni::MusicVolume.Section, ZarnIni::MusicVolume.Name, Options.MusicVolume);
  }
  Ini.WriteInteger(ZarnIni::Gamma.Section, ZarnIni::Gamma.Name, Options.Gamma);
  // The one save comes after all the changes, so keys, volumes and gamma reach the disk together.
  return Ini.SaveToFile(FileName);
}

// ---- [Character] ----

const std::array<TCharacterSoundKey, CharacterSoundKeyCount> CharacterSoundKeys = {{
    {"NormalHit1Sounds", &NormalHit1Sounds},     {"NormalHit2Sounds", &NormalHit2Sounds},
    {"NormalHit3Sounds", &NormalHit3Sounds},     {"NormalHit4Sounds", &NormalHit4Sounds},
    {"Strength1HitSounds", &Strength1HitSounds}, {"Strength2HitSounds", &Strength2HitSounds},
    {"Normal1MissSounds", &Normal1MissSounds},   {"Normal2MissSounds", &Normal2MissSounds},
    {"Normal3MissSounds", &Normal3MissSounds},   {"Normal4MissSounds", &Normal4MissSounds},
    {"Speed1MissSounds", &Speed1MissSounds},     {"Speed2MissSounds", &Speed2MissSounds},
    {"Speed3MissSounds", &Speed3MissSounds},     {"Speed4MissSounds", &Speed4MissSounds},
    {"MPainSounds", &MPainSounds},               {"MDeathSounds", &MDeathSounds},
    {"FPainSounds", &FPainSounds},               {"FDeathSounds", &FDeathSounds},
}};

// ---- [MapNames] ----

std::string MapDisplayName(const TCustomIniFile& Ini, const std::string& MapFileName) {
  // Both kinds of slash end a folder, so "Maps\House.lvl" and "Maps/House.lvl" both look up
  // "house". Without such a key "house" itself is shown, in lower case.
  size_t Start = MapFileName.find_last_of("\\/");
  std::string Name = Start == std::string::npos ? MapFileName : MapFileName.substr(Start + 1);
  Name = LowerCase(ChangeFileExt(Name, ""));
  return Ini.ReadString("MapNames", Name, Name);
}

// ---- the heads-up display ----

TPowerBarSettings ReadPowerBarSettings(const TCustomIniFile& Ini) {
  TPowerBarSettings Bar;
  Bar.Left = ReadSetting(Ini, ZarnIni::PowerBarLeft);
  Bar.Top = ReadSetting(Ini, ZarnIni::PowerBarTop);
  Bar.Vert = ReadSetting(Ini, ZarnIni::PowerBarVert);
  Bar.Enabled = ReadSetting(Ini, ZarnIni::PowerBarEnabled);
  return Bar;
}

bool WritePowerBarSettings(TCustomIniFile& Ini, const TPowerBarSettings& Bar) {
  // The chain stops at the first failure: the values after it are not written, and those before it
  // stay changed in Ini.
  return WriteSetting(Ini, ZarnIni::PowerBarLeft, Bar.Left) && WriteSetting(Ini, ZarnIni::PowerBarTop, Bar.Top) &&
         WriteSetting(Ini, ZarnIni::PowerBarVert, Bar.Vert) && WriteSetting(Ini, ZarnIni::PowerBarEnabled, Bar.Enabled);
}

THealthBarSettings ReadHealthBarSettings(const TCustomIniFile& Ini, int32_t ViewWidth, int32_t ViewHeight) {
  THealthBarSettings Bar;
  // Read without a TIntegerKey because the default depends on the view: 800 by 600 gives left 752
  // and top 478. No range is applied, so a stored position outside the view comes back as it is.
  Bar.Left = Ini.ReadInteger("HealthBar", "left", ViewWidth - 48);
  Bar.Top = Ini.ReadInteger("HealthBar", "top", ViewHeight - 122);
  Bar.Vert = ReadSetting(Ini, ZarnIni::HealthBarVert);
  return Bar;
}

bool WriteHealthBarSettings(TCustomIniFile& Ini, const THealthBarSettings& Bar) {
  return Ini.WriteInteger("HealthBar", "left", Bar.Left) && Ini.WriteInteger("HealthBar", "top", Bar.Top) &&
         WriteSetting(Ini, ZarnIni::HealthBarVert, Bar.Vert);
}

TIconSettings ReadIconSettings(const TCustomIniFile& Ini, const std::string& Section, bool* WasRead) {
  TIconSettings Icon;
  const bool Whole = GuardTag("TIconInterface.Create", [&] {
    try {
      // Filled apart from Icon and copied over only at the end. If "top" is bad, a "left" already
      // read is dropped with it and the caller gets the defaults throughout.
      TIconSettings Read;
      const std::string Left = Ini.ReadString(Section, "left", ""), Top = Ini.ReadString(Section, "top", "");
      // An empty or missing number keeps its default and is no error; only text that StrToInt
      // rejects throws.
      if (!Left.empty()) Read.Left = StrToInt(Left);
      if (!Top.empty()) Read.Top = StrToInt(Top);
      Read.Vertical = NotZeroText(Ini.ReadString(Section, "vertical", ""));
      Read.Visible = NotZeroText(Ini.ReadString(Section, "visible", ""));
      Read.Broken = Ini.ReadString(Section, "broken", "") == "1";
      Icon = Read;
    } catch (const std::exception& E) {
      // Thrown anew with the section's name in the text, so the entry that GuardTag logs tells
      // which icon's settings are at fault.
      throw EConvertError(Format("Zarn.ini [%s] caused %s ", {Section, std::string(E.what())}));
    }
  });
  // A section that is missing altogether also counts as read whole, since nothing in it failed.
  if (WasRead) *WasRead = Whole;
  return Icon;
}

bool WriteIconPosition(TCustomIniFile& Ini, const std::string& Section, int32_t Top, int32_t Left) {
  // If writing the top fails, the left is not tried.
  return Ini.WriteInteger(Section, "top", Top) && Ini.WriteInteger(Section, "left", Left);
}
