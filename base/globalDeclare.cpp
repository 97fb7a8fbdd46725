/*
 * Gives each variable of the header its single definition and its value before start-up fills it.
 * Nothing here locks or notifies: a reader sees what was last written, and use from several
 * threads needs its own synchronisation.
 */
#include "base/globalDeclare.h"

std::string GamePath;
std::string ArtPath;
std::string InterfacePath;
std::string TilePath;
std::string SoundPath;
std::string SaveGamePath;

std::string ItemDBFile;
std::string XRefDBFile;
std::string TitlesDBFile;

// Plain pointers: nothing is deleted through them at exit, and code that runs before they are set
// finds null.
TPakManager* SpriteLib = nullptr;
TPakManager* StaticLib = nullptr;
TPakManager* EngineLib = nullptr;
TPakManager* InterfacePak = nullptr;
TPakManager* GameLib = nullptr;
TPakManager* SoundFxPak = nullptr;

bool EarthQuakeActive = false;
int32_t TimeSlowLevel = 0;
bool PlayerGoingToSpot = false;
bool InterfaceEnabled = false;
bool OverMapExit = false;
bool MapExitClicked = false;
bool UseCharacterPopUps = false;
bool InConversation = false;
bool InCutScene = false;
bool NoSoundDevice = false;
bool ScreenSnapForced = false;
std::string MouseMessage;
int32_t DefaultCursorFrame = 0;

std::string NormalHit1Sounds, NormalHit2Sounds, NormalHit3Sounds, NormalHit4Sounds;
std::string Strength1HitSounds, Strength2HitSounds;
std::string Normal1MissSounds, Normal2MissSounds, Normal3MissSounds, Normal4MissSounds;
std::string Speed1MissSounds, Speed2MissSounds, Speed3MissSounds, Speed4MissSounds;
std::string MPainSounds, FPainSounds, MDeathSounds, FDeathSounds;
