// Starting a new game: the player character made from the character screens' choices (name,
// gender, look, difficulty, three starting powers), written to the player gallery, and the game
// started on the first map with the intro journal open.
//
// The screens layer opens the creation and selection screens and, when one closes, hands the
// choices to TfrmMain::FinishNewCharacter; TfrmMain::StartTheDamnGame then builds the party and
// loads the map. The steps that are the main window's own live in NewGame.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TCharacter;
class TPowers;

extern const char* const MalePlayerFile;      // "engine\playerdata\MalePlayer.pox"
extern const char* const FemalePlayerFile;    // "engine\playerdata\FemalePlayer.pox"
extern const char* const MalePlayerLayers;    // "MalePlayerLayers\"
extern const char* const FemalePlayerLayers;  // "FemalePlayerLayers\"
extern const char* const BuiltInGalleryFile;  // "playergallery\zarnik.pox"
// The ten layer names of a player's look, in the creation screen's order.
extern const char* const PlayerLookLayers[10];

// What a character screen hands over when it closes with a character.
struct TNewCharacterChoice {
  bool Layered = false;  // the creation screen: the look is flattened from the layers into the file
  std::string Name;      // the character's name
  std::string Gender;    // "" keeps the player's
  int32_t Difficulty = 2;
  std::array<TPowers*, 3> Powers{};
};

// The gallery file of a character name, relative to the art folder ("playergallery\" + Name +
// ".pox"); "" for a name that is empty, has a blank at either end or would leave the folder.
std::string GalleryFileOf(const std::string& Name);

// A character at (400, 400, 0), frame 1, enabled, drawn with the art file ArtFile (relative to the
// art folder) with its default equipment: the global Player, owned by the caller until a map's
// view takes it. Its art is null when the file cannot be opened.
TCharacter* NewPlayerCharacter(const std::string& ArtFile);
// Frees the Player that no map holds, with its art; nothing for a player on a map.
void FreePlayerCharacter();

// The starting statistics of a difficulty level (-1: the character file's value is kept).
struct TDifficultyStats {
  int32_t HitPoints, PowerPoints, MinDamage, MaxDamage, HitPointRecovery, PowerPointRecovery;
};
// Levels 1..3; a level outside the table keeps all six values.
TDifficultyStats DifficultyStats(int32_t Level);
void ApplyDifficultyStats(TCharacter& Character);
// Each set power becomes a title of the character (Shape Shift I brings Shape Shift II with it).
void GiveStartingPowers(TCharacter& Character, const std::array<TPowers*, 3>& Powers);
