// The demo's maps, written with the map writer into the game archive ("maps\" of "game.ag"):
//   "town.lvl"   a walled town square paved in stone, on grass, its paving edged along the tile
//                diamonds; walls on every side (the near two low) with a gate that the guard
//                opens and a door, pillars, crates, lamps, a fire and a moonstone; the player, two
//                guards and two strolling townsfolk; an empty chest, the strongbox with the house
//                key, a fountain's sound and the exit into the house; the watch's relief waiting
//                on the road beyond the gate; a day and a night scene
//   "house.lvl"  the room behind the door: a hearth, candles, a chest, its keeper and the way out
//   "lair.lvl"   the ember works, reached by the street map: a scorched yard with braziers where
//                the Ember King, the story's last enemy, casts fire balls at the party
//   "arena.lvl"  a yard where the player stands within reach of a hostile brawler (a fight)
// The art they name is the demo art's (DemoArt.h).
#pragma once

#include <cstdint>
#include <string>

extern const char* const DemoTownMap;   // "town.lvl"
extern const char* const DemoHouseMap;  // "house.lvl"
extern const char* const DemoArenaMap;  // "arena.lvl"
// The powers the town's hero owns, as its title list, in registry order (the power bar's order).
extern const char* const DemoPlayerPowers;  // "superspeed,superstrength1,superfireball,superfireshield"
// Where the arena's brawler stands from the player's feet, in map pixels.
constexpr struct {
  int32_t X, Y;
} DemoArenaBrawlerOffset{36, 4};

// The maps' bytes.
std::string DemoTownMapBytes();
std::string DemoHouseMapBytes();
// FightsBack: the brawler has the fighter's mind (it strikes back once struck) instead of none.
std::string DemoArenaMapBytes(bool FightsBack = false);
// A skirmish on the arena's yard (for runs of the whole game, not in the archive): the player with
// the town hero's powers and Immobilize (DemoSkirmishPowers), Tam joining as the map loads, and two thugs who come at the player, one
// beside it and one further off (beyond Tam's sight at first).
extern const char* const DemoSkirmishNearThug;  // "thugnear"
extern const char* const DemoSkirmishFarThug;   // "thugfar"
extern const char* const DemoSkirmishPowers;    // the town hero's with "superimmobilize" fourth
constexpr struct {
  int32_t X, Y;
} DemoSkirmishNearOffset{90, 10}, DemoSkirmishFarOffset{330, 60};
std::string DemoSkirmishMapBytes();
// The ember works: where the party arrives (path corners), and the boss, whose death ends the story.
extern const char* const DemoLairMap;    // "lair.lvl"
extern const char* const DemoLairStart;  // "lairstart"
extern const char* const DemoBossGuid;   // "emberking"
std::string DemoLairMapBytes();
// Adds the maps to GameDir's game archive. Raises std::runtime_error when it cannot be written.
void WriteDemoMaps(const std::string& GameDir);
