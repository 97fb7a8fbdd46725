// The demo's conversations and speech: the gate guard's conversation ("conversations\guard.cnv"),
// the say-text and random-text files, the two panel frames of the conversation window in both
// looks, and the portraits.
#pragma once

#include <string>
#include <vector>

#include "tools/writers/ConversationWriter.h"

// The guard at the town gate: a start on a game flag, responses on a character flag and a game
// flag, a section script that gives the player the gate key (a flag) and swears the hero in as a
// deputy of the watch (a title, DemoDeputyTitle), a response script that opens the gate (a game
// flag) and calls the watch's relief in from the road (DemoWatchReliefCall), return and closing
// responses, and a way to leave the city that ends the game (DemoGiveUpScript).
TConversationFile DemoGuardConversation();
// The hero's farewell to the city: the end fade follows two seconds later, from the clock, so that
// the town is shown again without the conversation's window before it darkens.
// (The farewell comes from the say-text file: a script's own words are read lower-cased.)
inline constexpr const char* DemoGiveUpScript = "player.say([hero.leaves]);setinvisvisibleclock(endthegame,0,2);";
// The sections of "conversations\SayText.ini": the guard's lines, the hero's farewell, the
// keeper's lines ("keeper.story" in his cut scene, DemoKeeperStoryLine; "keeper.gift") and the
// hero's words on what he gains: the guard's quest has him say DemoHeroDeputyLine, the keeper's
// gift line has him say DemoHeroGiftLine, the strongbox DemoHeroHouseKeyLine.
std::vector<TSayTextSection> DemoSayTexts();
extern const char* const DemoKeeperStoryLine;
inline constexpr const char* DemoHeroDeputyLine = "hero.deputy";
inline constexpr const char* DemoHeroGiftLine = "hero.gift";
inline constexpr const char* DemoHeroHouseKeyLine = "hero.housekey";
// The guard's GUID and the conversation file it holds: the map places the guard and its activation
// script runs converse(guard.cnv).
inline constexpr const char* DemoGuardGuid = "gateguard";
inline constexpr const char* DemoGuardConverse = "converse(guard.cnv);";
// The town's gate onto the north road: a door that the guard's opening script opens.
inline constexpr const char* DemoGateGuid = "northgate";
// The title the guard gives with his quest: sworn in as a deputy of the watch, the hero is tougher
// (more hit points) and surer (a better hit); the titles table ("titles.db") holds its record.
inline constexpr const char* DemoDeputyTitle = "deputy";
inline constexpr int DemoDeputyHitPoints = 20;
// Opening the gate calls in the watch's relief from the north road (the town's "northroad" path
// corners, the pattern guard of the group "watchrelief"): "relief1" at once, "relief2"
// DemoWatchReliefDelay frames later.
inline constexpr int DemoWatchReliefDelay = 60;
std::string DemoWatchReliefCall();
// Writes all of it into GameDir. Raises when a file cannot be written.
void WriteDemoTalk(const std::string& GameDir);
