// The party: the player (always member 0 of PartyList) and the companions who joined it. The main
// window's party operations (TfrmMain::ChangeFocus, AddToParty, RemoveFromParty) live in Party.cpp.
#pragma once

#include <cstdint>

class TCharacter;

// Companions beyond the player the party may take in: AddToParty still acts while PartyList holds
// MaxPartySize members, so at most MaxPartySize + 1 characters walk together. Set by SetMaxParty.
constexpr int32_t DefaultMaxPartySize = 4;
extern int32_t MaxPartySize;

// Character is a member of PartyList (the player included).
bool InParty(const TCharacter* Character);
// The player becomes member 0 of PartyList once a map has made it the player. (The party is the
// player alone after every map change, loaded and new game: freed characters leave PartyList.)
void PutPlayerFirst();
// The player, or while a map loads the character registered as "player"; null without one.
TCharacter* PartyPlayer();
