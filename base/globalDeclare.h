// The program-wide folders, archive managers, text-table files, flags and character-sound lists.
// No logic lives here: the program fills the folders, files, managers and lists at start-up from
// "zarn.ini", and the subsystems read and write the flags. Strings start empty, numbers at 0,
// flags false, managers null.
//
// Every folder ends in a separator once set. GamePath is the executable's folder ("/" on Linux);
// the others are built by appending the game's backslash paths to it, which the path resolver of
// platform/Files.h accepts in any mix.
#pragma once

#include <cstdint>
#include <string>

class TPakManager;

// ---- folders ----
extern std::string GamePath;       // the executable's folder; set first thing at start-up
extern std::string ArtPath;        // the archives and loose art ("ArtPath", default GamePath)
extern std::string InterfacePath;  // "Interface", default ArtPath + "interface"
extern std::string TilePath;       // "TilePath", default GamePath; only logged
extern std::string SoundPath;      // "SoundPath", default GamePath
extern std::string SaveGamePath;   // "SaveGamePath", default GamePath + "savegames\"

// ---- text-table files ----
extern std::string ItemDBFile;    // "ItemDB", default GamePath + "items.db"
extern std::string XRefDBFile;    // "XRefDB", default GamePath + "xref.db"
extern std::string TitlesDBFile;  // "TitlesDB", default GamePath + "titles.db"

// ---- the six archive managers (owned by the program: created at start-up, freed at shut-down) ----
extern TPakManager* SpriteLib;     // "spritelib", "sprite.ag": art whose path begins with "sprite"
extern TPakManager* StaticLib;     // "staticlib", "static.ag": "static" and "tiles" art
extern TPakManager* EngineLib;     // "enginelib", "engine.ag": "engine" art
extern TPakManager* InterfacePak;  // "interfacepak", "interface.ag": "interface\" bitmaps and data
extern TPakManager* GameLib;       // "Gamelib", "game.ag": map files and "database\" tables
extern TPakManager* SoundFxPak;    // "SoundFxPAK", "Sound.ag": "sfx\" samples

// ---- flags and values ----
extern bool EarthQuakeActive;     // the screen shakes
extern int32_t TimeSlowLevel;     // 3 while time runs slow, else 0
extern bool PlayerGoingToSpot;    // the player walks to a clicked spot, re-aimed at the pointer
extern bool InterfaceEnabled;     // the in-game power bar is shown
extern bool OverMapExit;          // the pointer is over a map exit
extern bool MapExitClicked;       // the player was sent to a map exit; the next map change is forced
extern bool UseCharacterPopUps;   // [Settings] "UseCharacterPopUps" is "true"
extern bool InConversation;       // clicks on the view and key commands are ignored
extern bool InCutScene;           // the cut-scene border is shown
extern bool NoSoundDevice;        // the sound control found no output device
extern bool ScreenSnapForced;     // the view centres on its character at once
extern std::string MouseMessage;  // the pop-up text next to the pointer
extern int32_t DefaultCursorFrame;  // the pointer cell shown when nothing special is under it

// ---- character sounds: comma lists from [Character], each named after its key ----
extern std::string NormalHit1Sounds, NormalHit2Sounds, NormalHit3Sounds, NormalHit4Sounds;
extern std::string Strength1HitSounds, Strength2HitSounds;
extern std::string Normal1MissSounds, Normal2MissSounds, Normal3MissSounds, Normal4MissSounds;
extern std::string Speed1MissSounds, Speed2MissSounds, Speed3MissSounds, Speed4MissSounds;
extern std::string MPainSounds, FPainSounds, MDeathSounds, FDeathSounds;
